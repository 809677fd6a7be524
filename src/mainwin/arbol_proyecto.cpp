#include "mainwin/arbol_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"

#include <QDate>
#include <QSet>

namespace arbol_proyecto {

namespace {

Recordset consulta(Conexion& con, const QString& sql, const QVector<QVariant>& parametros = {})
{
    return con.consulta(sql, parametros);
}

long long ejecuta(Conexion& con, const QString& sql, const QVector<QVariant>& parametros = {})
{
    return con.ejecuta(sql, parametros);
}

int entero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace

bool esCarpetaSistema(const QString& texto)
{
    return texto == kSinClasificar || texto == kConflictos;
}

std::optional<FilaDocumento> leeDocumento(Conexion& con, int proyecto, int documento)
{
    const Recordset r = consulta(
        con,
        QStringLiteral(
            "SELECT ID, NOMBRE, TIPO, COD_FICHERO_1, COD_FICHERO_2, IDDOC_DINAMICO, CODIGO, DETALLE, "
            "REFERENCIA, BIS, CATEGORIA, IDIOMA, ORIGEN FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
        {proyecto, documento});
    if (r.RecordCount() == 0)
        return std::nullopt;
    return FilaDocumento{r.valor(0, 0),  r.valor(0, 1),  r.valor(0, 2), r.valor(0, 3), r.valor(0, 4),
                         r.valor(0, 5),  r.valor(0, 6),  r.valor(0, 7), r.valor(0, 8), r.valor(0, 9),
                         r.valor(0, 10), r.valor(0, 11), r.valor(0, 12)};
}

std::optional<Firma> leeFirma(Conexion& con, int proyecto, int documento)
{
    const Recordset r =
        consulta(con,
                 QStringLiteral("SELECT REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO "
                                "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                 {documento, proyecto});
    if (r.RecordCount() == 0)
        return std::nullopt;
    auto texto = [&](int c) {
        const QVariant v = r.valor(0, c);
        if (v.isNull())
            return QString();
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    };
    return Firma{texto(0), texto(1), texto(2), texto(3), texto(4)};
}

bool moverDocumento(Conexion& con, int proyecto, int documento, int destino)
{
    Transaccion t(con);
    const Recordset carpeta = consulta(
        con,
        QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ? LOCK IN SHARE MODE"),
        {destino, proyecto});
    const Recordset doc = consulta(
        con, QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {documento, proyecto});
    if (carpeta.RecordCount() == 0 || doc.RecordCount() == 0)
        return false;
    ejecuta(con, QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET CARPETA = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {destino, documento, proyecto});
    t.commit();
    return true;
}

Movimiento moverCarpeta(Conexion& con, int proyecto, int carpeta, int destino, int nivelDestino)
{
    Transaccion t(con);
    // The project's folders are locked while the subtree is read and rewritten, so that a folder added
    // or moved meanwhile by another user cannot be left with a level that no longer matches its depth.
    const Recordset todas = consulta(
        con, QStringLiteral("SELECT ID, PADRE, NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? FOR UPDATE"),
        {proyecto});
    QHash<int, QList<int>> hijos;
    QSet<int> existen;
    for (long f = 0; f < todas.RecordCount(); ++f) {
        const int id = entero(todas.valor(f, 0));
        existen.insert(id);
        if (entero(todas.valor(f, 2)) > 1)
            hijos[entero(todas.valor(f, 1))].append(id);
    }
    if (!existen.contains(carpeta) || !existen.contains(destino))
        return Movimiento::NoEncontrado;

    // The subtree by identity, each folder with its depth below the moved one (0 for itself).
    QList<std::pair<int, int>> subarbol{{carpeta, 0}};
    QSet<int> vistos{carpeta};
    int fondo = 0;
    for (int i = 0; i < subarbol.size(); ++i) {
        const auto [id, d] = subarbol[i];
        fondo = qMax(fondo, d);
        for (int h : hijos.value(id)) {
            if (vistos.contains(h))
                continue;
            vistos.insert(h);
            subarbol.append({h, d + 1});
        }
    }
    if (vistos.contains(destino))
        return Movimiento::Ciclo;
    if (nivelDestino + 1 + fondo > kMaxNiveles)
        return Movimiento::DemasiadoHondo;

    ejecuta(con,
            QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET PADRE = ?, NIVEL = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {destino, nivelDestino + 1, carpeta, proyecto});
    for (int i = 1; i < subarbol.size(); ++i)
        ejecuta(con, QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET NIVEL = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                {nivelDestino + 1 + subarbol[i].second, subarbol[i].first, proyecto});
    t.commit();
    return Movimiento::Movido;
}

Borrado borrarCarpeta(Conexion& con, int proyecto, int carpeta)
{
    Transaccion t(con);
    const Recordset fila = consulta(
        con, QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {carpeta, proyecto});
    if (fila.RecordCount() == 0)
        return Borrado::NoEncontrado;
    const Recordset hijos = consulta(
        con,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND PADRE = ? AND NIVEL > 1)"
            " + (SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND CARPETA = ?)"),
        {proyecto, carpeta, proyecto, carpeta});
    if (hijos.valor(0, 0).toLongLong() > 0)
        return Borrado::TieneHijos;
    ejecuta(con, QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ?"),
            {carpeta, proyecto});
    t.commit();
    return Borrado::Borrado;
}

BorradoDocumento borrarDocumento(Conexion& con, int proyecto, int documento, const QString& usuario)
{
    Transaccion t(con);
    const Recordset fila = consulta(con,
                                    QStringLiteral("SELECT COD_FICHERO_1, COD_FICHERO_2, REFERENCIA, BIS, NOMBRE "
                                                   "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? "
                                                   "FOR UPDATE"),
                                    {documento, proyecto});
    if (fila.RecordCount() == 0)
        return {Borrado::NoEncontrado, {}};
    // The locking read also keeps the document from being opened (registered) until the deletion ends.
    const Recordset abierto = consulta(con,
                                       QStringLiteral("SELECT USUARIO FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = "
                                                      "? AND REFERENCIA = ? AND BIS = ? FOR UPDATE"),
                                       {proyecto, fila.valor(0, 2), entero(fila.valor(0, 3))});
    if (abierto.RecordCount() > 0) {
        const QString quien = abierto.valor(0, 0).toString().trimmed();
        const QString documentoTexto = textoDocumento(fila.valor(0, 2), fila.valor(0, 3), fila.valor(0, 4));
        return {Borrado::Abierto,
                quien.compare(usuario.trimmed(), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("Usted tiene abierto el documento %1: ciérrelo antes de borrarlo.")
                          .arg(documentoTexto)
                    : QStringLiteral("El usuario %1 tiene abierto el documento %2: no se puede borrar hasta que lo "
                                     "cierre, o perdería su trabajo.")
                          .arg(quien, documentoTexto)};
    }
    for (int c = 0; c < 2; ++c) {
        const QVariant fichero = fila.valor(0, c);
        if (fichero.isNull())
            continue;
        const bool compartido =
            consulta(con,
                     QStringLiteral("SELECT 1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID <> ? AND "
                                    "(COD_FICHERO_1 = ? OR COD_FICHERO_2 = ?) LIMIT 1 FOR UPDATE"),
                     {proyecto, documento, fichero, fichero})
                .RecordCount() > 0;
        if (!compartido)
            ejecuta(con, QStringLiteral("DELETE FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                    {fichero, proyecto});
    }
    ejecuta(con, QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
            {documento, proyecto});
    t.commit();
    return {Borrado::Borrado, {}};
}

}  // namespace arbol_proyecto
