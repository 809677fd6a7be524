#pragma once
// Entry patterns of an account or group: every entry of the version with a line on the selection is
// reduced to the accounts it moves (cut to the selection's length) with their side, and entries with the
// same pattern are counted and summed together. Reads only.
#include "ledger/visor_diario.h"

#include <QList>
#include <QString>

class Conexion;

namespace visor_patrones {

struct Patron_Asiento {
    qint32 Repeticiones = 0;
    QString Clave;    // "$572 D$#$700 H$": the entry's distinct tokens in account order
    qint64 Debe = 0;  // cents, over every line of its entries
    qint64 Haber = 0;
    qint64 Saldo = 0;
    QString Asientos;  // "12+15+40"
};

// One row per entry and account, in entry and account order, amounts in cents.
struct LineaCuenta {
    qint32 asiento = 0;
    QString cuenta;
    qint64 debe = 0;
    qint64 haber = 0;
    qint64 saldo = 0;
};

// The patterns of the rows, in order of creation (by each pattern's first entry). `largo` is the number
// of characters each account is cut to. The side of an account is " D" when it has a debit, else " H"
// when it has a credit, else none.
QList<Patron_Asiento> agrupa(const QList<LineaCuenta>& filas, int largo);

enum class Estado { Patrones, SinAsientos, SinInformacion };

struct Analisis {
    Estado estado = Estado::SinAsientos;
    QList<Patron_Asiento> patrones;  // most repeated first; equal counts keep their order of creation
};

// The analysis of the selection (a code, exact or prefix) with the viewer's options: adjustments only,
// opening entry left out, special-entries table. Counterparts are always read. Raises ErrorEjecucion.
Analisis analiza(Conexion& con, const visor_versiones::VersionVisor& v, const visor_diario::Seleccion& s,
                 const visor_diario::OpcionesDiario& o);

// The pattern's accounts as the grid shows them, one per line: "572 D\r\n700 H\r\n".
QString cuentasTexto(const QString& clave);

}  // namespace visor_patrones
