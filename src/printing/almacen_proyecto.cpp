#include "printing/almacen_proyecto.h"

#include "core/conexion.h"
#include "core/identificadores.h"

#include <QFile>

namespace impresion {

std::optional<int> carpetaSinClasificar(const QString& proyecto)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral("select id from pro_documentos_carpetas  where id_proyecto = ?   and nombre = 'SIN CLASIFICAR'"),
        {proyecto.toLongLong()});
    if (!rs.estaAbierto() || rs.Eof())
        return std::nullopt;
    return rs.Fields(0).toInt();
}

QString compruebaDatosDocumento(const DatosDocumento& d)
{
    if (d.nombre.isEmpty())
        return QStringLiteral("El campo 'nombre' es obligarotio.");
    if (d.referencia.contains(QLatin1Char('/')))
        return QStringLiteral("Carácter '/' no permitido.");
    if (d.referencia.isEmpty())
        return QStringLiteral("El campo 'referencia' es obligarotio.");
    return {};
}

std::optional<int> maximoBis(Conexion& con, const QString& proyecto, const QString& referencia)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ?"),
        {proyecto.toLongLong(), referencia});
    if (rs.Eof() || rs.Fields(0).isNull())
        return std::nullopt;
    return rs.Fields(0).toInt();
}

QString preguntaBis(const QString& referencia)
{
    return QStringLiteral("Ya existe un documento con esta referencia. (") + referencia +
           QStringLiteral(
               ")\n\n¿Desea guardar el documento con un BIS?\n\nNOTA: Otra opción es modificar la referencia.");
}

int guardarDocumentoProyecto(const QString& proyecto, int carpeta, const QString& ruta, const QString& nombreFichero,
                             const DatosDocumento& datos, int bis, int tipo)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(
            errores::kFicheroNoEncontrado,
            QStringLiteral("Falta el fichero indicado, no se encuentra en la ubicacion indicada: %1").arg(ruta));
    const QByteArray bytes = f.readAll();
    const qlonglong idProyecto = proyecto.toLongLong();

    Transaccion t(G_Conexion);
    const int idFichero = identificadores::siguienteId(G_Conexion, QStringLiteral("PRO_FICHEROS"), proyecto, true);
    if (!trap([&] {
            G_Conexion.ejecuta(
                QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, ?, ?)"),
                {idFichero, idProyecto, nombreFichero, bytes});
        }))
        return 0;
    const int idDocumento =
        identificadores::siguienteId(G_Conexion, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), proyecto, true);
    if (!trap([&] {
            G_Conexion.ejecuta(
                QStringLiteral(
                    "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, DETALLE, "
                    "CARPETA, ESTADO, COLOR, CODIGO, COD_FICHERO_1, ORIGINAL) "
                    "VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, 0, 0, ?, 0)"),
                {idDocumento, idProyecto, datos.referencia, bis, tipo, datos.nombre, carpeta, idFichero});
        }))
        return 0;  // the handler has reported it; the transaction rolls the file row back
    t.commit();
    return idDocumento;
}

}  // namespace impresion
