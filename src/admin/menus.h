#pragma once
// The menu table APP_MENUS as its editor changes it. Codes: one digit at level 0, the parent's code and
// two digits below; codes past nine types, a hundred children or level 4 would not fit the readers'
// prefix tests and integer walks, so they are refused. A deleted entry takes its rights rows and project
// grants with it: a later entry that reuses its code starts with none.
#include <QByteArray>
#include <QString>
#include <QVector>

class Conexion;
struct CambioAjeno;

namespace menus {

inline constexpr int kNivelMaximo = 4;

// Its own class name: the main window's menu reader has another menus::Entrada, and two classes of one
// name in one program share their inline template code (QVector's), so each would build the other's rows.
struct EntradaEditable {
    int codigo = 0;
    QString descripcion;
    int nivel = 0;
    int padre = 0;
    QString formulario;
    bool defecto = false;
};
using Entrada = EntradaEditable;

// Children of `padre` (0: the types) in their order.
QVector<Entrada> hijos(Conexion& c, int padre);

// The code a new type takes; raises ErrorEjecucion past the ninth.
int siguienteCodigoTipo(Conexion& c);
// The code a new child of `padre` (at `nivelPadre`) takes: "00" after the parent's code for the first,
// else the highest sibling plus one; raises ErrorEjecucion past the hundredth child or below kNivelMaximo.
int siguienteCodigoHijo(Conexion& c, int padre, int nivelPadre);

// A new type with the next code (its description may not be empty), taken with the types' range of codes
// locked, so that two sessions creating a type at once take two codes; returns its code.
int crearTipo(Conexion& c, const QString& descripcion);

// Writes the entry and numbers the siblings 0..n-1 in the order of `ordenHermanos`, in one transaction;
// returns the entry's code. A new entry (`nueva`) takes its code here, with its parent's row locked, so
// that two sessions creating children of one parent never take the same code: the code the window showed
// (e.codigo) is only a proposal, and stands in `ordenHermanos` for the code taken. An edited entry is
// updated only while it is there: one another session deleted is refused, never made again. An empty
// FORMULARIO, a parent no longer there and an edited entry no longer there raise ErrorEjecucion.
// With `leida` (the print of lecturaEntrada as the window read the entry), an edited entry another
// session saved since is refused with RegistroCambiado naming who saved it; nothing is written.
int guardar(Conexion& c, const Entrada& e, const QVector<int>& ordenHermanos, bool nueva,
            const QByteArray& leida = {});

// The statement (one "?": the code) that reads an entry as its editor shows it; its print is `leida`.
QString lecturaEntrada();

// The refusal of a save over an entry another user changed or deleted since the window read it: the window
// shows the entry again through "Cancelar" and "Editar".
QString textoEntradaCambiada(const CambioAjeno& cambio);

// False, with nothing deleted, when the entry has children; otherwise deletes it with its rights rows
// and project grants in one transaction.
bool borrar(Conexion& c, int codigo);

}  // namespace menus
