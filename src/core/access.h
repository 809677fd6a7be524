#pragma once
// Access database files on the local disk (above all the database of the outside audit program that
// clients, audits, accounts and documents are imported from), read through mdbtools.
//
// Access files are only read: mdbtools cannot write them. Nothing creates an Access file; a file that
// does not exist is an error, never a new empty database. Whatever the program keeps goes to its own
// database on the server.
//
// mdbtools trusts a file's structure, and a damaged file can crash it or make it read forever with
// growing memory. So the program never loads it: every read runs the helper velmo_lector_access in a
// process of its own, under a memory limit, and gives up on it when it stays silent too long. Whatever
// happens to the helper reaches the caller as ErrorEjecucion kErrorAccessNoReconocido, naming the file.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

inline constexpr long kErrorAccessNoReconocido = 3343;  // the file is not an Access database
inline constexpr long kErrorAccessTablaNoExiste = 3078;

struct ColumnaAccess {
    QString nombre;
    QString tipo;  // the Access type name ("Text", "Long Integer", "DateTime", ...)
    int codigoTipo = 0;
    int tamano = 0;
};

// The helper and its limits; tests shorten them. `programa` empty: the helper next to the program, else
// the one the build made.
struct LimitesLectorAccess {
    QString programa;
    int segundosSinRespuesta = 30;
    qint64 memoria = qint64(2) << 30;
};
LimitesLectorAccess& limitesLectorAccess();

class BaseAccess {
public:
    // Opens the file read-only. Raises ErrorEjecucion 53 when it does not exist (or is not a file) and
    // kErrorAccessNoReconocido when it is not an Access database.
    explicit BaseAccess(const QString& ruta);
    ~BaseAccess();
    BaseAccess(const BaseAccess&) = delete;
    BaseAccess& operator=(const BaseAccess&) = delete;

    const QString& ruta() const { return ruta_; }

    // The user tables, in catalogue order; Access's own system tables are left out.
    QStringList tablas() const;
    // The columns of a table in their order. An unknown table raises kErrorAccessTablaNoExiste.
    QList<ColumnaAccess> columnas(const QString& tabla) const;

    // Hands each row to `fila` in storage order until it returns false. A file that fails part way raises
    // after the rows already handed over: a caller that must have all or nothing collects first. Values by column
    // order: NULL as an invalid QVariant (mdbtools reads an empty text as NULL too); yes/no as bool; whole numbers as
    // qlonglong; single and double as double; currency and decimal as their exact decimal text; dates
    // as QDateTime; text and memo as QString; binary and OLE as QByteArray.
    void recorrer(const QString& tabla, const std::function<bool(const QVector<QVariant>&)>& fila) const;
    QVector<QVector<QVariant>> filas(const QString& tabla) const;

private:
    struct Datos;
    QString ruta_;
    std::unique_ptr<Datos> d_;
};

// The local Access database opened last; empty when none is open or the last opening failed.
extern std::unique_ptr<BaseAccess> G_BD_Local;

// Releases the database open in G_BD_Local and opens `ruta` into it. True when it is open. A missing file
// or one that is not an Access database goes to the error handler under "Abre_Base_Datos_Access"; when
// the handler lets the caller go on the result is false and G_BD_Local stays empty.
bool Abre_Base_Datos_Access(const QString& ruta);
