#include "sync/elementos.h"

#include "core/conexion.h"

#include <QDate>

namespace sinc {
namespace {

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString refBis(const Recordset& r, long i, int ref, int bis)
{
    return texto(r.valor(i, ref)) + QLatin1Char('/') + texto(r.valor(i, bis));
}

FilaElemento elemento(const QString& grupo, const QString& codigo)
{
    FilaElemento f;
    f.grupoElemento = grupo;
    f.codigoElemento = codigo;
    return f;
}

// The documents of the project as the loaders of their kinds select them: name, reference/bis, key,
// the value of column SELECCIONADO and, for lead schedules, the kind.
void documentos(const Contexto& ctx, const QString& grupo, const QString& codigo, const QString& sql, bool porDetalle,
                Filas& filas)
{
    const Recordset r = ctx.origen->consulta(sql, {ctx.proyecto});
    for (long i = 0; i < r.RecordCount(); ++i) {
        FilaElemento f = elemento(grupo, codigo);
        f.grupos = texto(r.valor(i, porDetalle ? 4 : 3));
        f.referencia = refBis(r, i, 1, 2);
        f.referenciaFichero = texto(r.valor(i, 0));
        if (codigo == QLatin1String("DOCUMENTOS_VINCULADOS"))
            f.seleccionado = texto(r.valor(i, 5));
        if (codigo == QLatin1String("SUMARIAS"))
            f.codigoElemento = r.valor(i, 5).toInt() == 1 ? QStringLiteral("SUMARIAS") : QStringLiteral("BALANCES");
        filas.push_back(f);
    }
}

void carga(const Contexto& ctx, const QString& grupo, const QString& codigo, int nivel, Filas& filas)
{
    const QString base = QStringLiteral("SELECT A.ID, A.REFERENCIA, A.BIS, A.NOMBRE, A.DETALLE, ");
    if (codigo == QLatin1String("DOCUMENTOS_DINAMICOS"))
        documentos(
            ctx, grupo, codigo,
            base + QStringLiteral(
                       "A.TIPO FROM PRO_DOCUMENTOS_FICHEROS A, APP_TIPOS_FICHEROS B WHERE A.ID_PROYECTO = ? "
                       "AND B.ID = A.TIPO AND B.TIPO = 'DINAMICO' AND A.IDDOC_DINAMICO IS NOT NULL ORDER BY A.NOMBRE"),
            false, filas);
    else if (codigo == QLatin1String("DOCUMENTOS_FISICOS"))
        documentos(
            ctx, grupo, codigo,
            base + QStringLiteral("A.TIPO FROM PRO_DOCUMENTOS_FICHEROS A, APP_TIPOS_FICHEROS B WHERE A.ID_PROYECTO = ? "
                                  "AND B.ID = A.TIPO AND A.COD_FICHERO_1 IS NOT NULL AND A.CODIGO IS NOT NULL "
                                  "AND (B.TIPO <> 'DINAMICO' AND B.TIPO <> 'DOCUMENTO VINCULADO') AND A.TIPO <> 15 "
                                  "ORDER BY A.NOMBRE"),
            false, filas);
    else if (codigo == QLatin1String("SUMARIAS"))
        documentos(
            ctx, grupo, codigo,
            base + QStringLiteral("A.TIPO FROM PRO_DOCUMENTOS_FICHEROS A WHERE A.ID_PROYECTO = ? AND A.TIPO IN (1, 3) "
                                  "ORDER BY A.NOMBRE"),
            false, filas);
    else if (codigo == QLatin1String("TAREAS_PROGRAMAS"))
        documentos(
            ctx, grupo, codigo,
            base + QStringLiteral("A.TIPO FROM PRO_DOCUMENTOS_FICHEROS A WHERE A.ID_PROYECTO = ? AND A.TIPO IN (4, 5) "
                                  "ORDER BY A.DETALLE"),
            true, filas);
    else if (codigo == QLatin1String("DOCUMENTOS_VINCULADOS"))
        documentos(
            ctx, grupo, codigo,
            base + QStringLiteral(
                       "A.CODIGO FROM PRO_DOCUMENTOS_FICHEROS A WHERE A.ID_PROYECTO = ? "
                       "AND A.COD_FICHERO_1 IS NOT NULL AND A.CODIGO IS NOT NULL AND A.TIPO = 13 ORDER BY A.NOMBRE"),
            false, filas);
    else if (codigo == QLatin1String("CUENTAS")) {
        // Offered in both directions, on a first import too: a journal brought without it records the plan
        // here as a copy, and a copy of the plan locks the plan, the balance configuration and the task
        // manager of the project on this machine. Taken as master it is this machine's, accounts or none.
        FilaElemento f = elemento(QStringLiteral("GRUPO_CONTABLE"), QStringLiteral("PLAN_CONTABLE"));
        f.grupos = QStringLiteral("PLAN_CONTABLE");
        f.referencia = QStringLiteral("Plan contable del proyecto");
        f.referenciaFichero = QStringLiteral("PLAN_CONTABLE");
        filas.push_back(f);
    } else if (codigo == QLatin1String("ASIENTOS")) {
        const Recordset r = ctx.origen->consulta(
            QStringLiteral("SELECT AGNO, VERSION, DESCRIPCION, FECHA_DATOS FROM PRO_IMPORT_EXPORT WHERE ES = 'E' "
                           "AND ID_PROYECTO = ? AND TIPO = 'DIARIO' ORDER BY AGNO"),
            {ctx.proyecto});
        for (long i = 0; i < r.RecordCount(); ++i) {
            FilaElemento f = elemento(grupo, codigo);
            const QVariant cierre = r.valor(i, 3);
            f.grupos = texto(r.valor(i, 2));
            f.referencia = texto(r.valor(i, 0)) + QStringLiteral("/ver.") + texto(r.valor(i, 1)) +
                           QStringLiteral(" (") +
                           (cierre.isNull() ? QString() : cierre.toDate().toString(QStringLiteral("dd/MM/yyyy"))) +
                           QLatin1Char(')');
            f.referenciaFichero = texto(r.valor(i, 0)) + QLatin1Char('$') + texto(r.valor(i, 1));
            filas.push_back(f);
        }
    } else if (codigo == QLatin1String("TAREAS_PUNTOS")) {
        const QString parte = QStringLiteral(
            "SELECT A.ID, A.DESCRIPCION, A.NOMBRE FROM PRO_TAREAS A, USU_USUARIOS B, USU_PERFILES C WHERE A.%1 = B.ID "
            "AND B.PERFIL = C.ID AND A.PROYECTO = ? AND A.PROGRAMA IS NULL AND LEFT(A.ID, 3) IN ('TAR', 'PTO') "
            "AND C.NIVEL >= ?");
        const Recordset r =
            ctx.origen->consulta(QStringLiteral("SELECT DISTINCT ID, DESCRIPCION, NOMBRE FROM (") +
                                     parte.arg(QStringLiteral("CREADA_POR")) + QStringLiteral(" UNION ALL ") +
                                     parte.arg(QStringLiteral("ASIGNADA_A")) + QStringLiteral(") T ORDER BY ID"),
                                 {ctx.proyecto, nivel, ctx.proyecto, nivel});
        for (long i = 0; i < r.RecordCount(); ++i) {
            FilaElemento f = elemento(grupo, codigo);
            // Named as the user knows the task (its key only when it has no name); its key is the element's.
            f.referenciaFichero = texto(r.valor(i, 0));
            f.grupos = texto(r.valor(i, 2)).trimmed().isEmpty() ? f.referenciaFichero : texto(r.valor(i, 2));
            f.referencia = texto(r.valor(i, 1));
            filas.push_back(f);
        }
    } else if (codigo == QLatin1String("RIESGOS") || codigo == QLatin1String("CONTROLES")) {
        const Recordset r = ctx.origen->consulta(
            QStringLiteral("SELECT ID, DESCRIPCION_CORTA FROM %1 WHERE ID_PROYECTO = ? ORDER BY DESCRIPCION")
                .arg(codigo == QLatin1String("RIESGOS") ? QStringLiteral("PRO_RIESGOS")
                                                        : QStringLiteral("PRO_CONTROLES")),
            {ctx.proyecto});
        for (long i = 0; i < r.RecordCount(); ++i) {
            FilaElemento f = elemento(grupo, codigo);
            f.grupos = texto(r.valor(i, 1));
            f.referenciaFichero = texto(r.valor(i, 0));
            filas.push_back(f);
        }
    }
}

}  // namespace

Filas Construye_Arbol(const Contexto& ctx, int nivelUsuario)
{
    const Recordset r = ctx.origen->consulta(
        QStringLiteral("SELECT A.COD_GRUPO, A.DESC_GRUPO, A.COD_ELEMENTO FROM APP_ARBOL_IMP_EXP A "
                       "WHERE EXISTS (SELECT 1 FROM APP_ARBOL_IMP_EXP_TABLAS B WHERE B.COD_ELEMENTO = A.COD_ELEMENTO) "
                       "ORDER BY A.ORDEN, A.COD_ELEMENTO"));
    Filas filas;
    QString grupoAnterior;
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString grupo = r.valor(i, 0).toString();
        const QString codigo = r.valor(i, 2).toString();
        if (grupo != grupoAnterior || filas.empty()) {
            FilaElemento g;
            g.tipo = TipoFila::Grupo;
            g.grupos = grupo;
            g.referencia = texto(r.valor(i, 1));
            filas.push_back(g);
            grupoAnterior = grupo;
        }
        if (codigo == QLatin1String("TABLAS_DE_USUARIO")) {
            // The group row of the user tables is at once their element row.
            filas.back().tipo = TipoFila::Usuarios;
            filas.back().grupoElemento = grupo;
            filas.back().codigoElemento = codigo;
        } else {
            carga(ctx, grupo, codigo, nivelUsuario, filas);
        }
    }
    return filas;
}

void Cambia_Marca(Filas& filas, size_t fila, Columna columna, bool marcada, bool importar)
{
    if (fila >= filas.size() || (columna != COPIA && columna != ORIGINAL))
        return;
    FilaElemento& f = filas[fila];
    bool& esta = columna == COPIA ? f.copia : f.master;
    bool& otra = columna == COPIA ? f.master : f.copia;
    esta = marcada;
    if (f.tipo == TipoFila::Grupo) {
        for (size_t i = fila + 1;
             i < filas.size() && filas[i].grupoElemento == f.grupos && filas[i].tipo != TipoFila::Grupo; ++i)
            if (marcada) {
                FilaElemento& e = filas[i];
                e.copia = columna == COPIA;
                e.master = columna == ORIGINAL;
            }
        f.copia = f.master = false;
        f.propietario.clear();
        f.fecha.clear();
        return;
    }
    const bool usuarios = f.tipo == TipoFila::Usuarios;
    if (importar && usuarios) {
        f.copia = f.master = false;
        return;
    }
    // Either tick, on any row: the run says how each element ended (a master held elsewhere comes as a
    // copy or is refused, naming who holds it), never leaves one asked for without a word.
    if (esta)
        otra = false;
}

}  // namespace sinc
