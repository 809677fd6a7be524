#pragma once
// The cell assignments of a linked-document model (USU_DOCUMENTOS_VINCULADOS_DET): one row per source that
// fills a cell of the template, as the cell editor's grid holds them (texts, captions and "Sí"/"No"), the
// conversions to and from the stored codes, their load and their save as a whole, and the definition
// text that the printed configuration shows for each one.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Conexion;

namespace asignaciones {

inline const QString kSi = QStringLiteral("Sí");
inline const QString kNo = QStringLiteral("No");

// One assignment, as the twelve columns of the editor's grid show it.
struct Asignacion {
    QString hoja;
    QString fila;
    QString columna;    // column letters
    QString propiedad;  // caption: "SALDO CTA. MAYOR", "VALOR", ...
    QString valor;      // account or lead-schedule code, or the constant
    QString bloque;     // block of a lead schedule
    QString juego;      // data-set caption; empty for a constant
    QString apertura;   // "Sí" / "No"
    QString ajustes;
    QString multi;  // multiplier as typed
    QString moneda;
    QString orden;
    friend bool operator==(const Asignacion&, const Asignacion&) = default;
    QStringList columnas() const;
    static Asignacion deColumnas(const QStringList& c);
};

// Property captions and stored codes, both ways; an unknown one gives the empty text.
QString codigoPropiedad(const QString& caption);
QString captionPropiedad(const QString& codigo);
// Data-set captions and numbers ("Año actual" 1 ... "Preliminar anterior" 4); 0 and unknown captions are
// the constant's empty caption.
int numeroJuego(const QString& caption);
QString captionJuego(int numero);
// True for the seven property captions whose value is an account or lead-schedule code.
bool esDeCuenta(const QString& caption);

// The typed multiplier by the one rule for typed numbers ("0,21", "1.000", "-1"), as plain decimal text
// with a full stop, exact, for the decimal column; nullopt when it is not a number ("1.5", "dos").
std::optional<QString> leerMultiplicador(const QString& texto);

// The model's assignments in the order HOJA, FILA, COLUMNA, ORDEN. A NULL flag reads "No", a NULL text
// reads empty; a flag other than 1 reads "No".
std::vector<Asignacion> cargar(Conexion& con, int id);

// Replaces every stored assignment of the model by `filas`, in one transaction: a failure (a row the table
// refuses, a lost connection) raises ErrorEjecucion and leaves the stored rows as they were. `progreso`
// receives the integer part of i / n × 100 after each row. A multiplier that is not a number is refused
// before anything is written.
void grabar(Conexion& con, int id, const std::vector<Asignacion>& filas, const std::function<void(int)>& progreso = {});

// Deletes exactly the stored assignment that `a` shows (its cell, property and order); returns the rows
// deleted (0 when it had not been saved yet).
long long eliminar(Conexion& con, int id, const Asignacion& a);

// The compact definition text of one assignment on sheet `hoja`, as the printed configuration shows it:
// "[1-B12] (430) May S AAc Ap ".
QString textoDefinicion(const Asignacion& a, const QString& hoja);

// Column letters of a one-based column number, by the workbook's own routine ("A", "Z", "AA", "CZ", "DA"...);
// the empty text for 0 or a column beyond the sheet's limit. And back: 0 for a text that names no column
// (letters compared without regard to case).
QString Dame_Letra_Columna(int n);
int Dame_Numero_Columna(const QString& letras);

// A source offered in the editor's list: an account (code, description) or a lead-schedule block.
struct Fuente {
    QString codigo;
    QString bloque;
    QString descripcion;
};
// The open project's general-ledger ('M') or auxiliary ('A') accounts by code, and its lead schedules by
// code and block. An empty result is an empty list.
std::vector<Fuente> cuentas(Conexion& con, int proyecto, const QString& clase);
std::vector<Fuente> sumarias(Conexion& con, int proyecto);

// The projects other than `proyecto` whose folder tree holds a document made from model `id` of document
// kind `tipo` (13 linked, 15 merged), as "CODIGO-DESCRIPCION" by code. Asked of the server's routine, which
// sees every project whatever the user's team and answers only with those two columns.
QStringList proyectosConModelo(Conexion& con, int id, int proyecto, int tipo);

// The check before a model's assignments are changed: the user's level against the model's (a model of
// level 3 may be changed by levels 1 to 3), then the other projects whose tree holds a document of the model.
// A model without a level row in force is compared by its stored level all the same.
struct Utilizacion {
    bool sinPermiso = false;
    QString otrosProyectos;  // "CODIGO-DESCRIPCION, ..." ; empty when none
};
Utilizacion utilizacion(Conexion& con, int id, int proyecto, int nivelUsuario);

// The unassigned-accounts check on the codes a source list shows: for every listed code, whether an
// account-based assignment of sheet `hoja` uses it (codes compared trimmed; the first listed row of a code
// takes the match), and how many listed rows stay unused.
struct SinAsignar {
    std::vector<bool> usado;
    int sinAsignar = 0;
};
SinAsignar sinAsignar(const QStringList& codigos, const std::vector<Asignacion>& filas, int hoja);

}  // namespace asignaciones
