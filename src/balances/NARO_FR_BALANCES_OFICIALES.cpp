#include "balances/NARO_FR_BALANCES_OFICIALES.h"

#include <QCheckBox>

NARO_FR_BALANCES_OFICIALES::NARO_FR_BALANCES_OFICIALES(QWidget* parent) : GeneradorOficial(parent)
{
    setObjectName(QStringLiteral("NARO_FR_BALANCES_OFICIALES"));
    opt_Balance_Normal_1990 = casilla("opt_Balance_Normal_1990", QStringLiteral("Normal"), 1, 0);
    opt_Balance_Abreviado_1990 = casilla("opt_Balance_Abreviado_1990", QStringLiteral("Abreviado"), 2, 0);
    opt_Mixto_1990 = casilla("opt_Mixto_1990", QStringLiteral("Mixto"), 3, 0);
    opt_Balance_Normal_2007 = casilla("opt_Balance_Normal_2007", QStringLiteral("Normal"), 1, 1);
    opt_Pymes_2007 = casilla("opt_Pymes_2007", QStringLiteral("Pymes"), 2, 1);
    opt_Cambios_Patrimonio = casilla("opt_Cambios_Patrimonio", QStringLiteral("Estado de cambios en el patrimonio"), 3, 1);
    opt_Flujos_Efectivo = casilla("opt_Flujos_Efectivo", QStringLiteral("Estado de flujos de efectivo"), 4, 1);
}

bool NARO_FR_BALANCES_OFICIALES::generarElegida(const balances_oficiales::VersionElegida& v)
{
    const QString aviso = QStringLiteral("Balance oficial generado en ruta: ");
    if (opt_Balance_Normal_1990->isChecked() && !genera(v, balances_oficiales::Tipo::Normal, aviso))
        return false;
    if (opt_Balance_Abreviado_1990->isChecked() && !genera(v, balances_oficiales::Tipo::Abreviado, aviso))
        return false;
    return true;
}

QString NARO_FR_BALANCES_OFICIALES::claseSinElegir() const
{
    if (opt_Balance_Normal_1990->isChecked() || opt_Balance_Abreviado_1990->isChecked())
        return {};
    return QStringLiteral("Seleccione el balance a generar: Normal o Abreviado de 1990.");
}
