#pragma once
// The update runner: applies one update package and shows a line of result per statement.
#include <QWidget>

class QLineEdit;
class QPushButton;
class Grid;

class NARO_FR_ACTUALIZADOR : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_ACTUALIZADOR(QWidget* parent = nullptr);

    QLineEdit* TB_FICHERO;
    QPushButton* CB_FICHERO;
    QPushButton* CB_LANZAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;
    Grid* GRD_RESULTADO;
    // Run as soon as the window is shown, and close one second after a run without errors.
    bool Modo_Automatico = false;
    // Where the run was started from, as the history of applied updates records it.
    QString Origen = QStringLiteral("Actualizaciones manuales");

    // Chooses the package to run; true when one was chosen.
    bool CB_FICHERO_Click();
    // Runs the package of the file box (chosen first when the box is empty) and records the run in the
    // history of applied updates.
    void CB_LANZAR_Click();
    // Prints the result grid through the print service, as a listing with a preview.
    void CB_IMPRIMIR_Click();
    void Ejecuta_Actualizacion();
    bool hayError() const { return error_; }
    // Shows the window modally and returns, once it has closed, whether the run had no errors.
    bool ejecutarModal();

signals:
    void cerrada(bool sinErrores);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool error_ = false;
    bool ejecutado_ = false;
};
