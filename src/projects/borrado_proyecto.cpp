#include "projects/borrado_proyecto.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/usuario.h"

#include <QVector>

namespace borrado_proyecto {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Recuento {
    const char* sql;
    const char* etiqueta;
};

constexpr const char* kRecuentoAsientos =
    "SELECT (SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?) + "
    "(SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?)";

// Every "?" is the project.
const Recuento kRecuentos[] = {
    {"SELECT COUNT(*) FROM PRO_CON_BALANCES_CAB WHERE ID_PROYECTO = ?", " Balances."},
    {"SELECT COUNT(*) FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ?", " Cuentas contables."},
    // The lines an import left waiting for their review are the project's too, and go with it.
    {kRecuentoAsientos, " Asientos."},
    {"SELECT COUNT(*) FROM PRO_CON_SUMARIA_CAB WHERE ID_PROYECTO = ?", " Sumarias de nivel I."},
    {"SELECT COUNT(*) FROM PRO_CON_SUMARIA_II_CAB WHERE ID_PROYECTO = ?", " Sumarias de nivel II."},
    {"SELECT COUNT(*) FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?", " Asientos importados."},
    {"SELECT COUNT(*) FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ?", " Datos de cuentas importadas."},
    {"SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?", " Carpetas."},
    {"SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", " Ficheros."},
    {"SELECT COUNT(*) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", " Importaciones / Exportaciones."},
    {"SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", " Tareas."},
    {"SELECT COUNT(*) FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_PROYECTO = ?", " Documentos vinculados propios."},
    {"SELECT COUNT(*) FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?", " Datos de documentos dinamicos."},
    {"SELECT COUNT(*) FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ?", " Enlaces a documentos."},
    {"SELECT COUNT(*) FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", " Ficheros."},
    {"SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?", " Sincronizaciones."},
    {"SELECT COUNT(*) FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS WHERE ID_PROYECTO_ANTERIOR = ? "
     "OR ID_PROYECTO_PRE_ACTUAL = ? OR ID_PROYECTO_PRE_ANTERIOR = ?",
     " Configuraciones de balances y sumarias."},
    {"SELECT COUNT(*) FROM USU_PROYECTOS WHERE PROYECTO_PADRE = ?", " Proyectos hijos."},
    // They go with the project as the rest does: the summary says so before the question.
    {"SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO = ?", " Riesgos."},
    {"SELECT COUNT(*) FROM PRO_CONTROLES WHERE ID_PROYECTO = ?", " Controles."},
    {"SELECT COUNT(*) FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ?", " Selecciones de programas de trabajo."},
    {"SELECT COUNT(*) FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ?", " Referencias cruzadas."},
};

// In this order; every "?" is the project. The linked-document details go before their headers, which
// find them. The work programs, risks, controls, their pairs, cross-references and open-document marks
// go too: a later project would otherwise find them under its own identifier.
const char* const kSentencias[] = {
    "DELETE FROM PRO_CON_BALANCES_CAB WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_BALANCES_COMENTARIOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_BALANCES_DET WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ?",
    // The marks of a load waiting for its review and of a replaced version's former lines go first: the
    // journal's views hide the lines they name, which would otherwise stay behind.
    "DELETE FROM PRO_ASIENTOS_GRABADOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_ASIENTOS_TANDAS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_IMPORT_EXPORT_EN_ESPERA WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_DATOS_CUENTAS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_PLANES_CONTABLES WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIA_CAB WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIA_DET WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIA_GRUPOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIA_II_CAB WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIA_II_DET WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CON_SUMARIAS_COMENTARIOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_RESUMEN_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_IMPORTACIONES_EN_CURSO WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_TAREAS WHERE PROYECTO = ?",
    "DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?",
    "DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID IN "
    "(SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_PROYECTO = ?)",
    "DELETE FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_RIESGOS_CONTROLES WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_RIESGOS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_CONTROLES WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ?",
    "DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?",
    "UPDATE USU_PROYECTOS SET PROYECTO_PADRE = 0 WHERE PROYECTO_PADRE = ?",
    "UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ID_PROYECTO_ANTERIOR = NULL, AGNO_ANTERIOR = NULL, "
    "VERSION_ANTERIOR = NULL, FECHA_CIERRE_ANTERIOR = NULL WHERE ID_PROYECTO_ANTERIOR = ?",
    "UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ID_PROYECTO_PRE_ACTUAL = NULL, AGNO_PRELIMINAR_ACTUAL = NULL, "
    "VERSION_PRELIMINAR_ACTUAL = NULL, FECHA_CIERRE_PRELIMINAR_ACTUAL = NULL WHERE ID_PROYECTO_PRE_ACTUAL = ?",
    "UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ID_PROYECTO_PRE_ANTERIOR = NULL, "
    "AGNO_PRELIMINAR_ANTERIOR = NULL, VERSION_PRELIMINAR_ANTERIOR = NULL, FECHA_CIERRE_PRELIMINAR_ANTERIOR = NULL "
    "WHERE ID_PROYECTO_PRE_ANTERIOR = ?",
    "DELETE FROM USU_PROYECTOS WHERE ID = ?",
};

QVector<QVariant> parametros(const QString& sql, int proyecto)
{
    return QVector<QVariant>(sql.count(QLatin1Char('?')), proyecto);
}

bool confirma(const Resumen& r)
{
    if (!r.conDatos)
        return MsgBoxBorrar(QStringLiteral("No tiene nada asignado a este proyecto. ¿Desea borrarlo?")) == Boton::Si;
    return MsgBoxBorrar(r.texto, Icono::Critico) == Boton::Si &&
           MsgBoxBorrar(QStringLiteral("Esta operación es irreversible, ¿Esta seguro?"), Icono::Critico) == Boton::Si;
}

// What stops the deletion while another user has a paper of the project open: his work would go on into a
// project that no longer exists and be lost at its save. Empty when nobody else has one open.
QString abiertosPorOtros(Conexion& con, int proyecto)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT USUARIO, REFERENCIA, BIS, NOMBRE_DOC FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ? "
                       "AND NOT (UPPER(TRIM(USUARIO)) <=> UPPER(TRIM(?))) ORDER BY REFERENCIA, BIS"),
        {proyecto, G_Usuario.CODIGO});
    if (r.RecordCount() == 0)
        return {};
    QString texto = QStringLiteral(
                        "No se puede borrar el proyecto mientras otros usuarios trabajan en él: %1 tiene "
                        "abierto el documento %2")
                        .arg(r.valor(0, 0).toString().trimmed(),
                             nodos_proyecto::textoDocumento(r.valor(0, 1), r.valor(0, 2), r.valor(0, 3)));
    if (r.RecordCount() > 1)
        texto += QStringLiteral(" (y hay %1 documentos abiertos más)").arg(r.RecordCount() - 1);
    return texto + QStringLiteral(
                       ".\r\n\r\nPida que se cierren antes de borrarlo. Un documento que quedó abierto por "
                       "un cierre del programa se libera en \"Documentos abiertos\", con este proyecto "
                       "como proyecto activo.");
}

}  // namespace

Resumen resumen(Conexion& con, int proyecto)
{
    Resumen r;
    r.texto = QStringLiteral("El proyecto que desea borrar tiene asociado: ") + kCrLf + kCrLf;
    for (const Recuento& c : kRecuentos) {
        const QString sql = QString::fromLatin1(c.sql);
        long long n = con.consulta(sql, parametros(sql, proyecto)).Fields(0).toLongLong();
        // The lines a replaced version's commit took out and that are not deleted yet go with the project
        // too; the journal's views hide them, so the server counts them.
        if (c.sql == kRecuentoAsientos)
            n += con.consulta(QStringLiteral("CALL VELMO_ASIENTOS_RETIRADOS(?)"), {proyecto}).Fields(0).toLongLong();
        if (n > 0) {
            r.texto += QString::number(n) + QString::fromLatin1(c.etiqueta) + kCrLf;
            r.conDatos = true;
        }
    }
    r.texto += kCrLf + QStringLiteral("¿Esta seguro de que desea borrarlo?");
    return r;
}

bool Borra_Proyecto(Conexion& con, int proyecto, Progreso& progreso)
{
    // Another team's project would go with its rows left behind, after a summary that counted none.
    if (!Trabaja_En_Proyecto(con, proyecto)) {
        MsgBox(kProyectoDeOtroEquipo, Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (const QString otros = abiertosPorOtros(con, proyecto); !otros.isEmpty()) {
        MsgBox(otros, Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (!confirma(resumen(con, proyecto)))
        return false;
    bool hecho = false;
    try {
        // The deletion of a replaced journal version's former lines may be running on its own connection
        // (asientos_pendientes::quitaRetiradasAparte): a deadlock with it rolls this back and it starts over.
        Reintenta_Transaccion(con, [&] {
            const qint64 total = std::size(kSentencias) + 1;
            progreso.inicio(QStringLiteral("Borrando el proyecto"), total);
            qint64 hechas = 0;
            for (const char* s : kSentencias) {
                const QString sql = QString::fromLatin1(s);
                con.ejecuta(sql, parametros(sql, proyecto));
                progreso.avanza(++hechas);
            }
            // The last project a user opened is kept as text.
            con.ejecuta(
                QStringLiteral("DELETE FROM USU_USUARIOS_PARAMETROS WHERE PARAMETRO = 'ULTIMO_PROYECTO' AND VALOR = ?"),
                {QString::number(proyecto)});
            progreso.avanza(++hechas);
        });
        hecho = true;
    } catch (const ErrorEjecucion&) {
        hecho = false;  // rolled back by the guard; the caller tells the user nothing was deleted
    } catch (const Cancelado&) {
        hecho = false;
    }
    progreso.fin();
    return hecho;
}

}  // namespace borrado_proyecto
