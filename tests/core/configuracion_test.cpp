#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/modulo.h"
#include "core/usuario.h"
#include "core/utilidades.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QByteArray leerBytesConfiguracion(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirBytesConfiguracion(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// Sets an environment variable for one scope and puts the old value back.
class Entorno {
public:
    Entorno(const char* nombre, const QByteArray& valor)
        : nombre_(nombre),
          habia_(qEnvironmentVariableIsSet(nombre))
    {
        antes_ = qgetenv(nombre);
        if (valor.isNull())
            qunsetenv(nombre);
        else
            qputenv(nombre, valor);
    }
    ~Entorno()
    {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

class Configuracion : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        G_Unidad = tmp.path();
        G_Fichero_Log.reset();
    }
    void TearDown() override
    {
        G_Fichero_Log.reset();
        G_Unidad.clear();
        mensajes::limpiar();
        mensajes::guion(false);
    }

    // A complete settings file whose folders all lie in the temporary folder.
    QByteArray completo(const QByteArray& extra = {}) const
    {
        const QByteArray t = tmp.path().toUtf8();
        return "[PARAMETROS_APLICACION]\nUtilizar_Excel=N\nUtilizar_Outlook=N\nUtilizar_Preview=N\nZoom_Impresion=4\n"
               "[DATOS_LOCALES]\nPath_Local=" +
               t + "/LOCAL/\nPath_Log=" + t + "/LOG/\nPath_Control=" + t + "/CONTROL/\nPath_Base_Datos_Local=" + t +
               "/BD/\nPath_Fusionados=" + t + "/FUSIONADOS/\n" + extra +
               "[BASE_DATOS]\nNOMBRE_BD_LOCAL=VELMO_EXT\nNOMBRE_BD_SERVIDOR=VELMO_EXT\nNOMBRE_BD_TEMPORAL=VELMO_EXT\n"
               "[EXPORTACION_DATOS]\nPath_Exportacion=" +
               t + "/EXPORTACION/\n";
    }

    QTemporaryDir tmp;
    QString ruta = tmp.filePath("VELMO.INI");
};

}  // namespace

TEST_F(Configuracion, FicheroAusenteSeCreaConLasClavesQueSeGuardan)
{
    const Entorno sinDatos("VELMO_DATOS", QByteArray());
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_TRUE(mensajes::textos().isEmpty());

    // The working folders are the user's, under the data folder, never beside the executable.
    const QByteArray programa =
        (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/VELMO").toUtf8();
    ASSERT_FALSE(programa.startsWith(QCoreApplication::applicationDirPath().toUtf8()));
    EXPECT_EQ(leerBytesConfiguracion(ruta),
              "[PARAMETROS_APLICACION]\nUtilizar_Excel=N\nUtilizar_Outlook=N\nUtilizar_Preview=N\n"
              "Zoom_Impresion=6\n\n"
              "[DATOS_LOCALES]\nPath_Local=" +
                  programa + "/\nPath_Log=" + programa + "/LOG/\nPath_Control=" + programa +
                  "/CONTROL/\nPath_Fusionados=" + tmp.path().toUtf8() +
                  "/VELMO/\n\n"
                  "[BASE_DATOS]\nNOMBRE_BD_LOCAL=VELMO_EXT\nNOMBRE_BD_SERVIDOR=VELMO_EXT\n"
                  "NOMBRE_BD_TEMPORAL=VELMO_EXT\n\n"
                  "[EXPORTACION_DATOS]\nPath_Exportacion=" +
                  programa + "/EXPORTACION/\n");

    EXPECT_FALSE(G_Utilizar_Excel);
    EXPECT_EQ(G_Zoom_Impresion, 6);
    EXPECT_EQ(G_Path_Base_Datos_Local, QString::fromUtf8(programa) + "/BASE_DATOS/");
    EXPECT_EQ(G_Nombre_Base_Datos_Local, "VELMO.MDB");
    EXPECT_EQ(G_Ultima_Entrada, "1");
    EXPECT_EQ(G_Direccion_Local, "");  // sends the installation to the first database set-up
    EXPECT_EQ(G_Nombre_BD_Servidor, "VELMO_EXT");

    // A second read finds every key and leaves the file alone.
    const QByteArray creado = leerBytesConfiguracion(ruta);
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_EQ(leerBytesConfiguracion(ruta), creado);
}

// The installation's data folder named by VELMO_DATOS holds the working folders its files are written to.
TEST_F(Configuracion, LaCarpetaDeDatosDelEntornoRecibeLasCarpetasDeTrabajo)
{
    const QString datos = tmp.filePath("instalacion");
    const Entorno e("VELMO_DATOS", (datos + "//").toUtf8());
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_EQ(QStringList({G_Path_Local, G_Path_Exportacion, G_Path_Control}),
              QStringList({datos + "/", datos + "/EXPORTACION/", datos + "/CONTROL/"}));
    EXPECT_TRUE(leerBytesConfiguracion(ruta).contains("Path_Local=" + datos.toUtf8() + "/\n"));
}

TEST_F(Configuracion, SinCarpetaBaseFusionadosVaAlHogar)
{
    G_Unidad.clear();
    QTemporaryDir hogar;
    Entorno home("HOME", hogar.path().toUtf8());
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_EQ(G_Path_Fusionados, hogar.path() + "/VELMO/");
}

TEST_F(Configuracion, ValoresLeidos)
{
    const QByteArray t = tmp.path().toUtf8();
    escribirBytesConfiguracion(
        ruta,
        "[PARAMETROS_APLICACION]\nUtilizar_Excel=s\nUtilizar_Outlook=S\nUtilizar_Preview=SI\n"
        "Zoom_Impresion= 3 \n"
        "[DATOS_LOCALES]\nPath_Local=/datos/velmo\nPath_Control=\nPath_Log=" +
            t +
            "/LOG/\n"
            "[BASE_DATOS]\nULTIMA_ENTRADA=0\nDIRECCION_LOCAL=servidor-local\nIP_SERVIDOR=10.0.0.7\n");
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_FALSE(G_Utilizar_Excel);  // only "S" reads as true
    EXPECT_TRUE(G_Utilizar_Outlook);
    EXPECT_FALSE(G_Utilizar_Preview);
    EXPECT_EQ(G_Zoom_Impresion, 3);
    EXPECT_EQ(G_Path_Local, "/datos/velmo/");
    EXPECT_EQ(G_Path_Control, "/");
    EXPECT_EQ(G_Path_Log, tmp.path() + "/LOG/");
    EXPECT_EQ(G_Ultima_Entrada, "0");
    EXPECT_EQ(G_Direccion_Local, "servidor-local");
    EXPECT_EQ(G_IP_Servidor, "10.0.0.7");
    // The separator goes into the variable only; the file keeps what was typed.
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Local", "?", ruta, false), "/datos/velmo");
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Control", "?", ruta, false), "");
}

// The start reads every key in one pass; the rules of a single key still hold: names without regard to
// case, the first section of a name wins, a key of a later section of that name is not seen.
TEST_F(Configuracion, LecturaDeUnaVezSigueLasReglasDeCadaClave)
{
    escribirBytesConfiguracion(ruta, completo() +
                                         "[base_datos]\nDIRECCION_LOCAL=segunda\n[Base_Datos]\nIP_LOCAL=9\n"
                                         "[ BASE_DATOS ]\nip_servidor= 10.1.1.1 \n");
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_EQ(G_Nombre_BD_Local, "VELMO_EXT");
    EXPECT_EQ(G_Direccion_Local, "");  // only in a later section of the same name
    EXPECT_EQ(G_IP_Local, "");
    EXPECT_EQ(G_IP_Servidor, "");
    EXPECT_EQ(G_Zoom_Impresion, 4);
    EXPECT_EQ(G_Path_Exportacion, tmp.path() + "/EXPORTACION/");
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(Configuracion, ZoomQueNoEsNumeroPasaPorElControlDeErrores)
{
    escribirBytesConfiguracion(ruta, completo().replace("Zoom_Impresion=4", "Zoom_Impresion=grande"));
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    ASSERT_EQ(mensajes::textos().size(), 2);
    EXPECT_TRUE(mensajes::textos()[0].startsWith(QStringLiteral("Error Nº : ( 13) ")));
    EXPECT_TRUE(mensajes::textos()[0].contains(QStringLiteral("Proceso : Lerr_Fichero_INI\r\n")));
    EXPECT_EQ(G_Path_Exportacion, tmp.path() + "/EXPORTACION/");  // the reading went on

    mensajes::limpiar();
    mensajes::responder(Boton::Abortar);
    EXPECT_THROW(Lerr_Fichero_INI(ruta), Abortar);
}

TEST_F(Configuracion, FicheroIlegibleAvisaYNoSeEscribe)
{
    const char binario[] = "[PARAMETROS_APLICACION]\nUtilizar_Excel=N\n\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\xff";
    const QByteArray basura(binario, sizeof(binario) - 1);
    escribirBytesConfiguracion(ruta, basura);
    EXPECT_FALSE(Lerr_Fichero_INI(ruta));
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const mensajes::Mensaje& m = mensajes::mostrados()[0];
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("El fichero de configuración no se puede leer:\r\n\r\n") + ruta));
    EXPECT_TRUE(m.texto.contains(QStringLiteral("no es un fichero de texto UTF-8")));
    EXPECT_EQ(m.icono, Icono::Critico);
    EXPECT_EQ(leerBytesConfiguracion(ruta), basura);

    QString enCarpeta = tmp.path();
    mensajes::limpiar();
    EXPECT_FALSE(IniciaAplicacion(enCarpeta));
    EXPECT_EQ(mensajes::textos().size(), 1);
}

// A value that the settings text cannot hold is refused when written: the file stays as it was and the
// next start reads it. Before, it was written and every later start failed on the whole file.
TEST_F(Configuracion, ValorConCaracterDeControlSeRechazaYElArranqueSigueLeyendo)
{
    escribirBytesConfiguracion(ruta, completo());
    const QByteArray antes = leerBytesConfiguracion(ruta);
    struct Caso {
        const char* que;
        QString valor;
    };
    const Caso casos[] = {
        {"start of heading", QStringLiteral("a\x01z")},       {"escape sequence", QStringLiteral("\x1b[31mrojo")},
        {"nul", QString(QChar(u'\0')) + QStringLiteral("x")}, {"delete", QStringLiteral("x\x7f")},
        {"line break", QStringLiteral("uno\ndos")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        mensajes::limpiar();
        mensajes::responder(Boton::Ignorar);
        mensajes::responder(Boton::No);
        trap([&] { Escribe_INI(SECCION_BASE_DATOS, QStringLiteral("DIRECCION_LOCAL"), c.valor, ruta); });
        ASSERT_FALSE(mensajes::textos().isEmpty());
        EXPECT_TRUE(mensajes::textos()[0].contains(QStringLiteral("DIRECCION_LOCAL")))
            << mensajes::textos()[0].toStdString();
        EXPECT_EQ(leerBytesConfiguracion(ruta), antes);
    }
    // A tab is text: it is kept.
    Escribe_INI(SECCION_BASE_DATOS, QStringLiteral("DIRECCION_LOCAL"), QStringLiteral("a\tb"), ruta);
    mensajes::limpiar();
    ASSERT_TRUE(Lerr_Fichero_INI(ruta));
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(G_Direccion_Local, QStringLiteral("a\tb"));
    EXPECT_EQ(G_Zoom_Impresion, 4);
}

TEST_F(Configuracion, CarpetaInexistenteNoCreaNada)
{
    const QString dentro = tmp.filePath("no_existe/VELMO.INI");
    EXPECT_FALSE(Lerr_Fichero_INI(dentro));
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith(QStringLiteral("No se puede crear el fichero de configuración:")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("no_existe")));
}

TEST_F(Configuracion, CarpetaDeTrabajoQueNoSePuedeCrear)
{
    struct Caso {
        const char* clave;
        const char* etiqueta;
        bool arranca;
    };
    const Caso casos[] = {
        {"Path_Log", "No se ha podido crear el directorio (LOCAL):", false},
        {"Path_Control", "No se ha podido crear el directorio (CONTROL):", false},
        {"Path_Exportacion", "No se ha podido crear el directorio (EXPORTACION):", false},
        {"Path_Base_Datos_Local", "No se ha podido crear el directorio (BASE DE DATOS LOCAL):", true},
        {"Path_Fusionados", "No se ha podido crear el directorio (FUSIONADOS):", true},
    };
    escribirBytesConfiguracion(tmp.filePath("bloqueo"), "un fichero donde debería ir una carpeta");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        mensajes::limpiar();
        escribirBytesConfiguracion(ruta, completo());
        const QString seccion = QString(c.clave) == "Path_Exportacion" ? "EXPORTACION_DATOS" : "DATOS_LOCALES";
        const QString bloqueada = tmp.filePath("bloqueo/CARPETA");
        Escribe_INI(seccion, c.clave, bloqueada, ruta);

        QString r = ruta;
        EXPECT_EQ(IniciaAplicacion(r), c.arranca);
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.etiqueta) + "\r\n\r\n" + bloqueada +
                                                  "/ en la ruta indicada en \r\n\r\n" + ruta});
        EXPECT_EQ(mensajes::mostrados()[0].botones, Botones(Boton::Aceptar));
    }
    for (const char* creada : {"LOG", "CONTROL", "EXPORTACION", "BD", "FUSIONADOS"})
        EXPECT_TRUE(QFileInfo(tmp.filePath(creada)).isDir()) << creada;
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("LOCAL")));  // the local folder is not created
}

TEST_F(Configuracion, ArranqueConRutaVaciaUsaLaDelEntornoYTraza)
{
    escribirBytesConfiguracion(ruta, completo());
    Entorno ini("VELMO_INI", ruta.toUtf8());
    G_Fichero_Log = std::make_unique<QFile>(tmp.filePath("Velmo_Entrada.log"));
    ASSERT_TRUE(G_Fichero_Log->open(QIODevice::WriteOnly | QIODevice::Truncate));

    G_Usuario.CODIGO = "ADMIN";
    G_Usuario.NIVEL = 1;
    G_Usuario.Password = "secreto";

    QString r;
    ASSERT_TRUE(IniciaAplicacion(r));
    EXPECT_EQ(G_Usuario.CODIGO, "");
    EXPECT_EQ(G_Usuario.NIVEL, 0);
    EXPECT_EQ(G_Usuario.Password, "");
    EXPECT_EQ(r, ruta);
    EXPECT_EQ(G_Version, "1.0.65");
    EXPECT_EQ(G_Zoom_Impresion, 4);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(leerBytesConfiguracion(tmp.filePath("Velmo_Entrada.log")),
              "IniciaAplicacion (1)\nIniciaAplicacion (2)\nIniciaAplicacion (3)\nLeer Ini (1)\nLeer Ini (2)\n"
              "Fin Leer Ini\nIniciaAplicacion (4)\nIniciaAplicacion (5)\nIniciaAplicacion (6)\n");
}

TEST(RutaFicheroIni, LineaDeOrdenesEntornoYRutaNormal)
{
    struct Caso {
        QStringList argumentos;
        QByteArray entorno;  // null: VELMO_INI unset
        QString esperada;
    };
    const QString normal = QCoreApplication::applicationDirPath() + "/" +
                           QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".INI";
    const Caso casos[] = {
        {{"velmo"}, QByteArray(), normal},
        {{"velmo", "--ini", "/etc/velmo/a.ini"}, QByteArray(), "/etc/velmo/a.ini"},
        {{"velmo", "LOG", "--ini=/etc/velmo/b.ini"}, QByteArray(), "/etc/velmo/b.ini"},
        {{"velmo", "--ini", "relativo.ini"}, QByteArray(), QDir::current().absoluteFilePath("relativo.ini")},
        {{"velmo"}, "/srv/c.ini", "/srv/c.ini"},
        {{"velmo", "--ini", "/etc/velmo/a.ini"}, "/srv/c.ini", "/etc/velmo/a.ini"},
        {{"velmo", "--ini"}, QByteArray(), normal},
        {{"velmo"}, "", normal},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.argumentos.join(' ') + " VELMO_INI=" + c.entorno).toStdString());
        Entorno e("VELMO_INI", c.entorno);
        EXPECT_EQ(Ruta_Fichero_INI(c.argumentos), c.esperada);
    }
}

TEST_F(Configuracion, DialogoDeFicheroEmpiezaEnDocumentosConNombreSugerido)
{
    // A user whose desktop names a documents folder that is not there starts in his home folder: the
    // dialogue would otherwise offer the missing folder's name ("Documents") as the file's name.
    const QString casa = tmp.filePath("casa");
    ASSERT_TRUE(QDir().mkpath(casa));
    Entorno home("HOME", casa.toUtf8());
    Entorno xdg("XDG_CONFIG_HOME", (casa + "/.config").toUtf8());
    ASSERT_FALSE(QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    EXPECT_EQ(Inicio_Dialogo_Fichero({}, "Acta", "*.pdf"), casa + "/Acta.pdf");
    EXPECT_EQ(Inicio_Dialogo_Fichero({}), casa);

    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documentos));
    struct Caso {
        QString carpeta, titulo, filtro, esperado;
    };
    const Caso casos[] = {
        {tmp.path(), {}, {}, tmp.path()},
        {tmp.path() + "/", "Balance", "*.xlsx", tmp.path() + "/Balance.xlsx"},
        {{}, "Balance: 2024/25", "*.PDF", documentos + "/Balance_ 2024_25.pdf"},
        {tmp.filePath("no_existe"), "Acta.pdf", "*.pdf", documentos + "/Acta.pdf"},
        {{}, "Indice", "*.*", documentos + "/Indice"},
        {{}, "  ", "*.pdf", documentos},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString() + " en " + c.carpeta.toStdString());
        EXPECT_EQ(Inicio_Dialogo_Fichero(c.carpeta, c.titulo, c.filtro), c.esperado);
    }
}
