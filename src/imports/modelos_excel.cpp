#include "imports/modelos_excel.h"

#include "core/conexion.h"
#include "core/recordset.h"

namespace modelos_excel {

QString normalizaCodigo(const QString& texto)
{
    return texto.trimmed().toUpper();
}

QStringList lista(Conexion& con, const QString& tipo)
{
    QStringList out;
    for (Recordset rs =
             con.consulta("SELECT CODIGO FROM USU_MODELOS_IMPORTACION_CAB WHERE TIPO = ? ORDER BY CODIGO", {tipo});
         !rs.Eof(); rs.MoveNext())
        out << rs.Fields(0).toString();
    return out;
}

bool existe(Conexion& con, const QString& codigo)
{
    return !con.consulta("SELECT 1 FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = ?", {codigo}).Eof();
}

std::optional<Modelo> lee(Conexion& con, const QString& codigo)
{
    Recordset cab = con.consulta("SELECT * FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = ?", {codigo});
    if (cab.Eof())
        return std::nullopt;
    Modelo m;
    m.codigo = cab.Fields("CODIGO").toString();
    m.descripcion = cab.Fields("DESCRIPCION").toString();
    m.tipo = cab.Fields("TIPO").toString();
    m.filaUno = cab.Fields("FILA_UNO").toString() == QLatin1String("S");
    const QVariant numeros = cab.Fields("FORMATO_NUMEROS");
    m.puntoDecimal = !numeros.isNull() && numeros.toString().trimmed() != QLatin1String("0");
    const QVariant fechas = cab.Fields("FORMATO_FECHAS");
    m.formatoFechas = fechas.isNull() ? 1 : fechas.toInt();
    m.signo = cab.Fields("DEBE_HABER_SIGNO").toInt() != 0;
    m.columnaDH = cab.Fields("DEBE_HABER_COLUMNA").toInt() != 0;
    m.decimalesCtas = cab.Fields("DECIMALES_CTAS").toInt() != 0;
    for (Recordset det = con.consulta("SELECT DESCRIPCION, CAMPO_ASTOS FROM USU_MODELOS_IMPORTACION_DET "
                                      "WHERE CODIGO = ? ORDER BY ORDEN",
                                      {codigo});
         !det.Eof(); det.MoveNext())
        m.columnas << Columna{det.Fields(0).toString(), det.Fields(1).isNull() ? -1 : det.Fields(1).toInt()};
    return m;
}

void guarda(Conexion& con, const Modelo& m)
{
    const QString codigo = normalizaCodigo(m.codigo);
    Transaccion t(con);
    con.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = ?", {codigo});
    con.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = ?", {codigo});
    const QString desc = m.descripcion.trimmed().isEmpty() ? "Modelo de importación: " + codigo : m.descripcion;
    con.ejecuta(
        "INSERT INTO USU_MODELOS_IMPORTACION_CAB (CODIGO, DESCRIPCION, TIPO, FILA_UNO, FORMATO_NUMEROS, "
        "FORMATO_FECHAS, DEBE_HABER_SIGNO, DEBE_HABER_COLUMNA, DECIMALES_CTAS, COMENTARIOS) "
        "VALUES (?,?,?,?,?,?,?,?,?,'--')",
        {codigo, desc, m.tipo, m.filaUno ? "S" : "N", m.puntoDecimal ? "1" : "0", m.formatoFechas, m.signo ? 1 : 0,
         m.columnaDH ? 1 : 0, m.decimalesCtas ? 1 : 0});
    for (int i = 0; i < m.columnas.size(); ++i)
        con.ejecuta(
            "INSERT INTO USU_MODELOS_IMPORTACION_DET (CODIGO, ORDEN, DESCRIPCION, CAMPO_ASTOS) VALUES (?,?,?,?)",
            {codigo, i + 1, m.columnas[i].descripcion, m.columnas[i].campo > 0 ? m.columnas[i].campo : -1});
    t.commit();
}

void elimina(Conexion& con, const QString& codigo)
{
    Transaccion t(con);
    con.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = ?", {codigo});
    con.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = ?", {codigo});
    t.commit();
}

}  // namespace modelos_excel
