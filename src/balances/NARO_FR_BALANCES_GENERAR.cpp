#include "balances/NARO_FR_BALANCES_GENERAR.h"

#include "core/conexion.h"
#include "core/mensajes.h"

#include <QCheckBox>

NARO_FR_BALANCES_GENERAR::NARO_FR_BALANCES_GENERAR(QWidget* parent)
    : GeneradorOficial(parent)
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
    opt_Cambios_Patrimonio =
        casilla("opt_Cambios_Patrimonio", QStringLiteral("Estado de cambios en el patrimonio"), 5, 1);
    opt_Flujos_Efectivo = casilla("opt_Flujos_Efectivo", QStringLiteral("Estado de flujos de efectivo"), 6, 1);
}

// The file comes from "Balance normal" of the plan's framework; a box of the other framework says which
// framework the plan follows.
bool NARO_FR_BALANCES_GENERAR::generarElegida(const balances_oficiales::VersionElegida& v)
{
    using balances_oficiales::marcoAdmitido;
    const QString marco = balances_oficiales::marcoDelPlan(G_Conexion, v.idProyecto, v.plan);
    if (!(opt_Balance_Normal_1990->isChecked() && marcoAdmitido(marco, QStringLiteral("1990"))) &&
        !(opt_Balance_Normal_2007->isChecked() && marcoAdmitido(marco, QStringLiteral("2007")))) {
        MsgBox(QStringLiteral("El plan contable de la versión sigue el marco de %1: marque Balance normal de %1.")
                   .arg(marco));
        return true;
    }
    return genera(v, balances_oficiales::Tipo::Primero, QStringLiteral("Balance oficial generado en archivo: "));
}

QString NARO_FR_BALANCES_GENERAR::claseSinElegir() const
{
    if (opt_Balance_Normal_1990->isChecked() || opt_Balance_Normal_2007->isChecked())
        return {};
    return QStringLiteral("Seleccione el balance a generar: Balance normal de 1990 o de 2007.");
}
