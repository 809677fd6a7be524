#pragma once
// What the review of a journal version needs, gathered by the file load in its one reading of the file,
// so the review does not read every staging line again: each account's debit and credit sums, the
// entries that do not balance or carry no amount, and how many entry numbers are missing between the
// first and the last. Kept in PRO_RESUMEN_ASIENTOS_IMPORTADOS with the staging rows, in the load's
// transaction, for the register row of that load only: a version loaded again, or by another path, has a
// new register row, and then (or when a part could not be gathered exactly) the review reads the staging
// rows as before.
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <vector>

class Conexion;

namespace resumen_diario {

inline constexpr char kTabla[] = "PRO_RESUMEN_ASIENTOS_IMPORTADOS";

// The sums of the lines sent to the staging table, line by line. A part is dropped (and the review reads
// the staging rows for it) as soon as a value is not one the server stores exactly as sent: an amount
// with more than two decimals or out of DECIMAL(18,2), an entry number that is not a plain INT, an
// account longer than its column, a missing value; the entry part also when the entries are not in
// ascending order (the file lists them in order; otherwise every entry would have to be held).
class Acumulador {
public:
    // One staging line: the values as sent (text, or null).
    void linea(const QVariant& asiento, const QVariant& cuenta, const QVariant& debe, const QVariant& haber);
    bool cuentasValidas() const { return cuentas_; }
    bool asientosValidos() const { return asientos_; }
    // Writes the version's summary for the register row `registro` (replacing any earlier one). Call
    // inside the load's transaction, after every line.
    void graba(Conexion& con, int proyecto, int agno, int version, int registro);

private:
    struct Sumas {
        qint64 debe = 0, haber = 0;
    };
    struct Asiento {
        int numero = 0;
        qint64 debe = 0, haber = 0;
        bool sinImportes = false;
    };
    void cierraAsiento();
    QHash<QByteArray, Sumas> porCuenta_;
    std::vector<Asiento> fallidos_;  // unbalanced, or without any amount
    bool cuentas_ = true, asientos_ = true;
    bool hayAsiento_ = false;
    int actual_ = 0, primero_ = 0;
    qint64 debeActual_ = 0, haberActual_ = 0;
    bool conImporte_ = false;  // a line of the current entry has an amount
    qint64 distintos_ = 0;
};

// The parts of a version's summary that hold for its current register row.
struct Vigente {
    bool cuentas = false;
    bool asientos = false;
};
Vigente vigente(Conexion& con, int proyecto, int agno, int version);

// Removes a version's summary (with its staging rows).
void borra(Conexion& con, int proyecto, int agno, int version);

}  // namespace resumen_diario
