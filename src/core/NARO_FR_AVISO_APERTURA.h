#pragma once
// The notice that a document is already open: who has it and since when; the user continues (with the
// document's window locked) or leaves. The answer goes to G_Continuar_Apertura. Shown through
// Muestra_Modal (core/ui/ventanas_modales.h), so a test's script answers it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_AVISO_APERTURA : public QDialog {
    Q_OBJECT
public:
    explicit NARO_FR_AVISO_APERTURA(QWidget* parent = nullptr);

    // Set by the caller before the notice is shown.
    QString L_USUARIO;
    QString L_FECHA;

    QLabel* CD_;  // why the document will open read-only
    QLineEdit* TB_PROPIETARIO;
    QLineEdit* TB_FECHA;
    QPushButton* CB_CONTINUAR;
    QPushButton* CB_NO_CONTINUAR;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void CB_CONTINUAR_Click();
    void CB_NO_CONTINUAR_Click();
    bool cargada_ = false;
};
