// The calculation of linked documents on a journal of two years and a preliminary version: every source
// kind against the fixture's own totals to the cent, multipliers and currency, the rows that are skipped
// with a message, a stop in the middle, the data sets an open project can read, and the window.
#include "linkdocs/calculo.h"
#include "core/errores.h"
#include "linkdocs/asignaciones.h"
#include "linkdocs/saldos_vinculados.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/importacion_documentos.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CALC.h"
#include "linkdocs/fusionados.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "support/db/base_prueba.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "linkdocs/ui/controles.h"

#include <algorithm>
#include <map>
#include "support/texto_pdf.h"

using calculo::Importe;

namespace {

constexpr int kHijo = 81;   // the open project
constexpr int kPadre = 80;  // its parent, whose import is the previous preliminary version
constexpr int kModelo = 9101;
constexpr int kPlantillaCalc = 9101;

struct Linea {
    int proyecto, agno, version, asiento;
    const char* cuenta;
    const char* marca;      // nullptr: NULL
    long long debe, haber;  // cents
};

// The four data sets: project, year, version, opening entry, regularisation, closing.
struct Version {
    int proyecto, agno, version, apertura, regularizacion, cierre;
};
const Version kVersiones[4] = {
    {kHijo, 2024, 1, 1, 900, 901},   // current year
    {kHijo, 2023, 1, 1, -1, 700},    // previous year
    {kHijo, 2024, 2, 5, 950, -1},    // current preliminary
    {kPadre, 2023, 3, 2, 800, 801},  // previous preliminary (the parent's)
};

const char* const kCuentas[] = {"43000001", "43000002", "57000001", "40000001"};

// Journal lines with every kind of entry, amounts with cents, for each data set.
std::vector<Linea> lineas()
{
    std::vector<Linea> l;
    const char* marcas[] = {"NOR", "APE", "AJU", "REC", "AJP", "REP", nullptr, "NOR"};
    for (int v = 0; v < 4; ++v) {
        const Version& x = kVersiones[v];
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 8; ++k) {
                const int asiento = k == 1   ? x.apertura
                                    : k == 7 ? (x.regularizacion > 0 ? x.regularizacion : 33)
                                             : 10 + k;
                const long long debe = (v + 1) * 100003LL + c * 7919LL + k * 131LL + 1;  // odd cents
                const long long haber = (k % 3 == 0) ? (v + 2) * 51234LL + c * 17 + k : 0;
                l.push_back({x.proyecto, x.agno, x.version, asiento, kCuentas[c], marcas[k], debe, haber});
            }
        }
        // The closing entry.
        if (x.cierre > 0)
            l.push_back({x.proyecto, x.agno, x.version, x.cierre, "43000001", "NOR", 0, 999999999});
    }
    return l;
}

// A cell's entry with its decimal separators as points: the amounts are compared as written, whichever
// separator the sheet prints formulas with.
QString entrada(const spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef c)
{
    return libro.entry(hoja, c, calculo::localeHoja()).replace(u',', u'.');
}

QString centimos(long long c)
{
    return Importe{c, 2}.texto(u'.');
}

class CalculoVinculado : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
        con().ejecuta(
            QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, ID_SISTEMA_REF, PROYECTO_PADRE) "
                           "VALUES (?, 'PADRE', 'Padre', 7, 0), (?, 'HIJO', 'Hijo', 7, ?)"),
            {kPadre, kHijo, kPadre});
        const char* cuentas[][3] = {{"430", "", "M"},        {"43000001", "430", "A"}, {"43000002", "430", "A"},
                                    {"570", "", "M"},        {"57000001", "570", "A"}, {"400", "", "M"},
                                    {"40000001", "400", "A"}};
        for (const auto& c : cuentas)
            con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, "
                                         "CTA_PADRE, CLASE_CTA, DESCRIPCION) VALUES ('PL', ?, ?, ?, ?, 'c')"),
                          {kHijo, c[0], c[1], c[2]});
        int id = 1;
        for (const Version& v : kVersiones) {
            con().ejecuta(
                QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, "
                               "DESCRIPCION, FECHA_DATOS, REVISADO, ASTO_APERTURA, ASTO_REGULARIZACION, "
                               "ASTO_CIERRE) VALUES (?, ?, 'DIARIO', ?, ?, ?, ?, NULL, ?, ?, ?)"),
                {id++, v.proyecto, v.agno, v.version, QStringLiteral("Diario %1 v%2").arg(v.agno).arg(v.version),
                 QDate(v.agno, 12, 31), v.apertura, v.regularizacion, v.cierre});
        }
        // An import of the parent without lines: not offered.
        con().ejecuta(QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, FICHERO) "
                                     "VALUES (99, ?, 'DIARIO', 2022, 9, 'vacio.txt')"),
                      {kPadre});
        int n = 1;
        for (const Linea& l : lineas())
            con().ejecuta(
                QStringLiteral("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, "
                               "NUMERO_ASIENTO, CUENTA, MARCA, IMPORTE_DEBE, IMPORTE_HABER) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {n++, l.proyecto, l.agno, l.version, l.asiento, QString::fromLatin1(l.cuenta),
                 l.marca ? QVariant(QString::fromLatin1(l.marca)) : QVariant(), centimos(l.debe), centimos(l.haber)});
        con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) "
                                     "VALUES ('PL', ?, 'G1', 1)"),
                      {kHijo});
        // Block 1 of schedule "10": the major account 430 and the auxiliary account 40000001.
        for (const char* c : {"430", "40000001"})
            con().ejecuta(
                QStringLiteral("INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, "
                               "BLOQUE, CUENTA) VALUES ('PL', ?, 'G1', '10', 1, ?)"),
                {kHijo, QString::fromLatin1(c)});
        con().ejecuta(
            QStringLiteral("INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, "
                           "ACTIVO) VALUES ('PL', ?, 'G1', 'B1', 'BTS', 1), ('PL', ?, 'G1', 'B0', 'BTS', 0)"),
            {kHijo, kHijo});
        // The inactive model's parameters name other versions: they are not used.
        con().ejecuta(
            QStringLiteral("INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, "
                           "AGNO_ACTUAL, VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR, "
                           "ID_PROYECTO_PRE_ACTUAL, AGNO_PRELIMINAR_ACTUAL, VERSION_PRELIMINAR_ACTUAL, "
                           "ID_PROYECTO_PRE_ANTERIOR, AGNO_PRELIMINAR_ANTERIOR, VERSION_PRELIMINAR_ANTERIOR) "
                           "VALUES ('BTS', ?, 'B1', 2024, 1, ?, 2023, 1, ?, 2024, 2, ?, 2023, 3), "
                           "('BTS', ?, 'B0', 2024, 7, ?, 2023, 7, ?, 2024, 7, ?, 2023, 7)"),
            {kHijo, kHijo, kHijo, kPadre, kHijo, kHijo, kHijo, kPadre});
        G_Proyecto.ID = QString::number(kHijo);
        G_Proyecto.Plan_Contable_Inicial = QStringLiteral("PL");
        G_Usuario.CODIGO = QStringLiteral("AUD");
        mensajes::guion();
        mensajes::limpiar();
    }
    void TearDown() override
    {
        mensajes::limpiar();
        borrar();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        for (const char* t :
             {"USU_PROYECTOS", "PRO_CON_CUENTAS_CONTABLES", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
              "PRO_CON_SUMARIA_GRUPOS", "PRO_CON_SUMARIA_II_DET", "PRO_CON_BALANCES_CAB",
              "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "USU_DOCUMENTOS_VINCULADOS_DET",
              "USU_DOCUMENTOS_VINCULADOS_CAB", "USU_FICHEROS", "USU_DOCUMENTOS", "USU_DOCUMENTOS_FUSIONADOS",
              "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS"})
            con().ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    // The context the window builds on opening: parameters, bound data sets, the stored statement.
    static calculo::Contexto contexto()
    {
        calculo::Parametros_Balance p;
        EXPECT_TRUE(calculo::Carga_Parametros_Balance(con(), kHijo, QStringLiteral("PL"), p));
        const auto lista = calculo::Carga_Importaciones(con(), kHijo);
        calculo::Contexto c;
        c.proyecto = kHijo;
        c.plan = p.Cod_Plan;
        c.grupo = p.Cod_Grupo;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto fila = calculo::Asigna_Juegos_de_Datos(lista, p.juegos[i]);
            EXPECT_TRUE(fila.has_value()) << i;
            if (fila)
                c.juegos[i] = calculo::juegoDe(con(), lista[*fila]);
        }
        return c;
    }

    // The fixture's own total of a source, in cents, by the rules of the amounts.
    static long long esperado(int juego, const QString& propiedad, const QStringList& cuentas, bool apertura,
                              bool ajustes, bool sumaria)
    {
        const Version& x = kVersiones[juego - 1];
        long long debe = 0, haber = 0;
        for (const Linea& l : lineas()) {
            if (l.proyecto != x.proyecto || l.agno != x.agno || l.version != x.version ||
                !cuentas.contains(QString::fromLatin1(l.cuenta)))
                continue;
            const QString m = l.marca ? QString::fromLatin1(l.marca) : QString();
            if (m == QLatin1String("AJP") || m == QLatin1String("REP"))
                continue;
            // A line without a mark (a trial balance from the outside program's file) counts in every data
            // set, the current year's too, as the balances and the lead schedules count it.
            if (!apertura && l.asiento == x.apertura)
                continue;
            if (!ajustes && (m == QLatin1String("REC") || (!sumaria && m == QLatin1String("AJU"))))
                continue;
            if (sumaria && !ajustes && m == QLatin1String("AJU"))
                continue;
            if (sumaria && (l.asiento == x.regularizacion || l.asiento == x.cierre))
                continue;
            debe += l.debe;
            haber += l.haber;
        }
        if (propiedad.startsWith(QLatin1String("DEBE")))
            return debe;
        if (propiedad.startsWith(QLatin1String("HABER")))
            return haber;
        return debe - haber;
    }

    static calculo::FilaDet fila(int hoja, int filaN, const QString& col, const QString& propiedad,
                                 const QString& valor, QVariant juego, QVariant multi = {}, int moneda = 0,
                                 int apertura = 0, int ajustes = 0, const QString& bloque = {}, int orden = 0)
    {
        return {hoja,  filaN, col,    orden,    propiedad, valor, bloque.isEmpty() ? QVariant() : QVariant(bloque),
                juego, multi, moneda, apertura, ajustes};
    }
};

TEST_F(CalculoVinculado, ImportesYMultiplicadoresExactosYConstantesALaEspanola)
{
    struct Caso {
        const char* texto;
        const char* sale;
    };
    for (const Caso& c : {Caso{"1500", "1500"},
                          {"-250.50", "-250,5"},
                          {"0.01", "0,01"},
                          {"-0.10", "-0,1"},
                          {"99999999999999.99", "99999999999999,99"},
                          {"0", "0"}}) {
        const auto i = Importe::deTexto(QString::fromLatin1(c.texto));
        ASSERT_TRUE(i) << c.texto;
        EXPECT_EQ(i->texto(), QString::fromLatin1(c.sale));
    }
    for (const char* malo : {"", "abc", "1e5", "1.2.3", "2,5x"})
        EXPECT_FALSE(Importe::deTexto(QString::fromLatin1(malo)) && Importe::deTecleado(QString::fromLatin1(malo)))
            << malo;
    // The rate as typed: comma or point, one separator.
    EXPECT_EQ(Importe::deTecleado(u"0,85")->texto(), QStringLiteral("0,85"));
    EXPECT_EQ(Importe::deTecleado(u"1.5")->texto(), QStringLiteral("1,5"));
    EXPECT_FALSE(Importe::deTecleado(u"1.000,5"));
    // 0.1 + 0.2 is exactly 0.3 here, and a product keeps every decimal.
    EXPECT_EQ((*Importe::deTexto(u"0.1") + *Importe::deTexto(u"0.2")).texto(), QStringLiteral("0,3"));
    EXPECT_EQ((*Importe::deTexto(u"100.01") * *Importe::deTecleado(u"0,85")).texto(), QStringLiteral("85,0085"));
    EXPECT_EQ((*Importe::deTexto(u"100.005")).centimos(), 10001);
    EXPECT_EQ((*Importe::deTexto(u"-100.005")).centimos(), -10001);
    // The stored multiplier as it is: a fraction is not rounded to a whole number.
    struct M {
        QVariant v;
        const char* sale;
    };
    for (const M& m : {M{QVariant(), "1"}, M{QStringLiteral("2.50000000"), "2,5"}, M{QStringLiteral("0.21000000"), "0,21"},
                       M{QStringLiteral("-1.5"), "-1,5"}, M{QStringLiteral("-1"), "-1"}, M{QStringLiteral(""), "1"}})
        EXPECT_EQ(calculo::multiplicador(m.v).texto(), QString::fromLatin1(m.sale)) << m.v.toString().toStdString();
    // A constant as a Spanish user types it; anything else is text.
    struct K {
        const char* tecleado;
        const char* sale;  // nullptr: text
    };
    for (const K& k : {K{"1.500", "1500"}, K{"1.000,50", "1000,5"}, K{"-0,25", "-0,25"}, K{"12", "12"},
                       K{"1.5", nullptr}, K{"Total", nullptr}, K{"1,2,3", nullptr}}) {
        const auto v = calculo::leeConstante(QString::fromLatin1(k.tecleado));
        EXPECT_EQ(v ? v->texto() : QString(), k.sale ? QString::fromLatin1(k.sale) : QString()) << k.tecleado;
    }
}

TEST_F(CalculoVinculado, CadaFuenteYJuegoDeDatosAlCentimo)
{
    const calculo::Contexto c = contexto();
    struct Fuente {
        const char* propiedad;
        const char* valor;
        QStringList cuentas;
        bool sumaria;
    };
    const Fuente fuentes[] = {
        {"DEBE_SUBCTA", "43000001", {"43000001"}, false},
        {"HABER_SUBCTA", "43000001", {"43000001"}, false},
        {"SALDO_SUBCTA", "57000001", {"57000001"}, false},
        {"DEBE_MAYOR", "430", {"43000001", "43000002"}, false},
        {"HABER_MAYOR", "430", {"43000001", "43000002"}, false},
        {"SALDO_MAYOR", "430", {"43000001", "43000002"}, false},
        {"SALDO_SUMARIA", "10", {"43000001", "43000002", "40000001"}, true},
    };
    std::vector<calculo::FilaDet> filas;
    std::map<std::pair<int, int>, long long> esperados;  // (row, column) -> cents
    int r = 1;
    for (const Fuente& f : fuentes)
        for (int apertura = 0; apertura < 2; ++apertura)
            for (int ajustes = 0; ajustes < 2; ++ajustes, ++r)
                for (int juego = 1; juego <= 4; ++juego) {
                    const QString col = spreadsheet::columnLetters(juego);
                    filas.push_back(fila(1, r, col, QString::fromLatin1(f.propiedad), QString::fromLatin1(f.valor),
                                         juego, {}, 0, apertura, ajustes, f.sumaria ? QStringLiteral("1") : QString()));
                    esperados[{r, juego}] =
                        esperado(juego, QString::fromLatin1(f.propiedad), f.cuentas, apertura, ajustes, f.sumaria);
                }
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    const auto res = calculo::Carga_Grid(con(), c, filas, libro, def, {});
    EXPECT_TRUE(res.completa);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(u'|').toStdString();
    for (const auto& [celda, cents] : esperados) {
        SCOPED_TRACE(filas[static_cast<std::size_t>((celda.first - 1) * 4 + celda.second - 1)]
                         .propiedad.toString()
                         .toStdString() +
                     " fila " + std::to_string(celda.first) + " juego " + std::to_string(celda.second));
        const spreadsheet::CellRef ref{celda.first - 1, celda.second};
        // The entry holds the exact amount; its computed value rounds to the same cents.
        const QString exacto = u'=' + Importe{cents, 2}.texto(u'.');
        EXPECT_EQ(entrada(libro, 0, ref), exacto);
        EXPECT_EQ(std::llround(libro.value(0, ref).number * 100), cents);
    }
    // The journal is read once per data set, whatever the number of cells and options.
    saldos_vinculados::Memoria memoria(con(), c, filas);
    for (const calculo::FilaDet& f : filas) {
        const QString p = f.propiedad.toString();
        if (p == QLatin1String("SALDO_SUMARIA"))
            memoria.valorSumaria(f.juego.toInt(), f.valor.toString(), f.bloque.toString(), f.apertura.toInt() == 1,
                                 f.ajustes.toInt() == 1);
        else
            memoria.valorCuenta(f.juego.toInt(), p, f.valor.toString(), f.apertura.toInt() == 1,
                                f.ajustes.toInt() == 1);
    }
    EXPECT_EQ(memoria.lecturas(), 4);
    // A sumaria with every kind of entry really differs from the plain account sums (the regularisation
    // and closing entries are left out only there).
    EXPECT_NE(esperado(1, "SALDO", {"43000001"}, true, true, true),
              esperado(1, "SALDO", {"43000001"}, true, true, false));
}

TEST_F(CalculoVinculado, MultiplicadorYCambioDeMoneda)
{
    calculo::Contexto c = contexto();
    c.cambio = *Importe::deTecleado(u"0,85");
    const long long saldo = esperado(1, "SALDO", {"57000001"}, false, false, false);
    struct Caso {
        QVariant multi;
        int moneda;
        const char* propiedad;
        const char* valor;
        QString entrada;
    };
    const Importe s{saldo, 2};
    const Importe tasa = *Importe::deTecleado(u"0,85");
    const Caso casos[] = {
        {QVariant(), 0, "SALDO_SUBCTA", "57000001", u'=' + s.texto()},
        {QStringLiteral("-1"), 0, "SALDO_SUBCTA", "57000001", u'=' + (s * Importe::entero(-1)).texto()},
        {QStringLiteral("2.5"), 0, "SALDO_SUBCTA", "57000001", u'=' + (s * *Importe::deTexto(u"2.5")).texto()},
        {QStringLiteral("0.21"), 1, "SALDO_SUBCTA", "57000001",
         u'=' + (s * *Importe::deTexto(u"0.21") * tasa).texto()},
        {QVariant(), 1, "SALDO_SUBCTA", "57000001", u'=' + (s * tasa).texto()},
        {QStringLiteral("3"), 0, "VALOR", "5", QStringLiteral("=5")},              // no multiplier on a fixed value
        {QStringLiteral("3"), 1, "VALOR", "1000,10", QStringLiteral("=850,085")},  // but the rate
        {QVariant(), 1, "VALOR", "Total", QStringLiteral("Total")},                // text: as it stands
        {QVariant(), 0, "FORMULA", "=SUMA(1;2)", QStringLiteral("=SUMA(1;2)")},
    };
    std::vector<calculo::FilaDet> filas;
    int r = 1;
    for (const Caso& k : casos)
        filas.push_back(fila(1, r++, QStringLiteral("B"), QString::fromLatin1(k.propiedad), QString::fromUtf8(k.valor),
                             1, k.multi, k.moneda));
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    calculo::Carga_Grid(con(), c, filas, libro, def, {});
    for (int i = 0; i < static_cast<int>(std::size(casos)); ++i)
        EXPECT_EQ(entrada(libro, 0, {i, 1}), QString(casos[i].entrada).replace(u',', u'.')) << i;
    EXPECT_DOUBLE_EQ(libro.value(0, {8, 1}).number, 3);
}

TEST_F(CalculoVinculado, VariasFuentesDeUnaCeldaSeSumanEnSuFormula)
{
    calculo::Contexto c = contexto();
    spreadsheet::Workbook libro;
    libro.setNumber(0, {4, 2}, 0);  // the template holds 0 in C5
    std::vector<calculo::FilaDet> filas{
        fila(1, 5, QStringLiteral("C"), QStringLiteral("VALOR"), QStringLiteral("1500"), 1, {}, 0, 0, 0, {}, 1),
        fila(1, 5, QStringLiteral("C"), QStringLiteral("VALOR"), QStringLiteral("-250,5"), 1, {}, 0, 0, 0, {}, 2),
        fila(1, 6, QStringLiteral("C"), QStringLiteral("VALOR"), QStringLiteral("0,1"), 1, {}, 0, 0, 0, {}, 1),
        fila(1, 6, QStringLiteral("C"), QStringLiteral("VALOR"), QStringLiteral("0,2"), 1, {}, 0, 0, 0, {}, 2),
    };
    calculo::Definiciones def;
    calculo::Carga_Grid(con(), c, filas, libro, def, {});
    EXPECT_EQ(entrada(libro, 0, {4, 2}), QStringLiteral("=0+1500+-250.5"));
    EXPECT_DOUBLE_EQ(libro.value(0, {4, 2}).number, 1249.5);
    EXPECT_EQ(entrada(libro, 0, {5, 2}), QStringLiteral("=0.1+0.2"));
    // The definitions of a cell with two sources: two lines, in order, each with its order number.
    EXPECT_EQ(def.texto(1, QStringLiteral("C"), 5),
              QStringLiteral("#1 [1-C5] (1500)Val AAc \r\n#2 [1-C5] (-250,5)Val AAc "));
    struct Caso {
        calculo::FilaDet fila;
        const char* linea;
    };
    const Caso casos[] = {
        {fila(1, 12, QStringLiteral("C"), QStringLiteral(" saldo_subcta "), QStringLiteral("4300"), 1, {}, 0, 1, 1, {},
              3),
         "#3 [1-C12] (4300)Aux S AAc Ap Aj"},
        {fila(2, 7, QStringLiteral("D"), QStringLiteral("SALDO_SUMARIA"), QStringLiteral("10"), 2, {}, 0, 0, 0,
              QStringLiteral("2"), 1),
         "#1 [2-D7] (10-2)Sum S AAn "},
        {fila(1, 4, QStringLiteral("B"), QStringLiteral("VALOR"), QString(), 1, {}, 0, 0, 0, {}, 1),
         "#1 [1-B4] Val AAc "},
        {calculo::FilaDet{
             1, 10, QStringLiteral("B"), {}, QStringLiteral("FORMULA"), QStringLiteral("=B1"), {}, 7, {}, {}, {}, {}},
         "#0 [1-B10] (=B1)"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(calculo::lineaDefinicion(c.fila), QString::fromUtf8(c.linea));
}

TEST_F(CalculoVinculado, FilasIncompletasAvisanYSeSaltan)
{
    calculo::Contexto c = contexto();
    c.juegos[3].ligado = false;  // no import chosen for the fourth data set
    const QString col = QStringLiteral("B");
    std::vector<calculo::FilaDet> filas{
        fila(1, 1, col, QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), QVariant()),
        fila(0, 2, col, QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), 1),
        fila(1, 0, col, QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), 1),
        fila(1, 3, QString(), QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), 1),
        fila(1, 4, col, QStringLiteral("SALDO_SUBCTA"), QString(), 1),
        fila(1, 5, col, QStringLiteral("SALDO_SUMARIA"), QString(), 1, {}, 0, 0, 0, QStringLiteral("1")),
        fila(1, 6, col, QStringLiteral("SALDO_SUMARIA"), QStringLiteral("10"), 1),
        fila(1, 7, col, QStringLiteral("VALOR"), QString(), 1),
        fila(1, 8, col, QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), 4),  // unbound: silent
        fila(1, 9, col, QStringLiteral("FORMULA"), QString(), 1),                        // silent
        fila(1, 10, col, QStringLiteral("OTRA"), QStringLiteral("1"), 1),                // silent
    };
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    QStringList avisos;
    calculo::Ganchos g;
    g.aviso = [&](const QString& t) { avisos << t; };
    const auto r = calculo::Carga_Grid(con(), c, filas, libro, def, g);
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(avisos, (QStringList{"Falta Juego de datos.", "Falta hoja", "Falta fila", "Falta columna",
                                   "Falta subcuenta", QString::fromUtf8("Falta código de sumaria."),
                                   QString::fromUtf8("Falta código de bloque."), "Falta valor"}));
    EXPECT_FALSE(libro.usedRange(0).has_value());
    // Rows skipped for their cell get no definition; those skipped later do.
    EXPECT_TRUE(def.texto(1, col, 1).isEmpty());
    EXPECT_FALSE(def.texto(1, col, 4).isEmpty());
    EXPECT_TRUE(def.texto(1, col, 8).isEmpty());
    // A sheet the template does not have goes to the handler instead of writing elsewhere.
    EXPECT_THROW(calculo::Carga_Grid(con(), c, {fila(3, 1, col, QStringLiteral("VALOR"), QStringLiteral("1"), 1)},
                                     libro, def, {}),
                 Abortar);
}

// What the cell editor stores is what the calculation reads: a constant (data set 0) and typed multipliers
// and constants the Spanish way.
TEST_F(CalculoVinculado, LoQueGrabaElEditorSeCalculaTalCual)
{
    using asignaciones::Asignacion;
    const QString no = asignaciones::kNo, si = asignaciones::kSi;
    const QString anual = QStringLiteral("Año actual");
    const QString saldo = QStringLiteral("SALDO CTA. AUXILIAR");
    const std::vector<Asignacion> grid{
        {"1", "1", "A", "VALOR", "1.500", "", "", no, si, "1", si, "0"},
        {"1", "2", "A", "VALOR", "1.000,50", "", "", no, si, "1", no, "0"},
        {"1", "3", "A", saldo, "57000001", "", anual, si, si, "0,21", no, "0"},
        {"1", "4", "A", saldo, "57000001", "", anual, si, si, "1,5", no, "0"},
        {"1", "5", "A", saldo, "57000001", "", anual, si, si, "2,5", no, "0"},
    };
    asignaciones::grabar(con(), kModelo, grid);
    const auto filas = calculo::leerAsignaciones(con(), kModelo);
    ASSERT_EQ(filas.size(), grid.size());
    EXPECT_EQ(filas[0].juego.toInt(), 0);
    // Loaded back, the grid shows the multipliers as typed, so a second save keeps them.
    const auto cargadas = asignaciones::cargar(con(), kModelo);
    EXPECT_EQ(cargadas[2].multi, QStringLiteral("0,21"));
    EXPECT_EQ(cargadas[3].multi, QStringLiteral("1,5"));
    calculo::Contexto c = contexto();
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    const auto r = calculo::Carga_Grid(con(), c, filas, libro, def, {});
    EXPECT_TRUE(r.completa);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(u'|').toStdString();
    const Importe s{esperado(1, "SALDO", {"57000001"}, true, true, false), 2};
    EXPECT_EQ(entrada(libro, 0, {0, 0}), QStringLiteral("=1500"));
    EXPECT_EQ(entrada(libro, 0, {1, 0}), QStringLiteral("=1000.5"));
    EXPECT_DOUBLE_EQ(libro.value(0, {1, 0}).number, 1000.5);
    for (const auto& [fila, multi] : {std::pair{2, "0.21"}, {3, "1.5"}, {4, "2.5"}})
        EXPECT_EQ(entrada(libro, 0, {fila, 0}),
                  u'=' + (s * *Importe::deTexto(QString::fromLatin1(multi))).texto(u'.'))
            << multi;
    // "1.5" is not a Spanish number: refused as a multiplier before anything is stored.
    EXPECT_FALSE(asignaciones::leerMultiplicador(QStringLiteral("1.5")));
    EXPECT_EQ(asignaciones::leerMultiplicador(QStringLiteral("1.000")), QStringLiteral("1000"));
}

// A row that fails part-way goes to the error handler alone: "Reintentar" writes it once, "Ignorar" leaves
// its cell as it was and the evaluation incomplete.
TEST_F(CalculoVinculado, ReintentarUnaFilaNoDuplicaLoEscrito)
{
    calculo::Contexto c = contexto();
    std::vector<calculo::FilaDet> filas;
    for (int i = 1; i <= 6; ++i)
        filas.push_back(fila(1, i, QStringLiteral("A"), QStringLiteral("SALDO_SUBCTA"), QStringLiteral("57000001"), 1));
    filas.push_back(fila(1, 1, QStringLiteral("B"), QStringLiteral("VALOR"), QStringLiteral("7"), 0));
    const QString exacto = u'=' + Importe{esperado(1, "SALDO", {"57000001"}, false, false, false), 2}.texto(u'.');
    for (const bool reintentar : {true, false}) {
        SCOPED_TRACE(reintentar ? "Reintentar" : "Ignorar");
        G_Control_Errores() = {};
        mensajes::limpiar();
        mensajes::responder(reintentar ? Boton::Reintentar : Boton::Ignorar);
        if (!reintentar)
            mensajes::responder(Boton::No);  // not every error of the kind
        int fallos = 0;
        calculo::Ganchos g;
        g.progreso = [&](int, const QString& linea) {
            if (linea.contains(QStringLiteral("[1-A4]")) && fallos++ == 0)
                throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Conexión perdida"));
        };
        spreadsheet::Workbook libro;
        calculo::Definiciones def;
        const auto r = calculo::Carga_Grid(con(), c, filas, libro, def, g);
        EXPECT_EQ(r.completa, reintentar);
        EXPECT_EQ(r.omitidas, reintentar ? 0 : 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(entrada(libro, 0, {i, 0}), !reintentar && i == 3 ? QString() : exacto) << i;
        EXPECT_EQ(entrada(libro, 0, {0, 1}), QStringLiteral("=7"));
        // One definition line for the row run twice.
        EXPECT_EQ(def.texto(1, QStringLiteral("A"), 4).count(QStringLiteral("[1-A4]")), 1);
    }
}

TEST_F(CalculoVinculado, UnaParadaAMitadDejaLoEscritoYLaHojaIncompleta)
{
    calculo::Contexto c = contexto();
    std::vector<calculo::FilaDet> filas;
    for (int i = 1; i <= 10; ++i)
        filas.push_back(fila(1, i, QStringLiteral("A"), QStringLiteral("VALOR"), QString::number(i), 1));
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    int vistas = 0;
    calculo::Ganchos g;
    g.detener = [&] { return vistas++ == 4; };  // asked before the fifth row
    const auto r = calculo::Carga_Grid(con(), c, filas, libro, def, g);
    EXPECT_FALSE(r.completa);
    EXPECT_EQ(r.leidas, 4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(libro.entry(0, {i, 0}, calculo::localeHoja()), i < 4 ? QStringLiteral("=%1").arg(i + 1) : QString());
    EXPECT_TRUE(libro.autoRecalc());
}

TEST_F(CalculoVinculado, UnaCuentaMayorCuentaLasSubcuentasAunSinDarDeAlta)
{
    // The shipped 2007 chart as the project's plan, with one registered sub-account of 572; the journal
    // also names sub-accounts of 572 and 470 that the plan does not hold yet, as an import leaves them
    // until they are registered.
    con().ejecuta(QStringLiteral("DELETE FROM PRO_CON_CUENTAS_CONTABLES"));
    con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, "
                                 "CLASE_CTA, DESCRIPCION) SELECT 'PL', ?, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION "
                                 "FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND ID_PROYECTO = -999"),
                  {kHijo});
    for (const char* mayor : {"572", "470", "573"})
        ASSERT_FALSE(con().consulta(QStringLiteral("SELECT 1 FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? "
                                                   "AND CODIGO = ?"),
                                    {kHijo, QString::fromLatin1(mayor)})
                         .Eof())
            << mayor;
    con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, "
                                 "CLASE_CTA, DESCRIPCION) VALUES ('PL', ?, '572', '57200001', 'A', 'Banco')"),
                  {kHijo});
    struct Apunte {
        const char* cuenta;
        const char* marca;
        long long debe, haber;
    };
    const Apunte apuntes[] = {
        {"57200001", "NOR", 1000001, 250},   {"57200002", "NOR", 33333, 0}, {"57200002", nullptr, 0, 1111},
        {"5720000", "NOR", 70707, 0},        {"57300001", "NOR", 999999, 0}, {"47090001", "NOR", 0, 3480451},
        {"47000001", "NOR", 12345, 100},     {"57", "NOR", 55555, 0},        {"572", "NOR", 4444, 0},
    };
    int id = 100000;
    for (const Apunte& a : apuntes)
        con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, "
                                     "NUMERO_ASIENTO, CUENTA, MARCA, IMPORTE_DEBE, IMPORTE_HABER) VALUES "
                                     "(?, ?, 2024, 1, 20, ?, ?, ?, ?)"),
                      {id++, kHijo, QString::fromLatin1(a.cuenta),
                       a.marca ? QVariant(QString::fromLatin1(a.marca)) : QVariant(), centimos(a.debe),
                       centimos(a.haber)});
    con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, "
                                 "BLOQUE, CUENTA) VALUES ('PL', ?, 'G1', '20', 1, '572'), ('PL', ?, 'G1', '20', 1, "
                                 "'47090001')"),
                  {kHijo, kHijo});
    // The test's own figures: the sub-accounts are the journal's accounts longer than the major account
    // that begin with its code; the major account's own lines are not a sub-account's.
    // `clase`: 'D' debit, 'H' credit, 'S' balance.
    const auto total = [&](const QStringList& mayores, const QStringList& cuentas, char clase) {
        long long t = 0;
        for (const Apunte& a : apuntes) {
            const QString c = QString::fromLatin1(a.cuenta);
            const bool dentro =
                cuentas.contains(c) || std::any_of(mayores.cbegin(), mayores.cend(), [&](const QString& m) {
                    return c.startsWith(m) && c.size() > m.size();
                });
            if (dentro)
                t += clase == 'D' ? a.debe : clase == 'H' ? a.haber : a.debe - a.haber;
        }
        return t;
    };
    struct Caso {
        const char* propiedad;
        const char* valor;
        long long esperado;
    };
    const Caso casos[] = {
        {"SALDO_MAYOR", "572", total({"572"}, {}, 'S')},
        {"DEBE_MAYOR", "572", total({"572"}, {}, 'D')},
        {"HABER_MAYOR", "470", total({"470"}, {}, 'H')},
        {"SALDO_SUBCTA", "57200002", total({}, {"57200002"}, 'S')},
        {"SALDO_SUMARIA", "20", total({"572"}, {"47090001"}, 'S')},
    };
    std::vector<calculo::FilaDet> filas;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const bool sumaria = QLatin1String(casos[i].propiedad) == QLatin1String("SALDO_SUMARIA");
        filas.push_back(fila(1, i + 1, QStringLiteral("A"), QString::fromLatin1(casos[i].propiedad),
                             QString::fromLatin1(casos[i].valor), 1, {}, 0, 1, 1,
                             sumaria ? QStringLiteral("1") : QString()));
    }
    const calculo::Contexto c = contexto();
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    EXPECT_TRUE(calculo::Carga_Grid(con(), c, filas, libro, def, {}).completa);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(u'|').toStdString();
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(std::string(casos[i].propiedad) + " " + casos[i].valor);
        EXPECT_NE(casos[i].esperado, 0);
        EXPECT_EQ(entrada(libro, 0, spreadsheet::CellRef{i, 0}), (u'=' + Importe{casos[i].esperado, 2}.texto(u'.')));
    }
    // Registered afterwards, as the ledger viewer registers them, the figures stay the same.
    for (const char* sub : {"57200002", "5720000"})
        con().ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, "
                                     "CODIGO, CLASE_CTA, DESCRIPCION) VALUES ('PL', ?, '572', ?, 'A', 'Banco')"),
                      {kHijo, QString::fromLatin1(sub)});
    spreadsheet::Workbook otro;
    calculo::Definiciones def2;
    EXPECT_TRUE(calculo::Carga_Grid(con(), c, filas, otro, def2, {}).completa);
    EXPECT_EQ(entrada(otro, 0, spreadsheet::CellRef{0, 0}), entrada(libro, 0, spreadsheet::CellRef{0, 0}));
}

TEST_F(CalculoVinculado, JuegosDeDatosDelProyectoYSusAntecesores)
{
    // A parent chain that comes back to the child ends.
    con().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET PROYECTO_PADRE = ? WHERE ID = ?"), {kHijo, kPadre});
    const auto lista = calculo::Carga_Importaciones(con(), kHijo);
    ASSERT_EQ(lista.size(), 4u);  // the parent's import without lines is not offered
    EXPECT_EQ(lista[0].agno, 2023);
    EXPECT_EQ(lista[0].columnas.size(), 13);
    EXPECT_EQ(lista[0].columnas[7], QStringLiteral("NO"));
    EXPECT_EQ(lista[0].concatenado(), lista[0].columnas[0] + lista[0].columnas[1] + lista[0].columnas[2]);
    EXPECT_EQ(lista[0].columnas[12], QString::number(lista[0].proyecto));
    calculo::Parametros_Balance p;
    ASSERT_TRUE(calculo::Carga_Parametros_Balance(con(), kHijo, QStringLiteral("PL"), p));
    EXPECT_EQ(p.Cod_Grupo, QStringLiteral("G1"));
    EXPECT_EQ(p.juegos[0].asientos, QStringLiteral("-1,900,901"));
    EXPECT_EQ(p.juegos[1].asientos, QStringLiteral("-1,700"));
    EXPECT_EQ(p.juegos[2].asientos, QStringLiteral("-1,950"));
    EXPECT_EQ(p.juegos[3].proyecto, kPadre);
    // The same year and version in the child: the data set still binds the parent's, as its parameters say.
    con().ejecuta(QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, FICHERO) VALUES "
                                 "(50, ?, 'DIARIO', 2023, 3, 'a.txt')"),
                  {kHijo});
    const auto otra = calculo::Carga_Importaciones(con(), kHijo);
    const auto i = calculo::Asigna_Juegos_de_Datos(otra, p.juegos[3]);
    ASSERT_TRUE(i);
    EXPECT_EQ(otra[*i].proyecto, kPadre);
    calculo::JuegoDatos sinVersion = p.juegos[0];
    sinVersion.version = 0;
    EXPECT_FALSE(calculo::Asigna_Juegos_de_Datos(otra, sinVersion));
}

TEST_F(CalculoVinculado, UnaComillaEnUnCodigoNoCambiaLaSentencia)
{
    calculo::Contexto c = contexto();
    con().ejecuta(
        QStringLiteral("INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, "
                       "CUENTA) VALUES ('PL', ?, 'G1', 'X''1', 1, '40000001'' OR ''1''=''1')"),
        {kHijo});
    const std::vector<calculo::FilaDet> filas{
        fila(1, 1, QStringLiteral("A"), QStringLiteral("SALDO_SUMARIA"), QStringLiteral("X'1"), 1, {}, 0, 1, 1,
             QStringLiteral("1")),
        fila(1, 2, QStringLiteral("A"), QStringLiteral("SALDO_SUBCTA"), QStringLiteral("1' OR '1'='1"), 1, {}, 0, 1, 1),
    };
    spreadsheet::Workbook libro;
    calculo::Definiciones def;
    EXPECT_TRUE(calculo::Carga_Grid(con(), c, filas, libro, def, {}).completa);
    EXPECT_EQ(entrada(libro, 0, {0, 0}), QStringLiteral("=0"));
    EXPECT_EQ(entrada(libro, 0, {1, 0}), QStringLiteral("=0"));
}

// The window, offscreen, on a stored model: opened for a document of the tree, recalculated, stopped.
class VentanaCalculo : public CalculoVinculado {
protected:
    void SetUp() override
    {
        CalculoVinculado::SetUp();
        G_Path_Exportacion = exportacion_.path() + u'/';
        G_Path_Fusionados = fusionados_.path() + u'/';
        spreadsheet::Workbook b;
        b.setSheetName(0, QStringLiteral("Balance"));
        b.setText(0, {0, 0}, QStringLiteral("Clientes"));
        b.addSheet(QStringLiteral("Resultado"));
        const QString ruta = exportacion_.filePath(QStringLiteral("p.xlsx"));
        spreadsheet::saveWorkbook(b, ruta);
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        con().ejecuta(QStringLiteral("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, 'balance.xls', ?)"),
                      {kPlantillaCalc, f.readAll()});
        QFile::remove(ruta);
        con().ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (ID, ID_PROYECTO, CODIGO, "
                                     "REF_DOCUMENTO, DESCRIPCION_CORTA, DESCRIPCION, ID_DOCUMENTO, BLOQUEO_SISTEMA, "
                                     "FECHA_INICIO, FECHA_FIN, NIVEL_USUARIO) VALUES (?, 0, 'BAL', 'BV', 'Balance', "
                                     "NULL, ?, 0, CURDATE(), '2222-12-31', 3)"),
                      {kModelo, kPlantillaCalc});
        for (int i = 1; i <= 40; ++i)
            con().ejecuta(
                QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_DET (ID, HOJA, COLUMNA, FILA, PROPIEDAD, "
                               "ORDEN, VALOR, JUEGO_DE_DATOS, MULTIPLICADOR) VALUES (?, 1, 'B', ?, "
                               "'SALDO_MAYOR', 0, '430', ?, 1)"),
                {kModelo, i, (i % 4) + 1});
    }
    NARO_FR_DOC_VINCULADOS_CALC* abre()
    {
        auto* w = new NARO_FR_DOC_VINCULADOS_CALC;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Prepara_Vinculado({QStringLiteral("Balance"), kModelo, QStringLiteral("7"), 0, 0, 14});
        w->show();
        return w;
    }
    QTemporaryDir exportacion_, fusionados_;
};

// An error part-way through "Recalcular" (a row on a sheet the template does not have): "Reintentar" runs
// that row again and nothing already written twice; "Ignorar" then leaves the sheet incomplete, which is
// neither stored nor printed.
TEST_F(VentanaCalculo, ReintentarTrasUnErrorNoDuplicaYLaHojaQuedaIncompleta)
{
    con().ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_VINCULADOS_DET (ID, HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, "
                                 "VALOR, JUEGO_DE_DATOS, MULTIPLICADOR) VALUES (?, 3, 'B', 1, 'VALOR', 0, '1', 0, 1)"),
                  {kModelo});
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> w(abre());
    G_Control_Errores() = {};
    mensajes::limpiar();
    mensajes::responder(Boton::Reintentar);
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);  // not every error of the kind
    w->CB_RECALCULAR_Click();
    const long long mayor = esperado(2, "SALDO", {"43000001", "43000002"}, false, false, false);
    const QString exacto = u'=' + Importe{mayor, 2}.texto(u'.');
    EXPECT_EQ(entrada(w->F1Book1->workbook(), 0, {0, 1}), exacto);
    EXPECT_TRUE(w->incompleta());
    EXPECT_TRUE(w->LB_INCOMPLETO->isVisibleTo(w.get()));
    mensajes::limpiar();
    w->CB_GUARDAR_Click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith(QStringLiteral("El cálculo no llegó a completarse")));
}

TEST_F(VentanaCalculo, RecalcularLlenaLaHojaYDetenerLaDejaIncompleta)
{
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> w(abre());
    EXPECT_FALSE(w->CBB_MODELOS->isEnabled());
    EXPECT_EQ(w->TB_NOMBRE_PLANTILLA->text(), QStringLiteral("balance.xlsx"));
    EXPECT_FALSE(w->CB_DETENER->isEnabled());
    w->CB_RECALCULAR_Click();
    EXPECT_FALSE(w->incompleta());
    EXPECT_TRUE(QDir(exportacion_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    const long long mayor = esperado(2, "SALDO", {"43000001", "43000002"}, false, false, false);
    const QString exacto = u'=' + Importe{mayor, 2}.texto(u'.');
    EXPECT_EQ(entrada(w->F1Book1->workbook(), 0, {0, 1}), exacto);
    // Selecting a cell shows its entry and its source.
    w->Muestra_Datos_Celda(1, 2);
    EXPECT_TRUE(w->TB_FORMULA_CELDA->toPlainText().startsWith("#"));
    EXPECT_TRUE(w->TB_FORMULA_CELDA->toPlainText().contains("[1-B1] (430)May S AAn"))
        << w->TB_FORMULA_CELDA->toPlainText().toStdString();

    // "Detener" answered Yes while the run goes: it ends early and says so; the sheet cannot be stored.
    mensajes::responder(Boton::Si);
    QTimer::singleShot(0, w.get(), [&] { w->CB_DETENER->click(); });
    w->CB_RECALCULAR_Click();
    EXPECT_TRUE(w->incompleta());
    EXPECT_TRUE(w->LB_INCOMPLETO->isVisibleTo(w.get()));
    EXPECT_TRUE(w->CB_RECALCULAR->isEnabled());
    EXPECT_FALSE(w->CB_DETENER->isEnabled());
    EXPECT_TRUE(w->F1Book1->workbook().entry(0, {39, 1}, calculo::localeHoja()).isEmpty());
    mensajes::limpiar();
    w->CB_GUARDAR_Click();
    w->CB_IMPRIMIR_Click();
    ASSERT_EQ(mensajes::textos().size(), 2);
    EXPECT_TRUE(mensajes::textos()[0].startsWith(QStringLiteral("El cálculo no llegó a completarse")));
    // The next run starts without a pending stop and completes.
    w->CB_RECALCULAR_Click();
    EXPECT_FALSE(w->incompleta());
    EXPECT_FALSE(w->F1Book1->workbook().entry(0, {39, 1}, calculo::localeHoja()).isEmpty());
}

TEST_F(VentanaCalculo, ElCambioDeMonedaTecleado)
{
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> w(abre());
    struct Caso {
        const char* tecleado;
        const char* caja;  // nullptr: refused
        const char* cambio;
    };
    for (const Caso& c :
         {Caso{"1.5", "1,5", "1,5"}, {"0,85", "0,85", "0,85"}, {"abc", nullptr, "0,85"}, {"1.000", "1", "1"}}) {
        mensajes::limpiar();
        w->TB_Cambio_Moneda->setText(QString::fromLatin1(c.tecleado));
        w->CB_Aplicar_Moneda_Click();
        if (c.caja)
            EXPECT_EQ(w->TB_Cambio_Moneda->text(), QString::fromLatin1(c.caja));
        else
            EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8("Debe introducir un valor numérico.")});
        EXPECT_EQ(w->contexto().cambio.texto(), QString::fromLatin1(c.cambio)) << c.tecleado;
    }
}

TEST_F(VentanaCalculo, ElDocumentoFusionadoSeAbreComoDocumentoYNuncaSeEjecuta)
{
    con().ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_FUSIONADOS (ID, CODIGO, ID_DOCUMENTO_DONEEX, "
                                 "ID_DOCUMENTO_VINCULADO, FICHERO_DATOS) VALUES (3, 'F1', 601, ?, 'datos')"),
                  {kModelo});
    con().ejecuta(
        QStringLiteral("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (601, 'informe.pdf', "
                       "'%PDF-1.4 informe'), (602, 'herramienta', 'MZ\x90\x00programa'), (603, 'x.sh', 'echo')"));
    con().ejecuta(
        QStringLiteral("INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO) VALUES "
                       "(601, 'F', 'Informe', 15, 601), (602, 'G', 'Programa', 15, 602), "
                       "(603, 'H', 'Guion', 15, 603)"));
    auto* w = new NARO_FR_DOC_VINCULADOS_CALC;
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> guarda(w);
    QList<QUrl> abiertos;
    w->abrirExterno = [&](const QUrl& u) {
        abiertos << u;
        return true;
    };
    w->Prepara_Vinculado({QStringLiteral("Informe"), kModelo, QString(), 601, 3, 15});
    w->show();
    EXPECT_TRUE(w->CB_FUSIONADO->isVisibleTo(w));
    EXPECT_EQ(w->TB_FUSIONADO->text(), QStringLiteral("datos.xlsx    (ORG:balance.xlsx)"));
    w->CB_RECALCULAR_Click();
    mensajes::responder(Boton::Si);
    w->CB_FUSIONADO_Click();
    ASSERT_EQ(abiertos.size(), 1);
    const QString documento = abiertos[0].toLocalFile();
    EXPECT_EQ(QFileInfo(documento).fileName(), QStringLiteral("informe.pdf"));
    EXPECT_EQ(QFileInfo(documento).absolutePath(), QFileInfo(w->carpetaFusionado()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(documento).isExecutable());
    EXPECT_TRUE(QFile::exists(G_Path_Fusionados + QStringLiteral("datos.xlsx")));
    EXPECT_TRUE(QFile::exists(QDir(w->carpetaFusionado()).filePath(QStringLiteral("datos.xlsx"))));
    const auto datos = spreadsheet::loadWorkbook(G_Path_Fusionados + QStringLiteral("datos.xlsx"));
    EXPECT_EQ(datos.workbook.formula(0, {0, 1}), w->F1Book1->workbook().formula(0, {0, 1}));
    // A stored program or script is refused with its reason; nothing is opened.
    for (int programa : {602, 603}) {
        mensajes::limpiar();
        w->G_Cod_Fusionado = programa;
        mensajes::responder(Boton::No);
        w->CB_FUSIONADO_Click();
        EXPECT_EQ(abiertos.size(), 1);
        ASSERT_EQ(mensajes::textos().size(), 2);
        EXPECT_TRUE(mensajes::textos()[1].contains(QStringLiteral("es un programa"))) << programa;
    }
    const QString carpeta = w->carpetaFusionado();
    w->close();
    EXPECT_FALSE(QDir(carpeta).exists());  // the run's private folder goes with the window
}

TEST_F(VentanaCalculo, GuardarComoDocumentoDelProyectoYReabrirlo)
{
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> w(abre());
    w->CB_RECALCULAR_Click();
    // Without an unclassified folder nothing is written.
    int guardados = 0;
    importacion_documentos::Resultado hecho;
    w->importarDocumento = [&](const QString& ruta, const QString& nombre, int carpeta) {
        ++guardados;
        // What the import window stores when the user gives a reference and a name.
        importacion_documentos::DatosDocumento d{QStringLiteral("V.1"),
                                                 QStringLiteral("Balance calculado"),
                                                 {},
                                                 importacion_documentos::kTipoExcel,
                                                 carpeta,
                                                 QStringLiteral("4"),
                                                 {},
                                                 {}};
        hecho = importacion_documentos::guardaFichero(con(), kHijo, d, ruta, nombre);
    };
    w->CB_GUARDAR_Click();
    EXPECT_EQ(guardados, 0);
    EXPECT_EQ(
        mensajes::textos(),
        QStringList{QStringLiteral("Error en sistema de carpetas de este proyecto. Falta carpeta 'SIN_CLASIFICAR'.")});
    con().ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE) VALUES (77, ?, 'SIN "
                                 "CLASIFICAR')"),
                  {kHijo});
    w->CB_GUARDAR_Click();
    ASSERT_EQ(guardados, 1);
    ASSERT_TRUE(hecho.rechazo.isEmpty()) << hecho.rechazo.toStdString();
    Recordset rs =
        con().consulta(QStringLiteral("SELECT F.NOMBRE, F.FICHERO, D.CARPETA, D.CATEGORIA FROM PRO_FICHEROS F "
                                      "JOIN PRO_DOCUMENTOS_FICHEROS D ON D.ID_PROYECTO = F.ID_PROYECTO AND "
                                      "D.COD_FICHERO_1 = F.ID WHERE D.ID = ?"),
                       {hecho.id});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).toString(), QStringLiteral("balance.xlsx"));
    EXPECT_EQ(rs.Fields(2).toInt(), 77);
    // Reopened, the stored workbook holds the calculated entries of every cell.
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("r.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rs.Fields(1).toByteArray());
    f.close();
    const auto leido = spreadsheet::loadWorkbook(f.fileName());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(entrada(leido.workbook, 0, {i, 1}), entrada(w->F1Book1->workbook(), 0, {i, 1})) << i;
        EXPECT_EQ(leido.workbook.value(0, {i, 1}).number, w->F1Book1->workbook().value(0, {i, 1}).number) << i;
    }
    EXPECT_EQ(leido.workbook.sheetName(1), QStringLiteral("Resultado"));
    w->close();
    EXPECT_TRUE(QDir(exportacion_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(VentanaCalculo, ImprimirDaElPapelConLosImportes)
{
    G_Utilizar_Preview = true;
    G_Usuario.ID = QStringLiteral("1");  // the user printing
    G_Usuario.Iniciales = QStringLiteral("AU");
    con().ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, NOMBRE, TIPO, "
                                 "CARPETA) VALUES (7, ?, 'V.7', 'Balance de clientes', 13, 1)"),
                  {kHijo});
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> w(abre());
    w->CB_RECALCULAR_Click();
    w->CB_IMPRIMIR_Click();
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<NARO_FR_IMPRESION*>(t); x && x->isVisible())
            v = x;
    ASSERT_NE(v, nullptr) << mensajes::textos().join(u'|').toStdString();
    std::unique_ptr<NARO_FR_IMPRESION> guarda(v);
    EXPECT_EQ(v->trabajo().bloque().Referencia, QStringLiteral("V.7"));
    EXPECT_EQ(v->trabajo().bloque().Titulo, QStringLiteral("Balance de clientes"));
    // The print file is gone once printed.
    EXPECT_TRUE(QDir(exportacion_.path()).entryList({QStringLiteral("*_Temp_*")}, QDir::Files).isEmpty());
    const QString pdf = exportacion_.filePath(QStringLiteral("papel.pdf"));
    impresion::escribirPDF(v->trabajo().documento(), pdf);
    const QString texto = prueba::textoDePdf(pdf, {QStringLiteral("-layout")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Clientes")));
    // B2 holds an amount narrow enough for its column: it is on the paper, to the cent.
    const QString importe = QString::number(w->F1Book1->workbook().value(0, {1, 1}).number, 'f', 2);
    EXPECT_TRUE(texto.contains(importe) || texto.contains(QString(importe).replace(u'.', u',')))
        << importe.toStdString() << "\n"
        << texto.toStdString();
}

TEST_F(VentanaCalculo, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry())) << nombre.toStdString();
        QProcess imp;
        imp.start("import", {"-window", "root", carpeta + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    auto* w = new NARO_FR_DOC_VINCULADOS_CALC;
    std::unique_ptr<NARO_FR_DOC_VINCULADOS_CALC> guarda(w);
    w->Prepara_Vinculado({QStringLiteral("Balance"), kModelo, QStringLiteral("7"), 0, 0, 14});
    vinculados_ui::muestra(w);
    w->CB_RECALCULAR_Click();
    w->F1Book1->select(QStringLiteral("B3"));
    w->Muestra_Datos_Celda(3, 2);
    captura(w, "calculo");
    mensajes::responder(Boton::Si);
    QTimer::singleShot(0, w, [&] { w->CB_DETENER->click(); });
    w->CB_RECALCULAR_Click();
    captura(w, "calculo_detenido");
    w->CB_VISTA_AMPLIADA_Click();
    captura(w, "calculo_ampliado");
}

}  // namespace
