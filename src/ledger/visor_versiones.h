#pragma once
// The journal versions the ledger viewer offers and what it shows of the selected one: the list (the
// project's own versions and those of the projects it continues), the synchronised-copy mark, the entry
// count, the special entries of the register and the unbalanced entries. Reads only.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Conexion;

namespace visor_versiones {

// A data version as every statement of the viewer selects its lines: the owning project, year and number.
struct VersionVisor {
    qint32 proyecto = 0;
    qint32 agno = 0;
    qint32 version = 0;
};

// One row of the version list: its ten cells (file or description, version, data date dd/mm/yyyy,
// lines read, rejected, non-critical, imported by, review "NO"/"SI"/"ER", key, owning project).
struct FilaVersion {
    QStringList celdas;
    bool operativa = false;
};

// The versions of `proyecto` and of its ancestors (parent, its parent...), ordered together by year, file
// and version. An ancestor's version is listed only while it has journal lines. The climb follows
// USU_PROYECTOS.PROYECTO_PADRE from `padre` and stops at 0, a missing project or a project already seen.
QList<FilaVersion> lista(Conexion& con, qint32 proyecto, qint32 padre);

// The row the opening selects: the last operative one in list order, or -1. By position, not by key: a
// version of a parent project may carry the same name, number and date as one of the project's own.
int filaOperativa(const QList<FilaVersion>& filas);

// True when the synchronisation register holds this version as a copy from another database.
bool esCopia(Conexion& con, const VersionVisor& v);

// The description of the load waiting for its review over the version (a journal imported over a version
// the readers still see is registered apart until its commit), or nothing when none waits. The review
// opened from the viewer reviews that load, under its own name.
std::optional<QString> nombreEnEspera(Conexion& con, const VersionVisor& v);

// Distinct entry numbers of the version in the journal table (the special-entries table not counted).
qint32 totalAsientos(Conexion& con, const VersionVisor& v);

// The opening, regularisation and closing entry numbers of the version's register row, each as text, or
// empty when the version has none (-1, a null column or no register row).
struct AsientosEspeciales {
    QString apertura;
    QString regularizacion;
    QString cierre;
};
AsientosEspeciales asientosEspeciales(Conexion& con, const VersionVisor& v);

// Entries of the journal table whose debits and credits differ (exact decimal sums). `lista` holds
// "# 12,# 40" for up to 20 of them, "Existen N descuadrados." beyond that, empty when none.
struct Descuadrados {
    qint32 numero = 0;
    QString lista;
    // The version's entries, counted in the same pass: its distinct entry numbers, as totalAsientos counts.
    qint32 asientos = 0;
};
Descuadrados descuadrados(Conexion& con, const VersionVisor& v);

// An entry number typed elsewhere (a label of the viewer) as the integer the statements take; nothing
// for an empty text or one that is not a whole number.
std::optional<qint32> numeroAsiento(const QString& texto);

}  // namespace visor_versiones
