#pragma once
// The dated history of a user: which save makes a new dated row, and the rows before and after the one
// in force. Only a change of category, state or profile makes history; its validity date V against the
// start S of the row in force decides: V before S is refused, V equal to S changes that row, V after S
// closes it the day before V and starts a new row (the save does the writing, usuarios::guardar).
#include "admin/usuarios.h"

#include <QDate>
#include <QVector>
#include <optional>

class Conexion;

namespace historico_usuarios {

enum class Decision { SinCambios, FechaAnterior, EnSitio, NuevaFila };

// What a save of `f` over the row in force `actual` does with the dated rows.
Decision decidir(const usuarios::FilaActual& actual, const usuarios::Ficha& f);

// One earlier or later row, as the history grids show it (the window turns ids into descriptions).
struct Fila {
    std::optional<int> categoria, perfil, centro, departamento, estado;
    QDate inicio, fin;
};

// The user's rows starting before (`futuras` false) or after the start of `actual`, oldest first.
QVector<Fila> filas(Conexion& c, const usuarios::FilaActual& actual, bool futuras);

}  // namespace historico_usuarios
