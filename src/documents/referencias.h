#pragma once
// Cross-references between two places of working papers. A reference is made in two steps: the first
// end stays pending in memory (one for the whole program) until another place associates the second
// end; then both PRO_REFERENCIAS rows are written in one transaction. Widget-free: the main window
// mirrors the pending state by subscribing an ObservadorReferencias.
#include "core/conexion.h"
#include "core/interfaces/referencias_pendientes.h"

#include <QString>
#include <optional>

namespace referencias {

// Kinds of end, stored in TIPO_DOC.
inline const QString kExcel = QStringLiteral("EXC");
inline const QString kSumaria = QStringLiteral("SUM");
inline const QString kBalance = QStringLiteral("BT");
inline const QString kRtf = QStringLiteral("RTF_EDIT");
inline const QString kDinamico = QStringLiteral("DINAMICO");

// One end as the windows gather it from their current place.
struct Extremo {
    QString tipo;
    QString modo;
    int hoja = 0;
    int fila = 0;
    int columna = 0;
    QString documento;
    QString valor;
    QString extra;  // first end only; nothing reads it back
};

// End string: fields joined by "$". "\", "$" and "%" inside a field are escaped ("\\", "\d", "\p") so a
// value can never shift the fields nor split the reference key at "%"; ordinary values read as before.
QString cadenaExtremo(int numero, const Extremo& e);
// The end of an end string; nullopt when it has fewer than eight fields.
std::optional<Extremo> leeExtremo(const QString& cadena);
// Field n (from 1) of an end string, unescaped.
QString campo(const QString& cadena, int n);

using Estado = EstadoReferencia;

// Rich-text hand-over: when the first end was a rich-text paper, the association fills these for the
// editor, which reads and empties them.
struct TraspasoRtf {
    QString modo;  // "ASOCIAR"
    bool estado = false;
    QString clave1;  // kind of the second end
    QString clave2;  // document key of the second end
};
TraspasoRtf& traspasoRtf();

// The one observer (the main window); nullptr unsubscribes. Tells it the state at once.
void suscribir(ObservadorReferencias* observador);
const Estado& estado();

// Makes the place the pending first end. False with "Ya ha insertado una referencia sin asociar." when
// one is pending, and false for a kind that is not one of the five (nothing becomes pending).
bool Insertar_Referencia(const Extremo& e);

// Stores the reference between the pending first end and this place: two rows in one transaction,
// CUADRADO 1 when the two values are equal character by character, else the user is asked first (No:
// false, nothing written, the first end stays pending). A place that already belongs to a stored
// reference is refused with "La celda ya se encuentra referenciada.". False also when nothing is
// pending. Database errors raise ErrorEjecucion with nothing written and the pending state kept.
bool Asociar_Referencia(Conexion& con, const QString& proyecto, const QString& usuario, const Extremo& e);

struct ExtremoLejano {
    QString documento;
    int hoja = 0;
    int fila = 0;
    int columna = 0;
};
// Asks, then deletes both rows of the reference that has an end at this place, in one transaction, and
// returns in `lejano` the end that is not this place. "RTF_EDIT" deletes nothing (true after the
// question); a place without a row says "Referencia inexistente de la celda." and returns true so the
// caller clears its mark.
bool Eliminar_Referencia(Conexion& con, const QString& proyecto, const QString& tipo, const QString& documento,
                         int hoja, int fila, int columna, ExtremoLejano& lejano);

bool Deshacer_Referencia();
bool Cancelar_Referencia();

// The rich text without the reference mark around `etiqueta` ("[" label "]"). A mark that is not whole
// (label missing, colour switches or blanks not found) gives nullopt after saying so: the paper is left
// as it was rather than cut at the wrong place.
std::optional<QString> Quita_Marca_Referencia_RTF(const QString& rtf, const QString& etiqueta);

// The stored REFERENCIA of a place, after "Sin referencia." (no row) or "Referencia nula." (a null
// key): nullopt then.
std::optional<QString> referenciaDeLugar(Conexion& con, const QString& proyecto, const QString& documento, int hoja,
                                         int fila, int columna);
// The end to open from a place of the document `clavePropia`: the second end unless it lies in this
// very document, then the first.
QString extremoAAbrir(const QString& referencia, const QString& clavePropia);

// Writes the stored file `idFichero` of the project into `carpeta` under its stored name (its last path
// part only, so a stored name cannot point outside the folder) and returns the path; nullopt after
// "Error en ficheros de proyecto al abrir" when the project has no such file. Raises ErrorEjecucion
// when the file cannot be written.
std::optional<QString> escribeFicheroReferido(Conexion& con, const QString& proyecto, const QString& idFichero,
                                              const QString& carpeta);

}  // namespace referencias
