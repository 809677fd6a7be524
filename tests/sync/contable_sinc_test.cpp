#include "sync/contable_sinc.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "sync/copia_filas.h"
#include "sync/dos_servidores.h"
#include "sync/propiedad.h"
#include "sync/traspasos.h"

#include <QStringList>

namespace {

const char* const kTablasContables[] = {"PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES",
                                        "PRO_CON_SUMARIA_CAB",       "PRO_CON_SUMARIA_DET",
                                        "PRO_CON_SUMARIA_GRUPOS",    "PRO_CON_SUMARIA_II_CAB",
                                        "PRO_CON_SUMARIA_II_DET",    "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS",
                                        "PRO_CON_BALANCES_CAB",      "PRO_CON_BALANCES_DET",
                                        "PRO_CON_DATOS_ASIENTOS",    "PRO_CON_DATOS_ASIENTOS_ESPECIALES",
                                        "PRO_IMPORT_EXPORT"};

// The plan tables filled from the installation's template plan.
const char* const kPlantilla[] = {"CUENTAS_CONTABLES", "PLANES_CONTABLES", "SUMARIA_CAB",
                                  "SUMARIA_DET",       "SUMARIA_GRUPOS",   "SUMARIA_II_CAB",
                                  "SUMARIA_II_DET",    "BALANCES_CAB",     "BALANCES_DET"};

class Contable : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        for (const char* t : kTablasContables)
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        mensajes::limpiar();
    }

    // The project's plan as the installation ships it (every template row under the project's id).
    static void planDeInstalacion(Conexion& c, int proyecto)
    {
        for (const char* t : kPlantilla) {
            const QString destino = QStringLiteral("PRO_CON_") + QLatin1String(t);
            QStringList lista;
            for (const QString& col : sinc::columnasDe(c, destino))
                lista << (col.compare(QLatin1String("ID_PROYECTO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                              : col);
            c.ejecuta(QStringLiteral("INSERT INTO %1 SELECT %2 FROM USU_CON_%3")
                          .arg(destino, lista.join(QLatin1Char(',')), QLatin1String(t)),
                      {proyecto});
        }
    }

    static void linea(Conexion& c, int proyecto, int agno, int version, int id, const QString& cuenta,
                      const QString& concepto, const char* debe, const char* haber, bool especial = false)
    {
        c.ejecuta(QStringLiteral("INSERT INTO %1 (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, "
                                 "CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(especial ? "PRO_CON_DATOS_ASIENTOS_ESPECIALES" : "PRO_CON_DATOS_ASIENTOS"),
                  {id, proyecto, agno, version, id / 2 + 1, QDate(agno, 3, 31), cuenta, concepto,
                   QString::fromLatin1(debe), QString::fromLatin1(haber)});
    }

    static void registro(Conexion& c, int id, int proyecto, int agno, int version, const QString& descripcion,
                         const char* tipo = "DIARIO")
    {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, "
                                 "DESCRIPCION, FECHA_DATOS) VALUES (?, ?, 'E', ?, ?, ?, ?, ?)"),
                  {id, proyecto, QString::fromLatin1(tipo), agno, version, descripcion, QDate(agno, 12, 31)});
    }

    // The rows `sql` reads, each as one text, in order.
    static QStringList volcado(Conexion& c, const QString& sql, const QVector<QVariant>& p = {})
    {
        const Recordset r = c.consulta(sql, p);
        QStringList filas;
        for (long i = 0; i < r.RecordCount(); ++i) {
            QStringList campos;
            for (int j = 0; j < r.FieldCount(); ++j)
                campos << (r.valor(i, j).isNull() ? QStringLiteral("<NULL>") : r.valor(i, j).toString());
            filas << campos.join(QLatin1Char('|'));
        }
        return filas;
    }

    static QStringList tabla(Conexion& c, const char* t, int proyecto, const QString& extra = {})
    {
        const QStringList cols = sinc::columnasDe(c, QString::fromLatin1(t));
        return volcado(c,
                       QStringLiteral("SELECT * FROM %1 WHERE ID_PROYECTO = ? %2 ORDER BY %3")
                           .arg(QLatin1String(t), extra, cols.join(QLatin1Char(','))),
                       {proyecto});
    }

    static QString estado(Conexion& c, int proyecto, const QString& codigo, const QString& referencia)
    {
        const Recordset r = c.consulta(QStringLiteral("SELECT GROUP_CONCAT(ESTADO ORDER BY NOMBRE_ELEMENTO) FROM "
                                                      "PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND COD_ELEMENTO = ? "
                                                      "AND REFERENCIA = ?"),
                                       {proyecto, codigo, referencia});
        return r.Fields(0).toString();
    }

    static sinc::FilaElemento filaPlan(bool copia)
    {
        sinc::FilaElemento f;
        f.grupos = f.referenciaFichero = QStringLiteral("PLAN_CONTABLE");
        f.grupoElemento = QStringLiteral("GRUPO_CONTABLE");
        f.codigoElemento = QStringLiteral("PLAN_CONTABLE");
        f.estado = QStringLiteral("M");
        (copia ? f.copia : f.master) = true;
        return f;
    }

    static sinc::FilaElemento filaDiario(const QString& descripcion, const QString& referencia, bool copia)
    {
        sinc::FilaElemento f;
        f.grupos = descripcion;
        f.grupoElemento = QStringLiteral("GRUPO_CONTABLE");
        f.codigoElemento = QStringLiteral("ASIENTOS");
        f.referenciaFichero = referencia;
        f.estado = QStringLiteral("M");
        (copia ? f.copia : f.master) = true;
        return f;
    }

    static sinc::Resultado ejecuta(sinc::Contexto ctx, sinc::Filas filas)
    {
        sinc::Ejecucion e;
        e.ctx = ctx;
        e.procedimientos = {};
        sinc::registraTraspasosContables(e.procedimientos);
        return sinc::Proceso_Sincronizar(e, filas);
    }

    static QString suma(Conexion& c, int proyecto, int agno, int version)
    {
        return c
            .consulta(QStringLiteral("SELECT CONCAT(SUM(IMPORTE_DEBE), '/', SUM(IMPORTE_HABER)) FROM "
                                     "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                      {proyecto, agno, version})
            .Fields(0)
            .toString();
    }
};

// The plan and one journal version go to the laptop and come back with an edit made on each side: every
// plan table equal to the server's (the shipped template plan), destination rows the server's keyed
// tables do not name kept, values with separators, NULL and cents intact, a registration whose id the
// laptop gives another project's registration renumbered instead of overwriting it, and the ownership
// each row asks for.
TEST_F(Contable, PlanYDiarioAlPortatilYDeVuelta)
{
    creaProyecto(81);
    creaProyecto(99);
    Conexion& s = admin2();
    planDeInstalacion(s, 81);
    s.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, "
                       "ACTIVO, AGNO_ACTUAL, VERSION_ACTUAL) VALUES ('BTS', 81, 'BAL1', 1, 2008, 1)"));
    const QString raro = QStringLiteral("Pago\tfra. 7|8 \\N c:\\temp ñ€ \"x\" 'y'");
    linea(s, 81, 2008, 1, 1, QStringLiteral("5720001"), raro, "1234.56", "0");
    linea(s, 81, 2008, 1, 2, QStringLiteral("4000001"), QString(), "0", "1234.56");
    linea(s, 81, 2008, 1, 3, QStringLiteral("6290000"), QStringLiteral("Gastos"), "0.01", "0");
    linea(s, 81, 2008, 1, 4, QStringLiteral("5720001"), QStringLiteral("Gastos"), "0", "0.01");
    linea(s, 81, 2008, 1, 1, QStringLiteral("1290000"), QStringLiteral("Regularización"), "10.00", "0", true);
    linea(s, 81, 2009, 1, 1, QStringLiteral("5720001"), QStringLiteral("Otro año"), "5.00", "0");
    registro(s, 501, 81, 2008, 1, QStringLiteral("Diario 2008"));
    registro(s, 502, 81, 2009, 1, QStringLiteral("Diario 2009"));
    registro(s, 503, 81, 2008, 1, QStringLiteral("Balance 2008"), "BALANCE");

    Conexion& l = G_Conexion;
    l.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA) "
                       "VALUES ('PGC2007', 81, 'VIEJA', 'C')"));
    l.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO) "
                       "VALUES ('PGC2007', 81, 'SOLO_LOCAL')"));
    l.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO) "
                       "VALUES ('PGC2007', 81, 'G', 'B', 'OTRO')"));
    registro(l, 501, 99, 2008, 1, QStringLiteral("De otro proyecto"));

    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 81),
                      {filaPlan(true), filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), false)}),
              sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();

    Conexion servidor = conectaSinc();
    for (const char* t : {"PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_CAB",
                          "PRO_CON_SUMARIA_DET", "PRO_CON_SUMARIA_II_CAB", "PRO_CON_SUMARIA_II_DET",
                          "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "PRO_CON_BALANCES_DET"}) {
        SCOPED_TRACE(t);
        const QStringList local = tabla(l, t, 81);
        EXPECT_FALSE(local.isEmpty());
        EXPECT_EQ(local, tabla(s, t, 81));
    }
    // Rows of keys the server does not name stay; the other rows are the server's.
    EXPECT_EQ(tabla(l, "PRO_CON_SUMARIA_GRUPOS", 81, QStringLiteral("AND CODIGO <> 'SOLO_LOCAL'")),
              tabla(s, "PRO_CON_SUMARIA_GRUPOS", 81));
    EXPECT_EQ(tabla(l, "PRO_CON_SUMARIA_GRUPOS", 81, QStringLiteral("AND CODIGO = 'SOLO_LOCAL'")).size(), 1);
    EXPECT_EQ(tabla(l, "PRO_CON_BALANCES_CAB", 81, QStringLiteral("AND TIPO = 'BTS'")),
              tabla(s, "PRO_CON_BALANCES_CAB", 81, QStringLiteral("AND TIPO = 'BTS'")));
    EXPECT_EQ(tabla(l, "PRO_CON_BALANCES_CAB", 81, QStringLiteral("AND TIPO = 'OTRO'")).size(), 1);

    // The version chosen, and only it.
    const QString version = QStringLiteral("AND AGNO = 2008 AND VERSION = 1");
    EXPECT_EQ(tabla(l, "PRO_CON_DATOS_ASIENTOS", 81), tabla(s, "PRO_CON_DATOS_ASIENTOS", 81, version));
    EXPECT_EQ(tabla(l, "PRO_CON_DATOS_ASIENTOS_ESPECIALES", 81),
              tabla(s, "PRO_CON_DATOS_ASIENTOS_ESPECIALES", 81, version));
    EXPECT_EQ(suma(l, 81, 2008, 1), QStringLiteral("1234.57/1234.57"));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT CONCEPTO FROM PRO_CON_DATOS_ASIENTOS WHERE ID = 1")),
              QStringList{raro});
    // The registration came under a new id; the other project's keeps 501.
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT ID_PROYECTO, DESCRIPCION FROM PRO_IMPORT_EXPORT WHERE ID = 501")),
              QStringList{QStringLiteral("99|De otro proyecto")});
    const QStringList traido =
        volcado(l, QStringLiteral("SELECT ID, TIPO, DESCRIPCION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = 81"));
    ASSERT_EQ(traido.size(), 1);
    EXPECT_NE(traido[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("501"));
    EXPECT_EQ(traido[0].section(QLatin1Char('|'), 1), QStringLiteral("DIARIO|Diario 2008"));

    // Ownership: the plan a copy here; the journal's mastership moved here.
    EXPECT_EQ(estado(l, 81, QStringLiteral("PLAN_CONTABLE"), QStringLiteral("PLAN_CONTABLE")), "C");
    EXPECT_EQ(estado(s, 81, QStringLiteral("PLAN_CONTABLE"), QStringLiteral("PLAN_CONTABLE")), "");
    EXPECT_EQ(estado(l, 81, QStringLiteral("ASIENTOS"), QStringLiteral("2008$1")), "M");
    EXPECT_EQ(estado(s, 81, QStringLiteral("ASIENTOS"), QStringLiteral("2008$1")), "C");

    // An edit on each side: the journal on the laptop (its master), an account on the server (the plan's).
    l.ejecuta(
        QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 1000.10 WHERE ID_PROYECTO = 81 AND "
                       "ID = 1"));
    l.ejecuta(
        QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_HABER = 1000.10 WHERE ID_PROYECTO = 81 AND "
                       "ID = 2"));
    s.ejecuta(
        QStringLiteral("UPDATE PRO_CON_CUENTAS_CONTABLES SET DESCRIPCION = 'Bancos, c/c' WHERE "
                       "ID_PROYECTO = 81 AND CODIGO = '572'"));
    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(false, 81),
                      {filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), false)}),
              sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(suma(s, 81, 2008, 1), QStringLiteral("1000.11/1000.11"));
    EXPECT_EQ(tabla(s, "PRO_CON_DATOS_ASIENTOS", 81, version), tabla(l, "PRO_CON_DATOS_ASIENTOS", 81));
    EXPECT_EQ(estado(s, 81, QStringLiteral("ASIENTOS"), QStringLiteral("2008$1")), "M");
    EXPECT_EQ(estado(l, 81, QStringLiteral("ASIENTOS"), QStringLiteral("2008$1")), "C");
    // The laptop's plan is a copy: the export leaves the server's plan and its edit alone.
    EXPECT_EQ(volcado(s, QStringLiteral("SELECT DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = 81 "
                                        "AND CODIGO = '572'")),
              QStringList{QStringLiteral("Bancos, c/c")});
    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 81), {filaPlan(true)}), sinc::Resultado::Confirmada);
    EXPECT_EQ(tabla(l, "PRO_CON_CUENTAS_CONTABLES", 81), tabla(s, "PRO_CON_CUENTAS_CONTABLES", 81));
    EXPECT_EQ(suma(l, 81, 2008, 1), QStringLiteral("1000.11/1000.11"));
}

}  // namespace
