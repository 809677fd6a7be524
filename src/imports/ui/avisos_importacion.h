#pragma once
// Notices the import windows share.
#include <QLocale>
#include <QString>

// Accounts are imported into the project's accounting plan: a project without one has nowhere to take them.
inline const QString kSinPlanContable =
    QStringLiteral("El proyecto no tiene plan contable: asígnele uno antes de importar las cuentas.");

// "Se ha producido 1 error crítico" / "Se han producido 1.234 errores críticos": the count as the user reads
// figures, the words agreeing with it.
inline QString textoErroresCriticos(qint64 n)
{
    if (n == 1)
        return QStringLiteral("Se ha producido 1 error crítico");
    return QStringLiteral("Se han producido %1 errores críticos").arg(QLocale(QLocale::Spanish).toString(n));
}

class ErrorEjecucion;

// What the user reads when the database refuses an import's or a review's write: a row outside the projects
// the account may write (the server's CHECK OPTION, error 1369) is the project's team rule, said in words
// with the open project's code; any other refusal as the database worded it.
QString textoErrorGrabacion(const ErrorEjecucion& e);
