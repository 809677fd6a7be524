#include "documents/documento_excel.h"

#include "core/errores.h"
#include "core/nodos_proyecto.h"
#include "core/recordset.h"

#include <QFile>

namespace documento_excel {

QString Dame_Letra_Columna(int n)
{
    QString letras;
    for (; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

std::set<Celda> Carga_Referencias(Conexion& con, const QString& proyecto, const QString& idFichero)
{
    std::set<Celda> celdas;
    Recordset rs = con.consulta(
        "SELECT HOJA_DOC, FILA_DOC, COL_DOC FROM PRO_REFERENCIAS "
        "WHERE ID_PROYECTO = ? AND REF_DOC = ? AND TIPO_DOC = 'EXC'",
        {proyecto.toLongLong(), idFichero});
    for (; !rs.Eof(); rs.MoveNext())
        celdas.insert({rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toInt()});
    return celdas;
}

void Graba_Documento_Excel(Conexion& con, const QString& proyecto, const QString& idFichero, const QString& ruta)
{
    const QString fallo = QStringLiteral("Error grabando documento.");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(errores::kFicheroNoEncontrado, fallo);
    const QByteArray bytes = f.readAll();
    Transaccion t(con);
    // Matched rows, not changed ones: storing the same bytes again is still a store.
    if (con.consulta("SELECT 1 FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE",
                     {idFichero.toLongLong(), proyecto.toLongLong()})
            .Eof())
        throw ErrorEjecucion(errores::kErrorProveedor, fallo);
    con.ejecuta("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = ? AND ID_PROYECTO = ?",
                {bytes, idFichero.toLongLong(), proyecto.toLongLong()});
    t.commit();
}

void Graba_Libro(Conexion& con, const QString& proyecto, const QString& idFichero, const QString& ruta,
                 const std::function<void()>& escribe)
{
    try {
        escribe();
    } catch (const ErrorEjecucion& e) {
        if (e.error().numero != kErrorEscrituraLibro)
            throw;
        escribe();
    }
    Graba_Documento_Excel(con, proyecto, idFichero, ruta);
}

QString textoNodoDocumento(Conexion& con, const QString& proyecto, const QString& idFichero)
{
    const Recordset rs = con.consulta(
        "SELECT REFERENCIA, BIS, NOMBRE FROM PRO_DOCUMENTOS_FICHEROS "
        "WHERE ID_PROYECTO = ? AND COD_FICHERO_1 = ? ORDER BY ID",
        {proyecto.toLongLong(), idFichero.toLongLong()});
    if (rs.RecordCount() == 0)
        return {};
    return nodos_proyecto::textoDocumento(rs.valor(0, 0), rs.valor(0, 1), rs.valor(0, 2));
}

QString tituloImpresion(const QString& textoNodo)
{
    const qsizetype cierre = textoNodo.indexOf(u']');
    const qsizetype guion = textoNodo.indexOf(u'-', cierre < 0 ? 0 : cierre);
    if (guion < 0)
        return textoNodo.trimmed();
    return textoNodo.mid(guion + 1).trimmed();
}

}  // namespace documento_excel
