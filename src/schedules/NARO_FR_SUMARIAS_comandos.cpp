// The commands of the lead-schedule window: stop, save of the typed cells, export and print.
#include "schedules/NARO_FR_SUMARIAS.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "printing/impresion_hojas.h"
#include "printing/ui/imprime_hoja_calculo.h"
#include "schedules/comentarios_sumaria.h"
#include "schedules/generacion_documentos.h"
#include "schedules/ui/exporta_libro.h"

#include <QFile>

void NARO_FR_SUMARIAS::CB_DETENER_Click()
{
    if (MsgBox(QStringLiteral("¿Desea detener la ejecución del recálculo?"), Boton::Si | Boton::No, Icono::Pregunta,
               TITULO_VELMO, Boton::No) == Boton::Si)
        detener_ = true;
}

// Replaces the stored typed cells of this schedule and current-year version with those of the sheet. A
// sheet whose build was stopped has no calculation zone of its own: saving it would store computed cells
// as typed ones, so it is refused until a complete reload.
void NARO_FR_SUMARIAS::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    if (MsgBox(QStringLiteral("¿Salvar documento?"), Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
        return;
    if (!completa_) {
        MsgBox(QStringLiteral("La sumaria no se ha cargado completa. Recárguela antes de guardar."), Boton::Aceptar,
               Icono::Exclamacion);
        return;
    }
    Proceso g(QStringLiteral("Grabar_Textos_Documento"));
    const comentarios_sumaria::Clave clave{ctx_.Id_Proyecto,    ctx_.Id_Auditor, ctx_.Cod_Plan,
                                           ctx_.actual.version, ctx_.Cod_Grupo,  ctx_.Codigo_Sumaria};
    const auto celdas = comentarios_sumaria::celdasAGuardar(F1->workbook(), geo_);
    if (!trap([&] { comentarios_sumaria::guardar(G_Conexion, clave, celdas); })) {
        MsgBox(QStringLiteral("Error guardando la sumaria."), Boton::Aceptar, Icono::Critico);
    } else {
        tecleado_ = false;
        VPF_SEMAFORO.clear();
        MsgBox(QStringLiteral("Sumaria grabada."), Boton::Aceptar, Icono::Informacion);
    }
}

// The workbook as shown, to a file the user confirms (proposed in the EXPORTACION folder under the local
// path).
void NARO_FR_SUMARIAS::CB_EXPORTAR_Click()
{
    exporta_libro::exporta(
        *F1, exporta_libro::nombrePropuesto(G_Path_Local + QStringLiteral("EXPORTACION/"), ctx_.Codigo_Sumaria));
}

void NARO_FR_SUMARIAS::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    F1->setSheetName(1, F1->sheetName(1).replace(QLatin1Char(':'), QLatin1Char(' ')));
    const auto ruta = trap(
        [] { return G_Path_Exportacion + impresion::Dame_Nombre_Temporal() + impresion::kExtensionLibroTemporal; });
    if (!ruta)
        return;
    try {
        F1->write(*ruta);
    } catch (const spreadsheet::Error& e) {
        QFile::remove(*ruta);
        MsgBox(QStringLiteral("Error al imprimir documento. ") + e.text(), Boton::Aceptar, Icono::Critico);
        return;
    }
    const QString titulo = Dame_Titulo_Sumaria().replace(QLatin1Char(':'), QLatin1Char(' '));
    const auto firmas =
        trap([&] { return generacion_documentos::firmasDocumento(G_Conexion, ctx_.Id_Proyecto, referencia_, bis_); });
    Imprime_Hoja_Calculo(*ruta, 0, titulo, firmas.value_or(impresion::FirmasDocumento{referencia_, {}, {}, {}, {}}));
}

QString NARO_FR_SUMARIAS::Dame_Titulo_Sumaria()
{
    Proceso p(QStringLiteral("Dame_Titulo_Sumaria"));
    const auto titulo = trap([&] {
        Recordset rs =
            G_Conexion.consulta(QStringLiteral("SELECT DESCRIPCION FROM PRO_CON_SUMARIA_CAB WHERE COD_PLAN = ? "
                                               "AND ID_PROYECTO = ? AND COD_GRUPO = ? AND CODIGO = ?"),
                                {ctx_.Cod_Plan, ctx_.Id_Proyecto, ctx_.Cod_Grupo, ctx_.Codigo_Sumaria});
        return rs.Eof() ? QString() : rs.Fields(0).toString();
    });
    return titulo.value_or(QString());
}
