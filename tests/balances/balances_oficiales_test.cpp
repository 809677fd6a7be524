#include "balances/balances_oficiales.h"

#include "core/progreso.h"
#include "datos_balance.h"
#include "support/db/base_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <map>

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

// The shipped general chart of accounts (2007) copied into project 9101 as its plan, and a journal booked
// on client accounts under every shipped account that carries an official code: eight digits (ledger
// account 470 for 47090001, as the importer files them), twelve digits, and one the plan does not hold.
// Each file must give every code the sum of the accounts made under the accounts that carry it; the sums
// are made here from the shipped rows, line by line.
class OficialesPlanGeneral : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
        db::cliente(con(), "B26123456", "Cliente", QVariant(), {}, {}, {}, {});
        db::proyecto(con(), db::kProyecto, 0, db::kCliente);
        db::version(con(), db::kProyecto, 2009, 1, 1);
        con().ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
            "DESCRIPCION, COD_DE, COD_AC, COD_DE_AB, COD_AC_AB, TIPO_CTA, SALDO_ESPERADO) "
            "SELECT ?, ?, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION, COD_DE, COD_AC, COD_DE_AB, COD_AC_AB, "
            "TIPO_CTA, SALDO_ESPERADO FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND ID_PROYECTO = -999",
            {db::kPlan, db::kProyecto});
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
};

namespace {

// Detail records of an official file: code -> signed amount of the chosen year in cents.
std::map<int, qint64> oficialesDetalles(const QByteArray& fichero)
{
    std::map<int, qint64> r;
    const QList<QByteArray> lineas = fichero.split('\n');
    for (const QByteArray& l : lineas)
        if (l.startsWith('2')) {
            const qint64 importe = l.mid(21, 15).toLongLong();
            r[l.mid(14, 6).toInt()] += l.at(20) == '-' ? -importe : importe;
        }
    return r;
}

}  // namespace

TEST_F(OficialesPlanGeneral, CadaCuentaDelClienteVaAlCodigoDeSuCuentaMasLargaDelPlan)
{
    struct Enviada {
        QString codigo, codDe, codDeAb;
    };
    QVector<Enviada> enviadas;
    QStringList todas;
    Recordset rs = con().consulta(
        "SELECT CODIGO, COD_DE, COD_DE_AB FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' "
        "AND ID_PROYECTO = -999 ORDER BY CODIGO");
    for (; !rs.Eof(); rs.MoveNext()) {
        todas << rs.Fields(0).toString();
        if (!rs.Fields(1).toString().isEmpty())
            enviadas.push_back({rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString()});
    }
    ASSERT_GT(enviadas.size(), 400);
    for (const char* c : {"4709", "4752", "2811", "7954"})
        ASSERT_TRUE(std::any_of(enviadas.cbegin(), enviadas.cend(), [&](const Enviada& e) { return e.codigo == c; }))
            << c;

    // Client accounts start with the shipped account and a digit no other shipped account follows it with.
    struct Linea {
        QString cuenta;
        qint64 centimos;  // debit minus credit
        const Enviada* origen;
        bool enPlan;
    };
    QVector<Linea> lineas;
    QVariantList plan;
    for (const Enviada& e : enviadas) {
        QChar libre;
        for (char d = '9'; d >= '0' && libre.isNull(); --d)
            if (std::none_of(todas.cbegin(), todas.cend(), [&](const QString& t) { return t.startsWith(e.codigo + d); }))
                libre = QLatin1Char(d);
        ASSERT_FALSE(libre.isNull()) << e.codigo.toStdString();
        const QString base = e.codigo + libre;
        const QString ocho = base.leftJustified(7, '0') + '1';
        const QString doce = ocho + QStringLiteral("0002");
        const QString fuera = base.leftJustified(9, '0') + '3';  // not in the plan
        const QString mayor = e.codigo.left(3);
        for (const QString& s : {ocho, doce})
            plan << db::kPlan << db::kProyecto << mayor << s << s;
        for (const QString& s : {ocho, doce, fuera}) {
            const qint64 n = lineas.size() + 1;
            const qint64 importe = 100 + n * 7919 % 900001;
            lineas.push_back({s, n % 3 == 0 ? -importe : importe, &e, s != fuera});
        }
    }
    auto insertaPorTandas = [&](const QString& cabecera, const QString& fila, int porFila, const QVariantList& valores) {
        const int filas = 300;
        for (qsizetype i = 0; i < valores.size(); i += filas * porFila) {
            const QVariantList tanda = valores.mid(i, filas * porFila);
            QStringList marcas;
            for (qsizetype k = 0; k < tanda.size() / porFila; ++k)
                marcas << fila;
            con().ejecuta(cabecera + marcas.join(','), QVector<QVariant>(tanda.cbegin(), tanda.cend()));
        }
    };
    insertaPorTandas("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
                     "DESCRIPCION) VALUES ",
                     "(?, ?, ?, ?, 'A', ?)", 5, plan);
    QVariantList apuntes, saldos;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const Linea& l = lineas[i];
        const QString importe = QString::number(std::llabs(l.centimos) / 100) + '.' +
                                QString::number(std::llabs(l.centimos) % 100).rightJustified(2, '0');
        apuntes << int(i + 1) << db::kProyecto << 2009 << 1 << int(i / 2 + 1) << l.cuenta
                << (l.centimos > 0 ? importe : QStringLiteral("0")) << (l.centimos < 0 ? importe : QStringLiteral("0"));
        saldos << db::kProyecto << l.cuenta << 1 << (l.centimos < 0 ? '-' + importe : importe);
    }
    insertaPorTandas("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
                     "IMPORTE_DEBE, IMPORTE_HABER) VALUES ",
                     "(?, ?, ?, ?, ?, ?, ?, ?)", 8, apuntes);
    insertaPorTandas("INSERT INTO PRO_CON_DATOS_CUENTAS (ID_PROYECTO, CUENTA, VERSION, SALDO) VALUES ", "(?, ?, ?, ?)",
                     4, saldos);

    // The files show assets as debit minus credit (codes starting with 1) and the rest as credit minus
    // debit; the year's result (groups 6 and 7) is also shown on the code of account 129. The first
    // generator sums the stored balances of the plan's accounts as they are.
    auto esperado = [&](auto codigoDe, bool primero) {
        const bool conResultado = !primero, signoOficial = !primero;
        std::map<int, qint64> r;
        const Enviada* cuenta129 = nullptr;
        for (const Enviada& e : enviadas)
            if (e.codigo == QLatin1String("129"))
                cuenta129 = &e;
        qint64 resultado = 0;
        for (const Linea& l : lineas) {
            if (primero && !l.enPlan)
                continue;
            const QString codigo = codigoDe(*l.origen);
            if (codigo.isEmpty())
                continue;
            const int signo = !signoOficial || codigo.startsWith('1') ? 1 : -1;
            r[codigo.toInt()] += signo * l.centimos;
            if (l.cuenta >= QLatin1String("6") && l.cuenta < QLatin1String("8"))
                resultado += l.centimos;
        }
        if (conResultado) {
            const QString c129 = codigoDe(*cuenta129);
            r[c129.toInt()] += (c129.startsWith('1') ? 1 : -1) * resultado;
        }
        return r;
    };
    struct Caso {
        Tipo tipo;
        std::map<int, qint64> cifras;
    };
    const Caso casos[] = {
        {Tipo::Normal, esperado([](const Enviada& e) { return e.codDe; }, false)},
        {Tipo::Abreviado, esperado([](const Enviada& e) { return e.codDeAb; }, false)},
        {Tipo::Primero, esperado([](const Enviada& e) { return e.codDe; }, true)},
    };
    QTemporaryDir dir;
    const balances_oficiales::VersionElegida elegida{db::kProyecto, db::kPlan, "2009", 1, "Definitivo", 0};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        const auto r = balances_oficiales::generar(con(), elegida, c.tipo, dir.path(), QDate(2010, 3, 15), sinProgreso());
        const auto cifras = oficialesDetalles(oficialesLee(r.ruta));
        for (const auto& [codigo, centimos] : c.cifras)
            EXPECT_EQ(cifras.count(codigo) ? cifras.at(codigo) : -1, centimos) << "código " << codigo;
        for (const auto& [codigo, centimos] : cifras)
            EXPECT_TRUE(c.cifras.count(codigo)) << "código de más " << codigo << ": " << centimos;
    }
}
