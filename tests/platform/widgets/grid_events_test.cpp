#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "vigia_modelo.h"

namespace {

// An editable grid of amounts with every notification recorded in order.
class GridEdicion : public ::testing::Test {
protected:
    void SetUp() override
    {
        vigia = std::make_unique<VigiaModelo>(grid.model());
        grid.setCols(3);
        grid.setRows(3);
        grid.setEditable(true);
        grid.setValue(1, 0, "inicial");
        grid.resize(400, 200);
        grid.show();
        QApplication::processEvents();
        connect();
    }

    void connect()
    {
        QObject::connect(&grid, &Grid::beforeRowColChange, [this](int r0, int c0, int r1, int c1, bool& cancel) {
            log.append(QString("before %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1));
            cancel = refuseMove;
        });
        QObject::connect(&grid, &Grid::afterRowColChange, [this](int r0, int c0, int r1, int c1) {
            log.append(QString("after %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1));
        });
        QObject::connect(&grid, &Grid::beforeEdit, [this](int r, int c, bool& cancel) {
            log.append(QString("beforeEdit %1,%2").arg(r).arg(c));
            grid.setEditMaxLength(c == 1 ? 3 : 0);
            cancel = refuseEdit;
        });
        QObject::connect(&grid, &Grid::startEdit,
                         [this](int r, int c) { log.append(QString("startEdit %1,%2").arg(r).arg(c)); });
        QObject::connect(&grid, &Grid::validateEdit, [this](int r, int c, QString& text, bool& cancel) {
            log.append(QString("validateEdit %1,%2 %3").arg(r).arg(c).arg(text));
            cancel = refuseCommit;
        });
        QObject::connect(&grid, &Grid::afterEdit,
                         [this](int r, int c) { log.append(QString("afterEdit %1,%2").arg(r).arg(c)); });
        QObject::connect(&grid, &Grid::keyPressEdit, [](int, int, int& ch) {
            if (ch == '.')
                ch = ',';  // amounts are typed with a decimal comma
        });
    }

    QLineEdit* abrirEditor(int r, int c)
    {
        grid.setCurrentCell(r, c);
        log.clear();
        grid.edit(grid.currentIndex());
        QApplication::processEvents();
        return grid.viewport()->findChild<QLineEdit*>();
    }

    void TearDown() override { vigia.reset(); }

    Grid grid;
    std::unique_ptr<VigiaModelo> vigia;  // the edits run under the model checker
    QStringList log;
    bool refuseMove = false;
    bool refuseEdit = false;
    bool refuseCommit = false;
};

TEST_F(GridEdicion, NotificacionesDeEdicionEnOrden)
{
    QLineEdit* editor = abrirEditor(1, 0);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1.5");
    EXPECT_EQ(grid.editText(), "1,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits through a queued call
    EXPECT_EQ(log, (QStringList{"beforeEdit 1,0", "startEdit 1,0", "validateEdit 1,0 1,5", "afterEdit 1,0"}));
    EXPECT_EQ(grid.text(1, 0), "1,5");
}

TEST_F(GridEdicion, EdicionCanceladaConservaElValor)
{
    refuseCommit = true;
    QLineEdit* editor = abrirEditor(1, 0);
    ASSERT_NE(editor, nullptr);
    editor->setText("cambiado");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits through a queued call
    EXPECT_EQ(grid.text(1, 0), "inicial");
    EXPECT_FALSE(log.contains("afterEdit 1,0"));

    refuseCommit = false;
    refuseEdit = true;
    EXPECT_EQ(abrirEditor(1, 0), nullptr);
    EXPECT_EQ(log, QStringList{"beforeEdit 1,0"});
}

TEST_F(GridEdicion, LimiteDeLongitudDelEditor)
{
    QLineEdit* editor = abrirEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "abcdef");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits through a queued call
    EXPECT_EQ(grid.text(1, 1), "abc");
}

TEST_F(GridEdicion, MovimientoRechazadoDejaLaCeldaActual)
{
    grid.setCurrentCell(1, 0);
    log.clear();
    refuseMove = true;
    grid.setCurrentCell(2, 1);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 0);
    EXPECT_EQ(log, QStringList{"before 1,0>2,1"});

    refuseMove = false;
    log.clear();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(log, (QStringList{"before 1,0>2,0", "after 1,0>2,0"}));
}

TEST_F(GridEdicion, ListaDesplegableEscribeLaPrimeraColumna)
{
    grid.setColumnComboList(2, "|430000\tClientes|572000\tBancos");
    grid.setCurrentCell(1, 2);
    grid.edit(grid.currentIndex());
    QApplication::processEvents();
    auto* combo = grid.viewport()->findChild<MultiColumnCombo*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->rows(), 2);
    EXPECT_TRUE(combo->isEditable());
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.text(1, 2), "572000");
}

TEST_F(GridEdicion, TeclasDeLaRejillaSePuedenAnularYSustituir)
{
    grid.setEditable(false);
    QList<int> pulsadas;
    QObject::connect(&grid, &Grid::keyDown, [&](int& key, Qt::KeyboardModifiers) {
        pulsadas.append(key);
        if (key == Qt::Key_Down)
            key = 0;
    });
    grid.setCurrentCell(1, 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 1);  // swallowed
    EXPECT_EQ(pulsadas, QList<int>{Qt::Key_Down});
}

// A lines grid whose handler recomputes the totals row while the cursor moves, as an entry window does
// after every accepted amount: the move must still land and be reported.
TEST(Rejilla, RecalcularTotalesAlMoverseNoPierdeLaCelda)
{
    Grid grid;
    grid.setCols(2);
    grid.setColumnMoney(1, true);
    grid.setEditable(true);
    grid.load({{"a", "1.10"}, {"b", "2.20"}});
    auto calculaAcumulado = [&] {
        grid.clearSubtotals();
        grid.subtotal(-1, 1, "#,##0.00,", QColor(255, 255, 192), {}, true, "Acumulado");
    };
    calculaAcumulado();
    QStringList log;
    QObject::connect(&grid, &Grid::beforeRowColChange, [&](int, int, int, int, bool&) {
        grid.setValue(2, 1, "5.00");
        calculaAcumulado();
    });
    QObject::connect(&grid, &Grid::afterRowColChange, [&](int r0, int c0, int r1, int c1) {
        log.append(QString("%1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1));
    });
    grid.setCurrentCell(2, 1);
    grid.setCurrentCell(3, 1);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(log, (QStringList{"-1,-1>2,1", "2,1>3,1"}));
    EXPECT_EQ(grid.text(1, 1), "7.20");
    EXPECT_EQ(grid.text(1, 0), "Acumulado");
}

TEST(Rejilla, SeleccionDeFilas)
{
    Grid grid;
    grid.setCols(2);
    grid.setRows(6);
    grid.setRowSelection(true);
    grid.selectRows(2, 4);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{2, 3, 4}));
}

TEST(Rejilla, CabeceraOrdenaYMueveColumnasAvisando)
{
    Grid grid;
    grid.setCols(3);
    for (int c = 0; c < 3; ++c)
        grid.setColumnKey(c, QString("K%1").arg(c));
    grid.load({{"b", 2, "x"}, {"a", 10, "y"}, {"c", 1, "z"}});
    grid.subtotal(-1, 1);
    grid.setUserSorting(true);
    grid.setUserColumnMoving(true);
    QStringList log;
    bool refuse = false;
    QObject::connect(&grid, &Grid::beforeSort, [&](int c, SortSetting, bool& cancel) {
        log.append(QString("beforeSort %1").arg(c));
        cancel = refuse;
    });
    QObject::connect(&grid, &Grid::afterSort, [&](int c, SortSetting) { log.append(QString("afterSort %1").arg(c)); });
    QObject::connect(&grid, &Grid::beforeMoveColumn, [&](int c, int p, bool& cancel) {
        log.append(QString("beforeMove %1>%2").arg(c).arg(p));
        cancel = refuse;
    });
    QObject::connect(&grid, &Grid::afterMoveColumn,
                     [&](int c, int p) { log.append(QString("afterMove %1>%2").arg(c).arg(p)); });

    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.text(1, 0), "c");  // numbers as numbers; the total rows are gone
    EXPECT_FALSE(grid.isSubtotal(1));
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.text(1, 0), "a");

    grid.horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(grid.columnIndex("K0"), 2);
    EXPECT_EQ(grid.text(1, 2), "a");
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(2), 2) << "the header shows the model's order";

    refuse = true;
    grid.horizontalHeader()->moveSection(0, 1);
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(grid.columnIndex("K1"), 0);
    EXPECT_EQ(log, (QStringList{"beforeSort 1", "afterSort 1", "beforeSort 1", "afterSort 1", "beforeMove 0>2",
                                "afterMove 0>2", "beforeMove 0>1", "beforeSort 0"}));
}

}  // namespace
