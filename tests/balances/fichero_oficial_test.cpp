#include "balances/fichero_oficial.h"

#include "core/errores.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace fichero_oficial;

TEST(FicheroOficial, CabeceraRellenaCadaCampoASuAncho)
{
    struct Caso {
        const char* nombre;
        Cliente cliente;
        const char* nif;
        const char* provincia;
        const char* cp;
        const char* telefono;
    };
    Cliente vacio;
    vacio.codigoProvincia.clear();
    Cliente largo{
        QStringLiteral("B123456789X"), QStringLiteral("Compañía"),  QStringLiteral("Calle"), QStringLiteral("Logroño"),
        QStringLiteral("8001"),        QStringLiteral("916543210"), QStringLiteral("8")};
    const Caso casos[] = {
        {"vacío", vacio, "         ", "00", "00000", "0000000"},
        {"nif largo, cp de cuatro, teléfono de nueve", largo, "B12345678", "08", "08001", "6543210"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = cabecera(c.cliente, 2009);
        ASSERT_EQ(r.size(), 276);
        EXPECT_EQ(r.left(1), "1");
        EXPECT_EQ(r.mid(1, 9), c.nif);
        EXPECT_EQ(r.mid(10, 4), "2009");
        EXPECT_EQ(r.mid(14, 8), "00000002");
        EXPECT_EQ(r.mid(22, 16), QString(16, ' '));
        EXPECT_EQ(r.mid(38, 2), c.provincia);
        EXPECT_EQ(r.mid(40, 50), c.cliente.razonSocial.leftJustified(50));
        EXPECT_EQ(r.mid(90, 40), c.cliente.domicilio.leftJustified(40));
        EXPECT_EQ(r.mid(130, 30), c.cliente.municipio.leftJustified(30));
        EXPECT_EQ(r.mid(160, 5), c.cp);
        EXPECT_EQ(r.mid(165, 3), "000");
        EXPECT_EQ(r.mid(168, 7), c.telefono);
        EXPECT_EQ(r.mid(175, 6), "000000");
        EXPECT_EQ(r.mid(181, 80), QString(80, ' '));
        EXPECT_EQ(r.mid(261, 15), "000000000000000");
    }
}

TEST(FicheroOficial, ImportesEnCentimosConSigno)
{
    struct Caso {
        Centimos importe;
        const char* campo;
    };
    const Caso casos[] = {{0, "+000000000000000"},
                          {-1, "-000000000000001"},
                          {-123456, "-000000000123456"},
                          {29, "+000000000000029"},
                          {999999999999999, "+999999999999999"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(campoImporte(c.importe), c.campo);
    }
    Cliente cli;
    cli.nif = QStringLiteral("A1");
    const QString d = detalle(cli, 2009, QStringLiteral("11000"), -123456, 0);
    EXPECT_EQ(d, "2A1       2009011000-000000000123456+000000000000000");
    EXPECT_EQ(d.size(), 52);
    EXPECT_EQ(campoCodigo(QStringLiteral("0")), "000000");
    EXPECT_EQ(campoCodigo(QString()), "000000");
}

TEST(FicheroOficial, NombreConPlanSaneado)
{
    const QDate d(2010, 3, 15);
    EXPECT_EQ(nombre("BO_NORMAL", 12, "2009", "PGC", 1, d, ".asc"), "BO_NORMAL_0000000012_2009_PGC_01_15032010.asc");
    EXPECT_EQ(nombre("BOA", 12, "2009", "PGC", 1, d, ".txt"), "BOA_0000000012_2009_PGC_01_15032010.txt");
    EXPECT_EQ(nombre("BOA", 12, "2009", "../x:y", 1, d, ".txt"), "BOA_0000000012_2009_.._x_y_01_15032010.txt");
    EXPECT_EQ(carpeta("/datos/local"), "/datos/local/Exportacion/");
}

TEST(FicheroOficial, EscribeEnWindows1252ConCrLfYReemplazaEntero)
{
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/nueva/sub/BOA.txt";  // the folder does not exist yet
    escribe(ruta, {QStringLiteral("1ñ"), QStringLiteral("2€")});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1\xF1\r\n2\x80\r\n"));
    f.close();

    escribe(ruta, {QStringLiteral("otra")});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("otra\r\n"));
    f.close();
}

TEST(FicheroOficial, FalloDeEscrituraSeInformaYNoDejaFichero)
{
    QTemporaryDir dir;
    QFile bloqueo(dir.path() + "/Exportacion");  // a file where the folder should be
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    EXPECT_THROW(escribe(dir.path() + "/Exportacion/BOA.txt", {"1"}), ErrorEjecucion);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Exportacion/BOA.txt"));
}
