#pragma once
// The opening, regularisation and closing entries of a data version: their numbers in the version's
// register row (PRO_IMPORT_EXPORT, -1 = none), the marks of their lines, and the table their lines live
// in (the opening entry stays in PRO_CON_DATOS_ASIENTOS as APE, the other two move into
// PRO_CON_DATOS_ASIENTOS_ESPECIALES as REG and CIE, and back as NOR when withdrawn).
#include "core/errores.h"
#include "ledger/asientos.h"

#include <QString>
#include <QVector>
#include <optional>

class Conexion;

namespace asientos_especiales {

// Entry numbers as the boxes hold them: empty = none.
struct Numeros {
    QString apertura;
    QString regularizacion;
    QString cierre;
};

// An entry-number box: empty, or a whole number (blanks around it allowed).
bool numeroValido(const QString& texto);
// The first text of `n` that is not a valid box, or std::nullopt when all are.
std::optional<QString> primeroNoValido(const Numeros& n);

// Designates the entries `nuevos` of version `v`, `anteriores` being the designation shown when the
// window opened; a kind whose number did not change is left alone. One transaction, holding the
// version's register row: everything is written or nothing. Lines moved into a table get identifiers
// allocated in that table (never copied from the other); every other column is kept, MARCA becomes the
// kind's mark (NOR when withdrawn). Raises ErrorEjecucion on a number that is not valid (before any
// statement) or on any failure.
// Raises DesignacionCambiada, writing nothing, when the stored designation is no longer `anteriores`, and
// AsientoInexistente, writing nothing, when a number that changed names no entry of the version.
void Asignar(Conexion& con, const asientos::Version& v, const Numeros& nuevos, const Numeros& anteriores);

// Another session changed the version's designation since the window showed it; the text says what it is now.
class DesignacionCambiada : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};

// A number typed for a kind names no entry of the version (no line in either table): designating it would
// store a number nothing answers to. The text names the kind and the number.
class AsientoInexistente : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};

// The entries of version `v` that carry a special mark: APE lines of PRO_CON_DATOS_ASIENTOS and every
// entry of PRO_CON_DATOS_ASIENTOS_ESPECIALES, by number; one row per number and mark.
struct Especial {
    int numero = 0;
    QString marca;
};
QVector<Especial> busca(Conexion& con, const asientos::Version& v);
// "Apertura", "Regularización", "Cierre", or the mark itself.
QString nombreMarca(const QString& marca);

}  // namespace asientos_especiales
