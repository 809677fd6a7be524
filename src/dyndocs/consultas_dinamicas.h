#pragma once
// Lookups of the dynamic documents: help texts, stored answers of other lines, value lists of grid
// columns, full names of clients and users. All read only; dated rows are those valid on `hoy`, both
// ends included. Codes reach the statements as bound values.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Conexion;

namespace consultas_dinamicas {

// The help text `id` valid on `hoy`; empty for an empty id, no row or a NULL text.
QString Dame_Ayuda(Conexion& con, const QString& id, const QDate& hoy);

// The stored answers that a reference names ("@DATOS=A01-3*B07-12", the prefix optional): entry i (from 1)
// holds the VALOR of item i (code-order) in the project, empty when the item is incomplete or has no
// stored value; entry 0 is empty. An order that is not a whole number leaves its entry empty.
QStringList Dame_Datos_Dinamicos(Conexion& con, const QString& proyecto, const QString& referencia);

// The drop-down list text of the value list `grupo` valid on `hoy`: "#CODIGO;shown|" per row in ORDEN
// order, the shown text DESCRIPCION or else CODIGO; rows with a NULL CODIGO are left out.
QString Dame_Valores_Columna(Conexion& con, const QString& grupo, const QDate& hoy);

// The full name of a client ("CLIENTE") or user ("USUARIO"), each name read followed by CR LF; empty
// for no row or another kind.
QString Dame_Nombre_Completo(Conexion& con, const QString& tipo, long long id);

}  // namespace consultas_dinamicas
