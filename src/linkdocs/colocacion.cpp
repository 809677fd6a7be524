#include "linkdocs/colocacion.h"

#include "core/conexion.h"
#include "core/identificadores.h"

namespace colocacion {

std::optional<int> siguienteBis(Conexion& con, int proyecto, const QString& referencia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS "
                                               "WHERE ID_PROYECTO = ? AND REFERENCIA = ?"),
                                {proyecto, referencia});
    if (rs.Eof() || rs.Fields(0).isNull())
        return std::nullopt;
    return rs.Fields(0).toInt() + 1;
}

bool tieneSinClasificar(Conexion& con, int proyecto, int sistema)
{
    return !con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND "
                                        "NOMBRE = 'SIN CLASIFICAR' AND CODIGO_GRUPO = ? LIMIT 1"),
                         {proyecto, sistema})
                .Eof();
}

Datos datosDocumento(Conexion& con, const Modelo& m, int sistema)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT NOMBRE, REFERENCIA, DETALLE FROM USU_DOCUMENTOS_SISTEMAS "
                                               "WHERE ID_DOCUMENTO = ? AND ID_SISTEMA = ?"),
                                {m.idDocumento, sistema});
    if (!rs.Eof()) {
        const QString nombre = rs.Fields(0).toString();
        const QString referencia = rs.Fields(1).toString();
        if (!nombre.isEmpty() && !referencia.isEmpty())
            return {nombre, referencia, rs.Fields(2).toString()};
    }
    return {m.codigo, m.referencia, m.descripcion};
}

int colocar(Conexion& con, int proyecto, int carpeta, const Modelo& m, const Datos& d, int bis)
{
    Transaccion t(con);
    if (con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND ID = ?"),
                     {proyecto, carpeta})
            .Eof())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("La carpeta elegida no existe en el proyecto."));
    const int id = Dame_Max_Id(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"));
    con.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, "
                               "DETALLE, CARPETA, ESTADO, COLOR, CODIGO, CATEGORIA, IDIOMA, ORIGEN, COD_FICHERO_1, "
                               "ORIGINAL, COD_FICHERO_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 9, 1, 5, ?, 0, ?)"),
                {id, proyecto, d.referencia, bis, m.tipo, d.nombre, d.detalle, carpeta, m.id, m.idDocumento,
                 m.protegido ? QVariant(m.protegido) : QVariant()});
    t.commit();
    return id;
}

QString textoNodo(const Modelo& m, int bis)
{
    QString ref = u'[' + m.referencia + u']';
    if (bis > 0)
        ref += QStringLiteral("/B") + QString::number(bis);
    return ref + QStringLiteral(" - ") + m.codigo;
}

}  // namespace colocacion
