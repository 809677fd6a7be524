#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/window_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class MenuReferencias : public BaseDePrueba {};

TEST_F(MenuReferencias, BotonesReflejanLaReferenciaPendienteYElAvisoSeVa)
{
    auto menu = std::make_unique<NARO_FR_MENU>();
    ASSERT_EQ(observadorReferencias(), menu.get()) << "the frame subscribes while it lives";
    auto* ref1 = menu->findChild<QPushButton*>("CB_REF1");
    auto* ref2 = menu->findChild<QPushButton*>("CB_REF2");
    auto* aviso = menu->findChild<QLabel*>("LB_MENSAJE_SISTEMA");
    ASSERT_TRUE(ref1 && ref2 && aviso);
    const QString primera = "1$EXC$VALOR$1$12$3$57$1.500$";

    struct Paso {
        const char* nombre;
        EstadoReferencia estado;
        bool activo;
        QString tag;
    };
    const Paso pasos[] = {{"insertada", {primera, {}}, true, primera},
                          {"asociacion rechazada", {primera, "2$EXC$VALOR$1$4$2$58$1500"}, true, primera},
                          {"deshecha o cancelada", {}, false, ""}};
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        observadorReferencias()->estadoCambiado(p.estado);
        EXPECT_EQ(ref1->isEnabled(), p.activo);
        EXPECT_EQ(ref1->property(kPropiedadTag).toString(), p.tag);
    }

    observadorReferencias()->referenciaAsignada("2$EXC$VALOR$1$4$2$58$1.500");
    EXPECT_TRUE(ref2->isEnabled());
    EXPECT_EQ(ref2->property(kPropiedadTag).toString(), "2$EXC$VALOR$1$4$2$58$1.500");
    EXPECT_EQ(aviso->text(), "Asignando Referencia...");
    EXPECT_FALSE(aviso->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return aviso->isHidden(); }, 120000));
    EXPECT_EQ(aviso->text(), "");
    EXPECT_FALSE(ref2->isEnabled());
    EXPECT_EQ(ref2->property(kPropiedadTag).toString(), "");

    // The rich-text editor opens when its area registered it (another test of this program may have);
    // without it the user is told, never silently left.
    mensajes::limpiar();
    const bool conEditor = WindowRegistry::instance().isRegistered("NARO_FR_EDITOR_RTF");
    observadorReferencias()->abrirEditorRtf();
    if (conEditor) {
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(" | ").toStdString();
        QWidget* editor = WindowRegistry::instance().findLoaded("NARO_FR_EDITOR_RTF");
        EXPECT_NE(editor, nullptr);
        if (editor)
            WindowRegistry::instance().unload(editor);
    } else {
        EXPECT_EQ(mensajes::textos().size(), 1) << "no editor in this build: said, not silently dropped";
    }

    menu.reset();
    EXPECT_EQ(observadorReferencias(), nullptr);
}

}  // namespace
