#include "core/fuente_grid.h"

namespace {

class ValoresRecordset : public GridValues {
public:
    explicit ValoresRecordset(Recordset rs) : rs_(std::move(rs)) {}
    QVariant value(qsizetype fila, int columna) const override { return rs_.valor(static_cast<long>(fila), columna); }

private:
    Recordset rs_;
};

}  // namespace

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

// The rows not yet read with next(); the copy keeps them readable after the caller's recordset is gone.
std::shared_ptr<const GridValues> FuenteRecordset::values(qsizetype& rows)
{
    rows = 0;
    if (fila_ != 0 || !rs_.estaAbierto())
        return nullptr;
    rows = rs_.RecordCount();
    fila_ = rows;
    return std::make_shared<ValoresRecordset>(rs_);
}
