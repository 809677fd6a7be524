#include "sync/conexiones_sinc.h"
#include "core/mensajes.h"
#include "sync/dos_servidores.h"

#include <QTemporaryDir>

namespace {

using ConexionesSinc = DosServidores;

TEST(MismaMaquina, ComparaComoElServidorLaDistingue)
{
    struct Caso {
        const char* login;
        const char* elegido;
        bool misma;
    };
    const Caso casos[] = {
        {"central.firma", "CENTRAL.FIRMA", true},
        {" central.firma ", "central.firma  ", true},
        {"central.firma", "central.firma;PORT=3307", true},
        {"central.firma", "central.firma;port=3307", false},  // only "PORT" in capitals cuts the address
        {"central.firma", "otra.firma", false},
        {"", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.elegido);
        EXPECT_EQ(sinc::mismaMaquina(QString::fromLatin1(c.login), QString::fromLatin1(c.elegido)), c.misma);
    }
}

TEST_F(ConexionesSinc, ServidoresDelFicheroDeAjustes)
{
    QTemporaryDir dir;
    const auto vacio = sinc::Carga_BBDD(dir.filePath(QStringLiteral("no_existe.INI")));
    ASSERT_EQ(vacio.size(), 2u);
    EXPECT_EQ(vacio[0].tipo, "SERVIDOR_CENTRAL");
    EXPECT_EQ(vacio[1].tipo, "SERVIDOR_TEMPORAL");
    EXPECT_TRUE(vacio[0].direccion().isEmpty());
    const auto lista = sinc::Carga_BBDD(escribeIni(dir));
    EXPECT_EQ(lista[0].nombreBD, base2());
    EXPECT_EQ(lista[0].direccion(), servidor2());
}

TEST_F(ConexionesSinc, VersionesDistintasNoSeSincronizan)
{
    struct Caso {
        QVariant origen;  // invalid: no row
        QVariant destino;
        bool puede;
        const char* mensaje;
    };
    const QString crlf = QStringLiteral("\r\n");
    const Caso casos[] = {
        {QStringLiteral("1.0.65"), QStringLiteral(" 1.0.65 "), true, ""},
        {QStringLiteral("1.0.65"), QStringLiteral("1.0.065"), false,
         "Las versiones de las base de datos son distintas."},
        {QVariant(), QStringLiteral("1.0.65"), false, "Versión de la base de datos origen erronea"},
        {QStringLiteral("1.0.65"), QVariant(QMetaType(QMetaType::QString)), false,
         "Versión de la base de datos destino erronea"},
    };
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    const auto pon = [](Conexion& c, const QVariant& v) {
        c.ejecuta(QStringLiteral("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'"));
        if (v.isValid())
            c.ejecuta(QStringLiteral("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('VERSION_BD', ?)"), {v});
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes::limpiar();
        pon(admin2(), c.origen);
        pon(G_Conexion, c.destino);
        EXPECT_EQ(sinc::Puedo_Sincronizar(servidor, local), c.puede);
        if (c.puede)
            EXPECT_TRUE(mensajes::textos().isEmpty());
        else
            EXPECT_TRUE(mensajes::textos().value(0).startsWith(QString::fromUtf8(c.mensaje)));
    }
    pon(admin2(), QStringLiteral("1.0.65"));
    pon(G_Conexion, QStringLiteral("1.0.65"));
}

TEST_F(ConexionesSinc, ProyectosConDerechoDelUsuarioEnElServidor)
{
    creaProyecto(80, 0, 15);
    creaProyecto(81, 0, 16);
    Conexion servidor = conectaSinc();
    const auto lista = sinc::proyectosDeUsuario(servidor, QStringLiteral("15"));
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].id, 80);
    EXPECT_EQ(lista[0].cliente, "Cliente Uno, S.A.");  // a blank personal name shows the company's
    EXPECT_TRUE(sinc::proyectosDeUsuario(servidor, QStringLiteral("99")).empty());
}

}  // namespace
