#pragma once
// Sub-accounts that the journal names and the project's plan lacks: the plan's codes for the scan of the
// viewer's grid, and their creation under their major account.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class Conexion;

namespace visor_subcuentas {

inline constexpr int kMaximoSinAlta = 500;

// Every code of the project's plan.
QSet<QString> codigosPlan(Conexion& con, qint32 proyecto, const QString& plan);

struct ResultadoAlta {
    int creadas = 0;
    int sinMayor = 0;  // codes skipped because the plan has no major account for them
};

// Adds each code to the plan under its major account: the plan account whose code is the code's first
// four characters, else its first three. The new sub-account copies the major account's plan, project,
// help code, type and expected balance, takes class "A", the major's code as parent and "** " plus the
// major's description (cut to the column's length), all locks 0. All or nothing: one transaction, and any
// failure (a duplicate, a lost connection) rolls every code of the run back and raises ErrorEjecucion.
// `avance` hears the number created after each creation.
ResultadoAlta alta(Conexion& con, qint32 proyecto, const QString& plan, const QStringList& codigos,
                   const std::function<void(int hechas)>& avance = {});

}  // namespace visor_subcuentas
