#pragma once
// Staff cost bands (USU_USUARIOS_COSTE): one row per band, each repeating the dates of the contract it
// belongs to; a contract exists only through its bands. A save keeps these rules, with periods compared
// as closed intervals of whole days (two periods overlap when they share a day, whichever encloses the
// other):
//   - a contract and a band do not end before they start, and a band lies within its contract;
//   - the contracts of one user do not overlap, nor do the bands of one user;
//   - every band of a contract carries that contract's dates: a change of a contract's dates is applied to
//     all its bands at once, and is refused when one of them would fall outside the new period.
// The table is readable only by the administrator role (the server refuses everyone else).
#include "core/recordset.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Conexion;

namespace costes {

// "31/12/2222": an open end.
inline const QDate kFinAbierto{2222, 12, 31};

// A stored band: the user, its contract's dates and its own dates.
struct Clave {
    int id = 0;
    QDate contratoIni, contratoFin, inicio, fin;
    bool operator==(const Clave&) const = default;
};

// The card: the figures as the user typed them (decimal comma, "1.234,56").
struct Ficha {
    int id = 0;
    QString codigoUsuario;
    QString iniciales;
    std::optional<int> categoria;
    std::optional<int> vinculo;
    QString sueldoAnual, horasAgno, costeHora, horasTrabajadas, roac, horasVelmo;
    QDate contratoIni, contratoFin, inicio, fin;
};

// What a save does with the card: a new record (a new contract), an update of the loaded band, or, from a
// loaded band, a new contract or a new band of the loaded contract.
enum class Modo { Nuevo, Actualizar, NuevoContrato, NuevoCoste };
Modo modoDe(bool editando, bool nuevoContrato, bool nuevoCoste);

// The check that failed, in the order they run; the window puts fields back by it.
enum class Paso {
    Ninguno,
    Usuario,
    Iniciales,
    Categoria,
    Vinculo,
    Cifra,
    FechasContrato,
    FechasCoste,
    CosteFueraContrato,
    SolapeContrato,
    Descuadre,
    SolapeCoste,
    CosteDesaparecido,
};

struct Comprobacion {
    Paso paso = Paso::Ninguno;
    QString mensaje;
    bool valida() const { return paso == Paso::Ninguno; }
};

// Runs the checks of a save against the stored bands. `cargada` is the band the card was filled from
// (required for every mode but Nuevo). Reads only.
Comprobacion comprobar(Conexion& c, const Ficha& f, Modo m, const std::optional<Clave>& cargada);

// Saves the card in one transaction: the user's bands are locked, the checks run again (another session
// may have saved in between) and, when they pass, the band is inserted or updated, with the contract's
// new dates on all its bands. A failed check writes nothing and is returned; a server error raises
// ErrorEjecucion with nothing written.
// With `leida` (the print leeBanda gave of the loaded band), a band another session saved since is refused
// with RegistroCambiado naming who saved it, and one it deleted with CosteDesaparecido.
Comprobacion guardar(Conexion& c, const Ficha& f, Modo m, const std::optional<Clave>& cargada,
                     const QByteArray& leida = {});

// Deletes one band; false when it was not there any more.
bool eliminar(Conexion& c, const Clave& k);

// A stored band as the lists show it.
struct Banda {
    Clave clave;
    QString codigo, nombre, iniciales;
    std::optional<int> categoria, vinculo;
    QString sueldoAnual, horasAgno, costeHora, horasTrabajadas, roac, horasVelmo;  // shown form, decimal comma
};

// The band lists, in the columns of VLM_USUARIOS_COSTE (user's code and name from the user's row in force,
// else the latest). `hoy` divides current, past and future.
// Bands in force on `hoy` and those starting later, by name, contract start and band start.
Recordset lista(Conexion& c, const QDate& hoy);
// One user's bands that ended before `hoy` / that start after `hoy`, by band start.
Recordset pasados(Conexion& c, int id, const QDate& hoy);
Recordset futuros(Conexion& c, int id, const QDate& hoy);
// The bands of a user whose own period contains `fecha`, by band start.
Recordset vigentes(Conexion& c, int id, const QDate& fecha);

// Reads the rows of one of the lists above (or of the query builder over VLM_USUARIOS_COSTE).
QVector<Banda> bandas(Recordset& rs);

// The band `k` as stored now, with the print of its row (`huella`) from the same reading; nullopt when it
// is gone. What a card shows and what its save compares.
std::optional<Banda> leeBanda(Conexion& c, const Clave& k, QByteArray& huella);

// A band is active on `hoy` when both its contract and its own period contain it.
bool activa(const Clave& k, const QDate& hoy);

// The descriptions of the staff categories and the contract kinds, by identifier.
struct Descripciones {
    QHash<int, QString> categorias, vinculos;
};
Descripciones descripciones(Conexion& c);

// The stored form of a typed figure: "0" for an empty box, the exact decimal text otherwise;
// std::nullopt when it is not a number or has more than `decimales` decimals (which the column would
// round away).
std::optional<QString> cifra(const QString& tecleado, int decimales);

}  // namespace costes
