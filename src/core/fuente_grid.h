#pragma once
// The rows of a recordset as the grid's bulk load takes them: read row by row in one pass, with the
// recordset's own additions and deletions, and no copy of the whole result in between.
#include "core/recordset.h"
#include "platform/widgets/grid.h"

class FuenteRecordset : public GridSource {
public:
    explicit FuenteRecordset(const Recordset& rs) : rs_(rs) {}
    int columnCount() const override { return rs_.FieldCount(); }
    QString columnName(int c) const override { return rs_.Column(c).name; }
    bool next(QVector<QVariant>& row) override;

private:
    const Recordset& rs_;
    long fila_ = 0;
};
