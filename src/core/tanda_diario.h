#pragma once
// The load of a journal line (TANDA of PRO_CON_DATOS_ASIENTOS, shown by PRO_CON_DATOS_ASIENTOS_POR_CUENTA):
// a version's lines are those of its current load (PRO_ASIENTOS_TANDAS; load 0 for a version without a
// row there). The lines of another load of the version are waiting for their commit, or a later commit
// took them out and they wait for their deletion: the journal's views leave them out all the same, but a
// read that names the current load reaches the version's lines in the account index without passing them.
#include <QString>

class Conexion;

namespace tanda_diario {

// The condition on PRO_CON_DATOS_ASIENTOS_POR_CUENTA that keeps one load alone; its one parameter is the
// load, given as a value (actual()): the server bounds its read of the account index by a value, never by
// a subquery through a view, which it reads only after it has chosen how to read.
inline const QString kCondicion = QStringLiteral(" AND TANDA = ?");

// The version's current load.
qint64 actual(Conexion& con, int proyecto, int agno, int version);

// `lee(tanda)` with the version's current load, read again when a commit changed the load meanwhile (three
// times at most): what it returns is one load's lines, never the former lines of a replaced version.
template <typename F>
auto conActual(Conexion& con, int proyecto, int agno, int version, F&& lee) -> decltype(lee(qint64()))
{
    qint64 tanda = actual(con, proyecto, agno, version);
    for (int vez = 0;; ++vez) {
        auto leido = lee(tanda);
        const qint64 despues = actual(con, proyecto, agno, version);
        if (despues == tanda || vez == 2)
            return leido;
        tanda = despues;
    }
}

}  // namespace tanda_diario
