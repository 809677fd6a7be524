#pragma once
// Checks the client and auditor records share: the name a person or a firm must have, and a code or tax
// number already used by another record of the same table.
#include <QString>
#include <optional>

class Conexion;

namespace maestros {

// The message for a missing company name (a firm) or first name, then surnames (a person); none when
// the record has what it needs.
std::optional<QString> faltaNombre(bool sociedad, const QString& razonSocial, const QString& nombre,
                                   const QString& apellidos);

enum class Repetido { Ninguno, Codigo, Nif };

// Whether another row of `tabla` (its ID not `id`) holds the trimmed code or, failing that, the tax number
// as it is stored (trimmed, upper case). Values are bound, so any text is just a value.
Repetido buscaRepetido(Conexion& con, const QString& tabla, int id, const QString& codigo, const QString& nif);

}  // namespace maestros
