#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#ifdef VELMO_PRUEBAS_CON_VENTANAS
#include "core/ui/presentador_mensajes.h"
#endif

// Every test binary runs its widgets offscreen unless a display is asked for: test discovery
// runs the binary without the test's environment, so it cannot rely on ctest to set it.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#ifdef VELMO_PRUEBAS_CON_VENTANAS
    instalarPresentadorMensajes();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
