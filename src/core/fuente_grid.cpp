#include "core/fuente_grid.h"

bool FuenteRecordset::next(QVector<QVariant>& row)
{
    if (fila_ >= rs_.RecordCount())
        return false;
    const int n = rs_.FieldCount();
    row.resize(n);
    for (int c = 0; c < n; ++c)
        row[c] = rs_.valor(fila_, c);
    ++fila_;
    return true;
}
