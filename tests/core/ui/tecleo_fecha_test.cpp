#include "core/ui/tecleo_fecha.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// Every date box of the program takes a date typed whole, however it was entered: here a box made by any
// window, reached by a double-click on its month (which leaves the month alone chosen, so Qt's own box
// would write the typed digits into the month). A box whose parts are not day, month and year (a month
// and year alone) keeps Qt's own typing.
TEST(TecleoFecha, CadaCajaDeFechaDelProgramaTomaLaFechaTecleadaEntera)
{
    std::unique_ptr<QObject> instalador(TecleoFecha::instalaEnTodas(*qApp));
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* fecha = new QDateEdit(QDate(2026, 12, 31), &ventana);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* mes = new QDateEdit(QDate(2026, 12, 1), &ventana);
    mes->setDisplayFormat(QStringLiteral("MM/yyyy"));
    capa->addWidget(fecha);
    capa->addWidget(mes);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    EXPECT_NE(fecha->findChild<TecleoFecha*>(), nullptr);
    EXPECT_EQ(mes->findChild<TecleoFecha*>(), nullptr);

    auto* linea = fecha->findChild<QLineEdit*>();
    ASSERT_NE(linea, nullptr);
    QPoint enElMes;
    for (int x = 0; x < linea->width() && enElMes.isNull(); ++x)
        if (linea->cursorPositionAt(QPoint(x, linea->height() / 2)) == 4)
            enElMes = QPoint(x + 1, linea->height() / 2);
    QTest::mouseClick(linea, Qt::LeftButton, {}, enElMes);
    QCoreApplication::processEvents();
    QTest::mouseDClick(linea, Qt::LeftButton, {}, enElMes);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fecha->hasFocus());
    QTest::keyClicks(fecha, QStringLiteral("31122023"));
    EXPECT_EQ(fecha->date(), QDate(2023, 12, 31));

    // installed once: a second installer adds no second watcher
    std::unique_ptr<QObject> otro(TecleoFecha::instalaEnTodas(*qApp));
    QDateEdit nueva(QDate(2026, 1, 1));
    nueva.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    nueva.show();
    EXPECT_EQ(nueva.findChildren<TecleoFecha*>().size(), 1);
}
