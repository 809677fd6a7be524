#include "ayudas.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace prueba {

QString ejecutar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString carpetaMuestras()
{
    const QString ruta = QCoreApplication::applicationDirPath() + QStringLiteral("/muestras_impresion");
    QDir().mkpath(ruta);
    return ruta;
}

}  // namespace prueba
