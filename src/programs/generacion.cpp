#include "programs/generacion.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/recordset.h"
#include "platform/rtf/rtf.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace programas {

namespace {
const QString kProc = QStringLiteral("PROC1");

// A statement that must change exactly one row.
void unaFila(Conexion& con, const QString& sql, const QVector<QVariant>& parametros, const QString& que)
{
    const long long n = con.ejecuta(sql, parametros);
    if (n != 1)
        throw ErrorEjecucion(5, QStringLiteral("No se ha podido grabar %1 (%2 filas).").arg(que).arg(n));
}

// The row of the selection, added or, when the project already has it, written again by this user.
void filaSeleccion(Conexion& con, const Contexto& ctx, const FilaPrograma& f)
{
    con.ejecuta(
        QStringLiteral("INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN, USUARIO, FEULTMOD) "
                       "VALUES (?, ?, ?, ?, ?, ?) "
                       "ON DUPLICATE KEY UPDATE USUARIO = VALUES(USUARIO), FEULTMOD = VALUES(FEULTMOD)"),
        {ctx.proyecto, ctx.grupo, f.id, f.orden, ctx.usuarioCodigo, QDateTime::currentDateTime()});
}

bool existeTarea(Conexion& con, const Contexto& ctx, const QString& id)
{
    return !con.consulta(QStringLiteral("SELECT 1 FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ? FOR UPDATE"),
                         {ctx.proyecto, id})
                .Eof();
}

void nuevaTarea(Conexion& con, const Contexto& ctx, const FilaPrograma& f)
{
    const QString clave = claveTarea(ctx.grupo, f.id, f.orden);
    const QDateTime ahora = QDateTime::currentDateTime();
    unaFila(con,
            QStringLiteral("INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, FECHA_APERTURA, ASIGNADA_A, PRIORIDAD, "
                           "ESTADO, NOMBRE, DESCRIPCION, CERRADA_POR, RESOLUCION, CODIGO, PROGRAMA, REFERENCIA, "
                           "PTO_MEMO, PTO_RELEVANTE, PTO_DSCI, PTO_CARTA, PENDIENTE_OK, USUARIO, FEULTMOD) "
                           "VALUES (?, ?, ?, ?, '', 'M', 'A', ?, ?, '', '', '', ?, '', 0, 0, 0, 0, 0, ?, ?)"),
            {ctx.proyecto, idTarea(ctx.grupo, f.id, f.orden), ctx.usuarioId, ahora, clave,
             rtf::plainText(f.texto).trimmed(), clave, ctx.usuarioCodigo, ahora},
            QStringLiteral("la tarea ") + clave);
}

struct Colocacion {
    bool porOrden = false;  // parent: the project's folder of ORDEN 400
    QString padre;          // parent's reference otherwise
    QString carpeta;        // program folder's reference
    QString nombre;         // program folder's name
    QString documento;      // documents' reference before "(n)"
};

Colocacion colocacion(const QString& grupo, const QString& referencia, const QString& id)
{
    Colocacion c;
    c.padre = referencia.left(2);
    if (grupo == kGrupoTalvir) {
        c.porOrden = true;
        c.carpeta = referencia;
        c.nombre = QStringLiteral("Programa de trabajo");
        c.documento = referencia;
    } else if (grupo == QLatin1String("G_PRO_BRESTAVIO") || grupo == QLatin1String("G_PRO_PROMOTORAS")) {
        c.carpeta = referencia;
        c.nombre = QStringLiteral("Programa:") + id;
        c.documento = referencia;
    } else {
        c.carpeta = referencia.left(3);
        c.nombre = QStringLiteral("Programa: ") + id;
        c.documento = referencia.left(4);
    }
    return c;
}

// The ID and level of the folder a program's folder hangs from: by the placement, else the project's
// "SIN CLASIFICAR" folder, else the top (0, level 0).
std::pair<int, int> carpetaPadre(Conexion& con, const Contexto& ctx, const Colocacion& c)
{
    Recordset rs =
        c.porOrden
            ? con.consulta(
                  QStringLiteral("SELECT ID, NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND ORDEN = 400 "
                                 "ORDER BY ID LIMIT 1"),
                  {ctx.proyecto})
            : con.consulta(QStringLiteral(
                               "SELECT ID, NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                               "ORDER BY ID LIMIT 1"),
                           {ctx.proyecto, c.padre});
    if (rs.Eof())
        rs = con.consulta(QStringLiteral("SELECT ID, NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? "
                                         "AND REFERENCIA = '$%&' AND NOMBRE = 'SIN CLASIFICAR' ORDER BY ID LIMIT 1"),
                          {ctx.proyecto});
    if (rs.Eof())
        return {0, 0};
    return {rs.Fields(QStringLiteral("ID")).toInt(), rs.Fields(QStringLiteral("NIVEL")).toInt()};
}

int carpetaDelPrograma(Conexion& con, const Contexto& ctx, const Colocacion& c)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                                    "ORDER BY ID LIMIT 1"),
                     {ctx.proyecto, c.carpeta});
    if (!rs.Eof())
        return rs.Fields(QStringLiteral("ID")).toInt();
    const auto [padre, nivel] = carpetaPadre(con, ctx, c);
    // Folder identifiers are numbered per project; the lock on the project's range keeps a second
    // generation from taking the same number before this one commits.
    Recordset max = con.consulta(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM PRO_DOCUMENTOS_CARPETAS "
                                                "WHERE ID_PROYECTO = ? FOR UPDATE"),
                                 {ctx.proyecto});
    const int id = max.Fields(0).toInt();
    unaFila(con,
            QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, "
                           "CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, SISTEMA) "
                           "VALUES (?, ?, 490, ?, ?, ?, 0, ?, ?, ?, ?, 1)"),
            {id, ctx.proyecto, c.carpeta, nivel + 1, c.nombre, QDate(2008, 1, 1), QDate(2222, 12, 31), padre, id},
            QStringLiteral("la carpeta del programa"));
    return id;
}
// The program folder `carpeta`, when it is one the generation made and nothing is left in it.
void quitaCarpetaVacia(Conexion& con, int proyecto, int carpeta)
{
    const bool ocupada =
        !con.consulta(
                QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND CARPETA = ? LIMIT 1"),
                {proyecto, carpeta})
             .Eof() ||
        !con.consulta(
                QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND PADRE = ? LIMIT 1"),
                {proyecto, carpeta})
             .Eof();
    if (!ocupada)
        con.ejecuta(
            QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND ID = ? AND SISTEMA = 1 "
                           "AND ORDEN = 490 AND REFERENCIA <> '$%&'"),
            {proyecto, carpeta});
}
}  // namespace

QString detallePrograma(const QString& grupo, const QString& id)
{
    return grupo + QLatin1Char('$') + id;
}

QStringList copiasDeMaestro(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas)
{
    QStringList lista;
    QSet<QString> vistos;
    for (const FilaPrograma& f : filas) {
        if (!f.marcada)
            continue;
        const QString nombre = detallePrograma(ctx.grupo, f.id);
        if (vistos.contains(nombre))
            continue;
        vistos.insert(nombre);
        if (!con.consulta(
                    QStringLiteral("SELECT 1 FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? "
                                   "AND COD_ELEMENTO = 'TAREAS_PROGRAMAS' AND NOMBRE_ELEMENTO = ? AND ESTADO = 'C'"),
                    {ctx.proyecto, nombre})
                 .Eof())
            lista << nombre;
    }
    return lista;
}

void generarIndice(Conexion& con, const Contexto& ctx, const QString& referencia, const QString& id)
{
    Colocacion c = colocacion(ctx.grupo, referencia, id);
    // The program's folder is named as users know the program, by its title, not by its code.
    if (const QString titulo = tituloPrograma(con, ctx.grupo, id); !c.porOrden && !titulo.isEmpty())
        c.nombre = titulo;
    const int carpeta = carpetaDelPrograma(con, ctx, c);
    const QString detalle = detallePrograma(ctx.grupo, id);
    for (int n = 1; n <= 2; ++n) {
        const int tipo = n + 3;
        if (!con.consulta(QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND TIPO = ? "
                                         "AND DETALLE = ? LIMIT 1"),
                          {ctx.proyecto, tipo, detalle})
                 .Eof())
            continue;
        const int doc = identificadores::siguienteId(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"),
                                                     QString::number(ctx.proyecto), true);
        unaFila(con,
                QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, "
                               "CARPETA, ESTADO, COLOR, ORIGINAL, DETALLE, PROPIEDADES) "
                               "VALUES (?, ?, ?, 0, ?, ?, ?, 0, 0, 0, ?, ?)"),
                {doc, ctx.proyecto, c.documento + QStringLiteral("(%1)").arg(n), tipo,
                 n == 1 ? QStringLiteral("Ver") : QStringLiteral("Tareas"), carpeta, detalle,
                 QStringLiteral("PROGRAMA:") + ctx.grupo.trimmed()},
                QStringLiteral("el índice del programa ") + id);
    }
}

void salvarCabproc1YObjetivo(Conexion& con, const Contexto& ctx, const QString& id)
{
    con.ejecuta(
        QStringLiteral("INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN, USUARIO, FEULTMOD) "
                       "SELECT ?, ?, ?, ORDEN, ?, ? FROM ") +
            tablaDelGrupo(ctx.grupo) +
            QStringLiteral(" WHERE ID = ? AND COD_GRUPO = ? AND TIPO IN ('CABPROC1','OBJETIVO') "
                           "ON DUPLICATE KEY UPDATE USUARIO = VALUES(USUARIO), FEULTMOD = VALUES(FEULTMOD)"),
        {ctx.proyecto, ctx.grupo, id, ctx.usuarioCodigo, QDate::currentDate(), id, ctx.grupo});
}

Generacion generar(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas)
{
    Generacion g;
    Transaccion t(con);
    // The selection only grows here: what other programs of the group (or unmarked rows of these) hold
    // stays, since their "Ver" documents print from it; rows leave it only by deleting (eliminar).
    QSet<QString> indexados;
    for (const FilaPrograma& f : filas) {
        if (f.marcada) {
            if (f.tipo == kProc) {
                if (existeTarea(con, ctx, idTarea(ctx.grupo, f.id, f.orden))) {
                    ++g.conservadas;
                } else {
                    nuevaTarea(con, ctx, f);
                    ++g.nuevas;
                }
                if (!indexados.contains(f.id)) {
                    indexados.insert(f.id);
                    generarIndice(con, ctx, f.referencia, f.id);
                    salvarCabproc1YObjetivo(con, ctx, f.id);
                    g.programas << f.id;
                }
            }
            filaSeleccion(con, ctx, f);
        }
    }
    t.commit();
    return g;
}

QString resumenGeneracion(Conexion& con, const Contexto& ctx, const Generacion& g)
{
    QStringList nombres;
    for (const QString& id : g.programas) {
        const QString titulo = tituloPrograma(con, ctx.grupo, id);
        nombres << QStringLiteral("\"") + (titulo.isEmpty() ? id : titulo) + QStringLiteral("\"");
    }
    QString texto = g.nuevas == 0   ? QStringLiteral("No se ha generado ninguna tarea nueva")
                    : g.nuevas == 1 ? QStringLiteral("Se ha generado 1 tarea")
                                    : QStringLiteral("Se han generado %1 tareas").arg(g.nuevas);
    if (nombres.size() == 1)
        texto += QStringLiteral(" del programa ") + nombres.first();
    else if (nombres.size() > 1)
        texto += QStringLiteral(" de los programas ") + nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" y ") + nombres.last();
    texto += QLatin1Char('.');
    if (g.conservadas == 1)
        texto += QStringLiteral("\n1 tarea ya generada se conserva con el trabajo realizado en ella.");
    else if (g.conservadas > 1)
        texto += QStringLiteral("\n%1 tareas ya generadas se conservan con el trabajo realizado en ellas.")
                     .arg(g.conservadas);
    return texto;
}

Eliminacion eliminar(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas)
{
    Eliminacion e;
    Transaccion t(con);
    QSet<QString> vistos;
    for (int r = 0; r < filas.size(); ++r) {
        const FilaPrograma& f = filas[r];
        if (!f.marcada)
            continue;
        if (f.tipo == kProc) {
            if (!vistos.contains(f.id)) {
                vistos.insert(f.id);
                if (eliminarItemsMenu(filas, f.id)) {
                    const QString detalle = detallePrograma(ctx.grupo, f.id);
                    QVector<int> carpetas;
                    Recordset rs =
                        con.consulta(QStringLiteral("SELECT DISTINCT CARPETA FROM PRO_DOCUMENTOS_FICHEROS "
                                                    "WHERE ID_PROYECTO = ? AND TIPO IN (4, 5) AND DETALLE = ?"),
                                     {ctx.proyecto, detalle});
                    for (; !rs.Eof(); rs.MoveNext())
                        carpetas << rs.Fields(0).toInt();
                    if (con.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? "
                                                   "AND TIPO IN (4, 5) AND DETALLE = ?"),
                                    {ctx.proyecto, detalle}) > 0)
                        ++e.programas;
                    // A program folder may hold another program's documents (programs whose references
                    // share their first characters share it): it goes only when nothing is left in it.
                    for (int carpeta : carpetas)
                        quitaCarpetaVacia(con, ctx.proyecto, carpeta);
                    con.ejecuta(QStringLiteral("DELETE FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ? AND COD_GRUPO = ? "
                                               "AND ID_PROGRAMA = ?"),
                                {ctx.proyecto, ctx.grupo, f.id});
                }
            }
            e.tareas += int(con.ejecuta(QStringLiteral("DELETE FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?"),
                                        {ctx.proyecto, idTarea(ctx.grupo, f.id, f.orden)}));
            con.ejecuta(QStringLiteral("DELETE FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ? AND COD_GRUPO = ? "
                                       "AND ID_PROGRAMA = ? AND ORDEN = ?"),
                        {ctx.proyecto, ctx.grupo, f.id, f.orden});
        } else if (f.tipo == QLatin1String("BLOQUE") && eliminarItemsBloque(filas, f.id, r + 1)) {
            con.ejecuta(QStringLiteral("DELETE FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ? AND COD_GRUPO = ? "
                                       "AND ID_PROGRAMA = ? AND ORDEN = ?"),
                        {ctx.proyecto, ctx.grupo, f.id, f.orden});
        }
    }
    t.commit();
    return e;
}

}  // namespace programas
