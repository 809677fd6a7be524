#include "documents/documento_excel.h"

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
    Recordset rs = con.consulta("SELECT HOJA_DOC, FILA_DOC, COL_DOC FROM PRO_REFERENCIAS "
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

}  // namespace documento_excel
