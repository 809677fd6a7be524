#include "platform/widgets/grid.h"
#include "platform/widgets/grid_delegate.h"
#include "platform/widgets/grid_model.h"
#include "platform/widgets/widget_error.h"
#include "vigia_modelo.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// A journal by account: two accounts, each with lines on two dates. Amounts are decimal text, as the
// database hands them over.
class GridDiario : public ::testing::Test {
protected:
    enum { SUBCUENTA, FECHA, ASIENTO, CONCEPTO, DEBE, HABER };

    void SetUp() override
    {
        vigia = std::make_unique<VigiaModelo>(grid.model());
        grid.setCols(6);
        const char* keys[] = {"SUBCUENTA", "FECHA", "ASIENTO", "CONCEPTO", "DEBE", "HABER"};
        for (int c = 0; c < 6; ++c) {
            grid.setColumnKey(c, keys[c]);
            grid.setColumnCaption(c, keys[c]);
        }
        grid.setColumnFormat(DEBE, "#,##0.00");
        grid.setColumnFormat(HABER, "#,##0.00");
        grid.setColumnMoney(DEBE, true);
        grid.setColumnMoney(HABER, true);
        const QDate d1(2024, 1, 5), d2(2024, 2, 1), d3(2024, 3, 1);
        grid.load({
            {430001, d1, 1, "Factura A", "100.10", "0"},
            {430001, d1, 2, "Factura B", "0.20", ""},
            {430001, d2, 3, "Cobro", "0", "100.30"},
            {570000, d1, 1, "Caja", "0.10", "0"},
            {570000, d3, 4, "Pago", QVariant(), "0.10"},
        });
    }

    void subtotalizar()
    {
        const QColor acumulado(255, 157, 111), nivel1(255, 255, 192), nivel2(192, 255, 192);
        for (int c : {DEBE, HABER})
            grid.subtotal(-1, c, "#,##0.00,", acumulado, {}, true, "Acumulado");
        for (int c : {DEBE, HABER})
            grid.subtotal(SUBCUENTA, c, "#,##0.00,", nivel1);
        for (int c : {DEBE, HABER})
            grid.subtotal(FECHA, c, "#,##0.00,", nivel2);
    }

    struct Total {
        int fila;
        const char* debe;
        const char* haber;
    };
    // Total rows by grid row (the header is row 0), with the sums worked out by hand.
    const std::vector<Total> totales{
        {1, "100.40", "100.40"},  // Acumulado
        {2, "100.30", "100.30"},  // 430001
        {3, "100.30", "0.00"},    // 430001, 05/01/2024
        {6, "0.00", "100.30"},    // 430001, 01/02/2024
        {8, "0.10", "0.10"},      // 570000
        {9, "0.10", "0.00"},      // 570000, 05/01/2024
        {11, "0.00", "0.10"},     // 570000, 01/03/2024
    };

    void esperarTotales()
    {
        ASSERT_EQ(grid.rows(), 13);
        for (const Total& t : totales) {
            SCOPED_TRACE(t.fila);
            EXPECT_TRUE(grid.isSubtotal(t.fila));
            EXPECT_EQ(grid.text(t.fila, DEBE), t.debe);
            EXPECT_EQ(grid.text(t.fila, HABER), t.haber);
        }
        int datos = 0;
        for (int r = 1; r < grid.rows(); ++r)
            datos += grid.isSubtotal(r) ? 0 : 1;
        EXPECT_EQ(datos, 5);
    }

    void TearDown() override { vigia.reset(); }

    Grid grid;
    std::unique_ptr<VigiaModelo> vigia;  // every test of the journal runs under the model checker
};

TEST_F(GridDiario, SubtotalesPorNivelYAcumuladoExactos)
{
    subtotalizar();
    esperarTotales();
    EXPECT_EQ(grid.text(1, SUBCUENTA), "Acumulado");
    EXPECT_EQ(grid.displayText(1, DEBE), "100,40");
    EXPECT_EQ(grid.value(2, SUBCUENTA).toInt(), 430001);  // a level total shows its group's value
    EXPECT_EQ(grid.subtotalDepth(1), 0);
    EXPECT_EQ(grid.subtotalDepth(2), 1);
    EXPECT_EQ(grid.subtotalDepth(3), 2);
    EXPECT_EQ(grid.subtotalDepth(4), -1);
    EXPECT_EQ(grid.cellStyle(2, DEBE).back, QColor(255, 255, 192));
    EXPECT_TRUE(grid.cellStyle(2, DEBE).bold.value_or(false));
}

TEST_F(GridDiario, ComprimirYExpandirConservaLosTotales)
{
    subtotalizar();
    grid.setAllCollapsed(true);
    QList<int> visibles;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.isRowShown(r))
            visibles.append(r);
    // The grand total hides only the lines; each account's total hides its whole group.
    EXPECT_EQ(visibles, (QList<int>{1, 2, 8}));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    esperarTotales();

    grid.setCollapsed(2, false);
    EXPECT_TRUE(grid.isRowShown(3));
    EXPECT_FALSE(grid.isRowShown(4));  // its date total is still compressed

    grid.setAllCollapsed(false);
    EXPECT_EQ(grid.model()->rowCount(), 12);
    esperarTotales();
}

TEST_F(GridDiario, TotalesDebajoYRegrupadoSinDuplicar)
{
    grid.setSubtotalPosition(SubtotalPosition::Below);
    grid.subtotal(-1, DEBE, {}, {}, {}, true, "Acumulado");
    grid.subtotal(SUBCUENTA, DEBE);
    ASSERT_EQ(grid.rows(), 1 + 5 + 3);
    EXPECT_TRUE(grid.isSubtotal(4));  // after the three lines of 430001
    EXPECT_EQ(grid.text(4, DEBE), "100.30");
    EXPECT_EQ(grid.text(8, DEBE), "100.40");
    EXPECT_EQ(grid.text(8, SUBCUENTA), "Acumulado");

    grid.clearSubtotals();
    EXPECT_EQ(grid.rows(), 6);
    grid.subtotal(-1, DEBE);
    grid.subtotal(-1, DEBE);  // asked twice: still one total row
    EXPECT_EQ(grid.rows(), 7);
}

// Totals below their groups with three levels: each group's total closes after its innermost ones,
// and a compressed total hides exactly the rows above it that it sums.
TEST_F(GridDiario, TresNivelesDebajoCierranDeDentroAFuera)
{
    grid.setSubtotalPosition(SubtotalPosition::Below);
    subtotalizar();
    ASSERT_EQ(grid.rows(), 13);
    struct Fila {
        int fila;
        int nivel;  // subtotalDepth: -1 on a data row
        const char* debe;
    };
    const Fila filas[] = {{1, -1, "100.10"}, {2, -1, "0.20"},  {3, 2, "100.30"}, {4, -1, "0"},
                          {5, 2, "0.00"},    {6, 1, "100.30"}, {7, -1, "0.10"},  {8, 2, "0.10"},
                          {9, -1, ""},       {10, 2, "0.00"},  {11, 1, "0.10"},  {12, 0, "100.40"}};
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.fila);
        EXPECT_EQ(grid.subtotalDepth(f.fila), f.nivel);
        EXPECT_EQ(grid.text(f.fila, DEBE), f.debe);
    }
    EXPECT_EQ(grid.text(6, SUBCUENTA), "430001");
    EXPECT_EQ(grid.text(12, SUBCUENTA), "Acumulado");

    grid.setCollapsed(6, true);
    QList<int> visibles;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.isRowShown(r))
            visibles.append(r);
    EXPECT_EQ(visibles, (QList<int>{6, 7, 8, 9, 10, 11, 12}));
}

// A total row the caller wrote to keeps what it wrote when the level gains a column, and every total
// follows its column when columns move afterwards.
TEST_F(GridDiario, TotalEscritoYColumnasMovidasConservanLosTotales)
{
    subtotalizar();
    grid.setText(2, CONCEPTO, "Clientes");
    grid.subtotal(SUBCUENTA, ASIENTO);
    EXPECT_EQ(grid.text(2, CONCEPTO), "Clientes");
    EXPECT_EQ(grid.text(2, ASIENTO), "6");  // 1 + 2 + 3
    EXPECT_EQ(grid.text(2, DEBE), "100.30");
    EXPECT_EQ(grid.text(8, ASIENTO), "5");
    EXPECT_EQ(grid.text(3, ASIENTO), "");  // the date level sums no entry numbers

    grid.moveColumn(HABER, 0);
    const int debe = grid.columnIndex("DEBE"), haber = grid.columnIndex("HABER");
    ASSERT_EQ(haber, 0);
    for (const Total& t : totales) {
        SCOPED_TRACE(t.fila);
        EXPECT_EQ(grid.text(t.fila, debe), t.debe);
        EXPECT_EQ(grid.text(t.fila, haber), t.haber);
    }
    EXPECT_EQ(grid.text(1, grid.columnIndex("SUBCUENTA")), "Acumulado");
    EXPECT_EQ(grid.text(2, grid.columnIndex("CONCEPTO")), "Clientes");
    EXPECT_EQ(grid.value(11, grid.columnIndex("FECHA")), QDate(2024, 3, 1));  // the date total's caption
}

TEST_F(GridDiario, ColumnaPorClaveTrasMoverColumnas)
{
    grid.moveColumn(CONCEPTO, 5);  // as a loader moves a column last
    grid.moveColumn(HABER - 1, 0);
    EXPECT_EQ(grid.columnIndex("CONCEPTO"), 5);
    EXPECT_EQ(grid.columnIndex("HABER"), 0);
    EXPECT_EQ(grid.columnIndex("SUBCUENTA"), 1);
    EXPECT_EQ(grid.columnIndex("NO_EXISTE"), -1);
    EXPECT_EQ(grid.text(1, grid.columnIndex("CONCEPTO")), "Factura A");
    EXPECT_EQ(grid.text(3, grid.columnIndex("HABER")), "100.30");
    EXPECT_EQ(grid.columnCaption(grid.columnIndex("HABER")), "HABER");

    grid.subtotal(grid.columnIndex("SUBCUENTA"), grid.columnIndex("HABER"));
    EXPECT_EQ(grid.text(1, grid.columnIndex("HABER")), "100.30");
    EXPECT_EQ(grid.text(5, grid.columnIndex("HABER")), "0.10");
}

TEST_F(GridDiario, OrdenaPorLasColumnasConOrdenDeIzquierdaADerecha)
{
    grid.setValue(1, SUBCUENTA, "9");  // as text "9" would come after "570000"
    grid.setColumnSort(SUBCUENTA, SortSetting::NumericAscending);
    grid.setColumnSort(ASIENTO, SortSetting::GenericDescending);
    grid.sortByColumnSettings();
    QStringList orden;
    for (int r = 1; r < grid.rows(); ++r)
        orden.append(grid.text(r, SUBCUENTA) + "/" + grid.text(r, ASIENTO));
    EXPECT_EQ(orden, (QStringList{"9/1", "430001/3", "430001/2", "570000/4", "570000/1"}));
}

// Loaded rows sorted by several columns come in the order a plain stable sort of their values gives,
// whatever runs of equal values they hold (an account's lines, a day's) and whichever later columns
// break the ties.
TEST(Rejilla, OrdenDeFilasCargadasConValoresRepetidos)
{
    enum { SUBCUENTA, FECHA, ASIENTO, CONCEPTO, ORIGEN };
    struct Fila {
        int cuenta;
        QDate fecha;
        int asiento;
        QString concepto;
    };
    std::vector<Fila> filas;
    QVector<QVector<QVariant>> datos;
    for (int i = 0; i < 90; ++i) {
        // runs of 7 lines of one account, which comes back later; runs of 3 of one day, 2 of one entry
        const Fila f{430000 + (i / 7) % 4 * 10, QDate(2024, 1, 1).addDays((i / 3) % 5), (i / 2) % 9,
                     QStringLiteral("Concepto %1").arg((i * 37) % 11)};
        filas.push_back(f);
        datos.append({f.cuenta, f.fecha, f.asiento, f.concepto, i});
    }
    using Clave = std::pair<int, SortSetting>;
    const std::vector<std::vector<Clave>> casos{
        {{SUBCUENTA, SortSetting::NumericAscending},
         {FECHA, SortSetting::GenericAscending},
         {ASIENTO, SortSetting::NumericDescending},
         {CONCEPTO, SortSetting::GenericAscending}},
        {{FECHA, SortSetting::GenericDescending}, {CONCEPTO, SortSetting::StringAscending}},
        {{SUBCUENTA, SortSetting::NumericDescending}, {CONCEPTO, SortSetting::GenericDescending}},
    };
    for (size_t caso = 0; caso < casos.size(); ++caso) {
        SCOPED_TRACE(caso);
        Grid grid;
        grid.load(datos, {"SUBCUENTA", "FECHA", "ASIENTO", "CONCEPTO", "ORIGEN"});
        for (const Clave& c : casos[caso])
            grid.setColumnSort(c.first, c.second);
        grid.sortByColumnSettings();
        std::vector<int> esperado(filas.size());
        std::iota(esperado.begin(), esperado.end(), 0);
        std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) {
            for (const Clave& c : casos[caso]) {
                const Fila &x = filas[size_t(a)], &y = filas[size_t(b)];
                const int d = c.first == SUBCUENTA ? (x.cuenta > y.cuenta) - (x.cuenta < y.cuenta)
                              : c.first == FECHA   ? (x.fecha > y.fecha) - (x.fecha < y.fecha)
                              : c.first == ASIENTO ? (x.asiento > y.asiento) - (x.asiento < y.asiento)
                                                   : x.concepto.compare(y.concepto, Qt::CaseInsensitive);
                if (d != 0)
                    return c.second == SortSetting::NumericDescending || c.second == SortSetting::GenericDescending
                               ? d > 0
                               : d < 0;
            }
            return false;
        });
        std::vector<int> orden;
        for (int r = 1; r < grid.rows(); ++r)
            orden.push_back(grid.value(r, ORIGEN).toInt());
        EXPECT_EQ(orden, esperado);
    }
}

TEST_F(GridDiario, ValoresRepetidosSeMuestranUnaVez)
{
    grid.setColumnMerge(SUBCUENTA, true);
    grid.setMergeCells(true);
    EXPECT_EQ(grid.model()->index(0, SUBCUENTA).data().toString(), "430001");
    EXPECT_EQ(grid.model()->index(1, SUBCUENTA).data().toString(), "");
    EXPECT_EQ(grid.model()->index(3, SUBCUENTA).data().toString(), "570000");
    EXPECT_EQ(grid.value(2, SUBCUENTA).toInt(), 430001);
    grid.subtotal(SUBCUENTA, DEBE);
    // The first line under a total row shows its value again.
    EXPECT_EQ(grid.model()->index(1, SUBCUENTA).data().toString(), "430001");
}

TEST_F(GridDiario, ExportaAXlsx)
{
    subtotalizar();
    QTemporaryDir dir;
    const QString path = dir.filePath("diario.xlsx");
    grid.exportXlsx(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), "PK");
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed: content not checked";
    QProcess p;
    p.start(unzip, {"-p", path, "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(p.waitForFinished());
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(xml.contains("Acumulado"));
    EXPECT_TRUE(xml.contains("<v>100.4</v>"));
    EXPECT_TRUE(xml.contains("Factura A"));

    EXPECT_THROW(grid.exportXlsx(dir.filePath("no/existe/x.xlsx")), WidgetError);
}

TEST(Rejilla, FilasFijasYCabecera)
{
    Grid grid;
    grid.setCols(2);
    grid.setText(0, 1, "Importe");
    EXPECT_EQ(grid.columnCaption(1), "Importe");
    EXPECT_EQ(grid.rows(), 1);
    grid.addItem("a\t1");
    grid.addItem("b\t2");
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.text(2, 0), "b");
    grid.removeRow(1);
    EXPECT_EQ(grid.text(1, 0), "b");
    grid.setFixedRows(0);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.text(0, 0), "b");
}

TEST(Rejilla, CargaDesdeUnaFuenteDeFilas)
{
    struct Fuente : GridSource {
        int n = 0;
        int columnCount() const override { return 2; }
        QString columnName(int c) const override { return c == 0 ? "CODIGO" : "IMPORTE"; }
        bool next(QVector<QVariant>& row) override
        {
            if (n == 3)
                return false;
            row = {QString("C%1").arg(n), 0.1 * ++n};
            return true;
        }
    } fuente;
    Grid grid;
    grid.load(fuente);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.columnIndex("IMPORTE"), 1);
    EXPECT_EQ(grid.columnCaption(0), "CODIGO");
    grid.setColumnMoney(1, true);
    grid.subtotal(-1, 1);
    EXPECT_EQ(grid.text(1, 1), "0.60");  // 0.1 + 0.2 + 0.3 in doubles is 0.6000000000000001
}

TEST(Rejilla, AnchosEnTwipsYAutoAnchoConTope)
{
    Grid grid;
    grid.setCols(3);
    grid.setColumnWidthTwips(0, 1545);
    EXPECT_NEAR(grid.columnWidthTwips(0), 1545, 15);  // one pixel
    grid.load({{"x", QString(200, u'W'), "corto"}});
    grid.autoSize(1, 2, 2000);
    EXPECT_NEAR(grid.columnWidthTwips(1), 2000, 15);
    EXPECT_LT(grid.columnWidthTwips(2), 2000);
    EXPECT_GT(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance("corto"));
    grid.setColHidden(1, true);
    grid.setColHidden(1, false);
    EXPECT_NEAR(grid.columnWidthTwips(1), 2000, 15) << "showing a column again keeps its width";
}

// Paints a grid with every display feature on: totals, compressed rows, merged cells, cell styles,
// a fixed column and a hidden one.
TEST(Rejilla, PintaConTodasLasOpciones)
{
    Grid grid;
    VigiaModelo vigia(grid.model());
    grid.setCols(4);
    grid.load(
        {{1, "a", 1.5, QDate(2024, 1, 2)}, {1, "a", 2.5, QDate(2024, 1, 2)}, {2, "b", QString("3,25"), QVariant()}});
    grid.setColumnFormat(2, "#,##0.00");
    grid.setColumnFormat(3, "dd/mm/yyyy");
    grid.setColumnMerge(1, true);
    grid.setMergeCells(true);
    grid.subtotal(-1, 2, "#,##0.00,", QColor(255, 157, 111), {}, true, "Acumulado");
    grid.subtotal(0, 2, "#,##0.00,", QColor(255, 255, 192));
    CellStyle propuesto;
    propuesto.fore = Qt::red;
    propuesto.italic = true;
    grid.setCellStyle(3, 0, 4, 3, propuesto);
    grid.setFixedCols(1);
    grid.setColHidden(3, true);
    grid.setGridColor(QColor(177, 205, 224));
    grid.resize(500, 300);
    grid.show();
    grid.setCollapsed(2, true);
    EXPECT_FALSE(grid.grab().isNull());
    EXPECT_DOUBLE_EQ(grid.value(1, 2).toDouble(), 7.25);  // 1.5 + 2.5 + "3,25" typed with a comma
    EXPECT_EQ(grid.cellStyle(3, 1).italic, true);
    grid.setAllCollapsed(false);
    EXPECT_FALSE(grid.grab().isNull());
}

// A figure too wide for its column shows "#" across the cell, as the spreadsheet view and the printed sheet
// do, never shortened with "…" (which keeps its first digits) nor cut (which drops its minus sign): an
// amount of a money column and an amount a workbook's preview holds as text. A figure that fits, and a
// text that is no figure, show as before.
TEST(Rejilla, UnaCifraQueNoCabeSeMuestraConAlmohadillas)
{
    Grid grid;
    grid.setFixedRows(0);
    grid.setCols(2);
    grid.setColumnFormat(0, "#,##0.00");
    grid.setColumnMoney(0, true);
    grid.setColumnAlignment(0, Qt::AlignRight);
    grid.setColumnAlignment(1, Qt::AlignRight);
    const QString negativo = "-9.993.876,48", positivo = "9.993.876,48";
    grid.load({{QString("-9993876.48"), negativo}, {QString("9993876.48"), positivo}, {QVariant(), QVariant()}});
    ASSERT_EQ(grid.displayText(0, 0), negativo);
    grid.show();
    const QFontMetrics fm = grid.fontMetrics();
    const int margen = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    // the room a cell's text has in a column `ancho` pixels wide: the cell (less its grid line) and margins
    const auto huecoDe = [&](int ancho) {
        grid.setColumnWidth(0, ancho);
        return grid.visualRect(grid.model()->index(0, 0)).width() - margen;
    };
    // room for the figure without its sign, not with it (widths as the text is laid out)
    const QFontMetricsF fmf(grid.font());
    const int ancho = int(std::ceil(fmf.horizontalAdvance(positivo))) + (200 - huecoDe(200));
    const int hueco = huecoDe(ancho);
    ASSERT_GE(hueco, fmf.horizontalAdvance(positivo));
    ASSERT_LT(hueco, fmf.horizontalAdvance(negativo));
    grid.setColumnWidth(1, ancho);
    QString almohadillas(std::max(0, hueco / fm.horizontalAdvance(u'#')), u'#');
    while (fmf.horizontalAdvance(almohadillas) > hueco)
        almohadillas.chop(1);
    ASSERT_GT(almohadillas.size(), 3);
    grid.setText(2, 0, almohadillas);
    grid.setText(2, 1, almohadillas);
    grid.clearSelection();
    grid.setCurrentIndex({});
    QApplication::processEvents();
    const QImage imagen = grid.viewport()->grab().toImage();
    const auto celda = [&](int r, int c) {
        return imagen.copy(grid.columnViewportPosition(c) + 1, grid.rowViewportPosition(r) + 1,
                           grid.columnWidth(c) - 2, grid.rowHeight(r) - 2);
    };
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(celda(0, c), celda(2, c)) << "the negative figure does not show as #";
        EXPECT_NE(celda(1, c), celda(2, c)) << "a figure that fits shows whole";
    }
    EXPECT_EQ(GridDelegate::fittedFigure(negativo, fmf, hueco), almohadillas);
    EXPECT_EQ(GridDelegate::fittedFigure(negativo, fmf, 0), "");

    // what counts as a figure
    const struct {
        QVariant valor;
        bool numerica;
        bool cifra;
    } casos[] = {
        {QString("-1.234,56"), false, true}, {QString("12.5"), false, true},     {QString("7%"), false, true},
        {1234567, false, true},              {QString("43000001"), false, false}, {QString("43000001"), true, true},
        {QString("31/12/2009"), false, false}, {QString("Factura 12,5"), false, false}, {QString("1.2.3"), false, false},
    };
    Grid tipos;
    tipos.setFixedRows(0);
    tipos.setCols(2);
    tipos.setColumnType(1, ColumnType::Double);
    tipos.setRows(1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        const int col = c.numerica ? 1 : 0;
        tipos.setValue(0, col, c.valor);
        EXPECT_EQ(tipos.model()->index(0, col).data(GridModel::FigureRole).toBool(), c.cifra);
    }
}

}  // namespace

// An empty grid sized before its window is shown keeps its captions readable; a hidden header does not
// count.
TEST(RejillaAutoAncho, SinFilasAjustaALasCabeceras)
{
    struct Caso {
        bool cabeceraOculta;
    };
    for (const Caso c : {Caso{false}, Caso{true}}) {
        SCOPED_TRACE(c.cabeceraOculta);
        Grid grid;
        grid.setCols(2);
        grid.setColumnCaption(0, QStringLiteral("Razón social del cliente"));
        grid.setColumnCaption(1, QStringLiteral("Apellidos"));
        grid.horizontalHeader()->setHidden(c.cabeceraOculta);
        grid.autoSize(0, 1);
        const QFontMetrics fm(grid.horizontalHeader()->font());
        if (c.cabeceraOculta)
            EXPECT_LT(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("Razón social del cliente")));
        else
            EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("Razón social del cliente")));
    }
}
