#pragma once
// The journal versions of a project as the version viewer and the new-version dialog handle them:
// listing, deletion (journal, special, register and staging rows together), the operative mark and a
// version made by hand. Versions are named by project, year and version number, never by description.
#include "core/errores.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Conexion;

namespace versiones_datos {

struct FilaVersion {
    QString descripcion;  // DESCRIPCION, or FICHERO when it has none
    int agno = 0;
    int version = 0;
    bool operativa = false;
    QString revisado;
    qint64 registros = 0;
};

// The project's journal versions by year, the most recently changed first within a year.
QList<FilaVersion> lista(Conexion& con, int proyecto);

// Lines of the version in the journal and special-entry tables.
qint64 lineasDiario(Conexion& con, int proyecto, int agno, int version);

// Lines of the version an import left to review (the staging table), before their review writes them.
qint64 lineasImportadas(Conexion& con, int proyecto, int agno, int version);

// Removes the version's journal, special, register and staging rows, and the journal lines an import
// left waiting for their commit, in one transaction.
void elimina(Conexion& con, int proyecto, int agno, int version);

// Makes the version the operative journal version of its year (the former one loses the mark in the
// same transaction). False, with nothing changed, when the version is not registered.
bool marcaOperativa(Conexion& con, int proyecto, int agno, int version);

// Registers an empty journal version made by hand, numbered after every version of the project and
// year (any kind); returns its number. Two sessions never get the same number. With `confirmada` (the number
// the user was shown and accepted), raises VersionOcupada, writing nothing, when the number it would take is
// another: a version created meanwhile by another session took it.
int alta(Conexion& con, int proyecto, const QDate& fechaDatos, const QString& descripcion, const QString& usuario,
         std::optional<int> confirmada = std::nullopt);

// The version number confirmed for a new version is no longer the next one; the text says which it is now.
class VersionOcupada : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};

}  // namespace versiones_datos
