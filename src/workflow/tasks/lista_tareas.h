#pragma once
// The task list of the task manager: the statement its filters make, and the rows as the list shows
// them (kinds, people by initials and names, colours of state and priority, the block of a work-program
// task) with the three counters.
#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class COL_Usuarios_Proyecto;
class Conexion;
class Recordset;

namespace tareas {

inline const QString kSinFiltro = QStringLiteral("XXX");

// The list's mode and filters; every filter code "XXX" means no filter.
struct FiltrosLista {
    QString modo;                    // "": every kind; "TAR": tasks only; "PRO": the tasks of one work program
    QString grupoPrograma;           // mode "PRO"
    QString idPrograma;              // mode "PRO"
    QString asignada = kSinFiltro;   // a user's identifier (empty: no filter)
    QString creadaPor = kSinFiltro;  // a user's code
    QString tipo = kSinFiltro;       // "TAREA", "ALERTA", "PTOS", "RIESGO", "CTL"
    QString estado = kSinFiltro;     // "A", "R", "C", or "N" (not closed)
    QString prioridad = kSinFiltro;  // "A", "M", "B"
    QString soloId;                  // non-empty: only this task (the refresh of one row)
};

// The identifiers of the team members whose level is the user's or a less privileged one (a higher
// number): the assignees whose tasks the user sees. Empty: the user may see no task.
QStringList asignadosVisibles(const COL_Usuarios_Proyecto& equipo, int nivelUsuario);

// The tasks of `proyecto` the filters select, assigned to one of `visibles` or to nobody; mode "PRO"
// ordered by identifier. Every value is bound. Columns: ID, TIPO, ASIGNADA_A, CREADA_POR, ESTADO,
// REFERENCIA, NOMBRE, PRIORIDAD, DESCRIPCION, RESOLUCION, DESCRIPCION_BLOQUE, FECHA_APERTURA, FECHA_CIERRE,
// FECHA_REALIZADA, PROGRAMA. Errors are ErrorEjecucion.
Recordset consultaLista(Conexion& con, const QString& proyecto, const FiltrosLista& f, const QStringList& visibles);

// One row as the list shows it.
struct FilaLista {
    QString id;
    QString tipo;      // "TAR", "PUN", "ALE", "REF", "CON", "RIE", "PRO"; empty for other kinds
    QString asignada;  // display text of the assignee
    QString creada;    // display text of the creator
    QString estado;
    QColor colorEstado;
    QString referencia;
    QString nombre;
    QString prioridad;
    QColor colorPrioridad;
    QString descripcion;  // trimmed, then two line breaks
    QString resolucion;   // as stored, then two line breaks
    QDate alta;
    QDate realizada;
    QDate cierre;
    QString bloque;  // mode "PRO": the block of the procedure
    bool sinAsignar = false;
    bool abierta = false;  // "A" or "R"
};

struct Contadores {
    int total = 0;
    int sinAsignar = 0;
    int abiertas = 0;
};

// The rows of the recordset (read to its end); `soloIniciales` writes people as "(initials)", else
// "(initials) name surname surname". `modo` "PRO" also looks up each row's block.
QVector<FilaLista> filasLista(Conexion& con, Recordset& rs, bool soloIniciales, const QString& modo);

Contadores cuenta(const QVector<FilaLista>& filas);

// A work-program task by its program key (group "&" program "&" order): the block of the library its
// procedure belongs to (empty when none), and the program's title in the library (its row "TITULO"), else
// the program's code; `leidos` keeps the titles already read. The task list and the task window name it so.
QString bloqueDe(Conexion& con, const QString& clavePrograma);
QString tituloPrograma(Conexion& con, const QString& clavePrograma, QHash<QString, QString>& leidos);

// The kind code of a row from its TIPO and PROGRAMA columns, and the text the list shows for it.
QString codigoTipo(const QVariant& tipo, const QVariant& programa);
QString textoTipo(const QString& codigo);

// The kind of a row (`FilaLista::tipo`) in the users' words, as the list's column shows it, and back;
// an unknown kind is shown, and read back, as it is.
QString nombreTipo(const QString& tipo);
QString tipoDeNombre(const QString& nombre);

// A task's state ("A", "R", "C") and priority ("A", "M", "B") codes in the users' words, as the list's
// columns show them (the cells keep the codes).
const QHash<QString, QString>& nombresEstado();
const QHash<QString, QString>& nombresPrioridad();

}  // namespace tareas
