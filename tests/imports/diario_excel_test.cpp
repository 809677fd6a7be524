#include "fichero_prueba.h"
#include "filas_texto.h"
#include "libro_prueba.h"
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/diario_excel.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"

#include <QDate>
#include <QThread>

#include <cstdint>
#include <map>
#include <thread>

using importacion::FormatoNumeros;

namespace diario_excel {
namespace {

constexpr int kProyecto_excel = 5701;

Asignacion asigna(std::initializer_list<std::pair<int, int>> campos)
{
    Asignacion a;
    a.fill(-1);
    for (const auto& [campo, columna] : campos)
        a[size_t(campo)] = columna;
    return a;
}

Opciones opcionesBase()
{
    Opciones o;
    o.fechaDefecto = QDate(2009, 12, 31);
    return o;
}

// The converted value of `columna` in accepted row 0, "<nulo>" for null.
QString valor(const Convertido& c, const QString& columna)
{
    const QVariant v = c.fila(0).value(int(columnasConvertidas().indexOf(columna)));
    return v.isNull() ? QStringLiteral("<nulo>") : QString::fromUtf8(v.toByteArray());
}

void esLaMismaConversion(const Convertido& a, const Convertido& b)
{
    EXPECT_EQ(a.examinadas, b.examinadas);
    EXPECT_EQ(a.escritas, b.escritas);
    EXPECT_EQ(a.criticos, b.criticos);
    EXPECT_EQ(a.errores, b.errores);
    EXPECT_EQ(a.fechasPorDefecto, b.fechasPorDefecto);
    ASSERT_EQ(a.marcas.size(), b.marcas.size());
    for (size_t i = 0; i < a.marcas.size(); ++i)
        EXPECT_TRUE(a.marcas[i].fila == b.marcas[i].fila && a.marcas[i].columna == b.marcas[i].columna &&
                    a.marcas[i].marca == b.marcas[i].marca)
            << "marca " << i;
    for (qint64 i = 0; i < std::min(a.escritas, b.escritas); ++i)
        EXPECT_EQ(a.fila(i), b.fila(i)) << "fila " << i;
}

TEST(DiarioExcel, UnImporteDeFormulaSeLeeComoLoMuestraSuFormato)
{
    struct Caso {
        const char* formato;
        double base, factor;
        const char* debe;  // nullptr: refused
    } casos[] = {
        {"#,##0.00", 10.05, 0.21, "2.11"},  // VAT at 21 %: 2.1105 shown 2,11
        {"0.00", 100.5, 0.01, "1.01"},      // 1.005, a binary 1.00499..., shown 1,01
        {"#,##0.00;[Red]-#,##0.00", -10.05, 0.21, "-2.11"},
        {"#,##0", 1234.4, 1, "1234.00"},
        {"#,##0.0", 0.25, 1, "0.30"},
        {"General", 10.05, 0.21, nullptr},  // shown as stored: more than two decimals
    };
    LibrosDePrueba libros;
    Opciones o = opcionesBase();
    o.primeraFila = true;
    const Asignacion a = asigna({{kCuenta, 0}, {kDebe, 2}, {kHaber, 3}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formato);
        const QString ruta = libros.libroConFormulas({{c.base, c.factor}}, c.formato);
        const Convertido entero = convierte(LibrosDePrueba::lee(ruta), a, o, sinProgreso());
        const Convertido enFlujo = convierteLibro(ruta, 0, a, o, sinProgreso());
        esLaMismaConversion(enFlujo, entero);
        if (!c.debe) {
            EXPECT_EQ(entero.criticos, 1);
            EXPECT_TRUE(entero.errores.value(0).contains("más de dos decimales"))
                << entero.errores.value(0).toStdString();
            continue;
        }
        EXPECT_EQ(entero.criticos, 0) << entero.errores.join(" / ").toStdString();
        ASSERT_EQ(entero.escritas, 1);
        EXPECT_EQ(valor(entero, "IMPORTE_DEBE"), c.debe);
        EXPECT_EQ(valor(entero, "IMPORTE_HABER"), "0.00");
    }
}

TEST(DiarioExcel, UnaFormulaGuardadaSinResultadoSeCalculaAlLeerElLibroEntero)
{
    using G = CeldaGuardada;
    LibrosDePrueba libros;
    const QString ruta =
        libros.libroGuardado({{{G::Compartida, "Cuenta"}, {G::Compartida, "Base"}, {G::Compartida, "Debe"}},
                              {{G::Compartida, "43000001"}, {G::Numero, "10.5"}, {G::Formula, "B2*2"}}});
    Opciones o = opcionesBase();
    o.primeraFila = true;
    const Convertido conv = convierteLibro(ruta, 0, asigna({{kCuenta, 0}, {kDebe, 2}, {kHaber, 3}}), o, sinProgreso());
    ASSERT_EQ(conv.escritas, 1) << conv.errores.join(" / ").toStdString();
    EXPECT_EQ(valor(conv, "IMPORTE_DEBE"), "21.00");
}

TEST(DiarioExcel, ConvierteCadaFilaSegunSusOpciones)
{
    struct Caso {
        const char* nombre;
        QList<ValorCelda> fila;
        std::initializer_list<std::pair<int, int>> asignacion;
        std::function<void(Opciones&)> ajusta;
        std::map<QString, QString> esperado;  // column -> value; empty when the row is refused
        const char* error = nullptr;          // part of the critical fault's text
    };
    const auto nada = [](Opciones&) {};
    const auto punto = [](Opciones& o) { o.formato = FormatoNumeros::PuntoDecimal; };
    const auto signo = [](Opciones& o) { o.signo = true; };
    const auto dh = [](Opciones& o) { o.columnaDH = true; };
    const auto fechas = [](int f) { return [f](Opciones& o) { o.formatoFechas = f; }; };
    const auto basicos =
        std::initializer_list<std::pair<int, int>>{{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}};
    QList<ValorCelda> filaFueraDeBZ(80);
    filaFueraDeBZ[78] = T("43000009");  // column CA
    filaFueraDeBZ[79] = N(12.5);        // column CB
    const Caso casos[] = {
        {"coma decimal",
         {T("43000001"), T("Venta"), T("1.234,56"), V()},
         basicos,
         nada,
         {{"IMPORTE_DEBE", "1234.56"},
          {"IMPORTE_HABER", "0.00"},
          {"CUENTA", "43000001"},
          {"NUMERO_ASIENTO", "1"},
          {"FECHA", "2009-12-31"},
          {"MARCA", "NOR"},
          {"CONTRAPARTIDA", "<nulo>"}}},
        {"punto decimal",
         {T("43000001"), T("Venta"), V(), T("1,234.56")},
         basicos,
         punto,
         {{"IMPORTE_DEBE", "0.00"}, {"IMPORTE_HABER", "1234.56"}}},
        {"coma leída como punto no pasa",
         {T("43000001"), T("Venta"), T("1.234,56"), V()},
         basicos,
         punto,
         {},
         "columna C (Importe al debe)"},
        {"número de celda al céntimo",
         {N(43000001), T("Venta"), N(0.1 + 0.2), N(-7)},
         basicos,
         nada,
         {{"IMPORTE_DEBE", "0.30"}, {"IMPORTE_HABER", "-7.00"}, {"CUENTA", "43000001"}}},
        {"tres decimales no caben", {T("43000001"), T("x"), N(0.005), V()}, basicos, nada, {}, "columna C"},
        {"importe de texto con tres decimales",
         {T("43000001"), T("x"), V(), T("1,234")},
         basicos,
         nada,
         {},
         "columna D (Importe al haber)"},
        {"signo negativo al haber",
         {T("43000001"), T("x"), T("-1.500,00")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}},
         signo,
         {{"IMPORTE_DEBE", "0.00"}, {"IMPORTE_HABER", "1500.00"}}},
        {"signo positivo al debe",
         {T("43000001"), T("x"), N(250)},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}},
         signo,
         {{"IMPORTE_DEBE", "250.00"}, {"IMPORTE_HABER", "0.00"}}},
        {"D/H en minúscula con blancos",
         {T("43000001"), T("x"), N(10), V(), T(" d ")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kColumnaDH, 4}},
         dh,
         {{"IMPORTE_DEBE", "10.00"}, {"IMPORTE_HABER", "0.00"}}},
        {"D/H con una sola columna de importe",
         {T("43000001"), T("x"), N(10), T("H")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kColumnaDH, 3}},
         dh,
         {{"IMPORTE_DEBE", "0.00"}, {"IMPORTE_HABER", "10.00"}}},
        {"indicador que no es D ni H",
         {T("43000001"), T("x"), N(10), T("X")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kColumnaDH, 3}},
         dh,
         {},
         "columna D (Columna D/H)"},
        {"fecha de celda",
         {T("43000001"), T("x"), N(1), V(), F(QDate(2009, 3, 7))},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         nada,
         {{"FECHA", "2009-03-07"}}},
        {"fecha dd/mm/yyyy",
         {T("43000001"), T("x"), N(1), V(), T("7/3/2009")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         fechas(1),
         {{"FECHA", "2009-03-07"}}},
        {"fecha dd-mm-yy",
         {T("43000001"), T("x"), N(1), V(), T("07-03-09")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         fechas(4),
         {{"FECHA", "2009-03-07"}}},
        {"fecha AAAAMMDD en número",
         {T("43000001"), T("x"), N(1), V(), N(20091231)},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         nada,
         {{"FECHA", "2009-12-31"}}},
        {"fecha en otro formato que el elegido",
         {T("43000001"), T("x"), N(1), V(), T("07/03/2009")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         fechas(2),
         {},
         "columna E (Fecha)"},
        {"fecha imposible",
         {T("43000001"), T("x"), N(1), V(), T("31/02/2009")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kFecha, 4}},
         fechas(1),
         {},
         "columna E"},
        {"acentos y texto fuera de Latin-1",
         {T("43000001"), T("Pago a Muñoz — 東京 € 😀"), N(1), V()},
         basicos,
         nada,
         {{"CONCEPTO", "Pago a Muñoz — 東京 € 😀"}}},
        {"barra, barra invertida y saltos de línea",
         {T("43000001"), T("a|b\\c\r\nd\ne|"), N(1), V()},
         basicos,
         nada,
         {{"CONCEPTO", "a|b\\c\r\nd\ne|"}}},
        {"concepto vacío toma el número de fila",
         {T("43000001"), V(), N(1), V()},
         basicos,
         nada,
         {{"CONCEPTO", "Concepto0"}}},
        {"concepto demasiado largo",
         {T("43000001"), T(QString(256, u'x')), N(1), V()},
         basicos,
         nada,
         {},
         "columna B (Concepto)"},
        {"cuenta con puntos de miles", {T("4.300.001"), T("x"), N(1), V()}, basicos, nada, {{"CUENTA", "4300001"}}},
        {"cuenta corta", {T("43.1"), T("x"), N(1), V()}, basicos, nada, {}, "columna A (Cuenta)"},
        {"cuenta cortada en sus decimales",
         {T("4300,5"), T("x"), N(1), V()},
         basicos,
         [](Opciones& o) { o.decimalesCtas = true; },
         {},
         "'4300' tiene menos de 5"},
        {"cuenta más allá de BZ",
         filaFueraDeBZ,
         {{kCuenta, 78}, {kDebe, 79}},
         signo,
         {{"CUENTA", "43000009"}, {"IMPORTE_DEBE", "12.50"}}},
        {"asiento numérico con separadores",
         {T("43000001"), T("x"), N(1), V(), T("1.200")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kAsiento, 4}},
         nada,
         {{"NUMERO_ASIENTO", "1200"}}},
        {"asiento no numérico",
         {T("43000001"), T("x"), N(1), V(), T("12a")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kAsiento, 4}},
         nada,
         {},
         "columna E (Número de asiento)"},
        {"asiento que no cabe",
         {T("43000001"), T("x"), N(1), V(), N(3e9)},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kAsiento, 4}},
         nada,
         {},
         "columna E"},
        {"factura no numérica se guarda como está",
         {T("43000001"), T("x"), N(1), V(), T("A-17"), V()},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kNumeroFactura, 4}, {kMarca, 5}},
         nada,
         {{"NUMERO_FACTURA", "A-17"}, {"MARCA", "NOR"}}},
        {"marca más larga que su columna",
         {T("43000001"), T("x"), N(1), V(), T("ABCD")},
         {{kCuenta, 0}, {kConcepto, 1}, {kDebe, 2}, {kHaber, 3}, {kMarca, 4}},
         nada,
         {},
         "columna E (Marca)"},
    };
    LibrosDePrueba libros;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Opciones o = opcionesBase();
        c.ajusta(o);
        const Convertido conv = convierte(libros.hoja({c.fila}), asigna(c.asignacion), o, sinProgreso());
        EXPECT_EQ(conv.examinadas, 1);
        if (c.error) {
            EXPECT_EQ(conv.escritas, 0);
            EXPECT_EQ(conv.criticos, 1);
            ASSERT_EQ(conv.errores.size(), 1);
            EXPECT_TRUE(conv.errores[0].startsWith("Fila 1, columna ")) << conv.errores[0].toStdString();
            EXPECT_TRUE(conv.errores[0].contains(QString::fromUtf8(c.error))) << conv.errores[0].toStdString();
            continue;
        }
        ASSERT_EQ(conv.escritas, 1) << conv.errores.join(" / ").toStdString();
        for (const auto& [columna, esperado] : c.esperado)
            EXPECT_EQ(valor(conv, columna), esperado) << columna.toStdString();
    }
}

TEST(DiarioExcel, LaComprobacionDeColumnasRechazaLoQueNoSePuedeConvertir)
{
    struct Caso {
        const char* nombre;
        std::initializer_list<std::pair<int, int>> asignacion;
        std::function<void(Opciones&)> ajusta;
        const char* error;  // nullptr: accepted
    };
    const auto nada = [](Opciones&) {};
    const Caso casos[] = {
        {"sin cuenta", {{kDebe, 0}, {kHaber, 1}}, nada, "'Código de cuenta'"},
        {"sin haber", {{kCuenta, 0}, {kDebe, 1}}, nada, "'Haber' no tiene equivalencia"},
        {"signo sin importe", {{kCuenta, 0}}, [](Opciones& o) { o.signo = true; }, "distinguir por signo"},
        {"signo con dos importes",
         {{kCuenta, 0}, {kDebe, 1}, {kHaber, 2}},
         [](Opciones& o) { o.signo = true; },
         "una sola columna de importe"},
        {"D/H sin su columna",
         {{kCuenta, 0}, {kDebe, 1}},
         [](Opciones& o) { o.columnaDH = true; },
         "tiene que asignar la una columa que indica (D/H)"},
        {"columna D/H sin la opción",
         {{kCuenta, 0}, {kDebe, 1}, {kHaber, 2}, {kColumnaDH, 3}},
         nada,
         "tiene que activar la opción"},
        {"correcta", {{kCuenta, 0}, {kDebe, 1}, {kHaber, 2}}, nada, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Opciones o = opcionesBase();
        c.ajusta(o);
        const auto r = compruebaAsignacion("DIARIO", asigna(c.asignacion), o);
        if (c.error)
            EXPECT_TRUE(r.errores.contains(QString::fromUtf8(c.error))) << r.errores.toStdString();
        else
            EXPECT_TRUE(r.errores.isEmpty()) << r.errores.toStdString();
    }
    // the defaults of unassigned fields are announced, the date as the user reads it
    const auto r = compruebaAsignacion("DIARIO", asigna({{kCuenta, 0}, {kDebe, 1}, {kHaber, 2}}), opcionesBase());
    EXPECT_TRUE(r.avisos.contains("Se establecerá a 31/12/2009.")) << r.avisos.toStdString();
    EXPECT_TRUE(r.avisos.contains("'Número de asiento' no tiene equivalencia. Se establecerá a 1."));
    // the later of two rows naming one field wins; a row without a name takes part in nothing
    const Asignacion a = asignacionDeFilas({{"A", kCuenta}, {"B", kCuenta}, {"", kDebe}, {"D", -1}});
    EXPECT_EQ(a[kCuenta], 1);
    EXPECT_EQ(a[kDebe], -1);
}

class CargaExcel : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        borraProyecto(kProyecto_excel, {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                                        "PRO_CON_DATOS_ASIENTOS_ESPECIALES"});
    }
    static ParametrosCarga parametros()
    {
        ParametrosCarga p;
        p.proyecto = kProyecto_excel;
        p.fechaDatos = QDate(2009, 12, 31);
        p.descripcion = "Diario de prueba";
        p.importadoPor = "PRUEBA";
        p.libro = "/tmp/diario.xlsx";
        return p;
    }
    // A journal of `n` lines as a client's program writes it: a title row, then entry, date, account,
    // concept, debit and credit; amounts as numbers and as Spanish text, some concepts with "|" and
    // line breaks. `debe` and `haber` get the totals in cents.
    static FilasLibro diario(int n, std::int64_t& debe, std::int64_t& haber)
    {
        FilasLibro filas{{T("Asiento"), T("Fecha"), T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")}};
        debe = haber = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t centimos = 1 + (std::int64_t(i) * 7919) % 12345678;
            const bool alDebe = i % 2 == 0;
            (alDebe ? debe : haber) += centimos;
            const QString texto =
                QString::number(centimos / 100) + "," + QString::number(centimos % 100).rightJustified(2, '0');
            const ValorCelda importe = i % 3 == 0 ? T(texto) : N(double(centimos) / 100);
            filas << QList<ValorCelda>{N(1 + i / 2),
                                       F(QDate(2009, 1, 1).addDays(i % 365)),
                                       T(QString("4300%1").arg(i % 50, 4, 10, QChar('0'))),
                                       T(i % 10 == 0 ? QString("Cobro nº %1 | Peña\r\nsegunda línea \\ fin").arg(i)
                                                     : QString("Línea %1").arg(i)),
                                       alDebe ? importe : V(),
                                       alDebe ? V() : importe};
        }
        return filas;
    }
    static Asignacion asignacionDiario()
    {
        return asigna({{kAsiento, 0}, {kFecha, 1}, {kCuenta, 2}, {kConcepto, 3}, {kDebe, 4}, {kHaber, 5}});
    }
    static Opciones conTitulos()
    {
        Opciones o = opcionesBase();
        o.primeraFila = true;
        return o;
    }
    LibrosDePrueba libros;
};

TEST_F(CargaExcel, UnDiarioLimpioSeCargaEnteroYCuadraAlCentimo)
{
    std::int64_t debe = 0, haber = 0;
    const hoja_excel::Hoja h = libros.hoja(diario(401, debe, haber));
    const Convertido conv = convierte(h, asignacionDiario(), conTitulos(), sinProgreso());
    ASSERT_EQ(conv.criticos, 0) << conv.errores.join(" / ").toStdString();
    EXPECT_EQ(conv.escritas, 401);
    const ResultadoCarga r = carga(con(), conv, parametros(), sinProgreso());
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.filas, 401);
    const QStringList totales = filasTexto(
        "SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER), COUNT(DISTINCT ID) FROM "
        "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = 1",
        {kProyecto_excel});
    const auto euros = [](std::int64_t c) {
        return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, '0');
    };
    EXPECT_EQ(totales, QStringList{"401 " + euros(debe) + " " + euros(haber) + " 401"});
    // the concepts come in as the sheet has them, separators and line breaks included
    EXPECT_EQ(filasTexto("SELECT CONCEPTO, FECHA, CUENTA, NUMERO_ASIENTO FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                         "WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 6 ORDER BY CONCEPTO",
                         {kProyecto_excel}, '#'),
              (QStringList{"Cobro nº 10 | Peña\r\nsegunda línea \\ fin#2009-01-11#43000010#6",
                           "Línea 11#2009-01-12#43000011#6"}));
    // registered as the next version, not yet operative, with the rows accepted
    EXPECT_EQ(filasTexto("SELECT TIPO, VERSION, AGNO, REGISTROS, OPERATIVA, DESCRIPCION, FICHERO, ES "
                         "FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?",
                         {kProyecto_excel}),
              QStringList{"DIARIO 1 2009 401 0 Diario de prueba diario.xlsx E"});
}

TEST_F(CargaExcel, UnaHojaDanadaNombraFilaYColumnaYNoCargaNada)
{
    std::int64_t debe = 0, haber = 0;
    FilasLibro filas = diario(120, debe, haber);
    filas[57][4] = T("12,3,4");      // row 58, column E
    filas[90][1] = T("31/13/2009");  // row 91, column B
    const Convertido conv = convierte(libros.hoja(filas), asignacionDiario(), conTitulos(), sinProgreso());
    EXPECT_EQ(conv.criticos, 2);
    EXPECT_EQ(conv.errores.size(), 2);
    EXPECT_TRUE(conv.errores.value(0).startsWith("Fila 58, columna E (Importe al debe)"))
        << conv.errores.value(0).toStdString();
    EXPECT_TRUE(conv.errores.value(1).startsWith("Fila 91, columna B (Fecha)")) << conv.errores.value(1).toStdString();
    EXPECT_THROW(carga(con(), conv, parametros(), sinProgreso()), importacion::ErrorImportacion);
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS_PENDIENTES", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 0);
    EXPECT_EQ(contarFilas("PRO_ASIENTOS_PENDIENTES", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 0);
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 0);
}

// A journal saved by a spreadsheet program, its cells written each way such programs write them (shared
// strings, numbers stored as text, built-in and custom date styles, inline texts, amounts left with the
// binary noise of a formula), loads line by line to the cent.
TEST_F(CargaExcel, UnLibroGuardadoPorUnaHojaDeCalculoSeCargaAlCentimo)
{
    const QList<ApunteCliente> apuntes = {
        {1, {2009, 1, 2}, "430000001", "Factura nº 1 Muñoz", 123456, 0},
        {1, {2009, 1, 2}, "700000001", "Venta <A & B>", 0, 123456},
        {2, {2009, 10, 9}, "572000001", "Cobro", 9876543, 0},
        {2, {2009, 10, 9}, "430000001", "Cobro", 0, 9876543},
        {3, {2009, 12, 31}, "600000001", "Abono", -50010, 0},
        {3, {2009, 12, 31}, "400000001", "Abono", 0, -50010},
    };
    using G = CeldaGuardada;
    const auto euros = [](std::int64_t c, char marca, bool miles) {
        const std::int64_t a = c < 0 ? -c : c;
        QString e = QString::number(a / 100);
        for (qsizetype i = e.size() - 3; miles && i > 0; i -= 3)
            e.insert(i, '.');
        return (c < 0 ? "-" : "") + e + QChar::fromLatin1(marca) + QString::number(a % 100).rightJustified(2, '0');
    };
    // How each kind of cell is written: entry, date, account and concept, amounts; numbers shown in the
    // cell's kind (a number cell's text with a decimal point, a text cell's as a Spanish program writes it).
    struct Caso {
        const char* nombre;
        G::Tipo asiento, fecha, cuenta, concepto, importe;
        bool ruido;  // amounts computed by a formula: a binary fraction off the cent
    } casos[] = {
        {"números con estilo y fecha de serie", G::Numero, G::FechaSerie, G::Numero, G::Compartida, G::NumeroImporte,
         false},
        {"números guardados como texto, fecha de formato propio", G::Compartida, G::FechaPropia, G::Compartida,
         G::Compartida, G::Compartida, false},
        {"textos en línea, fechas como texto", G::EnLinea, G::EnLinea, G::EnLinea, G::EnLinea, G::EnLinea, false},
        {"importes con el ruido binario de una fórmula", G::Numero, G::FechaSerie, G::Numero, G::Compartida,
         G::NumeroImporte, true},
    };
    const auto linea = [&](const Caso& c, const ApunteCliente& a) {
        const bool fechaSerie = c.fecha == G::FechaSerie || c.fecha == G::FechaPropia;
        const bool importeTexto = c.importe == G::Compartida || c.importe == G::EnLinea;
        const auto importe = [&](std::int64_t centimos) {
            if (c.ruido)
                return QString::number(double(centimos) / 100 + 1e-12, 'g', 17);
            return euros(centimos, importeTexto ? ',' : '.', c.importe == G::Compartida);
        };
        return QList<G>{{c.asiento, QString::number(a.asiento)},
                        {c.fecha, fechaSerie ? QString::number(QDate(1899, 12, 30).daysTo(a.fecha))
                                             : a.fecha.toString("dd/MM/yyyy")},
                        {c.cuenta, a.cuenta},
                        {c.concepto, QString::fromUtf8(a.concepto)},
                        {c.importe, importe(a.debe)},
                        {c.importe, importe(a.haber)}};
    };
    QStringList esperadas;
    std::int64_t debe = 0, haber = 0;
    for (const ApunteCliente& a : apuntes) {
        esperadas << QString::number(a.asiento) + "|" + a.fecha.toString("yyyy-MM-dd") + "|" + a.cuenta + "|" +
                         QString::fromUtf8(a.concepto) + "|" + euros(a.debe, '.', false) + "|" +
                         euros(a.haber, '.', false);
        debe += a.debe;
        haber += a.haber;
    }
    for (const Caso& c : casos)
        for (const bool antiguo : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (antiguo ? " (.xls)" : " (.xlsx)"));
            limpia();
            QList<QList<G>> filas{{{G::Compartida, "Asiento"},
                                   {G::Compartida, "Fecha"},
                                   {G::Compartida, "Cuenta"},
                                   {G::Compartida, "Concepto"},
                                   {G::Compartida, "Debe"},
                                   {G::Compartida, "Haber"}}};
            for (const ApunteCliente& a : apuntes)
                filas << linea(c, a);
            const QString ruta = antiguo ? libros.xlsGuardado(filas) : libros.libroGuardado(filas);
            const Convertido conv =
                convierte(LibrosDePrueba::lee(ruta), asignacionDiario(), conTitulos(), sinProgreso());
            EXPECT_EQ(conv.criticos, 0) << conv.errores.join(" / ").toStdString();
            // the rows streamed from the file give the same conversion as the sheet read whole
            esLaMismaConversion(convierteLibro(ruta, 0, asignacionDiario(), conTitulos(), sinProgreso()), conv);
            if (conv.criticos > 0)
                continue;
            EXPECT_EQ(carga(con(), conv, parametros(), sinProgreso()).filas, apuntes.size());
            EXPECT_EQ(filasTexto("SELECT NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM "
                                 "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? ORDER BY ID",
                                 {kProyecto_excel}, '|'),
                      esperadas);
            EXPECT_EQ(
                filasTexto("SELECT SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE "
                           "ID_PROYECTO = ?",
                           {kProyecto_excel}),
                QStringList{euros(debe, '.', false) + " " + euros(haber, '.', false)});
        }
}

// A journal written by Python's openpyxl: its formulas carry no result ("<f>…</f><v></v>", "<v/>" or no
// <v>), so nothing but computing them gives the amounts. 51 entries of four lines: a purchase, its VAT as
// a formula, the supplier's credit for the base and the VAT's credit (a formula over the VAT's formula in
// every other entry). The preview shows the computed amounts, every line is staged with its own and the journal
// balances to the cent on the totals the test works out itself. A formula that cannot be computed is
// refused naming its row and column, and nothing is loaded.
TEST_F(CargaExcel, UnDiarioDeOpenpyxlConFormulasSinResultadoSeCalculaYCuadraAlCentimo)
{
    using G = CeldaGuardada;
    const G::Tipo vacias[] = {G::FormulaVacia, G::FormulaVaciaCorta, G::Formula};
    const auto euros = [](std::int64_t c) {
        return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, '0');
    };
    QList<QList<G>> filas{{{G::EnLinea, "Asiento"},
                           {G::EnLinea, "Fecha"},
                           {G::EnLinea, "Cuenta"},
                           {G::EnLinea, "Concepto"},
                           {G::EnLinea, "Debe"},
                           {G::EnLinea, "Haber"}}};
    std::int64_t debe = 0, haber = 0;
    QStringList ivas;  // the VAT line of each entry as the staging table must hold it
    int formulas = 0;
    for (int e = 0; e < 51; ++e) {
        // a base whose VAT at 21 % never ends in half a cent
        std::int64_t base = 1000 + std::int64_t(e) * 7919 % 987654;
        if (base * 21 % 100 == 50)
            ++base;
        const std::int64_t iva = (base * 21 + 50) / 100;
        const QString fecha = QString::number(QDate(1899, 12, 30).daysTo(QDate(2009, 1, 1).addDays(e * 7)));
        const int r1 = int(filas.size()) + 1;  // the sheet row of the purchase
        const auto linea = [&](const char* cuenta, const G& d, const G& h) {
            filas << QList<G>{{G::Numero, QString::number(e + 1)},
                              {G::FechaSerie, fecha},
                              {G::EnLinea, cuenta},
                              {G::EnLinea, QString("Factura %1").arg(e + 1)},
                              d,
                              h};
        };
        const G vacia{G::Numero, "0"};
        const G::Tipo tipo = vacias[e % 3];
        linea("60000001", {G::Numero, euros(base)}, vacia);
        linea("47200001", {tipo, QString("ROUND(E%1*0.21,2)").arg(r1)}, vacia);
        linea("40000001", vacia, {G::Numero, euros(base)});
        linea("47500001", vacia, e % 2 ? G{tipo, QString("E%1").arg(r1 + 1)} : G{G::Numero, euros(iva)});
        formulas += 1 + e % 2;
        debe += base + iva;
        haber += base + iva;
        ivas << QString::number(e + 1) + " 47200001 " + euros(iva) + " 0.00";
    }
    ASSERT_EQ(filas.size(), 205);
    ASSERT_EQ(formulas, 76);
    const QString ruta = libros.libroGuardado(filas);

    // the preview shows the VAT the formula computes, as the cell's general format shows it
    const hoja_excel::Vista vista = hoja_excel::leeVista(ruta, 0).vista;
    ASSERT_EQ(vista.filas(), 205);
    EXPECT_EQ(vista.texto(2, 4), QString::number(double((1000 * 21 + 50) / 100) / 100).replace('.', ','));

    const Convertido conv = convierteLibro(ruta, 0, asignacionDiario(), conTitulos(), sinProgreso());
    ASSERT_EQ(conv.criticos, 0) << conv.errores.join(" / ").toStdString();
    EXPECT_EQ(conv.escritas, 204);
    EXPECT_EQ(carga(con(), conv, parametros(), sinProgreso()).filas, 204);
    EXPECT_EQ(filasTexto("SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER), SUM(IMPORTE_DEBE = 0 AND "
                         "IMPORTE_HABER = 0) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                         {kProyecto_excel}),
              QStringList{"204 " + euros(debe) + " " + euros(haber) + " 0"});
    EXPECT_EQ(filasTexto("SELECT NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, IMPORTE_HABER FROM "
                         "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND CUENTA = '47200001' ORDER BY ID",
                         {kProyecto_excel}),
              ivas);
    EXPECT_EQ(filasTexto("SELECT SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? "
                         "AND CUENTA = '47500001'",
                         {kProyecto_excel}),
              filasTexto("SELECT SUM(IMPORTE_DEBE) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? "
                         "AND CUENTA = '47200001'",
                         {kProyecto_excel}));

    // a formula naming a function no spreadsheet knows: refused at its row and column, nothing loaded
    limpia();
    filas[10][4] = G{G::FormulaVacia, "NOEXISTE(E10)"};
    const Convertido mala =
        convierteLibro(libros.libroGuardado(filas), 0, asignacionDiario(), conTitulos(), sinProgreso());
    EXPECT_EQ(mala.criticos, 1);
    EXPECT_TRUE(mala.errores.value(0).startsWith("Fila 11, columna E (Importe al debe)"))
        << mala.errores.join(" / ").toStdString();
    EXPECT_THROW(carga(con(), mala, parametros(), sinProgreso()), importacion::ErrorImportacion);
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS_PENDIENTES", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 0);
}

TEST_F(CargaExcel, DosImportacionesDelMismoAgnoSonDosVersionesYNadaGrabadoSeBorra)
{
    // a version reviewed earlier: its journal lines and register row stay
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
        "IMPORTE_DEBE, IMPORTE_HABER) VALUES (1, ?, 2009, 1, 1, '43000001', 5, 0)",
        {kProyecto_excel});
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, OPERATIVA) "
        "VALUES (900001, ?, 'DIARIO', 2009, 1, 1)",
        {kProyecto_excel});
    std::int64_t debe = 0, haber = 0;
    const Convertido uno =
        convierte(libros.hoja(diario(10, debe, haber)), asignacionDiario(), conTitulos(), sinProgreso());
    const Convertido dos =
        convierte(libros.hoja(diario(7, debe, haber)), asignacionDiario(), conTitulos(), sinProgreso());
    EXPECT_EQ(carga(con(), uno, parametros(), sinProgreso()).version, 2);
    EXPECT_EQ(carga(con(), dos, parametros(), sinProgreso()).version, 3);
    EXPECT_EQ(filasTexto("SELECT VERSION, COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? "
                         "GROUP BY VERSION ORDER BY VERSION",
                         {kProyecto_excel}),
              (QStringList{"2 10", "3 7"}));
    EXPECT_EQ(filasTexto("SELECT VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY VERSION",
                         {kProyecto_excel}),
              (QStringList{"1 1", "2 0", "3 0"}));
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 1);
}

// A workbook's lines wait in the journal out of the readers' sight until the version's commit, which
// moves none of them but the special entries' and goes once; a load that fails on a line or is
// cancelled, and a commit the server refuses, leave the journal as the readers had it.
TEST_F(CargaExcel, ElDiarioDelLibroEsperaEnElDiarioYSeGrabaUnaVez)
{
    // the version committed earlier
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
        "IMPORTE_DEBE, IMPORTE_HABER, MARCA) VALUES (1, ?, 2009, 1, 1, '43000001', 5, 0, 'NOR')",
        {kProyecto_excel});
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION, OPERATIVA, REVISADO) "
        "VALUES (900001, ?, 'DIARIO', 2009, 1, 1, 'SI')",
        {kProyecto_excel});
    // what the readers see, the lines waiting, the staging rows and the register
    const auto lectores = [] {
        return filasTexto(
                   "SELECT 'D', VERSION, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
                   "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? GROUP BY VERSION ORDER BY VERSION",
                   {kProyecto_excel}) +
               filasTexto(
                   "SELECT 'E', VERSION, NUMERO_ASIENTO, MARCA, COUNT(*), SUM(IMPORTE_DEBE) FROM "
                   "PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? GROUP BY VERSION, "
                   "NUMERO_ASIENTO, MARCA",
                   {kProyecto_excel});
    };
    const auto esperando = [] {
        return filasTexto(
                   "SELECT 'P', VERSION, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
                   "PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? GROUP BY VERSION",
                   {kProyecto_excel}) +
               filasTexto("SELECT 'S', COUNT(*) FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?",
                          {kProyecto_excel}) +
               filasTexto(
                   "SELECT 'R', VERSION, COALESCE(REVISADO, '-') FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? "
                   "ORDER BY VERSION",
                   {kProyecto_excel});
    };
    const QStringList antiguas = lectores(), antes = esperando();
    std::int64_t debe = 0, haber = 0;
    const Convertido conv =
        convierte(libros.hoja(diario(1500, debe, haber)), asignacionDiario(), conTitulos(), sinProgreso());
    ASSERT_EQ(conv.criticos, 0);

    // the load refused by the server on its third line
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLO_CARGA BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW "
                   "BEGIN SET @lineas_cargadas = @lineas_cargadas + 1; IF @lineas_cargadas = 3 THEN "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    con().ejecuta("SET @lineas_cargadas = 0");
    EXPECT_THROW(carga(con(), conv, parametros(), sinProgreso()), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_CARGA");
    EXPECT_EQ(con().consulta("SELECT @lineas_cargadas").valor(0, 0).toInt(), 3);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(esperando(), antes);
    // the load cancelled
    CancelaAlGrabar corta;
    EXPECT_THROW(carga(con(), conv, parametros(), corta), Cancelado);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(esperando(), antes);

    const auto euros = [](std::int64_t c) {
        return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, '0');
    };
    const ResultadoCarga r = carga(con(), conv, parametros(), sinProgreso());
    ASSERT_EQ(r.version, 2);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(esperando(), (QStringList{"P 2 1500 " + euros(debe) + " " + euros(haber), "S 0", "R 1 SI", "R 2 -"}));

    // the commit refused by the server on the second line of the closing entry (750) it moves
    const revision_asientos::Version v{kProyecto_excel, 2009, r.version};
    const auto cierre = revision_asientos::Especiales::desdeTexto("", "", "750");
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLO_GRABACION BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS_ESPECIALES "
                   "FOR EACH ROW BEGIN SET @especiales = @especiales + 1; IF @especiales = 2 THEN "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo de prueba'; END IF; END");
    con().ejecuta("SET @especiales = 0");
    QList<importacion::Linea> log;
    const bool refusada = revision_asientos::grabarAsientos(con(), v, cierre, log);
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_GRABACION");
    EXPECT_FALSE(refusada);
    EXPECT_EQ(lectores(), antiguas);
    EXPECT_EQ(esperando(), (QStringList{"P 2 1500 " + euros(debe) + " " + euros(haber), "S 0", "R 1 SI", "R 2 -"}));

    log.clear();
    ASSERT_TRUE(revision_asientos::grabarAsientos(con(), v, cierre, log));
    // the closing entry's two lines (rows 1499 and 1500 of the sheet) are special ones; every other line is
    // where it was loaded, and the version's lines add up to the sheet's totals to the cent
    const QStringList grabadas = lectores();
    ASSERT_EQ(grabadas.size(), 3);
    EXPECT_EQ(grabadas[0], antiguas[0]);
    EXPECT_TRUE(grabadas[1].startsWith("D 2 1498 ")) << grabadas[1].toStdString();
    EXPECT_TRUE(grabadas[2].startsWith("E 2 750 CIE 2 ")) << grabadas[2].toStdString();
    EXPECT_EQ(filasTexto("SELECT SUM(D), SUM(H), COUNT(DISTINCT ID) FROM (SELECT ID, IMPORTE_DEBE AS D, IMPORTE_HABER "
                         "AS H FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND VERSION = 2 UNION ALL SELECT ID, "
                         "IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? AND "
                         "VERSION = 2) L",
                         {kProyecto_excel, kProyecto_excel}),
              QStringList{euros(debe) + " " + euros(haber) + " 1500"});
    EXPECT_EQ(esperando(), (QStringList{"S 0", "R 1 SI", "R 2 SI"}));
    EXPECT_EQ(contarFilas("PRO_ASIENTOS_PENDIENTES", QString("ID_PROYECTO = %1").arg(kProyecto_excel)), 0);

    // once: a second commit of the version finds nothing to commit and changes nothing
    log.clear();
    EXPECT_FALSE(revision_asientos::grabarAsientos(con(), v, cierre, log));
    EXPECT_EQ(log.last().texto, revision_asientos::kSinAsientosPorGrabar.arg(2).arg(2009));
    EXPECT_EQ(lectores(), grabadas);
}

TEST_F(CargaExcel, DosSesionesALaVezNumeranDosVersiones)
{
    std::int64_t debe = 0, haber = 0;
    const Convertido conv =
        convierte(libros.hoja(diario(5, debe, haber)), asignacionDiario(), conTitulos(), sinProgreso());
    // the first session has numbered its version and not committed yet
    Conexion primera, segunda;
    primera.abrir(parametrosServidor(nombreBase()));
    segunda.abrir(parametrosServidor(nombreBase()));
    const long long idSegunda = segunda.consulta("SELECT CONNECTION_ID()").valor(0, 0).toLongLong();
    std::optional<Transaccion> t;
    t.emplace(primera);
    const int v1 = importacion::reservaVersion(primera, kProyecto_excel, "DIARIO", 2009);
    importacion::RegistroVersion reg;
    reg.proyecto = kProyecto_excel;
    reg.tipo = "DIARIO";
    reg.agno = 2009;
    reg.version = v1;
    reg.fechaDatos = QDate(2009, 12, 31);
    importacion::registraVersion(primera, reg);
    // the second session's load waits for the register, then numbers after it
    int v2 = 0;
    std::string fallo;
    std::thread otra([&] {
        try {
            v2 = carga(segunda, conv, parametros(), sinProgreso()).version;
        } catch (const std::exception& e) {
            fallo = e.what();
        }
    });
    const bool espera = esperaSentenciaEnCurso(idSegunda, "FOR UPDATE");
    EXPECT_TRUE(espera);
    t->commit();
    otra.join();
    EXPECT_EQ(fallo, "");
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 2);
    EXPECT_EQ(
        filasTexto("SELECT VERSION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY VERSION", {kProyecto_excel}),
        (QStringList{"1", "2"}));
}

}  // namespace
}  // namespace diario_excel
