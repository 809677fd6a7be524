#include "core/ui/geometria.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

class Geometria : public ::testing::Test {
protected:
    void SetUp() override
    {
        anterior_ = qgetenv("VELMO_INI");
        qputenv("VELMO_INI", dir_.filePath("VELMO.INI").toUtf8());
    }
    void TearDown() override { qputenv("VELMO_INI", anterior_); }
    static QRect pantalla() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir dir_;
    QByteArray anterior_;
};

TEST_F(Geometria, PrimeraVezMaximizadaLuegoDondeLaDejoElUsuario)
{
    QWidget primera;
    Restaura_Geometria(&primera, "PRUEBA");
    EXPECT_TRUE(primera.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(pantalla().contains(primera.geometry()));

    QWidget dejada;
    dejada.setGeometry(QRect(pantalla().topLeft() + QPoint(20, 30), QSize(300, 200)));
    Guarda_Geometria(&dejada, "PRUEBA");
    QWidget otra;
    Restaura_Geometria(&otra, "PRUEBA");
    EXPECT_FALSE(otra.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(otra.geometry().size(), QSize(300, 200));
}

// A place saved on a larger or another screen comes back inside the available one.
TEST_F(Geometria, NuncaFueraDeLaPantalla)
{
    QWidget lejos;
    lejos.setGeometry(pantalla().right() + 2000, pantalla().bottom() + 1500, 300, 200);
    Guarda_Geometria(&lejos, "LEJOS");
    QWidget w;
    Restaura_Geometria(&w, "LEJOS");
    EXPECT_TRUE(pantalla().intersects(w.geometry())) << w.geometry().x() << "," << w.geometry().y();

    Guarda_Valor_Ventana("ANCHO", 2500);
    EXPECT_EQ(Lee_Valor_Ventana("ANCHO", 10), 2500);
    EXPECT_EQ(Lee_Valor_Ventana("NINGUNO", 10), 10);
}

}  // namespace
