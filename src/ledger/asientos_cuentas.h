#pragma once
// The accounts the entry window offers: the project's auxiliary accounts (class 'A'), their search by
// description, and the automatic five-digit sub-accounts of the plan's major accounts.
#include <QString>
#include <QVector>

class Conexion;

namespace asientos_cuentas {

struct Cuenta {
    QString codigo;
    QString descripcion;
};

// The project's auxiliary accounts in code order.
QVector<Cuenta> Carga_Cuentas(Conexion& con, int proyecto);
// Those whose description holds `texto` as typed: quotes, '%' and '_' match themselves. An empty text
// lists every account with a description.
QVector<Cuenta> buscaPorDescripcion(Conexion& con, int proyecto, const QString& texto);

// Accounts of the plan of class `clase` ("M" major, "A" auxiliary).
int cuentasDeClase(Conexion& con, int proyecto, const QString& plan, const QString& clase);
// The five-digit sub-account of a major account: its trimmed code with "00" appended, cut to five
// characters (430 and 4300 both give 43000); empty when the code is not of 3 or 4 characters.
QString codigoSubcuenta(const QString& codigoMayor);
// Creates, in one transaction, the five-digit sub-account of every major account of the plan that has
// one, with the major account's description, type, expected balance and locks, unless the plan already
// holds that code (of any class) or this run made it already. Existing accounts are never changed.
// Returns the accounts created; raises ErrorEjecucion (nothing written) on failure.
int altaCuentas5Digitos(Conexion& con, int proyecto, const QString& plan);

}  // namespace asientos_cuentas
