#pragma once
// The auditor master data: individuals and firms with their professional addresses, communication
// addresses and offices; the record's checks and its save, retirement, deletion and the current auditors.
#include "admin/filas_hijas.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Conexion;
class Recordset;

namespace auditores {

extern const filas_hijas::TablaHija kDirecciones;
extern const filas_hijas::TablaHija kComunicaciones;
extern const filas_hijas::TablaHija kOficinas;

// The open end of a validity period.
inline const QDate kFinAbierto{2222, 12, 31};

// What the record panel holds: texts as typed, the combos as the columns of their chosen rows.
struct FichaAuditor {
    QString id;
    QString codigo;
    QString tipo;  // CODIGO of the chosen APP_AUDITORES_TIPOS row ("I", "S"); "" when none
    QString nombre;
    QString apellidos;
    QString razonSocial;
    QString roac;
    QString nif;
    std::optional<int> corporacion;
    QString fechaInicio;  // dd/mm/yyyy
    QString fechaFin;
};

// The outcome of the checks: a refusal, or whether the save must first ask to retire the auditor (its
// validity ends before `hoy`).
struct Revision {
    std::optional<QString> aviso;
    bool preguntarBaja = false;
};

// The checks before a save, in order. Code and tax number are compared with bound values among the other
// auditors, the tax number trimmed and upper-cased as it is stored. Dates must be real dd/mm/yyyy dates.
Revision validar(Conexion& con, const FichaAuditor& f, const QDate& hoy);

// The first marked office row that cannot be written: a blank date ("Faltan fechas inicio y fin en
// registro de oficina:" and its address) or one that is not a dd/mm/yyyy date.
std::optional<QString> revisarOficinas(const QVector<filas_hijas::FilaHija>& oficinas);

// Stores the auditor (inserted when `nuevo`) and the marked rows of its three grids in one transaction.
// Raises filas_hijas::FalloGuardado naming the table that failed; nothing is stored then. With `leida` (the
// auditor's row as the window read it) an update writes only over that same row, else
// filas_hijas::MaestroCambiado.
void guardar(Conexion& con, const FichaAuditor& f, bool nuevo, QVector<filas_hijas::FilaHija>& direcciones,
             QVector<filas_hijas::FilaHija>& comunicaciones, QVector<filas_hijas::FilaHija>& oficinas,
             const QByteArray& leida = {});

// Ends the auditor's validity the day before `hoy`. Raises ErrorEjecucion.
void darDeBaja(Conexion& con, int id, const QDate& hoy);

// Deletes the auditor with its addresses, communications, offices and logos in one transaction, unless a
// project names it (checked under a lock inside the transaction): false then, nothing is deleted.
bool eliminar(Conexion& con, int id);

// "Individual" for "I", "Sociedad" for "S" (case counts), "" otherwise.
QString descripcionTipo(const QVariant& valor);
// The short name of the corporations 1, 2 and 3; "" otherwise.
QString descripcionCorporacion(const QVariant& valor);
// The list text of a cell: type and corporation by the two functions above, dates as dd/mm/yyyy.
QString textoLista(const QString& columna, const QVariant& valor);

// An auditor's display name: first name and surnames for an individual ("I"), else the company name.
QString nombreMostrado(const QString& tipo, const QString& nombre, const QString& apellidos,
                       const QString& razonSocial);

// Auditors whose validity contains `dia`, by NIF, as the logo window and the project window offer them.
struct AuditorVigente {
    int id = 0;
    QString codigo;
    QString tipo;
    QString nombre;
    QString apellidos;
    QString razonSocial;
};
QVector<AuditorVigente> vigentes(Conexion& con, const QDate& dia);

// The default list: every auditor.
Recordset lista(Conexion& con);

}  // namespace auditores
