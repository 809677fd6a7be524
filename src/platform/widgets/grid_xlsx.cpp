// Export of the grid's content to an xlsx workbook through libxlsxwriter.
#include "platform/widgets/grid.h"

#include "platform/decimal/decimal_value.h"
#include "platform/widgets/cell_format.h"
#include "platform/widgets/widget_error.h"

#include <xlsxwriter.h>
#include <QDate>
#include <QMap>

namespace {

lxw_color_t rgb(const QColor& c)
{
    return (static_cast<lxw_color_t>(c.red()) << 16) | (static_cast<lxw_color_t>(c.green()) << 8) |
           static_cast<lxw_color_t>(c.blue());
}

// libxlsxwriter wants one format object per distinct look; they live as long as the workbook.
class Formats {
public:
    explicit Formats(lxw_workbook* wb)
        : wb_(wb)
    {
    }

    lxw_format* get(const QString& numberFormat, const CellStyle& s)
    {
        const QString key = numberFormat + u'\x1f' + (s.back ? s.back->name() : QString()) + u'\x1f' +
                            (s.fore ? s.fore->name() : QString()) + u'\x1f' + QString::number(s.bold.value_or(false)) +
                            QString::number(s.italic.value_or(false)) + QString::number(s.strike.value_or(false));
        auto it = cache_.find(key);
        if (it != cache_.end())
            return *it;
        lxw_format* f = workbook_add_format(wb_);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (s.back) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(*s.back));
        }
        if (s.fore)
            format_set_font_color(f, rgb(*s.fore));
        if (s.bold.value_or(false))
            format_set_bold(f);
        if (s.italic.value_or(false))
            format_set_italic(f);
        if (s.strike.value_or(false))
            format_set_font_strikeout(f);
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QMap<QString, lxw_format*> cache_;
};

// Excel reads the callers' numeric formats as they are; the trailing comma (scale by a thousand in
// Excel) is dropped, as on screen.
QString excelNumberFormat(QString f)
{
    while (f.endsWith(u','))
        f.chop(1);
    return f;
}

}  // namespace

void Grid::exportXlsx(const QString& path, const QString& sheetName) const
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        throw WidgetError(widget_errors::kExportFailed, QStringLiteral("No se puede crear el fichero ") + path);
    const QByteArray sheetBytes = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetBytes.constData());
    Formats formats(wb);
    const GridModel& m = *model_;

    QList<int> columns;
    for (int c = 0; c < m.cols(); ++c)
        if (!m.column(c).hidden)
            columns.append(c);

    lxw_row_t out = 0;
    if (fixedRows_ > 0) {
        CellStyle header;
        header.bold = true;
        lxw_format* f = formats.get({}, header);
        for (int i = 0; i < columns.size(); ++i)
            worksheet_write_string(ws, out, static_cast<lxw_col_t>(i),
                                   m.column(columns[i]).caption.toUtf8().constData(), f);
        ++out;
    }
    for (int i = 0; i < columns.size(); ++i)
        worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                             std::max(4.0, m.column(columns[i]).width / 7.0), nullptr);

    for (int r = 0; r < m.rows(); ++r, ++out) {
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            const QVariant v = m.value(r, c);
            if (v.isNull() || !v.isValid())
                continue;
            const QString fmt = m.cellFormat(r, c);
            const CellStyle style = m.cellStyle(r, c);
            const lxw_col_t x = static_cast<lxw_col_t>(i);
            if (fmt.isEmpty() ? false : !cell_format::isNumeric(fmt)) {
                const QDate d = cell_format::toDate(v);
                if (d.isValid()) {
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, out, x, &dt, formats.get(fmt, style));
                    continue;
                }
            }
            const bool numberType = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                                    v.typeId() == QMetaType::Double || v.typeId() == QMetaType::UInt;
            const bool numericColumn = cell_format::isNumeric(fmt) || m.column(c).money;
            if (numberType || numericColumn) {
                if (const auto d = decimal_value::toDouble(v)) {
                    worksheet_write_number(ws, out, x, *d, formats.get(excelNumberFormat(fmt), style));
                    continue;
                }
            }
            worksheet_write_string(ws, out, x, cell_format::format(v, fmt).toUtf8().constData(),
                                   style.isEmpty() ? nullptr : formats.get({}, style));
        }
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw WidgetError(widget_errors::kExportFailed, QStringLiteral("No se puede escribir el fichero ") + path +
                                                            QStringLiteral(": ") +
                                                            QString::fromUtf8(lxw_strerror(err)));
}
