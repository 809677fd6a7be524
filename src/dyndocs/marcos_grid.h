#pragma once
// Grid frames of the dynamic documents: the frame rows of a type, the grid definition they name in
// APP_FRAMES_DETALLE (columns, types, lists, helps, notes, programme), and the risk grid's data.
#include "dyndocs/modelo_documento.h"

#include <QDate>
#include <QVariant>
#include <QVector>
#include <optional>

class Conexion;

namespace marcos_grid {

struct FilaMarco {
    QVariant PROPIEDADES;  // NULL allowed
    QVariant TEXTO;        // NULL allowed
    qint32 ORDEN = 0;
};

// The rows of frame type `tipo` valid on `hoy`, in ORDEN order; empty when there is none.
QVector<FilaMarco> Busca_Frame(Conexion& con, const QString& tipo, const QDate& hoy);

// The grid that the frame rows define, or nothing when the definition gives no columns ("GRID sin definir
// columnas:" and the first row's properties). Detail rows it does not know are reported one by one and
// skipped.
std::optional<MallaGrid> Ajusta_Grid_Frame(Conexion& con, const QVector<FilaMarco>& filas, const QDate& hoy);

// Height in twips of the grid as laid out: its rows at the height of their text plus 100.
int altoGrid(const MallaGrid& g);

// Fills a grid with the project's risks when `tabla` is exactly "RIESGOS" and makes it read-only; any
// other name does nothing. Returns whether it filled it.
bool Carga_Datos_MI_GRID(Conexion& con, const QString& tabla, const QString& proyecto, MallaGrid& g);

}  // namespace marcos_grid
