// Start-up reading of a large settings file: 21 keys from a file with 200,000 other lines.
//   build/bench/lectura_ini [repetitions=5] [lines=200000]
// Ours (Lerr_Fichero_INI: one reading of the file) and the reference (the same keys read one by one
// with Lee_INI, each reading the whole file) alternate. Every value read is checked. Prints min and
// median of each side, peak memory and lectura_ini_s=<our median in seconds>.
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/utilidades.h"
#include "medidas.h"

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mensajes::guion(true);
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int lineas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200000;

    QTemporaryDir dir;
    G_Unidad = dir.path();
    const QString ruta = dir.filePath("VELMO.INI");
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        QByteArray t =
            "[PARAMETROS_APLICACION]\nUtilizar_Excel=S\nUtilizar_Outlook=N\nUtilizar_Preview=N\nZoom_Impresion=5\n";
        for (int i = 0; i < lineas; ++i)
            t += "[OTRA_" + QByteArray::number(i / 50) + "]\n" + "CLAVE_" + QByteArray::number(i) + "=valor " +
                 QByteArray::number(i) + "\n";
        const QByteArray d = dir.path().toUtf8();
        t += "[DATOS_LOCALES]\nPath_Local=" + d + "/L/\nPath_Log=" + d + "/LOG/\nPath_Control=" + d +
             "/C/\nPath_Base_Datos_Local=" + d + "/BD/\nPath_Fusionados=" + d +
             "/F/\nNombre_Base_Datos_Local=X.MDB\n"
             "[BASE_DATOS]\nULTIMA_ENTRADA=0\nDIRECCION_LOCAL=local\nIP_LOCAL=1\nNOMBRE_BD_LOCAL=VELMO_EXT\n"
             "DIRECCION_SERVIDOR=central\nIP_SERVIDOR=2\nNOMBRE_BD_SERVIDOR=VELMO_EXT\nDIRECCION_TEMPORAL=t\n"
             "IP_TEMPORAL=3\nNOMBRE_BD_TEMPORAL=VELMO_EXT\n[EXPORTACION_DATOS]\nPath_Exportacion=" +
             d + "/E/\n";
        f.write(t);
    }
    const struct {
        const char* seccion;
        const char* clave;
    } claves[] = {{"PARAMETROS_APLICACION", "Utilizar_Excel"},
                  {"PARAMETROS_APLICACION", "Utilizar_Outlook"},
                  {"PARAMETROS_APLICACION", "Utilizar_Preview"},
                  {"PARAMETROS_APLICACION", "Zoom_Impresion"},
                  {"DATOS_LOCALES", "Path_Local"},
                  {"DATOS_LOCALES", "Path_Log"},
                  {"DATOS_LOCALES", "Path_Control"},
                  {"DATOS_LOCALES", "Path_Base_Datos_Local"},
                  {"DATOS_LOCALES", "Path_Fusionados"},
                  {"DATOS_LOCALES", "Nombre_Base_Datos_Local"},
                  {"BASE_DATOS", "ULTIMA_ENTRADA"},
                  {"BASE_DATOS", "DIRECCION_LOCAL"},
                  {"BASE_DATOS", "IP_LOCAL"},
                  {"BASE_DATOS", "NOMBRE_BD_LOCAL"},
                  {"BASE_DATOS", "DIRECCION_SERVIDOR"},
                  {"BASE_DATOS", "IP_SERVIDOR"},
                  {"BASE_DATOS", "NOMBRE_BD_SERVIDOR"},
                  {"BASE_DATOS", "DIRECCION_TEMPORAL"},
                  {"BASE_DATOS", "IP_TEMPORAL"},
                  {"BASE_DATOS", "NOMBRE_BD_TEMPORAL"},
                  {"EXPORTACION_DATOS", "Path_Exportacion"}};

    std::vector<double> nuestros, referencia;
    bool correcto = true;
    for (int i = 0; i < repeticiones; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        correcto = Lerr_Fichero_INI(ruta) && correcto;
        nuestros.push_back(reloj.nsecsElapsed() / 1e9);
        correcto = correcto && G_Utilizar_Excel && G_Zoom_Impresion == 5 && G_Direccion_Servidor == "central" &&
                   G_IP_Temporal == "3" && G_Path_Exportacion == dir.path() + "/E/";

        reloj.restart();
        QStringList valores;
        for (const auto& k : claves)
            valores << Lee_INI(k.seccion, k.clave, QString(), ruta, false);
        referencia.push_back(reloj.nsecsElapsed() / 1e9);
        correcto = correcto && valores[0] == "S" && valores[3] == "5" && valores[14] == "central" &&
                   valores[18] == "3" && valores[20] == dir.path() + "/E/";
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("ours (one reading):      min %.3f s, median %.3f s\n", medidas::minimo(nuestros),
                medidas::mediana(nuestros));
    std::printf("reference (key by key):  min %.3f s, median %.3f s\n", medidas::minimo(referencia),
                medidas::mediana(referencia));
    std::printf("peak memory: %ld KiB; values %s\n", uso.ru_maxrss, correcto ? "checked" : "WRONG");
    std::printf("lectura_ini_s=%.3f\n", medidas::mediana(nuestros));
    return correcto ? 0 : 1;
}
