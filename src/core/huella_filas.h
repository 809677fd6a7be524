#pragma once
// The print of rows as a window read them. A save compares it, inside its transaction and with the rows
// locked, against the rows it is about to replace: a change another session committed since the window
// read them is refused, never overwritten unseen.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

class Recordset;

// SHA-256 of every row's values, a NULL told apart from an empty text, whatever the rows' order; empty
// when there is no row.
QByteArray huellaFilas(const Recordset& r);
// The same leaving out the columns named in `fuera` (an author column a write that changes nothing shown
// also rewrites).
QByteArray huellaFilas(const Recordset& r, const QStringList& fuera);

class Conexion;
class QString;
class QVariant;

// Who a refusal over a changed row names: the user whose account wrote the row last, read from the row's
// USUARIO audit column as the triggers write it (the account's code before "@"), as "El usuario" with his
// name and code; "Otro usuario" when the column is empty, names no user of the application, or the
// users cannot be read. The one subject of every "... ha grabado cambios en ..." refusal.
QString autorDelCambio(Conexion& con, const QVariant& usuario);

// The column the server fills, on every insert and update, with the user code of the session that wrote
// the row (whatever the statement sent): who saved a record last, never taken from a client.
inline constexpr const char* kColumnaAutor = "GRABADO_POR";

// autorDelCambio of the kColumnaAutor of a read row (the first of `fila`); "Otro usuario" when the read
// has no row or no such column.
QString autorDeFila(Conexion& con, const Recordset& fila);

// ---- The stale-save check of every record another user can change ----
// When the window reads the record it keeps huellaFilas of a statement that reads the record's row(s)
// (its columns, GRABADO_POR among them when the table has it). Its save, inside its transaction and before
// writing, calls cambioAjeno with the same statement and values: the rows are read again locked (FOR
// UPDATE) and compared. A change refuses the save: the transaction is rolled back (raise RegistroCambiado),
// nothing is written, the window keeps what was typed and its mark and shows textoCambioAjeno, which names
// the author the server wrote. A save that creates a record checks codigoOcupado first, inside the same
// transaction, and refuses instead of replacing a record that has the code.

// What became of a record since the window read it.
struct CambioAjeno {
    bool borrado = false;  // no row any more
    QString autor;         // "El usuario Nombre (CODIGO)" or "Otro usuario"
};

// Reads `select` (no FOR UPDATE: it is added) with `valores`, locking its rows for the caller's
// transaction, and compares its print with `leida`. nullopt when unchanged; else who changed it
// (autorDeFila of the first row) or that it is gone.
std::optional<CambioAjeno> cambioAjeno(Conexion& con, const QString& select, const QVariantList& valores,
                                       const QByteArray& leida, const QStringList& fueraDeLaHuella = {});

// The refusal of a save over a record changed since it was read; `registro` names it as the sentence
// needs ("este cliente", "este usuario").
QString textoCambioAjeno(const QString& registro, const CambioAjeno& cambio);

// Raised from inside a save's transaction to refuse the save: unwinding rolls the transaction back; the
// window shows `texto()` and keeps everything typed.
class RegistroCambiado : public std::runtime_error {
public:
    RegistroCambiado(const QString& registro, CambioAjeno cambio);
    const CambioAjeno& cambio() const { return cambio_; }
    QString texto() const;

private:
    QString registro_;
    CambioAjeno cambio_;
};

// True when table `tabla` holds a row whose column `columna` equals `valor`, within the rows whose columns
// hold the values of `ambito` (a project's rows, say); the rows found are locked for the caller's
// transaction. Every name is quoted.
bool codigoOcupado(Conexion& con, const QString& tabla, const QString& columna, const QVariant& valor,
                   const QVariantMap& ambito = {});

// Names for SQL in backquotes, the backquotes inside doubled.
QString citaIdentificador(const QString& nombre);
