#pragma once
// "Traer sistema de carpetas": what a new project brings from the parent chosen in the project window.
// Accept writes the option into the window's Tipo_Herencia and Traer_Plan and, when a parent's work comes
// over, forces and locks the window's reference system (the parent's) and its dynamic-document choice.
// Cancel gives up the parent. Option 0, a parent without reference system and Cancel leave the window with
// nothing to inherit and no parent plan, so an earlier acceptance never lingers.
#include <QDialog>
#include <array>

class NARO_FR_ALTA_PROYECTO;
class QCheckBox;
class QPushButton;
class QRadioButton;

class NARO_FR_ALTA_PROYECTO_2 : public QDialog {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_PROYECTO_2(NARO_FR_ALTA_PROYECTO* proyecto);

    // OPT(0) to OPT(4), objectName "OPT_0" to "OPT_4".
    std::array<QRadioButton*, 5> OPT{};
    QCheckBox* opt_Plan_Contable;
    QPushButton* CB_Aceptar;
    QPushButton* CB_CANCELAR;

    void CB_Aceptar_Click();
    void CB_CANCELAR_Click();

    // The help of the project window's BN_AYUDA_PRO_PADRE.
    static void BN_AYUDA_PRO_PADRE_Click();

private:
    int opcion() const;
    void sinHerencia();

    NARO_FR_ALTA_PROYECTO* proyecto_;
};
