#include "fichero_prueba.h"

#include "app/auditor_prueba.h"
#include "carga_repartida_prueba.h"
#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "balances/balance_trabajo.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/sql_maestra.h"
#include "core/usuario.h"
#include "core/proyecto.h"
#include "imports/asientos_pendientes.h"
#include "imports/cuadre_asiento.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/resumen_diario.h"
#include "imports/revision_asientos.h"
#include "ledger/asientos.h"
#include "ledger/visor_arbol.h"
#include "ledger/visor_diario.h"
#include "platform/widgets/window_registry.h"
#include "projects/borrado_proyecto.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

using namespace revision_asientos;

void registrarVentanas_imports();

namespace {

constexpr int kProyecto_revisionasientos = 4102;

class Revision : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        alta(kProyecto_revisionasientos);
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void alta(int proyecto)
    {
        con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, CONCAT('P', ?), 'PI')",
                      {proyecto, proyecto});
        // ledger accounts: 430 expects a debit balance, 4300 a credit one (so the winner shows), 700 credit
        con().ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
            "TIPO_CTA, SALDO_ESPERADO) VALUES ('PI',?,'430','M','Clientes','A',1),"
            "('PI',?,'4300','M','Clientes 2','B',-1),('PI',?,'5720','M','Bancos','A',1),"
            "('PI',?,'700','M','Ventas','P',-1),('PI',?,'43000001','A','Viejo','A',1)",
            {proyecto, proyecto, proyecto, proyecto, proyecto});
    }
    static void limpia(int proyecto = kProyecto_revisionasientos)
    {
        borraProyecto(proyecto, {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_RESUMEN_ASIENTOS_IMPORTADOS",
                                 "PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                                 "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES"});
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {proyecto});
    }
    // Lines "entry account debit credit" of one version, as the load leaves them in staging.
    void staging(int version, const QStringList& lineas)
    {
        con().ejecuta(
            "INSERT IGNORE INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA) "
            "VALUES (?, ?, 'E', 'DIARIO', 2009, ?, 0)",
            {900000 + version, kProyecto_revisionasientos, version});
        int id = version * 100;
        for (const QString& l : lineas) {
            const QStringList c = l.split(' ');
            con().ejecuta(
                "INSERT INTO PRO_DATOS_ASIENTOS_IMPORTADOS (ID, ID_PROYECTO, VERSION, AGNO, NUMERO_ASIENTO, "
                "FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) "
                "VALUES (?,?,?,2009,?,'2009-12-31',?,'x',?,?,'N','NOR')",
                {++id, kProyecto_revisionasientos, version, c[0] == "-" ? QVariant() : QVariant(c[0].toInt()), c[1],
                 c[2], c[3]});
        }
    }
    static QStringList filas(const QString& sql) { return filasTexto(sql, {kProyecto_revisionasientos}); }
};

TEST_F(Revision, ActualizacionDelPlanColocaBajo3LuegoCuatroCaracteresYRechaza)
{
    con().ejecuta(
        "INSERT INTO PRO_DATOS_CUENTAS_IMPORTADAS (ID, ID_PROYECTO, VERSION, AGNO, CUENTA, TITULO) VALUES "
        "(1,?,1,2009,'4300123','Nuevo'),(2,?,1,2009,'5720001','Banco'),(3,?,1,2009,'43000001','Renombrado'),"
        "(4,?,1,2009,'9990001','Huerfana'),(5,?,1,2009,'4301','Corta'),(6,?,1,2009,NULL,'x'),"
        "(7,?,2,2009,'4300999','Otra version')",
        {kProyecto_revisionasientos, kProyecto_revisionasientos, kProyecto_revisionasientos, kProyecto_revisionasientos,
         kProyecto_revisionasientos, kProyecto_revisionasientos, kProyecto_revisionasientos});
    QList<Linea> log;
    EXPECT_FALSE(grabaPlanCuentas(con(), kProyecto_revisionasientos, "PI", QDate(2009, 12, 31), log, sinProgreso()));
    EXPECT_EQ(filas("SELECT CODIGO, CLASE_CTA, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, CTA_PADRE FROM "
                    "PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND CODIGO LIKE '_______%' ORDER BY CODIGO"),
              (QStringList{"43000001 A Renombrado A 1 ", "4300123 A Nuevo A 1 430", "5720001 A Banco A 1 5720"}));
    QStringList textos;
    for (const auto& l : log)
        textos << l.texto;
    // a NULL code sorts first: skipped in silence, yet counted
    EXPECT_EQ(textos, (QStringList{"(2) Cuenta:43000001  actualizada.", "(3) Cuenta:4300123  alta en el plan.",
                                   "(4) Cuenta auxiliar con menos de 5 dígitos:4301. NO se grabará.",
                                   "(5) Cuenta:5720001  alta en el plan.",
                                   "(6) Cuenta sin padre asignado:9990001. NO se grabará."}));
}

TEST_F(Revision, ComprobacionesLeenSoloSuVersion)
{
    // version 1 is clean; version 2 of the same year has an unbalanced entry, an unknown account, a gap,
    // a client with a credit balance, and groups that do not match
    staging(1, {"1 430000001 100.10 0", "1 700000001 0 100.10", "2 572000001 5 0", "2 430000001 0 5"});
    staging(2, {"1 430000001 0 100.10", "1 700000001 0 80.10", "4 999000001 50 0"});
    const Version v1{kProyecto_revisionasientos, 2009, 1}, v2{kProyecto_revisionasientos, 2009, 2};
    QStringList log;
    EXPECT_TRUE(validaCuentas(con(), v1, log, sinProgreso()));
    EXPECT_TRUE(compruebaCuadreDiario(con(), v1, log));
    EXPECT_TRUE(compruebaSaldoEsperado(con(), v1, {}, log));
    EXPECT_TRUE(compruebaGrupos(con(), v1, log));
    EXPECT_TRUE(compruebaHuecos(con(), v1, log));
    EXPECT_EQ(log, QStringList{"Se han procesado 3 cuentas correctamente."});

    log.clear();
    EXPECT_FALSE(validaCuentas(con(), v2, log, sinProgreso()));
    EXPECT_FALSE(compruebaCuadreDiario(con(), v2, log));
    EXPECT_FALSE(compruebaSaldoEsperado(con(), v2, {}, log));
    EXPECT_FALSE(compruebaGrupos(con(), v2, log));
    EXPECT_FALSE(compruebaHuecos(con(), v2, log));
    EXPECT_EQ(log, (QStringList{"La cuenta :999000001 no se encuentra en el plan de cuentas.",
                                "Se han procesado 2 cuentas correctamente.", "Asiento descuadrado:1 --> Saldo:-180,20",
                                "Asiento descuadrado:4 --> Saldo:50,00",
                                "La cuenta 430000001 tiene un saldo inesperado:-100,10.Saldo esperado:POSITIVO",
                                "Grupos 1 a 5 vs 6 y 7 no cuadran", "Faltan:2 asientos"}));
}

// The accounts check counts accounts, one wrong account once even when both of its checks fail, in the
// singular for one.
TEST_F(Revision, ComprobacionDeCuentasCuentaCadaCuentaUnaVez)
{
    staging(3, {"1 430000001 10 0", "1 99 0 10"});
    QStringList log;
    EXPECT_FALSE(validaCuentas(con(), {kProyecto_revisionasientos, 2009, 3}, log, sinProgreso()));
    EXPECT_EQ(log, (QStringList{"La cuenta :99 es erronea. Tiene menos de 5 dígitos.",
                                "La cuenta :99 no se encuentra en el plan de cuentas.",
                                "Se ha procesado 1 cuenta correctamente."}));
}

TEST_F(Revision, GruposComparanDecimalesExactos)
{
    struct Caso {
        QStringList lineas;
        bool pasa;
    } casos[] = {
        {{"1 430000001 1000.50 0", "1 700000001 0 1000.50"}, true},
        {{"1 430000001 1000.50 0", "1 700000001 1000.49 0"}, false},
        {{"1 430000001 10 0", "1 430000002 0 10", "2 700000001 0 3"}, true},  // groups 1-5 at zero
    };
    int v = 0;
    for (const auto& c : casos) {
        staging(++v, c.lineas);
        QStringList log;
        EXPECT_EQ(compruebaGrupos(con(), {kProyecto_revisionasientos, 2009, v}, log), c.pasa) << v;
    }
}

TEST(Especiales, SoloCuentanLosNumerosEnteros)
{
    struct Caso {
        const char *ap, *reg, *cie, *lista;
        int n1;
    } casos[] = {
        {"1", "899", "900", "-1,899,900", 1},    {"", "", "", "-1", -1},
        {"x", "8 9", "900", "-1,900", -1},       {"0", "0", "0", "-1,0,0", 0},
        {"1", "99999999999", "1;DROP", "-1", 1},
    };
    for (const auto& c : casos) {
        const Especiales e = Especiales::desdeTexto(c.ap, c.reg, c.cie);
        EXPECT_EQ(e.lista(), QString(c.lista)) << c.reg;
        EXPECT_EQ(e.apertura.value_or(-1), c.n1);
    }
}

// The commit of a workbook's version (registered by that import with ESTADO 0, not operative) puts it in
// use and takes the mark from the year's former operative version; a version of the text importer keeps
// the operative choice its user made there.
TEST_F(Revision, ConfirmarPoneEnUsoLaVersionDeUnLibro)
{
    const struct {
        const char* caso;
        QVariant estado;
        int operativa;
        QStringList marcas;  // version/operative after the commit
        bool avisa;
    } casos[] = {
        {"libro", 0, 0, {"1/0", "2/1"}, true},
        {"texto, de prueba", 1, 0, {"1/1", "2/0"}, false},
        {"texto, operativa", 1, 1, {"1/0", "2/1"}, false},
        {"sin estado", QVariant(), 0, {"1/1", "2/0"}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        limpia();
        SetUp();
        // version 1 is the year's operative one, as a new project's
        con().ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, ESTADO) VALUES "
            "(900101, ?, 'E', 'DIARIO', 2009, 1, 1, 1), (900102, ?, 'E', 'DIARIO', 2009, 2, ?, ?)",
            {kProyecto_revisionasientos, kProyecto_revisionasientos, c.operativa, c.estado});
        if (c.operativa == 1)
            con().ejecuta("UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 0 WHERE ID = 900101");
        staging(2, {"1 430000001 10 0", "1 700000001 0 10"});
        QList<Linea> log;
        ASSERT_TRUE(grabarAsientos(con(), {kProyecto_revisionasientos, 2009, 2}, {}, log));
        EXPECT_EQ(filasTexto("SELECT VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY VERSION",
                             {kProyecto_revisionasientos}, '/'),
                  c.marcas);
        bool avisa = false;
        for (const Linea& l : log)
            avisa = avisa || l.texto == kVersionActivada.arg(2).arg(2009);
        EXPECT_EQ(avisa, c.avisa);
        EXPECT_EQ(log.last().texto, "Proceso de grabación terminado correctamente");
    }
}

// A workbook version committed after the user made a later text import operative leaves that choice alone.
TEST_F(Revision, ConfirmarUnLibroAnteriorMantieneLaVersionOperativaPosterior)
{
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, ESTADO) VALUES "
        "(900101, ?, 'E', 'DIARIO', 2009, 1, 0, 0), (900102, ?, 'E', 'DIARIO', 2009, 2, 1, 1)",
        {kProyecto_revisionasientos, kProyecto_revisionasientos});
    staging(1, {"1 430000001 10 0", "1 700000001 0 10"});
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), {kProyecto_revisionasientos, 2009, 1}, {}, log));
    EXPECT_EQ(filasTexto("SELECT VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY VERSION",
                         {kProyecto_revisionasientos}, '/'),
              (QStringList{"1/0", "2/1"}));
    for (const Linea& l : log)
        EXPECT_NE(l.texto, kVersionActivada.arg(1).arg(2009));
}

TEST_F(Revision, ConfirmarDivideLosAsientosEspecialesUnaVezYTodoONada)
{
    const QStringList lineas{"1 430000001 10 0", "1 700000001 0 10", "2 430000001 1 0", "2 700000001 0 1",
                             "3 430000001 2 0",  "3 700000001 0 2",  "- 430000001 0 0"};
    staging(1, lineas);
    staging(2, {"1 430000001 7 0", "1 700000001 0 7"});
    const Version v{kProyecto_revisionasientos, 2009, 1};
    const Especiales e = Especiales::desdeTexto("1", "2", "3");
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, e, log));
    const QString principal =
        "SELECT VERSION, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, MARCA FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = ? ORDER BY VERSION, ID";
    const QString especial =
        "SELECT NUMERO_ASIENTO, CUENTA, MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES "
        "WHERE ID_PROYECTO = ? ORDER BY ID";
    const QStringList esperadoPrincipal{"1 1 430000001 10.00 NOR", "1 1 700000001 0.00 NOR", "1  430000001 0.00 NOR"};
    const QStringList esperadoEspecial{"2 430000001 REG", "2 700000001 REG", "3 430000001 CIE", "3 700000001 CIE"};
    EXPECT_EQ(filas(principal), esperadoPrincipal);
    EXPECT_EQ(filas(especial), esperadoEspecial);
    EXPECT_EQ(filas("SELECT VERSION, REVISADO, ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT "
                    "WHERE ID_PROYECTO = ? ORDER BY VERSION"),
              (QStringList{"1 SI 1 2 3", "2    "}));
    EXPECT_EQ(filas("SELECT DISTINCT VERSION FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?"),
              QStringList{"2"});
    EXPECT_EQ(log[2].texto, "Se han eliminado 0 registros anteriores de la misma versión.");

    // the same version reviewed again: one copy
    staging(1, lineas);
    log.clear();
    ASSERT_TRUE(grabarAsientos(con(), v, e, log));
    EXPECT_EQ(filas(principal), esperadoPrincipal);
    EXPECT_EQ(filas(especial), esperadoEspecial);

    // a step that fails rolls every step back
    staging(1, {"9 430000001 99 0"});
    const QString estado = filas(principal).join(';') + filas(especial).join(';');
    con().ejecuta(
        "UPDATE APP_SQLS SET SENTENCIA_SQL = REPLACE(SENTENCIA_SQL, 'PRO_DATOS_ASIENTOS_IMPORTADOS', "
        "'TABLA_QUE_NO_EXISTE') WHERE CODIGO = 'DEL_PRO_ASIENTOS_IMPORTADOS'");
    log.clear();
    EXPECT_FALSE(grabarAsientos(con(), v, e, log));
    con().ejecuta(
        "UPDATE APP_SQLS SET SENTENCIA_SQL = REPLACE(SENTENCIA_SQL, 'TABLA_QUE_NO_EXISTE', "
        "'PRO_DATOS_ASIENTOS_IMPORTADOS') WHERE CODIGO = 'DEL_PRO_ASIENTOS_IMPORTADOS'");
    EXPECT_EQ(filas(principal).join(';') + filas(especial).join(';'), estado);
    EXPECT_TRUE(log.last().roja);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ? AND VERSION = 1"),
              QStringList{"1"});
}

// An entry whose lines carry no amount (a journal read with the wrong number format looks like that)
// fails the balance check beside the unbalanced ones; the stored check writes the balance rule as the
// code defines it.
TEST_F(Revision, AsientosSinImportesNoPasanElCuadre)
{
    staging(1, {"1 430000001 0 0", "1 700000001 0 0", "2 430000001 10 0", "2 700000001 0 10", "3 430000001 -5 0",
                "3 700000001 0 -5", "4 430000001 7 0", "- 430000001 0 0"});
    QStringList log;
    EXPECT_FALSE(compruebaCuadreDiario(con(), {kProyecto_revisionasientos, 2009, 1}, log));
    EXPECT_EQ(log, (QStringList{"Asiento sin importes: Sin número de asiento", "Asiento sin importes:1",
                                "Asiento descuadrado:4 --> Saldo:7,00"}));
    int tipo = 0;
    bool marca = false;
    QString fecha;
    const QString sql = Dame_SQL_Maestra("COMP_CUADRE_ASIENTOS_CON_APE_Y_CIE", tipo, marca, fecha, true);
    EXPECT_TRUE(sql.contains(cuadre_asiento::kDescuadradoSql)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(cuadre_asiento::kSinImportesSql)) << sql.toStdString();
}

// The five checks with their log, as the import window shows them.
struct Revisado {
    QList<bool> resultados;
    QStringList log;
    bool operator==(const Revisado&) const = default;
};
Revisado revisa(Conexion& c, const Version& v, const Especiales& e)
{
    Revisado r;
    r.resultados = {validaCuentas(c, v, r.log, sinProgreso()), compruebaCuadreDiario(c, v, r.log),
                    compruebaSaldoEsperado(c, v, e, r.log), compruebaGrupos(c, v, r.log), compruebaHuecos(c, v, r.log)};
    return r;
}

QByteArray diarioDe(const QList<QByteArray>& lineas);
QList<QByteArray> asientosDe(int n, bool unaCuenta);

class RevisionDeFichero : public Revision, public FicherosDePrueba {
protected:
    // A journal file `contenido` imported and committed as a version; `p` left to import over its number.
    Version grabada(const importacion::Modelo& m, importacion::ParametrosCarga& p, const QByteArray& contenido)
    {
        p = parametrosDe(kProyecto_revisionasientos, fichero(contenido), "Prueba");
        const auto primera = importacion::importarFichero(con(), m, p, sinProgreso());
        EXPECT_TRUE(primera.carga.cargado);
        const Version v{kProyecto_revisionasientos, 2009, primera.carga.version};
        QList<Linea> log;
        EXPECT_TRUE(grabarAsientos(con(), v, {}, log));
        p.versionSobrescrita = v.version;
        return v;
    }
    // A version of 3,000 lines committed, and its readers' figures.
    std::pair<Version, QString> grabadaDeTresMil(const importacion::Modelo& m, importacion::ParametrosCarga& p)
    {
        return {grabada(m, p, diarioDe(asientosDe(3000, false))),
                QStringLiteral("430000001 1500 1126458.30 0.00;700000001 1500 0.00 1126458.30")};
    }
    // The version as its readers see it, by account: lines, debit and credit.
    static QString lectores(const Version& v)
    {
        return filasTexto("SELECT CUENTA, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS "
                          "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA ORDER BY CUENTA",
                          {v.proyecto, v.version})
            .join(';');
    }
};

// A journal file loaded by the import pass is reviewed from the figures the pass gathered; the result
// and every log line are those of the review reading the staging rows, whatever the journal holds, and a
// part that could not be gathered exactly is read from the staging rows.
TEST_F(RevisionDeFichero, CifrasDeLaCargaSeRevisanComoLasFilasDeCarga)
{
    struct Caso {
        const char* nombre;
        QList<QByteArray> lineas;  // entry, account, debit, credit (comma decimal)
        const char *regularizacion, *cierre;
        bool cuentas, asientos;  // the parts the load gathers
        QList<bool> resultados;
    } casos[] = {
        {"limpio",
         {"1 430000001 100,10 0", "1 700000001 0 100,1", "2 572000001 0,5 0", "2 430000001 0 0,50"},
         "",
         "",
         true,
         true,
         {true, true, true, true, true}},
        // unbalanced (1), without amounts (3), a gap (5-6), a credit client, an unknown account, a
        // closing entry (9) whose lines are left out of the expected balances, account codes that the
        // database's collation takes as one
        {"fallos",
         {"1 430000001 0 100,10", "1 700000001 0 80,10", "2 43000000A 0 0,01", "2 43000000a 0,01 0", "3 430000002 0 0",
          "3 700000002 0 0", "4 999000001 50 0", "4 700000001 0 50", "7 572000001 -3,5 0", "7 430000001 0 -3,5",
          "9 430000001 500 0", "9 700000001 0 500"},
         "",
         "9",
         true,
         true,
         {false, false, false, false, false}},
        // the same faults with the closing entry counted: the client's balance turns positive
        {"sin cierre",
         {"1 430000001 0 100,10", "1 700000001 0 80,10", "4 430000001 500 0", "4 700000001 0 500"},
         "",
         "",
         true,
         true,
         {true, false, true, false, false}},
        // entries out of order: their part is read from the staging rows
        {"desordenado",
         {"2 430000001 10 0", "2 700000001 0 10", "1 430000001 3 0", "1 700000001 0 3", "4 430000001 1 0",
          "4 700000001 0 1"},
         "",
         "",
         true,
         false,
         {true, true, true, true, false}},
    };
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    for (const Caso& c : casos) {
        QByteArray fichero;
        for (const QByteArray& l : c.lineas) {
            const QList<QByteArray> x = l.split(' ');
            fichero += x[0] + "\t31/12/2009\t" + x[1] + "\tConcepto\t" + x[2] + '\t' + x[3] + "\tD1\r\n";
        }
        importacion::ParametrosCarga p = parametrosDe(kProyecto_revisionasientos, this->fichero(fichero), "Prueba");
        const auto imp = importacion::importarFichero(con(), m, p, sinProgreso());
        ASSERT_TRUE(imp.carga.cargado) << c.nombre;
        const Version v{kProyecto_revisionasientos, 2009, imp.carga.version};
        const auto partes = resumen_diario::vigente(con(), v.proyecto, v.agno, v.version);
        EXPECT_EQ(partes.cuentas, c.cuentas) << c.nombre;
        EXPECT_EQ(partes.asientos, c.asientos) << c.nombre;
        const Especiales e = Especiales::desdeTexto("", c.regularizacion, c.cierre);
        const Revisado conResumen = revisa(con(), v, e);
        EXPECT_EQ(conResumen.resultados, c.resultados) << c.nombre;
        resumen_diario::borra(con(), v.proyecto, v.agno, v.version);
        const Revisado sinResumen = revisa(con(), v, e);
        EXPECT_EQ(conResumen.resultados, sinResumen.resultados) << c.nombre;
        EXPECT_EQ(conResumen.log, sinResumen.log) << c.nombre;
    }
}

// The figures hold only for the load that gathered them: a new register row of the version (another
// load of it) leaves them out, and the commit takes them away with the staging rows.
TEST_F(RevisionDeFichero, CifrasVanConSuCarga)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    const QByteArray fichero = "1\t31/12/2009\t430000001\tC\t10\t0\tD1\r\n1\t31/12/2009\t700000001\tC\t0\t10\tD1\r\n";
    const auto imp = importacion::importarFichero(
        con(), m, parametrosDe(kProyecto_revisionasientos, this->fichero(fichero), "Prueba"), sinProgreso());
    ASSERT_TRUE(imp.carga.cargado);
    const Version v{kProyecto_revisionasientos, 2009, imp.carga.version};
    const auto partes = [&] {
        const auto r = resumen_diario::vigente(con(), v.proyecto, v.agno, v.version);
        return QList<bool>{r.cuentas, r.asientos};
    };
    EXPECT_EQ(partes(), (QList<bool>{true, true}));
    const QString resumen = "SELECT COUNT(*) FROM PRO_RESUMEN_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?";
    {
        Transaccion t(con());
        importacion::RegistroVersion r;
        r.proyecto = v.proyecto;
        r.tipo = "DIARIO";
        r.agno = v.agno;
        r.version = v.version;
        importacion::registraVersion(con(), r);
        EXPECT_EQ(partes(), (QList<bool>{false, false}));
        // rolled back: the load's register row is back, and its figures with it
    }
    EXPECT_EQ(partes(), (QList<bool>{true, true}));
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    EXPECT_EQ(filas(resumen), QStringList{"0"});
}


// What a version of the project holds where the readers and the commit find it: its journal lines, its
// special lines, its staging rows and its register row.
QString estadoVersion(int version)
{
    const QVector<QVariant> clave{kProyecto_revisionasientos, version};
    return (filasTexto("SELECT ID, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, IMPORTE_HABER, MARCA FROM PRO_CON_DATOS_ASIENTOS "
                       "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                       clave) +
            filasTexto("SELECT ID, NUMERO_ASIENTO, CUENTA, MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES "
                       "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                       clave) +
            filasTexto("SELECT ID, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE FROM PRO_DATOS_ASIENTOS_IMPORTADOS "
                       "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                       clave) +
            filasTexto("SELECT REVISADO, ASTO_REGULARIZACION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND AGNO = 2009 "
                       "AND VERSION = ?",
                       clave))
        .join(';');
}

// The commit of version `version` of the fixture's project in a process of its own, on its own
// connection to this test's database: the other session, or the program killed part-way.
class GrabacionEnOtroProceso {
public:
    explicit GrabacionEnOtroProceso(int version)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMO_GRABA_BASE", BaseDePrueba::nombreBase());
        env.insert("VELMO_GRABA_VERSION", QString::number(version));
        p_.setProcessEnvironment(env);
        p_.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=GrabacionHija.DISABLED_Graba"});
    }
    ~GrabacionEnOtroProceso()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // The session the process opened on the server, once it says it.
    long long sesion()
    {
        while (!salida_.contains("sesion=") || !salida_.mid(salida_.indexOf("sesion=")).contains('\n')) {
            if (!p_.waitForReadyRead(60000))
                return -1;
            salida_ += p_.readAllStandardOutput();
        }
        const QByteArray resto = salida_.mid(salida_.indexOf("sesion=") + 7);
        return resto.left(resto.indexOf('\n')).toLongLong();
    }
    // The process's log lines and "grabado=0|1" once it has ended.
    QString fin()
    {
        p_.waitForFinished(120000);
        salida_ += p_.readAllStandardOutput();
        return QString::fromUtf8(salida_);
    }
    void mata()
    {
        p_.kill();
        p_.waitForFinished();
    }

private:
    QProcess p_;
    QByteArray salida_;
};

// The process of GrabacionEnOtroProceso: run only when a test starts it.
TEST(GrabacionHija, DISABLED_Graba)
{
    const QString base = qEnvironmentVariable("VELMO_GRABA_BASE");
    ASSERT_FALSE(base.isEmpty());
    mensajes::guion(true);
    G_Conexion.abrir(BaseDePrueba::parametrosServidor(base));
    std::printf("sesion=%lld\n", G_Conexion.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong());
    std::fflush(stdout);
    QList<Linea> log;
    const bool grabado = grabarAsientos(
        G_Conexion, {kProyecto_revisionasientos, 2009, qEnvironmentVariableIntValue("VELMO_GRABA_VERSION")}, {}, log);
    for (const Linea& l : log)
        std::printf("%s\n", qPrintable(l.texto));
    std::printf("grabado=%d\n", grabado ? 1 : 0);
    std::fflush(stdout);
}

// Two commits of `version` in processes of their own, started while `cerrojo` holds (in its open
// transaction) the lock both ask for first, and let go together: what each process said.
QStringList dosGrabacionesALaVez(Conexion& cerrojo, int version)
{
    GrabacionEnOtroProceso a(version), b(version);
    const long long sa = a.sesion(), sb = b.sesion();
    // one waits at the lock, the other for the project the first holds
    Conexion espia;
    espia.abrir(BaseDePrueba::parametrosServidor());
    bool ambas = false;
    for (int i = 0; i < 6000 && !ambas; ++i) {
        ambas = espia.consulta("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (?, ?) AND COMMAND = "
                               "'Query' AND (INSTR(INFO, 'FOR UPDATE') > 0 OR INSTR(INFO, 'GET_LOCK') > 0)",
                               {sa, sb})
                    .valor(0, 0)
                    .toInt() == 2;
        if (!ambas)
            QThread::msleep(10);
    }
    EXPECT_TRUE(ambas);
    cerrojo.RollbackTrans();
    return {a.fin(), b.fin()};
}

// The commit of `version` in a process of its own, killed while it waits to mark the version reviewed
// (every line is written by then); true once the server has ended its session.
bool mataGrabacion(int version)
{
    Conexion cerrojo;
    cerrojo.abrir(BaseDePrueba::parametrosServidor(BaseDePrueba::nombreBase()));
    cerrojo.BeginTrans();
    cerrojo.consulta("SELECT ID FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND VERSION = ? FOR UPDATE",
                     {kProyecto_revisionasientos, version});
    GrabacionEnOtroProceso hija(version);
    const long long sesion = hija.sesion();
    if (!BaseDePrueba::esperaSentenciaEnCurso(sesion, "UPDATE PRO_IMPORT_EXPORT"))
        return false;
    hija.mata();
    cerrojo.RollbackTrans();
    return BaseDePrueba::esperaFinSesion(sesion);
}

// Two sessions commit the same version at the same moment (a window left at the last question while
// another user commits): one commits it, the other is refused, and the version is there once.
TEST_F(Revision, DosSesionesQueConfirmanUnaVersionLaConfirmanUnaVez)
{
    staging(1, {"1 430000001 10 0", "1 700000001 0 10", "2 430000001 4 0", "2 700000001 0 4"});
    Conexion cerrojo;
    cerrojo.abrir(parametrosServidor(nombreBase()));
    cerrojo.BeginTrans();
    // both wait behind this session until they are both there
    cerrojo.consulta("SELECT ID FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = 1 "
                     "ORDER BY ID LIMIT 1 FOR UPDATE",
                     {kProyecto_revisionasientos});
    const QStringList salidas = dosGrabacionesALaVez(cerrojo, 1);
    const QString &fa = salidas[0], &fb = salidas[1];
    EXPECT_EQ(fa.contains("grabado=1") + fb.contains("grabado=1"), 1) << fa.toStdString() << fb.toStdString();
    EXPECT_EQ(fa.contains("grabado=0") + fb.contains("grabado=0"), 1);
    EXPECT_TRUE((fa + fb).contains(kSinAsientosPorGrabar.arg(1).arg(2009)));
    EXPECT_EQ(estadoVersion(1), "101 1 430000001 10.00 0.00 NOR;102 1 700000001 0.00 10.00 NOR;"
                                "103 2 430000001 4.00 0.00 NOR;104 2 700000001 0.00 4.00 NOR;SI -1");
}

// A commit whose staging rows are gone (committed already, or the version deleted) is refused and the
// committed lines stay: it used to replace them by none and say it ended well.
TEST_F(Revision, ConfirmacionSinFilasDeCargaSeRechazaYNoCambiaNada)
{
    staging(1, {"1 430000001 10 0", "1 700000001 0 10", "2 430000001 4 0", "2 700000001 0 4"});
    const Version v{kProyecto_revisionasientos, 2009, 1};
    const Especiales e = Especiales::desdeTexto("", "2", "");
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, e, log));
    const QString grabada = estadoVersion(1);
    log.clear();
    EXPECT_FALSE(grabarAsientos(con(), v, e, log));
    EXPECT_EQ(estadoVersion(1), grabada);
    EXPECT_EQ(log.last().texto, kSinAsientosPorGrabar.arg(1).arg(2009));
    EXPECT_TRUE(log.last().roja);
    // a version never loaded: the same
    log.clear();
    EXPECT_FALSE(grabarAsientos(con(), {kProyecto_revisionasientos, 2009, 7}, e, log));
    EXPECT_EQ(estadoVersion(7), "");
}

// A commit that fails part-way through the lines (the server refuses the third line it writes), and a
// commit whose program is killed before it ends: the version keeps its old lines, its staging rows and
// its register row, and a later commit goes through.
TEST_F(Revision, ConfirmacionInterrumpidaDejaEnteraLaVersionAnterior)
{
    staging(1, {"1 430000001 10 0", "1 700000001 0 10", "2 430000001 4 0", "2 700000001 0 4"});
    const Version v{kProyecto_revisionasientos, 2009, 1};
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, Especiales::desdeTexto("", "2", ""), log));
    // the new lines of the version, reviewed again
    con().ejecuta("UPDATE PRO_IMPORT_EXPORT SET REVISADO = NULL WHERE ID_PROYECTO = ? AND VERSION = 1",
                  {kProyecto_revisionasientos});
    con().ejecuta("INSERT INTO PRO_DATOS_ASIENTOS_IMPORTADOS (ID, ID_PROYECTO, VERSION, AGNO, NUMERO_ASIENTO, FECHA, "
                  "CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) SELECT 200 + seq, ?, 1, 2009, "
                  "1 + seq DIV 2, '2009-12-31', IF(seq % 2 = 0, '430000001', '700000001'), 'n', IF(seq % 2 = 0, 3, 0), "
                  "IF(seq % 2 = 0, 0, 3), 'N', 'NOR' FROM seq_0_to_9",
                  {kProyecto_revisionasientos});
    const QString antes = estadoVersion(1);

    ejecutaEnDatos(con(), "CREATE TRIGGER PRUEBA_FALLO_GRABACION BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW "
                          "BEGIN SET @lineas_grabadas = @lineas_grabadas + 1; IF @lineas_grabadas = 3 THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    con().ejecuta("SET @lineas_grabadas = 0");
    log.clear();
    const bool grabado = grabarAsientos(con(), v, {}, log);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_GRABACION");
    EXPECT_FALSE(grabado);
    EXPECT_EQ(con().consulta("SELECT @lineas_grabadas").valor(0, 0).toInt(), 3);
    EXPECT_EQ(estadoVersion(1), antes);
    EXPECT_EQ(log.last().texto, "ERROR en el proceso de grabación");

    // killed while it waits to mark the version reviewed: every line is written by then
    ASSERT_TRUE(mataGrabacion(1));
    EXPECT_EQ(estadoVersion(1), antes);

    log.clear();
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    EXPECT_EQ(filas("SELECT COUNT(*), SUM(IMPORTE_DEBE) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?"),
              QStringList{"10 15.00"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ?"),
              QStringList{"0"});
}


// The register row of a version as the readers see it (file, records, reviewed), and how many register rows
// of the project wait for a commit.
QString registroDe(int version)
{
    return filasTexto("SELECT FICHERO, REGISTROS, REVISADO FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND AGNO = 2009 "
                      "AND VERSION = ? AND TIPO = 'DIARIO'",
                      {kProyecto_revisionasientos, version})
               .join(';') +
           "|" +
           filasTexto("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT_EN_ESPERA WHERE ID_PROYECTO = ?",
                      {kProyecto_revisionasientos})
               .join(';');
}

// A journal file's records "entry account debit credit [concept]" in the journal model's layout; an
// empty string is a blank line, a line starting with '!' goes as it is.
QByteArray diarioDe(const QList<QByteArray>& lineas)
{
    QByteArray f;
    for (const QByteArray& l : lineas) {
        if (l.startsWith('!')) {
            f += l.mid(1) + "\r\n";
            continue;
        }
        if (l.isEmpty()) {
            f += "\r\n";
            continue;
        }
        const QList<QByteArray> x = l.split(' ');
        f += x[0] + "\t31/12/2009\t" + x[1] + '\t' + (x.size() > 4 ? x[4] : QByteArray("Concepto")) + '\t' + x[2] +
             '\t' + x[3] + "\tD1\r\n";
    }
    return f;
}

const QList<QByteArray> kCuatroLineas = {"1 430000001 10 0", "1 700000001 0 10", "2 430000001 4 0", "2 700000001 0 4"};

// `n` balanced records, entry by entry, amounts in cents that differ line to line; with `unaCuenta` every
// line on the first account.
QList<QByteArray> asientosDe(int n, bool unaCuenta = false)
{
    QList<QByteArray> l;
    const QByteArray haber = unaCuenta ? " 430000001 0 " : " 700000001 0 ";
    for (int i = 0; i < n; ++i) {
        const QByteArray importe = QByteArray::number(i / 2 + 1) + ',' + QByteArray::number(i / 2 % 97).rightJustified(2, '0');
        l << QByteArray::number(i / 2 + 1) + (i % 2 ? haber + importe : " 430000001 " + importe + " 0");
    }
    return l;
}

// A journal file's lines go once into the journal table and wait there for the commit, left out of every
// reader's view: a load or a commit that fails on a line, is cancelled or whose program is killed leaves
// the version as the readers had it, and two sessions committing it at once commit it once.
TEST_F(RevisionDeFichero, DiarioSeEscribeUnaVezYSeReemplazaEntero)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    auto p = parametrosDe(kProyecto_revisionasientos, fichero(diarioDe(kCuatroLineas)), "Prueba");
    const auto cargada = importacion::importarFichero(con(), m, p, sinProgreso());
    ASSERT_TRUE(cargada.carga.cargado);
    const Version v{kProyecto_revisionasientos, 2009, cargada.carga.version};
    // the readers see nothing of a version before its commit; the review sees its lines
    const auto lectores = [&] {
        return filasTexto("SELECT NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, IMPORTE_HABER, MARCA FROM PRO_CON_DATOS_ASIENTOS "
                          "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                          {v.proyecto, v.version})
                   .join(';') +
               "|" +
               filasTexto("SELECT NUMERO_ASIENTO, CUENTA, MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES "
                          "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                          {v.proyecto, v.version})
                   .join(';');
    };
    const auto pendientes = [&] {
        return filasTexto("SELECT NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                          "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                          {v.proyecto, v.version})
            .join(';');
    };
    EXPECT_EQ(lectores(), "|");
    EXPECT_EQ(pendientes(), "1 430000001 10.00;1 700000001 0.00;2 430000001 4.00;2 700000001 0.00");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, Especiales::desdeTexto("", "", "2"), log));
    const QString antiguas = lectores();
    EXPECT_EQ(antiguas, "1 430000001 10.00 0.00 NOR;1 700000001 0.00 10.00 NOR|2 430000001 CIE;2 700000001 CIE");
    EXPECT_EQ(pendientes(), "");
    // the register describes what the readers see at every step below, until the new lines' commit
    const QString registroAntiguo = registroDe(v.version);
    EXPECT_EQ(registroAntiguo, QFileInfo(p.ruta).fileName() + " 4 SI|0");

    // the version imported again: its new lines wait while the readers keep the old ones
    p.versionSobrescrita = v.version;
    const QByteArray nuevas = diarioDe({"1 430000001 7 0", "1 700000001 0 7", "2 572000001 3 0", "2 430000001 0 3",
                                      "3 430000001 1 0", "3 700000001 0 1"});
    const auto carga = [&](Progreso& progreso, const QByteArray& datos) {
        p.ruta = fichero(datos);
        return importacion::importarFichero(con(), m, p, progreso);
    };
    // the load refused by the server on its third line
    ejecutaEnDatos(con(), "CREATE TRIGGER PRUEBA_FALLO_CARGA BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW "
                          "BEGIN SET @lineas_cargadas = @lineas_cargadas + 1; IF @lineas_cargadas = 3 THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    con().ejecuta("SET @lineas_cargadas = 0");
    EXPECT_THROW(carga(sinProgreso(), nuevas), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_CARGA");
    EXPECT_EQ(con().consulta("SELECT @lineas_cargadas").valor(0, 0).toInt(), 3);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(pendientes(), "");
    EXPECT_EQ(registroDe(v.version), registroAntiguo);
    // the load cancelled part-way (the progress is asked every 1,024 records)
    QList<QByteArray> muchas;
    for (int i = 0; i < 1500; ++i)
        muchas << "4 430000001 1 0" << "4 700000001 0 1";
    CancelaAlGrabar corta;
    EXPECT_THROW(carga(corta, diarioDe(muchas)), Cancelado);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(pendientes(), "");
    EXPECT_EQ(registroDe(v.version), registroAntiguo);

    ASSERT_TRUE(carga(sinProgreso(), nuevas).carga.cargado);
    const QString ficheroNuevo = QFileInfo(p.ruta).fileName();
    EXPECT_EQ(lectores(), antiguas);
    // waiting for its review (which may refuse it, or never come): the register row waits too
    EXPECT_EQ(registroDe(v.version), registroAntiguo.chopped(1) + "1");
    const QString esperadas = "1 430000001 7.00;1 700000001 0.00;2 572000001 3.00;2 430000001 0.00;3 430000001 "
                              "1.00;3 700000001 0.00";
    EXPECT_EQ(pendientes(), esperadas);

    // the commit refused by the server on the second former line it takes out
    ejecutaEnDatos(con(), "CREATE TRIGGER PRUEBA_FALLO_GRABACION BEFORE DELETE ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW "
                          "BEGIN SET @lineas_quitadas = @lineas_quitadas + 1; IF @lineas_quitadas = 2 THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    con().ejecuta("SET @lineas_quitadas = 0");
    log.clear();
    const bool grabado = grabarAsientos(con(), v, Especiales::desdeTexto("", "", "3"), log);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_GRABACION");
    EXPECT_FALSE(grabado);
    EXPECT_EQ(log.last().texto, "ERROR en el proceso de grabación");
    {
        // the step that failed says the server's reason
        QStringList rojas;
        for (const Linea& l : log)
            if (l.roja)
                rojas << l.texto;
        EXPECT_TRUE(rojas.join('\n').contains(": fallo de prueba")) << rojas.join('\n').toStdString();
        EXPECT_FALSE(rojas.join('\n').contains("2147467259")) << rojas.join('\n').toStdString();
    }
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(pendientes(), esperadas);
    EXPECT_EQ(registroDe(v.version), registroAntiguo.chopped(1) + "1");

    // the program killed while its commit waits to mark the version reviewed
    ASSERT_TRUE(mataGrabacion(v.version));
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(pendientes(), esperadas);
    EXPECT_EQ(registroDe(v.version), registroAntiguo.chopped(1) + "1");

    // two sessions commit it at the same moment: once
    Conexion cerrojo;
    cerrojo.abrir(parametrosServidor(nombreBase()));
    cerrojo.BeginTrans();
    cerrojo.consulta("SELECT ID_DESDE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND VERSION = ? FOR UPDATE",
                     {v.proyecto, v.version});
    const QStringList salidas = dosGrabacionesALaVez(cerrojo, v.version);
    const QString &fa = salidas[0], &fb = salidas[1];
    EXPECT_EQ(fa.contains("grabado=1") + fb.contains("grabado=1"), 1) << fa.toStdString() << fb.toStdString();
    EXPECT_TRUE((fa + fb).contains(kSinAsientosPorGrabar.arg(v.version).arg(2009)));
    EXPECT_EQ(lectores(), "1 430000001 7.00 0.00 NOR;1 700000001 0.00 7.00 NOR;2 572000001 3.00 0.00 NOR;"
                          "2 430000001 0.00 3.00 NOR;3 430000001 1.00 0.00 NOR;3 700000001 0.00 1.00 NOR|");
    EXPECT_EQ(pendientes(), "");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?"), QStringList{"0"});
    EXPECT_EQ(registroDe(v.version), ficheroNuevo + " 6 SI|0");
}

// The lines of a version waiting for their commit, each identifier counted from the mark's first one,
// and the mark's width and count.
QString esperandoDe(int version)
{
    const QVector<QVariant> clave{kProyecto_revisionasientos, version};
    return filasTexto("SELECT J.ID - P.ID_DESDE, J.NUMERO_ASIENTO, J.FECHA, J.CUENTA, J.CONCEPTO, J.IMPORTE_DEBE, "
                      "J.IMPORTE_HABER, J.MARCA FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES J JOIN PRO_ASIENTOS_PENDIENTES P "
                      "ON P.ID_PROYECTO = J.ID_PROYECTO AND P.AGNO = J.AGNO AND P.VERSION = J.VERSION "
                      "WHERE J.ID_PROYECTO = ? AND J.AGNO = 2009 AND J.VERSION = ? ORDER BY J.ID",
                      clave)
               .join(';') +
           "|" +
           filasTexto("SELECT ID_HASTA - ID_DESDE, LINEAS FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND "
                      "AGNO = 2009 AND VERSION = ?",
                      clave)
               .join(';');
}

QString textoDe(const importacion::ResultadoImportacion& r)
{
    QStringList t;
    for (const Linea& l : r.carga.mensajes)
        t << (l.roja ? "R " : "N ") + l.texto;
    t << r.comprobacion.criticos << r.comprobacion.posibles << r.carga.motivos;
    t << QString("registros=%1 correcto=%2 cargado=%3 lineas=%4 aceptados=%5 criticos=%6 noCriticos=%7")
             .arg(r.comprobacion.registros)
             .arg(r.comprobacion.correcto)
             .arg(r.carga.cargado)
             .arg(r.carga.lineas)
             .arg(r.carga.aceptados)
             .arg(r.carga.criticos)
             .arg(r.carga.noCriticos);
    return t.join('\n');
}

// A journal loaded by several sessions at once gives what one session's load gives: the same messages,
// counts and refused-records log in the file's order, the same lines with the same identifiers in the
// reserved range (blank records take none), whichever part sends them, and a refused file leaves nothing.
TEST_F(RevisionDeFichero, CargaRepartidaDaLoQueDaUnaSesion)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    QList<QByteArray> mixto = asientosDe(3000);
    // blank records in the first and third parts, a number read as zero, quotes and accents
    mixto[10] = "6 430000001 \"1.234,56\" 0 \"Pago \"\"A\"\"\"";
    mixto[11] = "6 700000001 0 1234,56 Facturación";
    mixto[1201] = "601 700000001 x 601,01";
    mixto.insert(2400, "");
    mixto.insert(20, "");
    QList<QByteArray> critico = asientosDe(3000);
    critico[1700] = "851 4300 851,50 0";  // an account too short, in the second part
    QList<QByteArray> titulos = asientosDe(3000);
    titulos.prepend("!Asiento\tFecha\tCuenta\tConcepto\tDebe\tHaber\tDocumento");
    // Sessions that take far from the same time: the first ones' records are blank and they end at once,
    // while the others' long records (more than the pieces a session sends ahead) wait for the server;
    // the first ones go on with the back of the others' records, some of them blank too.
    QList<QByteArray> desigual = asientosDe(24000);
    for (QByteArray& l : desigual)
        l += " Facturación" + QByteArray::number(desigual.size()).repeated(2) + QByteArray("-año").repeated(24);
    for (int i = 997; i < desigual.size(); i += 997)
        desigual[i].clear();
    for (int i = 0; i < 12000; ++i)
        desigual.prepend(QByteArray());
    const struct {
        const char* nombre;
        QList<QByteArray> lineas;
    } casos[] = {{"limpio", asientosDe(3001)},
                 {"mixto", mixto},
                 {"critico", critico},
                 {"titulos", titulos},
                 {"desigual", desigual}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = fichero(diarioDe(caso.lineas));
        // one session; four; as many as the server's processors give
        QString texto[3], lineas[3];
        QByteArray log[3];
        for (int repartida = 0; repartida < 3; ++repartida) {
            CargaRepartidaDePrueba forzada(repartida == 2 ? 0 : 4, repartida ? 1 : 1000000000);
            auto p = parametrosDe(kProyecto_revisionasientos, ruta, "Prueba");
            QFile::remove(p.rutaRechazados);
            const auto r = importacion::importarFichero(con(), m, p, sinProgreso());
            texto[repartida] = textoDe(r);
            lineas[repartida] = r.carga.cargado ? esperandoDe(r.carga.version) : QString();
            QFile f(p.rutaRechazados);
            if (f.open(QIODevice::ReadOnly))
                log[repartida] = f.readAll();
        }
        for (int repartida = 1; repartida < 3; ++repartida) {
            EXPECT_EQ(texto[repartida], texto[0]);
            EXPECT_EQ(lineas[repartida], lineas[0]);
            EXPECT_EQ(log[repartida], log[0]);
        }
        EXPECT_EQ(QByteArrayView(caso.nombre) != "critico" && QByteArrayView(caso.nombre) != "titulos",
                  !lineas[0].isEmpty());
    }
}

// A load that saw every line committed, by one session or spread, says so on its mark: its review and
// its commit do not count its lines again, and a version's figures are the same either way.
TEST_F(RevisionDeFichero, CargaEnteraNoSeCuentaOtraVez)
{
    // A project of this test alone: the lines other tests deleted from theirs, until the server purges
    // them, make it guess that a version's range of identifiers is full, and the commit's count of the
    // former lines then reads the version by its entry index instead.
    constexpr int kProyecto = 4112;
    limpia(kProyecto);
    alta(kProyecto);
    struct Limpieza {
        ~Limpieza() { limpia(kProyecto); }
    } limpieza;
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    const QString ruta = fichero(diarioDe(asientosDe(6000)));
    for (int repartida : {0, 1}) {
        SCOPED_TRACE(repartida);
        CargaRepartidaDePrueba forzada(4, repartida ? 1 : 1000000000);
        auto p = parametrosDe(kProyecto, ruta, "Prueba");
        const auto r = importacion::importarFichero(con(), m, p, sinProgreso());
        ASSERT_TRUE(r.carga.cargado);
        EXPECT_EQ(r.carga.sesiones, repartida ? 4 : 1);
        EXPECT_EQ(filasTexto("SELECT ENTERA FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {kProyecto}),
                  QStringList{"1"});
        const Version v{kProyecto, 2009, r.carga.version};
        // The server refreshes the journal's statistics itself after so large a load, in the background; the
        // test does not wait for it (stale ones may send a read by a range of identifiers through the
        // version's lines).
        ejecutaEnDatos(con(), "ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");
        const long long antes = filasLeidasPorLaSesion();
        QStringList revision;
        EXPECT_TRUE(validaCuentas(con(), v, revision, sinProgreso()));
        QList<Linea> log;
        ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
        const long long leidas = filasLeidasPorLaSesion() - antes;
        EXPECT_LT(leidas, 6000);
        EXPECT_EQ(filasTexto("SELECT CUENTA, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
                             "PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
                             "GROUP BY CUENTA ORDER BY CUENTA",
                             {v.proyecto, v.version}),
                  (QStringList{"430000001 3000 4502936.85 0.00", "700000001 3000 0.00 4502936.85"}));
    }
}

// A spread load that fails in one part, or is cancelled, writes nothing: the committed version whole,
// nothing waiting. A version whose load ended after its mark and before
// every part (the program killed between) is refused at its commit, its lines discarded, and a new load
// of it goes through.
TEST_F(RevisionDeFichero, CargaRepartidaEsTodoONada)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    auto p = parametrosDe(kProyecto_revisionasientos, fichero(diarioDe(kCuatroLineas)), "Prueba");
    const auto primera = importacion::importarFichero(con(), m, p, sinProgreso());
    ASSERT_TRUE(primera.carga.cargado);
    const Version v{kProyecto_revisionasientos, 2009, primera.carga.version};
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    const auto lectores = [&] {
        return filasTexto("SELECT NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS "
                          "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID",
                          {v.proyecto, v.version})
            .join(';');
    };
    const QString antiguas = lectores();
    ASSERT_EQ(antiguas, "1 430000001 10.00 0.00;1 700000001 0.00 10.00;2 430000001 4.00 0.00;2 700000001 0.00 4.00");
    const QString registroAntiguo = registroDe(v.version);
    const auto resumen = [&] {
        return filasTexto(
                   "SELECT ID_REGISTRO, COUNT(*) FROM PRO_RESUMEN_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ? "
                   "AND AGNO = 2009 AND VERSION = ? GROUP BY ID_REGISTRO",
                   {v.proyecto, v.version})
            .join(';');
    };
    const QString resumenAntiguo = resumen();

    CargaRepartidaDePrueba forzada(4);
    p.versionSobrescrita = v.version;
    const auto carga = [&](Progreso& progreso, const QList<QByteArray>& lineas) {
        p.ruta = fichero(diarioDe(lineas));
        return importacion::importarFichero(con(), m, p, progreso);
    };
    const auto quedan = [&] { return lectores() + "#" + esperandoDe(v.version); };
    const QString intactas = antiguas + "#|";

    // the server refuses one line of the third part; the other parts had loaded theirs
    ejecutaEnDatos(con(), "CREATE TRIGGER PRUEBA_FALLO_PARTE BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW "
                          "BEGIN IF NEW.CONCEPTO = 'Falla' THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    QList<QByteArray> falla = asientosDe(4000);
    falla[2600] = "1301 430000001 1 0 Falla";
    falla[2601] = "1301 700000001 0 1";
    EXPECT_THROW(carga(sinProgreso(), falla), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_PARTE");
    EXPECT_EQ(quedan(), intactas);
    // nor its register row or review figures, written once the file was read, while the parts wrote
    EXPECT_EQ(registroDe(v.version), registroAntiguo);
    EXPECT_EQ(resumen(), resumenAntiguo);

    // cancelled while the parts load
    struct CancelaCargando : Progreso {
        void inicio(const QString& t, qint64) override { cargando = t.startsWith("Grabando"); }
        bool paso(qint64 hechos) override { return !cargando || hechos == 0; }
        void fin() override {}
        bool cargando = false;
    } corta;
    EXPECT_THROW(carga(corta, asientosDe(200000)), Cancelado);
    EXPECT_EQ(quedan(), intactas);
    EXPECT_EQ(registroDe(v.version), registroAntiguo);
    EXPECT_EQ(resumen(), resumenAntiguo);

    // a load whose last part never committed: its mark names more lines than the journal holds, and does
    // not say that they are all in (the load says so once every part has committed)
    const auto sinUltimaParte = [&] {
        EXPECT_EQ(filas("SELECT ENTERA FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?"), QStringList{"1"});
        ejecutaEnDatos(con(), QString("DELETE J FROM PRO_CON_DATOS_ASIENTOS J JOIN PRO_ASIENTOS_PENDIENTES P ON "
                                      "P.ID_PROYECTO = J.ID_PROYECTO AND P.AGNO = J.AGNO AND P.VERSION = J.VERSION "
                                      "WHERE J.ID_PROYECTO = %1 AND J.ID > P.ID_HASTA - 750")
                                  .arg(kProyecto_revisionasientos));
        ejecutaEnDatos(con(), QString("UPDATE PRO_ASIENTOS_PENDIENTES SET ENTERA = 0 WHERE ID_PROYECTO = %1")
                                  .arg(kProyecto_revisionasientos));
    };
    const auto nueva = carga(sinProgreso(), asientosDe(3000));
    ASSERT_TRUE(nueva.carga.cargado);
    sinUltimaParte();
    // the review passes no line the journal does not hold: it stops at its first check
    try {
        QStringList revision;
        validaCuentas(con(), v, revision, sinProgreso());
        ADD_FAILURE() << "revisada";
    } catch (const importacion::ErrorImportacion& e) {
        EXPECT_EQ(e.texto(), kRevisionIncompleta.arg(v.version).arg(2009).arg(2250).arg(3000));
    }
    log.clear();
    EXPECT_FALSE(grabarAsientos(con(), v, {}, log));
    EXPECT_EQ(log.last().texto, asientos_pendientes::kCargaIncompleta.arg(v.version).arg(2009).arg("2.250", "3.000"));
    EXPECT_TRUE(log.last().roja);
    EXPECT_EQ(quedan(), antiguas + "#|");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?"), QStringList{"0"});
    // the register still describes the lines the journal holds
    EXPECT_EQ(registroDe(v.version), registroAntiguo);

    // a load that ended the same way: the next load of the version takes what it left away first, on its
    // own, and is spread as the first was
    ASSERT_TRUE(carga(sinProgreso(), asientosDe(3000)).carga.cargado);
    sinUltimaParte();
    // loaded again, it commits: the trial balance to the cent
    const auto otraVez = carga(sinProgreso(), asientosDe(3000));
    ASSERT_TRUE(otraVez.carga.cargado);
    EXPECT_EQ(otraVez.carga.sesiones, 4);
    log.clear();
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    EXPECT_EQ(registroDe(v.version), QFileInfo(p.ruta).fileName() + " 3000 SI|0");
    EXPECT_EQ(filasTexto("SELECT CUENTA, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS "
                         "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA ORDER BY CUENTA",
                         {v.proyecto, v.version}),
              (QStringList{"430000001 1500 1126458.30 0.00", "700000001 1500 0.00 1126458.30"}));
}

// The progress of an import on a thread of its own: it keeps every text it is shown, and the first time
// the rows start to go (every lock the load's transaction takes before its rows is held by then) it runs
// `alGrabar`, which holds the import there until the case has the other import where it wants it; once
// they have gone (the load's transaction still open) it runs `alEnviar` the same way.
struct ImportacionEnHilo : Progreso {
    void inicio(const QString& t, qint64) override
    {
        {
            std::lock_guard<std::mutex> l(m);
            textos << t;
        }
        if (t.startsWith("Grabando")) {
            enviando = true;
            if (alGrabar) {
                const auto f = std::move(alGrabar);
                alGrabar = nullptr;
                f();
            }
        }
    }
    bool paso(qint64) override { return true; }
    void fin() override
    {
        if (enviando && alEnviar) {
            const auto f = std::move(alEnviar);
            alEnviar = nullptr;
            f();
        }
    }
    std::function<void()> alGrabar, alEnviar;
    bool enviando = false;
    std::mutex m;
    QStringList textos;
};

// Two threads meet at this point, each waiting (a minute at most, so that a fault ends the case) for the
// other; false when the other never came.
class Encuentro {
public:
    bool llega()
    {
        std::unique_lock<std::mutex> l(m_);
        ++llegados_;
        cv_.notify_all();
        return cv_.wait_for(l, std::chrono::minutes(1), [&] { return llegados_ >= 2; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int llegados_ = 0;
};

// Two auditors import a journal at the same moment, each in a session of his own, through the program's
// own import. Into two projects, the second imports from start to end while the first holds every lock its
// load's transaction takes before its rows, and waits for nothing of it; into one project, the second waits
// (told who imports) until the first has ended, and then loads. Both orders, ten times, one-session and
// spread loads: every import succeeds and each version, committed, gives its file's trial balance to the
// cent.
TEST_F(RevisionDeFichero, ImportacionesDeUnProyectoEsperanYDeDosNuncaChocan)
{
    constexpr int kOtroProyecto = 4103;
    const auto quitaOtro = [&] {
        borraProyecto(kOtroProyecto, {"PRO_RESUMEN_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                                      "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES",
                                      "PRO_IMPORTACIONES_EN_CURSO"});
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kOtroProyecto});
    };
    quitaOtro();
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, 'P4103', 'PI')",
                  {kOtroProyecto});
    con().ejecuta("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
                  "TIPO_CTA, SALDO_ESPERADO) VALUES ('PI',?,'430','M','Clientes','A',1),"
                  "('PI',?,'700','M','Ventas','P',-1)",
                  {kOtroProyecto, kOtroProyecto});
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    const QList<QByteArray> lineas = asientosDe(3000);
    // the file's trial balance, in cents
    qint64 centimos = 0;
    for (int i = 0; i < lineas.size(); i += 2) {
        const QList<QByteArray> c = lineas[i].split(' ');
        centimos += c[2].left(c[2].indexOf(',')).toLongLong() * 100 + c[2].mid(c[2].indexOf(',') + 1).toLongLong();
    }
    const QString euros = QString::number(centimos / 100) + "." + QString::number(centimos % 100).rightJustified(2, '0');
    const QStringList balance{"430000001 1500 " + euros + " 0.00", "700000001 1500 0.00 " + euros};
    const QString ruta = fichero(diarioDe(lineas));
    // The first project holds a version of the year already and the other none: the other's first version
    // is numbered beside the register rows of the first one, which its load holds.
    {
        importacion::ParametrosCarga p;
        grabada(m, p, diarioDe(lineas));
    }

    struct Lado {
        int proyecto;
        QString quien;
        Conexion con;
        ImportacionEnHilo progreso;
        long long sesion = 0;
        importacion::ResultadoImportacion resultado;
        QString fallo;
    };
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        std::optional<CargaRepartidaDePrueba> repartida;
        if (vuelta % 2)
            repartida.emplace(3);
        for (const bool mismo : {false, true})
            for (const bool alReves : {false, true}) {
                SCOPED_TRACE(QString("vuelta %1 %2 %3")
                                 .arg(vuelta)
                                 .arg(mismo ? "mismo proyecto" : "dos proyectos")
                                 .arg(alReves ? "al revés" : "")
                                 .toStdString());
                Lado a{kProyecto_revisionasientos, "AUDITOR_A", con().otra(), {}, 0, {}, {}};
                Lado b{mismo ? kProyecto_revisionasientos : kOtroProyecto, "AUDITOR_B", con().otra(), {}, 0, {}, {}};
                Lado& primero = alReves ? b : a;
                Lado& segundo = alReves ? a : b;
                for (Lado* l : {&a, &b})
                    l->sesion = l->con.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
                bool esperoElSegundo = true;
                Encuentro tieneElProyecto;
                std::promise<void> segundoTermino;
                if (mismo) {
                    // the first holds its load until the second is seen waiting for the project
                    primero.progreso.alGrabar = [&] {
                        tieneElProyecto.llega();
                        esperoElSegundo = BaseDePrueba::esperaSentenciaEnCurso(segundo.sesion, "GET_LOCK", 60000);
                    };
                } else {
                    // the first holds its load's locks until the second's import has ended: a lock of the
                    // first that the second needed would end the second's import with the server's timeout
                    primero.progreso.alGrabar = [&, termino = segundoTermino.get_future().share()] {
                        tieneElProyecto.llega();
                        termino.wait();
                    };
                }
                const auto importa = [&](Lado& l) {
                    try {
                        auto p = parametrosDe(l.proyecto, ruta, l.quien);
                        p.rutaRechazados.clear();
                        l.resultado = importacion::importarFichero(l.con, m, p, l.progreso);
                    } catch (const ErrorEjecucion& e) {
                        l.fallo = e.error().descripcion;
                    } catch (const importacion::ErrorImportacion& e) {
                        l.fallo = e.texto();
                    }
                };
                std::thread hiloPrimero([&] { importa(primero); });
                // the second starts once the first holds the project and its load's locks
                EXPECT_TRUE(tieneElProyecto.llega());
                std::thread hiloSegundo([&] { importa(segundo); });
                hiloSegundo.join();
                segundoTermino.set_value();
                hiloPrimero.join();
                EXPECT_TRUE(esperoElSegundo);
                for (Lado* l : {&a, &b}) {
                    EXPECT_EQ(l->fallo, "") << l->quien.toStdString();
                    ASSERT_TRUE(l->resultado.carga.cargado) << l->quien.toStdString();
                    QList<Linea> log;
                    const bool grabado = grabarAsientos(con(), {l->proyecto, 2009, l->resultado.carga.version}, {}, log);
                    QStringList textos;
                    for (const Linea& x : log)
                        textos << x.texto;
                    ASSERT_TRUE(grabado) << textos.join('\n').toStdString();
                    EXPECT_EQ(filasTexto("SELECT CUENTA, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
                                         "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
                                         "GROUP BY CUENTA ORDER BY CUENTA",
                                         {l->proyecto, l->resultado.carga.version}),
                              balance);
                }
                if (mismo) {
                    EXPECT_NE(a.resultado.carga.version, b.resultado.carga.version);
                    // the second was told who was importing
                    EXPECT_TRUE(segundo.progreso.textos.join('\n').contains(
                        "El usuario " + primero.quien + " está importando datos en este proyecto"))
                        << segundo.progreso.textos.join('\n').toStdString();
                }
            }
    }
    quitaOtro();
}

// Two auditors, each an ordinary member of his own project. Y's import has loaded its lines and waits for
// its commit; X's import into the other project has sent its lines meanwhile and holds its transaction
// open, with its lines alone or with its mark written too (a spread load held at the version's lock
// before its commit). Y's commit, of a new version and of one replacing a committed version, ends
// whole before X goes on: a lock of X that it needed would end it with the server's lock wait timeout.
// Then X commits; each version gives its own file's trial balance to the cent.
TEST_F(RevisionDeFichero, ConfirmacionNoEsperaLaCargaDeOtroProyecto)
{
    constexpr int kOtroProyecto = 4103;
    struct Auditor {
        int id;
        QString codigo;
        int proyecto;
        CLS_USUARIO usuario;
        Conexion con;
    };
    // X's project numbered after Y's: X's lines are the journal's next ones after Y's version
    Auditor x{4195, "PRUIMPX", kOtroProyecto, {}, {}}, y{4196, "PRUIMPY", kProyecto_revisionasientos, {}, {}};
    const auto quitaOtro = [&] {
        borraProyecto(kOtroProyecto, {"PRO_RESUMEN_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                                      "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES",
                                      "PRO_IMPORTACIONES_EN_CURSO"});
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kOtroProyecto});
    };
    const auto quitaAuditores = [&] {
        for (Auditor* a : {&x, &y}) {
            a->con.cerrar();
            quitarCuenta(usuarios::cuentaDe(a->codigo));
            con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {a->id});
        }
    };
    quitaOtro();
    quitaAuditores();
    for (Auditor* a : {&x, &y})
        a->usuario = altaAuditor(con(), a->id, a->codigo, a->codigo + ".Clave1");
    con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = ? WHERE ID = ?",
                  {QString::number(y.id), kProyecto_revisionasientos});
    for (Auditor* a : {&x, &y})
        a->con.abrir(Parametros_Conexion(servidor(), {}, a->usuario.Codigo_Real, a->usuario.Password, nombreBase()));
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    const QString deX = "430000001 1500 1126458.30 0.00;700000001 1500 0.00 1126458.30";
    const QString deY = "430000001 15 121.05 0.00;700000001 15 0.00 121.05";
    const QString ficheroX = fichero(diarioDe(asientosDe(3000))), ficheroY = fichero(diarioDe(asientosDe(30)));
    // a wait of Y's commit on X ends it with the server's error
    y.con.ejecuta("SET SESSION innodb_lock_wait_timeout = 5");
    for (const bool reemplaza : {false, true})
        for (const bool conMarca : {false, true}) {
            SCOPED_TRACE(QString("%1, %2")
                             .arg(reemplaza ? "sobre una versión grabada" : "versión nueva",
                                  conMarca ? "la otra con su marca" : "la otra con sus líneas")
                             .toStdString());
            quitaOtro();
            con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL, USUARIOS_PERMITIDOS) "
                          "VALUES (?, 'P4103', 'PI', ?)",
                          {kOtroProyecto, QString::number(x.id)});
            // Y's load, waiting for its commit
            auto py = parametrosDe(y.proyecto, ficheroY, y.codigo);
            py.rutaRechazados.clear();
            if (reemplaza) {
                importacion::ParametrosCarga previa;
                py.versionSobrescrita = grabada(m, previa, diarioDe(asientosDe(3000))).version;
            }
            const auto cargaY = importacion::importarFichero(y.con, m, py, sinProgreso());
            ASSERT_TRUE(cargaY.carga.cargado);
            const Version vy{y.proyecto, 2009, cargaY.carga.version};
            // X's load held with its transaction open: after its lines went, or at the version's lock its
            // spread load takes after its mark and before its commit (held here; X's is the project's
            // first version)
            std::optional<CargaRepartidaDePrueba> repartida;
            Conexion cerrojoDe = con().otra();
            std::optional<asientos_pendientes::CerrojoVersion> cerrojo;
            if (conMarca) {
                repartida.emplace(3);
                cerrojo.emplace(cerrojoDe, x.proyecto, 2009, 1, 0);
                ASSERT_TRUE(cerrojo->tomado());
            }
            const long long sesionX = x.con.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
            Encuentro enviadas;
            std::promise<void> sigue;
            ImportacionEnHilo progresoX;
            if (!conMarca)
                progresoX.alEnviar = [&, s = sigue.get_future().share()] {
                    enviadas.llega();
                    s.wait();
                };
            importacion::ResultadoImportacion rx;
            QString falloX;
            std::thread hiloX([&] {
                try {
                    auto px = parametrosDe(x.proyecto, ficheroX, x.codigo);
                    px.rutaRechazados.clear();
                    rx = importacion::importarFichero(x.con, m, px, progresoX);
                } catch (const ErrorEjecucion& e) {
                    falloX = e.error().descripcion;
                } catch (const importacion::ErrorImportacion& e) {
                    falloX = e.texto();
                }
            });
            const bool retenida = conMarca ? BaseDePrueba::esperaSentenciaEnCurso(sesionX, "velmo_diario_", 60000)
                                           : enviadas.llega();
            // Y's commit, whole, while X holds its transaction
            QList<Linea> logY;
            QString falloY;
            bool grabadoY = false;
            if (retenida) {
                try {
                    grabadoY = grabarAsientos(y.con, vy, {}, logY, 0, nullptr, y.codigo);
                } catch (const ErrorEjecucion& e) {
                    falloY = e.error().descripcion;
                }
            }
            sigue.set_value();
            cerrojo.reset();
            hiloX.join();
            repartida.reset();
            ASSERT_TRUE(retenida);
            QStringList textos;
            for (const Linea& l : logY)
                textos << l.texto;
            EXPECT_EQ(falloY, "");
            EXPECT_TRUE(grabadoY) << textos.join('\n').toStdString();
            EXPECT_EQ(lectores(vy), deY);
            // then X's
            EXPECT_EQ(falloX, "");
            ASSERT_TRUE(rx.carga.cargado);
            QList<Linea> logX;
            const Version vx{x.proyecto, 2009, rx.carga.version};
            EXPECT_TRUE(grabarAsientos(x.con, vx, {}, logX, 0, nullptr, x.codigo));
            EXPECT_EQ(lectores(vx), deX);
            EXPECT_EQ(lectores(vy), deY);
            asientos_pendientes::esperaRetiradas();
        }
    quitaAuditores();
    quitaOtro();
}

// An import that may wait no longer is refused, naming who imports into the project; the project is free
// again once that import has ended, also when its program ended without a word.
TEST_F(RevisionDeFichero, ImportacionQueNoPuedeEsperarNombraQuienImporta)
{
    Conexion otra = con().otra();
    std::optional<asientos_pendientes::ImportacionDeProyecto> enCurso;
    enCurso.emplace(otra, kProyecto_revisionasientos, "AUDITOR_A", sinProgreso());
    try {
        asientos_pendientes::ImportacionDeProyecto segunda(con(), kProyecto_revisionasientos, "AUDITOR_B",
                                                           sinProgreso(), 0);
        ADD_FAILURE() << "no esperó";
    } catch (const importacion::ErrorImportacion& e) {
        EXPECT_TRUE(e.texto().startsWith("El usuario AUDITOR_A está importando datos en este proyecto (desde las "))
            << e.texto().toStdString();
    }
    // another project is free
    { asientos_pendientes::ImportacionDeProyecto otroProyecto(con(), 4103, "AUDITOR_B", sinProgreso(), 0); }
    EXPECT_TRUE(BaseDePrueba::cierraYEsperaFin(otra));
    enCurso.reset();
    { asientos_pendientes::ImportacionDeProyecto libre(con(), kProyecto_revisionasientos, "AUDITOR_B", sinProgreso(), 0); }
}

// The deletion after the commit goes in steps of a few thousand lines, account by account: a former
// version larger than several steps, whose accounts each hold more lines than one step, leaves the table
// whole to the last line, and the readers see the new lines alone throughout.
TEST_F(RevisionDeFichero, VersionReemplazadaMayorQueVariosPasosNoDejaLineas)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const Version v = grabada(m, p, diarioDe(asientosDe(50000)));
    ASSERT_FALSE(HasFailure());
    p.ruta = fichero(diarioDe(kCuatroLineas));
    ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    const QString nuevas = "430000001 2 14.00 0.00;700000001 2 0.00 14.00";
    EXPECT_EQ(lectores(v), nuevas);
    asientos_pendientes::esperaRetiradas();
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM `" + nombreBase() +
                             "_datos`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ?",
                         {v.proyecto, v.version}),
              QStringList{"4"});
    EXPECT_EQ(lectores(v), nuevas);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
}

// A version imported again over its number: its commit takes the former lines out of every reader's view
// without deleting them in the user's wait; they are deleted after it on a session of their own. While
// that deletion cannot go on (another session holds one of the lines) the readers see the new version
// alone, and a deletion that stopped (the program ended) is finished by the next import of the project.
TEST_F(RevisionDeFichero, LineasDeUnaVersionReemplazadaSalenConSuConfirmacionYSeBorranDespues)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const Version v = grabada(m, p, diarioDe(asientosDe(3000)));
    ASSERT_FALSE(HasFailure());
    QList<Linea> log;
    const QString enTabla = "SELECT COUNT(*) FROM `" + nombreBase() +
                            "_datos`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ?";
    const auto tabla = [&] { return filasTexto(enTabla, {v.proyecto, v.version}).join(';'); };
    ASSERT_EQ(tabla(), "3000");
    const QString nuevas = "430000001 2 14.00 0.00;700000001 2 0.00 14.00";
    for (const bool detenida : {false, true}) {
        SCOPED_TRACE(detenida ? "borrado detenido" : "borrado a su paso");
        // another session holds the first former line: the deletion after the commit waits for it
        Conexion otra = con().otra();
        otra.BeginTrans();
        otra.consulta("SELECT ID FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
                      "ORDER BY ID LIMIT 1 LOCK IN SHARE MODE",
                      {v.proyecto, v.version});
        p.ruta = fichero(diarioDe(detenida ? kCuatroLineas : asientosDe(3000)));
        ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
        log.clear();
        ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
        EXPECT_EQ(log[2].texto, kRetiradas.arg("3.000"));
        const QString vista = lectores(v);
        EXPECT_EQ(vista, detenida ? nuevas : "430000001 1500 1126458.30 0.00;700000001 1500 0.00 1126458.30");
        EXPECT_EQ(tabla(), detenida ? "3004" : "6000");
        if (detenida) {
            // the program ends before the deletion could go on (its session goes): the former lines stay
            // out of sight
            long long borrado = 0;
            for (int i = 0; i < 1500 && borrado == 0; ++i) {
                borrado = con()
                              .consulta(
                                  "SELECT COALESCE(MAX(ID), 0) FROM information_schema.PROCESSLIST WHERE "
                                  "INFO LIKE 'DELETE FROM %PRO_CON_DATOS_ASIENTOS WHERE%' AND DB = DATABASE()")
                              .valor(0, 0)
                              .toLongLong();
                if (borrado == 0)
                    QThread::msleep(10);
            }
            ASSERT_NE(borrado, 0);
            con().ejecuta("KILL " + QString::number(borrado));
            asientos_pendientes::esperaRetiradas();
            otra.RollbackTrans();
            EXPECT_EQ(tabla(), "3004");
            EXPECT_EQ(lectores(v), nuevas);
            // until the next import of the project deletes them
            p.ruta = fichero(diarioDe(kCuatroLineas));
            ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
            asientos_pendientes::esperaRetiradas();
            EXPECT_EQ(tabla(), "8");  // the lines committed and those waiting for their review
            EXPECT_EQ(lectores(v), nuevas);
        } else {
            otra.RollbackTrans();
            asientos_pendientes::esperaRetiradas();
            EXPECT_EQ(tabla(), "3000");
            EXPECT_EQ(lectores(v), vista);
        }
    }
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
}

// The index rows the session `c` has read so far (the server's count).
long long filasLeidas(Conexion& c)
{
    long long n = 0;
    for (Recordset rs =
             c.consulta("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_read_next', 'Handler_read_prev')");
         !rs.Eof(); rs.MoveNext())
        n += rs.Fields(1).toLongLong();
    return n;
}

// A replaced version's former lines wait for their deletion in the journal: the version's balances, the
// viewer's tree and an account's ledger read the new lines alone, passing none of the former ones (the
// server's count of the index rows read), with the same figures as the journal's view; the deletion, once
// free, leaves the new lines, and an entry saved into the version after it is read with them.
TEST_F(RevisionDeFichero, LectoresDeUnaVersionReemplazadaNoPasanNingunaDeSusLineas)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const Version v = grabada(m, p, diarioDe(asientosDe(3000)));
    ASSERT_FALSE(HasFailure());
    // another session holds the first former line: the deletion after the commit waits for it
    Conexion otra = con().otra();
    otra.BeginTrans();
    otra.consulta(
        "SELECT ID FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
        "ORDER BY ID LIMIT 1 LOCK IN SHARE MODE",
        {v.proyecto, v.version});
    p.ruta = fichero(diarioDe(asientosDe(400)));
    ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
    const balance_trabajo::ConjuntoDatos d{v.proyecto, QStringLiteral("2009"), v.version, QString(),
                                           QStringLiteral("-1")};
    // the balances as the journal's view gives them, account by account, in cents
    const auto comoLaVista = [&] {
        return filasTexto(
                   "SELECT TRIM(CUENTA), CAST(ROUND(SUM(IMPORTE_DEBE - IMPORTE_HABER) * 100) AS SIGNED) "
                   "FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
                   "GROUP BY CUENTA ORDER BY CUENTA",
                   {v.proyecto, v.version})
            .join(';');
    };
    const auto saldos = [&](long long& leidas) {
        const long long antes = filasLeidas(con());
        const balance_trabajo::SaldosVersion s = balance_trabajo::Lee_Saldos_Version(con(), d, 1);
        leidas = filasLeidas(con()) - antes;
        QStringList l;
        for (auto it = s.cuentas.cbegin(); it != s.cuentas.cend(); ++it)
            l << it.key().trimmed() + " " + QString::number(it.value());
        l.sort();
        return l.join(';');
    };
    long long leidas = 0;
    EXPECT_EQ(saldos(leidas), comoLaVista());
    EXPECT_EQ(comoLaVista(), "430000001 2019327;700000001 -2019327");
    EXPECT_LT(leidas, 600) << "3.000 former lines in the journal, 400 new";
    // the viewer: lines per account in its tree, one account's ledger
    const visor_versiones::VersionVisor vv{v.proyecto, v.agno, v.version};
    long long antes = filasLeidas(con());
    const QHash<QString, qint32> porCuenta = visor_arbol::asientosPorCuenta(con(), vv);
    EXPECT_LT(filasLeidas(con()) - antes, 600);
    EXPECT_EQ(porCuenta.value("430000001"), 200);
    antes = filasLeidas(con());
    visor_diario::ResultadoDiario mayor =
        visor_diario::selecciona(con(), vv, QString(), visor_diario::Seleccion{"700000001", false}, {});
    EXPECT_LT(filasLeidas(con()) - antes, 600);
    EXPECT_EQ(mayor.filas.RecordCount(), 200);
    otra.RollbackTrans();
    asientos_pendientes::esperaRetiradas();
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM `" + nombreBase() +
                             "_datos`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? "
                             "AND AGNO = 2009 AND VERSION = ?",
                         {v.proyecto, v.version}),
              QStringList{"400"});
    // an entry saved now is the version's
    asientos::Asiento a;
    a.version = {v.proyecto, v.agno, v.version};
    a.fecha = QDate(2009, 12, 31);
    a.marca = asientos::tiposAsiento().first().codigo;
    a.lineas = {{"430000001", "Ajuste", 1234, 0, {}, {}}, {"700000001", "Ajuste", 0, 1234, {}, {}}};
    asientos::Graba_Asiento(con(), a);
    EXPECT_EQ(saldos(leidas), comoLaVista());
    EXPECT_EQ(comoLaVista(), "430000001 2020561;700000001 -2020561");
}

// The session of this database, other than `salvo`, running a statement like `como` (SQL LIKE); 0 when
// none came within a minute. Other programs on the server run such statements on their own databases. The
// case holds what that statement needs, so it is seen there until the case lets it go.
long long sesionEnEspera(Conexion& mira, const QString& como, long long salvo = 0)
{
    for (int i = 0; i < 6000; ++i) {
        const Recordset rs = mira.consulta(
            "SELECT ID FROM information_schema.PROCESSLIST WHERE COMMAND = 'Query' AND "
            "INFO LIKE ? AND ID <> ? AND DB = DATABASE()",
            {como, salvo});
        if (!rs.Eof())
            return rs.Fields(0).toLongLong();
        QThread::msleep(10);
    }
    return 0;
}

// Whether session `sesion` is seen, within a minute, waiting at a lock, as the server itself tells it: its
// transaction waiting for a row lock (the version's mark or retirement row), its GET_LOCK waiting for a
// named lock (the project's import lock), or the session inside the statement that takes one of those
// (InnoDB's list of transactions does not always show an INSERT … ON DUPLICATE KEY UPDATE waiting; the
// cases hold the lock it needs, so it cannot have passed). False at once when `termino` says its work
// has ended.
bool esperaQueEspere(Conexion& mira, long long sesion, const std::atomic<bool>* termino = nullptr,
                     QStringList* visto = nullptr)
{
    for (int i = 0; i < 6000 && !(termino && termino->load()); ++i) {
        const Recordset rs = mira.consulta(
            "SELECT (SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id = ? AND "
            "trx_state = 'LOCK WAIT') + (SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND "
            "STATE = 'User lock') + (SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND "
            "COMMAND = 'Query' AND (INFO LIKE 'INSERT INTO PRO_ASIENTOS_RETIRADOS%' OR INFO LIKE '%FOR UPDATE%' OR "
            "INFO LIKE '%GET_LOCK%')), (SELECT CONCAT_WS(' | ', COMMAND, STATE, LEFT(INFO, 160)) FROM "
            "information_schema.PROCESSLIST WHERE ID = ?)",
            {sesion, sesion, sesion, sesion});
        if (rs.Fields(0).toLongLong() > 0)
            return true;
        // what the session did meanwhile, for the failure's message
        if (visto && (visto->isEmpty() || visto->last() != rs.Fields(1).toString()))
            *visto << rs.Fields(1).toString();
        QThread::msleep(10);
    }
    return false;
}

// The program ended (its deleting session killed) while it deleted a replaced version's former lines:
// the leftovers stay hidden and the next replace of the version goes through whole, its commit meeting
// the deletion of the leftovers the import started (the case holds that deletion at its next step and
// starts the commit meanwhile) without a deadlock; the leftovers then go to the last line.
TEST_F(RevisionDeFichero, RestosDeUnBorradoMatadoSeVanSinDetenerElSiguienteReemplazo)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    // more lines than a few of the deletion's steps
    const Version v = grabada(m, p, diarioDe(asientosDe(70000, true)));
    ASSERT_FALSE(HasFailure());
    const QString datos = "`" + nombreBase() + "_datos`.PRO_CON_DATOS_ASIENTOS";
    const auto tabla = [&] {
        return filasTexto("SELECT COUNT(*) FROM " + datos + " WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ?",
                          {v.proyecto, v.version})
            .join(';');
    };
    Conexion mira = con().otra();
    // replaced; its deletion is held at its first line and its session killed there
    {
        Conexion linea = con().otra();
        linea.BeginTrans();
        linea.consulta("SELECT ID FROM " + datos + " WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID "
                       "LIMIT 1 LOCK IN SHARE MODE",
                       {v.proyecto, v.version});
        p.ruta = fichero(diarioDe(asientosDe(3000)));
        ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
        QList<Linea> log;
        ASSERT_TRUE(grabarAsientos(con(), v, {}, log));
        const long long borrado = sesionEnEspera(mira, "DELETE FROM %PRO_CON_DATOS_ASIENTOS WHERE%");
        ASSERT_NE(borrado, 0);
        mira.ejecuta("KILL " + QString::number(borrado));
        asientos_pendientes::esperaRetiradas();
        linea.RollbackTrans();
        ASSERT_EQ(tabla(), "73000");
        EXPECT_EQ(lectores(v), "430000001 1500 1126458.30 0.00;700000001 1500 0.00 1126458.30");
    }
    // replaced again: the import starts the deletion of the leftovers and loads meanwhile
    p.ruta = fichero(diarioDe(kCuatroLineas));
    ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
    // held between two of its steps: the case takes the version's retirement row while the deletion rests,
    // and the deletion's next step waits for it
    Conexion fila = con().otra();
    fila.BeginTrans();
    ASSERT_FALSE(fila.consulta("SELECT ID_HASTA FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND "
                               "VERSION = ? LOCK IN SHARE MODE",
                               {v.proyecto, v.version})
                     .Eof())
        << "la eliminación terminó antes que la prueba";
    const long long borrado = sesionEnEspera(mira, "%PRO_ASIENTOS_RETIRADOS%FOR UPDATE%");
    ASSERT_NE(borrado, 0);
    // the commit, as the review window runs it, while that step waits
    Conexion grabacion = con().otra();
    const long long sesion = grabacion.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
    QList<Linea> log;
    bool grabado = false;
    std::thread hilo([&] {
        try {
            grabado = grabarAsientos(grabacion, v, {}, log);
        } catch (const ErrorEjecucion& e) {
            log << Linea{e.error().descripcion, true};
        }
    });
    QStringList visto;
    const bool espero = esperaQueEspere(mira, sesion, nullptr, &visto);
    const QString sesiones = espero ? QString()
                                    : visto.join("\n") + "\n--\n" +
                                          filasTexto(
                                              "SELECT CONCAT_WS(' | ', ID, COMMAND, STATE, LEFT(INFO, 200)) FROM "
                                              "information_schema.PROCESSLIST WHERE COMMAND <> 'Sleep' ORDER BY ID",
                                              {})
                                              .join('\n');
    fila.RollbackTrans();
    hilo.join();
    EXPECT_TRUE(espero) << "sesión " << sesion << ":\n" << sesiones.toStdString();
    // neither was a deadlock's victim (a deletion that died of one would leave its work to the next)
    const QString estado = mira.consulta("SHOW ENGINE INNODB STATUS").Fields(2).toString();
    const qsizetype desde = estado.indexOf("LATEST DETECTED DEADLOCK");
    const QString ultimo = desde < 0 ? QString() : estado.mid(desde, estado.indexOf("\nTRANSACTIONS\n", desde) - desde);
    for (const long long s : {sesion, borrado})
        EXPECT_FALSE(ultimo.contains(QString("MySQL thread id %1,").arg(s))) << ultimo.toStdString();
    QStringList textos;
    for (const Linea& l : log)
        textos << l.texto;
    EXPECT_TRUE(grabado) << textos.join('\n').toStdString();
    EXPECT_FALSE(textos.join('\n').contains("bloqueo")) << textos.join('\n').toStdString();
    const QString nuevas = "430000001 2 14.00 0.00;700000001 2 0.00 14.00";
    EXPECT_EQ(lectores(v), nuevas);
    asientos_pendientes::esperaRetiradas();
    // a deletion the commit started may have found the leftovers' owner at work: what is left goes with
    // the next deletion of the project
    asientos_pendientes::quitaRetiradas(con(), v.proyecto);
    EXPECT_EQ(tabla(), "4");
    EXPECT_EQ(lectores(v), nuevas);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
}

// `v` replaced by four lines, its former lines' deletion held at their first line and its session killed
// there, as when the program ends during it: the former lines stay, hidden.
void reemplazaYCorta(const importacion::Modelo& m, importacion::ParametrosCarga& p, const Version& v,
                     const QString& cuatroLineas)
{
    const QString datos = "`" + BaseDePrueba::nombreBase() + "_datos`.PRO_CON_DATOS_ASIENTOS";
    Conexion linea = G_Conexion.otra(), mira = G_Conexion.otra();
    linea.BeginTrans();
    linea.consulta("SELECT ID FROM " + datos +
                       " WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? ORDER BY ID "
                       "LIMIT 1 LOCK IN SHARE MODE",
                   {v.proyecto, v.version});
    p.ruta = cuatroLineas;
    ASSERT_TRUE(importacion::importarFichero(G_Conexion, m, p, sinProgreso()).carga.cargado);
    QList<Linea> log;
    ASSERT_TRUE(grabarAsientos(G_Conexion, v, {}, log));
    const long long borrado = sesionEnEspera(mira, "DELETE FROM %PRO_CON_DATOS_ASIENTOS WHERE%");
    ASSERT_NE(borrado, 0);
    mira.ejecuta("KILL " + QString::number(borrado));
    asientos_pendientes::esperaRetiradas();
    linea.RollbackTrans();
}

// The next start of the program finishes that deletion once the user has entered, on a session of its
// own (the entry goes on at once), with no import of the project in between.
TEST_F(RevisionDeFichero, SiguienteArranqueBorraLasLineasQueDejoUnBorradoDetenido)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const Version v = grabada(m, p, diarioDe(asientosDe(3000)));
    ASSERT_FALSE(HasFailure());
    const QString enTabla = "SELECT COUNT(*) FROM `" + nombreBase() +
                            "_datos`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ?";
    reemplazaYCorta(m, p, v, fichero(diarioDe(kCuatroLineas)));
    ASSERT_EQ(filasTexto(enTabla, {v.proyecto, v.version}), QStringList{"3004"});
    const QString nuevas = "430000001 2 14.00 0.00;700000001 2 0.00 14.00";
    EXPECT_EQ(lectores(v), nuevas);
    registrarVentanas_imports();
    Ejecuta_Tareas_Al_Entrar();
    asientos_pendientes::esperaRetiradas();
    EXPECT_EQ(filasTexto(enTabla, {v.proyecto, v.version}), QStringList{"4"});
    EXPECT_EQ(lectores(v), nuevas);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
}

// A replaced version's former lines whose deletion stopped (its session killed) are the project's still:
// the project deletion's question counts them with the journal's lines, though the journal's views hide
// them (a member of the project's team is answered the count, another user 0), and the deletion takes them
// with the project.
TEST_F(RevisionDeFichero, BorradoDelProyectoCuentaYSeLlevaLasLineasPendientes)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const Version v = grabada(m, p, diarioDe(asientosDe(3000)));
    ASSERT_FALSE(HasFailure());
    const QString datos = "`" + nombreBase() + "_datos`.PRO_CON_DATOS_ASIENTOS";
    const auto tabla = [&] {
        return filasTexto("SELECT COUNT(*) FROM " + datos + " WHERE ID_PROYECTO = ?", {v.proyecto}).join(';');
    };
    reemplazaYCorta(m, p, v, fichero(diarioDe(kCuatroLineas)));
    ASSERT_EQ(tabla(), "3004");
    EXPECT_TRUE(borrado_proyecto::resumen(con(), v.proyecto).texto.contains("\r\n3004 Asientos.\r\n"))
        << borrado_proyecto::resumen(con(), v.proyecto).texto.toStdString();
    // the count as two ordinary users' accounts ask it: a member of the project's team and another user
    const QString clave = QStringLiteral("Ret12345");
    const auto limpia = [&] {
        for (const char* c : {"PRURET1$1", "PRURET2$1"})
            quitarCuenta(c);
        con().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA LIKE 'PRURET%'");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (9971, 9972)");
    };
    limpia();
    for (const int id : {9971, 9972}) {
        con().ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, FECHA_INICIO, FECHA_FIN) VALUES (?, ?, 'Ana', "
            "'2020-01-01', '2222-12-31')",
            {id, QString("PRURET%1").arg(id - 9970)});
        cuentas_bd::crear(con(), QString("PRURET%1$1").arg(id - 9970), clave, nombreBase(), false);
    }
    con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '9971' WHERE ID = ?", {v.proyecto});
    QStringList vistos;
    for (const char* cuenta : {"PRURET1$1", "PRURET2$1"}) {
        Conexion u;
        u.abrir(Parametros_Conexion(servidor(), {}, cuenta, clave, nombreBase()));
        vistos << u.consulta("CALL VELMO_ASIENTOS_RETIRADOS(?)", {v.proyecto}).Fields(0).toString();
    }
    limpia();
    EXPECT_EQ(vistos, QStringList({"3000", "0"}));
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    ASSERT_TRUE(borrado_proyecto::Borra_Proyecto(con(), v.proyecto));
    EXPECT_EQ(tabla(), "0");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = ?"), QStringList{"0"});
}

// The same user loads the version again (in another session) between a review and its commit: the commit
// of the reviewed load is refused naming who loaded and changes nothing (the readers keep the committed
// version, the new lines keep waiting for their own review); reviewed in turn, those lines commit.
TEST_F(RevisionDeFichero, ConfirmacionRechazaLineasCargadasTrasSuRevision)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const auto grabadaYCifras = grabadaDeTresMil(m, p);
    const Version& v = grabadaYCifras.first;
    const QString& grabadas = grabadaYCifras.second;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(lectores(v), grabadas);
    p.importadoPor = "AUDITOR_A";
    p.ruta = fichero(diarioDe(asientosDe(30)));
    ASSERT_TRUE(importacion::importarFichero(con(), m, p, sinProgreso()).carga.cargado);
    const int revisada = cargaRevisada(con(), v);
    ASSERT_NE(revisada, 0);
    // between the review and "Grabar"
    p.ruta = fichero(diarioDe(kCuatroLineas));
    Conexion otraSesion = con().otra();
    ASSERT_TRUE(importacion::importarFichero(otraSesion, m, p, sinProgreso()).carga.cargado);
    QList<Linea> log;
    EXPECT_FALSE(grabarAsientos(con(), v, {}, log, 0, nullptr, {}, revisada));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().texto, kCargaNoRevisada.arg("AUDITOR_A").arg(v.version).arg(2009));
    EXPECT_TRUE(log.last().roja);
    EXPECT_EQ(lectores(v), grabadas);
    const int suya = cargaRevisada(con(), v);
    EXPECT_NE(suya, revisada);
    log.clear();
    EXPECT_TRUE(grabarAsientos(con(), v, {}, log, 0, nullptr, {}, suya));
    EXPECT_EQ(lectores(v), "430000001 2 14.00 0.00;700000001 2 0.00 14.00");
    asientos_pendientes::esperaRetiradas();
}

// Two auditors, each on his own account made through the users' save, replace one committed version. A's
// load waits for its review: B's replace, started while A loads (it waits for the project) and again from
// the importer's window while A reviews, is refused naming A's load (the window asks nothing), and loads
// nothing; A's commit then gives A's file to the cent, and B's replace after it gives B's, with the
// window's question. A's load is never lost.
TEST_F(RevisionDeFichero, UnReemplazoNoPierdeLaCargaDeOtroUsuarioPendienteDeRevision)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    const auto grabadaYCifras = grabadaDeTresMil(m, p);
    const Version& v = grabadaYCifras.first;
    const QString& grabadas = grabadaYCifras.second;
    ASSERT_FALSE(HasFailure());
    const QString deA = "430000001 15 121.05 0.00;700000001 15 0.00 121.05";
    const QString deB = "430000001 2 14.00 0.00;700000001 2 0.00 14.00";
    ASSERT_EQ(lectores(v), grabadas);

    struct Auditor {
        int id;
        QString codigo, nombre;
        CLS_USUARIO usuario;
        Conexion con;
    };
    Auditor a{4193, "PRUIMPA", "Ana", {}, {}}, b{4194, "PRUIMPB", "Bruno", {}, {}};
    const auto quita = [&] {
        for (Auditor* x : {&a, &b}) {
            quitarCuenta(usuarios::cuentaDe(x->codigo));
            con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {x->id});
        }
    };
    quita();
    for (Auditor* x : {&a, &b}) {
        x->usuario = altaAuditor(con(), x->id, x->codigo, x->codigo + ".Clave1");
        x->usuario.Nombre = x->nombre;
        x->usuario.Apellido_1 = QStringLiteral("Auditor");
    }
    con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = ? WHERE ID = ?",
                  {QString("%1$%2").arg(a.id).arg(b.id), v.proyecto});
    for (Auditor* x : {&a, &b})
        x->con.abrir(Parametros_Conexion(servidor(), {}, x->usuario.Codigo_Real, x->usuario.Password, nombreBase()));
    const auto parametros = [&](const Auditor& x, const QByteArray& contenido) {
        auto q = parametrosDe(v.proyecto, fichero(contenido), x.nombre + " Auditor");
        q.rutaRechazados.clear();
        q.versionSobrescrita = v.version;
        return q;
    };
    // at once: B's replace starts while A's load holds the project
    const long long sesionB = b.con.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
    ImportacionEnHilo progresoA;
    bool esperoB = false;
    Encuentro tieneElProyecto;
    progresoA.alGrabar = [&] {
        tieneElProyecto.llega();
        esperoB = BaseDePrueba::esperaSentenciaEnCurso(sesionB, "GET_LOCK", 60000);
    };
    importacion::ResultadoImportacion ra;
    QString falloA, falloB;
    const auto pa = parametros(a, diarioDe(asientosDe(30)));
    const auto pb = parametros(b, diarioDe(kCuatroLineas));
    const QString pendienteDeA = asientos_pendientes::kVersionEnRevision
                                     .arg("Ana Auditor", QFileInfo(pa.ruta).fileName(),
                                          QDate::currentDate().toString("dd/MM/yyyy"))
                                     .arg(v.version)
                                     .arg(2009);
    std::thread hiloA([&] {
        try {
            ra = importacion::importarFichero(a.con, m, pa, progresoA);
        } catch (const importacion::ErrorImportacion& e) {
            falloA = e.texto();
        } catch (const ErrorEjecucion& e) {
            falloA = e.error().descripcion;
        }
    });
    ASSERT_TRUE(tieneElProyecto.llega());
    std::thread hiloB([&] {
        try {
            importacion::importarFichero(b.con, m, pb, sinProgreso());
        } catch (const importacion::ErrorImportacion& e) {
            falloB = e.texto();
        } catch (const ErrorEjecucion& e) {
            falloB = e.error().descripcion;
        }
    });
    hiloA.join();
    hiloB.join();
    EXPECT_TRUE(esperoB);
    ASSERT_EQ(falloA, "");
    ASSERT_TRUE(ra.carga.cargado);
    EXPECT_EQ(falloB, pendienteDeA);
    EXPECT_EQ(lectores(v), grabadas);

    // while A reviews: B's importer window names A's load and asks nothing
    const int revisada = cargaRevisada(a.con, v);
    ASSERT_NE(revisada, 0);
    registrarVentanas_imports();
    const auto importaDesdeLaVentana = [&](const QByteArray& contenido, const QList<Boton>& respuestas) {
        std::swap(G_Conexion, b.con);
        const CLS_USUARIO antes = G_Usuario;
        G_Usuario = b.usuario;
        // the import's log goes to the test's folder
        const QString controlAntes = G_Path_Control;
        G_Path_Control = dir_.path();
        G_Proyecto.ID = QString::number(v.proyecto);
        auto* w = qobject_cast<NARO_FR_IMPORTADOR*>(WindowRegistry::instance().create("NARO_FR_IMPORTADOR"));
        w->CBB_TIPO->setCurrentIndex(w->CBB_TIPO->findData("DIARIO"));
        w->CBB_MODELO->setCurrentIndex(w->CBB_MODELO->findData("SEP_TAB"));
        w->DT_DATOS->setDate(QDate(2009, 12, 31));
        w->OPT_SOBRE->setChecked(true);
        w->TB_FICHERO->setText(fichero(contenido));
        for (const Boton r : respuestas)
            mensajes::responder(r);
        const QString version = w->LB_VER_ACT->text();
        w->CB_GRABAR->click();
        delete w;
        G_Path_Control = controlAntes;
        G_Usuario = antes;
        std::swap(G_Conexion, b.con);
        return version;
    };
    mensajes::limpiar();
    ASSERT_EQ(importaDesdeLaVentana(diarioDe(kCuatroLineas), {}), QString::number(v.version));
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(mensajes::mostrados().first().texto, pendienteDeA);
    EXPECT_EQ(mensajes::mostrados().first().icono, Icono::Critico);
    EXPECT_EQ(mensajes::mostrados().size(), 1) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(cargaRevisada(a.con, v), revisada);

    // A's commit: A's file, to the cent
    QList<Linea> log;
    EXPECT_TRUE(grabarAsientos(a.con, v, {}, log, 0, nullptr, "Ana Auditor", revisada));
    EXPECT_EQ(lectores(v), deA);
    asientos_pendientes::esperaRetiradas();

    // B's replace now: asked as before, loaded, reviewed and committed
    mensajes::limpiar();
    // the replace, the operative version, the number format, the end
    importaDesdeLaVentana(diarioDe(kCuatroLineas), {Boton::Si, Boton::Si, Boton::Si, Boton::Aceptar});
    EXPECT_TRUE(mensajes::textos().join('|').contains("serán eliminados")) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(mensajes::textos().contains("Fichero Importado correctamente")) << mensajes::textos().join('|').toStdString();
    log.clear();
    EXPECT_TRUE(grabarAsientos(b.con, v, {}, log, 0, nullptr, "Bruno Auditor", cargaRevisada(b.con, v)));
    EXPECT_EQ(lectores(v), deB);
    asientos_pendientes::esperaRetiradas();
    for (Auditor* x : {&a, &b})
        x->con.cerrar();
    quita();
}

// Two imports of one project: the first one's commit (the review window's "Grabar") is started while the
// second holds the project for its load; it waits for that load, told who holds the project, and both
// versions commit, each with its file's trial balance to the cent. New versions, and the second one
// replacing a committed version.
TEST_F(RevisionDeFichero, ConfirmacionEsperaLaCargaDeOtraImportacionDeSuProyecto)
{
    const importacion::Modelo m = importacion::leeModelo(con(), "DIARIO", "SEP_TAB");
    const QString ruta = fichero(diarioDe(asientosDe(3000)));
    const QString balance = "430000001 1500 1126458.30 0.00;700000001 1500 0.00 1126458.30";
    for (const bool reemplaza : {false, true}) {
        SCOPED_TRACE(reemplaza ? "sobre una versión grabada" : "versiones nuevas");
        Conexion a = con().otra(), b = con().otra(), mira = con().otra();
        auto pa = parametrosDe(kProyecto_revisionasientos, ruta, "AUDITOR_A");
        pa.rutaRechazados.clear();
        const auto primera = importacion::importarFichero(a, m, pa, sinProgreso());
        ASSERT_TRUE(primera.carga.cargado);
        const Version va{kProyecto_revisionasientos, 2009, primera.carga.version};
        auto pb = parametrosDe(kProyecto_revisionasientos, ruta, "AUDITOR_B");
        pb.rutaRechazados.clear();
        if (reemplaza) {
            importacion::ParametrosCarga previa;
            pb.versionSobrescrita = grabada(m, previa, diarioDe(asientosDe(3000))).version;
        }
        // the second import holds the project, its load's transaction open, until the commit waits
        Encuentro cargando;
        std::mutex mu;
        std::condition_variable cv;
        bool sigue = false;
        ImportacionEnHilo progresoB;
        progresoB.alGrabar = [&] {
            cargando.llega();
            std::unique_lock<std::mutex> l(mu);
            cv.wait_for(l, std::chrono::minutes(1), [&] { return sigue; });
        };
        importacion::ResultadoImportacion rb;
        QString falloB;
        std::thread hiloB([&] {
            try {
                rb = importacion::importarFichero(b, m, pb, progresoB);
            } catch (const ErrorEjecucion& e) {
                falloB = e.error().descripcion;
            } catch (const importacion::ErrorImportacion& e) {
                falloB = e.texto();
            }
        });
        ASSERT_TRUE(cargando.llega());
        const long long sesionA = a.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
        QList<Linea> logA;
        bool grabadoA = false;
        ImportacionEnHilo progresoA;
        std::atomic<bool> terminoA{false};
        std::thread hiloA([&] {
            try {
                grabadoA = grabarAsientos(a, va, {}, logA, 0, &progresoA, "AUDITOR_A");
            } catch (const ErrorEjecucion& e) {
                logA << Linea{e.error().descripcion, true};
            }
            terminoA = true;
        });
        // the commit waits (or has ended) before the second load sends its rows
        esperaQueEspere(mira, sesionA, &terminoA);
        {
            std::lock_guard<std::mutex> l(mu);
            sigue = true;
        }
        cv.notify_all();
        hiloB.join();
        hiloA.join();
        QStringList textos;
        for (const Linea& l : logA)
            textos << l.texto;
        EXPECT_EQ(falloB, "");
        ASSERT_TRUE(rb.carga.cargado);
        EXPECT_TRUE(grabadoA) << textos.join('\n').toStdString();
        EXPECT_TRUE(progresoA.textos.join('\n').contains("El usuario AUDITOR_B está importando datos en este proyecto"))
            << progresoA.textos.join('\n').toStdString();
        QList<Linea> logB;
        const Version vb{kProyecto_revisionasientos, 2009, rb.carga.version};
        EXPECT_TRUE(grabarAsientos(b, vb, {}, logB));
        EXPECT_EQ(lectores(va), balance);
        EXPECT_EQ(lectores(vb), balance);
        asientos_pendientes::esperaRetiradas();
    }
}

}  // namespace
