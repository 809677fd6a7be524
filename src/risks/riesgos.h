#pragma once
// The project's risk register (PRO_RIESGOS), its internal controls (PRO_CONTROLES) and the links between
// them (PRO_RIESGOS_CONTROLES): the stored 25-row grids, the "$"-list of linked identifiers, reading,
// saving and deleting a record. Every statement names the project; typed values reach SQL bound.
#include "core/conexion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace riesgos {

inline constexpr int kFilasRejilla = 25;
inline constexpr int kColumnasCuentas = 4;  // Area, Cuenta, Partida, Manifestación
inline constexpr int kColumnasAreas = 1;    // Area

// The grid of a record window: kFilasRejilla rows of as many cells as the grid has data columns.
using Rejilla = QVector<QStringList>;
Rejilla rejillaVacia(int columnas);

// The stored value of a grid: the 25 rows joined by "#", each its number followed by "$" and each cell
// trimmed. A "$" or "#" typed in a cell is stored as a character of its own that the separators never
// use, so it neither splits the row nor moves the cells after it; a value without them is stored
// exactly as the plain format says.
QString escribeRejilla(const Rejilla& filas, int columnas);
// Reads a stored grid back: field i of the "#"-split fills row i (fields past the 25th are not shown),
// sub-fields 2, 3, ... of its "$"-split fill the cells; missing ones read empty.
Rejilla leeRejilla(const QString& valor, int columnas);

// "$"-list of linked identifiers: "$5$$7$" for 5 and 7, empty for none.
QString listaDolares(const QStringList& ids);
// The non-empty fields of a "$"-list, in order (duplicates kept).
QStringList camposLista(const QString& lista);

// Assertion codes "1" to "5" and their texts in the risk window's drop-down list.
QString textoManifestacion(const QString& codigo);  // the code itself when it is not one of the five
QString codigoManifestacion(const QString& texto);  // the text itself when it is not one of the five
QString listaManifestaciones();                     // the drop-down list of the grid's column

// Texts the lists and the dynamic documents show for the stored letters.
QString textoTipoRiesgo(const QVariant& tipo);
QString textoEfecto(const QVariant& efecto);

enum class Registro { Riesgo, Control };

struct Riesgo {
    int id = 0;  // 0: not stored yet
    QString descripcionCorta;
    QString descripcion;
    QStringList referencias{QString(), QString(), QString(), QString()};
    QString tipo = QStringLiteral("I");           // "I" inherente, "C" de control
    QString irregularidad = QStringLiteral("N");  // "S" / "N"
    QString efecto = QStringLiteral("A");         // "A" cuentas anuales, "E" cuentas específicas
    int magnitud = 1;                             // 1 to 4
    QString probabilidad = QStringLiteral("N");   // "S", "P", "N"
    QString evaluacion = QStringLiteral("N");     // "A", "C", "N"; empty when the stored letter is none
    QString comentario;
    std::optional<QString> consideracion;  // "S" / "N"; none when not stored
    QString respuesta;
    Rejilla cuentas = rejillaVacia(kColumnasCuentas);
    QByteArray huella;  // the row and its links as read; empty for a record the window did not read
};

struct Control {
    int id = 0;
    QString descripcionCorta;
    QString descripcion;
    QStringList referencias{QString(), QString(), QString(), QString()};
    Rejilla areas = rejillaVacia(kColumnasAreas);
    QByteArray huella;  // the row and its links as read; empty for a record the window did not read
};

// A save refused because another session changed or deleted the record, or its links, after the window
// read it; nothing was written. what() is the message for the user, in UTF-8.
class RegistroCambiado : public std::runtime_error {
public:
    explicit RegistroCambiado(const QString& mensaje);
    QString mensaje() const { return QString::fromUtf8(what()); }
};

// The records linked to one record: its "$"-list, in link order, and the short descriptions of those
// that exist in the project (a link to a deleted record has none).
struct Vinculos {
    QString lista;
    QStringList descripciones;
};

// The record of the project, decoded as the windows show it; nothing when there is no such row.
std::optional<Riesgo> leeRiesgo(Conexion& con, int proyecto, int id);
std::optional<Control> leeControl(Conexion& con, int proyecto, int id);
// The links of record `id` of kind `de` (a risk's controls, a control's risks).
Vinculos vinculosDe(Conexion& con, int proyecto, Registro de, int id);
// Short descriptions of the records of kind `de` named in `lista`, of this project only, by identifier.
QStringList descripcionesDe(Conexion& con, int proyecto, Registro de, const QString& lista);

// The message lines of the data a save requires, empty when nothing is missing.
QString faltanDatos(const Riesgo& r);
QString faltanDatos(const Control& c);

// Saves the record (a new row when its id is 0, else the row `id` of the project) and replaces its
// links with those of `lista`, all in one transaction: the row, its grid and its links change together
// or not at all. The comment and the response are stored as given, a blank one cleared; the special
// consideration is written only when `conConsideracion`, otherwise the stored answer stays. Returns
// the record's identifier, or nothing when the row to update is no longer there (nothing written). A
// record read with a print (`huella`) is written only while its row and links are still what was read;
// otherwise RegistroCambiado, nothing written.
// A failing statement raises ErrorEjecucion and leaves nothing written.
std::optional<int> grabaRiesgo(Conexion& con, int proyecto, const Riesgo& r, bool conConsideracion,
                               const QString& lista);
std::optional<int> grabaControl(Conexion& con, int proyecto, const Control& c, const QString& lista);

// Deletes the record and every link that names it, in one transaction. Returns the records deleted.
long long borra(Conexion& con, int proyecto, Registro de, int id);

// The rows of a list window, ordered by identifier: a risk's ID, "Sel." (empty), short description,
// type and effect decoded, magnitude; a control's ID, "Sel.", short description and four references.
QVector<QVector<QVariant>> filasLista(Conexion& con, int proyecto, Registro de);

}  // namespace riesgos
