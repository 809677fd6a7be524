#include "core/salida.h"
#include "core/ui/aplicacion.h"
#include "core/version.h"
#include "startup/NARO_FR_INICIO.h"

#include <QTimer>
#include <cstdio>
#include <cstring>

void registrarVentanasDeLasAreas();

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("VELMO %s\n", velmo::kVersion);
            return 0;
        }
    AplicacionVelmo app(argc, argv);
    registrarVentanasDeLasAreas();
    auto* inicio = new NARO_FR_INICIO(app.arguments());
    inicio->setAttribute(Qt::WA_DeleteOnClose);
    if (!inicio->Form_Load())
        return Estado_Salida();
    // --salir: start, show the start-up window and leave at once (checks that the program starts here).
    if (app.arguments().contains("--salir"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
