#pragma once
// The prepared and reviewed sign-offs of one working paper (PRO_DOCUMENTOS_FICHEROS: initials, user and
// date of each, and the state they move it to: 2 "Preparado", 4 "Revisado").
//
// A sign-off is always the current user's own: his initials and identifier are written, never typed
// ones. What the window alone would let through is refused here, with nothing written:
// - replacing or clearing a sign-off that holds another user needs a profile of the highest level (1);
// - a copy whose original is kept in another database (its synchronisation mark "C", or marked "Copia")
//   is signed where the original is;
// - a paper that another user has open (the register of open documents) waits until he closes it;
// - a sign-off changed by someone else since the window read it is reported, not overwritten.
// The sign-off and the state are written in one transaction. Review before preparation is allowed, and
// one user may sign both.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class Conexion;

namespace firmas_documento {

enum class Firma { Preparado, Revisado };

struct Firmas {
    bool existe = false;
    QString iniPreparado, iniRevisado;
    int idPreparado = 0, idRevisado = 0;  // 0: nobody
    std::optional<QDate> fechaPreparado, fechaRevisado;
    QVariant estado;  // NULL stays NULL
    bool operator==(const Firmas&) const = default;
};

// The sign-offs of document `documento` of the project as they are now.
Firmas leeFirmas(Conexion& con, int proyecto, int documento);

struct Firmante {
    int id = 0;
    QString iniciales;
    QString codigo;  // the user's code, as the register of open documents holds it
    int nivel = 0;   // of his profile; 1 is the highest
};

struct Resultado {
    QString rechazo;  // the message when nothing was written
    Firmas firmas;    // the row after the sign-off, or as it is now after a refusal
};

// The question asked before a sign-off is written without a date.
QString preguntaSinFecha(Firma f);
// The state a sign-off moves the paper to.
int estadoDe(Firma f);

// A copy of a paper whose original is kept in another database (its own mark ORIGINAL 1, or the
// synchronisation's): it is neither signed nor given a new file here.
bool esCopia(Conexion& con, int proyecto, const QString& referencia, int bis, int original);

// The user who has paper `referencia`/`bis` open, when it is not `codigo`.
std::optional<QString> abiertoPorOtro(Conexion& con, int proyecto, const QString& referencia, int bis,
                                      const QString& codigo);

// Signs `documento` as `f` for `quien` with `fecha` (nothing: the date is cleared), provided the row still
// holds `leidas` (what the window showed). ESTADO becomes estadoDe(f) unless it is NULL.
Resultado firma(Conexion& con, int proyecto, int documento, Firma f, const Firmante& quien,
                const std::optional<QDate>& fecha, const Firmas& leidas);

}  // namespace firmas_documento
