#include "support/db/base_prueba.h"

#include "core/errores.h"
#include "core/utilidades.h"
#include "startup/ajustes_ini.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin fichero>");
}

TEST(AjustesIni, EscribirVariasClavesEsTodoONada)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("VELMO.INI");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; comentario\n[BASE_DATOS]\nDIRECCION_LOCAL=antes\n");
    }
    const QByteArray original = contenido(ruta);
    const QList<ajustes_ini::Entrada> buenas{{"BASE_DATOS", "DIRECCION_LOCAL", "nuevo"},
                                             {"DATOS_LOCALES", "Path_Log", "/tmp/log"}};

    // A key that cannot be written (a line break in its value) comes after a good one: neither stays.
    QList<ajustes_ini::Entrada> conMala = buenas;
    conMala.push_back({"BASE_DATOS", "IP_LOCAL", "1.2.3.4\nDIRECCION_LOCAL=colado"});
    EXPECT_THROW(ajustes_ini::escribirClaves(ruta, conMala), ErrorEjecucion);
    EXPECT_EQ(contenido(ruta), original);

    // A file marked read-only is never rewritten, even by an account that could.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_THROW(ajustes_ini::escribirClaves(ruta, buenas), ErrorEjecucion);
    EXPECT_EQ(contenido(ruta), original);
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);

    // A missing file in a missing folder: nothing is created.
    const QString enNingunaParte = dir.filePath("no/existe/VELMO.INI");
    EXPECT_THROW(ajustes_ini::escribirClaves(enNingunaParte, buenas), ErrorEjecucion);
    EXPECT_FALSE(QFile::exists(enNingunaParte));

    ajustes_ini::escribirClaves(ruta, buenas);
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_LOCAL", "?", ruta, false), "nuevo");
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Log", "?", ruta, false), "/tmp/log");
    EXPECT_TRUE(contenido(ruta).startsWith("; comentario\n"));
}

class PruebaConexion : public BaseDePrueba {};

TEST_F(PruebaConexion, LecturaYEscrituraNoDejanFilasDePrueba)
{
    // A scratch row an older, failed check left behind goes too.
    con().ejecuta(
        "INSERT INTO pro_datos_asientos_importados (ID, ID_PROYECTO, VERSION, AGNO) "
        "VALUES (7, -999, 1, 2008)");
    QList<int> avance;
    QString error;
    EXPECT_TRUE(ajustes_ini::pruebaLectura(
        con(), [&](int p) { avance << p; }, error))
        << error.toStdString();
    ASSERT_FALSE(avance.isEmpty());
    EXPECT_EQ(avance.back(), 100);
    avance.clear();
    EXPECT_TRUE(ajustes_ini::pruebaEscritura(
        con(), [&](int p) { avance << p; }, error))
        << error.toStdString();
    EXPECT_EQ(avance.size(), 50);
    EXPECT_EQ(contarFilas("pro_datos_asientos_importados", "ID_PROYECTO = -999"), 0);
    EXPECT_FALSE(con().enTransaccion());
}

TEST_F(PruebaConexion, TablaDeTextosVaciaHaceFallarLaLectura)
{
    Transaccion t(con());
    con().ejecuta("DELETE FROM app_textos_documentos_dinamicos");
    QString error;
    EXPECT_FALSE(ajustes_ini::pruebaLectura(con(), {}, error));
    EXPECT_TRUE(
        error.startsWith("Se ha producido el siguiente error al intentar leer de la base de datos:\r\n\r\n(Nº:"))
        << error.toStdString();
}

TEST_F(PruebaConexion, EscrituraFallidaDaLosErroresDelServidor)
{
    con().ejecuta("CREATE TEMPORARY TABLE pro_datos_asientos_importados (ID INT)");
    QString error;
    const bool ok = ajustes_ini::pruebaEscritura(con(), {}, error);
    con().ejecuta("DROP TEMPORARY TABLE pro_datos_asientos_importados");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(
        error.startsWith("Se ha producido el siguiente error al intentar escribir en la base de datos:\r\n\r\n(Nº:"))
        << error.toStdString();
    EXPECT_EQ(contarFilas("pro_datos_asientos_importados", "ID_PROYECTO = -999"), 0);
}

TEST_F(PruebaConexion, ServidorInalcanzableDaElMotivo)
{
    const char* servidores[] = {"maquina-que-no-existe.invalid", "127.0.0.1:1"};
    for (const char* s : servidores) {
        SCOPED_TRACE(s);
        QString motivo;
        Conexion c = ajustes_ini::conectar(s, nombreBase(), "Admin", "secreto-no-visto", motivo);
        EXPECT_FALSE(c.abierta());
        EXPECT_FALSE(motivo.isEmpty());
        EXPECT_FALSE(motivo.contains("secreto-no-visto"));
    }
    // Names the server cannot take (256 characters, a database name with a quote): told in Spanish.
    struct Caso {
        QString servidor;
        QString base;
        const char* mensaje;
    };
    const Caso largos[] = {
        {QString(256, u'm'), nombreBase(), "El nombre del servidor no puede tener más de 255 caracteres."},
        {servidor(), QString(256, u'b'), "El nombre de la base de datos no es válido"},
        {servidor(), "base'x", "El nombre de la base de datos no es válido"},
    };
    for (const Caso& l : largos) {
        QString motivo;
        Conexion c = ajustes_ini::conectar(l.servidor, l.base, usuarioServidor(), passwordServidor(), motivo);
        EXPECT_FALSE(c.abierta());
        EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(l.mensaje))) << motivo.toStdString();
    }
    QString motivo;
    Conexion c = ajustes_ini::conectar(servidor(), nombreBase(), usuarioServidor(), passwordServidor(), motivo);
    EXPECT_TRUE(c.abierta()) << motivo.toStdString();
}

}  // namespace
