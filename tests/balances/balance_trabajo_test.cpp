#include "balances/balance_trabajo.h"
#include "core/esquema.h"

#include "core/mensajes.h"
#include "core/progreso.h"
#include "datos_balance.h"
#include "support/db/base_prueba.h"

#include <QCoreApplication>
#include <QFile>

#include <tuple>

namespace db = datos_balance;
using balance_trabajo::Importe;

// The journal of the current year (project 9101, 2009, version 1, entries 412 and 413 excluded) and
// of the previous year (parent 9100, 2008, version 2): block 410/1 holds 1500.00 now and 10.00 before,
// block 500/2 -1500.00, and the result (groups 6 and 7 without entry 412) is 500.00 now, 20.00 before.
class BalanceTrabajo : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
        db::proyecto(con(), db::kPadre, 0, 0);
        db::proyecto(con(), db::kProyecto, db::kPadre, 0);
        db::configuracion(con());
        db::version(con(), db::kProyecto, 2009, 1, 1, 412, 413);
        db::version(con(), db::kPadre, 2008, 2, 1);
        db::bloque(con(), "410", 1, "430000001");
        db::bloque(con(), "410", 1, "572000001");
        db::bloque(con(), "500", 2, "400000001");
        int id = 0;
        auto apunte = [&](int p, int a, int v, int asiento, const char* cta, const char* d, const char* h) {
            db::apunte(con(), p, a, v, ++id, asiento, cta, d, h);
        };
        apunte(db::kProyecto, 2009, 1, 1, "430000001", "1000.10", "0");
        apunte(db::kProyecto, 2009, 1, 1, "572000001", "499.90", "0");
        apunte(db::kProyecto, 2009, 1, 1, "400000001", "0", "1500.00");
        apunte(db::kProyecto, 2009, 1, 2, "700000001", "0", "800.00");
        apunte(db::kProyecto, 2009, 1, 2, "600000001", "300.00", "0");
        apunte(db::kProyecto, 2009, 1, 412, "700000001", "800.00", "0");
        apunte(db::kProyecto, 2009, 1, 412, "129000001", "0", "800.00");
        apunte(db::kPadre, 2008, 2, 1, "430000001", "10.00", "0");
        apunte(db::kPadre, 2008, 2, 1, "700000001", "0", "20.00");
        apunte(db::kPadre, 2008, 1, 1, "430000001", "99.00", "0");  // another version of the parent
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
    balance_trabajo::ParametrosBalance parametros()
    {
        auto p = balance_trabajo::Carga_Parametros_Balance(con(), db::kProyecto, db::kPlan, 7);
        EXPECT_TRUE(p.has_value());
        return p.value_or(balance_trabajo::ParametrosBalance{});
    }
    struct CasoSaldo {
        const char* linea;
        Importe actual, anterior;
    };
    static void compruebaSaldos(const balance_trabajo::Saldos& s, std::initializer_list<CasoSaldo> casos)
    {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.linea);
            EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, c.linea, true), c.actual);
            EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, c.linea, false), c.anterior);
        }
    }
    balance_trabajo::Saldos saldos()
    {
        return balance_trabajo::Carga_Array_Saldos(con(), parametros(), db::kModelo,
                                                   balance_trabajo::Sentencias::cargar(), sinProgreso());
    }
};

TEST_F(BalanceTrabajo, ListaDeAsientosExcluidos)
{
    struct Caso {
        QVariant reg, cierre;
        const char* lista;
    };
    const Caso casos[] = {
        {{}, {}, "-1"}, {-1, -1, "-1"}, {0, {}, "-1,0"}, {412, 413, "-1,412,413"}, {{}, 413, "-1,413"}};
    int version = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lista);
        db::version(con(), db::kProyecto, 2009, ++version, 0, c.reg, c.cierre);
        EXPECT_EQ(balance_trabajo::Dame_Asientos_Regularizacion(con(), db::kProyecto, 2009, version), c.lista);
    }
    EXPECT_EQ(balance_trabajo::Dame_Asientos_Regularizacion(con(), 0, 0, 0), "-1");  // no import at all
}

TEST_F(BalanceTrabajo, ParametrosDeLosConjuntosDeDatos)
{
    const auto p = parametros();
    EXPECT_EQ(p.codGrupo, db::kGrupo);
    EXPECT_EQ(p.codBalance, db::kModelo);
    EXPECT_EQ(p.idAuditor, 7);
    EXPECT_EQ(p.actual.idProyecto, db::kProyecto);
    EXPECT_EQ(p.actual.agno, "2009");
    EXPECT_EQ(p.actual.fechaCierre, "31/12/2009");
    EXPECT_EQ(p.actual.asientos, "-1,412,413");
    EXPECT_EQ(p.anterior.idProyecto, db::kPadre);
    EXPECT_EQ(p.anterior.version, 2);
    EXPECT_EQ(p.preliminarActual.agno, "0");  // null columns take the defaults
    EXPECT_EQ(p.preliminarActual.asientos, "-1");
    EXPECT_EQ(p.comprimido, "0");
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(BalanceTrabajo, SinConfiguracionNiGrupoLoDice)
{
    con().ejecuta("UPDATE PRO_CON_BALANCES_CAB SET ACTIVO = 0 WHERE ID_PROYECTO = ?", {db::kProyecto});
    con().ejecuta("UPDATE PRO_CON_SUMARIA_GRUPOS SET POR_DEFECTO = 0 WHERE ID_PROYECTO = ?", {db::kProyecto});
    EXPECT_FALSE(balance_trabajo::Carga_Parametros_Balance(con(), db::kProyecto, db::kPlan, 7));
    EXPECT_EQ(mensajes::textos(),
              QStringList({"No existe grupo activo de sumarias.", "No existe configuración de balances."}));
}

TEST_F(BalanceTrabajo, ImportesAlCentimo)
{
    db::lineas(con(), {
                          {1, 1, 1, 3, "410", 1},             // block: 1500.00 / 10.00
                          {1, 1, 2, 3, "", 0, "", "", 1},     // result line: 500.00 / 20.00
                          {1, 1, 3, 3, "500", 2, "", "+"},    // -1500.00 kept at 0 by "+"
                          {1, 2, 1, 3, "500", 2},             // side 2: negated
                          {1, 2, 2, 3, "500", 2, "", "", 1},  // result line on side 2: unchanged
                          {1, 1, 5, 2, "", 0, "1101+1102-1103"},
                          {1, 1, 6, 2, "", 0, "1101-1102"},
                          {1, 1, 7, 1, "", 0, "1105"},             // level 1: after the level-2 lines
                          {1, 1, 8, 2, "", 0, "1107"},             // names a line computed later: 0
                          {1, 1, 9, 2, "", 0, "1101 + 1102"},      // spaces: no such codes
                          {1, 1, 10, 2, "", 0, "1110+1101"},       // itself counts 0
                          {1, 1, 11, 2, "", 0, "1103-1101", "-"},  // -1500.00 kept by "-"
                          {1, 1, 12, 2, "", 0, "1101-", ""},       // an empty term counts 0
                      });
    const auto s = saldos();
    ASSERT_TRUE(s.definido);
    EXPECT_FALSE(s.detenido);
    struct Caso {
        const char* linea;
        Importe actual, anterior;
    };
    const Caso casos[] = {{"1101", 150000, 1000},  {"1102", 50000, 2000},  {"1103", 0, 0},
                          {"1201", 150000, 0},     {"1202", 50000, 2000},  {"1105", 200000, 3000},
                          {"1106", 100000, -1000}, {"1107", 200000, 3000}, {"1108", 0, 0},
                          {"1109", 0, 0},          {"1110", 150000, 1000}, {"1111", -150000, -1000},
                          {"1112", 150000, 1000},  {"9999", 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, c.linea, true), c.actual);
        EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, c.linea, false), c.anterior);
    }
    // The operands that counted 0 for want of a line are said, once; the empty term of 1112 is none.
    EXPECT_EQ(mensajes::textos().join("|").toStdString(),
              QStringList({"Estas fórmulas nombran líneas que no existen en el balance o que se calculan después "
                           "de ellas, y las cuentan como 0 (línea: líneas nombradas):\r\n"
                           "1108: «1107»\r\n1109: «1101 », « 1102»\r\n1110: «1110»"})
                  .join("|")
                  .toStdString());
}

// Blocks are summed from the accounts' balances as the database compares account codes: an account in
// two blocks counts in both, a code with trailing spaces or in another case is the same account, an
// account without lines and a block without accounts give 0, excluded entries still count in blocks.
// A block's code names its accounts as the lead schedules read it, as the start of the journal's codes
// ("572" is every 572... account; one longer than any account names none); an account that two codes
// of one block reach ("43" and "430") counts once.
TEST_F(BalanceTrabajo, BloquesSumanSusCuentas)
{
    db::bloque(con(), "410", 3, "430000001");
    db::bloque(con(), "410", 3, "600000001");
    db::bloque(con(), "410", 4, "572000001 ");
    db::bloque(con(), "410", 4, "999000001");
    db::bloque(con(), "Abc", 5, "700000001");
    db::bloque(con(), "abc", 5, "129000001");
    db::bloque(con(), "570", 1, "572");
    db::bloque(con(), "430", 1, "43");
    db::bloque(con(), "430", 1, "430");
    db::bloque(con(), "430", 2, "4300000019");
    db::bloque(con(), "430", 3, "5");
    db::bloque(con(), "430", 3, "4");
    db::apunte(con(), db::kProyecto, 2009, 1, 100, 3, "129000001", "0", "0.01");
    db::lineas(con(), {
                          {1, 1, 1, 3, "410", 3},
                          {1, 1, 2, 3, "410", 4},
                          {1, 1, 3, 3, "ABC", 5},
                          {1, 1, 4, 3, "410", 6},
                          {1, 1, 5, 3, "410", 1},
                          {2, 1, 1, 3, "570", 1},
                          {2, 1, 2, 3, "430", 1},
                          {2, 1, 3, 3, "430", 2},
                          {2, 2, 1, 3, "430", 3},
                      });
    const auto s = saldos();
    ASSERT_TRUE(s.definido);
    compruebaSaldos(s, {{"1101", 130010, 1000},
                        {"1102", 49990, 0},
                        {"1103", -80001, -2000},
                        {"1104", 0, 0},
                        {"1105", 150000, 1000},
                        {"2101", 49990, 0},
                        {"2102", 100010, 1000},
                        {"2103", 0, 0},
                        {"2201", 0, -1000}});
}

namespace {
// Stops at the second line.
class DetenerEnSegunda : public Progreso {
public:
    void inicio(const QString&, qint64) override {}
    bool paso(qint64 hechos) override { return hechos < 1; }
    void fin() override {}
};
}  // namespace

TEST_F(BalanceTrabajo, DetenerDejaLasLineasRestantesVaciasYModeloSinLineasLoDice)
{
    db::lineas(con(), {{1, 1, 1, 3, "410", 1}, {1, 1, 2, 3, "410", 1}, {1, 1, 3, 2, "", 0, "1101"}});
    DetenerEnSegunda detener;
    const auto s = balance_trabajo::Carga_Array_Saldos(con(), parametros(), db::kModelo,
                                                       balance_trabajo::Sentencias::cargar(), detener);
    EXPECT_TRUE(s.definido);
    EXPECT_TRUE(s.detenido);
    ASSERT_EQ(s.Lineas.size(), 3);
    EXPECT_EQ(s.Lineas[0].Saldo_Actual, 150000);
    EXPECT_TRUE(s.Lineas[1].Concatenado.isEmpty());

    db::lineas(con(), {});
    EXPECT_FALSE(saldos().definido);
    EXPECT_EQ(mensajes::textos().last(), "El balance seleccionado no se encuentra definido.");
}

namespace {
// Threads of this process, to see that a read leaves none behind.
int balanceHilosVivos()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("Threads:"))
            return l.mid(8).trimmed().toInt();
    return -1;
}

void balanceApunteLibre(Conexion& c, int id, const QVariant& asiento, const QVariant& cuenta, const char* debe,
                        const char* haber)
{
    c.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, "
        "IMPORTE_HABER) VALUES (?, ?, 2009, 1, ?, ?, ?, ?)",
        {id, db::kProyecto, asiento, cuenta, debe, haber});
}
}  // namespace

// The result line from the accounts' read equals what the shipped statement returns when run, also on
// the edges of its account range and entry list: an account "6" and one the collation sorts as a 6
// (full-width digit) count, " 6", "8" and lines without account do not; the excluded entries (the
// closing entry 413 and entry -1, which every list holds) leave, a line without entry number stays.
TEST_F(BalanceTrabajo, ResultadoSinSegundaPasadaIgualAlDeLaSentenciaEnviada)
{
    int id = 500;
    for (const auto& [asiento, cuenta, debe, haber] :
         std::initializer_list<std::tuple<QVariant, QVariant, const char*, const char*>>{
             {5, "6", "0.01", "0"},
             {5, QStringLiteral("６00"), "0", "10.00"},
             {5, " 6", "0", "1000.00"},
             {5, "8", "0", "1000.00"},
             {5, QVariant(), "0", "3.00"},
             {413, "7999", "55.55", "0"},
             {-1, "7999", "0", "7.77"},
             {QVariant(), "7999", "0", "0.10"}})
        balanceApunteLibre(con(), ++id, asiento, cuenta, debe, haber);
    db::lineas(con(), {{1, 1, 1, 3, "", 0, "", "", 1}, {1, 1, 2, 3, "410", 1}});
    const auto p = parametros();
    const auto enviada = balance_trabajo::Sentencias::cargar();
    ASSERT_TRUE(enviada.totalGruposEnviado) << "the shipped result statement is not recognised";
    auto ejecutada = enviada;
    ejecutada.totalGruposEnviado = false;
    const auto memoria = balance_trabajo::Carga_Array_Saldos(con(), p, db::kModelo, enviada, sinProgreso());
    const auto sentencia = balance_trabajo::Carga_Array_Saldos(con(), p, db::kModelo, ejecutada, sinProgreso());
    compruebaSaldos(sentencia, {{"1101", 51009, 2000}, {"1102", 150000, 1000}});
    compruebaSaldos(memoria, {{"1101", 51009, 2000}, {"1102", 150000, 1000}});
}

// An installation that changed the result statement gets its own figure.
TEST_F(BalanceTrabajo, SentenciaDeResultadoCambiadaSeEjecuta)
{
    const QString codigo = QStringLiteral("TOTAL_GRUPOS_1-5_6-7_REG_BAL");
    const QString original =
        con().consulta("SELECT SENTENCIA_SQL FROM APP_SQLS WHERE CODIGO = ?", {codigo}).valor(0, 0).toString();
    struct Restaura {
        QString codigo, texto;
        ~Restaura() { G_Conexion.ejecuta("UPDATE APP_SQLS SET SENTENCIA_SQL = ? WHERE CODIGO = ?", {texto, codigo}); }
    } restaura{codigo, original};
    con().ejecuta(
        "UPDATE APP_SQLS SET SENTENCIA_SQL = ? WHERE CODIGO = ?",
        {QStringLiteral("SELECT 2 AS GRUPO, 1 AS SALDO UNION ALL SELECT 1, 123.45 + @PROYECTO_1 - @PROYECTO_1"),
         codigo});
    db::lineas(con(), {{1, 1, 1, 3, "", 0, "", "", 1}, {1, 1, 2, 3, "410", 1}});
    const auto sql = balance_trabajo::Sentencias::cargar();
    EXPECT_FALSE(sql.totalGruposEnviado);
    const auto s = balance_trabajo::Carga_Array_Saldos(con(), parametros(), db::kModelo, sql, sinProgreso());
    compruebaSaldos(s, {{"1101", 12345, 12345}, {"1102", 150000, 1000}});
}

// Accounts spread over many ranges read by several connections give the same balances as one pass:
// codes that the collation takes as one (letter case, trailing spaces) in one sum, the lines without
// account once, cents kept; inside an open transaction its own lines count.
TEST_F(BalanceTrabajo, LecturaPorRangosIgualQueUnaPasada)
{
    int id = 600;
    for (int i = 0; i < 40; ++i) {
        const QString cuenta = QStringLiteral("%1%2").arg(i % 10).arg(i, 8, 10, QLatin1Char('0'));
        balanceApunteLibre(con(), ++id, i, cuenta, "1.01", "0");
        balanceApunteLibre(con(), ++id, i, cuenta + QStringLiteral("  "), "0", "0.02");
    }
    balanceApunteLibre(con(), ++id, 7, "abc", "2.50", "0");
    balanceApunteLibre(con(), ++id, 7, "ABC ", "0.25", "0");
    balanceApunteLibre(con(), ++id, 7, QVariant(), "0", "9.99");
    balanceApunteLibre(con(), ++id, 8, QVariant(), "0.01", "0");
    const auto d = parametros().actual;
    const auto una = balance_trabajo::Lee_Saldos_Version(con(), d, 1);
    EXPECT_EQ(una.cuentas.value("abc"), 275);
    EXPECT_EQ(una.sinCuenta, -998);
    EXPECT_EQ(una.cuentas.value("600000006"), 99);
    for (int lectores : {2, 3, 4}) {
        SCOPED_TRACE(lectores);
        const int antes = balanceHilosVivos();
        const auto varias = balance_trabajo::Lee_Saldos_Version(con(), d, lectores);
        EXPECT_EQ(varias.cuentas, una.cuentas);
        EXPECT_EQ(varias.sinCuenta, una.sinCuenta);
        EXPECT_EQ(varias.grupos67, una.grupos67);
        EXPECT_EQ(balanceHilosVivos(), antes);
    }
    EXPECT_GE(balance_trabajo::lectoresPorDefecto(), 1);
    EXPECT_LE(balance_trabajo::lectoresPorDefecto(), 4);

    // A line written in a transaction still open counts: only its own connection sees it.
    Transaccion t(con());
    balanceApunteLibre(con(), ++id, 9, "abc", "1.00", "0");
    EXPECT_EQ(balance_trabajo::Lee_Saldos_Version(con(), d, 3).cuentas.value("abc"), 375);
}

// A large version read by several connections: the calling one lists the version's accounts from the
// account index, one jump per account, not by reading every line; the sums are those of one pass.
TEST_F(BalanceTrabajo, VersionGrandeSinLeerCadaLineaParaRepartirla)
{
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
                  "IMPORTE_DEBE, IMPORTE_HABER) SELECT 10000 + seq, ?, 2009, 1, 1000 + seq, CONCAT('4300000', seq MOD 10), "
                  "IF(seq MOD 2 = 0, 1.01, 0), IF(seq MOD 2 = 1, 0.99, 0) FROM seq_1_to_5000",
                  {db::kProyecto});
    // The server refreshes the table's statistics itself after so large a change, in the background; the
    // test does not wait for it.
    ejecutaEnDatos(con(), "ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");
    const auto d = parametros().actual;
    const auto una = balance_trabajo::Lee_Saldos_Version(con(), d, 1);
    const long long antes = filasLeidasPorLaSesion();
    const auto varias = balance_trabajo::Lee_Saldos_Version(con(), d, 3);
    EXPECT_LT(filasLeidasPorLaSesion() - antes, 500);
    EXPECT_EQ(varias.cuentas, una.cuentas);
    EXPECT_EQ(una.cuentas.value("43000000"), 50500);   // 500 even lines of 1.01
    EXPECT_EQ(una.cuentas.value("43000001"), -49500);  // 500 odd lines of 0.99
}

// A reader whose statement fails (its connection does not see the journal: the calling connection
// reads a temporary copy in its place) reaches the caller as the server's error, with every reader
// stopped; an account the server lets open no second session reads alone, with the same result.
TEST_F(BalanceTrabajo, LectoresQueFallanOQueNoPuedenAbrir)
{
    int id = 700;
    for (int i = 0; i < 20; ++i)
        balanceApunteLibre(con(), ++id, i, QStringLiteral("%1000").arg(i), "1.00", "0");
    const auto d = parametros().actual;
    const auto una = balance_trabajo::Lee_Saldos_Version(con(), d, 1);
    {
        esquema::Ejecuta_En_Su_Lugar(con(), "RENAME TABLE PRO_CON_DATOS_ASIENTOS TO PRO_CON_DATOS_ASIENTOS_APARTE");
        struct Restaura {
            ~Restaura()
            {
                G_Conexion.ejecuta("DROP TEMPORARY TABLE IF EXISTS PRO_CON_DATOS_ASIENTOS");
                esquema::Ejecuta_En_Su_Lugar(G_Conexion,
                                             "RENAME TABLE PRO_CON_DATOS_ASIENTOS_APARTE TO PRO_CON_DATOS_ASIENTOS");
            }
        } restaura;
        con().ejecuta("CREATE TEMPORARY TABLE PRO_CON_DATOS_ASIENTOS LIKE `" + esquema::baseDeDatos(nombreBase()) +
                      "`.PRO_CON_DATOS_ASIENTOS_APARTE");
        con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS SELECT * FROM PRO_CON_DATOS_ASIENTOS_APARTE");
        const int antes = balanceHilosVivos();
        try {
            balance_trabajo::Lee_Saldos_Version(con(), d, 3);
            ADD_FAILURE() << "the readers' failure was lost";
        } catch (const ErrorEjecucion& e) {
            ASSERT_FALSE(e.error().proveedor.isEmpty());
            EXPECT_EQ(e.error().proveedor.first().numero, 1146);
        }
        EXPECT_EQ(balanceHilosVivos(), antes);
    }

    const QString cuenta = QStringLiteral("BALT%1").arg(QCoreApplication::applicationPid());
    quitarCuenta(cuenta);
    con().ejecuta(QStringLiteral("CREATE USER %1@'%' IDENTIFIED BY 'bal' WITH MAX_USER_CONNECTIONS 1")
                      .arg(con().literal(cuenta)));
    struct Quita {
        QString cuenta;
        ~Quita() { BaseDePrueba::quitarCuenta(cuenta); }
    } quita{cuenta};
    con().ejecuta(QStringLiteral("GRANT SELECT ON `%1`.* TO %2@'%'").arg(nombreBase(), con().literal(cuenta)));
    Conexion sola;
    sola.abrir(Parametros_Conexion(servidor(), {}, cuenta, QStringLiteral("bal"), nombreBase()));
    EXPECT_THROW(sola.otra(), ErrorEjecucion);
    const auto leida = balance_trabajo::Lee_Saldos_Version(sola, d, 3);
    EXPECT_EQ(leida.cuentas, una.cuentas);
    EXPECT_EQ(leida.sinCuenta, una.sinCuenta);
}
