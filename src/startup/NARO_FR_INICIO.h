#pragma once
// The start-up window: what happens before the login happens while it loads; then it is the login form.
#include "core/ui/ventana.h"
#include "startup/login.h"

#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class MultiColumnCombo;

class NARO_FR_INICIO : public Ventana {
    Q_OBJECT
public:
    // `argumentos`: the command line, read for the LOG and USAR_C switches.
    explicit NARO_FR_INICIO(QStringList argumentos, QWidget* parent = nullptr);

    // The start-up sequence; false when the program is to end (the window has said why, or had nothing to say).
    bool Form_Load();
    void CB_Aceptar_Click();
    void CB_CANCELAR_Click();
    void CB_CONEXIONES_Click();
    void Carga_Bases_Datos();  // the three databases of the settings, the last one used selected

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    // The user code (index 0, objectName TB_CAMPO_0) and the password (index 1, TB_CAMPO_1).
    std::array<QLineEdit*, 2> TB_CAMPO;
    MultiColumnCombo* CBB_BASE;
    QPushButton* CB_Aceptar;
    QPushButton* CB_CANCELAR;
    QPushButton* CB_CONEXIONES;
    QLabel* PN_TEXTO;
    QLabel* Image2;

    login::Login& sesion() { return login_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abrirTraza();
    bool ejecutarPaquete(const QString& ruta);

    QStringList argumentos_;
    login::Login login_;
};

// Shows the main window of the session: the registered NARO_FR_MENU, or an empty frame until it exists.
void Muestra_Menu_Principal();
