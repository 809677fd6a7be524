#include "sync/contable_sinc.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "imports/revision_asientos.h"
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
                                        "PRO_ASIENTOS_RETIRADOS",    "PRO_CON_DATOS_ASIENTOS",
                                        "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_IMPORT_EXPORT"};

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
        for (const char* t : {"PRO_CON_BALANCES_COMENTARIOS", "PRO_CON_SUMARIAS_COMENTARIOS", "PRO_REFERENCIAS",
                              "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS"})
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
        // By name: a side whose table gained its columns in another order (an older layout brought up to
        // date) holds the same rows.
        QStringList cols = sinc::columnasDe(c, QString::fromLatin1(t));
        cols.sort(Qt::CaseInsensitive);
        const QString lista = cols.join(QLatin1Char(','));
        return volcado(c,
                       QStringLiteral("SELECT %4 FROM %1 WHERE ID_PROYECTO = ? %2 ORDER BY %3")
                           .arg(QLatin1String(t), extra, lista, lista),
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
        sinc::registraTraspasosDocumentos(e.procedimientos);
        sinc::registraTraspasosContables(e.procedimientos);
        return sinc::Proceso_Sincronizar(e, filas);
    }

    // A working balance (kind 3) or lead schedule (kind 1) document in folder "A" of the server's project.
    static sinc::FilaElemento hoja(int proyecto, int id, const QString& referencia, bool balance)
    {
        admin2().ejecuta(QStringLiteral("INSERT IGNORE INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, "
                                        "NIVEL, NOMBRE) VALUES (1, ?, 'A', 1, 'Activo')"),
                         {proyecto});
        admin2().ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                                        "NOMBRE, CARPETA, ESTADO) VALUES (?, ?, ?, 0, ?, ?, 1, 2)"),
                         {id, proyecto, referencia, balance ? 3 : 1, QStringLiteral("Hoja ") + referencia});
        sinc::FilaElemento f;
        f.grupos = QStringLiteral("Hoja ") + referencia;
        f.referencia = referencia + QStringLiteral("/0");
        f.referenciaFichero = QString::number(id);
        f.grupoElemento = QStringLiteral("GRUPO_SUMARIAS");
        f.codigoElemento = balance ? QStringLiteral("BALANCES") : QStringLiteral("SUMARIAS");
        f.estado = QStringLiteral("M");
        f.copia = true;
        return f;
    }

    static void comentario(Conexion& c, const char* tabla, int proyecto, const QString& clave, const char* grupo,
                           int fila, const QString& valor)
    {
        c.ejecuta(QStringLiteral("INSERT INTO %1 (ID_PROYECTO, COD_PLAN, COD_GRUPO, %2, HOJA, FILA, COLUMNA, VALOR) "
                                 "VALUES (?, 'PGC2007', ?, ?, 1, ?, 'B', ?)")
                      .arg(QLatin1String(tabla), QByteArray(tabla).contains("BALANCES") ? QStringLiteral("COD_BALANCE")
                                                                                        : QStringLiteral("COD_SUM")),
                  {proyecto, QString::fromLatin1(grupo), clave, fila, valor});
    }

    static void referencia(Conexion& c, int proyecto, const char* tipo, const QString& clave, const QString& valor)
    {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, FILA_DOC, "
                                 "COL_DOC, VALOR_DOC, REFERENCIA) VALUES (?, ?, ?, 1, 2, 3, ?, 'P.1')"),
                  {proyecto, QString::fromLatin1(tipo), clave, valor});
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
    mensajes::responder(Boton::Si);  // the export's question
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

namespace {

// A journal version whose latest import waits for its review on the server (committed lines out of the
// readers' view, new lines under their mark) goes to the laptop whole: the committed lines as committed,
// the waiting ones under a mark of their own there, numbered by the laptop's counter above every line the
// project has there and naming the laptop's registration of the version, so the review and the commit find
// them. The laptop's own waiting lines of the version go with the registration the server's replaces.
TEST_F(Contable, VersionPendienteDeRevisionVaEnteraConSuMarca)
{
    creaProyecto(85);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    const auto marca = [](Conexion& c, int desde, int hasta, int lineas, int registro) {
        c.ejecuta(QStringLiteral("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, "
                                 "LINEAS, ID_REGISTRO) VALUES (85, 2008, 1, ?, ?, ?, ?)"),
                  {desde, hasta, lineas, registro});
    };
    linea(s, 85, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Antiguo"), "7.00", "0");
    linea(s, 85, 2008, 1, 2, QStringLiteral("4000001"), QStringLiteral("Antiguo"), "0", "7.00");
    linea(s, 85, 2008, 1, 3, QStringLiteral("5720001"), QStringLiteral("Nuevo"), "100.25", "0");
    linea(s, 85, 2008, 1, 4, QStringLiteral("4000001"), QStringLiteral("Nuevo"), "0", "60.25");
    linea(s, 85, 2008, 1, 5, QStringLiteral("4300001"), QStringLiteral("Nuevo"), "0", "40.00");
    registro(s, 505, 85, 2008, 1, QStringLiteral("Diario 2008"));
    marca(s, 3, 5, 3, 505);

    // The laptop: an earlier state of the version with lines of its own waiting, another year's lines
    // numbered higher than any of the server's.
    linea(l, 85, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Local"), "1.00", "0");
    linea(l, 85, 2008, 1, 6, QStringLiteral("5720001"), QStringLiteral("Local pendiente"), "2.00", "0");
    linea(l, 85, 2008, 1, 7, QStringLiteral("4000001"), QStringLiteral("Local pendiente"), "0", "2.00");
    linea(l, 85, 2009, 1, 40, QStringLiteral("5720001"), QStringLiteral("Otro año"), "5.00", "0");
    registro(l, 905, 85, 2008, 1, QStringLiteral("Diario 2008 local"));
    marca(l, 6, 7, 2, 905);

    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 85),
                      {filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), false)}),
              sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();

    const QString version = QStringLiteral("AND AGNO = 2008 AND VERSION = 1");
    EXPECT_EQ(tabla(l, "PRO_CON_DATOS_ASIENTOS", 85, version), tabla(s, "PRO_CON_DATOS_ASIENTOS", 85, version));
    EXPECT_EQ(suma(l, 85, 2008, 1), QStringLiteral("7.00/7.00"));
    const QString pendientes = QStringLiteral(
        "SELECT CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE "
        "ID_PROYECTO = 85 AND AGNO = 2008 AND VERSION = 1 ORDER BY ID");
    EXPECT_EQ(volcado(l, pendientes), volcado(s, pendientes));
    EXPECT_EQ(volcado(l, pendientes).size(), 3);

    const QStringList m = volcado(l, QStringLiteral("SELECT ID_DESDE, ID_HASTA, LINEAS, ID_REGISTRO FROM "
                                                    "PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = 85"));
    ASSERT_EQ(m.size(), 1);
    const QStringList c = m[0].split(QLatin1Char('|'));
    EXPECT_GT(c[0].toInt(), 40);
    EXPECT_EQ(c[1].toInt() - c[0].toInt(), 2);
    EXPECT_EQ(c[2], QStringLiteral("3"));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT ID FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = 85 AND AGNO = 2008 AND "
                                        "VERSION = 1 AND TIPO = 'DIARIO'")),
              QStringList{c[3]});
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT MIN(ID), MAX(ID) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE "
                                        "ID_PROYECTO = 85")),
              QStringList{c[0] + QLatin1Char('|') + c[1]});
    // In the journal table itself: the version's two committed lines and three waiting ones, none of the
    // laptop's own waiting lines left behind out of every reader's sight.
    const QString datos = esquema::baseDeDatos(volcado(l, QStringLiteral("SELECT DATABASE()")).value(0));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT COUNT(*) FROM `%1`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 85 AND "
                                        "AGNO = 2008 AND VERSION = 1")
                             .arg(datos)),
              QStringList{QStringLiteral("5")});

    // Committed there as its review commits it: the version is the new lines alone, the mark gone.
    QList<revision_asientos::Linea> log;
    ASSERT_TRUE(revision_asientos::grabarAsientos(l, {85, 2008, 1}, {}, log));
    EXPECT_EQ(suma(l, 85, 2008, 1), QStringLiteral("100.25/100.25"));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT COUNT(*) FROM PRO_ASIENTOS_PENDIENTES")), QStringList{QStringLiteral("0")});
}

// A version whose former lines a commit on the laptop took out and did not delete yet (the program ended
// first): the server's version comes in whole, none of its lines hidden under the laptop's retirement and
// none kept out by the identifiers of those former lines, and the former lines go.
TEST_F(Contable, VersionConLineasRetiradasEnElDestinoLlegaEntera)
{
    creaProyecto(86);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    for (int id = 1; id <= 4; ++id)
        linea(s, 86, 2008, 1, id, id % 2 ? QStringLiteral("5720001") : QStringLiteral("4000001"),
              QStringLiteral("Servidor"), id % 2 ? "10.50" : "0", id % 2 ? "0" : "10.50");
    registro(s, 506, 86, 2008, 1, QStringLiteral("Diario 2008"));
    // the laptop: lines 1 and 2 retired by a commit there, line 3 the version's now
    linea(l, 86, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Retirada"), "1.00", "0");
    linea(l, 86, 2008, 1, 2, QStringLiteral("4000001"), QStringLiteral("Retirada"), "0", "1.00");
    linea(l, 86, 2008, 1, 3, QStringLiteral("5720001"), QStringLiteral("Local"), "3.00", "0");
    registro(l, 906, 86, 2008, 1, QStringLiteral("Diario 2008 local"));
    l.ejecuta(QStringLiteral("INSERT INTO PRO_ASIENTOS_RETIRADOS (ID_PROYECTO, AGNO, VERSION, ID_HASTA) VALUES "
                             "(86, 2008, 1, 2)"));
    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 86),
                      {filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), false)}),
              sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();
    const QString version = QStringLiteral("AND AGNO = 2008 AND VERSION = 1");
    EXPECT_EQ(tabla(l, "PRO_CON_DATOS_ASIENTOS", 86, version), tabla(s, "PRO_CON_DATOS_ASIENTOS", 86, version));
    EXPECT_EQ(suma(l, 86, 2008, 1), QStringLiteral("21.00/21.00"));
    const QString datos = esquema::baseDeDatos(volcado(l, QStringLiteral("SELECT DATABASE()")).value(0));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT COUNT(*) FROM `%1`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 86")
                             .arg(datos)),
              QStringList{QStringLiteral("4")});
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = 86")),
              QStringList{QStringLiteral("0")});
}

// Two working balances and a lead schedule in one import: each document placed, the plan and the current
// data set brought once, every element's comments replaced group by group (a group only this machine has
// stays) and its cross-references replaced whole; the second balance gets its own too. A balance whose
// master is here keeps its comments on the next import.
TEST_F(Contable, BalancesYSumariasConSusComentarios)
{
    creaProyecto(86);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    planDeInstalacion(s, 86);
    s.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, "
                       "ACTIVO, AGNO_ACTUAL, VERSION_ACTUAL) VALUES ('BTS', 86, 'BAL1', 1, 2008, 1)"));
    linea(s, 86, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Cobro"), "250.75", "0");
    linea(s, 86, 2008, 1, 2, QStringLiteral("4300001"), QStringLiteral("Cobro"), "0", "250.75");
    registro(s, 601, 86, 2008, 1, QStringLiteral("Diario 2008"));
    const sinc::Filas filas{hoja(86, 10, QStringLiteral("BAL.1"), true), hoja(86, 11, QStringLiteral("BAL.2"), true),
                            hoja(86, 12, QStringLiteral("SUM/A"), false)};
    const char* bal = "PRO_CON_BALANCES_COMENTARIOS";
    const char* sum = "PRO_CON_SUMARIAS_COMENTARIOS";
    comentario(s, bal, 86, QStringLiteral("BAL.1"), "G1", 1, QStringLiteral("Revisado | OK\\"));
    comentario(s, bal, 86, QStringLiteral("BAL.1"), "G1", 2, QString());
    comentario(s, bal, 86, QStringLiteral("BAL.1"), "G2", 1, QStringLiteral("Nota G2"));
    comentario(s, bal, 86, QStringLiteral("BAL.2"), "G1", 1, QStringLiteral("Del segundo"));
    comentario(s, sum, 86, QStringLiteral("SUM/A"), "G1", 1, QStringLiteral("De la sumaria"));
    referencia(s, 86, "BT", QStringLiteral("BAL.1"), QStringLiteral("100,00"));
    referencia(s, 86, "BT", QStringLiteral("BAL.1"), QStringLiteral("200,00"));
    referencia(s, 86, "SUM", QStringLiteral("SUM/A"), QStringLiteral("300,00"));
    comentario(l, bal, 86, QStringLiteral("BAL.1"), "G1", 9, QStringLiteral("Viejo"));
    comentario(l, bal, 86, QStringLiteral("BAL.1"), "G3", 1, QStringLiteral("Solo aquí"));
    referencia(l, 86, "BT", QStringLiteral("BAL.1"), QStringLiteral("viejo"));
    referencia(l, 86, "BT", QStringLiteral("OTRO"), QStringLiteral("de otro balance"));

    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 86), filas), sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();

    const QString valores = QStringLiteral(
        "SELECT %1, COD_GRUPO, FILA, VALOR FROM %2 WHERE ID_PROYECTO = 86 %3 "
        "ORDER BY 1, 2, 3");
    const auto comentarios = [&](Conexion& c, const char* t, const QString& extra = {}) {
        return volcado(
            c, valores.arg(QByteArray(t).contains("BALANCES") ? "COD_BALANCE" : "COD_SUM", QLatin1String(t), extra));
    };
    EXPECT_EQ(comentarios(l, bal, QStringLiteral("AND COD_GRUPO <> 'G3'")), comentarios(s, bal));
    EXPECT_EQ(comentarios(l, bal, QStringLiteral("AND COD_GRUPO = 'G3'")),
              QStringList{QStringLiteral("BAL.1|G3|1|Solo aquí")});
    EXPECT_EQ(comentarios(l, sum), comentarios(s, sum));
    const QString refs = QStringLiteral(
        "SELECT TIPO_DOC, REF_DOC, VALOR_DOC, REFERENCIA FROM PRO_REFERENCIAS WHERE "
        "ID_PROYECTO = 86 %1 ORDER BY 1, 2, 3");
    EXPECT_EQ(volcado(l, refs.arg(QStringLiteral("AND REF_DOC <> 'OTRO'"))), volcado(s, refs.arg(QString())));
    EXPECT_EQ(volcado(l, refs.arg(QStringLiteral("AND REF_DOC = 'OTRO'"))).size(), 1);
    // The documents placed, the plan and the current data set with them.
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT REFERENCIA, TIPO FROM PRO_DOCUMENTOS_FICHEROS WHERE "
                                        "ID_PROYECTO = 86 ORDER BY 1")),
              (QStringList{QStringLiteral("BAL.1|3"), QStringLiteral("BAL.2|3"), QStringLiteral("SUM/A|1")}));
    EXPECT_EQ(tabla(l, "PRO_CON_CUENTAS_CONTABLES", 86), tabla(s, "PRO_CON_CUENTAS_CONTABLES", 86));
    EXPECT_EQ(suma(l, 86, 2008, 1), QStringLiteral("250.75/250.75"));
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT NOMBRE_ELEMENTO, ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 86 "
                                        "AND COD_ELEMENTO = 'ASIENTOS' AND REFERENCIA = '2008$1'")),
              QStringList{QStringLiteral("Diario 2008|C")});

    // This machine takes the first balance's master; the server's later edit does not come over it.
    l.ejecuta(
        QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M' WHERE ID_PROYECTO = 86 AND "
                       "COD_ELEMENTO = 'BALANCES' AND REFERENCIA = 'BAL.1/0'"));
    const QStringList antes = comentarios(l, bal, QStringLiteral("AND COD_BALANCE = 'BAL.1'"));
    s.ejecuta(QStringLiteral("UPDATE PRO_CON_BALANCES_COMENTARIOS SET VALOR = 'Cambiado' WHERE ID_PROYECTO = 86"));
    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 86), {filas[0], filas[1]}), sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(comentarios(l, bal, QStringLiteral("AND COD_BALANCE = 'BAL.1'")), antes);
    EXPECT_EQ(comentarios(l, bal, QStringLiteral("AND COD_BALANCE = 'BAL.2'")),
              QStringList{QStringLiteral("BAL.2|G1|1|Cambiado")});
}

}  // namespace

namespace {

// What the destination holds as master stays, the ancestors' journals included: on import the project's
// own journal and a parent's journal version marked 'M' here keep their lines, the parent's other version
// comes; the plan still comes with the journal row.
TEST_F(Contable, LoQueElDestinoTieneComoMasterNoSeToca)
{
    creaProyecto(82);
    creaProyecto(83, 82);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    planDeInstalacion(s, 83);
    for (int v : {1, 2}) {
        linea(s, 82, 2007, v, 1, QStringLiteral("5720001"), QStringLiteral("Del padre"), "70.00", "0");
        registro(s, 700 + v, 82, 2007, v, QStringLiteral("Padre 2007"));
    }
    linea(s, 83, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Del servidor"), "1.00", "0");
    registro(s, 710, 83, 2008, 1, QStringLiteral("Hijo 2008"));
    linea(l, 82, 2007, 2, 1, QStringLiteral("5720001"), QStringLiteral("Trabajo local"), "9.99", "0");
    linea(l, 83, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Trabajo local"), "8.88", "0");
    for (const auto& [proyecto, ref] : {std::pair{82, "2007$2"}, std::pair{83, "2008$1"}})
        l.ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                 "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (?, 'GRUPO_CONTABLE', 'ASIENTOS', "
                                 "'Local', ?, 'M')"),
                  {proyecto, QString::fromLatin1(ref)});

    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 83),
                      {filaDiario(QStringLiteral("Local"), QStringLiteral("2008$1"), false)}),
              sinc::Resultado::Confirmada)
        << mensajes::textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(suma(l, 82, 2007, 1), QStringLiteral("70.00/0.00"));
    EXPECT_EQ(suma(l, 82, 2007, 2), QStringLiteral("9.99/0.00"));
    EXPECT_EQ(suma(l, 83, 2008, 1), QStringLiteral("8.88/0.00"));
    EXPECT_EQ(tabla(l, "PRO_CON_CUENTAS_CONTABLES", 83), tabla(s, "PRO_CON_CUENTAS_CONTABLES", 83));
    EXPECT_EQ(estado(l, 83, QStringLiteral("ASIENTOS"), QStringLiteral("2008$1")), "M");
    EXPECT_EQ(estado(l, 83, QStringLiteral("PLAN_CONTABLE"), QStringLiteral("PLAN_CONTABLE")), "C");
}

// The data sets a balance rests on: of the four the active parameters name, only the run's project's sets
// whose copy here may be replaced move, and each is recorded under its journal's own name; a set of another
// project is neither moved nor recorded, and a second call in the run does nothing.
TEST_F(Contable, JuegosDeDatosDelProyecto)
{
    creaProyecto(84);
    creaProyecto(85);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    s.ejecuta(QStringLiteral(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR, ID_PROYECTO_PRE_ACTUAL, "
        "AGNO_PRELIMINAR_ACTUAL, VERSION_PRELIMINAR_ACTUAL, ID_PROYECTO_PRE_ANTERIOR, AGNO_PRELIMINAR_ANTERIOR) "
        "VALUES ('BTS', 84, 'B', 1, 2010, 1, 84, 2009, 1, 85, 2010, 2, 84, NULL)"));
    const struct {
        int proyecto, agno, version;
    } juegos[] = {{84, 2010, 1}, {84, 2009, 1}, {85, 2010, 2}};
    for (const auto& j : juegos) {
        linea(s, j.proyecto, j.agno, j.version, 1, QStringLiteral("5720001"), QStringLiteral("Servidor"), "3.00", "0");
        registro(s, 800 + j.agno - 2000 + j.proyecto * 10 + j.version, j.proyecto, j.agno, j.version,
                 QStringLiteral("Diario %1").arg(j.agno));
    }
    linea(l, 84, 2009, 1, 1, QStringLiteral("5720001"), QStringLiteral("Local"), "4.00", "0");
    l.ejecuta(
        QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                       "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (84, 'GRUPO_CONTABLE', 'ASIENTOS', "
                       "'Diario 2009', '2009$1', 'M')"));

    ConexionesEjecucion c;
    sinc::Contexto ctx = c.ctx(true, 84);
    sinc::MarcasEjecucion marcas;
    const sinc::FilaElemento fila = hoja(84, 20, QStringLiteral("BAL"), true);
    sinc::Sincroniza_Juego_Datos_Asociado(ctx, fila, marcas);
    EXPECT_TRUE(marcas.Sincro_Juegos_Datos);
    EXPECT_EQ(suma(l, 84, 2010, 1), QStringLiteral("3.00/0.00"));
    EXPECT_EQ(suma(l, 84, 2009, 1), QStringLiteral("4.00/0.00"));
    EXPECT_EQ(suma(l, 85, 2010, 2), QString());
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT ID_PROYECTO, NOMBRE_ELEMENTO, REFERENCIA, ESTADO FROM "
                                        "PRO_SINCRONIZACION ORDER BY REFERENCIA")),
              (QStringList{QStringLiteral("84|Diario 2009|2009$1|M"), QStringLiteral("84|Diario 2010|2010$1|C")}));

    s.ejecuta(QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 5 WHERE ID_PROYECTO = 84"));
    sinc::Sincroniza_Juego_Datos_Asociado(ctx, fila, marcas);
    EXPECT_EQ(suma(l, 84, 2010, 1), QStringLiteral("3.00/0.00"));
}

// A destination connection cut in the middle of each accounting kind, after the plan has been written
// there, leaves both databases as they were.
TEST_F(Contable, CorteEnMedioDeCadaTipoDejaAmbosLados)
{
    creaProyecto(87);
    Conexion& s = admin2();
    planDeInstalacion(s, 87);
    linea(s, 87, 2008, 1, 1, QStringLiteral("5720001"), QStringLiteral("Cobro"), "1.00", "0");
    registro(s, 901, 87, 2008, 1, QStringLiteral("Diario 2008"));
    const sinc::FilaElemento balance = hoja(87, 30, QStringLiteral("BAL"), true);
    sinc::FilaElemento sumaria = balance;
    sumaria.codigoElemento = QStringLiteral("SUMARIAS");
    comentario(s, "PRO_CON_BALANCES_COMENTARIOS", 87, QStringLiteral("BAL"), "G1", 1, QStringLiteral("x"));
    const QStringList servidorAntes = tabla(s, "PRO_CON_CUENTAS_CONTABLES", 87);
    for (bool importar : {true, false}) {
        for (const sinc::FilaElemento& f :
             {filaPlan(false), filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), false), balance,
              sumaria}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(importar ? "importar" : "exportar", f.codigoElemento).toStdString());
            ConexionesEjecucion c;
            sinc::Ejecucion e;
            e.ctx = c.ctx(importar, 87);
            e.procedimientos = {};
            sinc::registraTraspasosDocumentos(e.procedimientos);
            sinc::registraTraspasosContables(e.procedimientos);
            const sinc::Traspaso propio = e.procedimientos.traspasos.at(f.codigoElemento);
            e.procedimientos.traspasos[f.codigoElemento] = [&](sinc::Contexto& ctx, const sinc::FilaElemento& x,
                                                               sinc::MarcasEjecucion& m) {
                sinc::FilaElemento diario = filaDiario(QStringLiteral("Diario 2008"), QStringLiteral("2008$1"), true);
                sinc::Sincroniza_Plan_Contable(ctx, diario, m);
                m = {};
                corta(*ctx.destino, !importar);
                return propio(ctx, x, m);
            };
            sinc::Filas filas{f};
            mensajes::limpiar();
            if (!importar)
                mensajes::responder(Boton::Si);  // the export's question
            mensajes::responder(Boton::Ignorar);  // the handler's dialogue on the lost connection
            EXPECT_EQ(sinc::Proceso_Sincronizar(e, filas), sinc::Resultado::Fallida);
            ConexionesEjecucion despues;
            EXPECT_EQ(tabla(despues.servidor, "PRO_CON_CUENTAS_CONTABLES", 87), servidorAntes);
            for (const char* t : {"PRO_CON_CUENTAS_CONTABLES", "PRO_CON_DATOS_ASIENTOS", "PRO_IMPORT_EXPORT",
                                  "PRO_CON_BALANCES_COMENTARIOS", "PRO_DOCUMENTOS_FICHEROS", "PRO_SINCRONIZACION"})
                EXPECT_TRUE(tabla(despues.local, t, 87).isEmpty()) << t;
            EXPECT_TRUE(tabla(despues.servidor, "PRO_SINCRONIZACION", 87).isEmpty());
            EXPECT_TRUE(preparadas(despues.servidor).isEmpty());
            EXPECT_TRUE(preparadas(despues.local).isEmpty());
        }
    }
}

}  // namespace

namespace {

// A server whose balance-model headers lack COMPRIMIDO (an older layout) still gives its plan: every other
// column arrives and COMPRIMIDO takes this machine's default. A server whose project has no accounts has no
// plan to give: this machine keeps its own.
TEST_F(Contable, PlanSinComprimidoOSinCuentas)
{
    creaProyecto(88);
    creaProyecto(89);
    Conexion& s = admin2();
    Conexion& l = G_Conexion;
    planDeInstalacion(s, 88);
    planDeInstalacion(l, 89);
    l.ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, "
                       "DESCRIPCION, COMPRIMIDO) SELECT COD_PLAN, 88, COD_GRUPO, CODIGO, TIPO, 'vieja', 1 FROM "
                       "PRO_CON_BALANCES_CAB WHERE ID_PROYECTO = 89 AND TIPO = 'BTS'"));
    const QString columnas = QStringLiteral(
        "SELECT COD_PLAN, COD_GRUPO, CODIGO, TIPO, ACTIVO, DESCRIPCION, BLOQUEO_SISTEMA, USUARIO, FEULTMOD "
        "FROM PRO_CON_BALANCES_CAB WHERE ID_PROYECTO = 88 ORDER BY 1, 2, 3, 4");
    const QStringList delServidor = volcado(s, columnas);
    ASSERT_FALSE(delServidor.isEmpty());
    esquema::Ejecuta_En_Su_Lugar(s, QStringLiteral("ALTER TABLE PRO_CON_BALANCES_CAB DROP COLUMN COMPRIMIDO"));
    const sinc::Resultado r = ejecuta(ConexionesEjecucion().ctx(true, 88), {filaPlan(true)});
    esquema::Ejecuta_En_Su_Lugar(
        s, QStringLiteral("ALTER TABLE PRO_CON_BALANCES_CAB ADD COLUMN COMPRIMIDO SMALLINT NULL DEFAULT 0"));
    ASSERT_EQ(r, sinc::Resultado::Confirmada) << mensajes::textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(volcado(l, columnas), delServidor);
    EXPECT_EQ(volcado(l, QStringLiteral("SELECT DISTINCT COMPRIMIDO FROM PRO_CON_BALANCES_CAB WHERE ID_PROYECTO = 88")),
              QStringList{QStringLiteral("0")});

    const QStringList propio = tabla(l, "PRO_CON_CUENTAS_CONTABLES", 89);
    ASSERT_EQ(ejecuta(ConexionesEjecucion().ctx(true, 89), {filaPlan(true)}), sinc::Resultado::Confirmada);
    EXPECT_EQ(tabla(l, "PRO_CON_CUENTAS_CONTABLES", 89), propio);
    EXPECT_FALSE(tabla(l, "PRO_CON_SUMARIA_CAB", 89).isEmpty());
}

}  // namespace
