#include "platform/widgets/window_registry.h"
#include "platform/widgets/ventana_cerrable.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

// A window that asks before closing: `pendiente` stands for unsaved changes and a "No" answer.
class VentanaDePrueba : public QWidget, public VentanaCerrable {
public:
    bool pendiente = false;
    bool Cerrar_Ventana_Pregunta() override
    {
        if (pendiente)
            return false;
        return close();
    }
};

class VentanaQueRechaza : public QWidget {
protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

class Registro : public ::testing::Test {
protected:
    void SetUp() override
    {
        registro.registerWindow("NARO_FR_PROYECTOS", [] { return new VentanaDePrueba; });
        registro.registerWindow("NARO_FR_VISOR", [] { return new QWidget; });
        registro.registerWindow("NARO_FR_TERCO", [] { return new VentanaQueRechaza; });
    }
    void TearDown() override
    {
        for (QWidget* w : registro.loadedWindows())
            delete w;
    }
    WindowRegistry registro;
};

TEST_F(Registro, CreaYEncuentraEnOrdenDeCarga)
{
    QWidget* a = registro.create("NARO_FR_PROYECTOS");
    QWidget* v = registro.create("NARO_FR_VISOR");
    QWidget* b = registro.create("NARO_FR_PROYECTOS");
    ASSERT_TRUE(a && v && b);
    EXPECT_EQ(a->objectName(), "NARO_FR_PROYECTOS");
    EXPECT_EQ(registro.loadedWindows(), (QList<QWidget*>{a, v, b}));
    EXPECT_EQ(registro.findLoaded("NARO_FR_PROYECTOS"), a);
    EXPECT_EQ(registro.findAllLoaded("NARO_FR_PROYECTOS"), (QList<QWidget*>{a, b}));
    EXPECT_EQ(registro.windowName(v), "NARO_FR_VISOR");

    delete a;
    EXPECT_EQ(registro.findLoaded("NARO_FR_PROYECTOS"), b);
}

TEST_F(Registro, RechazaNombresDesconocidos)
{
    QString error;
    EXPECT_EQ(registro.create("NARO_FR_NO_EXISTE", &error), nullptr);
    EXPECT_EQ(error, "Formulario no encontrado");
    EXPECT_TRUE(registro.loadedWindows().isEmpty());
    EXPECT_FALSE(registro.isRegistered("NARO_FR_NO_EXISTE"));
}

TEST_F(Registro, CierraAPreguntandoALaVentana)
{
    auto* w = static_cast<VentanaDePrueba*>(registro.create("NARO_FR_PROYECTOS"));
    QWidget* visor = registro.create("NARO_FR_VISOR");
    QWidget* terco = registro.create("NARO_FR_TERCO");
    w->show();

    w->pendiente = true;
    EXPECT_EQ(registro.closeWindow(w), WindowRegistry::CloseResult::Refused);
    EXPECT_TRUE(registro.isLoaded(w));

    w->pendiente = false;
    QPointer<QWidget> guard(w);
    EXPECT_EQ(registro.closeWindow(w), WindowRegistry::CloseResult::Closed);
    EXPECT_FALSE(registro.isLoaded(guard));  // unloaded at once, deleted by the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A window without the operation stays loaded; hiding does not unload either.
    EXPECT_EQ(registro.closeWindow(visor), WindowRegistry::CloseResult::NotOffered);
    visor->hide();
    EXPECT_EQ(registro.loadedWindows(), (QList<QWidget*>{visor, terco}));

    // A window whose close event refuses stays loaded.
    EXPECT_FALSE(registro.unload(terco));
    EXPECT_TRUE(registro.unload(visor));
    EXPECT_EQ(registro.loadedWindows(), QList<QWidget*>{terco});
}

}  // namespace
