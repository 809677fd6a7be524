#pragma once
// "Definir modelo de base de datos actual.": the role of this database (central, local or temporary).
#include "core/ui/ventana.h"

class QLabel;
class QPushButton;
class QRadioButton;

class NARO_FR_DEFINIR_BBDD : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_DEFINIR_BBDD(QWidget* parent = nullptr);

    QRadioButton* chk_Serv_Central;
    QRadioButton* chk_Serv_Local;
    QRadioButton* chk_Serv_Temporal;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;
    // Why "Grabar" is unavailable, shown when the user's profile may not change the role.
    QLabel* LB_SIN_PERMISO;

    void CB_Grabar_Click();

private:
    void Carga_Tipo_Base_Datos();
};
