#include "core/NARO_FR_MENSAJE.h"
#include "core/NARO_FR_MENSAJE_PROVISIONAL.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

TEST(NaroFrMensaje, AvisoArribaALaDerechaYCierre)
{
    int modo = -1;
    NARO_FR_MENSAJE::Ver_Ventana(modo, "Corto", {}, QColor(255, 255, 192));
    NARO_FR_MENSAJE* v = NARO_FR_MENSAJE::instancia();
    ASSERT_NE(v, nullptr);
    const int anchoCorto = v->width();
    const QString largo = "Copiando los papeles de trabajo del proyecto al servidor central, espere por favor";
    NARO_FR_MENSAJE::Ver_Ventana(modo, largo, {}, QColor(255, 255, 192));
    EXPECT_EQ(NARO_FR_MENSAJE::instancia(), v);  // one shared notice
    EXPECT_TRUE(v->isVisible());
    EXPECT_GT(v->width(), anchoCorto);
    EXPECT_EQ(v->PN_TEXTO->text(), largo);
    EXPECT_EQ(v->PN_TEXTO->palette().color(QPalette::Window), QColor(255, 255, 192));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(area.right() - v->geometry().right(), 7);  // the right edge sits 7 pixels in
    EXPECT_EQ(v->geometry().top() - area.top(), 7);

    modo = 0;
    NARO_FR_MENSAJE::Ver_Ventana(modo, {}, {}, {});
    EXPECT_EQ(NARO_FR_MENSAJE::instancia(), nullptr);
    NARO_FR_MENSAJE::Ver_Ventana(modo, {}, {}, {});  // closing twice is harmless
}

TEST(NaroFrMensajeProvisional, AvisoYCerrar)
{
    NARO_FR_MENSAJE_PROVISIONAL v;
    EXPECT_EQ(v.windowTitle(), "Mensaje de Velmo");
    EXPECT_EQ(v.findChild<QLabel*>("Label1")->text(), "Opción desactivada temporalmente.");
    auto* cerrar = v.findChild<QPushButton*>("CB_GRABAR");
    ASSERT_NE(cerrar, nullptr);
    EXPECT_EQ(cerrar->text(), "Cerrar");
    EXPECT_TRUE(v.isModal());
    v.show();
    cerrar->click();
    EXPECT_FALSE(v.isVisible());
}

}  // namespace
