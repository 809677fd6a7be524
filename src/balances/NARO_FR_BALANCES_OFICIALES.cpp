#include "balances/NARO_FR_BALANCES_OFICIALES.h"

#include "core/conexion.h"
#include "core/mensajes.h"

#include <QCheckBox>

NARO_FR_BALANCES_OFICIALES::NARO_FR_BALANCES_OFICIALES(QWidget* parent)
    : GeneradorOficial(parent)
{
    setObjectName(QStringLiteral("NARO_FR_BALANCES_OFICIALES"));
    opt_Balance_Normal_1990 = casilla("opt_Balance_Normal_1990", QStringLiteral("Normal"), 1, 0);
    opt_Balance_Abreviado_1990 = casilla("opt_Balance_Abreviado_1990", QStringLiteral("Abreviado"), 2, 0);
    opt_Mixto_1990 = casilla("opt_Mixto_1990", QStringLiteral("Mixto"), 3, 0);
    opt_Balance_Normal_2007 = casilla("opt_Balance_Normal_2007", QStringLiteral("Normal"), 1, 1);
    opt_Pymes_2007 = casilla("opt_Pymes_2007", QStringLiteral("Pymes"), 2, 1);
    opt_Cambios_Patrimonio =
        casilla("opt_Cambios_Patrimonio", QStringLiteral("Estado de cambios en el patrimonio"), 3, 1);
    opt_Flujos_Efectivo = casilla("opt_Flujos_Efectivo", QStringLiteral("Estado de flujos de efectivo"), 4, 1);
}

// The normal file comes from "Normal" of the plan's framework, the abridged one from "Abreviado" (1990)
// or "Pymes" (2007); a box of the other framework says which framework the plan follows.
bool NARO_FR_BALANCES_OFICIALES::generarElegida(const balances_oficiales::VersionElegida& v)
{
    using balances_oficiales::marcoAdmitido;
    const QString marco = balances_oficiales::marcoDelPlan(G_Conexion, v.idProyecto, v.plan);
    const bool normal = (opt_Balance_Normal_1990->isChecked() && marcoAdmitido(marco, QStringLiteral("1990"))) ||
                        (opt_Balance_Normal_2007->isChecked() && marcoAdmitido(marco, QStringLiteral("2007")));
    const bool abreviado = (opt_Balance_Abreviado_1990->isChecked() && marcoAdmitido(marco, QStringLiteral("1990"))) ||
                           (opt_Pymes_2007->isChecked() && marcoAdmitido(marco, QStringLiteral("2007")));
    if (!normal && !abreviado) {
        MsgBox(marco == QLatin1String("2007")
                   ? QStringLiteral(
                         "El plan contable de la versión sigue el marco de 2007: marque Normal o Pymes de 2007.")
                   : QStringLiteral(
                         "El plan contable de la versión sigue el marco de 1990: marque Normal o Abreviado de 1990."));
        return true;
    }
    const QString aviso = QStringLiteral("Balance oficial generado en ruta: ");
    if (normal && !genera(v, balances_oficiales::Tipo::Normal, aviso))
        return false;
    if (abreviado && !genera(v, balances_oficiales::Tipo::Abreviado, aviso))
        return false;
    return true;
}

QString NARO_FR_BALANCES_OFICIALES::claseSinElegir() const
{
    if (opt_Balance_Normal_1990->isChecked() || opt_Balance_Abreviado_1990->isChecked() ||
        opt_Balance_Normal_2007->isChecked() || opt_Pymes_2007->isChecked())
        return {};
    return QStringLiteral("Seleccione el balance a generar: Normal o Abreviado de 1990, Normal o Pymes de 2007.");
}
