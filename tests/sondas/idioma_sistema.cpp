// Starts as the program does (AplicacionVelmo) and prints what the core tests check about the machine's
// locale, one "key=value" a line: the date and size Qt's file list shows for the file named as the first
// argument, how the C library reads "1.5" and "1,5", its numeric locale and the LC_ALL left behind.
#include "core/ui/aplicacion.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    AplicacionVelmo app(argc, argv);
    if (argc < 2)
        return 2;
    const QFileInfo fichero(QString::fromLocal8Bit(argv[1]));
    QFileSystemModel modelo;
    QEventLoop espera;
    QObject::connect(&modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
    modelo.setRootPath(fichero.absolutePath());
    espera.exec();
    const QModelIndex i = modelo.index(fichero.absoluteFilePath());
    std::printf("fecha=%s\n", qPrintable(modelo.data(i.siblingAtColumn(3)).toString()));
    std::printf("tamano=%s\n", qPrintable(modelo.data(i.siblingAtColumn(1)).toString()));
    std::printf("punto=%d\n", int(std::strtod("1.5", nullptr) * 10));
    std::printf("coma=%d\n", int(std::strtod("1,5", nullptr) * 10));
    std::printf("numerico=%s\n", std::setlocale(LC_NUMERIC, nullptr));
    const char* todo = std::getenv("LC_ALL");
    std::printf("lc_all=%s\n", todo ? todo : "(ninguno)");
    return 0;
}
