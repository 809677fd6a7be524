#include "core/mensajes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// A short text under a long title: the box is wide enough for the title and the title bar's buttons, so
// the window manager does not cut the title; and a deletion question has No as its default.
TEST(Mensajes, CajaNoMasEstrechaQueSuTituloYBorrarPorDefectoNo)
{
    mensajes::guion(false);
    int anchoCaja = 0;
    int anchoTitulo = 0;
    QString porDefecto;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        anchoCaja = caja->width();
        anchoTitulo = caja->fontMetrics().horizontalAdvance(caja->windowTitle());
        porDefecto = caja->defaultButton() ? caja->defaultButton()->text().remove('&') : QString();
        caja->defaultButton()->click();
    });
    const Boton b = MsgBoxBorrar(QStringLiteral("¿Borrar?"), Icono::Ninguno,
                                 TITULO_VELMO + QStringLiteral(" Mantenimiento de tablas maestras de la instalación"));
    mensajes::guion(true);
    EXPECT_EQ(b, Boton::No);
    EXPECT_GE(anchoCaja, anchoTitulo + 100);  // the title bar's icon and buttons take about 100 pixels
    EXPECT_FALSE(porDefecto.isEmpty());
}
