#include "balances/NARO_FR_BALANCES_GENERAR.h"

#include <QCheckBox>

NARO_FR_BALANCES_GENERAR::NARO_FR_BALANCES_GENERAR(QWidget* parent) : GeneradorOficial(parent)
{
    setObjectName(QStringLiteral("NARO_FR_BALANCES_GENERAR"));
    opt_Balance_Normal_1990 = casilla("opt_Balance_Normal_1990", QStringLiteral("Balance normal"), 1, 0);
    opt_Balance_Abreviado_1990 = casilla("opt_Balance_Abreviado_1990", QStringLiteral("Balance abreviado"), 2, 0);
    opt_PG_Normal_1990 = casilla("opt_PG_Normal_1990", QStringLiteral("Pérdidas y Ganancias Normal"), 3, 0);
    opt_PG_Abreviado_1990 = casilla("opt_PG_Abreviado_1990", QStringLiteral("Pérdidas y Ganancias abreviado"), 4, 0);
    opt_Balance_Normal_2007 = casilla("opt_Balance_Normal_2007", QStringLiteral("Balance normal"), 1, 1);
    opt_Balance_Abreviado_2007 = casilla("opt_Balance_Abreviado_2007", QStringLiteral("Balance abreviado"), 2, 1);
    opt_PG_Normal_2007 = casilla("opt_PG_Normal_2007", QStringLiteral("Pérdidas y Ganancias Normal"), 3, 1);
    opt_PG_Abreviado_2007 = casilla("opt_PG_Abreviado_2007", QStringLiteral("Pérdidas y Ganancias abreviado"), 4, 1);
    opt_Cambios_Patrimonio = casilla("opt_Cambios_Patrimonio", QStringLiteral("Estado de cambios en el patrimonio"), 5, 1);
    opt_Flujos_Efectivo = casilla("opt_Flujos_Efectivo", QStringLiteral("Estado de flujos de efectivo"), 6, 1);
}

bool NARO_FR_BALANCES_GENERAR::generarElegida(const balances_oficiales::VersionElegida& v)
{
    if (!opt_Balance_Normal_1990->isChecked())
        return true;
    return genera(v, balances_oficiales::Tipo::Primero, QStringLiteral("Balance oficial generado en archivo: "));
}

QString NARO_FR_BALANCES_GENERAR::claseSinElegir() const
{
    if (opt_Balance_Normal_1990->isChecked())
        return {};
    return QStringLiteral("Seleccione el balance a generar: Balance normal de 1990.");
}
