// The account list of the entry window, its picker and the automatic five-digit sub-accounts.
#include "ledger/NARO_FR_ALTA_ASIENTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "platform/widgets/grid.h"

#include <QFrame>
#include <QLineEdit>

namespace {

void cuentasAltaLlenaLista(::Grid* g, const QVector<asientos_cuentas::Cuenta>& cuentas)
{
    g->clearRows();
    for (const auto& c : cuentas)
        g->addRow({c.codigo, c.descripcion});
}

}  // namespace

void NARO_FR_ALTA_ASIENTOS::Carga_Cuentas()
{
    Proceso p("Carga_Cuentas");
    const auto cuentas = [&] {
        Reloj reloj;
        return trap([&] { return asientos_cuentas::Carga_Cuentas(G_Conexion, G_Proyecto.ID.toInt()); });
    }();
    if (!cuentas)
        return;
    Cuentas_Plan = *cuentas;
    // The account column offers no drop-down list: the grid's editable list completes a typed code to
    // the first account that starts with it, so a major account typed as "430" would become 43000001.
    // Accounts are chosen with the picker instead.
    cuentasAltaLlenaLista(GRID_CUENTAS, Cuentas_Plan);
}

void NARO_FR_ALTA_ASIENTOS::TX_BUSQUEDA_Change()
{
    Proceso p("TX_BUSQUEDA_Change");
    const auto cuentas = trap(
        [&] { return asientos_cuentas::buscaPorDescripcion(G_Conexion, G_Proyecto.ID.toInt(), TX_BUSQUEDA->text()); });
    cuentasAltaLlenaLista(GRID_CUENTAS, cuentas.value_or(QVector<asientos_cuentas::Cuenta>()));
}

void NARO_FR_ALTA_ASIENTOS::CB_BUSCAR_CTA_Click()
{
    if (Grid->row() <= 1)
        return;
    PN_CUENTAS->setGeometry(Grid->x() + 20, Grid->y() + 20, 620, 235);
    PN_CUENTAS->raise();
    PN_CUENTAS->show();
    TX_BUSQUEDA->setFocus();
}

void NARO_FR_ALTA_ASIENTOS::Agregar_Cuenta()
{
    Proceso p("Agregar_Cuenta");
    const int elegida = GRID_CUENTAS->row();
    if (elegida < 1) {
        MsgBox("Seleccione la cuenta a incluir");
        return;
    }
    // The totals row takes no account either: it would overwrite "Acumulado".
    const int fila = Grid->row();
    if (fila < 2) {
        MsgBox("No tiene ninguna linea seleccionada para introducir el nº de cuenta");
        return;
    }
    Grid->setText(fila, 0, GRID_CUENTAS->text(elegida, 0));
    Grid->setText(fila, 1, GRID_CUENTAS->text(elegida, 1));
    VPF_SEMAFORO = "OK";
    PN_CUENTAS->hide();
    Grid->setFocus();
}

bool NARO_FR_ALTA_ASIENTOS::Alta_Cuentas_5_Digitos()
{
    Proceso p("Alta_Cuentas_5_Digitos");
    const int proyecto = G_Proyecto.ID.toInt();
    const QString plan = G_Proyecto.Plan_Contable_Inicial;
    const auto mayores = trap([&] { return asientos_cuentas::cuentasDeClase(G_Conexion, proyecto, plan, "M"); });
    bool hecho = false;
    if (mayores && *mayores == 0) {
        MsgBox("No existen cuentas de MAYOR en su proyecto y plan de cuentas\n\nPlan :" + plan +
                   "\n\nVerifique su plan de cuentas antes de lanzar esta opción.",
               Boton::Aceptar, Icono::Critico);
    } else if (mayores) {
        const int sub =
            trap([&] { return asientos_cuentas::cuentasDeClase(G_Conexion, proyecto, plan, "A"); }).value_or(0);
        const QString existen = sub > 0
                                    ? "Existen " + QString::number(sub) + " subcuentas dadas de alta en su proyecto."
                                    : QStringLiteral("No existen subcuentas dadas de alta en su proyecto.");
        const auto pregunta = [](const QString& texto) {
            return MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
        };
        if (pregunta("ATENCION:\n\n" + existen +
                     "\n\nEste procedimiento NO eliminará las subcuentas existentes pero dará de alta tantas cuentas a "
                     "nivel de 5 dígitos como cuentas de MAYOR (3 ó 4 dígitos) existan en su plan de cuentas.\n\n"
                     "¿Esta usted seguro de querer dar de alta automaticamente las subcuentas a nivel de 5 dígitos?") &&
            pregunta("ATENCION:\n\nSe darán de alta " + QString::number(*mayores) +
                     " en su plan contable.\n\n¿Está seguro de continuar con el alta?")) {
            Reloj reloj;
            hecho = trap([&] { asientos_cuentas::altaCuentas5Digitos(G_Conexion, proyecto, plan); });
        }
    }
    if (hecho) {
        Carga_Cuentas();
        MsgBox("Se han dado de alta las cuentas.");
    } else {
        MsgBox("NO se han dado de alta las cuentas correctamente.");
    }
    return hecho;
}
