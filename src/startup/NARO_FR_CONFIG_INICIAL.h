#pragma once
// First-run set-up: the installation's own administrator replaces the shipped one; saving ends the program.
#include "core/ui/ventana.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_CONFIG_INICIAL : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_CONFIG_INICIAL(QWidget* parent = nullptr);

    void GGCommand1_Click();
    void TB_Iniciales_GotFocus();

    QLabel* LB_INICIO;
    QGroupBox* Frame2;
    QLineEdit* TB_CODIGO;
    QLineEdit* TB_PASSWORD;
    QLineEdit* TB_PASSWORD_2;
    QGroupBox* Frame1;
    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_APELLIDO_1;
    QLineEdit* TB_APELLIDO_2;
    QLineEdit* TB_Iniciales;
    QLineEdit* TB_FECHA;
    QPushButton* GGCommand1;
    QLabel* Label9;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool inicialesTecleadas_ = false;  // the user wrote the initials himself: the name no longer gives them
};
