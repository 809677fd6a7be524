#include "printing/NARO_FR_MOSTRAR_EXCEL.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/window_registry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

void registrarVentanas_printing();

using spreadsheet::CellRef;

namespace {

QString libroDePrueba(const QTemporaryDir& dir)
{
    spreadsheet::Workbook w;
    w.setSheetName(0, QStringLiteral("Balance"));
    w.setNumber(0, CellRef{0, 0}, 1200);
    w.setNumber(0, CellRef{1, 0}, 34.5);
    w.setFormula(0, CellRef{2, 0}, QStringLiteral("SUM(A1:A2)"));
    w.addSheet(QStringLiteral("Notas"));
    w.setText(1, CellRef{0, 1}, QStringLiteral("Revisado sin incidencias"));
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("plantilla balance.xlsx"));
    spreadsheet::saveWorkbook(w, ruta);
    return ruta;
}

}  // namespace

// The opener's steps: a new window from the registry, the file read into the sheet control, the file name
// added to the caption, shown modally until "Salir".
TEST(MostrarExcel, MuestraLasHojasDelFicheroYSaleSinGrabar)
{
    QTemporaryDir dir;
    const QString ruta = libroDePrueba(dir);
    registrarVentanas_printing();
    QPointer<QWidget> w = WindowRegistry::instance().create(QStringLiteral("NARO_FR_MOSTRAR_EXCEL"));
    auto* v = qobject_cast<NARO_FR_MOSTRAR_EXCEL*>(w.data());
    ASSERT_NE(v, nullptr);
    auto* hoja = v->findChild<spreadsheet::SpreadsheetView*>(QStringLiteral("F1Book1"));
    auto* salir = v->findChild<QPushButton*>(QStringLiteral("CB_SALIR"));
    ASSERT_TRUE(hoja && salir);
    hoja->read(ruta);
    v->setWindowTitle(v->windowTitle() + QStringLiteral(": ") + QFileInfo(ruta).fileName());
    v->setWindowModality(Qt::ApplicationModal);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));

    EXPECT_EQ(v->windowTitle(), QStringLiteral("Ver fichero Excel: plantilla balance.xlsx"));
    ASSERT_EQ(hoja->sheetCount(), 2);
    EXPECT_EQ(hoja->sheetName(1), QStringLiteral("Balance"));
    EXPECT_EQ(hoja->sheetName(2), QStringLiteral("Notas"));
    hoja->select(QStringLiteral("A3"));
    EXPECT_EQ(hoja->number(), 1234.5);  // the formula computed
    EXPECT_EQ(hoja->formula(), QStringLiteral("SUM(A1:A2)"));
    hoja->setSheet(2);
    EXPECT_EQ(hoja->table()->model()->index(0, 1).data().toString(), QStringLiteral("Revisado sin incidencias"));

    // The sheet follows the window's size; the button stays where it is.
    const QPoint boton = salir->pos();
    const QSize antes = hoja->size();
    v->resize(v->width() + 200, v->height() + 150);
    QApplication::processEvents();
    EXPECT_EQ(hoja->size(), antes + QSize(200, 150));
    EXPECT_EQ(salir->pos(), boton);

    // Changes in the viewer never reach the file.
    hoja->setSheet(1);
    hoja->select(QStringLiteral("A1"));
    hoja->setNumber(1);
    QTest::mouseClick(salir, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(spreadsheet::loadWorkbook(ruta).workbook.value(0, CellRef{0, 0}).number, 1200);
}
