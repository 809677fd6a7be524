#include "platform/widgets/multi_column_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

TEST(ComboMultiColumna, SeleccionaPorClaveRecortada)
{
    MultiColumnCombo combo;
    combo.setColumns({"Código", "Descripción"});
    combo.setBoundColumn(0);
    combo.setDisplayColumn(1);
    combo.addItemText("430  \tClientes");
    combo.addRow({"572", "Bancos"});
    combo.addRow({" 600 ", "Compras"});
    EXPECT_EQ(combo.currentIndex(), -1) << "filling the list selects nothing";
    EXPECT_EQ(combo.value(), "");

    struct Caso {
        const char* clave;
        bool encontrada;
        const char* texto;
    };
    const Caso casos[] = {
        {"430", true, "Clientes"}, {" 600", true, "Compras"}, {"572 ", true, "Bancos"},
        {"57", false, ""},         {"", false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(combo.selectByKey(c.clave), c.encontrada);
        EXPECT_EQ(combo.currentText(), c.texto);
    }
    combo.selectByKey("572");
    EXPECT_EQ(combo.value(), "572");
    EXPECT_EQ(combo.columnValue(1), "Bancos");
}

TEST(ComboMultiColumna, LimiteDeFilasYVaciado)
{
    MultiColumnCombo combo;
    combo.setMaxDropDownRows(8);
    EXPECT_EQ(combo.maxDropDownRows(), 8);
    combo.addRow({"1", "uno", "extra"});
    EXPECT_EQ(combo.columns(), 3);
    combo.selectByKey("1");
    combo.clearRows();
    EXPECT_EQ(combo.rows(), 0);
    EXPECT_EQ(combo.value(), "");
}

// A long list opens with the rows the box is to show, not as tall as the screen, and a colour given to
// the closed box (a changed field) does not colour the open list.
TEST(ComboMultiColumna, ListaLargaCabeYConservaSusColores)
{
    QWidget ventana;
    ventana.resize(400, 300);
    auto* c = new MultiColumnCombo(&ventana);
    c->setColumns({QStringLiteral("Año")});
    for (int anio = 2000; anio <= 2050; ++anio)
        c->addRow({QString::number(anio)});
    QPalette rojo = c->palette();
    rojo.setColor(QPalette::Base, QColor(255, 128, 128));
    rojo.setColor(QPalette::Button, QColor(255, 128, 128));
    c->setPalette(rojo);
    ventana.show();
    c->showPopup();
    QApplication::processEvents();
    QWidget* lista = c->view()->window();
    ASSERT_NE(lista, &ventana);
    const auto* tabla = qobject_cast<QTableView*>(c->view());
    ASSERT_NE(tabla, nullptr);
    const int fila = tabla->rowHeight(0);
    EXPECT_LE(lista->height(), (c->maxVisibleItems() + 3) * fila);
    EXPECT_GE(lista->height(), c->maxVisibleItems() * fila);
    EXPECT_TRUE(lista->geometry().intersects(c->screen()->availableGeometry()));
    EXPECT_EQ(c->view()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(c->palette().color(QPalette::Base), QColor(255, 128, 128));
    c->hidePopup();
}

TEST(ComboMultiColumna, ListaAbiertaQuedaEnLaPantalla)
{
    enum class Lado { Debajo, Encima, Cualquiera };
    struct Caso {
        const char* nombre;
        bool arriba;  // the box at the screen's top, else at its bottom
        int filas;
        int visibles;
        int actual;  // the current row when the list opens
        Lado lado;
    };
    const Caso casos[] = {
        {"arriba, fila actual la última", true, 5, 8, 4, Lado::Debajo},
        {"abajo, fila actual la primera", false, 5, 8, 0, Lado::Encima},
        {"más filas que pantalla", true, 200, 200, 100, Lado::Cualquiera},
    };
    const QRect pantalla = QApplication::primaryScreen()->availableGeometry();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget ventana(nullptr, Qt::FramelessWindowHint);
        ventana.setGeometry(pantalla.left() + 10, c.arriba ? pantalla.top() : pantalla.bottom() + 1 - 60, 300, 60);
        auto* combo = new MultiColumnCombo(&ventana);
        combo->setGeometry(5, 20, 250, 24);
        combo->setColumns({QStringLiteral("ID"), QStringLiteral("Nombre")});
        for (int f = 1; f <= c.filas; ++f)
            combo->addRow({QString::number(f), QStringLiteral("Fila %1").arg(f)});
        combo->setMaxDropDownRows(c.visibles);
        combo->setCurrentIndex(c.actual);
        ventana.show();
        QApplication::processEvents();
        combo->showPopup();
        QApplication::processEvents();
        QWidget* lista = combo->view()->window();
        ASSERT_NE(lista, &ventana);
        const QRect g = lista->geometry();
        EXPECT_TRUE(pantalla.contains(g)) << "top " << g.top() << ", bottom " << g.bottom() << ", left " << g.left();
        const QRect caja(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        if (c.lado == Lado::Debajo) {
            EXPECT_EQ(g.top(), caja.bottom() + 1);
        }
        if (c.lado == Lado::Encima) {
            EXPECT_EQ(g.bottom() + 1, caja.top());
        }
        if (c.lado != Lado::Cualquiera) {
            // Every row can be seen without scrolling, the first one included.
            const auto* tabla = qobject_cast<QTableView*>(combo->view());
            EXPECT_GE(tabla->viewport()->height(), c.filas * tabla->rowHeight(0));
            EXPECT_EQ(tabla->verticalScrollBar()->value(), 0);
        }
        combo->hidePopup();
    }
}

// The open list heads its columns with the titles it was given; a list without titles (the choices of a
// grid cell) shows no header rather than the column numbers.
TEST(ComboMultiColumna, CabeceraSoloConTitulos)
{
    const struct {
        const char* nombre;
        QStringList titulos;
        bool cabecera;
    } casos[] = {
        {"sin titulos", {}, false},
        {"titulos vacios", {QString(), QString()}, false},
        {"con titulos", {QStringLiteral("Código"), QStringLiteral("Descripción")}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget ventana;
        auto* combo = new MultiColumnCombo(&ventana);
        if (!c.titulos.isEmpty())
            combo->setColumns(c.titulos);
        combo->addRow({"1", "Número de asiento"});
        ventana.show();
        combo->showPopup();
        QApplication::processEvents();
        const auto* tabla = qobject_cast<QTableView*>(combo->view());
        ASSERT_NE(tabla, nullptr);
        EXPECT_EQ(tabla->horizontalHeader()->isVisible(), c.cabecera);
        combo->hidePopup();
    }
}

// A column given no width opens as wide as its longest text, so a server's address with its port shows
// whole in a narrow box; a width the caller gave is kept; a text longer than a third of the screen makes
// the list a third of the screen wide, no more.
TEST(ComboMultiColumna, ColumnaSinAnchoCreceHastaSuTexto)
{
    const QString direccion = QStringLiteral("198.18.200.2:33060");
    const QString enorme = QString(QStringLiteral("Servidor de la firma en la sala de máquinas ")).repeated(6);
    struct Caso {
        const char* nombre;
        QString maquina;
        int anchoDado;  // given to the code column; 0: none
        bool entera;    // the machine column shows whole
    };
    const Caso casos[] = {
        {"dirección con puerto", direccion, 0, true},
        {"dirección con el código a 60", direccion, 60, true},
        {"texto más largo que un tercio", enorme, 0, false},
    };
    const int tercio = QApplication::primaryScreen()->availableGeometry().width() / 3;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget ventana;
        auto* combo = new MultiColumnCombo(&ventana);
        combo->setGeometry(5, 5, 90, 24);
        combo->setColumns({QStringLiteral("Código"), QStringLiteral("Base de datos"), QStringLiteral("Máquina")});
        combo->setBoundColumn(0);
        combo->setDisplayColumn(1);
        if (c.anchoDado > 0)
            combo->setColumnWidth(0, c.anchoDado);
        combo->addItemText("0\tSERVIDOR CENTRAL \t" + c.maquina);
        combo->addItemText(QStringLiteral("1\tLOCAL \tEsta máquina"));
        combo->selectByKey("1");
        ventana.show();
        combo->showPopup();
        QApplication::processEvents();
        const auto* tabla = qobject_cast<QTableView*>(combo->view());
        ASSERT_NE(tabla, nullptr);
        if (c.anchoDado > 0) {
            EXPECT_EQ(tabla->columnWidth(0), c.anchoDado);
        }
        const int texto = tabla->fontMetrics().horizontalAdvance(c.maquina);
        const int derecha = tabla->columnViewportPosition(2) + tabla->columnWidth(2);
        if (c.entera) {
            EXPECT_GT(tabla->columnWidth(2), texto);
            EXPECT_LE(derecha, tabla->viewport()->width()) << "the whole column in sight";
            EXPECT_GE(tabla->columnWidth(1), tabla->fontMetrics().horizontalAdvance("SERVIDOR CENTRAL "));
        } else {
            EXPECT_LE(combo->view()->window()->width(), tercio + 2);
        }
        combo->hidePopup();
    }
}
