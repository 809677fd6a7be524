#include "core/esquema.h"

#include "core/conexion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>

#ifndef VELMO_SOURCE_DB
#define VELMO_SOURCE_DB ""
#endif

namespace esquema {

QStringList sentencias(const QString& guion)
{
    QStringList out;
    QString delim = ";";
    QString actual;
    const QStringList lineas = guion.split('\n');
    QChar comilla;  // open quote character, null when outside
    bool enBloque = false;
    for (const QString& lineaCruda : lineas) {
        const QString linea = lineaCruda.endsWith('\r') ? lineaCruda.chopped(1) : lineaCruda;
        if (comilla.isNull() && !enBloque && actual.trimmed().isEmpty()) {
            const QString t = linea.trimmed();
            if (t.startsWith("DELIMITER ", Qt::CaseInsensitive)) {
                delim = t.mid(10).trimmed();
                continue;
            }
        }
        for (int i = 0; i < linea.size(); ++i) {
            const QChar c = linea[i];
            if (enBloque) {
                if (c == '*' && i + 1 < linea.size() && linea[i + 1] == '/') {
                    enBloque = false;
                    ++i;
                }
                continue;
            }
            if (!comilla.isNull()) {
                actual += c;
                if (c == '\\' && comilla != '`' && i + 1 < linea.size()) {
                    actual += linea[++i];
                } else if (c == comilla) {
                    if (i + 1 < linea.size() && linea[i + 1] == comilla)
                        actual += linea[++i];
                    else
                        comilla = QChar();
                }
                continue;
            }
            if (c == '\'' || c == '"' || c == '`') {
                comilla = c;
                actual += c;
                continue;
            }
            if (c == '-' && linea.mid(i, 3).startsWith("--") && (i + 2 >= linea.size() || linea[i + 2].isSpace()))
                break;
            if (c == '#')
                break;
            if (c == '/' && i + 1 < linea.size() && linea[i + 1] == '*') {
                enBloque = true;
                ++i;
                continue;
            }
            if (linea.mid(i, delim.size()) == delim) {
                if (!actual.trimmed().isEmpty())
                    out << actual.trimmed();
                actual.clear();
                i += delim.size() - 1;
                continue;
            }
            actual += c;
        }
        actual += '\n';
    }
    if (!actual.trimmed().isEmpty())
        out << actual.trimmed();
    return out;
}

QString carpeta()
{
    const QString env = QProcessEnvironment::systemEnvironment().value("VELMO_ESQUEMA");
    if (!env.isEmpty())
        return env;
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString& c : {app + "/db", app + "/../db", app + "/../../db"})
        if (QDir(c + "/schema").exists())
            return QDir(c).absolutePath();
    return QString::fromUtf8(VELMO_SOURCE_DB);
}

bool nombreValido(const QString& nombre)
{
    static const QRegularExpression re("^[A-Za-z0-9_]{1,58}$");
    return re.match(nombre).hasMatch();
}

QString baseDeDatos(const QString& nombre)
{
    return nombre + QStringLiteral("_datos");
}

Lugar lugarDe(const QString& sentencia)
{
    // Not static: a program that ends without a QCoreApplication (the schema's tests) would destroy them
    // after the pattern engine's own data.
    const QRegularExpression creada(
        R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:ALGORITHM\s*=\s*\w+\s+)?(?:DEFINER\s*=\s*(?:'[^']*'@'[^']*'|\S+)\s+)?)"
        R"((?:SQL\s+SECURITY\s+\w+\s+)?(FUNCTION|PROCEDURE|VIEW)\b)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression borrada(R"(^\s*DROP\s+(FUNCTION|PROCEDURE|VIEW)\b)",
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression estructura(R"(^\s*(CREATE|ALTER|DROP|RENAME|TRUNCATE)\b)",
                                        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = creada.match(sentencia);
    if (!m.hasMatch())
        m = borrada.match(sentencia);
    if (m.hasMatch())
        return m.captured(1).compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0 ? Lugar::Vista : Lugar::Rutina;
    return estructura.match(sentencia).hasMatch() ? Lugar::Estructura : Lugar::Filas;
}

void Ejecuta_En_Su_Lugar(Conexion& con, const QString& sentencia)
{
    const Lugar l = lugarDe(sentencia);
    const QString base = con.consulta(QStringLiteral("SELECT DATABASE()")).valor(0, 0).toString();
    const bool conDatos = (l == Lugar::Estructura || l == Lugar::Rutina) && nombreValido(base) &&
                          con.consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA "
                                                      "WHERE SCHEMA_NAME = ?"),
                                       {baseDeDatos(base)})
                                  .valor(0, 0)
                                  .toInt() > 0;
    if (conDatos) {
        con.ejecuta("USE `" + baseDeDatos(base) + "`");
        try {
            con.ejecuta(sentencia);
        } catch (const ErrorEjecucion&) {
            con.ejecuta("USE `" + base + "`");
            throw;
        }
        con.ejecuta("USE `" + base + "`");
    }
    if (l == Lugar::Estructura && conDatos)
        con.ejecuta(QStringLiteral("CALL VELMO_INSTALA_VISTAS()"));
    else
        con.ejecuta(sentencia);
}

namespace {
// The server keeps a table's trigger file as "<table>.TRG-" while it drops the table, and under concurrent
// work on other databases it can leave that copy behind once the table is gone: the database's folder then
// never empties and every later drop fails (error 1010). When the server's folder is on this machine, the
// copies whose table no longer exists are removed so that the drop can end.
bool quitaCopiasDeDisparadores(Conexion& con, const QString& base)
{
    const QString datos = con.consulta(QStringLiteral("SELECT @@datadir")).valor(0, 0).toString();
    if (datos.isEmpty())
        return false;
    bool quitadas = false;
    for (const QString& carpeta : {base, base.toLower()}) {
        QDir d(QDir(datos).filePath(carpeta));
        if (!d.exists())
            continue;
        for (const QString& f : d.entryList({QStringLiteral("*.TRG-")}, QDir::Files)) {
            const QString tabla = f.chopped(5);
            if (QFileInfo::exists(d.filePath(tabla + QStringLiteral(".frm"))))
                continue;  // its table is still there: the server's own work, not a leftover
            quitadas = QFile::remove(d.filePath(f)) || quitadas;
        }
    }
    return quitadas;
}
}  // namespace

void Borra_Base_Datos(Conexion& con, const QString& nombre)
{
    if (!nombreValido(nombre))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(nombre));
    for (const QString& base : {nombre, baseDeDatos(nombre)}) {
        // The server deletes a dropped table's file only once its background work (statistics, purge) has
        // let the table go, so a drop can meet its folder not yet empty (error 1010, the tables already
        // gone): the drop is repeated, more and more seldom, until the folder goes, for at most a minute.
        QDeadlineTimer limite(60000);
        int pausa = 1;
        for (;;) {
            try {
                con.ejecuta("DROP DATABASE IF EXISTS `" + base + "`");
                break;
            } catch (const ErrorEjecucion& e) {
                if (e.error().nativo() != 1010 || limite.hasExpired())
                    throw;
                con.limpiarErrores();
                if (quitaCopiasDeDisparadores(con, base))
                    continue;
            }
            QThread::msleep(static_cast<unsigned long>(pausa));
            pausa = std::min(pausa * 2, 50);
        }
    }
}

namespace {
void marca(Conexion& c, const char* propiedad)
{
    c.ejecuta(QStringLiteral("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, NOW()) "
                             "ON DUPLICATE KEY UPDATE VALOR = VALUES(VALOR)"),
              {QString::fromLatin1(propiedad)});
}

// Runs on `c` (using the companion database) every statement but the views, which wait in `vistas` for
// the tables' views; the routines, made there, are kept in `rutinas` to be made in the application's
// database too.
void cargaEnDatos(Conexion& c, const QStringList& lista, QStringList& rutinas, QStringList& vistas)
{
    for (const QString& s : lista) {
        const Lugar l = lugarDe(s);
        if (l == Lugar::Vista)
            vistas << s;
        else
            c.ejecuta(s);
        if (l == Lugar::Rutina)
            rutinas << s;
    }
}

QStringList ficheros(const QString& dir)
{
    QStringList out;
    const QDir d(dir);
    for (const QString& f : d.entryList({"*.sql"}, QDir::Files, QDir::Name))
        out << d.filePath(f);
    return out;
}

// Every statement of the schema files of `carpetaDb`, in order.
QStringList sentenciasDelEsquema(const QString& carpetaDb)
{
    const QStringList lista = ficheros(carpetaDb + "/schema");
    if (lista.isEmpty())
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("No se encuentran los ficheros de la base de datos en %1").arg(carpetaDb));
    QStringList todas;
    for (const QString& f : lista) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly))
            throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede leer %1").arg(f));
        todas << sentencias(QString::fromUtf8(in.readAll()));
    }
    return todas;
}

// In the application's database `nombre`: the files' routines, then the roles' rights, which make the
// views of the tables, which the files' own views read; then the rights on these.
void instalaEnBase(Conexion& c, const QString& nombre, const QStringList& rutinas, const QStringList& vistas)
{
    c.ejecuta("USE `" + nombre + "`");
    for (const QString& s : rutinas)
        c.ejecuta(s);
    c.ejecuta(QStringLiteral("CALL VELMO_INSTALA_DERECHOS()"));
    for (const QString& s : vistas)
        c.ejecuta(s);
    if (!vistas.isEmpty())
        c.ejecuta(QStringLiteral("CALL VELMO_INSTALA_DERECHOS()"));
}
}  // namespace

void Crea_Base_Datos(Conexion& con, const QString& nombre, const QString& carpetaDb,
                     const std::function<void(int, int)>& progreso)
{
    if (!nombreValido(nombre))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(nombre));
    const QStringList lista = ficheros(carpetaDb + "/schema") + ficheros(carpetaDb + "/data");
    if (lista.isEmpty())
        throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                             QStringLiteral("No se encuentran los ficheros de la base de datos en %1").arg(carpetaDb));
    Conexion& c = con;
    const QString datos = baseDeDatos(nombre);
    // A companion left without its database goes below only when every row in it came from the shipped
    // files (what an interrupted building leaves); one that holds rows of its own is refused, untouched.
    const QStringList propias = tablasConFilasPropias(c, nombre, carpetaDb);
    if (!propias.isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("La base de datos ") + datos +
                                 QStringLiteral(" ya existe y guarda datos propios (tablas ") +
                                 propias.join(QStringLiteral(", ")) +
                                 QStringLiteral("): no se borra. Un administrador del servidor de base de datos "
                                                "debe recuperarla o apartarla antes de crear ") +
                                 nombre + u'.');
    c.ejecuta("CREATE DATABASE `" + nombre + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    QString fichero;
    try {
        // A companion without its database is what an interrupted building left.
        c.ejecuta("DROP DATABASE IF EXISTS `" + datos + "`");
        c.ejecuta("CREATE DATABASE `" + datos + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
        // Everything goes first to the companion database (the triggers there call its own copies of the
        // routines, which read the tables whole); the routines and views are made again in the
        // application's database once the views of the tables exist.
        c.ejecuta("USE `" + datos + "`");
        QStringList rutinas, vistas;
        int hechos = 0;
        for (const QString& f : lista) {
            fichero = f;
            QFile in(f);
            if (!in.open(QIODevice::ReadOnly))
                throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede leer %1").arg(f));
            cargaEnDatos(c, sentencias(QString::fromUtf8(in.readAll())), rutinas, vistas);
            if (progreso)
                progreso(++hechos, static_cast<int>(lista.size()));
        }
        fichero.clear();
        // The roles get their rights once every table exists (see db/schema/90_derechos.sql).
        instalaEnBase(c, nombre, rutinas, vistas);
        marca(c, kMarcaInstalacion);
    } catch (...) {
        ErrorVelmo v;
        try {
            throw;
        } catch (const ErrorEjecucion& e) {
            v = e.error();
        }
        if (!fichero.isEmpty())
            v.descripcion = QFileInfo(fichero).fileName() + ": " + v.descripcion;
        try {
            Borra_Base_Datos(c, nombre);
        } catch (const ErrorEjecucion&) {
            // The connection is gone; the server keeps the half-built database until it is dropped by hand.
        }
        throw ErrorEjecucion(v);
    }
}

namespace {
long long cuentaDe(Conexion& c, const QString& sql, const QVector<QVariant>& parametros);

// The server refused the statement for want of a right on a table (the error comes with the provider's).
bool esDenegado(const ErrorVelmo& e)
{
    const long n = e.nativo();
    return n == 1142 || n == 1143 || n == 1044;
}

// The tables the shipped files' rows fill: a row of any other table was written by someone who used the
// installation.
QSet<QString> tablasSuministradas(const QString& carpetaDb)
{
    const QRegularExpression fila(R"(^\s*(?:INSERT|REPLACE)(?:\s+IGNORE)?(?:\s+INTO)?\s+`?(\w+))",
                                  QRegularExpression::CaseInsensitiveOption);
    QSet<QString> out;
    for (const QString& f : ficheros(carpetaDb + "/schema") + ficheros(carpetaDb + "/data")) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly))
            throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede leer %1").arg(f));
        for (const QString& s : sentencias(QString::fromUtf8(in.readAll()))) {
            const QRegularExpressionMatch m = fila.match(s);
            if (m.hasMatch())
                out.insert(m.captured(1).toUpper());
        }
    }
    return out;
}
}  // namespace

QStringList tablasConFilasPropias(Conexion& con, const QString& nombre, const QString& carpetaDb)
{
    if (!nombreValido(nombre))
        return {};
    const Recordset t =
        con.consulta(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA IN (?, ?) AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"),
                     {nombre, baseDeDatos(nombre)});
    QStringList out;
    if (t.RecordCount() == 0)
        return out;
    const QSet<QString> suministradas = tablasSuministradas(carpetaDb);
    for (long i = 0; i < t.RecordCount(); ++i) {
        const QString tabla = t.valor(i, 1).toString();
        if (suministradas.contains(tabla.toUpper()))
            continue;
        const QString sql = QStringLiteral("SELECT 1 FROM `") + t.valor(i, 0).toString() + "`.`" + tabla + "` LIMIT 1";
        if (!con.consulta(sql).Eof())
            out << tabla.toUpper();
    }
    return out;
}

QString textoFilasPropias(const QString& nombre, const QStringList& tablas)
{
    return QStringLiteral("La base de datos ") + nombre +
           QStringLiteral(" no tiene la marca de instalación completa, pero guarda datos propios (tablas ") +
           tablas.join(QStringLiteral(", ")) +
           QStringLiteral(
               "): no se borra.\r\n\r\n"
               "Si es una instalación en uso, un administrador del servidor de base de datos debe comprobarla y "
               "devolverle la marca (la fila INSTALACION_COMPLETA de VELMO_PARAMETROS en ") +
           baseDeDatos(nombre) + QStringLiteral(").");
}

bool instalacionCompleta(Conexion& con, const QString& nombre)
{
    if (!nombreValido(nombre))
        return false;
    // The companion's own table first: the view of it answers only while the installation account and
    // its rights are in place (a copy restored on another server, the account renamed). An ordinary user,
    // who cannot read the companion, reads the view.
    if (cuentaDe(con,
                 QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                "AND LOWER(TABLE_NAME) = 'velmo_parametros' AND TABLE_TYPE = 'BASE TABLE'"),
                 {baseDeDatos(nombre)}) > 0) {
        try {
            return cuentaDe(con,
                            QStringLiteral("SELECT COUNT(*) FROM `") + baseDeDatos(nombre) +
                                QStringLiteral("`.VELMO_PARAMETROS WHERE PROPIEDAD = ?"),
                            {QString::fromLatin1(kMarcaInstalacion)}) > 0;
        } catch (const ErrorEjecucion& e) {
            if (!esDenegado(e.error()))
                throw;
            con.limpiarErrores();
        }
    }
    const Recordset t =
        con.consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = ? AND LOWER(TABLE_NAME) = 'velmo_parametros'"),
                     {nombre});
    if (t.valor(0, 0).toLongLong() == 0)
        return false;
    const Recordset m = con.consulta(
        QStringLiteral("SELECT COUNT(*) FROM `") + nombre + QStringLiteral("`.VELMO_PARAMETROS WHERE PROPIEDAD = ?"),
        {QString::fromLatin1(kMarcaInstalacion)});
    return m.valor(0, 0).toLongLong() > 0;
}

QString textoInstalacionIncompleta(const QString& nombre)
{
    return QStringLiteral("La base de datos ") + nombre +
           QStringLiteral(
               " está incompleta: su creación no llegó al final.\r\n\r\n"
               "Hay que construirla de nuevo desde la configuración inicial de la base de datos.");
}

namespace {
// The kind and name of the routine a CREATE statement of the shipped files makes (empty if none).
QString rutinaCreada(const QString& sentencia)
{
    const QRegularExpression re(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:DEFINER\s*=\s*(?:'[^']*'@'[^']*'|\S+)\s+)?)"
                                R"((FUNCTION|PROCEDURE)\s+(?:IF\s+NOT\s+EXISTS\s+)?`?([A-Za-z0-9_]+)`?)",
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sentencia);
    return m.hasMatch() ? m.captured(1).toUpper() + QStringLiteral(" `") + m.captured(2) + u'`' : QString();
}

long long cuentaDe(Conexion& c, const QString& sql, const QVector<QVariant>& parametros)
{
    return c.consulta(sql, parametros).valor(0, 0).toLongLong();
}

QStringList nombresDe(Conexion& c, const QString& sql, const QVector<QVariant>& parametros)
{
    const Recordset r = c.consulta(sql, parametros);
    QStringList out;
    for (long f = 0; f < r.RecordCount(); ++f)
        out << r.valor(f, 0).toString();
    return out;
}
}  // namespace

bool pendienteDeConversion(Conexion& con, const QString& nombre)
{
    if (!nombreValido(nombre))
        return false;
    // The database keeps its tables itself: the register of parameters is one.
    if (cuentaDe(con,
                 QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                "AND LOWER(TABLE_NAME) = 'velmo_parametros' AND TABLE_TYPE = 'BASE TABLE'"),
                 {nombre}) > 0)
        return true;
    // Moved: the conversion's first mark without its last, wherever the register is.
    for (const QString& b : {nombre, baseDeDatos(nombre)}) {
        try {
            const Recordset r =
                con.consulta(QStringLiteral("SELECT SUM(PROPIEDAD = ?), SUM(PROPIEDAD = ?) FROM `") + b +
                                 QStringLiteral("`.VELMO_PARAMETROS"),
                             {QString::fromLatin1(kMarcaConversion), QString::fromLatin1(kMarcaDatosSeparados)});
            return r.valor(0, 0).toLongLong() > 0 && r.valor(0, 1).toLongLong() == 0;
        } catch (const ErrorEjecucion&) {
            con.limpiarErrores();
        }
    }
    return false;
}

QString textoPendienteDeConversion(const QString& nombre)
{
    return QStringLiteral("La base de datos ") + nombre +
           QStringLiteral(
               " es de una versión anterior del programa y hay que convertirla antes de usarla.\r\n\r\n"
               "Un administrador del servidor de base de datos debe abrir la configuración inicial de la base de "
               "datos, que la convierte sin perder ninguno de sus datos.");
}

void Convierte_Base_Datos(Conexion& con, const QString& nombre, const QString& carpetaDb,
                          const std::function<void(int, int)>& progreso)
{
    if (!nombreValido(nombre))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(nombre));
    const QStringList todas = sentenciasDelEsquema(carpetaDb);
    if (!pendienteDeConversion(con, nombre))
        return;
    const QString datos = baseDeDatos(nombre);
    const int total = 4;
    int hechos = 0;
    const auto avanza = [&] {
        if (progreso)
            progreso(++hechos, total);
    };

    // Before anything changes, the mark that says a conversion began (it moves with the register).
    const QStringList propias =
        nombresDe(con,
                  QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                 "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"),
                  {nombre});
    con.ejecuta("USE `" + nombre + "`");
    if (!propias.isEmpty()) {
        marca(con, kMarcaConversion);
        con.ejecuta("CREATE DATABASE IF NOT EXISTS `" + datos + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
        // A table with triggers cannot move to another database: they are made again from the files below.
        for (const QString& d : nombresDe(
                 con, QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ?"),
                 {nombre}))
            con.ejecuta("DROP TRIGGER IF EXISTS `" + nombre + "`.`" + d + u'`');
        QStringList pares;
        for (const QString& t : propias)
            pares << u'`' + nombre + "`.`" + t + "` TO `" + datos + "`.`" + t + u'`';
        con.ejecuta("RENAME TABLE " + pares.join(QStringLiteral(", ")));
    }
    avanza();

    // The companion takes what the files make there; every statement of the schema files can run again.
    con.ejecuta("USE `" + datos + "`");
    QStringList rutinas, vistas;
    cargaEnDatos(con, todas, rutinas, vistas);
    avanza();

    // The database's routines are those of these files, whatever an older version left.
    con.ejecuta("USE `" + nombre + "`");
    for (const QString& s : rutinas) {
        const QString r = rutinaCreada(s);
        if (!r.isEmpty())
            con.ejecuta(QStringLiteral("DROP ") + r.section(u' ', 0, 0) + QStringLiteral(" IF EXISTS ") +
                        r.section(u' ', 1));
        con.ejecuta(s);
    }
    avanza();
    con.ejecuta(QStringLiteral("CALL VELMO_INSTALA_DERECHOS()"));
    for (const QString& s : vistas)
        con.ejecuta(s);
    con.ejecuta(QStringLiteral("CALL VELMO_INSTALA_DERECHOS()"));
    marca(con, kMarcaDatosSeparados);
    avanza();
}

bool instalacionSana(Conexion& con, const QString& nombre)
{
    if (!nombreValido(nombre))
        return false;
    try {
        return con.consulta(QStringLiteral("SELECT `") + nombre + QStringLiteral("`.VELMO_INSTALACION_SANA()"))
                   .valor(0, 0)
                   .toInt() == 1;
    } catch (const ErrorEjecucion&) {
        // No such database or function: what the repair makes.
        con.limpiarErrores();
        return false;
    }
}

void Rehace_Instalacion(Conexion& con, const QString& nombre, const QString& carpetaDb)
{
    if (!nombreValido(nombre))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(nombre));
    const QStringList todas = sentenciasDelEsquema(carpetaDb);
    con.ejecuta("CREATE DATABASE IF NOT EXISTS `" + nombre + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    con.ejecuta("USE `" + baseDeDatos(nombre) + "`");
    QStringList rutinas, vistas;
    cargaEnDatos(con, todas, rutinas, vistas);
    instalaEnBase(con, nombre, rutinas, vistas);
}

QStringList Rehace_Cuentas(Conexion& con, const QString& nombre)
{
    if (!nombreValido(nombre))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(nombre));
    con.ejecuta("USE `" + nombre + "`");
    con.ejecuta(QStringLiteral("CALL VELMO_REHACE_CUENTAS()"));
    return con.consulta(QStringLiteral("SELECT COALESCE(@velmo_cuentas_rehechas, '')"))
        .valor(0, 0)
        .toString()
        .split(u' ', Qt::SkipEmptyParts);
}

}  // namespace esquema
