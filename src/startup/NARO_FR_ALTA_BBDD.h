#pragma once
// First database set-up: names the machines of the local and the central database, builds the local
// database when its server does not have it, and writes them into the settings file. The start-up ends
// the program when it closes; the next start reads the new settings.
#include "core/ui/ventana.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class NARO_FR_ALTA_BBDD : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_BBDD(QWidget* parent = nullptr);

    void BN_COMPROBAR_1_Click();
    void BN_COMPROBAR_2_Click();
    void CB_GRABAR_Click();

    QLabel* LB_TEXTO;
    QLineEdit* TX_NOMBRE_SERVIDOR;
    QLineEdit* TX_NOMBRE_LOCAL;
    // The local server's administrator account, used to build the local database; the password is
    // sent to the server only.
    QLineEdit* TX_USUARIO_ADMIN;
    QLineEdit* TX_PASSWORD_ADMIN;
    QPushButton* BN_COMPROBAR_1;
    QPushButton* BN_COMPROBAR_2;
    QPushButton* CB_GRABAR;
    QProgressBar* PB_PROGRESO;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
