#include "platform/spreadsheet/spreadsheet_view.h"
#include "file_fixtures.h"
#include "platform/spreadsheet/dialogs.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "platform/spreadsheet/workbook_io.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace spreadsheet;

namespace {

class VistaHoja : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(800, 600);
        view.show();
        view.workbook().setNumber(0, CellRef{0, 0}, 10);
        view.workbook().setNumber(0, CellRef{1, 0}, 5);
        view.workbook().setFormula(0, CellRef{2, 0}, QStringLiteral("SUM(A1:A2)"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Every test runs under Qt's checker of the model's contract: a broken signal or index stops it.
        tester = std::make_unique<QAbstractItemModelTester>(view.table()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override { tester.reset(); }

    QPoint centre(int row, int col) const
    {
        return view.table()->visualRect(view.table()->model()->index(row, col)).center();
    }

    QLineEdit* editor() const { return view.table()->viewport()->findChild<QLineEdit*>(); }

    void typeInto(int row, int col, const QString& text)
    {
        QWidget* vp = view.table()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, centre(row, col));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, centre(row, col));
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();  // the item view commits the editor through a queued call
    }

    SpreadsheetView view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

}  // namespace

TEST_F(VistaHoja, EdicionRecalculaDependientes)
{
    typeInto(0, 0, QStringLiteral("32"));
    EXPECT_EQ(view.workbook().value(0, CellRef{0, 0}).number, 32);
    EXPECT_EQ(view.table()->model()->index(2, 0).data().toString(), "37");
}

TEST_F(VistaHoja, EdicionCanceladaConservaElValor)
{
    // Cancelled at the start: no editor opens.
    QObject::connect(&view, &SpreadsheetView::startEdit, [](int, int, bool& cancel) { cancel = true; });
    QTest::mouseDClick(view.table()->viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(view.workbook().value(0, CellRef{0, 0}).number, 10);
}

TEST_F(VistaHoja, EdicionCanceladaAlFinalOConEscapeConservaElValor)
{
    bool cancelEnd = true;
    QObject::connect(&view, &SpreadsheetView::endEdit, [&](int, int, QString&, bool& cancel) { cancel = cancelEnd; });
    typeInto(0, 0, QStringLiteral("99"));
    EXPECT_EQ(view.workbook().value(0, CellRef{0, 0}).number, 10);

    cancelEnd = false;
    QTest::mouseDClick(view.table()->viewport(), Qt::LeftButton, {}, centre(1, 0));
    QLineEdit* e = editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("7"));
    QTest::keyClick(e, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view.workbook().value(0, CellRef{1, 0}).number, 5);
}

TEST_F(VistaHoja, FormulaInvalidaSeRechazaConUnMensaje)
{
    QString refused;
    QObject::connect(&view, &SpreadsheetView::entryRefused, [&](const QString& m) { refused = m; });
    typeInto(1, 0, QStringLiteral("=SUM(A1:"));
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(view.workbook().value(0, CellRef{1, 0}).number, 5);
}

TEST_F(VistaHoja, EventosSeDisparanEnOrden)
{
    QStringList events;
    QObject::connect(&view, &SpreadsheetView::mouseDown, [&](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        events << QStringLiteral("mouseDown %1").arg(int(b));
    });
    QObject::connect(&view, &SpreadsheetView::cellClicked,
                     [&](int r, int c) { events << QStringLiteral("click %1,%2").arg(r).arg(c); });
    QObject::connect(&view, &SpreadsheetView::cellDoubleClicked,
                     [&](int r, int c) { events << QStringLiteral("dblClick %1,%2").arg(r).arg(c); });
    QObject::connect(&view, &SpreadsheetView::startEdit,
                     [&](int r, int c, bool&) { events << QStringLiteral("startEdit %1,%2").arg(r).arg(c); });
    QObject::connect(&view, &SpreadsheetView::endEdit,
                     [&](int, int, QString& t, bool&) { events << QStringLiteral("endEdit ") + t; });
    QObject::connect(&view, &SpreadsheetView::focusLost, [&] { events << QStringLiteral("focusLost"); });

    QWidget* vp = view.table()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, centre(1, 2));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, centre(1, 2));
    QLineEdit* e = editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("4"));
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();

    QLineEdit outside;
    outside.show();
    outside.activateWindow();
    outside.setFocus();
    QApplication::processEvents();

    // Qt delivers the second press of a double click as the double-click event itself.
    const QStringList expected{"mouseDown 1", "click 2,3", "dblClick 2,3", "startEdit 2,3", "endEdit 4", "focusLost"};
    EXPECT_EQ(events, expected) << events.join(u" | ").toStdString();
    EXPECT_EQ(view.workbook().value(0, CellRef{1, 2}).number, 4);
}

TEST_F(VistaHoja, TeclaPulsadaPuedeTragarseOCambiarse)
{
    QObject::connect(&view, &SpreadsheetView::keyDown, [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            key = 0;
        else if (key == Qt::Key_Return)
            key = Qt::Key_Down;
    });
    view.select(QStringLiteral("B2"));
    view.table()->setFocus();
    QTest::keyClick(view.table(), Qt::Key_Return);
    EXPECT_EQ(view.row(), 3);
    EXPECT_EQ(view.col(), 2);
}

TEST_F(VistaHoja, SeleccionPorDireccionYOperacionesDeCeldaActiva)
{
    view.select(QStringLiteral("E1:K25"));
    EXPECT_EQ(view.row(), 1);
    EXPECT_EQ(view.col(), 5);
    EXPECT_EQ(view.selection(), *parseRange(u"E1:K25"));
    CellFormat red;
    red.fontColor = QColor(Qt::white);
    view.applyFormat(red);
    EXPECT_EQ(bgrFromColor(view.workbook().format(0, *parseAddress(u"K25")).fontColor.value()), 16777215);
    EXPECT_TRUE(view.workbook().format(0, *parseAddress(u"L25")).empty());

    view.select(QStringLiteral("A3"));
    EXPECT_EQ(view.formula(), "SUM(A1:A2)");
    EXPECT_EQ(view.entry(), "=SUM(A1:A2)");
    EXPECT_EQ(view.number(), 15);
    EXPECT_THROW(view.select(QStringLiteral("A0")), Error);

    view.setSheetCount(2);
    view.setSheetName(2, QStringLiteral("Notas"));
    view.setSheet(2);
    EXPECT_EQ(view.sheet(), 2);
    view.select(QStringLiteral("AB300"));  // past the rows and columns shown so far
    view.setEntry(QStringLiteral("=Hoja1!A3*2"));
    EXPECT_EQ(view.text(), "30");
    EXPECT_GE(view.table()->model()->rowCount(), 300);

    view.clearRange(1, 1, kMaxRows, 20);  // a whole block cleared does not stretch the table
    EXPECT_LT(view.table()->model()->rowCount(), 1000);
    view.deleteSheet(1);
    EXPECT_EQ(view.sheetCount(), 1);
    EXPECT_EQ(view.sheetName(1), "Notas");
}

TEST_F(VistaHoja, EditorPropioTrabajaSobreElMismoLibro)
{
    WorkbookEditor* editor = view.openEditor();
    ASSERT_NE(editor, nullptr);
    editor->sheetView()->select(QStringLiteral("A3"));
    EXPECT_EQ(editor->entryLine()->text(), "=SUM(A1:A2)");
    editor->sheetView()->select(QStringLiteral("A2"));
    editor->entryLine()->setText(QStringLiteral("=A1*3"));
    QTest::keyClick(editor->entryLine(), Qt::Key_Return);
    editor->close();
    EXPECT_EQ(view.workbook().formula(0, CellRef{1, 0}), "A1*3");
    EXPECT_EQ(view.table()->model()->index(2, 0).data().toString(), "40");
}

// The editor's warning and the save question go through the hooks the program sets, never a dialogue of
// their own that would block a test; without an answer the name stays as it was.
TEST_F(VistaHoja, PreguntasPasanPorLosGanchosDelPrograma)
{
    QStringList asked;
    std::optional<QString> answer;
    struct Restore {
        ~Restore() { dialogs() = {}; }
    } restore;
    dialogs() = {[&](const QString& title, const QString& text) { asked << title + "|" + text; },
                 [&](const QString& title, const QString& filter, const QString& start) {
                     asked << title + "|" + filter + "|" + start;
                     return answer;
                 }};
    WorkbookEditor* editor = view.openEditor();
    editor->sheetView()->select(QStringLiteral("A2"));
    editor->entryLine()->setText(QStringLiteral("=SUM(A1:"));
    QTest::keyClick(editor->entryLine(), Qt::Key_Return);
    editor->close();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Editor de cálculo|"))) << asked[0].toStdString();
    EXPECT_GT(asked[0].size(), QStringLiteral("Editor de cálculo|").size());
    EXPECT_EQ(view.workbook().value(0, CellRef{1, 0}).number, 5);

    asked.clear();
    QString name = QStringLiteral("/datos/libro.xlsx");
    view.chooseSaveFile(name);
    EXPECT_EQ(name, "/datos/libro.xlsx");
    answer = QStringLiteral("/otra/copia.xlsx");
    view.chooseSaveFile(name);
    EXPECT_EQ(name, "/otra/copia.xlsx");
    EXPECT_EQ(asked.value(0), "Guardar libro|Libro de Excel (*.xlsx *.xls)|/datos/libro.xlsx");
}

TEST_F(VistaHoja, UsuarioEspanolEscribeYVeFormulasEnEspanol)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    typeInto(3, 0, QStringLiteral("=REDONDEAR(SUMA(A1;A2)/7;2)"));
    QLocale::setDefault(previous);
    EXPECT_EQ(view.workbook().formula(0, CellRef{3, 0}).toStdString(), "ROUND(SUM(A1,A2)/7,2)");
    EXPECT_EQ(view.workbook().value(0, CellRef{3, 0}).number, 2.14);
    EXPECT_EQ(view.workbook().entry(0, CellRef{3, 0}, QLocale(QLocale::Spanish, QLocale::Spain)).toStdString(),
              "=REDONDEAR(SUMA(A1;A2)/7;2)");
}

// A workbook whose two cells lie at B2 and at the sheet's last cell opens, shows both and saves without
// walking the seventeen thousand million empty cells between them.
TEST(VistaHojaLejana, CeldasEnB2YEnLaUltimaSeAbrenMuestranYGuardan)
{
    SpreadsheetView view;
    view.resize(800, 600);
    view.show();
    view.read(fixture("hostile-far-corner.xlsx"));
    const QAbstractItemModel* m = view.table()->model();
    EXPECT_EQ(m->rowCount(), kMaxRows);
    EXPECT_EQ(m->columnCount(), kMaxCols);
    EXPECT_EQ(m->index(1, 1).data().toString(), "1");
    EXPECT_EQ(m->index(kMaxRows - 1, kMaxCols - 1).data().toString(), "2");
    view.select(QStringLiteral("XFD1048576"));
    QApplication::processEvents();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lejana.xlsx"));
    view.write(path);
    const Workbook back = loadWorkbook(path).workbook;
    EXPECT_EQ(back.value(0, CellRef{kMaxRows - 1, kMaxCols - 1}).number, 2);
    EXPECT_EQ(back.usedRange(0), CellRange(CellRef{1, 1}, CellRef{kMaxRows - 1, kMaxCols - 1}));
}

// A wrapped text longer than its column shows whole: its row grows, as spreadsheet programs fit it, unless
// the row has a height of its own; a row of short texts keeps the default height.
TEST_F(VistaHoja, FilasCrecenParaMostrarTextosAjustados)
{
    auto book = std::make_shared<Workbook>();
    const QString largo = QStringLiteral("IV. Inversiones en empresas del grupo y asociadas a largo plazo");
    CellFormat ajuste;
    ajuste.wrap = true;
    for (int r : {0, 1, 2}) {
        book->setText(0, CellRef{r, 0}, r == 1 ? QStringLiteral("Corto") : largo);
        book->applyFormat(0, CellRange{CellRef{r, 0}, CellRef{r, 0}}, ajuste);
    }
    book->setColumnWidth(0, 0, 20);
    book->setRowHeight(0, 2, 15);
    view.setWorkbook(book);
    QApplication::processEvents();
    QHeaderView* filas = view.table()->verticalHeader();
    const int normal = filas->defaultSectionSize();
    EXPECT_GT(filas->sectionSize(0), normal);
    EXPECT_GE(filas->sectionSize(0), 2 * view.table()->fontMetrics().height());
    EXPECT_EQ(filas->sectionSize(1), normal);
    EXPECT_EQ(filas->sectionSize(2), filas->sectionSize(1));
}

// A title longer than its column and not set to wrap stays on one line and runs on over the empty cell at
// its right, as spreadsheet programs show it; beside a cell with a value it stops at its own border. The
// table used to break it into lines inside a row one line high, its first line cut off at the top.
TEST_F(VistaHoja, TituloSinAjustarSigueSobreLaCeldaVaciaDeAlLado)
{
    auto book = std::make_shared<Workbook>();
    const QString titulo = QStringLiteral("III. Deudores comerciales y otras cuentas a cobrar");
    book->setText(0, CellRef{0, 0}, titulo);
    book->setText(0, CellRef{1, 0}, titulo);
    book->setText(0, CellRef{1, 1}, QStringLiteral("."));
    book->setColumnWidth(0, 0, 12);
    book->setColumnWidth(0, 1, 40);
    view.setWorkbook(book);
    view.table()->clearSelection();
    view.table()->setCurrentIndex({});
    QApplication::processEvents();
    const QImage imagen = view.table()->viewport()->grab().toImage();
    // dark pixels inside column B of a row, its borders left out
    const auto tinta = [&](int row) {
        const QTableView* t = view.table();
        const QRect celda(t->columnViewportPosition(1) + 3, t->rowViewportPosition(row) + 2, t->columnWidth(1) - 6,
                          t->rowHeight(row) - 4);
        int n = 0;
        for (int y = celda.top(); y <= celda.bottom(); ++y)
            for (int x = celda.left(); x <= celda.right(); ++x)
                n += qGray(imagen.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(tinta(0), 20) << "the title does not run on over the empty cell";
    EXPECT_LT(tinta(1), 20) << "the title runs over a cell that holds a value";
    EXPECT_EQ(view.table()->verticalHeader()->sectionSize(0), view.table()->verticalHeader()->defaultSectionSize());
}

// A negative amount in a column too narrow for it shows "#" across the cell, as spreadsheet programs and the
// printed sheet do: never its last digits without the minus sign, which read as another, positive figure.
// The same amount without its sign, which fits, shows whole.
TEST_F(VistaHoja, UnImporteQueNoCabeSeMuestraConAlmohadillasNuncaCortado)
{
    auto book = std::make_shared<Workbook>();
    book->setNumber(0, CellRef{0, 0}, -9993876.48);
    book->setNumber(0, CellRef{1, 0}, 9993876.48);
    view.setWorkbook(book);
    QTableView* t = view.table();
    t->clearSelection();
    t->setCurrentIndex({});
    const QString negativo = book->displayText(0, CellRef{0, 0});
    const QString positivo = book->displayText(0, CellRef{1, 0});
    ASSERT_EQ(negativo, "-" + positivo);
    const QFontMetrics fm = t->fontMetrics();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    // room for the figure without its sign, not with it
    const int ancho = fm.horizontalAdvance(positivo) + margen + 1;
    ASSERT_LT(ancho, fm.horizontalAdvance(negativo) + margen);
    t->setColumnWidth(0, ancho);
    const int almohadillas = (ancho - margen) / fm.horizontalAdvance(u'#');
    // a third cell holds the text of as many "#" as fit, aligned as a figure
    book->setText(0, CellRef{2, 0}, QString(almohadillas, u'#'));
    CellFormat derecha;
    derecha.hAlign = HAlign::Right;
    book->applyFormat(0, CellRange{CellRef{2, 0}, CellRef{2, 0}}, derecha);
    t->setColumnWidth(0, ancho);
    QApplication::processEvents();
    const QImage imagen = t->viewport()->grab().toImage();
    const auto celda = [&](int row) {
        return imagen.copy(t->columnViewportPosition(0) + 1, t->rowViewportPosition(row) + 1, t->columnWidth(0) - 2,
                           t->rowHeight(row) - 2);
    };
    EXPECT_NE(celda(0), celda(1)) << "the negative amount shows as its positive";
    EXPECT_EQ(celda(0), celda(2)) << "the negative amount does not show as #";
    EXPECT_EQ(fittedNumber(negativo, fm, ancho - margen), QString(almohadillas, u'#'));
    EXPECT_EQ(fittedNumber(positivo, fm, ancho - margen), positivo);
    EXPECT_EQ(fittedNumber(negativo, fm, 0), "");
}

// A figure stored as text is a figure too: in a column too narrow for it, with a value at its right, it shows
// "#" across the cell, never its first digits without the rest; with empty cells at its right it runs on
// whole over them, as any text.
TEST_F(VistaHoja, UnaCifraGuardadaComoTextoNoSeMuestraCortada)
{
    auto book = std::make_shared<Workbook>();
    const QString cifra = QStringLiteral("-9.993.876,48");
    book->setText(0, CellRef{0, 0}, cifra);
    book->setText(0, CellRef{0, 1}, QStringLiteral("x"));
    book->setText(0, CellRef{2, 0}, cifra);  // nothing at its right
    view.setWorkbook(book);
    QTableView* t = view.table();
    t->clearSelection();
    t->setCurrentIndex({});
    const QFontMetrics fm = t->fontMetrics();
    const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const int ancho = fm.horizontalAdvance(cifra) / 2 + margen;
    t->setColumnWidth(0, ancho);
    const int almohadillas = (ancho - margen) / fm.horizontalAdvance(u'#');
    ASSERT_GT(almohadillas, 0);
    book->setText(0, CellRef{1, 0}, QString(almohadillas, u'#'));  // what the cut figure must look like
    book->setText(0, CellRef{1, 1}, QStringLiteral("x"));
    QApplication::processEvents();
    const QImage imagen = t->viewport()->grab().toImage();
    const auto celda = [&](int row, int col) {
        return imagen.copy(t->columnViewportPosition(col) + 1, t->rowViewportPosition(row) + 1, t->columnWidth(col) - 2,
                           t->rowHeight(row) - 2);
    };
    EXPECT_EQ(celda(0, 0), celda(1, 0)) << "the figure stored as text shows cut";
    EXPECT_NE(celda(2, 0), celda(1, 0)) << "with room at its right the figure runs on whole";
    EXPECT_NE(celda(2, 1), celda(3, 1)) << "its run-on reaches the next cell";
}
