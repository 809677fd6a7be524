#pragma once
// "Generador de balances oficiales", first form: the ".txt" official balance file summed from the stored
// account balances of one data version.
#include "balances/ui/generador_oficial.h"

class NARO_FR_BALANCES_GENERAR : public GeneradorOficial {
    Q_OBJECT
public:
    explicit NARO_FR_BALANCES_GENERAR(QWidget* parent = nullptr);

    QCheckBox* opt_Balance_Normal_1990;
    QCheckBox* opt_Balance_Abreviado_1990;
    QCheckBox* opt_PG_Normal_1990;
    QCheckBox* opt_PG_Abreviado_1990;
    QCheckBox* opt_Balance_Normal_2007;
    QCheckBox* opt_Balance_Abreviado_2007;
    QCheckBox* opt_PG_Normal_2007;
    QCheckBox* opt_PG_Abreviado_2007;
    QCheckBox* opt_Cambios_Patrimonio;
    QCheckBox* opt_Flujos_Efectivo;

protected:
    QString claseSinElegir() const override;
    bool generarElegida(const balances_oficiales::VersionElegida& v) override;
};
