#include "balances/balances_oficiales.h"

#include "core/progreso.h"
#include "datos_balance.h"
#include "support/db/base_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace db = datos_balance;
using balances_oficiales::Tipo;

namespace {

QByteArray oficialesLee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

QByteArray oficialesGolden(const QString& nombre)
{
    return oficialesLee(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/golden/" + nombre);
}

}  // namespace

// Project 9101 (year 2009, version 1) with parent 9100, whose operative version 2 is not its earliest.
class BalancesOficiales : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
        con().ejecuta("INSERT INTO USU_PROVINCIAS (ID, CODIGO, PROVINCIA) VALUES (9101, '97', 'Provincia Ñ')");
        db::cliente(con(), "B26123456", "Compañía Riojana de Vinos, S.A.", "provincia ñ", "Calle Mayor, 1", "Logroño",
                    "6001", "941234567");
        db::proyecto(con(), db::kPadre, 0, db::kCliente);
        db::proyecto(con(), db::kProyecto, db::kPadre, db::kCliente);
        db::proyecto(con(), 9102, 0, db::kCliente);
        for (int p : {db::kProyecto, db::kPadre, 9102}) {
            db::cuenta(con(), p, "430000001", "11000", "100");
            db::cuenta(con(), p, "572000001", "11700", "100");
            db::cuenta(con(), p, "410000001", "12000", "100");
            db::cuenta(con(), p, "700000001", "40100", "400");
            db::cuenta(con(), p, "600000001", "", "");
        }
        db::version(con(), db::kProyecto, 2009, 1, 1);
        db::apunte(con(), db::kProyecto, 2009, 1, 1, 1, "430000001", "10.00", "0");
        db::apunte(con(), db::kProyecto, 2009, 1, 2, 1, "430000001", "0", "10.00");
        db::apunte(con(), db::kProyecto, 2009, 1, 3, 2, "572000001", "0", "0.01");
        db::apunte(con(), db::kProyecto, 2009, 1, 4, 2, "700000001", "0", "1234.56");
        db::apunte(con(), db::kProyecto, 2009, 1, 5, 3, "410000001", "0.30", "0.01");
        db::apunte(con(), db::kProyecto, 2009, 1, 6, 3, "600000001", "7.00", "0");
        db::version(con(), db::kPadre, 2008, 1, 0);  // the earliest: a preliminary version
        db::version(con(), db::kPadre, 2008, 2, 1);
        db::apunte(con(), db::kPadre, 2008, 1, 1, 1, "700000001", "0", "1.00");
        db::apunte(con(), db::kPadre, 2008, 2, 1, 1, "700000001", "0", "1000.00");
        elegida = {db::kProyecto, db::kPlan, "2009", 1, "Definitivo", db::kPadre};
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
    balances_oficiales::Resultado genera(Tipo t)
    {
        auto r = balances_oficiales::generar(con(), elegida, t, dir.path(), QDate(2010, 3, 15), sinProgreso());
        return r;
    }
    QTemporaryDir dir;
    balances_oficiales::VersionElegida elegida;
};

TEST_F(BalancesOficiales, FicherosComoLosDeReferencia)
{
    struct Caso {
        Tipo tipo;
        const char* nombre;
        int detalles;
    };
    const Caso casos[] = {{Tipo::Normal, "BO_NORMAL_0000009101_2009_PGC_01_15032010.asc", 4},
                          {Tipo::Abreviado, "BO_ABREVIADO_0000009101_2009_PGC_01_15032010.asc", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = genera(c.tipo);
        EXPECT_FALSE(r.sinCliente);
        EXPECT_EQ(r.ruta, dir.path() + "/Exportacion/" + c.nombre);
        EXPECT_EQ(r.detalles, c.detalles);
        EXPECT_EQ(oficialesLee(r.ruta), oficialesGolden(c.nombre));
    }
}

TEST_F(BalancesOficiales, PrimerGeneradorSumaLosSaldosDeCuentasDelProyecto)
{
    auto saldo = [&](int proyecto, int version, const char* cuenta, const char* importe) {
        con().ejecuta("INSERT INTO PRO_CON_DATOS_CUENTAS (ID_PROYECTO, CUENTA, VERSION, SALDO) VALUES (?, ?, ?, ?)",
                      {proyecto, cuenta, version, importe});
    };
    saldo(db::kProyecto, 1, "430000001", "5.00");
    saldo(db::kProyecto, 1, "700000001", "-1234.56");
    saldo(db::kProyecto, 1, "600000001", "3.00");  // no official code
    saldo(9102, 1, "430000001", "99.99");          // another project, same plan and version
    saldo(db::kPadre, 2, "700000001", "-1000.00");
    saldo(db::kPadre, 1, "700000001", "-1.00");
    const char* nombre = "BOA_0000009101_2009_PGC_01_15032010.txt";
    const auto r = genera(Tipo::Primero);
    EXPECT_EQ(r.detalles, 2);
    EXPECT_EQ(oficialesLee(r.ruta), oficialesGolden(nombre));
}

TEST_F(BalancesOficiales, SinCodigosSoloCabeceraYSinClienteNingunFichero)
{
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {db::kProyecto});
    elegida.padre = 0;
    const auto r = genera(Tipo::Normal);
    const QByteArray bytes = oficialesLee(r.ruta);
    EXPECT_EQ(bytes.size(), 278);
    EXPECT_TRUE(bytes.endsWith("00000\r\n"));

    con().ejecuta("UPDATE USU_PROYECTOS SET CLIENTE = 777 WHERE ID = ?", {db::kProyecto});
    QFile::remove(r.ruta);
    const auto sin = genera(Tipo::Normal);
    EXPECT_TRUE(sin.sinCliente);
    EXPECT_FALSE(QFile::exists(r.ruta));
}

TEST_F(BalancesOficiales, ProvinciaConApostrofeNoRompeLaBusqueda)
{
    con().ejecuta("UPDATE USU_PROVINCIAS SET PROVINCIA = 'A Coruña''s' WHERE ID = 9101");
    EXPECT_EQ(balances_oficiales::codigoProvincia(con(), "a coruña's"), "97");
    EXPECT_EQ(balances_oficiales::codigoProvincia(con(), "x' OR '1'='1"), "00");
}
