#include "platform/widgets/window_size.h"
#include "platform/widgets/grid.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// A window of a label over a grid of `columnas` columns of `ancho` pixels and `filas` rows.
std::unique_ptr<QWidget> ventanaConGrid(int columnas, int ancho, int filas, Grid** grid)
{
    auto w = std::make_unique<QWidget>();
    auto* l = new QVBoxLayout(w.get());
    l->addWidget(new QLabel(QStringLiteral("Sistemas"), w.get()));
    *grid = new Grid(w.get());
    (*grid)->setCols(columnas);
    for (int c = 0; c < columnas; ++c)
        (*grid)->setColumnWidth(c, ancho);
    for (int r = 0; r < filas; ++r)
        (*grid)->addRow();
    l->addWidget(*grid);
    return w;
}

}  // namespace

// A window built around a table opens wide enough for all its columns and tall enough for a screenful
// of rows, within the room there is; a window that sized itself keeps its size.
TEST(TamanoInicial, VentanaConTablaMuestraSuContenido)
{
    const QSize pantalla(1366, 768);
    Grid* grid = nullptr;
    {
        SCOPED_TRACE("eight columns, forty rows");
        auto w = ventanaConGrid(8, 120, 40, &grid);
        const QSize s = initialWindowSize(w.get(), pantalla);
        EXPECT_GE(s.width(), grid->horizontalHeader()->length());
        EXPECT_GE(s.height(), 15 * grid->verticalHeader()->defaultSectionSize());
        EXPECT_LE(s.width(), pantalla.width());
        EXPECT_GT(s.width(), w->sizeHint().width());
    }
    {
        SCOPED_TRACE("more columns and rows than the screen holds");
        auto w = ventanaConGrid(30, 120, 200, &grid);
        const QSize s = initialWindowSize(w.get(), QSize(1000, 300));
        EXPECT_EQ(s, QSize(1000, 300));
    }
    {
        SCOPED_TRACE("a window that sized itself");
        auto w = ventanaConGrid(8, 120, 40, &grid);
        w->resize(500, 300);
        EXPECT_EQ(initialWindowSize(w.get(), pantalla), QSize(500, 300));
    }
    {
        SCOPED_TRACE("no table: what the layout asks for");
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        l->addWidget(new QLabel(QStringLiteral("Texto"), &w));
        EXPECT_EQ(initialWindowSize(&w, pantalla), w.sizeHint());
    }
}
