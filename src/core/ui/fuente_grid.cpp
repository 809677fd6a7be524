#include "core/ui/fuente_grid.h"

#include <algorithm>
#include <cstring>

namespace {

// The server's text of a DECIMAL ("-1234.56") in units of 10^-escala, read digit by digit when it has
// no more decimals than escala and fits in 18 digits; anything else (more decimals to round, spaces,
// exponents, long numbers) is left to the general reading.
inline std::optional<std::int64_t> decimalCorto(const char* p, qsizetype n, int escala)
{
    const char* fin = p + n;
    const bool negativo = p < fin && *p == '-';
    if (negativo)
        ++p;
    std::int64_t v = 0;
    int cifras = 0;
    for (; p < fin && *p >= '0' && *p <= '9'; ++p, ++cifras)
        v = v * 10 + (*p - '0');
    if (cifras == 0)
        return std::nullopt;
    int decimales = 0;
    if (p < fin && *p == '.') {
        for (++p; p < fin && *p >= '0' && *p <= '9'; ++p, ++decimales)
            v = v * 10 + (*p - '0');
    }
    if (p != fin || decimales > escala || cifras + escala > 18)
        return std::nullopt;
    for (; decimales < escala; ++decimales)
        v *= 10;
    return negativo ? -v : v;
}

// While the recordset holds its rows as fetched, amounts are read straight from its column store (whole
// units, or the decimal text), with no value built per cell.
class ValoresRecordset final : public GridValues {
public:
    explicit ValoresRecordset(Recordset rs)
        : rs_(std::move(rs)),
          comoSeLeyo_(rs_.comoSeLeyo())
    {
    }
    QVariant value(qsizetype fila, int columna) const override { return rs_.valor(static_cast<long>(fila), columna); }

    std::optional<std::int64_t> scaled(qsizetype fila, int columna, int escala) const override
    {
        if (!comoSeLeyo_)
            return GridValues::scaled(fila, columna, escala);
        const mariadb::ColumnData& d = rs_.datos().data[static_cast<size_t>(columna)];
        if (d.kind() != mariadb::Kind::Decimal && d.kind() != mariadb::Kind::Text)
            return GridValues::scaled(fila, columna, escala);
        return deTexto(d, fila, columna, escala);
    }

    // Grouping compares every row with the one before: numbers, dates and plain text are compared as
    // stored.
    bool sameValue(qsizetype a, qsizetype b, int columna) const override
    {
        if (!comoSeLeyo_)
            return GridValues::sameValue(a, b, columna);
        const mariadb::ColumnData& d = rs_.datos().data[static_cast<size_t>(columna)];
        const size_t fa = static_cast<size_t>(a), fb = static_cast<size_t>(b);
        if (d.isNull(fa) || d.isNull(fb))
            return d.isNull(fa) && d.isNull(fb);
        switch (d.kind()) {
            case mariadb::Kind::Integer:
            case mariadb::Kind::Date:
            case mariadb::Kind::DateTime:
            case mariadb::Kind::Time:
                return d.intAt(fa) == d.intAt(fb);
            case mariadb::Kind::Decimal:
                if (d.decimalInUnits())
                    return d.unitsAt(fa) == d.unitsAt(fb);
                [[fallthrough]];
            case mariadb::Kind::Text: {
                qsizetype na = 0, nb = 0;
                const char* pa = d.bytesAt(fa, na);
                const char* pb = d.bytesAt(fb, nb);
                if (na == nb && std::memcmp(pa, pb, static_cast<size_t>(na)) == 0)
                    return true;
                if (std::all_of(pa, pa + na, [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }) &&
                    std::all_of(pb, pb + nb, [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
                    return false;
                return GridValues::sameValue(a, b, columna);
            }
            default:
                return GridValues::sameValue(a, b, columna);
        }
    }

    // A column of decimal text is read row after row with its kind checked once.
    void scaledRows(std::span<const int> filas, int columna, int escala, std::int64_t* out) const override
    {
        const mariadb::ColumnData& d = rs_.datos().data[static_cast<size_t>(columna)];
        if (!comoSeLeyo_ || (d.kind() != mariadb::Kind::Decimal && d.kind() != mariadb::Kind::Text))
            return GridValues::scaledRows(filas, columna, escala, out);
        if (d.decimalInUnits() && d.decimalScale() == escala)  // the units as kept
            return d.numbersOfRows(filas.data(), filas.size(), out);
        for (size_t i = 0; i < filas.size(); ++i)
            out[i] = deTexto(d, filas[i], columna, escala).value_or(0);
    }

    // Numbers and dates compare as stored, with the kind checked once for the column.
    void changesInRows(std::span<const int> filas, int columna, std::uint8_t* out) const override
    {
        const mariadb::ColumnData& d = rs_.datos().data[static_cast<size_t>(columna)];
        const mariadb::Kind k = d.kind();
        if (!comoSeLeyo_ || (k != mariadb::Kind::Integer && k != mariadb::Kind::Date && k != mariadb::Kind::DateTime &&
                             k != mariadb::Kind::Time)) {
            for (size_t i = 0; i < filas.size(); ++i)
                out[i] = i == 0 || !ValoresRecordset::sameValue(filas[i], filas[i - 1], columna);
            return;
        }
        for (size_t i = 0; i < filas.size(); ++i) {
            if (i == 0) {
                out[i] = 1;
                continue;
            }
            const size_t a = static_cast<size_t>(filas[i]), b = static_cast<size_t>(filas[i - 1]);
            const bool nulaA = d.isNull(a), nulaB = d.isNull(b);
            out[i] = nulaA != nulaB || (!nulaA && d.intAt(a) != d.intAt(b));
        }
    }

    // The same over a range of rows in their order (the rows of a load, before any total is laid out).
    void changesInRange(qsizetype primera, qsizetype cuantas, int columna, std::uint8_t* out) const override
    {
        const mariadb::ColumnData& d = rs_.datos().data[static_cast<size_t>(columna)];
        const mariadb::Kind k = d.kind();
        if (!comoSeLeyo_ || (k != mariadb::Kind::Integer && k != mariadb::Kind::Date && k != mariadb::Kind::DateTime &&
                             k != mariadb::Kind::Time)) {
            for (qsizetype i = 0; i < cuantas; ++i)
                out[i] = i == 0 || !ValoresRecordset::sameValue(primera + i, primera + i - 1, columna);
            return;
        }
        if (cuantas > 0)
            d.changesInRange(static_cast<size_t>(primera), static_cast<size_t>(cuantas), out);
    }

private:
    // A value of a column of text or decimals as the recordset read it, in units of 10^-escala.
    std::optional<std::int64_t> deTexto(const mariadb::ColumnData& d, qsizetype fila, int columna, int escala) const
    {
        if (d.isNull(static_cast<size_t>(fila)))
            return std::nullopt;
        if (d.decimalInUnits()) {  // more decimals asked for: exact while it fits; fewer: rounded as the text is
            const int mas = escala - d.decimalScale();
            std::int64_t v = d.unitsAt(static_cast<size_t>(fila));
            for (int k = 0; k < mas && v != 0; ++k)
                if (__builtin_mul_overflow(v, std::int64_t(10), &v))
                    return GridValues::scaled(fila, columna, escala);
            if (mas >= 0)
                return v;
            return GridValues::scaled(fila, columna, escala);
        }
        qsizetype n = 0;
        const char* p = d.bytesAt(static_cast<size_t>(fila), n);
        if (const auto exacto = decimalCorto(p, n, escala))
            return exacto;
        char16_t texto[64];
        if (n > qsizetype(std::size(texto)))
            return GridValues::scaled(fila, columna, escala);
        for (qsizetype i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(p[i]) >= 0x80)  // not plain ASCII: read as the value reads it
                return GridValues::scaled(fila, columna, escala);
            texto[i] = static_cast<char16_t>(p[i]);
        }
        return decimal_value::toScaled(QStringView(texto, n), escala);
    }

    Recordset rs_;
    bool comoSeLeyo_;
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
