#pragma once
// One project row of USU_PROYECTOS as the project window shows it: reading it into the window's values,
// writing the window's values back, the checks before a save and the three parallel team lists.
//
// Values are kept as the window holds them (combo keys and typed texts). Amounts are typed by a Spanish
// user ("1.234,56") and reach the row as exact decimals read by decimal::plainFromTyped.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Conexion;

namespace proyectos {

// Access states of a team member, as column 4 of the member list and USUARIOS_PERMITIDOS_TIPO hold them.
inline const QString kPermitido = QStringLiteral("0");
inline const QString kSoloLectura = QStringLiteral("1");
inline const QString kDenegado = QStringLiteral("2");

// The window's fields; an empty text is an empty control (a combo without choice).
struct FichaProyecto {
    QString codigo, descripcion;
    QString cliente, auditor, tipoTrabajo, planContable, provincia, moneda;
    QString estado;            // key of CBB_ESTADO: "0", "1", "2"
    QString situacionCargada;  // the stored letter (LB_ESTADO)
    QString ejercicioInicial, ejercicioAuditado, ejercicioFinal;
    std::optional<QDate> fechaCierre, fechaEmision;
    QString honorarios, horas, negocio, otros;  // as typed
    QString sistemaRef;
    QString socio, gerente, jefe;
    QString memo1, memo2;
    QString padre;  // "0" or "" for none, else the parent's ID
};

// One row of the member list.
struct Miembro {
    QString id;
    QString nombre;
    QString perfil;  // the profile's description
    QString estado;  // "0", "1", "2"; anything else when the stored list said so
    QString idPerfil;
};

struct ListasEquipo {
    QString usuarios, tipos, perfiles;
};

// The three lists of the member rows in order: users and profiles joined by "$"; the types each followed
// by "$" (the stored type list keeps its final "$", which readers expect), one for every member, so each
// state stays at its member's position: a type outside 0, 1, 2 is written "2" (Denegado).
ListasEquipo listasEquipo(const QVector<Miembro>& equipo);

// A member's state as it counts: "0", "1" or "2"; anything else is the least access, "2" (Denegado).
QString estadoValido(const QString& estado);

// The state at position `posicion` (from 0) of a project's stored state list `estados` (the "$" list of
// USUARIOS_PERMITIDOS_TIPO), as the server counts it: a row with no list at all, written before the
// states existed, lets every listed member in ("0"); in a list, a position missing or not 0, 1, 2 is "2".
QString estadoEnLista(const QString& estados, int posicion);

// "SITUACION" letter <-> state key.
QString estadoDeSituacion(const QString& letra);   // "" for a letter outside S, N, L
QString situacionDeEstado(const QString& estado);  // "" for a key outside 0, 1, 2

// An amount typed as a Spanish user types it, as plain decimal text for the row; nullopt when it is
// not a number. Empty text gives an empty result (the column is then left alone).
std::optional<QString> importe(const QString& tecleado);
// A stored amount shown with the decimal comma.
QString importeMostrado(const QString& almacenado);

struct Cargado {
    FichaProyecto ficha;
    QVector<Miembro> equipo;
    QString usuariosIniciales;  // USUARIOS_PERMITIDOS as loaded, trimmed
    QByteArray huella;          // the project's row as loaded (huellaFilas)
};

// The stored project: every field whose column is not NULL, and one member per listed user who still
// exists (name and own profile from USU_USUARIOS; the stored profile of that position when there is
// one). nullopt when the row is gone.
std::optional<Cargado> cargar(Conexion& con, int id);

// The print of the project's row as stored; empty when it is gone. `bloquear` locks the row for the
// caller's transaction.
QByteArray huellaProyecto(Conexion& con, int id, bool bloquear);

// Writes the window's values: a new row (ID, PORCENTAJE 0, VERSION "1", ID_SISTEMA_REF or NULL, and
// PROYECTO_PADRE "0" when none) or the existing row rewritten. An empty field keeps its column, memos are
// written always ("" when empty), the code always (trimmed, upper case). The three lists are written
// only when `listas.usuarios` is not empty; the four roles only when chosen. Raises ErrorEjecucion.
void escribir(Conexion& con, int id, bool nuevo, const FichaProyecto& f, const ListasEquipo& listas);

// The checks before a save, in order; the message of the first that fails, or an empty text.
// `idActual` is empty for a new project; `codigoPadre` the code of the chosen parent row.
QString comprobar(Conexion& con, const FichaProyecto& f, const QString& idActual, const QString& codigoPadre);

}  // namespace proyectos
