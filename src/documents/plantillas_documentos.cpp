#include "documents/plantillas_documentos.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"
#include "core/mensajes.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace plantillas_documentos {

namespace {

QVariant opcionalPlantillasDocumentos(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

std::optional<int> enteroPlantillasDocumentos(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QString textoCarpeta(const QVariant& referencia, const QVariant& nombre)
{
    return QStringLiteral("[%1] - %2").arg(referencia.toString(), nombre.toString());
}

long long cuenta(Conexion& con, const QString& sql, const QVector<QVariant>& parametros)
{
    return con.consulta(sql, parametros).Fields(0).toLongLong();
}

QString comprobarColocaciones(Conexion& con, const Plantilla& p)
{
    // Two passes: a reference clash in a later row is reported before a folder fault in an earlier one.
    for (const auto& c : p.colocaciones) {
        if (c.referencia.isEmpty())
            continue;
        QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM USU_DOCUMENTOS_SISTEMAS "
            "WHERE REFERENCIA <> '' AND REFERENCIA = ? AND ID_SISTEMA = ?");
        QVector<QVariant> parametros{c.referencia, c.idSistema};
        if (p.id) {
            sql += QStringLiteral(" AND ID_DOCUMENTO <> ?");
            parametros << *p.id;
        }
        if (cuenta(con, sql, parametros) > 0)
            return QStringLiteral("Ya existe la referencia %1 en el sistema %2").arg(c.referencia, c.sistema);
    }
    for (const auto& c : p.colocaciones) {
        if (c.carpeta.isEmpty())
            continue;
        const QString erronea =
            QStringLiteral("Carpeta erronea en el sistema %1, seleccionela de la estructura").arg(c.sistema);
        if (!c.idCarpeta)
            return erronea;
        const Recordset rs = con.consulta(
            QStringLiteral("SELECT NOMBRE, REFERENCIA FROM USU_DOCUMENTOS_CARPETAS WHERE ID = ?"), {*c.idCarpeta});
        if (rs.Eof() || textoCarpeta(rs.Fields("REFERENCIA"), rs.Fields("NOMBRE")) != c.carpeta)
            return erronea;
        if (cuenta(con,
                   QStringLiteral("SELECT COUNT(*) FROM USU_DOCUMENTOS_CARPETAS WHERE ID = ? AND CODIGO_GRUPO = ?"),
                   {*c.idCarpeta, c.idSistema}) < 1)
            return QStringLiteral("Carpeta inexistente en ese sistema (%1)").arg(c.sistema);
    }
    return {};
}

// Readers write the stored file under its NOMBRE, so only the bare name is kept, whatever folder
// (with either separator) came with it.
QString nombreSimple(const QString& nombre)
{
    return QFileInfo(QString(nombre).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// The template's file row rewritten in place, or a new row when it has none.
int grabarFichero(Conexion& con, std::optional<int> existente, const FicheroPlantilla& f)
{
    if (existente && !con.consulta(QStringLiteral("SELECT ID FROM USU_FICHEROS WHERE ID = ?"), {*existente}).Eof()) {
        con.ejecuta(QStringLiteral("UPDATE USU_FICHEROS SET NOMBRE = ?, FICHERO = ? WHERE ID = ?"),
                    {nombreSimple(f.nombre), f.datos, *existente});
        return *existente;
    }
    const int id = identificadores::siguienteId(con, QStringLiteral("USU_FICHEROS"), {}, true);
    con.ejecuta(QStringLiteral("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, ?, ?)"),
                {id, nombreSimple(f.nombre), f.datos});
    return id;
}

void grabarColocaciones(Conexion& con, int idPlantilla, const std::vector<Colocacion>& colocaciones)
{
    for (const auto& c : colocaciones) {
        const Recordset existente = con.consulta(
            QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_SISTEMAS WHERE ID_DOCUMENTO = ? AND ID_SISTEMA = ?"),
            {idPlantilla, c.idSistema});
        if (existente.Eof()) {
            const int id = identificadores::siguienteId(con, QStringLiteral("USU_DOCUMENTOS_SISTEMAS"), {}, true);
            con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_SISTEMAS (ID, ID_DOCUMENTO, ID_SISTEMA, ID_CARPETA, "
                                       "NOMBRE, REFERENCIA, DETALLE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {id, idPlantilla, c.idSistema, opcionalPlantillasDocumentos(c.idCarpeta), c.nombre,
                         c.referencia, c.detalle});
            continue;
        }
        con.ejecuta(
            QStringLiteral("UPDATE USU_DOCUMENTOS_SISTEMAS SET NOMBRE = ?, REFERENCIA = ?, DETALLE = ?, "
                           "ID_CARPETA = COALESCE(?, ID_CARPETA) WHERE ID = ?"),
            {c.nombre, c.referencia, c.detalle, opcionalPlantillasDocumentos(c.idCarpeta), existente.Fields("ID")});
    }
}

// The print of template `id`: its row (`fila`, every column) and its placements, read here (`bloquear`
// locks them for the caller's transaction); empty when the row is not there.
QByteArray huellaPlantilla(Conexion& con, int id, const Recordset& fila, bool bloquear)
{
    const QByteArray deFila = huellaFilas(fila);
    if (deFila.isEmpty())
        return {};
    return deFila +
           huellaFilas(con.consulta(QStringLiteral("SELECT * FROM USU_DOCUMENTOS_SISTEMAS WHERE ID_DOCUMENTO = ?") +
                                        (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                                    {id}));
}

Recordset filaPlantilla(Conexion& con, int id, bool bloquear)
{
    return con.consulta(QStringLiteral("SELECT * FROM USU_DOCUMENTOS WHERE ID = ?") +
                            (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                        {id});
}

// Inside the save's transaction: the template read with print `leida` must still be as read.
void compruebaSinCambios(Conexion& con, int id, const QByteArray& leida)
{
    if (leida.isEmpty())
        return;
    const Recordset fila = filaPlantilla(con, id, true);
    const QByteArray actual = huellaPlantilla(con, id, fila, true);
    if (actual == leida)
        return;
    if (actual.isEmpty())
        throw PlantillaCambiada(
            QStringLiteral("Otro usuario ha borrado esta plantilla después de que usted la "
                           "abriera.\n\nNo se ha grabado nada. Copie lo que necesite de esta "
                           "ventana antes de salir."));
    // A change of the placements alone leaves the row as read: nobody to name.
    const QString autor = leida.startsWith(huellaFilas(fila)) ? QStringLiteral("Otro usuario") : autorDeFila(con, fila);
    throw PlantillaCambiada(
        QStringLiteral("%1 ha grabado cambios en esta plantilla después de que usted la abriera.\n\nNo se ha "
                       "grabado nada, para no sustituir lo que grabó el otro usuario. Copie lo que necesite de esta "
                       "ventana, salga y vuelva a abrir la plantilla para ver cómo ha quedado.")
            .arg(autor));
}

}  // namespace

PlantillaCambiada::PlantillaCambiada(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString())
{
}

std::vector<SistemaVigente> sistemasVigentes(Conexion& con)
{
    std::vector<SistemaVigente> r;
    for (Recordset rs = con.consulta(QStringLiteral("SELECT ID, DESCRIPCION FROM USU_SISTEMAS_REFERENCIAS "
                                                    "WHERE CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN AND ID <> 0 "
                                                    "ORDER BY ID"));
         !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields("ID").toInt(), rs.Fields("DESCRIPCION").toString()});
    return r;
}

std::optional<Plantilla> cargar(Conexion& con, int id, const std::vector<SistemaVigente>& sistemas)
{
    // Read before what the record shows: a change in between makes the save refuse, never overwrite.
    const QByteArray huella = huellaPlantilla(con, id, filaPlantilla(con, id, false), false);
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT D.*, F.NOMBRE AS NOMBRE_FICHERO, T.SISTEMA AS TIPO_SISTEMA, "
                                    "C.NOMBRE AS NOMBRE_CARPETA, C.ID AS ID_CARPETA FROM USU_DOCUMENTOS D "
                                    "LEFT JOIN USU_FICHEROS F ON F.ID = D.COD_FICHERO "
                                    "LEFT JOIN APP_TIPOS_FICHEROS T ON T.ID = D.TIPO_DOC "
                                    "LEFT JOIN APP_DOCUMENTOS_CARPETAS C ON C.ID = D.CARPETA WHERE D.ID = ?"),
                     {id});
    if (rs.Eof())
        return std::nullopt;
    Plantilla p;
    p.id = id;
    p.huella = huella;
    p.nombre = rs.Fields("NOMBRE").toString();
    p.referencia = rs.Fields("REFERENCIA").toString();
    p.detalle = rs.Fields("DETALLE").toString();
    p.tipoDoc = enteroPlantillasDocumentos(rs.Fields("TIPO_DOC"));
    p.activo = rs.Fields("ACTIVO").isNull() || rs.Fields("ACTIVO").toInt() != 0;
    p.idioma = enteroPlantillasDocumentos(rs.Fields("IDIOMA"));
    p.origen = enteroPlantillasDocumentos(rs.Fields("ORIGEN"));
    p.categoria = enteroPlantillasDocumentos(rs.Fields("CATEGORIA"));
    p.sistema = enteroPlantillasDocumentos(rs.Fields("SISTEMA"));
    p.textoFichero = rs.Fields("NOMBRE_FICHERO").toString();
    p.ficheroVisible = rs.Fields("TIPO_SISTEMA").isNull() || rs.Fields("TIPO_SISTEMA").toInt() != 1;
    p.carpeta = enteroPlantillasDocumentos(rs.Fields("ID_CARPETA"));
    p.textoCarpeta = rs.Fields("NOMBRE_CARPETA").toString();
    for (const auto& s : sistemas) {
        Colocacion c;
        c.sistema = s.descripcion;
        c.idSistema = s.id;
        // Placements without a folder are loaded too: the next save writes these cells back.
        const Recordset col = con.consulta(
            QStringLiteral("SELECT S.NOMBRE, S.REFERENCIA, S.DETALLE, S.ID_CARPETA, C.NOMBRE AS NOMBRE_CARPETA, "
                           "C.REFERENCIA AS REFERENCIA_CARPETA, C.ID AS CARPETA_HALLADA FROM USU_DOCUMENTOS_SISTEMAS S "
                           "LEFT JOIN USU_DOCUMENTOS_CARPETAS C ON C.ID = S.ID_CARPETA "
                           "WHERE S.ID_DOCUMENTO = ? AND S.ID_SISTEMA = ? ORDER BY S.ID LIMIT 1"),
            {id, s.id});
        if (!col.Eof()) {
            c.nombre = col.Fields("NOMBRE").toString();
            c.referencia = col.Fields("REFERENCIA").toString();
            c.detalle = col.Fields("DETALLE").toString();
            c.idCarpeta = enteroPlantillasDocumentos(col.Fields("ID_CARPETA"));
            if (!col.Fields("CARPETA_HALLADA").isNull())
                c.carpeta = textoCarpeta(col.Fields("REFERENCIA_CARPETA"), col.Fields("NOMBRE_CARPETA"));
        }
        p.colocaciones.push_back(c);
    }
    return p;
}

QString comprobar(Conexion& con, const Plantilla& p)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM USU_DOCUMENTOS WHERE REFERENCIA <> '' AND REFERENCIA = ?");
    QVector<QVariant> parametros{p.referencia};
    if (p.id) {
        sql += QStringLiteral(" AND ID <> ?");
        parametros << *p.id;
    }
    if (!p.referencia.isEmpty() && cuenta(con, sql, parametros) > 0)
        return QStringLiteral("Esa referencia ya se ha empleado en el sistema VELMO");
    if (p.referencia.contains('/'))
        return QStringLiteral("Carácter '/' no permitido.");
    if (p.nombre.isEmpty())
        return QStringLiteral("Debe indicar al menos un nombre para el sistema Velmo");
    if (p.referencia.contains('[') || p.referencia.contains(']'))
        return QStringLiteral("No se pueden usar los simbolos '[' ni ']' en los nombres de referencias");
    if (!p.id && !p.tipoDoc)
        return QStringLiteral("Debe de indicar un tipo de archivo");
    if (p.ficheroVisible && p.textoFichero.isEmpty())
        return QStringLiteral("Al seleccionar un fichero externo de Velmo debe indicar el fichero");
    if (!p.carpeta && !p.textoCarpeta.isEmpty())
        return QStringLiteral("Carpeta de sistema Velmo erronea, vuelva a seleccionar");
    if (p.carpeta) {
        const Recordset rs =
            con.consulta(QStringLiteral("SELECT CODIGO_GRUPO FROM APP_DOCUMENTOS_CARPETAS WHERE ID = ?"), {*p.carpeta});
        if (rs.Eof() || rs.Fields("CODIGO_GRUPO").isNull() || rs.Fields("CODIGO_GRUPO").toInt() != 0)
            return QStringLiteral("Carpeta de sistema Velmo seleccionada erronea");
    }
    return comprobarColocaciones(con, p);
}

Grabada grabar(Conexion& con, const Plantilla& p, const std::optional<FicheroPlantilla>& fichero)
{
    Transaccion t(con);
    if (p.id)
        compruebaSinCambios(con, *p.id, p.huella);
    Grabada g;
    std::optional<int> codFichero;
    if (p.id)
        codFichero = enteroPlantillasDocumentos(
            con.consulta(QStringLiteral("SELECT COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?"), {*p.id})
                .Fields("COD_FICHERO"));
    if (fichero)
        codFichero = grabarFichero(con, codFichero, *fichero);
    g.idFichero = codFichero;

    const QVariant detalle = p.detalle.isEmpty() ? QVariant() : QVariant(p.detalle);
    const QVariant tipo = opcionalPlantillasDocumentos(p.tipoDoc);
    const QVariant carpeta = opcionalPlantillasDocumentos(p.carpeta);
    const QVariant cod = fichero ? opcionalPlantillasDocumentos(codFichero) : QVariant();
    if (p.id) {
        g.idPlantilla = *p.id;
        // A value left empty in the record keeps what the row holds.
        con.ejecuta(
            QStringLiteral("UPDATE USU_DOCUMENTOS SET ORIGEN = ?, IDIOMA = ?, CATEGORIA = ?, REFERENCIA = ?, "
                           "TIPO_DOC = COALESCE(?, TIPO_DOC), NOMBRE = ?, DETALLE = COALESCE(?, DETALLE), "
                           "CARPETA = COALESCE(?, CARPETA), ESTADO = 0, COD_FICHERO = COALESCE(?, COD_FICHERO), "
                           "ACTIVO = ? WHERE ID = ?"),
            {opcionalPlantillasDocumentos(p.origen), opcionalPlantillasDocumentos(p.idioma),
             opcionalPlantillasDocumentos(p.categoria), p.referencia, tipo, p.nombre, detalle, carpeta, cod,
             p.activo ? 1 : 0, *p.id});
    } else {
        g.idPlantilla = identificadores::siguienteId(con, QStringLiteral("USU_DOCUMENTOS"), {}, true);
        con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS (ID, ORIGEN, IDIOMA, CATEGORIA, REFERENCIA, TIPO_DOC, "
                                   "NOMBRE, DETALLE, CARPETA, ESTADO, COD_FICHERO, ACTIVO) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                    {g.idPlantilla, opcionalPlantillasDocumentos(p.origen), opcionalPlantillasDocumentos(p.idioma),
                     opcionalPlantillasDocumentos(p.categoria), p.referencia, tipo, p.nombre, detalle, carpeta, cod,
                     p.activo ? 1 : 0});
    }
    if (p.descripcion)
        con.ejecuta(QStringLiteral("UPDATE USU_DOCUMENTOS SET DESCRIPCION = ? WHERE ID = ?"),
                    {*p.descripcion, g.idPlantilla});
    grabarColocaciones(con, g.idPlantilla, p.colocaciones);
    t.commit();
    return g;
}

std::optional<FicheroPlantilla> leerFichero(const QString& ruta)
{
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    FicheroPlantilla r{QFileInfo(ruta).fileName(), f.readAll()};
    if (r.datos.isEmpty() || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return r;
}

EstadoBorrado estadoBorrado(Conexion& con, int id, int nivelUsuario)
{
    EstadoBorrado e;
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT SISTEMA, COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?"), {id});
    if (rs.Eof())
        return e;
    e.existe = true;
    e.incorporada = !rs.Fields("SISTEMA").isNull() && rs.Fields("SISTEMA").toInt() == 1;
    e.codFichero = enteroPlantillasDocumentos(rs.Fields("COD_FICHERO"));
    if (!e.codFichero)
        return e;
    for (Recordset m =
             con.consulta(QStringLiteral("SELECT NIVEL_USUARIO, (CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN) "
                                         "AS VIGENTE FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_DOCUMENTO = ?"),
                          {*e.codFichero});
         !m.Eof(); m.MoveNext()) {
        ++e.modelos;
        if (m.Fields("VIGENTE").toInt() == 1 && !m.Fields("NIVEL_USUARIO").isNull() &&
            m.Fields("NIVEL_USUARIO").toInt() < nivelUsuario)
            e.sinPermiso = true;
    }
    return e;
}

bool eliminar(Conexion& con, int id)
{
    Transaccion t(con);
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT SISTEMA, COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ? FOR UPDATE"), {id});
    if (rs.Eof() || (!rs.Fields("SISTEMA").isNull() && rs.Fields("SISTEMA").toInt() == 1))
        return false;
    const std::optional<int> cod = enteroPlantillasDocumentos(rs.Fields("COD_FICHERO"));
    if (cod) {
        if (!con.consulta(QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE ID_DOCUMENTO = ? LIMIT 1"),
                          {*cod})
                 .Eof())
            return false;
        con.ejecuta(QStringLiteral("DELETE FROM USU_FICHEROS WHERE ID = ?"), {*cod});
    }
    con.ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS WHERE ID = ?"), {id});
    t.commit();
    return true;
}

bool borrar(Conexion& con, int id, int nivelUsuario)
{
    const EstadoBorrado e = estadoBorrado(con, id, nivelUsuario);
    if (!e.existe)
        return false;
    if (e.incorporada) {
        MsgBox(QStringLiteral("No se pueden borrar documentos del sistema"), Boton::Aceptar, Icono::Critico);
        return false;
    }
    for (const QString& pregunta : {QStringLiteral("¿Esta seguro de que desea borrar esta plantilla?"),
                                    QStringLiteral("Se borrara definitivamente, ¿Esta seguro?")})
        if (MsgBox(pregunta, Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) != Boton::Si)
            return false;
    // A model left on a missing file would break every project built from it.
    if (e.sinPermiso) {
        MsgBox(QStringLiteral("No tiene permisos para modificar la plantilla seleccionada."), Boton::Aceptar,
               Icono::Exclamacion);
        return false;
    }
    if (e.modelos > 0) {
        MsgBox(QStringLiteral("Esta plantilla tiene documentos vinculados"), Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    try {
        return eliminar(con, id);
    } catch (const ErrorEjecucion&) {
        MsgBox(QStringLiteral("Error de borrado"), Boton::Aceptar, Icono::Ninguno,
               QGuiApplication::applicationDisplayName());
        return false;
    }
}

}  // namespace plantillas_documentos
