#pragma once
// The rows of a recordset as the grid's bulk load takes them: the grid reads the values in place from a
// copy of the recordset (its column store is shared, not converted cell by cell), with the recordset's
// own additions, deletions and edits as they stand at the load.
#include "core/recordset.h"
#include "platform/widgets/grid.h"

class FuenteRecordset : public GridSource {
public:
    explicit FuenteRecordset(const Recordset& rs)
        : rs_(rs)
    {
    }
    int columnCount() const override { return rs_.FieldCount(); }
    QString columnName(int c) const override { return rs_.Column(c).name; }
    bool next(QVector<QVariant>& row) override;
    std::shared_ptr<const GridValues> values(qsizetype& rows) override;

private:
    const Recordset& rs_;
    long fila_ = 0;
};
