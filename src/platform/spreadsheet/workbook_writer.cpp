#include "platform/spreadsheet/workbook_io.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

namespace spreadsheet {

namespace {

// A text as xlsx stores it: libxlsxwriter codes control characters as _xHHHH_ but leaves a literal
// "_xHHHH_" as it is, which every reader would then take for a code; its underscore is coded first.
QByteArray xstringText(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok)
                out += QLatin1String("_x005F");
        }
        out += text[i];
    }
    return out.toUtf8();
}

lxw_color_t rgb(const QColor& c)
{
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

uint8_t lineOfWorkbookWriter(LineStyle s)
{
    switch (s) {
        case LineStyle::Thin:
            return LXW_BORDER_THIN;
        case LineStyle::Medium:
            return LXW_BORDER_MEDIUM;
        case LineStyle::Thick:
            return LXW_BORDER_THICK;
        case LineStyle::Hair:
            return LXW_BORDER_HAIR;
        case LineStyle::Dotted:
            return LXW_BORDER_DOTTED;
        case LineStyle::Dashed:
            return LXW_BORDER_DASHED;
        case LineStyle::Double:
            return LXW_BORDER_DOUBLE;
        case LineStyle::None:
            break;
    }
    return LXW_BORDER_NONE;
}

uint8_t hAlignOf(HAlign a)
{
    switch (a) {
        case HAlign::Left:
            return LXW_ALIGN_LEFT;
        case HAlign::Center:
            return LXW_ALIGN_CENTER;
        case HAlign::Right:
            return LXW_ALIGN_RIGHT;
        case HAlign::Justify:
            return LXW_ALIGN_JUSTIFY;
        case HAlign::Fill:
            return LXW_ALIGN_FILL;
        case HAlign::Distributed:
            return LXW_ALIGN_DISTRIBUTED;
        case HAlign::General:
            break;
    }
    return LXW_ALIGN_NONE;
}

uint8_t vAlignOf(VAlign a)
{
    switch (a) {
        case VAlign::Top:
            return LXW_ALIGN_VERTICAL_TOP;
        case VAlign::Center:
            return LXW_ALIGN_VERTICAL_CENTER;
        case VAlign::Bottom:
            return LXW_ALIGN_VERTICAL_BOTTOM;
        case VAlign::Justify:
            return LXW_ALIGN_VERTICAL_JUSTIFY;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// One lxw_format per distinct cell format; libxlsxwriter keeps them until the workbook is closed.
class Formats {
public:
    explicit Formats(lxw_workbook* wb)
        : wb_(wb)
    {
    }

    lxw_format* get(const CellFormat& f)
    {
        if (f.empty())
            return nullptr;
        // Cells share their format objects, so the address finds most of them without comparing.
        if (const auto seen = byAddress_.find(&f); seen != byAddress_.end())
            return seen->second;
        lxw_format* x = make(f);
        byAddress_[&f] = x;
        return x;
    }

private:
    lxw_format* make(const CellFormat& f)
    {
        const auto it = std::find_if(made_.begin(), made_.end(), [&](const auto& p) { return p.first == f; });
        if (it != made_.end())
            return it->second;
        lxw_format* x = workbook_add_format(wb_);
        if (f.numberFormat)
            format_set_num_format(x, f.numberFormat->toUtf8().constData());
        if (f.fontName)
            format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontSize)
            format_set_font_size(x, *f.fontSize);
        if (f.bold.value_or(false))
            format_set_bold(x);
        if (f.italic.value_or(false))
            format_set_italic(x);
        if (f.underline.value_or(false))
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.fontColor)
            format_set_font_color(x, rgb(*f.fontColor));
        if (f.hAlign)
            format_set_align(x, hAlignOf(*f.hAlign));
        if (f.vAlign)
            format_set_align(x, vAlignOf(*f.vAlign));
        if (f.wrap.value_or(false))
            format_set_text_wrap(x);
        if (f.locked && !*f.locked)
            format_set_unlocked(x);
        if (f.fill && f.fill->pattern == 1) {
            // libxlsxwriter takes a solid fill's colour as its "background" and stores it as the xlsx pattern
            // colour, which is what readers show.
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, rgb(f.fill->foreground));
        } else if (f.fill && f.fill->pattern > 1) {
            format_set_pattern(x, uint8_t(f.fill->pattern));
            format_set_fg_color(x, rgb(f.fill->foreground));
            format_set_bg_color(x, rgb(f.fill->background));
        }
        if (auto b = f.border(Edge::Top)) {
            format_set_top(x, lineOfWorkbookWriter(b->style));
            format_set_top_color(x, rgb(b->color));
        }
        if (auto b = f.border(Edge::Bottom)) {
            format_set_bottom(x, lineOfWorkbookWriter(b->style));
            format_set_bottom_color(x, rgb(b->color));
        }
        if (auto b = f.border(Edge::Left)) {
            format_set_left(x, lineOfWorkbookWriter(b->style));
            format_set_left_color(x, rgb(b->color));
        }
        if (auto b = f.border(Edge::Right)) {
            format_set_right(x, lineOfWorkbookWriter(b->style));
            format_set_right_color(x, rgb(b->color));
        }
        made_.emplace_back(f, x);
        return x;
    }

    lxw_workbook* wb_;
    std::vector<std::pair<CellFormat, lxw_format*>> made_;
    std::unordered_map<const CellFormat*, lxw_format*> byAddress_;
};

void check(lxw_error e, const QString& where)
{
    if (e != LXW_NO_ERROR)
        throw Error(QStringLiteral("No se puede escribir %1: %2").arg(where, QString::fromUtf8(lxw_strerror(e))));
}

QByteArray headerText(const QString& left, const QString& center, const QString& right)
{
    QString s;
    if (!left.isEmpty())
        s += QStringLiteral("&L") + left;
    if (!center.isEmpty())
        s += QStringLiteral("&C") + center;
    if (!right.isEmpty())
        s += QStringLiteral("&R") + right;
    return s.toUtf8();
}

// Functions newer than the xlsx format are stored with the prefix that makes other programs know them.
QByteArray fileFormula(const QString& formula)
{
    static const char* const newer[] = {"IFNA(",  "XOR(",   "STDEV.S(",      "STDEV.P(",
                                        "VAR.S(", "VAR.P(", "CEILING.MATH(", "FLOOR.MATH("};
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar c = formula[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted &&
            (i == 0 || !(formula[i - 1].isLetterOrNumber() || formula[i - 1] == u'.' || formula[i - 1] == u'_')))
            for (const char* name : newer)
                if (QStringView(formula).mid(i).startsWith(QLatin1String(name), Qt::CaseInsensitive))
                    out += QLatin1String("_xlfn.");
        out += c;
    }
    return out.toUtf8();
}

void writePageSetup(lxw_worksheet* ws, const PageSetup& p)
{
    worksheet_set_margins(ws, p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin);
    if (p.landscape)
        worksheet_set_landscape(ws);
    // libxlsxwriter takes only its own picture formats in headers; the pictures stay in the model for the
    // print service, and the texts go to the file.
    const QByteArray header = headerText(p.leftHeader, p.centerHeader, p.rightHeader);
    const QByteArray footer = headerText(p.leftFooter, p.centerFooter, p.rightFooter);
    lxw_header_footer_options ho{};
    ho.margin = p.headerMargin;
    lxw_header_footer_options fo{};
    fo.margin = p.footerMargin;
    if (!header.isEmpty() && !header.contains("&G"))
        worksheet_set_header_opt(ws, header.constData(), &ho);
    if (!footer.isEmpty() && !footer.contains("&G"))
        worksheet_set_footer_opt(ws, footer.constData(), &fo);
}

void writeSheet(const Workbook& book, int s, lxw_worksheet* ws, Formats& formats)
{
    for (const auto& [col, w] : book.columnWidths(s))
        check(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), w, nullptr), QStringLiteral("anchos"));
    for (const auto& [row, h] : book.rowHeights(s))
        check(worksheet_set_row(ws, lxw_row_t(row), h, nullptr), QStringLiteral("altos"));
    // A merge writes an empty text into its first cell; the cell's own content is written over it below.
    for (const auto& m : book.merges(s))
        check(worksheet_merge_range(ws, lxw_row_t(m.first.row), lxw_col_t(m.first.col), lxw_row_t(m.last.row),
                                    lxw_col_t(m.last.col), "", formats.get(book.format(s, m.first))),
              QStringLiteral("celdas combinadas"));

    std::unordered_map<quint64, bool> written;
    book.forEachCell(s, [&](const SheetCell& c) {
        const lxw_row_t row = lxw_row_t(c.ref.row);
        const lxw_col_t col = lxw_col_t(c.ref.col);
        lxw_format* f = formats.get(book.format(s, c.ref));
        written[quint64(c.ref.row) * kMaxCols + c.ref.col] = true;
        if (!c.formula.isEmpty()) {
            // The computed result goes with the formula, so that a program that does not compute on opening
            // shows it. libxlsxwriter stores results as numbers or text only: a boolean goes as 1 or 0 and an
            // error as its text.
            const QByteArray formula = fileFormula(c.formula);
            if (c.array) {
                // The other cells of the array follow with their values, over the zeros written here.
                const QByteArray braced = "{=" + formula + "}";
                check(worksheet_write_array_formula_num(ws, row, col, lxw_row_t(c.array->last.row),
                                                        lxw_col_t(c.array->last.col), braced.constData(), f,
                                                        c.value.kind == CellKind::Number ? c.value.number : 0.0),
                      addressText(c.ref));
                return;
            }
            if (c.value.kind == CellKind::Text || c.value.kind == CellKind::Error)
                check(worksheet_write_formula_str(ws, row, col, formula.constData(), f,
                                                  c.value.text.toUtf8().constData()),
                      addressText(c.ref));
            else
                check(worksheet_write_formula_num(ws, row, col, formula.constData(), f,
                                                  c.value.kind == CellKind::Number    ? c.value.number
                                                  : c.value.kind == CellKind::Boolean ? double(c.value.boolean)
                                                                                      : 0.0),
                      addressText(c.ref));
            return;
        }
        switch (c.value.kind) {
            case CellKind::Number:
                check(worksheet_write_number(ws, row, col, c.value.number, f), addressText(c.ref));
                break;
            case CellKind::Text:
                check(worksheet_write_string(ws, row, col, xstringText(c.value.text).constData(), f),
                      addressText(c.ref));
                break;
            case CellKind::Boolean:
                check(worksheet_write_boolean(ws, row, col, c.value.boolean, f), addressText(c.ref));
                break;
            case CellKind::Error: {
                // libxlsxwriter writes no error constants; the error literal as a formula keeps the cell's value.
                const QByteArray code = c.value.text.toUtf8();
                check(worksheet_write_formula_str(ws, row, col, code.constData(), f, code.constData()),
                      addressText(c.ref));
                break;
            }
            default:
                break;
        }
    });
    // Formatted cells without content keep their format as blanks.
    book.forEachFormat(s, [&](CellRef c, const CellFormat& cf) {
        if (written.count(quint64(c.row) * kMaxCols + c.col))
            return;
        if (book.mergeAt(s, c) && book.mergeAt(s, c)->first == c)
            return;
        worksheet_write_blank(ws, lxw_row_t(c.row), lxw_col_t(c.col), formats.get(cf));
    });
    if (const auto area = book.printArea(s))
        check(worksheet_print_area(ws, lxw_row_t(area->first.row), lxw_col_t(area->first.col),
                                   lxw_row_t(area->last.row), lxw_col_t(area->last.col)),
              QStringLiteral("área de impresión"));
    writePageSetup(ws, book.pageSetup(s));
}

}  // namespace

void saveWorkbook(const Workbook& book, const QString& path)
{
    // Written beside the target and renamed over it at the end, so that a failed write leaves the old file whole.
    const QString tmp = path + QStringLiteral(".tmp-xlsx");
    QFile::remove(tmp);
    struct Pending {
        lxw_workbook* wb;
        QString tmp;
        ~Pending()
        {
            if (wb) {
                workbook_close(wb);
                QFile::remove(tmp);
            }
        }
    } pending{workbook_new(QFile::encodeName(tmp).constData()), tmp};
    if (!pending.wb)
        throw Error(QStringLiteral("No se puede crear el fichero %1").arg(path));

    Formats formats(pending.wb);
    for (int s = 0; s < book.sheetCount(); ++s) {
        lxw_worksheet* ws = workbook_add_worksheet(pending.wb, book.sheetName(s).toUtf8().constData());
        if (!ws)
            throw Error(QStringLiteral("Nombre de hoja no válido para el fichero: %1").arg(book.sheetName(s)));
        writeSheet(book, s, ws, formats);
    }
    for (const auto& [name, expression] : book.definedNames())
        check(workbook_define_name(pending.wb, name.toUtf8().constData(), (u'=' + expression).toUtf8().constData()),
              QStringLiteral("nombre %1").arg(name));
    const lxw_error e = workbook_close(std::exchange(pending.wb, nullptr));
    std::error_code renamed;
    if (e == LXW_NO_ERROR)
        std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(path).toStdString(), renamed);
    if (e != LXW_NO_ERROR || renamed) {
        QFile::remove(tmp);
        const QString why =
            e != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(e)) : QString::fromStdString(renamed.message());
        throw Error(QStringLiteral("No se puede escribir el fichero %1: %2").arg(path, why));
    }
}

}  // namespace spreadsheet
