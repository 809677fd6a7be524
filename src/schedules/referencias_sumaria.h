#pragma once
// The cells of a lead schedule that are ends of stored cross-references.
#include <QString>
#include <vector>

class Conexion;

namespace referencias_sumaria {

struct CeldaReferida {
    int hoja = 0;
    int fila = 0;
    int columna = 0;
};

// Every stored end whose document is the schedule `codigo`, whatever kind of paper it was written for.
std::vector<CeldaReferida> celdasReferidas(Conexion& con, const QString& proyecto, const QString& codigo);

}  // namespace referencias_sumaria
