#pragma once
// "Generador de balances oficiales": the normal and abridged official balance files (".asc") of one
// journal version of the open project or of its ancestors.
#include "balances/ui/generador_oficial.h"

class NARO_FR_BALANCES_OFICIALES : public GeneradorOficial {
    Q_OBJECT
public:
    explicit NARO_FR_BALANCES_OFICIALES(QWidget* parent = nullptr);

    QCheckBox* opt_Balance_Normal_1990;
    QCheckBox* opt_Balance_Abreviado_1990;
    QCheckBox* opt_Mixto_1990;
    QCheckBox* opt_Balance_Normal_2007;
    QCheckBox* opt_Pymes_2007;
    QCheckBox* opt_Cambios_Patrimonio;
    QCheckBox* opt_Flujos_Efectivo;

protected:
    QString claseSinElegir() const override;
    bool generarElegida(const balances_oficiales::VersionElegida& v) override;
};
