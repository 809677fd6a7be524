#include "core/ui/dialogo_progreso.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A job as logic writes one: steps through its rows and stops by unwinding when asked.
int trabajoLargo(Progreso& progreso, int filas, int& escritas)
{
    progreso.inicio(QStringLiteral("Cargando filas"), filas);
    for (int i = 1; i <= filas; ++i) {
        ++escritas;
        progreso.avanza(i);
    }
    progreso.fin();
    return escritas;
}

TEST(Progreso, SinProgresoNuncaCancela)
{
    int escritas = 0;
    EXPECT_EQ(trabajoLargo(sinProgreso(), 1000, escritas), 1000);
}

TEST(Progreso, CancelarEnElDialogoDetieneElTrabajoEnElPasoSiguiente)
{
    QWidget ventana;
    DialogoProgreso p(&ventana, QStringLiteral("Importación"));
    ASSERT_EQ(p.dialogo()->findChild<QPushButton*>()->text(), "Cancelar");

    p.inicio(QStringLiteral("Cargando filas"), 3'000'000'000LL);  // beyond int: shown in thousandths
    EXPECT_TRUE(p.paso(1'500'000'000LL));
    EXPECT_EQ(p.dialogo()->value(), 500);
    QTest::mouseClick(p.dialogo()->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(p.paso(1'500'000'001LL));
    EXPECT_THROW(p.avanza(1'500'000'002LL), Cancelado);
    p.fin();
    EXPECT_FALSE(p.dialogo()->isVisible());
}

}  // namespace
