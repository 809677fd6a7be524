// The generate, print and close commands of the generator window.
#include "schedules/NARO_FR_BALANCES_PARAMETROS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "schedules/generacion_documentos.h"
#include "schedules/saldos_sumaria.h"

#include <QApplication>

void NARO_FR_BALANCES_PARAMETROS::CB_Generar_Click()
{
    Generar = true;
    if (CBB_BALANCE->currentIndex() < 0 || CBB_BALANCE->columnValue(2).isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar un modelo de balance."));
        return;
    }
    if (!confirmaReinicio()) {
        MsgBox(QStringLiteral("Sumarias y balance de trabajo no han sido generados."));
        return;
    }
    if (!Guarda_Parametros_BTS()) {
        MsgBox(QStringLiteral("Error guardando parámetros."));
        return;
    }
    if (!Generar) {
        MsgBox(QStringLiteral("Sumarias y balance de trabajo no han sido generados."));
        return;
    }
    if (!CB_Generar_BS_Click()) {
        MsgBox(QStringLiteral("Error generando sumarias y balance de trabajo."));
        return;
    }
    refrescaVentanaPrincipal();
    Descargar();
}

// The documents of the working balance and of every lead schedule of the default group, written together:
// a failure leaves none of this run's documents.
bool NARO_FR_BALANCES_PARAMETROS::CB_Generar_BS_Click()
{
    Proceso p(QStringLiteral("CB_Generar_BS_Click"));
    Reloj reloj;
    const int proyecto = G_Proyecto.ID.toInt();
    const QString plan = G_Proyecto.Plan_Contable_Inicial;
    const auto hecho = trap([&] {
        const QString grupo = saldos_sumaria::Dame_Grupo_Plan(G_Conexion, proyecto, plan);
        if (!generacion_documentos::Todas_Las_Ctas_Asignadas(G_Conexion, proyecto, plan, grupo) &&
            MsgBox(QStringLiteral("Existen cuentas sin asignar a sumarias, ¿Continuar?"), Boton::Si | Boton::No,
                   Icono::Ninguno, QApplication::applicationName()) != Boton::Si)
            return true;
        const QStringList sumarias = generacion_documentos::sumariasDelGrupo(G_Conexion, proyecto, grupo);
        generacion_documentos::generar(G_Conexion, proyecto, sumarias);
        MsgBox(sumarias.isEmpty() ? QStringLiteral("No existen sumarias configuradas.")
                                  : QStringLiteral("Documentos generados"));
        return true;
    });
    return hecho && *hecho;
}

// A run sets the documents already worked on back to their initial state, without their prepared and
// reviewed sign-off: they are named and the user decides, No by default. True when there is none or the
// user answered Yes; false too when they could not be read.
bool NARO_FR_BALANCES_PARAMETROS::confirmaReinicio()
{
    Proceso p(QStringLiteral("confirmaReinicio"));
    const int proyecto = G_Proyecto.ID.toInt();
    const auto leidos = trap([&] {
        const QString grupo =
            saldos_sumaria::Dame_Grupo_Plan(G_Conexion, proyecto, G_Proyecto.Plan_Contable_Inicial, false);
        return generacion_documentos::aReiniciar(
            G_Conexion, proyecto, generacion_documentos::sumariasDelGrupo(G_Conexion, proyecto, grupo));
    });
    if (!leidos)
        return false;
    const QStringList& nombres = *leidos;
    if (nombres.isEmpty())
        return true;
    constexpr int kMaxNombres = 10;
    QString lista = nombres.mid(0, kMaxNombres).join(QLatin1Char('\n'));
    if (nombres.size() > kMaxNombres)
        lista += QStringLiteral("\ny %1 documentos más").arg(nombres.size() - kMaxNombres);
    return MsgBoxBorrar(QStringLiteral("Los documentos siguientes ya están trabajados y volverán a su estado "
                                       "inicial, sin las firmas de preparado y revisado:\n%1\n\n¿Desea continuar?")
                            .arg(lista),
                        Icono::Pregunta) == Boton::Si;
}

// The main window shows the new documents: the project again, then the menu type 5 (the project's
// documents) with its tree open to level 3.
void NARO_FR_BALANCES_PARAMETROS::refrescaVentanaPrincipal()
{
    const QString nombre = QStringLiteral("NARO_FR_MENU");
    QWidget* menu = WindowRegistry::instance().findLoaded(nombre);
    if (auto* principal = interfazDe<VentanaPrincipal>(menu, nombre)) {
        principal->Carga_Proyecto_Completo(G_Proyecto.ID.toInt());
        principal->Muestra_Menu_Tipo(5, 3);
    }
}

void NARO_FR_BALANCES_PARAMETROS::Cerrar_Ventana()
{
    Descargar();
}

void NARO_FR_BALANCES_PARAMETROS::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Version = G_Imp_Con_Paginacion = true;
    G_Imp_Titulo = QStringLiteral("Listado de fuentes origen.");
    G_Imp_Orientacion = 2;
    const QString error = QStringLiteral("Error al imprimir listado de fuentes origen.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(GRD_Ver, 0))
        MsgBox(error);
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}
