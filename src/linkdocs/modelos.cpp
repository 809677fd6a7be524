#include "linkdocs/modelos.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modelos {

namespace {

const QString kColumnas = QStringLiteral(
    "ID, ID_PROYECTO, CODIGO, REF_DOCUMENTO, DESCRIPCION_CORTA, DESCRIPCION, "
    "ID_DOCUMENTO, BLOQUEO_SISTEMA, FECHA_INICIO, FECHA_FIN, NIVEL_USUARIO");

std::optional<int> entero(const QVariant& v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toInt();
}

Cabecera leeCabecera(const Recordset& rs)
{
    Cabecera c;
    c.id = rs.Fields(QStringLiteral("ID")).toInt();
    c.idProyecto = rs.Fields(QStringLiteral("ID_PROYECTO")).toInt();
    c.codigo = textoDe(rs.Fields(QStringLiteral("CODIGO")));
    c.referencia = textoDe(rs.Fields(QStringLiteral("REF_DOCUMENTO")));
    c.descripcionCorta = textoDe(rs.Fields(QStringLiteral("DESCRIPCION_CORTA")));
    c.descripcion = textoDe(rs.Fields(QStringLiteral("DESCRIPCION")));
    c.idDocumento = entero(rs.Fields(QStringLiteral("ID_DOCUMENTO")));
    c.bloqueoSistema = rs.Fields(QStringLiteral("BLOQUEO_SISTEMA")).toInt();
    c.inicio = rs.Fields(QStringLiteral("FECHA_INICIO")).toDate();
    c.fin = rs.Fields(QStringLiteral("FECHA_FIN")).toDate();
    c.nivel = entero(rs.Fields(QStringLiteral("NIVEL_USUARIO")));
    return c;
}

}  // namespace

QString textoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

std::vector<Cabecera> listarVigentes(Conexion& con, int proyecto)
{
    Recordset rs = vigentesDe(con, TablaModelo::Vinculados, kColumnas, QStringLiteral("ID_PROYECTO IN (0, ?)"),
                              {proyecto}, QStringLiteral("ORDER BY CODIGO"));
    std::vector<Cabecera> lista;
    for (; !rs.Eof(); rs.MoveNext())
        lista.push_back(leeCabecera(rs));
    return lista;
}

std::optional<Cabecera> cargarVigente(Conexion& con, int id)
{
    Recordset rs = vigentesDe(con, TablaModelo::Vinculados, kColumnas, QStringLiteral("ID = ?"), {id});
    if (rs.Eof())
        return std::nullopt;
    return leeCabecera(rs);
}

bool codigoUsado(Conexion& con, const QString& codigo, std::optional<int> salvo)
{
    QString sql = QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE UPPER(CODIGO) = UPPER(?)");
    QVector<QVariant> p{codigo};
    if (salvo) {
        sql += QStringLiteral(" AND ID <> ?");
        p << *salvo;
    }
    return !con.consulta(sql, p).Eof();
}

std::vector<Plantilla> plantillasCatalogo(Conexion& con)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT ID, COD_FICHERO, NOMBRE, REFERENCIA, DESCRIPCION FROM "
                                    "USU_DOCUMENTOS WHERE TIPO_DOC = 7 ORDER BY NOMBRE"));
    std::vector<Plantilla> lista;
    for (; !rs.Eof(); rs.MoveNext())
        lista.push_back({rs.Fields(0).toInt(), textoDe(rs.Fields(3)), textoDe(rs.Fields(2)), rs.Fields(1).toInt(),
                         textoDe(rs.Fields(4))});
    return lista;
}

std::optional<Fichero> leerFichero(Conexion& con, int id, std::optional<int> proyecto)
{
    Recordset rs = proyecto
                       ? con.consulta(QStringLiteral("SELECT NOMBRE, FICHERO FROM PRO_FICHEROS "
                                                     "WHERE ID = ? AND ID_PROYECTO = ?"),
                                      {id, *proyecto})
                       : con.consulta(QStringLiteral("SELECT NOMBRE, FICHERO FROM USU_FICHEROS WHERE ID = ?"), {id});
    if (rs.Eof())
        return std::nullopt;
    return Fichero{textoDe(rs.Fields(0)), rs.Fields(1).toByteArray()};
}

QString escribirEnCarpeta(const QString& carpeta, const Fichero& f)
{
    QString nombre = QFileInfo(QString(f.nombre).replace(u'\\', u'/')).fileName();
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        nombre = QStringLiteral("plantilla.xlsx");
    QDir().mkpath(carpeta);
    const QString ruta = QDir(carpeta).filePath(nombre);
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(f.bytes) != f.bytes.size())
        throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede escribir el fichero ") + ruta);
    return ruta;
}

std::optional<std::pair<int, QString>> ficheroDeDocumento(Conexion& con, int proyecto, int documento)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT COD_FICHERO_1, REFERENCIA FROM PRO_DOCUMENTOS_FICHEROS "
                                               "WHERE ID = ? AND ID_PROYECTO = ?"),
                                {documento, proyecto});
    if (rs.Eof() || rs.Fields(0).toInt() == 0)
        return std::nullopt;
    return std::pair{rs.Fields(0).toInt(), textoDe(rs.Fields(1))};
}

QString rechazoModificacion(Conexion& con, TablaModelo tabla, int id, int nivelUsuario)
{
    const QString sql = tabla == TablaModelo::Vinculados
                            ? QStringLiteral(
                                  "SELECT BLOQUEO_SISTEMA, NIVEL_USUARIO FROM USU_DOCUMENTOS_VINCULADOS_CAB "
                                  "WHERE ID = ?")
                            : QStringLiteral(
                                  "SELECT BLOQUEO_SISTEMA, NIVEL_USUARIO FROM USU_DOCUMENTOS_FUSIONADOS "
                                  "WHERE ID = ?");
    Recordset rs = con.consulta(sql, {id});
    if (rs.Eof())
        return {};
    if (!rs.Fields(0).isNull() && rs.Fields(0).toInt() == 1)
        return tabla == TablaModelo::Vinculados
                   ? QStringLiteral("El documento vinculado no se puede modificar porque es un documento del sistema.")
                   : QStringLiteral("El documento fusionado no se puede modificar porque es un documento del sistema.");
    const int nivel = rs.Fields(1).isNull() ? 1 : rs.Fields(1).toInt();
    if (nivel < nivelUsuario)
        return QStringLiteral("No tiene permisos para modificar la plantilla seleccionada.");
    return {};
}

QString comprobarAlta(Conexion& con, const Alta& a, bool hayPlantilla)
{
    if (a.modificacion)
        if (const QString r = rechazoModificacion(con, TablaModelo::Vinculados, a.id, a.nivel); !r.isEmpty())
            return r;
    if (a.codigo.trimmed().isEmpty())
        return QStringLiteral("Debe introducir un código de modelo.");
    if (!hayPlantilla)
        return QStringLiteral("Debe seleccionar una plantilla.");
    if (a.fin < a.inicio)
        return QStringLiteral("La fecha fin de vigencia debe ser mayor que la de inicio");
    if (codigoUsado(con, a.codigo, a.modificacion ? std::optional<int>(a.id) : std::nullopt))
        return QStringLiteral("El código introducido ya existe registrado en BBDD.");
    return {};
}

int grabarAlta(Conexion& con, const Alta& a)
{
    const int proyecto = a.generico ? 0 : a.proyecto;
    Transaccion t(con);
    int id = a.id;
    if (!a.modificacion) {
        int fichero = a.idFichero;
        if (a.ficheroDeProyecto) {
            const auto f = leerFichero(con, a.idFichero, a.proyecto);
            if (!f)
                throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                                     QStringLiteral("No existe el archivo en base de datos"));
            fichero = Dame_Max_Id(con, QStringLiteral("USU_FICHEROS"));
            // The firm's stored files take a model's template from every user of the viewer, through the
            // server's routine that adds it and touches nothing else.
            con.ejecuta(QStringLiteral("CALL VELMO_PLANTILLA_MODELO(?, ?, ?, NULL, NULL, NULL)"),
                        {fichero, f->nombre, f->bytes});
        }
        id = Dame_Max_Id(con, QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB"));
        con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (") + kColumnas +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                    {id, proyecto, a.codigo.toUpper(), a.referencia.trimmed(), a.descripcionCorta, a.descripcion,
                     fichero, a.inicio, a.fin, a.nivel});
    } else {
        compruebaModelo(con, TablaModelo::Vinculados, a.id, a.leida);
        con.ejecuta(QStringLiteral("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET ID_PROYECTO = ?, DESCRIPCION_CORTA = ?, "
                                   "DESCRIPCION = ?, FECHA_INICIO = ?, FECHA_FIN = ?, NIVEL_USUARIO = ? WHERE ID = ?"),
                    {proyecto, a.descripcionCorta, a.descripcion, a.inicio, a.fin, a.nivel, a.id});
    }
    t.commit();
    return id;
}

namespace {

QString nombreTabla(TablaModelo tabla)
{
    return tabla == TablaModelo::Vinculados ? QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB")
                                            : QStringLiteral("USU_DOCUMENTOS_FUSIONADOS");
}

}  // namespace

QByteArray huellaModelo(Conexion& con, TablaModelo tabla, int id)
{
    return huellaFilas(con.consulta(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(nombreTabla(tabla)), {id}));
}

void compruebaModelo(Conexion& con, TablaModelo tabla, int id, const QByteArray& leida)
{
    const Recordset fila =
        con.consulta(QStringLiteral("SELECT * FROM %1 WHERE ID = ? FOR UPDATE").arg(nombreTabla(tabla)), {id});
    if (fila.RecordCount() == 0)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("El modelo ya no existe en la base de datos."));
    if (!leida.isEmpty() && huellaFilas(fila) != leida)
        throw ModeloCambiado(errores::kTipoNoValido,
                             QStringLiteral("%1 ha grabado cambios en este modelo después de que usted lo abriera."
                                            "\r\n\r\nNo se ha grabado nada: cierre la ventana y vuelva a abrirlo "
                                            "para ver lo que hay ahora.")
                                 .arg(autorDeFila(con, fila)));
}

bool esCopiaElemento(Conexion& con, int proyecto, const QString& elemento, const QString& codigo)
{
    return !con.consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND "
                                        "COD_ELEMENTO = ? AND NOMBRE_ELEMENTO = ? AND ESTADO = 'C'"),
                         {proyecto, elemento, codigo})
                .Eof();
}

bool esCopia(Conexion& con, int proyecto, const QString& codigo)
{
    return esCopiaElemento(con, proyecto, QStringLiteral("DOCUMENTOS_VINCULADOS"), codigo);
}

Baja estadoBaja(Conexion& con, int id, int proyecto, int nivelUsuario)
{
    return estadoBajaDe(con, cargarVigente(con, id), id, proyecto, nivelUsuario,
                        QStringLiteral("DOCUMENTOS_VINCULADOS"), 13);
}

bool retirar(Conexion& con, int id)
{
    return retirarDe(con, TablaModelo::Vinculados, id);
}

Recordset vigentesDe(Conexion& con, TablaModelo tabla, const QString& columnas, const QString& condicion,
                     const QVector<QVariant>& parametros, const QString& orden)
{
    return con.consulta(
        QStringLiteral("SELECT %1 FROM `%2` WHERE %3 AND CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN %4")
            .arg(columnas, nombreTabla(tabla), condicion, orden),
        parametros);
}

bool retirarDe(Conexion& con, TablaModelo tabla, int id)
{
    return con.ejecuta(QStringLiteral("UPDATE `%1` SET FECHA_FIN = CURDATE() - INTERVAL 1 DAY "
                                      "WHERE ID = ? AND CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN")
                           .arg(nombreTabla(tabla)),
                       {id}) > 0;
}

namespace {

void copiaCeldas(Conexion& con, int origen, int destino)
{
    con.ejecuta(
        QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_DET (ID, HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, "
                       "VALOR, JUEGO_DE_DATOS, BLOQUE, MULTIPLICADOR, CAMBIO_MONEDA, ASIENTO_APERTURA, CON_AJUSTES) "
                       "SELECT ?, HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, VALOR, JUEGO_DE_DATOS, BLOQUE, "
                       "MULTIPLICADOR, CAMBIO_MONEDA, ASIENTO_APERTURA, CON_AJUSTES "
                       "FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ?"),
        {destino, origen});
}

void compruebaOrigen(Conexion& con, int id)
{
    if (con.consulta(QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"), {id}).Eof())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("El modelo ya no existe en la base de datos."));
}

}  // namespace

int copiar(Conexion& con, int id, const QString& codigo, int nivelUsuario)
{
    Transaccion t(con);
    compruebaOrigen(con, id);
    const int nuevo = Dame_Max_Id(con, QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB"));
    con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (") + kColumnas +
                    QStringLiteral(
                        ") SELECT ?, ID_PROYECTO, ?, REF_DOCUMENTO, DESCRIPCION_CORTA, DESCRIPCION, "
                        "ID_DOCUMENTO, 0, FECHA_INICIO, FECHA_FIN, ? FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"),
                {nuevo, codigo.trimmed(), nivelUsuario, id});
    copiaCeldas(con, id, nuevo);
    t.commit();
    return nuevo;
}

Refusal comprobarNuevo(Conexion& con, const NuevoModelo& n)
{
    if (n.nombre.trimmed().isEmpty())
        return {QStringLiteral("Debe introducir un nombre nuevo de plantilla."), QStringLiteral("nombre")};
    if (n.referencia.trimmed().isEmpty())
        return {QStringLiteral("Debe introducir una referencia a la nueva plantilla."), QStringLiteral("referencia")};
    if (n.referencia.contains(u'/'))
        return {QStringLiteral("Carácter '/' no permitido."), QString()};
    if (n.descripcion.trimmed().isEmpty())
        return {QStringLiteral("Debe introducir una descripción a la nueva plantilla."), QStringLiteral("descripcion")};
    if (codigoUsado(con, n.nombre.trimmed()))
        return {QStringLiteral("El código introducido ya existe registrado en BBDD."), QStringLiteral("nombre")};
    return {};
}

int grabarComoNuevo(Conexion& con, int idOrigen, const NuevoModelo& n,
                    const std::vector<asignaciones::Asignacion>* filas)
{
    const QString nombre = n.nombre.trimmed();
    const QString referencia = n.referencia.trimmed();
    const QString descripcion = n.descripcion.trimmed();
    Transaccion t(con);
    compruebaOrigen(con, idOrigen);
    if (codigoUsado(con, nombre))
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("El código introducido ya existe registrado en BBDD."));
    const int fichero = Dame_Max_Id(con, QStringLiteral("USU_FICHEROS"));
    const int documento = Dame_Max_Id(con, QStringLiteral("USU_DOCUMENTOS"));
    // The new template's stored file and its entry in the firm's catalogue, through the server's routine
    // that adds them for every user of the viewer and touches no other row.
    con.ejecuta(QStringLiteral("CALL VELMO_PLANTILLA_MODELO(?, ?, ?, ?, ?, ?)"),
                {fichero, nombre, n.libro, documento, referencia, descripcion});
    const int nuevo = Dame_Max_Id(con, QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB"));
    con.ejecuta(
        QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (") + kColumnas +
            QStringLiteral(") SELECT ?, ?, ?, ?, ?, ?, ?, 0, FECHA_INICIO, FECHA_FIN, ? "
                           "FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID = ?"),
        {nuevo, n.generico ? 0 : n.proyecto, nombre, referencia, descripcion, descripcion, fichero, n.nivel, idOrigen});
    if (filas)
        asignaciones::grabar(con, nuevo, *filas);
    else
        copiaCeldas(con, idOrigen, nuevo);
    t.commit();
    return nuevo;
}

}  // namespace modelos
