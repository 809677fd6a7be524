#include "core/aplicacion.h"

#include "core/bd_datos.h"
#include "core/errores.h"
#include "core/mensajes.h"

AplicacionVelmo::AplicacionVelmo(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("VELMO");
    Pon_Fin_Programa([] {
        Cierra_Conexion();
        std::exit(1);
    });
}

bool AplicacionVelmo::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const Abortar&) {
        Fin_Programa();
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), QMessageBox::Ok, Icono::Critico);
        Fin_Programa();
    }
    return false;
}
