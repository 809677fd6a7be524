#include "core/utilidades.h"
#include "core/errores.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

long numeroDeError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.error().numero;
    }
    return 0;
}

QByteArray leerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirBytes(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

}  // namespace

TEST(Tokens, CamposYCuentaConcuerdan)
{
    struct Caso {
        const char* texto;
        const char* separador;
        int cuenta;
        QStringList campos;
    };
    const Caso casos[] = {
        {"a;b;c", ";", 2, {"a", "b", "c"}},
        {"", ";", 0, {""}},
        {";", ";", 1, {"", ""}},
        {"$12$$7$", "$", 4, {"", "12", "", "7", ""}},
        {"uno", ";", 0, {"uno"}},
        {"aaaa", "aa", 2, {"", "", ""}},  // occurrences do not overlap
        {"aaa", "aa", 1, {"", "a"}},
        {"x||y|z", "||", 1, {"x", "y|z"}},
        {"año€;ñ", ";", 1, {"año€", "ñ"}},
        {"a;b", "", 0, {"a;b"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " / " + c.separador);
        const QString texto = QString::fromUtf8(c.texto);
        const QString sep = QString::fromUtf8(c.separador);
        ASSERT_EQ(Cuenta_Tokens(texto, sep), c.cuenta);
        for (int n = 1; n <= c.cuenta + 1; ++n)
            EXPECT_EQ(Dame_Token(texto, n, sep), c.campos[n - 1]) << "campo " << n;
        EXPECT_EQ(Dame_Token(texto, c.cuenta + 2, sep), QString());
        EXPECT_EQ(Dame_Token(texto, 0, sep), QString());
    }
}

TEST(Tokens, BuscaTokenDevuelveElPrimerCodigo)
{
    struct Caso {
        const char* texto;
        bool encontrado;
        const char* token;
    };
    const Caso casos[] = {
        {"SELECT * FROM (@SQL_CLIENTES) x WHERE @SQL_FILTRO", true, "CLIENTES"},
        {"@SQL_A1_B2,x", true, "A1_B2"},
        {"sin codigos", false, ""},
        {"@sql_MINUSCULAS", false, ""},  // the prefix is matched exactly
        {"@SQL_ suelto y luego @SQL_BUENO", true, "BUENO"},
        {"al final @SQL_", false, ""},
        {"@SQL_AÑO_1'", true, "AÑO_1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QString token = QStringLiteral("basura");
        bool encontrado = !c.encontrado;
        Busca_Token(QString::fromUtf8(c.texto), token, QStringLiteral("@SQL_"), encontrado);
        EXPECT_EQ(encontrado, c.encontrado);
        EXPECT_EQ(token, QString::fromUtf8(c.token));
    }
}

TEST(Texto, ReemplazaTodasLasApariciones)
{
    EXPECT_EQ(Reemplaza_Texto("@T y @T", "@T", "X"), "X y X");
    EXPECT_EQ(Reemplaza_Texto("aa", "a", "aa"), "aaaa");         // inserted text is not searched again
    EXPECT_EQ(Reemplaza_Texto("@t y @T", "@T", "X"), "@t y X");  // case-sensitive
    EXPECT_EQ(Reemplaza_Texto("abc", "", "X"), "abc");
    EXPECT_EQ(Reemplaza_Texto("añoñ", "ñ", "n"), "anon");
}

TEST(FechaSQL, LiteralesPorFormato)
{
    struct Caso {
        QVariant fecha;
        int formato;
        const char* literal;
    };
    const Caso casos[] = {
        {"31/12/2024", 3, "'2024-12-31'"},
        {"1/2/2024", 3, "'2024-02-01'"},
        {" 29/02/2024 ", 1, "'2024-02-29'"},
        {"31/12/2024 23:59:58", 3, "'2024-12-31'"},  // the whole day: BETWEEN holds on the last day
        {"31/12/2024 23:59:58", 0, "'2024-12-31 23:59:58'"},
        {"31/12/2024 7:05", 0, "'2024-12-31 07:05:00'"},
        {"31/12/2024", 0, "'2024-12-31 00:00:00'"},
        {"01/01/2008", 4, "2008-01-01 00:00:00"},
        {"2024-03-05", 3, "'2024-03-05'"},
        {"2024-03-05 10:11:12", 4, "2024-03-05 10:11:12"},
        {"2024-03-05T10:11:12.345", 0, "'2024-03-05 10:11:12'"},
        {QDate(2023, 6, 1), 3, "'2023-06-01'"},
        {QDateTime(QDate(2023, 6, 1), QTime(8, 30)), 0, "'2023-06-01 08:30:00'"},
        {"", 3, "NULL"},
        {"   ", 0, "NULL"},
        {QVariant(), 1, "NULL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha.toString().toStdString() + " formato " + std::to_string(c.formato));
        EXPECT_EQ(Formatea_Fecha_SQL(c.fecha, c.formato), QString::fromUtf8(c.literal));
    }
}

TEST(FechaSQL, TextoQueNoEsFechaEsError13)
{
    const char* malas[] = {
        "31/02/2024", "2024-13-01", "hoy", "12/2024", "31/12/24", "1/1/2024 25:00", "2024-01-01'; DROP TABLE x; --",
        "00/01/2024"};
    for (const char* t : malas) {
        SCOPED_TRACE(t);
        EXPECT_EQ(numeroDeError([&] { Formatea_Fecha_SQL(QString::fromUtf8(t), 3); }), errores::kTipoNoValido);
    }
    EXPECT_EQ(numeroDeError([] { Formatea_Fecha_SQL(QString(), 4); }), errores::kTipoNoValido);
    EXPECT_EQ(numeroDeError([] { Formatea_Fecha_SQL("01/01/2024", 2); }), 5);
}

TEST(Carpetas, CreaDirectorio)
{
    QTemporaryDir tmp;
    const QString anidada = tmp.filePath("a/b/c/");
    EXPECT_TRUE(Crea_Directorio(anidada));
    EXPECT_TRUE(QFileInfo(anidada).isDir());
    EXPECT_TRUE(Crea_Directorio(anidada));  // already there

    escribirBytes(tmp.filePath("fichero"), "x");
    EXPECT_FALSE(Crea_Directorio(tmp.filePath("fichero")));
    EXPECT_FALSE(Crea_Directorio(tmp.filePath("fichero/debajo/")));
    EXPECT_FALSE(Crea_Directorio(""));
}

class FicheroIni : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString ruta = tmp.filePath("VELMO.INI");
};

TEST_F(FicheroIni, LecturaSinDistinguirMayusculas)
{
    escribirBytes(ruta,
                  "; cabecera\r\n"
                  "[Base_Datos]\r\n"
                  "  Nombre_BD_Local =  MI_BD  \r\n"
                  "VACIA=\r\n"
                  "sin igual\r\n"
                  "[otra]\r\n"
                  "NOMBRE_BD_LOCAL=de otra seccion\r\n"
                  "[BASE_DATOS]\r\n"
                  "NOMBRE_BD_LOCAL=segunda seccion repetida\r\n"
                  "RUTA=C:=D\r\n");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "nombre_bd_local", "def", ruta, false), "MI_BD");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "VACIA", "def", ruta, false), "");  // present but empty is not missing
    EXPECT_EQ(Lee_INI("BASE_DATOS", "sin igual", "def", ruta, false), "def");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "RUTA", "def", ruta, false), "def");  // only the first section counts
    EXPECT_EQ(Lee_INI("OTRA", "NOMBRE_BD_LOCAL", "def", ruta, false), "de otra seccion");
    EXPECT_EQ(Lee_INI("NO_HAY", "X", "def", ruta, false), "def");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "NO_HAY", "", tmp.filePath("no_existe.ini"), false), "");
    EXPECT_FALSE(QFile::exists(tmp.filePath("no_existe.ini")));
}

TEST_F(FicheroIni, EscrituraCambiaSoloSuLinea)
{
    const QByteArray original =
        "\xEF\xBB\xBF; comentario\r\n"
        "[DATOS_LOCALES]\r\n"
        "Path_Local = /opt/velmo/\r\n"
        "# otro comentario\r\n"
        "Path_Log=/opt/velmo/LOG/\r\n"
        "\r\n"
        "[FTP]\r\n"
        "PUERTO_FTP=21\r\n";
    escribirBytes(ruta, original);

    Escribe_INI("datos_locales", "PATH_LOCAL", "/srv/año/", ruta);
    Escribe_INI("DATOS_LOCALES", "Path_Control", "/srv/CONTROL/", ruta);
    Escribe_INI("BASE_DATOS", "ULTIMA_ENTRADA", "0", ruta);
    EXPECT_EQ(Lee_INI("FTP", "SERVER_FTP", "ftp.ejemplo", ruta, true), "ftp.ejemplo");

    EXPECT_EQ(leerBytes(ruta), QByteArray("\xEF\xBB\xBF; comentario\r\n"
                                          "[DATOS_LOCALES]\r\n"
                                          "Path_Local=/srv/año/\r\n"
                                          "# otro comentario\r\n"
                                          "Path_Log=/opt/velmo/LOG/\r\n"
                                          "Path_Control=/srv/CONTROL/\r\n"
                                          "\r\n"
                                          "[FTP]\r\n"
                                          "PUERTO_FTP=21\r\n"
                                          "SERVER_FTP=ftp.ejemplo\r\n"
                                          "\r\n"
                                          "[BASE_DATOS]\r\n"
                                          "ULTIMA_ENTRADA=0\r\n"));
    EXPECT_EQ(Lee_INI("DATOS_LOCALES", "Path_Local", "", ruta, false), "/srv/año/");
}

TEST_F(FicheroIni, EscrituraCreaElFichero)
{
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Utilizar_Excel", "N", ruta, true), "N");
    Escribe_INI("PARAMETROS_APLICACION", "Zoom_Impresion", "6", ruta);
    EXPECT_EQ(leerBytes(ruta), QByteArray("[PARAMETROS_APLICACION]\nUtilizar_Excel=N\nZoom_Impresion=6\n"));
}

TEST_F(FicheroIni, FicheroIlegibleNoSeToca)
{
    const char binario[] = "[BASE_DATOS]\nA=1\n\x00\x01\x02\xff\xfe binario";
    const QByteArray basura(binario, sizeof(binario) - 1);
    const QByteArray latin1(
        "[BASE_DATOS]\nNOMBRE=espa\xf1"
        "a\n");
    for (const QByteArray& contenido : {basura, latin1}) {
        escribirBytes(ruta, contenido);
        EXPECT_EQ(numeroDeError([&] { Lee_INI("BASE_DATOS", "A", "", ruta, false); }), 75);
        EXPECT_EQ(numeroDeError([&] { Lee_INI("BASE_DATOS", "B", "x", ruta, true); }), 75);
        EXPECT_EQ(numeroDeError([&] { Escribe_INI("BASE_DATOS", "A", "2", ruta); }), 75);
        EXPECT_EQ(leerBytes(ruta), contenido);
    }
    EXPECT_EQ(numeroDeError([&] { Lee_INI("BASE_DATOS", "A", "", tmp.path(), false); }), 75);  // a folder
}

TEST_F(FicheroIni, EscrituraImposibleNoDejaNada)
{
    escribirBytes(tmp.filePath("fichero"), "x");
    const QString dentroDeFichero = tmp.filePath("fichero/VELMO.INI");
    EXPECT_EQ(numeroDeError([&] { Escribe_INI("S", "K", "V", dentroDeFichero); }), 75);
    EXPECT_EQ(numeroDeError([&] { Lee_INI("S", "K", "V", dentroDeFichero, true); }), 75);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"fichero"});
}

TEST_F(FicheroIni, ValorQueRomperiaLineasSeRechaza)
{
    escribirBytes(ruta, "[S]\nK=1\n");
    struct Caso {
        const char* seccion;
        const char* clave;
        const char* valor;
    };
    const Caso casos[] = {{"S", "K", "2\n[OTRA]\nX=3"}, {"S", "K=J", "2"}, {"S", "[X]", "2"},
                          {"S]\n[T", "K", "2"},         {"", "K", "2"},    {"S", " ", "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.seccion) + "|" + c.clave + "|" + c.valor);
        EXPECT_EQ(numeroDeError([&] { Escribe_INI(c.seccion, c.clave, c.valor, ruta); }), 5);
    }
    EXPECT_EQ(leerBytes(ruta), QByteArray("[S]\nK=1\n"));
}
