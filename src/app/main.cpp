#include "core/aplicacion.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/version.h"

#include <QLabel>
#include <QMainWindow>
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
    QString ruta = Ruta_Fichero_INI(app.arguments());
    if (!IniciaAplicacion(ruta))
        return 1;

    QMainWindow marco;
    marco.setObjectName("NARO_FR_MENU");
    marco.setWindowTitle(TITULO_VELMO);
    auto* estado = new QLabel(QStringLiteral("Base de datos local: %1 (%2)").arg(G_Direccion_Local, G_Nombre_BD_Local));
    estado->setMargin(12);
    marco.setCentralWidget(estado);
    marco.resize(900, 600);
    marco.show();
    // --salir: start, show the frame and leave at once (checks that the program starts on this machine).
    if (app.arguments().contains("--salir"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
