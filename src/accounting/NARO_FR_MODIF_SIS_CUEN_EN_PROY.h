#pragma once
// "Modificar Cta./Ref.": changes the element selected in the plans window's tree, in the tables and in
// its tree node.
#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"

class NARO_FR_MODIF_SIS_CUEN_EN_PROY : public VentanaElementoPlan {
    Q_OBJECT
public:
    explicit NARO_FR_MODIF_SIS_CUEN_EN_PROY(QWidget* parent = nullptr);
    void CB_GRABAR_Click();

private:
    void Form_Load();
    // The element as it was read: its save changes it only while the stored one is still so.
    std::optional<elementos_plan::Elemento> leido_;
};
