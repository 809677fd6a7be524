#include "core/aplicacion.h"

#include "core/bd_datos.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/salida.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

AplicacionVelmo::AplicacionVelmo(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("VELMO");
    Pon_Fin_Programa([] {
        Cierra_Conexion();
        std::exit(Estado_Salida());
    });
    Carga_Traduccion_Qt(*this);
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

bool Carga_Traduccion_Qt(QCoreApplication& app)
{
    // Qt's own texts (standard buttons, file and print dialogues) in Spanish, as every other text.
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}
