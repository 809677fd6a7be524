#pragma once
// Sub-accounts of a workbook sheet written straight into the project's plan: a code the plan lacks is
// added as an auxiliary account under its parent (first 3, else first 4 characters), a code it has gets
// the sheet's description (a blank one leaves the account's own). An existing account keeps its class: a general-ledger
// account named in the list is not turned into an auxiliary one. Every write of a run is one transaction.
#include "imports/hoja_excel.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class Conexion;
class Progreso;

namespace subcuentas_excel {

struct Fila {
    int fila = 0;  // the sheet row, from 0
    QString codigo;
    QString descripcion;
};

// The rows of the sheet from the first data row: the code cell trimmed without "." and ",", the
// description cell trimmed. A number cell reads as its digits.
QList<Fila> filas(const hoja_excel::Hoja& hoja, int columnaCodigo, int columnaDescripcion, bool primeraFila);

struct Resultado {
    qint64 nuevas = 0;
    qint64 actualizadas = 0;
    qint64 erroneas = 0;
    QList<int> filasRojas;               // sheet rows refused
    QList<QPair<QString, QString>> log;  // account and reason of each refused row with a code
};

// Graba_Plan_Cuentas: the rows into the plan `plan` of project `proyecto`. Raises ErrorImportacion when
// the plan has no accounts (nothing written); a database failure rolls the whole run back.
Resultado graba(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos, const QList<Fila>& filas,
                Progreso& progreso);

}  // namespace subcuentas_excel
