#pragma once
// One task or review point of a project (PRO_TAREAS): its kind, reading its row and saving what the task
// window holds. The row's kind is the first three characters of its identifier; people are stored as user
// identifiers and shown as initials.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

class Conexion;

namespace tareas {

// The kind the task window works with for a request: "TAR", "PTO" or "PRO". An empty kind is a task; of
// the kinds of a dynamic document's links, "TAREA" is a task, "PUNTO" a review point and "ALERTA" a task
// when its code begins with "TAR", else a review point. Any other kind gives the empty text: the window
// refuses it.
QString tipoPedido(const QString& tipo, const QString& id);

// The stored row; NULL dates are invalid dates, NULL texts empty.
struct FilaTarea {
    QString id;
    QString codigo;
    QString nombre;
    QString descripcion;
    QString referencia;
    QString programa;  // trimmed; empty for the tasks made by users
    QString estado;
    QString prioridad;
    QString creadaPor;
    QString asignadaA;
    QString cerradaPor;
    QString resolucion;
    QDate fechaApertura;
    QDate fechaRealizada;
    QDate fechaCierre;
    int pendienteOk = 0;
    bool memo = false;
    bool relevante = false;
    bool dsci = false;
    bool carta = false;
    QByteArray huella;  // the print of the row as read (huellaFilas)
};

// The row of `id` in project `proyecto`; nothing when there is none. Errors are ErrorEjecucion.
std::optional<FilaTarea> leeTarea(Conexion& con, const QString& proyecto, const QString& id);

// What the window holds at the moment of saving. Invalid dates are empty pickers.
struct EntradaTarea {
    QString creadaPor;  // initials as shown
    QDate fechaApertura;
    QString asignadaA;  // the chosen member's identifier; empty when none is chosen
    QString prioridad;  // "A", "M", "B"; empty when no option is chosen
    QString codigo;
    QString nombre;
    QString descripcion;
    QString referencia;
    QString resolucion;
    bool memo = false;
    bool relevante = false;
    bool dsci = false;
    bool carta = false;
    QDate fechaRealizada;
    QDate fechaCierre;
    QString cerradaPor;  // initials as shown
    // The print of the stored row when the window read it (FilaTarea::huella); empty when the window
    // shows a task it did not read from the table.
    QByteArray leida;
};

// Who saves: the current user.
struct Autor {
    QString id;
    QString iniciales;
};

enum class Resultado { Grabada, Encontrada, Faltan, Cambiada };

struct Grabacion {
    Resultado resultado = Resultado::Faltan;
    QString mensaje;    // for Faltan and Cambiada: the whole message to show
    QByteArray huella;  // for Grabada: the print of the row as it now stands
};

// The state the two dates give: "C" with a closing date, else "R" with a done date, else "A".
QString estadoDe(const QDate& realizada, const QDate& cierre);

// "Existen campos obligatorios…" with the lines of the missing fields (assignee first); empty when none
// is missing.
QString mensajeObligatorios(bool faltaAsignada, bool faltaDescripcion);

// Saves the entry as task `id` of `proyecto` in one transaction. `alta`: the window made a new task, so
// a stored row with that identifier is not overwritten (Encontrada). A new row gets the author's
// initials as creator when none is given, today as opening date when none is given, PENDIENTE_OK 1
// for a task or review point (0 otherwise) and no program. Every text field is stored as it stands, an
// emptied one as empty text; the opening date only when one is given; the program is never written.
// Creator and closer are given as initials and stored as the identifiers of those users (empty when
// nobody has them); the closer is the author when the initials are his. A task read by the window
// (`entrada.leida`) is written only while its row is still what was read: changed or deleted by another
// session since, nothing is written (Cambiada). Errors are ErrorEjecucion, with nothing written.
Grabacion grabaTarea(Conexion& con, const QString& proyecto, const QString& id, const QString& tipo, bool alta,
                     EntradaTarea entrada, const Autor& autor);

}  // namespace tareas
