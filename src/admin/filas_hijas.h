#pragma once
// The rows that belong to a master record (a client's addresses, an auditor's offices...): a table keyed
// by the master's ID and a running number ORDEN per master. Rows are edited in a grid and written by the
// master's save; this file reads, writes and deletes them on a connection, with no widget involved.
#include "core/errores.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Conexion;

namespace filas_hijas {

// A child table: its name and its text columns in the order the grid shows them. Date columns (an
// office's validity) are named in `fechas` and carried in a row as dd/mm/yyyy text.
struct TablaHija {
    QString tabla;
    QStringList columnas;
    QStringList fechas = {};
};

// One grid row: `orden` 0 for a row not yet stored; `marcada` when it must be written at the next save.
struct FilaHija {
    int orden = 0;
    QStringList celdas;  // one per column of the table, in the same order
    bool marcada = false;
};

// The stored rows of master `id`, in ORDEN order; NULL columns as empty text. `bloquear` locks them for
// the caller's transaction.
QVector<FilaHija> cargar(Conexion& con, const TablaHija& t, int id, bool bloquear = false);

// The print of a child table's rows as a card read them (number and texts of each row, marks left out):
// a card's save compares it with the rows stored, so that a row another session changed, added or
// deleted is never overwritten or brought back unseen. Never empty, also for no rows.
QByteArray huella(const QVector<FilaHija>& filas);

// The next ORDEN of master `id`: its largest plus one, 1 for its first row. Inside a transaction the
// master's rows stay locked until it ends, so two saves cannot take the same number.
int siguienteOrden(Conexion& con, const TablaHija& t, int id);

// Writes the marked rows of `filas` for master `id`, in order, on the caller's transaction: a row whose
// (ID, ORDEN) is stored is updated, any other row is inserted with the next ORDEN (written back into the
// row). Texts are cut to the declared width of their column, empty texts are stored as "", never NULL.
// Date cells must be empty or valid dd/mm/yyyy (the caller checks them first). Marks are left alone: the
// caller clears them once its transaction has committed. Raises ErrorEjecucion on any failure.
void guardar(Conexion& con, const TablaHija& t, int id, QVector<FilaHija>& filas);

// One child table of a master's save and the grid rows to write into it.
struct HijasDeGuardado {
    const TablaHija* tabla;
    QVector<FilaHija>* filas;
};

// A save that failed: the table being written (the master's own for its row or the commit) and the error.
struct FalloGuardado {
    QString tabla;
    ErrorVelmo error;
};

// A save refused because the master row is no longer the one the window read: another session changed it
// (or deleted it, `borrado`) in between. Nothing is stored. `autor` names who saved the master row last
// (autorDeFila), for a row still there.
struct MaestroCambiado {
    bool borrado = false;
    QString autor;
};

// Runs `maestro` (the master row's insert or update) and then writes the marked rows of each child table,
// in order, all in one transaction: the master and its rows land together or not at all. On success the
// rows come back with their numbers and without marks; on any failure they are left exactly as they
// were (marks kept, no numbers), nothing is stored, and FalloGuardado is raised. With `leida` (the card's
// print as the window read it: huellaFilas of the master row followed by `huella` of each child table's
// rows, in the order of `hijas`) the master row and the child rows are locked first and must still give
// that print, else MaestroCambiado.
void guardarConHijas(Conexion& con, const QString& tablaMaestra, int id, const std::function<void()>& maestro,
                     const QVector<HijasDeGuardado>& hijas, const QByteArray& leida = {});

// Deletes row (id, orden); the number of rows deleted (0 for a row that was never stored).
long long eliminar(Conexion& con, const TablaHija& t, int id, int orden);

// What became of a row the card asked to delete.
enum class Eliminacion { Borrada, YaNoEstaba, CambiadaPorOtro };

// Deletes the stored row `leida` of master `id` only while it still holds what the card read: a row
// another session changed (or whose number a new row took after a deletion) is left alone
// (CambiadaPorOtro); a row already gone deletes nothing (YaNoEstaba). One transaction.
Eliminacion eliminarLeida(Conexion& con, const TablaHija& t, int id, const FilaHija& leida);

// A date typed as dd/mm/yyyy with a real day, month and year; an invalid QDate otherwise.
QDate leerFecha(const QString& texto);

}  // namespace filas_hijas
