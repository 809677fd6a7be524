#pragma once
// Loading a work program into the installation's library (USU_PROGRAMAS) from the table "PLAN_TRABAJO"
// of an Access file: a header row, a block row at every change of block and a procedure row per record,
// as the program "PROGRAMA_TALVIR" of the group "G_PRO_TALVIR".
#include <QString>
#include <QVariant>
#include <QVector>

class Conexion;

namespace programas {

inline const QString kProgramaTalvir = QStringLiteral("PROGRAMA_TALVIR");

struct FilaBiblioteca {
    int orden = 0;
    QString tipo;
    QString descripcion;
    QString texto;
};

// The library rows of the source records (block name, procedure text; either may be NULL), in order: the
// header at 0, then from 2 up a block row before each record whose block differs from the current one
// (a NULL block starts none) and the record's procedure, with "§" as a line break.
QVector<FilaBiblioteca> filasDelPlan(const QVector<std::pair<QVariant, QVariant>>& registros);

// Whether the user of profile level `nivel` is offered the loader: the library is the firm's, kept by its
// administrators (level 1 and the shipped administrator's 0); every other user only reads it.
inline bool ofreceCargador(int nivel)
{
    return nivel <= 1;
}

// The Access file the loader reads: the setting Path_Programas_Access of the local data, by default
// "Programas.mdb" in the local database folder.
QString rutaProgramasAccess();

// Reads the file through the Access reader (a process of its own) and replaces the program in the library
// in one transaction, its group made when missing; a second load of the same file gives the same rows.
// Returns the rows written. Raises ErrorEjecucion (missing or unreadable file, no table, a failed write)
// with nothing changed.
int cargaProgramaAccess(Conexion& con, const QString& ruta);

}  // namespace programas
