// A new installation used as an auditor uses it on the first day, on a database built from db/schema and
// db/data alone: the shipped chart of accounts, balance model, dynamic documents and working-paper
// templates are checked for what the program needs of them; then the administrator's client, auditor of
// the project's team and project from the shipped reference system and chart, and the auditor's work on
// his own account: a generated journal of several thousand lines in each shipped import layout, its
// review and commit, a hand-typed entry, the lead schedules, the working balance, the
// official balance files and a dynamic document answered and saved. Every figure is compared with totals
// this file computes from the journal it wrote.
#include "support/db/base_prueba.h"

#include "admin/auditores.h"
#include "admin/clientes.h"
#include "admin/usuarios.h"
#include "app/auditor_prueba.h"
#include "balances/NARO_FR_BALANCES_DE_TRABAJO.h"
#include "balances/balance_trabajo.h"
#include "balances/balances_oficiales.h"
#include "core/documentos_abiertos.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "ledger/asientos.h"
#include "mainwin/NARO_FR_MENU.h"
#include "mainwin/arbol_proyecto.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "projects/alta_proyecto.h"
#include "projects/borrado_proyecto.h"
#include "schedules/NARO_FR_SUMARIAS.h"
#include "schedules/fuentes_datos.h"
#include "schedules/saldos_sumaria.h"
#include "workflow/NARO_FR_TAREAS.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

#include <map>
#include <random>
#include <set>

void registrarVentanasDeLasAreas();

namespace {

using Centimos = qint64;

const QString kPlan = QStringLiteral("PGC2007");
const QString kGrupo = QStringLiteral("G_2007_GENERAL_S1");
const QString kModelo = QStringLiteral("2007_BALANCE_TRABAJO_VELMO");
constexpr int kAgno = 2025;

long long cuenta(const QString& sql)
{
    return G_Conexion.consulta(sql).valor(0, 0).toLongLong();
}

// ---------------------------------------------------------------------------------------------------
// The shipped rows.

class DatosSuministrados : public BaseDePrueba {};

// A rule the program relies on, as the query of the rows that break it.
struct Regla {
    const char* que;
    const char* sql;
};

void sinFilas(const Regla& r)
{
    const Recordset rs = G_Conexion.consulta(QString::fromUtf8(r.sql));
    QStringList filas;
    for (int i = 0; i < rs.RecordCount() && i < 10; ++i) {
        QStringList celdas;
        for (int c = 0; c < rs.FieldCount(); ++c)
            celdas << rs.valor(i, c).toString();
        filas << celdas.join('/');
    }
    EXPECT_EQ(rs.RecordCount(), 0) << r.que << ": " << filas.join(", ").toStdString();
}

// Each query lists what breaks a rule the program relies on; every list must be empty.
TEST_F(DatosSuministrados, PlanGeneralCompletoYCoherente)
{
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM USU_CON_PLANES_CONTABLES WHERE ID_PROYECTO = -999 AND CODIGO = 'PGC2007' "
                     "AND AGNO = '2007' AND BLOQUEO_SISTEMA = 1"),
              1);
    EXPECT_GT(cuenta("SELECT COUNT(*) FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND CLASE_CTA = 'M' "
                     "AND CHAR_LENGTH(CODIGO) = 3"),
              350);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM USU_CON_SUMARIA_GRUPOS WHERE COD_PLAN = 'PGC2007' AND ID_PROYECTO = -999 "
                     "AND POR_DEFECTO = 1"),
              1);
    const Regla reglas[] = {
        {"ledger account outside one block of each group",
         "SELECT G.CODIGO, C.CODIGO FROM USU_CON_CUENTAS_CONTABLES C JOIN USU_CON_SUMARIA_GRUPOS G "
         "ON G.COD_PLAN = C.COD_PLAN AND G.ID_PROYECTO = -999 WHERE C.COD_PLAN = 'PGC2007' AND C.CLASE_CTA = 'M' "
         "AND (SELECT COUNT(*) FROM USU_CON_SUMARIA_II_DET D WHERE D.COD_PLAN = C.COD_PLAN AND D.ID_PROYECTO = -999 "
         "AND D.COD_GRUPO = G.CODIGO AND D.CUENTA = C.CODIGO) <> 1"},
        {"auxiliary account without its ledger account",
         "SELECT A.CODIGO FROM USU_CON_CUENTAS_CONTABLES A LEFT JOIN USU_CON_CUENTAS_CONTABLES M "
         "ON M.COD_PLAN = A.COD_PLAN AND M.ID_PROYECTO = -999 AND M.CODIGO = A.CTA_PADRE AND M.CLASE_CTA = 'M' "
         "WHERE A.COD_PLAN = 'PGC2007' AND A.CLASE_CTA = 'A' AND (M.CODIGO IS NULL OR LEFT(A.CODIGO, 3) <> M.CODIGO)"},
        {"ledger account whose parent is not itself",
         "SELECT CODIGO FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND CLASE_CTA = 'M' "
         "AND CTA_PADRE <> CODIGO"},
        {"block no first-level schedule lists",
         "SELECT C.COD_GRUPO, C.CODIGO, C.BLOQUE FROM USU_CON_SUMARIA_II_CAB C WHERE C.COD_PLAN = 'PGC2007' "
         "AND NOT EXISTS (SELECT 1 FROM USU_CON_SUMARIA_DET D WHERE D.COD_PLAN = C.COD_PLAN AND D.ID_PROYECTO = -999 "
         "AND D.COD_GRUPO = C.COD_GRUPO AND D.COD_SUM_II = C.CODIGO AND D.BLOQUE = C.BLOQUE)"},
        {"audit-area schedule whose second level has another code (its document reads its own code)",
         "SELECT COD_SUM_I, COD_SUM_II FROM USU_CON_SUMARIA_DET WHERE COD_PLAN = 'PGC2007' "
         "AND COD_GRUPO = 'G_2007_GENERAL_S1' AND COD_SUM_I <> COD_SUM_II"},
        {"balance or profit and loss account without official codes",
         "SELECT CODIGO FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND LEFT(CODIGO, 1) BETWEEN '1' "
         "AND '7' AND (COD_DE IS NULL OR COD_AC IS NULL OR COD_DE_AB IS NULL OR COD_AC_AB IS NULL "
         "OR COD_DE NOT REGEXP '^[1-4][0-9]{4}$' OR COD_DE_AB NOT REGEXP '^[1-4][0-9]{2}00$')"},
        {"account of an unknown type or sign",
         "SELECT C.CODIGO FROM USU_CON_CUENTAS_CONTABLES C LEFT JOIN APP_TIPO_CUENTAS T ON T.CODIGO = C.TIPO_CTA "
         "WHERE C.COD_PLAN = 'PGC2007' AND (T.CODIGO IS NULL OR C.SALDO_ESPERADO NOT IN (1, -1, 2))"},
        {"working-balance line on a block that does not exist",
         "SELECT L.CONCATENADO FROM USU_CON_BALANCES_DET L WHERE L.COD_BALANCE = '2007_BALANCE_TRABAJO_VELMO' "
         "AND L.NIVEL = 3 AND L.CTA_PYG = 0 AND NOT EXISTS (SELECT 1 FROM USU_CON_SUMARIA_II_CAB C WHERE "
         "C.COD_PLAN = L.COD_PLAN AND C.ID_PROYECTO = -999 AND C.COD_GRUPO = L.COD_GRUPO AND C.CODIGO = L.SUMARIA_II "
         "AND C.BLOQUE = L.BLOQUE)"},
        {"block of the balance sheet or profit and loss no working-balance line shows",
         "SELECT C.CODIGO, C.BLOQUE FROM USU_CON_SUMARIA_II_CAB C WHERE C.COD_PLAN = 'PGC2007' "
         "AND C.COD_GRUPO = 'G_2007_GENERAL_S1' AND NOT (C.CODIGO = 'H' AND C.BLOQUE IN (7, 12)) AND (SELECT COUNT(*) "
         "FROM USU_CON_BALANCES_DET L WHERE L.COD_BALANCE = '2007_BALANCE_TRABAJO_VELMO' AND L.SUMARIA_II = C.CODIGO "
         "AND L.BLOQUE = C.BLOQUE AND L.CTA_PYG = 0) <> 1"},
        {"working-balance line key that is not its page, side and line",
         "SELECT CONCATENADO FROM USU_CON_BALANCES_DET WHERE COD_BALANCE = '2007_BALANCE_TRABAJO_VELMO' AND "
         "CONCATENADO <> CONCAT(PAGINA, LADO, LINEA)"},
    };
    for (const Regla& r : reglas)
        sinFilas(r);
}

// Every operand of a total names a line of the model computed before it (a higher level).
TEST_F(DatosSuministrados, FormulasDelBalanceDeTrabajo)
{
    const Recordset rs = con().consulta(
        "SELECT CONCATENADO, NIVEL, FORMULA FROM USU_CON_BALANCES_DET WHERE "
        "COD_BALANCE = ? AND ID_PROYECTO = -999",
        {kModelo});
    QMap<QString, int> nivel;
    for (int i = 0; i < rs.RecordCount(); ++i)
        nivel[rs.valor(i, 0).toString()] = rs.valor(i, 1).toInt();
    int formulas = 0;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        const QString f = rs.valor(i, 2).toString();
        if (f.isEmpty())
            continue;
        ++formulas;
        for (const QString& op : f.split(QRegularExpression(QStringLiteral("[+-]")), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(nivel.contains(op)) << rs.valor(i, 0).toString().toStdString() << " names " << op.toStdString();
            EXPECT_GT(nivel.value(op), rs.valor(i, 1).toInt()) << rs.valor(i, 0).toString().toStdString();
        }
    }
    EXPECT_GE(formulas, 10);
    // The sheet shows amounts on lines of levels 2 to 4 (0 and 1 are headings): the totals and results an
    // auditor reads must stand there.
    const Recordset totales = con().consulta(
        "SELECT DESCRIPCION, NIVEL FROM USU_CON_BALANCES_DET WHERE "
        "COD_BALANCE = ? AND ID_PROYECTO = -999 AND FORMULA <> '' AND "
        "(DESCRIPCION LIKE 'TOTAL%' OR DESCRIPCION LIKE '%RESULTADO%')",
        {kModelo});
    EXPECT_GE(totales.RecordCount(), 6);
    for (int i = 0; i < totales.RecordCount(); ++i)
        EXPECT_EQ(totales.valor(i, 1).toInt(), 2) << totales.valor(i, 0).toString().toStdString();
}

// The shipped dynamic documents: every frame, list, help text and rule they name exists, and each one
// is filed in a folder of the built-in reference system.
TEST_F(DatosSuministrados, DocumentosDinamicosCompletos)
{
    const Regla reglas[] = {
        {"grid line naming no frame definition",
         "SELECT T.DOCUMENTO, T.PARRAFO, T.CODIGO FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS T WHERE T.PROPIEDADES LIKE "
         "'TIPO:CAJAFRAME:%' AND NOT EXISTS (SELECT 1 FROM APP_FRAMES F JOIN APP_FRAMES_DETALLE D ON "
         "D.CODIGO = SUBSTRING(F.PROPIEDADES, 9) AND D.PROPIEDAD = 'COLS' WHERE F.TIPO = SUBSTRING(T.PROPIEDADES, 16) "
         "AND F.ORDEN < 10 AND F.PROPIEDADES LIKE 'DETALLE:%')"},
        {"frame without lines",
         "SELECT F.TIPO FROM APP_FRAMES F WHERE F.ORDEN < 10 AND NOT EXISTS (SELECT 1 FROM "
         "APP_FRAMES L WHERE L.TIPO = F.TIPO AND L.ORDEN >= 10)"},
        {"drop-down column on an empty list",
         "SELECT D.CODIGO, D.VALOR FROM APP_FRAMES_DETALLE D WHERE D.PROPIEDAD = 'VALORES_COL' AND NOT EXISTS "
         "(SELECT 1 FROM APP_VALORES_Y_CONSTANTES V WHERE V.GRUPO = D.VALOR)"},
        {"help that does not exist",
         "SELECT X.H FROM (SELECT VALOR AS H FROM APP_FRAMES_DETALLE WHERE PROPIEDAD IN ('AYUDAS', 'AYUDA_COL') "
         "UNION SELECT SUBSTRING(PROPIEDADES, 7) FROM APP_FRAMES WHERE PROPIEDADES LIKE 'AYUDA:%') X "
         "WHERE NOT EXISTS (SELECT 1 FROM APP_AYUDAS_APLICACION A WHERE A.ID = X.H)"},
        {"rule whose controlling line is not a ticked question or that reaches no line",
         "SELECT R.DOCUMENTO, R.PARRAFO, R.CODIGO FROM APP_AFECTADOS_DINAMICOS R WHERE NOT EXISTS (SELECT 1 FROM "
         "APP_TEXTOS_DOCUMENTOS_DINAMICOS T WHERE T.DOCUMENTO = R.DOCUMENTO AND T.PARRAFO = R.PARRAFO AND "
         "T.CODIGO = R.CODIGO AND T.ORDEN = R.ORDEN AND T.PROPIEDADES = 'TIPO:CAJACHECK' AND T.AFECTADOS <> '') "
         "OR NOT EXISTS (SELECT 1 FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS T WHERE T.DOCUMENTO = R.DOCUMENTO AND "
         "T.PARRAFO = R.PARRAFO AND T.CODIGO = R.CAMPO_AFECTADO AND T.ORDEN BETWEEN R.ORDEN_AFECTADO_INI AND "
         "COALESCE(NULLIF(R.ORDEN_AFECTADO_FIN, 0), R.ORDEN_AFECTADO_INI))"},
        {"catalogued dynamic document without paragraphs or folder",
         "SELECT D.ID FROM USU_DOCUMENTOS D WHERE D.TIPO_DOC = 2 AND (NOT EXISTS (SELECT 1 FROM "
         "APP_TEXTOS_DOCUMENTOS_DINAMICOS T WHERE T.DOCUMENTO = CONVERT(D.IDDOC_DINAMICO, CHAR) COLLATE "
         "utf8mb4_unicode_ci) OR NOT EXISTS "
         "(SELECT 1 FROM APP_DOCUMENTOS_CARPETAS C WHERE C.ID = D.CARPETA AND C.CODIGO_GRUPO = D.SISTEMA - 1))"},
        {"paragraph with nothing to answer",
         "SELECT P.DOCUMENTO, P.PARRAFO FROM (SELECT DISTINCT DOCUMENTO, PARRAFO FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS) "
         "P "
         "WHERE NOT EXISTS (SELECT 1 FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS T WHERE T.DOCUMENTO = P.DOCUMENTO AND "
         "T.PARRAFO = P.PARRAFO AND (T.PROPIEDADES LIKE 'TIPO:CAJATEX%' OR T.PROPIEDADES LIKE 'TIPO:CAJACHECK%' OR "
         "T.PROPIEDADES LIKE 'TIPO:CAJAFRAME%'))"},
    };
    for (const Regla& r : reglas)
        sinFilas(r);
    EXPECT_GE(cuenta("SELECT COUNT(*) FROM USU_DOCUMENTOS WHERE TIPO_DOC = 2 AND SISTEMA = 1"), 3);
    EXPECT_GE(cuenta("SELECT COUNT(*) FROM APP_PROPIEDADES WHERE TIPO = 'CAJATIT'"), 1);
    EXPECT_GE(cuenta("SELECT COUNT(*) FROM APP_PROPIEDADES WHERE TIPO = 'CAJATEX'"), 1);
    // The materiality grid: the programme, a tick column and the bases in rows 1 and 3.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM APP_FRAMES_DETALLE WHERE PROPIEDAD = 'PROGRAMACION' AND VALOR = 'RELATIVO'"),
              1);
    const Recordset bases = con().consulta(
        "SELECT TEXTO FROM APP_FRAMES WHERE TIPO = 'FR_IMPORTANCIA_RELATIVA' "
        "AND ORDEN >= 10 ORDER BY ORDEN");
    ASSERT_GE(bases.RecordCount(), 3);
    EXPECT_EQ(bases.valor(0, 0).toString(), QStringLiteral("Cifra de negocio"));
    EXPECT_EQ(bases.valor(2, 0).toString(), QStringLiteral("Beneficio de las actividades ordinarias"));
}

// The working-paper templates: each catalogue row has its stored file, a workbook that is a zip with its
// sheet and a letter that reads as text.
TEST_F(DatosSuministrados, PlantillasDePapelesDeTrabajo)
{
    const Recordset rs = con().consulta(
        "SELECT D.NOMBRE, D.TIPO_DOC, F.NOMBRE, F.FICHERO FROM USU_DOCUMENTOS D "
        "LEFT JOIN USU_FICHEROS F ON F.ID = D.COD_FICHERO WHERE D.TIPO_DOC IN (7, 12)");
    int hojas = 0, cartas = 0;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        SCOPED_TRACE(rs.valor(i, 0).toString().toStdString());
        const QByteArray bytes = rs.valor(i, 3).toByteArray();
        ASSERT_FALSE(bytes.isEmpty());
        if (rs.valor(i, 1).toInt() == 7) {
            ++hojas;
            EXPECT_TRUE(rs.valor(i, 2).toString().endsWith(".xlsx"));
            EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
            EXPECT_TRUE(bytes.contains("xl/worksheets/sheet1.xml"));
        } else {
            ++cartas;
            QTextDocument doc;
            rtf::read(bytes, doc);
            EXPECT_GT(doc.toPlainText().size(), 300);
            EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("auditoría"), Qt::CaseInsensitive));
        }
    }
    EXPECT_GE(hojas, 2);
    EXPECT_GE(cartas, 2);
}

// The lowest profiles do not reach the firm's templates; the partner and the manager do; and the first
// official balance generator has its entry.
TEST_F(DatosSuministrados, DerechosDeLosPerfiles)
{
    const QString plantillas = QStringLiteral(
        "SELECT COUNT(*) FROM USU_PERFILES_MENUS M JOIN USU_PERFILES P ON "
        "P.ID = M.CODIGO_PERFIL WHERE P.NIVEL %1 AND LEFT(M.CODIGO_MENU, 1) = '3' "
        "AND M.VALOR = 'S'");
    EXPECT_EQ(cuenta(plantillas.arg(QStringLiteral("> 3"))), 0);
    EXPECT_GT(cuenta(plantillas.arg(QStringLiteral("<= 3"))), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = 7 AND CODIGO_MENU = 20000 "
                     "AND VALOR = 'S'"),
              1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM APP_MENUS WHERE FORMULARIO = 'NARO_FR_BALANCES_GENERAR'"), 1);
}

// A window this build lacks is named in words users know, never by its internal name.
TEST_F(DatosSuministrados, VentanasNoDisponiblesEnPalabrasDelUsuario)
{
    const struct {
        const char* funcion;
        const char* texto;
    } casos[] = {
        {"NARO_FR_TAREAS", "La función «Tareas» no está disponible en esta versión de VELMO."},
        {"NARO_FR_EDITOR_RTF",
         "La función «Editor de documentos de texto» no está disponible en esta versión de VELMO."},
        {"NARO_FR_QUE_NO_EXISTE", "Esta función no está disponible en esta versión de VELMO."},
        {"Asientos", "La función «Asientos» no está disponible en esta versión de VELMO."},
    };
    for (const auto& c : casos) {
        mensajes::limpiar();
        MsgNoDisponible(QString::fromUtf8(c.funcion));
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.texto)});
    }
}

// ---------------------------------------------------------------------------------------------------
// The day.

struct LineaDiario {
    int asiento;
    QDate fecha;
    QString cuenta;
    QString concepto;
    Centimos debe = 0;
    Centimos haber = 0;
};

// A year of a small trading company: opening, sales and collections, purchases and payments, services,
// payroll, depreciation and interest. Every entry balances; the seed fixes the amounts.
QVector<LineaDiario> generaDiario(int asientos)
{
    std::mt19937 azar(20251231);
    auto importe = [&](Centimos min, Centimos max) { return std::uniform_int_distribution<Centimos>(min, max)(azar); };
    auto uno = [&](int n) { return std::uniform_int_distribution<int>(1, n)(azar); };
    QVector<LineaDiario> d;
    int n = 0;
    auto fecha = [&](int i) { return QDate(kAgno, 1, 1).addDays(i * 364 / asientos); };
    ++n;
    for (const auto& [c, de, ha] : {std::tuple{"21300001", 5000000LL, 0LL},
                                    {"57200001", 3000000LL, 0LL},
                                    {"10000001", 0LL, 6000000LL},
                                    {"17000001", 0LL, 2000000LL}})
        d.push_back({n, QDate(kAgno, 1, 1), QString::fromLatin1(c), QStringLiteral("Asiento de apertura"), de, ha});
    std::map<QString, Centimos> clientes, proveedores;
    while (n < asientos) {
        ++n;
        const QDate f = fecha(n);
        const int tipo = uno(10);
        if (tipo <= 3) {  // sale
            const QString cliente = QStringLiteral("430%1").arg(uno(40), 5, 10, QLatin1Char('0'));
            const Centimos base = importe(10000, 900000), iva = (base * 21 + 50) / 100;
            d.push_back({n, f, cliente, QStringLiteral("Factura de venta %1").arg(n), base + iva, 0});
            d.push_back({n, f, QStringLiteral("70000001"), QStringLiteral("Venta de mercaderías"), 0, base});
            d.push_back({n, f, QStringLiteral("47700001"), QStringLiteral("IVA repercutido"), 0, iva});
            clientes[cliente] += base + iva;
        } else if (tipo == 4 && !clientes.empty()) {  // collection of what a customer owes
            auto it = clientes.begin();
            std::advance(it, uno(static_cast<int>(clientes.size())) - 1);
            const Centimos cobro = it->second * uno(10) / 10;
            if (cobro == 0) {
                --n;
                continue;
            }
            d.push_back({n, f, QStringLiteral("57200001"), QStringLiteral("Cobro de %1").arg(it->first), cobro, 0});
            d.push_back({n, f, it->first, QStringLiteral("Cobro"), 0, cobro});
            it->second -= cobro;
        } else if (tipo <= 6) {  // purchase
            const QString proveedor = QStringLiteral("400%1").arg(uno(25), 5, 10, QLatin1Char('0'));
            const Centimos base = importe(5000, 500000), iva = (base * 21 + 50) / 100;
            d.push_back({n, f, QStringLiteral("60000001"), QStringLiteral("Compra de mercaderías"), base, 0});
            d.push_back({n, f, QStringLiteral("47200001"), QStringLiteral("IVA soportado"), iva, 0});
            d.push_back({n, f, proveedor, QStringLiteral("Factura de compra %1").arg(n), 0, base + iva});
            proveedores[proveedor] += base + iva;
        } else if (tipo == 7 && !proveedores.empty()) {  // payment
            auto it = proveedores.begin();
            std::advance(it, uno(static_cast<int>(proveedores.size())) - 1);
            const Centimos pago = it->second * uno(10) / 10;
            if (pago == 0) {
                --n;
                continue;
            }
            d.push_back({n, f, it->first, QStringLiteral("Pago"), pago, 0});
            d.push_back({n, f, QStringLiteral("57200001"), QStringLiteral("Pago a %1").arg(it->first), 0, pago});
            it->second -= pago;
        } else if (tipo == 8) {  // a service, paid at once
            const char* gastos[] = {"62100001", "62800001", "62900001", "62500001"};
            const Centimos base = importe(1000, 90000), iva = (base * 21 + 50) / 100;
            d.push_back({n, f, QString::fromLatin1(gastos[uno(4) - 1]), QStringLiteral("Servicios"), base, 0});
            d.push_back({n, f, QStringLiteral("47200001"), QStringLiteral("IVA soportado"), iva, 0});
            d.push_back({n, f, QStringLiteral("57200001"), QStringLiteral("Pago de servicios"), 0, base + iva});
        } else if (tipo == 9) {  // payroll: gross pay and social security against withholdings and the bank
            const Centimos bruto = importe(150000, 400000), ss = bruto * 30 / 100, irpf = bruto * 15 / 100,
                           ssTrab = bruto * 6 / 100;
            d.push_back({n, f, QStringLiteral("64000001"), QStringLiteral("Nómina"), bruto, 0});
            d.push_back({n, f, QStringLiteral("64200001"), QStringLiteral("Seguridad Social empresa"), ss, 0});
            d.push_back({n, f, QStringLiteral("47510001"), QStringLiteral("Retenciones IRPF"), 0, irpf});
            d.push_back({n, f, QStringLiteral("47600001"), QStringLiteral("Seguridad Social"), 0, ss + ssTrab});
            d.push_back(
                {n, f, QStringLiteral("57200001"), QStringLiteral("Pago de la nómina"), 0, bruto - irpf - ssTrab});
        } else {  // depreciation or bank interest
            if (uno(2) == 1) {
                const Centimos a = importe(10000, 60000);
                d.push_back({n, f, QStringLiteral("68100001"), QStringLiteral("Amortización"), a, 0});
                d.push_back({n, f, QStringLiteral("28130001"), QStringLiteral("Amortización acumulada"), 0, a});
            } else {
                const Centimos a = importe(500, 20000);
                d.push_back({n, f, QStringLiteral("66230001"), QStringLiteral("Intereses del préstamo"), a, 0});
                d.push_back({n, f, QStringLiteral("57200001"), QStringLiteral("Cargo de intereses"), 0, a});
            }
        }
    }
    return d;
}

QString conComa(Centimos c)
{
    return QStringLiteral("%1%2,%3")
        .arg(c < 0 ? "-" : "")
        .arg(std::llabs(c) / 100)
        .arg(std::llabs(c) % 100, 2, 10, QLatin1Char('0'));
}

QString conPunto(Centimos c)
{
    return conComa(c).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString izquierda(const QString& t, int ancho)
{
    return t.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

QString derecha(const QString& t, int ancho)
{
    return t.right(ancho).rightJustified(ancho, QLatin1Char('0'));
}

// The journal as the client's program writes it for each shipped layout: tab-separated with the date as
// DD/MM/YYYY, or fixed width (entry 6, date YYYYMMDD, account 12, concept 40, debit 15, credit 15, document
// 10). Windows-1252, lines ending in CR LF.
void escribe(const QString& ruta, const QStringList& lineas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder a(QStringConverter::Latin1);
    for (const QString& l : lineas)
        f.write(a.encode(l + QStringLiteral("\r\n")));
}

QStringList separadoPorTabuladores(const QVector<LineaDiario>& d, bool puntoDecimal)
{
    QStringList out;
    for (const LineaDiario& l : d)
        out << QStringList{QString::number(l.asiento),
                           l.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                           l.cuenta,
                           l.concepto,
                           puntoDecimal ? conPunto(l.debe) : conComa(l.debe),
                           puntoDecimal ? conPunto(l.haber) : conComa(l.haber),
                           QStringLiteral("D%1").arg(l.asiento)}
                   .join(QLatin1Char('\t'));
    return out;
}

QStringList longitudFija(const QVector<LineaDiario>& d)
{
    QStringList out;
    for (const LineaDiario& l : d)
        out << derecha(QString::number(l.asiento), 6) + l.fecha.toString(QStringLiteral("yyyyMMdd")) +
                   izquierda(l.cuenta, 12) + izquierda(l.concepto, 40) + derecha(conComa(l.debe), 15) +
                   derecha(conComa(l.haber), 15) + izquierda(QStringLiteral("D%1").arg(l.asiento), 10);
    return out;
}

// What the auditor expects, computed here from the journal: debit minus credit by account.
std::map<QString, Centimos> saldosPorCuenta(const QVector<LineaDiario>& d)
{
    std::map<QString, Centimos> s;
    for (const LineaDiario& l : d)
        s[l.cuenta] += l.debe - l.haber;
    return s;
}

// Maps keyed by text, as gtest prints them when they differ.
std::string clave(const QString& k)
{
    return k.toStdString();
}
std::string clave(const std::pair<int, QString>& k)
{
    return std::to_string(k.first) + "/" + k.second.toStdString();
}
template <class K>
std::map<std::string, Centimos> legible(const std::map<K, Centimos>& m)
{
    std::map<std::string, Centimos> out;
    for (const auto& [k, v] : m)
        out[clave(k)] = v;
    return out;
}

class DiaDeAuditoria : public BaseDePrueba {
protected:
    // The day's project goes as a user deletes one, answering Yes: the program's other walks start from an
    // installation without projects.
    static void TearDownTestSuite()
    {
        if (dia().proyecto <= 0)
            return;
        mensajes::guion(true);
        mensajes::limpiar();
        for (int i = 0; i < 3; ++i)
            mensajes::responder(Boton::Si);
        EXPECT_TRUE(borrado_proyecto::Borra_Proyecto(G_Conexion, dia().proyecto))
            << mensajes::textos().join(" | ").toStdString();
        mensajes::limpiar();
        dia().proyecto = 0;
        // The server's administrator again, for the programs' other walks; the auditor goes.
        if (administrador().abierta()) {
            G_Conexion = std::move(administrador());
            for (const auto& [codigo, id] : {std::pair{kAuditor, kIdAuditor}, std::pair{kCompanero, kIdCompanero},
                                             std::pair{kLector, kIdLector}}) {
                quitarCuenta(usuarios::cuentaDe(QString::fromLatin1(codigo)));
                G_Conexion.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {id});
                G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {id});
            }
        }
    }

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        if (dia().proyecto > 0) {
            G_Usuario = dia().auditor;
            return;
        }
        Recordset rs = con().consulta(
            "SELECT U.ID, U.PERFIL, P.DESCRIPCION, P.NIVEL FROM USU_USUARIOS U "
            "JOIN USU_PERFILES P ON P.ID = U.PERFIL WHERE U.CODIGO = 'Admin'");
        ASSERT_FALSE(rs.Eof());
        G_Usuario = {};
        G_Usuario.CODIGO = QStringLiteral("Admin");
        G_Usuario.ID = rs.Fields("ID").toString();
        G_Usuario.Perfil = rs.Fields("PERFIL").toString();
        G_Usuario.Descripcion_Perfil = rs.Fields("DESCRIPCION").toString();
        G_Usuario.NIVEL = rs.Fields("NIVEL").toInt();
        preparaDia();
        G_Usuario = dia().auditor;
    }
    void TearDown() override
    {
        G_Usuario = {};
        BaseDePrueba::TearDown();
    }

    // Once per program: the client, the project, the journal written in both layouts, loaded, reviewed
    // and committed as version 1; version 2 holds the fixed-width load. Each test reads it; none changes it.
    struct Dia {
        int proyecto = 0;
        QVector<LineaDiario> diario;
        std::map<QString, Centimos> saldos;
        QString carpeta;
        importacion::ResultadoImportacion tabuladores, fija;
        QStringList revision;
        bool comprobaciones[5] = {};
        bool grabado = false;
        CLS_USUARIO auditor;  // who does the day's work, on his own account
        CLS_USUARIO companero;  // a second auditor of the team, on his own account
        CLS_USUARIO lector;   // an auditor of the team whose state in it is "Solo lectura"
    };
    static constexpr const char* kAuditor = "PRUDIA";
    static constexpr int kIdAuditor = 9803;
    static constexpr const char* kCompanero = "PRUDIB";
    static constexpr int kIdCompanero = 9804;
    static constexpr const char* kLector = "PRULEE";
    static constexpr int kIdLector = 9805;
    // The server administrator's connection while the day runs on the auditor's.
    static Conexion& administrador()
    {
        static Conexion c;
        return c;
    }

    static CLS_USUARIO auditorDelDia()
    {
        quitarCuenta(usuarios::cuentaDe(kAuditor));  // left by a run cut short
        return altaAuditor(con(), kIdAuditor, QString::fromLatin1(kAuditor), QStringLiteral("Dia.Clave1"));
    }
    static Dia& dia()
    {
        static Dia d;
        return d;
    }
    static QTemporaryDir& temporal()
    {
        static QTemporaryDir t;
        return t;
    }

    void preparaDia()
    {
        Dia& d = dia();
        static bool intentado = false;
        if (intentado) {
            ASSERT_GT(d.proyecto, 0) << "the day could not be prepared";
            return;
        }
        intentado = true;
        d.carpeta = temporal().path();

        // The client, as the client window saves a new one.
        clientes::FichaCliente c;
        c.id = QString::number(identificadores::siguienteId(con(), QStringLiteral("USU_CLIENTES"), {}, true));
        c.estado = clientes::kEstadoActivo;
        c.tipoId = QString::fromLatin1(clientes::kTipoSociedadId);
        c.tipo = QStringLiteral("S");
        c.codigo = QStringLiteral("COMERCIAL");
        c.razonSocial = QStringLiteral("COMERCIAL DEL NORTE SL");
        c.nombre = QStringLiteral("Comercial del Norte");
        c.nif = QStringLiteral("B12345678");
        ASSERT_FALSE(clientes::validar(con(), c).has_value());
        QVector<filas_hijas::FilaHija> direcciones, contactos;
        clientes::guardar(con(), c, true, direcciones, contactos);

        // The firm, as the auditors window saves it.
        auditores::FichaAuditor firma;
        firma.id = QString::number(identificadores::siguienteId(con(), QStringLiteral("USU_AUDITORES"), {}, true));
        firma.codigo = QStringLiteral("FIRMA");
        firma.tipo = QStringLiteral("S");
        firma.razonSocial = QStringLiteral("AUDITORES ASOCIADOS SLP");
        firma.roac = QStringLiteral("S0001");
        firma.nif = QStringLiteral("B87654321");
        firma.fechaInicio = QStringLiteral("01/01/2020");
        firma.fechaFin = QStringLiteral("31/12/2222");
        ASSERT_FALSE(auditores::validar(con(), firma, QDate::currentDate()).aviso.has_value());
        QVector<filas_hijas::FilaHija> dirAuditor, comunicaciones, oficinas;
        auditores::guardar(con(), firma, true, dirAuditor, comunicaciones, oficinas);

        // The project, from the built-in reference system with the shipped chart and its dynamic documents.
        alta_proyecto::Alta a;
        a.ficha.codigo = QStringLiteral("CN-2025");
        a.ficha.descripcion = QStringLiteral("Auditoría de cuentas anuales 2025");
        a.ficha.cliente = c.id;
        a.ficha.auditor = firma.id;
        a.ficha.estado = QStringLiteral("0");
        a.ficha.ejercicioAuditado = QString::number(kAgno);
        a.ficha.fechaCierre = QDate(kAgno, 12, 31);
        a.ficha.moneda = QStringLiteral("0");
        a.ficha.sistemaRef = QStringLiteral("0");
        a.ficha.padre = QStringLiteral("0");
        a.ficha.planContable = kPlan;
        a.descripcionSistema = QStringLiteral("SISTEMA DE REFERENCIAS VELMO");
        a.documentosDinamicos = true;
        a.importadoPor = G_Usuario.CODIGO;
        d.auditor = auditorDelDia();
        quitarCuenta(usuarios::cuentaDe(kCompanero));  // left by a run cut short
        d.companero = altaAuditor(con(), kIdCompanero, QString::fromLatin1(kCompanero), QStringLiteral("Dia.Clave2"));
        quitarCuenta(usuarios::cuentaDe(kLector));
        d.lector = altaAuditor(con(), kIdLector, QString::fromLatin1(kLector), QStringLiteral("Lee.Clave1"));
        a.equipo = {proyectos::Miembro{G_Usuario.ID, QStringLiteral("Admin"), G_Usuario.Descripcion_Perfil,
                                       proyectos::kPermitido, G_Usuario.Perfil},
                    proyectos::Miembro{d.auditor.ID, d.auditor.CODIGO, d.auditor.Descripcion_Perfil,
                                       proyectos::kPermitido, d.auditor.Perfil},
                    proyectos::Miembro{d.companero.ID, d.companero.CODIGO, d.companero.Descripcion_Perfil,
                                       proyectos::kPermitido, d.companero.Perfil},
                    proyectos::Miembro{d.lector.ID, d.lector.CODIGO, d.lector.Descripcion_Perfil,
                                       proyectos::kSoloLectura, d.lector.Perfil}};
        const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), a);
        ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join(" | ").toStdString();
        d.proyecto = r.id;

        // From here on the day is the auditor's, on his own account: the server shows him his team's
        // projects alone.
        administrador() = std::move(G_Conexion);
        G_Conexion.abrir(Parametros_Conexion(servidor(), {}, d.auditor.Codigo_Real, d.auditor.Password, nombreBase()));
        G_Usuario = d.auditor;

        // The journal, and the account list the client's program exports with it.
        d.diario = generaDiario(1500);
        d.saldos = saldosPorCuenta(d.diario);
        QStringList cuentas;
        for (const auto& [cuenta, saldo] : d.saldos)
            cuentas << cuenta + QStringLiteral("\tCuenta ") + cuenta;
        escribe(d.carpeta + "/cuentas.txt", cuentas);
        escribe(d.carpeta + "/diario_tab.txt", separadoPorTabuladores(d.diario, false));
        escribe(d.carpeta + "/diario_fijo.txt", longitudFija(d.diario));

        const QDate cierre(kAgno, 12, 31);
        importacion::ParametrosCarga p;
        p.proyecto = d.proyecto;
        p.fechaDatos = cierre;
        p.importadoPor = G_Usuario.CODIGO;
        p.operativa = true;
        p.ruta = d.carpeta + "/cuentas.txt";
        p.descripcion = QStringLiteral("Cuentas del cliente");
        p.rutaRechazados = d.carpeta + "/rechazados_cuentas.txt";
        const auto rc =
            importacion::importarFichero(con(), importacion::leeModelo(con(), "CUENTAS", "CUENTAS"), p, sinProgreso());
        ASSERT_TRUE(rc.carga.cargado);
        QList<importacion::Linea> log;
        revision_asientos::grabaPlanCuentas(con(), d.proyecto, kPlan, cierre, log, sinProgreso());

        p.ruta = d.carpeta + "/diario_tab.txt";
        p.descripcion = QStringLiteral("Diario 2025");
        p.versionSobrescrita = 1;
        p.rutaRechazados = d.carpeta + "/rechazados_tab.txt";
        d.tabuladores =
            importacion::importarFichero(con(), importacion::leeModelo(con(), "DIARIO", "SEP_TAB"), p, sinProgreso());
        p.ruta = d.carpeta + "/diario_fijo.txt";
        p.descripcion = QStringLiteral("Diario 2025 (longitud fija)");
        p.versionSobrescrita = 2;
        p.operativa = false;
        p.rutaRechazados = d.carpeta + "/rechazados_fijo.txt";
        d.fija =
            importacion::importarFichero(con(), importacion::leeModelo(con(), "DIARIO", "LONG_FIJA"), p, sinProgreso());

        // Review and commit of version 1.
        const revision_asientos::Version v{d.proyecto, kAgno, 1};
        const revision_asientos::Especiales e;
        d.comprobaciones[0] = revision_asientos::validaCuentas(con(), v, d.revision, sinProgreso());
        d.comprobaciones[1] = revision_asientos::compruebaCuadreDiario(con(), v, d.revision);
        d.comprobaciones[2] = revision_asientos::compruebaSaldoEsperado(con(), v, e, d.revision);
        d.comprobaciones[3] = revision_asientos::compruebaGrupos(con(), v, d.revision);
        d.comprobaciones[4] = revision_asientos::compruebaHuecos(con(), v, d.revision);
        QList<importacion::Linea> logGrabar;
        d.grabado = revision_asientos::grabarAsientos(con(), v, e, logGrabar);

        // The sources of the lead schedules and the working balance: the committed year, the shipped model.
        fuentes_datos::Fuentes f;
        f[fuentes_datos::kActualFinal] = {QString::number(d.proyecto), QStringLiteral("Diario 2025"),
                                          QString::number(kAgno), QStringLiteral("1"), QStringLiteral("31/12/2025")};
        fuentes_datos::guarda(con(), d.proyecto, kModelo, f);
        mensajes::limpiar();
    }

    // The 3-digit account a schedule places a journal account under, with its block, read from the
    // project's copy of the shipped arrangement.
    std::map<QString, std::pair<QString, int>> bloquesDelProyecto()
    {
        std::map<QString, std::pair<QString, int>> b;
        const Recordset rs = con().consulta(
            "SELECT CUENTA, CODIGO, BLOQUE FROM PRO_CON_SUMARIA_II_DET WHERE "
            "ID_PROYECTO = ? AND COD_PLAN = ? AND COD_GRUPO = ?",
            {dia().proyecto, kPlan, kGrupo});
        for (int i = 0; i < rs.RecordCount(); ++i)
            b[rs.valor(i, 0).toString()] = {rs.valor(i, 1).toString(), rs.valor(i, 2).toInt()};
        return b;
    }
};

TEST_F(DiaDeAuditoria, ProyectoDesdeLoSuministrado)
{
    const int p = dia().proyecto;
    EXPECT_TRUE(con().consulta("SELECT USER()").valor(0, 0).toString().startsWith(QStringLiteral("PRUDIA$")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = %1 AND "
                                    "COD_PLAN = 'PGC2007' AND CLASE_CTA = 'M'")
                         .arg(p)),
              cuenta("SELECT COUNT(*) FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND CLASE_CTA = 'M'"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_BALANCES_DET WHERE ID_PROYECTO = %1").arg(p)),
              cuenta("SELECT COUNT(*) FROM USU_CON_BALANCES_DET WHERE COD_PLAN = 'PGC2007'"));
    // The three shipped dynamic documents, each in its folder of the project's tree.
    const Recordset docs = con().consulta(
        "SELECT D.IDDOC_DINAMICO, C.REFERENCIA FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_DOCUMENTOS_CARPETAS C ON "
        "C.ID_PROYECTO = D.ID_PROYECTO AND C.ID = D.CARPETA WHERE D.ID_PROYECTO = ? AND D.TIPO = 2 ORDER BY 1",
        {p});
    ASSERT_EQ(docs.RecordCount(), 3);
    EXPECT_EQ(docs.valor(0, 1).toString(), QStringLiteral("A.1"));
    EXPECT_EQ(docs.valor(1, 1).toString(), QStringLiteral("A.3"));
    EXPECT_EQ(docs.valor(2, 1).toString(), QStringLiteral("N.1"));
}

// Both shipped layouts load every line with the amounts written, to the cent.
TEST_F(DiaDeAuditoria, DiarioEnCadaFormatoSuministrado)
{
    const Dia& d = dia();
    Centimos debe = 0, haber = 0;
    for (const LineaDiario& l : d.diario) {
        debe += l.debe;
        haber += l.haber;
    }
    ASSERT_GT(d.diario.size(), 4000);
    ASSERT_EQ(debe, haber);
    const struct {
        const char* nombre;
        const importacion::ResultadoImportacion& r;
    } cargas[] = {{"SEP_TAB", d.tabuladores}, {"LONG_FIJA", d.fija}};
    for (const auto& c : cargas) {
        SCOPED_TRACE(c.nombre);
        EXPECT_TRUE(c.r.comprobacion.correcto) << c.r.comprobacion.criticos.join(" | ").toStdString();
        EXPECT_TRUE(c.r.carga.cargado);
        EXPECT_EQ(c.r.carga.aceptados, d.diario.size());
        EXPECT_EQ(c.r.carga.criticos, 0);
    }
    // Version 2 waits for its review, out of the readers' sight; version 1 was committed with the review.
    const Recordset fija = con().consulta(
        "SELECT COUNT(*), CAST(SUM(IMPORTE_DEBE * 100) AS SIGNED), CAST(SUM(IMPORTE_HABER * 100) AS SIGNED) FROM "
        "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 2",
        {d.proyecto, kAgno});
    EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = %1 AND VERSION = 2")
                         .arg(d.proyecto)),
              0);
    EXPECT_EQ(fija.valor(0, 0).toLongLong(), d.diario.size());
    EXPECT_EQ(fija.valor(0, 1).toLongLong(), debe);
    EXPECT_EQ(fija.valor(0, 2).toLongLong(), haber);
    const Recordset diario = con().consulta(
        "SELECT COUNT(*), CAST(SUM(IMPORTE_DEBE * 100) AS SIGNED), CAST(SUM(IMPORTE_HABER * 100) AS SIGNED) FROM "
        "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1",
        {d.proyecto, kAgno});
    EXPECT_EQ(diario.valor(0, 0).toLongLong(), d.diario.size());
    EXPECT_EQ(diario.valor(0, 1).toLongLong(), debe);
    EXPECT_EQ(diario.valor(0, 2).toLongLong(), haber);
    // Every account of the journal, to the cent.
    const Recordset porCuenta = con().consulta(
        "SELECT CUENTA, CAST(SUM(IMPORTE_DEBE * 100 - IMPORTE_HABER * 100) AS SIGNED) FROM "
        "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1 "
        "GROUP BY CUENTA",
        {d.proyecto, kAgno});
    std::map<QString, Centimos> leidos;
    for (int i = 0; i < porCuenta.RecordCount(); ++i)
        leidos[porCuenta.valor(i, 0).toString()] = porCuenta.valor(i, 1).toLongLong();
    EXPECT_EQ(legible(leidos), legible(d.saldos));
}

TEST_F(DiaDeAuditoria, RevisionYGrabacion)
{
    const Dia& d = dia();
    EXPECT_TRUE(d.comprobaciones[0]) << d.revision.join(" | ").toStdString();  // every account in the plan
    EXPECT_TRUE(d.comprobaciones[1]) << d.revision.join(" | ").toStdString();  // every entry balances
    EXPECT_TRUE(d.comprobaciones[3]) << d.revision.join(" | ").toStdString();  // groups 1-5 against 6-7
    EXPECT_TRUE(d.comprobaciones[4]) << d.revision.join(" | ").toStdString();  // no gaps
    EXPECT_TRUE(d.grabado);
    // The imported accounts hang under their three-digit account of the shipped chart.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = %1 AND "
                                    "COD_PLAN = 'PGC2007' AND CLASE_CTA = 'A' AND CHAR_LENGTH(CODIGO) = 8 AND "
                                    "CTA_PADRE = LEFT(CODIGO, 3)")
                         .arg(d.proyecto)),
              static_cast<long long>(d.saldos.size()));
}

// A journal written with decimal points, loaded with the default decimal comma, must not load as zeros.
TEST_F(DiaDeAuditoria, FormatoDecimalEquivocadoSeRechaza)
{
    const Dia& d = dia();
    const QString ruta = d.carpeta + "/diario_punto.txt";
    escribe(ruta, separadoPorTabuladores(d.diario.mid(0, 200), true));
    importacion::ParametrosCarga p;
    p.proyecto = d.proyecto;
    p.fechaDatos = QDate(kAgno, 12, 31);
    p.importadoPor = G_Usuario.CODIGO;
    p.ruta = ruta;
    p.descripcion = QStringLiteral("Diario con punto decimal");
    p.rutaRechazados = d.carpeta + "/rechazados_punto.txt";
    p.confirmarNoCriticos = [](qint64) { return true; };  // the user lets the repaired values go on
    const auto antes = cuenta("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT");
    const auto r =
        importacion::importarFichero(con(), importacion::leeModelo(con(), "DIARIO", "SEP_TAB"), p, sinProgreso());
    EXPECT_FALSE(r.comprobacion.correcto && r.carga.cargado) << "a journal of zeros was loaded";
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT"), antes);
}

// Each audit-area lead schedule: one line per three-digit account with a balance, each the sum of the
// journal's accounts under it, to the cent.
// An auditor of the team whose state in it is "Solo lectura", on his own account, reads the day's figures
// as the lead schedules read them, and the server refuses him every change of the project's rows.
TEST_F(DiaDeAuditoria, ElMiembroDeSoloLecturaLeeLasCifrasYNoEscribe)
{
    const Dia& d = dia();
    Conexion lector;
    lector.abrir(Parametros_Conexion(servidor(), {}, d.lector.Codigo_Real, d.lector.Password, nombreBase()));
    // As the lead schedules read the journal, to the cent.
    const Recordset porCuenta = lector.consulta(
        "SELECT CUENTA, CAST(SUM(IMPORTE_DEBE * 100 - IMPORTE_HABER * 100) AS SIGNED) FROM "
        "PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1 GROUP BY CUENTA",
        {d.proyecto, kAgno});
    std::map<QString, Centimos> leidos;
    for (int i = 0; i < porCuenta.RecordCount(); ++i)
        leidos[porCuenta.valor(i, 0).toString()] = porCuenta.valor(i, 1).toLongLong();
    EXPECT_EQ(legible(leidos), legible(d.saldos));

    const long long lineas = con().consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
                                            {d.proyecto}).valor(0, 0).toLongLong();
    for (const char* sql :
         {"UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Cambiado' WHERE ID_PROYECTO = ?",
          "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
          "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
          "SELECT MAX(ID) + 1, ID_PROYECTO, AGNO, VERSION, CUENTA, 1 FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
          "UPDATE PRO_DOCUMENTOS_CARPETAS SET NOMBRE = 'Cambiada' WHERE ID_PROYECTO = ?",
          "UPDATE USU_PROYECTOS SET DESCRIPCION = 'Cambiada' WHERE ID = ?"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(lector.ejecuta(sql, {d.proyecto}), ErrorEjecucion);
        lector.limpiarErrores();
    }
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {d.proyecto})
                  .valor(0, 0)
                  .toLongLong(),
              lineas);
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND CONCEPTO = 'Cambiado'",
                             {d.proyecto})
                  .valor(0, 0)
                  .toLongLong(),
              0);
}

TEST_F(DiaDeAuditoria, SumariasConCifras)
{
    const Dia& d = dia();
    const auto bloques = bloquesDelProyecto();
    std::map<QString, std::map<std::pair<int, QString>, Centimos>> esperado;  // schedule -> (block, account)
    for (const auto& [c, s] : d.saldos) {
        const auto it = bloques.find(c.left(3));
        ASSERT_NE(it, bloques.end()) << c.toStdString();
        esperado[it->second.first][{it->second.second, c.left(3)}] += s;
    }
    for (const auto& [sumaria, lineas] : esperado) {
        SCOPED_TRACE(sumaria.toStdString());
        saldos_sumaria::Contexto ctx;
        ctx.Codigo_Sumaria = sumaria;
        ASSERT_TRUE(saldos_sumaria::Carga_Parametros_Balance(con(), ctx, d.proyecto, kPlan, 0))
            << mensajes::textos().join(" | ").toStdString();
        EXPECT_EQ(ctx.Cod_Grupo, kGrupo);
        std::vector<saldos_sumaria::Linea_Sumaria> leidas;
        ASSERT_TRUE(saldos_sumaria::Carga_Array_Saldos(con(), ctx, leidas))
            << mensajes::textos().join(" | ").toStdString();
        std::map<std::pair<int, QString>, Centimos> obtenidas;
        for (const auto& l : leidas) {
            obtenidas[{l.Bloque, l.Cuenta}] = l.Saldo_Actual;
            EXPECT_EQ(l.Ajustes, 0);
            EXPECT_EQ(l.Ajustado, l.Saldo_Actual);
        }
        EXPECT_EQ(legible(obtenidas), legible(lineas));
    }
}

// The working balance on the shipped model: every detail line is its block's balance (shown positive on
// the right side), the year's result is credit minus debit of groups 6 and 7, and the balance sheet
// balances.
TEST_F(DiaDeAuditoria, BalanceDeTrabajoConCifras)
{
    const Dia& d = dia();
    const auto bloques = bloquesDelProyecto();
    std::map<std::pair<QString, int>, Centimos> porBloque;
    Centimos resultado = 0;
    for (const auto& [c, s] : d.saldos) {
        porBloque[bloques.at(c.left(3))] += s;
        if (c.startsWith('6') || c.startsWith('7'))
            resultado -= s;
    }
    const auto p = balance_trabajo::Carga_Parametros_Balance(con(), d.proyecto, kPlan, 0);
    ASSERT_TRUE(p.has_value()) << mensajes::textos().join(" | ").toStdString();
    const balance_trabajo::Saldos s =
        balance_trabajo::Carga_Array_Saldos(con(), *p, kModelo, balance_trabajo::Sentencias::cargar(), sinProgreso());
    ASSERT_TRUE(s.definido);
    const Recordset modelo = con().consulta(
        "SELECT CONCATENADO, SUMARIA_II, BLOQUE, LADO, CTA_PYG, NIVEL FROM "
        "PRO_CON_BALANCES_DET WHERE ID_PROYECTO = ? AND COD_BALANCE = ?",
        {d.proyecto, kModelo});
    int detalles = 0;
    for (int i = 0; i < modelo.RecordCount(); ++i) {
        if (modelo.valor(i, 5).toInt() != 3)
            continue;
        const QString clave = modelo.valor(i, 0).toString();
        SCOPED_TRACE(clave.toStdString());
        Centimos esperado = modelo.valor(i, 4).toInt() == 1
                                ? resultado
                                : porBloque[{modelo.valor(i, 1).toString(), modelo.valor(i, 2).toInt()}] *
                                      (modelo.valor(i, 3).toInt() == 2 ? -1 : 1);
        EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, clave, true), esperado);
        ++detalles;
    }
    EXPECT_GT(detalles, 40);
    const Centimos activo = balance_trabajo::Dame_Saldo_Linea(s.Lineas, QStringLiteral("1119"), true);
    Centimos activoEsperado = 0;
    for (const auto& [b, v] : porBloque)
        if (QStringLiteral("CDEFG").contains(b.first) || (b.first == QStringLiteral("L") && b.second <= 2))
            activoEsperado += v;
    EXPECT_EQ(activo, activoEsperado);
    EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, QStringLiteral("1231"), true), activo)
        << "total equity and liabilities";
    EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(s.Lineas, QStringLiteral("1209"), true), resultado);
}

// A hand-typed entry of the auditor's: a posted adjustment goes to the adjustments column of the lead
// schedules and a proposed one reaches no column; both come out again when deleted.
class AsientoDelAuditor {
public:
    AsientoDelAuditor(int proyecto, const QString& marca, const QString& debe, const QString& haber, Centimos importe)
        : v_{proyecto, kAgno, 1}
    {
        asientos::Asiento a;
        a.version = v_;
        a.fecha = QDate(kAgno, 12, 31);
        a.marca = marca;
        a.lineas = {{debe, QStringLiteral("Ajuste de auditoría"), importe, 0, {}, {}},
                    {haber, QStringLiteral("Ajuste de auditoría"), 0, importe, {}, {}}};
        numero_ = asientos::Graba_Asiento(G_Conexion, a);
    }
    ~AsientoDelAuditor() { asientos::eliminaAsiento(G_Conexion, v_, numero_); }
    int numero() const { return numero_; }

private:
    asientos::Version v_;
    int numero_ = 0;
};

std::map<std::pair<int, QString>, std::pair<Centimos, Centimos>> sumaria(int proyecto, const QString& codigo)
{
    saldos_sumaria::Contexto ctx;
    ctx.Codigo_Sumaria = codigo;
    std::map<std::pair<int, QString>, std::pair<Centimos, Centimos>> m;
    if (!saldos_sumaria::Carga_Parametros_Balance(G_Conexion, ctx, proyecto, kPlan, 0))
        return m;
    std::vector<saldos_sumaria::Linea_Sumaria> lineas;
    saldos_sumaria::Carga_Array_Saldos(G_Conexion, ctx, lineas);
    for (const auto& l : lineas)
        m[{l.Bloque, l.Cuenta}] = {l.Saldo_Actual, l.Ajustes};
    return m;
}

TEST_F(DiaDeAuditoria, AsientoDeAjusteEnLasSumarias)
{
    const Dia& d = dia();
    Centimos gastos = 0, bancos = 0;
    for (const auto& [c, s] : d.saldos) {
        gastos += c.startsWith(QLatin1String("629")) ? s : 0;
        bancos += c.startsWith(QLatin1String("572")) ? s : 0;
    }
    {
        AsientoDelAuditor aju(d.proyecto, QStringLiteral("AJU"), QStringLiteral("62900001"), QStringLiteral("57200001"),
                              12345);
        ASSERT_GT(aju.numero(), 1500);
        AsientoDelAuditor ajp(d.proyecto, QStringLiteral("AJP"), QStringLiteral("62900001"), QStringLiteral("57200001"),
                              99);
        const auto m = sumaria(d.proyecto, QStringLiteral("M"));
        const auto g = sumaria(d.proyecto, QStringLiteral("G"));
        ASSERT_TRUE(m.count({7, QStringLiteral("629")}) && g.count({1, QStringLiteral("572")}));
        EXPECT_EQ(m.at({7, QStringLiteral("629")}), std::make_pair(gastos, Centimos{12345}));
        EXPECT_EQ(g.at({1, QStringLiteral("572")}), std::make_pair(bancos, Centimos{-12345}));
    }
    EXPECT_EQ(sumaria(d.proyecto, QStringLiteral("M")).at({7, QStringLiteral("629")}),
              std::make_pair(gastos, Centimos{0}));
}

// A proposed entry is the auditor's suggestion: the working balance shows the books as they are.
TEST_F(DiaDeAuditoria, AsientoPropuestoFueraDelBalanceDeTrabajo)
{
    const Dia& d = dia();
    const auto p = balance_trabajo::Carga_Parametros_Balance(con(), d.proyecto, kPlan, 0);
    ASSERT_TRUE(p.has_value());
    auto lineas = [&] {
        return balance_trabajo::Carga_Array_Saldos(con(), *p, kModelo, balance_trabajo::Sentencias::cargar(),
                                                   sinProgreso())
            .Lineas;
    };
    const auto antes = lineas();
    AsientoDelAuditor ajp(d.proyecto, QStringLiteral("AJP"), QStringLiteral("62900001"), QStringLiteral("57200001"),
                          50000);
    const auto despues = lineas();
    for (const QString& clave : {QStringLiteral("1118"), QStringLiteral("2107"), QStringLiteral("1119")})
        EXPECT_EQ(balance_trabajo::Dame_Saldo_Linea(despues, clave, true),
                  balance_trabajo::Dame_Saldo_Linea(antes, clave, true))
            << clave.toStdString();
}

// Two auditors of the team, each on his own account and session, on one entry and on one paper. The
// entry: both open it; the colleague saves his change first; the auditor's save from his older copy is
// refused and the colleague's lines stay. The paper: open in the colleague's session, it is not deleted
// from under him.
TEST_F(DiaDeAuditoria, DosAuditoresSobreUnAsientoYUnPapel)
{
    const Dia& d = dia();
    Conexion companero;
    companero.abrir(
        Parametros_Conexion(servidor(), {}, d.companero.Codigo_Real, d.companero.Password, nombreBase()));
    const asientos::Version v{d.proyecto, kAgno, 1};
    const auto nuevo = [&](Centimos importe, int numero) {
        asientos::Asiento a;
        a.version = v;
        a.numero = numero;
        a.fecha = QDate(kAgno, 12, 31);
        a.marca = QStringLiteral("AJP");
        a.lineas = {{QStringLiteral("62900001"), QStringLiteral("Ajuste"), importe, 0, {}, {}},
                    {QStringLiteral("57200001"), QStringLiteral("Ajuste"), 0, importe, {}, {}}};
        return a;
    };
    const int numero = asientos::Graba_Asiento(G_Conexion, nuevo(1000, -1));
    auto mio = nuevo(2500, numero);
    mio.leido = asientos::leeAsiento(G_Conexion, v, numero)->huella;
    auto suyo = nuevo(4000, numero);
    suyo.leido = asientos::leeAsiento(companero, v, numero)->huella;
    EXPECT_EQ(asientos::Graba_Asiento(companero, suyo), numero);
    // Refused, naming the colleague whose save came in between.
    try {
        asientos::Graba_Asiento(G_Conexion, mio);
        ADD_FAILURE() << "la copia antigua se ha grabado";
    } catch (const asientos::AsientoCambiado& e) {
        EXPECT_TRUE(e.error().descripcion.startsWith(QStringLiteral("El usuario "))) << e.error().descripcion.toStdString();
    }
    const auto queda = asientos::leeAsiento(G_Conexion, v, numero);
    ASSERT_TRUE(queda);
    ASSERT_EQ(queda->filas.size(), 2);
    EXPECT_EQ(queda->filas[0].debe, "40,00");
    // Read again, the auditor's change is saved over the colleague's, knowingly.
    mio.leido = queda->huella;
    EXPECT_EQ(asientos::Graba_Asiento(G_Conexion, mio), numero);
    asientos::eliminaAsiento(G_Conexion, v, numero, asientos::leeAsiento(G_Conexion, v, numero)->huella);

    const Recordset papel = con().consulta(
        "SELECT ID, REFERENCIA, BIS, NOMBRE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? ORDER BY ID LIMIT 1",
        {d.proyecto});
    ASSERT_EQ(papel.RecordCount(), 1);
    ASSERT_FALSE(documentos_abiertos::registrar(companero, QString::number(d.proyecto), d.companero.CODIGO,
                                                papel.valor(0, 0).toLongLong(), papel.valor(0, 1).toString(),
                                                papel.valor(0, 2).toInt(), papel.valor(0, 3).toString()));
    const auto r = arbol_proyecto::borrarDocumento(G_Conexion, d.proyecto, papel.valor(0, 0).toInt(), d.auditor.CODIGO);
    EXPECT_EQ(r.fin, arbol_proyecto::Borrado::Abierto);
    EXPECT_TRUE(r.rechazo.startsWith("El usuario " + d.companero.CODIGO + " tiene abierto el documento"))
        << r.rechazo.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = %1 AND ID = %2")
                         .arg(d.proyecto)
                         .arg(papel.valor(0, 0).toInt())),
              1);
    companero.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ? AND USUARIO = ?",
                      {d.proyecto, d.companero.CODIGO});
}

// The detail records of an official balance file, code -> chosen-year amount in cents.
std::map<QString, Centimos> leeFicheroOficial(const QString& ruta, int* lineasCabecera)
{
    std::map<QString, Centimos> m;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    *lineasCabecera = 0;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QByteArray t = l.trimmed();
        if (t.startsWith('1'))
            ++*lineasCabecera;
        if (!t.startsWith('2') || t.size() < 52)
            continue;
        const Centimos v = t.mid(21, 15).toLongLong();
        m[QString::fromLatin1(t.mid(14, 6))] += t.at(20) == '-' ? -v : v;
    }
    return m;
}

// Both official files: for every official code, the sum of the journal's accounts under the accounts of
// the shipped chart that carry it.
TEST_F(DiaDeAuditoria, BalancesOficialesConCifras)
{
    const Dia& d = dia();
    const struct {
        balances_oficiales::Tipo tipo;
        const char* columna;
    } tipos[] = {{balances_oficiales::Tipo::Normal, "COD_DE"}, {balances_oficiales::Tipo::Abreviado, "COD_DE_AB"}};
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.columna);
        const Recordset codigos =
            con().consulta(QStringLiteral("SELECT CODIGO, %1 FROM USU_CON_CUENTAS_CONTABLES WHERE "
                                          "COD_PLAN = 'PGC2007' AND %1 IS NOT NULL")
                               .arg(QLatin1String(t.columna)));
        std::map<QString, QString> codigoDe;
        for (int i = 0; i < codigos.RecordCount(); ++i)
            codigoDe[codigos.valor(i, 0).toString()] = codigos.valor(i, 1).toString();
        // The client's sub-accounts take the code of the chart's account they hang under; the year's result
        // (debit minus credit of groups 6 and 7) also stands at the code of account 129, as the regularisation
        // entry would have put it.
        // The official statements show assets (codes starting with 1) as debit minus credit, and equity,
        // liabilities and the profit and loss account as credit minus debit: capital and income positive.
        std::map<QString, Centimos> esperado;
        const auto suma = [&](const QString& codigo, Centimos s) {
            esperado[codigo.rightJustified(6, QLatin1Char('0'))] += codigo.startsWith('1') ? s : -s;
        };
        for (const auto& [c, s] : d.saldos) {
            const QString codigo = codigoDe[c.left(3)];
            ASSERT_FALSE(codigo.isEmpty()) << c.toStdString();
            suma(codigo, s);
            if (c.startsWith('6') || c.startsWith('7'))
                suma(codigoDe[QStringLiteral("129")], s);
        }
        for (auto it = esperado.begin(); it != esperado.end();)
            it = it->second == 0 ? esperado.erase(it) : std::next(it);
        balances_oficiales::VersionElegida v{d.proyecto, kPlan, QString::number(kAgno), 1, QStringLiteral("Diario"), 0};
        const auto r =
            balances_oficiales::generar(con(), v, t.tipo, d.carpeta + "/", QDate::currentDate(), sinProgreso());
        ASSERT_FALSE(r.sinCliente);
        int cabeceras = 0;
        std::map<QString, Centimos> leido = leeFicheroOficial(r.ruta, &cabeceras);
        EXPECT_EQ(cabeceras, 1);
        for (auto it = leido.begin(); it != leido.end();)
            it = it->second == 0 ? leido.erase(it) : std::next(it);
        EXPECT_EQ(legible(leido), legible(esperado));
    }
}

// The acceptance questionnaire of the project, answered in its window and saved; opened again, the
// answers are there.
TEST_F(DiaDeAuditoria, DocumentoDinamicoContestadoYGuardado)
{
    const Dia& d = dia();
    Limpia_Variable_G_Proyecto();
    G_Proyecto.ID = QString::number(d.proyecto);
    const Recordset doc = con().consulta(
        "SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND "
        "IDDOC_DINAMICO = '1001'",
        {d.proyecto});
    ASSERT_FALSE(doc.Eof());
    auto abre = [&] {
        auto* v = new NARO_FR_PARRAFOS;
        v->setProperty("ID_Documento", QStringLiteral("1001"));
        v->setProperty("ID_fichero", doc.valor(0, 0).toString());
        v->resize(1366, 720);
        v->show();
        return v;
    };
    NARO_FR_PARRAFOS* v = abre();
    ASSERT_EQ(v->CB_Parrafo.size(), 3);
    // First paragraph: a first-year engagement switches on the predecessor's questions.
    QCheckBox* primerAgno = nullptr;
    for (QCheckBox* ck : v->findChildren<QCheckBox*>())
        if (ck->text().startsWith(QStringLiteral("¿Es el primer ejercicio")))
            primerAgno = ck;
    ASSERT_NE(primerAgno, nullptr);
    EXPECT_FALSE(primerAgno->isChecked());
    QList<QTextEdit*> respuestas;
    for (QTextEdit* t : v->findChildren<QTextEdit*>())
        if (t->property("Tag").toString().contains(QStringLiteral("TXT")))
            respuestas << t;
    ASSERT_GE(respuestas.size(), 2);
    EXPECT_FALSE(respuestas.first()->isEnabled());  // the predecessor's answer waits for the tick
    primerAgno->click();
    EXPECT_TRUE(respuestas.first()->isEnabled());
    respuestas.first()->setPlainText(QStringLiteral("Carta enviada el 10/01/2026; sin objeciones."));
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    delete v;
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {d.proyecto});

    v = abre();
    bool marcada = false, texto = false;
    for (QCheckBox* ck : v->findChildren<QCheckBox*>())
        if (ck->text().startsWith(QStringLiteral("¿Es el primer ejercicio")))
            marcada = ck->isChecked();
    for (QTextEdit* t : v->findChildren<QTextEdit*>())
        texto = texto || t->toPlainText().contains(QStringLiteral("sin objeciones"));
    EXPECT_TRUE(marcada);
    EXPECT_TRUE(texto);
    delete v;
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {d.proyecto});
    Limpia_Variable_G_Proyecto();
}

// From a lead schedule, the working balance and a dynamic document the auditor raises a task of the day's
// project in the task window; each save reaches the table, the opener, and the main window's alert.
TEST_F(DiaDeAuditoria, TareasDesdeLosPapeles)
{
    const Dia& d = dia();
    registrarVentanasDeLasAreas();
    // The main window as the program makes it: by name, so that the other windows find it.
    std::unique_ptr<NARO_FR_MENU> menu(
        static_cast<NARO_FR_MENU*>(WindowRegistry::instance().create(QStringLiteral("NARO_FR_MENU"))));
    ASSERT_NE(menu, nullptr);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->resize(1366, 768);
    menu->MDIForm_Load();
    Carga_Variable_G_Proyecto(QString::number(d.proyecto));
    menu->Comprobar_Tareas();
    const QColor sinTareas(77, 163, 250), conTareas(255, 128, 0);
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(menu->CB_USUARIO), sinTareas);
    mensajes::limpiar();

    // The task window as the user fills it: assigned to himself, with what is to be done.
    const auto rellena = [](const QString& que) {
        ventanas_modales::guion([que](QWidget* v) {
            auto* t = qobject_cast<NARO_FR_TAREAS*>(v);
            ASSERT_NE(t, nullptr);
            ventanas_modales::guion({});
            ASSERT_TRUE(t->CBB_USUARIOS->selectByKey(G_Usuario.ID));
            t->TB_DESCRIPCION->setPlainText(que);
            t->CB_GRABAR->click();
        });
    };
    const auto asignada = [&](const QString& id) {
        return con().consulta(
            "SELECT ASIGNADA_A, DESCRIPCION, PENDIENTE_OK FROM PRO_TAREAS WHERE PROYECTO = ? AND "
            "ID = ?",
            {d.proyecto, id});
    };

    auto* sumarias = new NARO_FR_SUMARIAS;
    rellena(QStringLiteral("Cuadrar la sumaria de existencias"));
    sumarias->CB_TAREA->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(" | ").toStdString();
    EXPECT_EQ(asignada("TAR_SUM").Fields("ASIGNADA_A").toString(), G_Usuario.ID);
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(menu->CB_USUARIO), conTareas) << "the alert follows the save";
    delete sumarias;

    con().ejecuta("UPDATE PRO_TAREAS SET FECHA_CIERRE = NOW() WHERE PROYECTO = ?", {d.proyecto});
    menu->Comprobar_Tareas();
    ASSERT_EQ(NARO_FR_MENU::colorSegundo(menu->CB_USUARIO), sinTareas);
    auto* balance = new NARO_FR_BALANCES_DE_TRABAJO;
    rellena(QStringLiteral("Revisar la clasificación del balance"));
    balance->CB_TAREA->click();
    EXPECT_EQ(asignada("TAR_BT").Fields("DESCRIPCION").toString(), "Revisar la clasificación del balance");
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(menu->CB_USUARIO), conTareas);
    delete balance;

    con().ejecuta("UPDATE PRO_TAREAS SET FECHA_CIERRE = NOW() WHERE PROYECTO = ?", {d.proyecto});
    menu->Comprobar_Tareas();
    const Recordset doc = con().consulta(
        "SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND "
        "IDDOC_DINAMICO = '1001'",
        {d.proyecto});
    ASSERT_FALSE(doc.Eof());
    auto* v = new NARO_FR_PARRAFOS;
    v->setProperty("ID_Documento", QStringLiteral("1001"));
    v->setProperty("ID_fichero", doc.valor(0, 0).toString());
    v->show();
    CLS_Parrafo& parrafo = v->Documentos.Item(1).Parrafos.Item(1);
    for (int c = 1; c <= parrafo.CONTROLES.Count() && !v->Control_Act; ++c)
        if (parrafo.CONTROLES.Item(c).clase == ClaseControl::Casilla)
            v->Control_Act = c;
    ASSERT_GT(v->Control_Act, 0);
    rellena(QStringLiteral("Pedir la carta del auditor anterior"));
    v->findChild<QAction*>(QStringLiteral("Mn_Agregar_TAREA"))->trigger();
    const CLS_Enlaces& enlace = parrafo.CONTROLES.Item(v->Control_Act).Enlaces.Item(1);
    EXPECT_TRUE(enlace.CODIGO.startsWith("TAR[")) << enlace.CODIGO.toStdString();
    EXPECT_EQ(enlace.DESCRIPCION, "Pedir la carta del auditor anterior") << "the link takes the saved description";
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    const Recordset t = asignada(enlace.CODIGO);
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.Fields("PENDIENTE_OK").toInt(), 1) << "pending until the document is saved";
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(menu->CB_USUARIO), conTareas);
    v->VPF_SEMAFORO.clear();
    delete v;
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {d.proyecto});
    con().ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = ?", {d.proyecto});
    menu.reset();
    Limpia_Variable_G_Proyecto();
}

}  // namespace
