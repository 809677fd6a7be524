#include "documents/documentos_proyecto.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"
#include "core/nodos_proyecto.h"
#include "core/tipos_documento.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace documentos_proyecto {

namespace {

using nodos_proyecto::kReferenciaSistema;

int entero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A cell of the template list: blank means "not given".
QVariant opcional(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QString rechazoCarpeta(Conexion& con, int proyecto, const NuevaCarpeta& c, const std::optional<NodoElegido>& elegido,
                       int& grupo)
{
    if (elegido && elegido->nivel > 8)
        return QStringLiteral("No puede crear mas de nueve niveles de carpetas");
    if (c.referencia.trimmed().isEmpty())
        return QStringLiteral("La referencia es obligatoria");
    if (c.nombre.trimmed().isEmpty())
        return QStringLiteral("El nombre es obligatorio");
    if (c.orden.trimmed().isEmpty())
        return QStringLiteral("El orden es obligatorio");
    if (!numero(c.orden))
        return QStringLiteral("El orden tiene que ser numérico");
    const Recordset p =
        con.consulta(QStringLiteral("SELECT ID_SISTEMA_REF FROM USU_PROYECTOS WHERE ID = ?"), {proyecto});
    if (p.RecordCount() == 0 || p.valor(0, 0).isNull())
        return QStringLiteral("Error en sistema de referencias");
    grupo = p.valor(0, 0).toInt();
    const Recordset usada = con.consulta(
        QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE REFERENCIA = ? AND CODIGO_GRUPO = ? "
                       "AND ID_PROYECTO = ?"),
        {c.referencia, grupo, proyecto});
    if (usada.valor(0, 0).toLongLong() > 0)
        return QStringLiteral("Esa referencia ya esta en uso en este sistema, indique otra");
    if (c.referencia == kReferenciaSistema)
        return QStringLiteral("No se puede usar ese nombre para la referencia, nombre del sistema");
    if (c.referencia.contains(QLatin1Char('[')) || c.referencia.contains(QLatin1Char(']')))
        return QStringLiteral("No se pueden usar los simbolos '[' ni ']' en los nombres de referencias");
    if (elegido && (elegido->imagen > 4 || nodos_proyecto::claseNodo(elegido->clave) == QLatin1Char('F')))
        return QStringLiteral("No puede crear una carpeta dentro de un fichero");
    return {};
}

}  // namespace

CarpetaAnadida anadeCarpeta(Conexion& con, int proyecto, const NuevaCarpeta& c,
                            const std::optional<NodoElegido>& elegido)
{
    CarpetaAnadida r;
    int grupo = 0;
    r.rechazo = rechazoCarpeta(con, proyecto, c, elegido, grupo);
    if (!r.rechazo.isEmpty()) {
        r.critico = r.rechazo.contains(QLatin1String("obligatori")) || r.rechazo.endsWith(QLatin1String("numérico")) ||
                    r.rechazo.startsWith(QLatin1String("Error"));
        return r;
    }
    r.nivel = elegido ? elegido->nivel + 1 : 1;
    r.padre = elegido ? nodos_proyecto::idNumerico(elegido->clave).value_or(0) : 0;

    Transaccion t(con);
    // The project's folders are numbered within the project; the locking read keeps a second session
    // from taking the same number before this one commits.
    const Recordset max = con.consulta(
        QStringLiteral("SELECT MAX(ID) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? FOR UPDATE"), {proyecto});
    r.id = (max.valor(0, 0).isNull() ? 1 : max.valor(0, 0).toInt()) + 1;
    con.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, "
                       "ESTADO, COLOR, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 0)"),
        {r.id, proyecto, *numero(c.orden), c.referencia, r.nivel, c.nombre, grupo, QDate(2008, 1, 1),
         QDate(2222, 12, 31), r.padre, r.id});
    t.commit();
    return r;
}

std::optional<int> mayorBis(Conexion& con, int proyecto, const QString& referencia)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ?"),
        {proyecto, referencia});
    if (r.RecordCount() == 0 || r.valor(0, 0).isNull())
        return std::nullopt;
    return r.valor(0, 0).toInt();
}

DocumentoCreado creaDocumento(Conexion& con, int proyecto, const NuevoDocumento& d,
                              const std::optional<FicheroNuevo>& fichero)
{
    DocumentoCreado r;
    Transaccion t(con);
    const Recordset bis = con.consulta(
        QStringLiteral(
            "SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ? FOR UPDATE"),
        {proyecto, d.referencia});
    r.bis = bis.valor(0, 0).isNull() ? 0 : bis.valor(0, 0).toInt() + 1;
    if (fichero) {
        r.idFichero =
            identificadores::siguienteId(con, QStringLiteral("PRO_FICHEROS"), QString::number(proyecto), true);
        if (fichero->plantilla > 0)
            // Copied on the server: the template's bytes never pass through a file or the client.
            con.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) "
                                       "SELECT ?, ?, ?, FICHERO FROM USU_FICHEROS WHERE ID = ?"),
                        {r.idFichero, proyecto, fichero->nombre, fichero->plantilla});
        else
            con.ejecuta(
                QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, ?, ?)"),
                {r.idFichero, proyecto, fichero->nombre, fichero->bytes});
    }
    r.id =
        identificadores::siguienteId(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), QString::number(proyecto), true);
    con.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                               "IDDOC_DINAMICO, NOMBRE, DETALLE, CARPETA, ESTADO, COLOR, CODIGO, COD_FICHERO_1, "
                               "ORIGINAL, CATEGORIA, IDIOMA, ORIGEN) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?, ?, ?)"),
                {r.id, proyecto, d.referencia, r.bis, d.tipo, d.iddocDinamico, d.nombre, d.detalle, d.carpeta, d.codigo,
                 r.idFichero > 0 ? QVariant(r.idFichero) : QVariant(), d.categoria, d.idioma, d.origen});
    t.commit();
    return r;
}

Insercion insertaPlantilla(Conexion& con, int proyecto, int sistemaRef, int carpeta, const Plantilla& p,
                           const QString& categoria)
{
    Insercion r;
    auto rechaza = [&](const char* texto, bool critico) {
        r.rechazo = QString::fromUtf8(texto);
        r.critico = critico;
        return r;
    };
    const Recordset tipo = con.consulta(QStringLiteral("SELECT ID FROM APP_TIPOS_FICHEROS WHERE TIPO = ?"), {p.tipo});
    if (tipo.RecordCount() == 0)
        return rechaza("Error en tipos de fichero", true);
    r.tipo = tipo.valor(0, 0).toInt();

    QVariant dinamico;
    if (r.tipo == kTipoDinamico) {
        const Recordset d =
            con.consulta(QStringLiteral("SELECT IDDOC_DINAMICO FROM USU_DOCUMENTOS WHERE ID = ?"), {p.id});
        if (d.RecordCount() == 0)
            return rechaza("Error de documentos dinamicos en la tabla de documentos de aplicación", true);
        dinamico = d.valor(0, 0).isNull() ? QVariant(QString()) : QVariant(d.valor(0, 0).toString());
    }
    if (mayorBis(con, proyecto, p.referencia)) {
        if (r.tipo == kTipoDinamico)
            return rechaza(
                "Este documento dinamico ya esta insertado, no se puede insertar el mismo documento "
                "dinamico dos veces.",
                false);
        r.avisoBis = true;
    }
    const Recordset sinClasificar = con.consulta(
        QStringLiteral(
            "SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE NOMBRE = ? AND CODIGO_GRUPO = ? AND ID_PROYECTO = ?"),
        {nodos_proyecto::kSinClasificar, sistemaRef, proyecto});
    if (sinClasificar.RecordCount() == 0)
        return rechaza("Error en el sistema de referencia de este proyecto, no se pueden agregar documentos", false);

    const Recordset codigo =
        con.consulta(QStringLiteral("SELECT COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?"), {p.id});
    if (codigo.RecordCount() == 0 || codigo.valor(0, 0).isNull() || codigo.valor(0, 0).toInt() == -1)
        return rechaza("Error codigo de fichero en documentos de aplicación", true);
    const int codFichero = codigo.valor(0, 0).toInt();
    const Recordset fichero =
        con.consulta(QStringLiteral("SELECT NOMBRE FROM USU_FICHEROS WHERE ID = ?"), {codFichero});
    if (fichero.RecordCount() == 0)
        return rechaza("Error en fichero fisico", true);
    const QString nombreFichero = fichero.valor(0, 0).toString().trimmed();
    if (nombreFichero.isEmpty())
        return rechaza("Error codigo de fichero en documentos de aplicación (6)", true);

    NuevoDocumento d;
    d.referencia = p.referencia;
    d.nombre = p.nombre;
    d.detalle = p.detalle;
    d.tipo = r.tipo;
    d.carpeta = carpeta;
    d.codigo = opcional(p.id);
    d.categoria = categoria == kCategoriaPlantilla ? opcional(p.idCategoria) : QVariant(categoria);
    d.idioma = opcional(p.idIdioma);
    d.origen = opcional(p.idOrigen);
    if (r.tipo == kTipoDinamico)
        d.iddocDinamico = dinamico;
    r.documento = creaDocumento(con, proyecto, d, FicheroNuevo{nombreFichero, {}, codFichero});
    return r;
}

namespace {

// The columns the properties window writes, with the server's record of who wrote the row last.
Recordset filaPropiedades(Conexion& con, bool carpeta, int proyecto, int id, bool bloquear)
{
    const QString sql = carpeta ? QStringLiteral(
                                      "SELECT NOMBRE, REFERENCIA, ORDEN, %1 FROM PRO_DOCUMENTOS_CARPETAS "
                                      "WHERE ID = ? AND ID_PROYECTO = ?")
                                : QStringLiteral(
                                      "SELECT NOMBRE, REFERENCIA, BIS, ORDEN, CATEGORIA, ORIGINAL, %1 "
                                      "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?");
    return con.consulta(sql.arg(QLatin1String(kColumnaAutor)) + (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                        {id, proyecto});
}

// The print of what a properties save writes over: the row's written columns and, for a folder, which of
// its documents stand in which order. Empty when the row is gone. The author is left out: a save that
// changed nothing of these is nothing to refuse.
QByteArray huellaPropiedades(Conexion& con, bool carpeta, int proyecto, int id, const Recordset& fila, bool bloquear)
{
    if (fila.RecordCount() == 0)
        return {};
    QStringList valores;
    for (int c = 0; c + 1 < fila.FieldCount(); ++c)
        valores << (fila.valor(0, c).isNull() ? QStringLiteral("\x01") : fila.valor(0, c).toString());
    QByteArray h = valores.join(QChar(0)).toUtf8();
    if (carpeta)
        h += huellaFilas(con.consulta(QStringLiteral("SELECT ID, ORDEN FROM PRO_DOCUMENTOS_FICHEROS WHERE CARPETA = ? "
                                                     "AND ID_PROYECTO = ?") +
                                          (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                                      {id, proyecto}));
    return h;
}

// Inside the save's transaction: the folder or document read with print `leida` must still be as read.
// The refusal's text; empty when the save may write.
QString cambiadaDesde(Conexion& con, bool carpeta, int proyecto, int id, const QByteArray& leida)
{
    if (leida.isEmpty())
        return {};
    const Recordset fila = filaPropiedades(con, carpeta, proyecto, id, true);
    const QByteArray actual = huellaPropiedades(con, carpeta, proyecto, id, fila, true);
    if (actual == leida)
        return {};
    const QString esta = carpeta ? QStringLiteral("esta carpeta") : QStringLiteral("este documento");
    const QString abriera = carpeta ? QStringLiteral("la abriera") : QStringLiteral("lo abriera");
    if (actual.isEmpty())
        return QStringLiteral("Otro usuario ha borrado %1 después de que usted %2.\n\nNo se ha grabado nada.")
            .arg(esta, abriera);
    // Only the documents' order changed: the folder's row names nobody.
    const QByteArray deFila = huellaPropiedades(con, false, proyecto, id, fila, false);
    const QString autor = carpeta && leida.startsWith(deFila) ? QStringLiteral("Otro usuario") : autorDeFila(con, fila);
    return QStringLiteral(
               "%1 ha grabado cambios en %2 después de que usted %3.\n\nNo se ha grabado nada, para no "
               "sustituir lo que grabó el otro usuario. Copie lo que necesite, salga y vuelva a abrir "
               "las propiedades para ver cómo han quedado.")
        .arg(autor, esta, abriera);
}

}  // namespace

PropiedadesCarpeta leeCarpeta(Conexion& con, int proyecto, int id)
{
    PropiedadesCarpeta c;
    // Read before what the window shows: a change in between makes the save refuse, never overwrite.
    c.huella = huellaPropiedades(con, true, proyecto, id, filaPropiedades(con, true, proyecto, id, false), false);
    const Recordset f = con.consulta(
        QStringLiteral(
            "SELECT NOMBRE, REFERENCIA, ORDEN FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ?"),
        {id, proyecto});
    if (f.RecordCount() > 0) {
        c.existe = true;
        c.nombre = f.valor(0, 0).toString();
        c.referencia = f.valor(0, 1).toString();
        c.orden = f.valor(0, 2).toString();
    }
    const Recordset d = con.consulta(
        QStringLiteral(
            "SELECT ID, REFERENCIA, BIS, NOMBRE FROM PRO_DOCUMENTOS_FICHEROS WHERE CARPETA = ? AND ID_PROYECTO = ? "
            "ORDER BY ORDEN"),
        {id, proyecto});
    for (long i = 0; i < d.RecordCount(); ++i)
        c.documentos.append(
            {d.valor(i, 0).toInt(), nodos_proyecto::textoDocumento(d.valor(i, 1), d.valor(i, 2), d.valor(i, 3))});
    return c;
}

std::optional<int> marcaSincronizada(const std::optional<QString>& estadoSincronizacion)
{
    if (!estadoSincronizacion)
        return std::nullopt;
    return *estadoSincronizacion == QLatin1String("C") ? 1 : 0;
}

PropiedadesDocumento leeDocumentoPropio(Conexion& con, int proyecto, int id)
{
    PropiedadesDocumento d;
    d.huella = huellaPropiedades(con, false, proyecto, id, filaPropiedades(con, false, proyecto, id, false), false);
    const Recordset f = con.consulta(
        QStringLiteral("SELECT NOMBRE, REFERENCIA, BIS, ORDEN, TIPO, CATEGORIA, ORIGINAL FROM PRO_DOCUMENTOS_FICHEROS "
                       "WHERE ID = ? AND ID_PROYECTO = ?"),
        {id, proyecto});
    if (f.RecordCount() == 0)
        return d;
    d.existe = true;
    d.nombre = f.valor(0, 0).toString();
    d.referencia = f.valor(0, 1).toString();
    d.bis = f.valor(0, 2).toString();
    d.orden = f.valor(0, 3).toString();
    d.tipo = entero(f.valor(0, 4));
    d.categoria = f.valor(0, 5);
    d.cursiva = entero(f.valor(0, 6)) == 1;
    const Recordset s =
        con.consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE REFERENCIA = ? AND ID_PROYECTO = ?"),
                     {d.referencia + QLatin1Char('/') + d.bis, proyecto});
    d.marca = marcaSincronizada(s.RecordCount() > 0 ? std::optional<QString>(s.valor(0, 0).toString()) : std::nullopt);
    if (d.marca)
        d.cursiva = *d.marca == 1;
    return d;
}

namespace {

QString rechazoComun(const QString& nombre, const QString& referencia, bool& foco)
{
    if (referencia.contains(QLatin1Char('/'))) {
        foco = true;
        return QStringLiteral("Carácter '/' no permitido.");
    }
    if (nombre.isEmpty() || referencia.isEmpty())
        return QStringLiteral("El nombre y la referencia son campos obligatorios");
    return {};
}

}  // namespace

std::optional<QString> Existe_Carpeta(Conexion& con, int proyecto, int id, const QString& referencia)
{
    const Recordset otra = con.consulta(
        QStringLiteral(
            "SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE REFERENCIA = ? AND ID <> ? AND ID_PROYECTO = ?"),
        {referencia, id, proyecto});
    if (otra.valor(0, 0).toLongLong() == 0)
        return std::nullopt;
    return QStringLiteral(
        "La referencia de la carpeta ya existe en el proyecto.\n\n"
        "Cambie la referencia, no se admiten carpetas con referencias duplicadas.\n\n");
}

std::optional<QString> Existe_Fichero(Conexion& con, int proyecto, int id, const QString& referencia, int bis)
{
    const Recordset choca = con.consulta(
        QStringLiteral(
            "SELECT COUNT(*), (SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS WHERE REFERENCIA = ? AND ID <> ? "
            "AND ID_PROYECTO = ?) FROM PRO_DOCUMENTOS_FICHEROS WHERE REFERENCIA = ? AND BIS = ? AND ID <> ? "
            "AND ID_PROYECTO = ?"),
        {referencia, id, proyecto, referencia, bis, id, proyecto});
    if (choca.valor(0, 0).toLongLong() == 0)
        return std::nullopt;
    return QStringLiteral(
               "La referencia y bis ya existe en el proyecto.\n\nCambie la referencia o asigne un bis "
               "diferente.\n\nEl siguiente número de bis disponible para esta referencia es : ") +
           QString::number(choca.valor(0, 1).toLongLong() + 1);
}

Guardado guardaCarpeta(Conexion& con, int proyecto, int id, const QString& nombre, const QString& referencia,
                       const QString& orden, const QList<int>& documentos, const QByteArray& leida)
{
    Guardado g;
    g.rechazo = rechazoComun(nombre, referencia, g.focoReferencia);
    if (!g.rechazo.isEmpty())
        return g;
    if (const auto m = Existe_Carpeta(con, proyecto, id, referencia)) {
        g.rechazo = *m;
        return g;
    }
    Transaccion t(con);
    g.rechazo = cambiadaDesde(con, true, proyecto, id, leida);
    if (!g.rechazo.isEmpty())
        return g;
    const std::optional<int> n = numero(orden);
    con.ejecuta(
        QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET NOMBRE = ?, REFERENCIA = ?, ORDEN = COALESCE(?, ORDEN) "
                       "WHERE ID = ? AND ID_PROYECTO = ?"),
        {nombre, referencia, n ? QVariant(*n) : QVariant(), id, proyecto});
    for (int i = 0; i < documentos.size(); ++i)
        con.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ORDEN = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                    {i, documentos[i], proyecto});
    t.commit();
    g.texto = nodos_proyecto::textoCarpeta(referencia, nombre);
    return g;
}

Guardado guardaDocumento(Conexion& con, int proyecto, int id, const QString& nombre, const QString& referencia,
                         const QString& bis, const QString& orden, const QVariant& categoria, std::optional<int> marca,
                         const QByteArray& leida)
{
    Guardado g;
    g.rechazo = rechazoComun(nombre, referencia, g.focoReferencia);
    if (!g.rechazo.isEmpty())
        return g;
    const std::optional<int> b = numero(bis);
    if (!b) {
        g.rechazo = QStringLiteral("El bis tiene que ser numérico");
        return g;
    }
    if (const auto m = Existe_Fichero(con, proyecto, id, referencia, *b)) {
        g.rechazo = *m;
        return g;
    }
    Transaccion t(con);
    g.rechazo = cambiadaDesde(con, false, proyecto, id, leida);
    if (!g.rechazo.isEmpty())
        return g;
    const std::optional<int> n = numero(orden);
    con.ejecuta(QStringLiteral(
                    "UPDATE PRO_DOCUMENTOS_FICHEROS SET NOMBRE = ?, REFERENCIA = ?, BIS = ?, "
                    "ORDEN = COALESCE(?, ORDEN), ORIGINAL = COALESCE(?, ORIGINAL), CATEGORIA = COALESCE(?, CATEGORIA) "
                    "WHERE ID = ? AND ID_PROYECTO = ?"),
                {nombre, referencia, *b, n ? QVariant(*n) : QVariant(), marca ? QVariant(*marca) : QVariant(),
                 categoria, id, proyecto});
    t.commit();
    g.texto = nodos_proyecto::textoDocumento(referencia, *b, nombre);
    return g;
}

QList<QStringList> listaPlantillas(Conexion& con)
{
    const Recordset r = con.consulta(QStringLiteral(
        "SELECT D.CATEGORIA AS CATEGORIA, C.ORIGEN AS ORIGEN, B.TIPO AS TIPO, A.REFERENCIA AS REFERENCIA, "
        "A.DETALLE, A.ID, A.CARPETA, A.NOMBRE, A.CATEGORIA AS ID_CATEGORIA, A.IDIOMA AS ID_IDIOMA, A.ORIGEN AS "
        "ID_ORIGEN "
        "FROM USU_DOCUMENTOS A, APP_TIPOS_FICHEROS B, APP_DOCUMENTOS_ORIGEN C, APP_DOCUMENTOS_CATEGORIAS D "
        "WHERE A.TIPO_DOC = B.ID AND A.ORIGEN = C.ID AND A.CATEGORIA = D.ID AND A.NOMBRE <> '' AND A.REFERENCIA <> '' "
        "AND B.ID <> 15 AND A.IDDOC_DINAMICO IS NULL "
        "ORDER BY ORIGEN DESC, TIPO, REFERENCIA"));
    QList<QStringList> filas;
    for (long f = 0; f < r.RecordCount(); ++f) {
        QStringList fila;
        for (int c = 0; c < r.FieldCount(); ++c)
            fila << r.valor(f, c).toString();
        filas << fila;
    }
    return filas;
}

QList<std::pair<QString, QString>> categorias(Conexion& con)
{
    const Recordset r = con.consulta(QStringLiteral("SELECT ID, CATEGORIA FROM APP_DOCUMENTOS_CATEGORIAS ORDER BY ID"));
    QList<std::pair<QString, QString>> out;
    for (long f = 0; f < r.RecordCount(); ++f)
        out.append({r.valor(f, 0).toString(), r.valor(f, 1).toString()});
    return out;
}

Previa escribePrevia(Conexion& con, const QString& tipo, const QString& plantilla, const QString& nombre,
                     const QString& carpeta)
{
    Previa p;
    QString fichero = nombreSeguro(nombre);
    const Recordset ext =
        con.consulta(QStringLiteral("SELECT EXTENSION FROM APP_TIPOS_FICHEROS WHERE TIPO = ?"), {tipo});
    if (ext.RecordCount() > 0 && !ext.valor(0, 0).isNull()) {
        const QString e = ext.valor(0, 0).toString().trimmed();
        if (!e.isEmpty() && e != QLatin1String("*"))
            fichero += QLatin1Char('.') + e;
    }
    const Recordset cod =
        con.consulta(QStringLiteral("SELECT COD_FICHERO FROM USU_DOCUMENTOS WHERE ID = ?"), {plantilla});
    if (cod.RecordCount() == 0 || cod.valor(0, 0).isNull()) {
        p.error = QStringLiteral("Error descargando fichero (1)");
        return p;
    }
    const QString ruta = QDir(carpeta).filePath(fichero);
    QFile::remove(ruta);
    const Recordset f =
        con.consulta(QStringLiteral("SELECT FICHERO FROM USU_FICHEROS WHERE ID = ?"), {cod.valor(0, 0)});
    const QByteArray bytes = f.RecordCount() > 0 ? f.valor(0, 0).toByteArray() : QByteArray();
    if (f.RecordCount() > 0 && !fichero.startsWith(QLatin1Char('.'))) {
        if (QString rechazo = tipos_documento::rechazo(bytes, fichero); !rechazo.isEmpty()) {
            p.error = std::move(rechazo);
            return p;
        }
    }
    QSaveFile salida(ruta);
    if (fichero.startsWith(QLatin1Char('.')) || f.RecordCount() == 0 || !salida.open(QIODevice::WriteOnly) ||
        salida.write(bytes) < 0 || !salida.commit()) {
        p.error = QStringLiteral("Error descargando fichero");
        return p;
    }
    p.ruta = ruta;
    return p;
}

std::optional<QString> nombreFichero(Conexion& con, int proyecto, int id)
{
    const Recordset r = con.consulta(QStringLiteral("SELECT NOMBRE FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                                     {id, proyecto});
    if (r.RecordCount() == 0)
        return std::nullopt;
    return r.valor(0, 0).toString();
}

std::optional<FicheroGuardado> leeFichero(Conexion& con, int proyecto, int id)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"), {id, proyecto});
    if (r.RecordCount() == 0)
        return std::nullopt;
    return FicheroGuardado{r.valor(0, 0).toString(), r.valor(0, 1).toByteArray()};
}

QList<QVector<QVariant>> documentosAbiertos(Conexion& con, const QString& proyecto)
{
    const Recordset r =
        con.consulta(QStringLiteral("SELECT ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO, FEULTMOD "
                                    "FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ? ORDER BY REFERENCIA, BIS"),
                     {proyecto.trimmed().toLongLong()});
    QList<QVector<QVariant>> filas;
    for (long f = 0; f < r.RecordCount(); ++f) {
        QVector<QVariant> fila;
        for (int c = 0; c < r.FieldCount(); ++c)
            fila << r.valor(f, c);
        filas << fila;
    }
    return filas;
}

bool eliminaMarcaAbierto(Conexion& con, const QString& proyecto, const QString& referencia, int bis,
                         const QString& usuario, const QString& fecha)
{
    return con.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                                      "AND BIS = ? AND COALESCE(USUARIO, '') = ? "
                                      "AND COALESCE(DATE_FORMAT(FEULTMOD, '%d/%m/%Y %H:%i:%s'), '') = ?"),
                       {proyecto.trimmed().toLongLong(), referencia, bis, usuario, fecha}) > 0;
}

QString nombreSeguro(const QString& nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    if (n == QLatin1String(".") || n == QLatin1String(".."))
        return {};
    return n;
}

}  // namespace documentos_proyecto
