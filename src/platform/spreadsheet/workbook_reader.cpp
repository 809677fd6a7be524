#include "platform/spreadsheet/workbook_io.h"

#include "platform/files/regular_file.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/workbook_cells.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spreadsheet {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

namespace {

// What orcus's document does not keep in a form we can read back: formats by position, widths, heights,
// merges and the print area. The proxies below pass every call on to the document's own importer and note
// these on the way.
struct SheetLayout {
    std::vector<std::tuple<int, int, int, int, size_t>> formats;  // rows, columns, xf
    std::map<int, double> widths;
    std::map<int, double> heights;
    std::vector<CellRange> merges;
    std::optional<CellRange> printArea;
    std::vector<std::tuple<int, int, QString>> texts;  // cells of a csv file
    bool beyondGrid = false;                           // a csv cell past the last row or column of a sheet
};

// The component reads cells and formulas itself; orcus's own formula parser would refuse what it does not
// know (whole-column references) and fail the whole file, so formulas never reach it.
class IgnoredFormula : public iface::import_formula {
public:
    void set_position(ss::row_t, ss::col_t) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view) override {}
    void set_result_value(double) override {}
    void set_result_bool(bool) override {}
    void set_result_empty() override {}
    void commit() override {}
};

class IgnoredArrayFormula : public iface::import_array_formula {
public:
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t, ss::col_t, std::string_view) override {}
    void set_result_value(ss::row_t, ss::col_t, double) override {}
    void set_result_bool(ss::row_t, ss::col_t, bool) override {}
    void set_result_empty(ss::row_t, ss::col_t) override {}
    void commit() override {}
};

double pixelsFrom(double v, orcus::length_unit_t unit)
{
    switch (unit) {
        case orcus::length_unit_t::inch:
            return v * 96.0;
        case orcus::length_unit_t::centimeter:
            return v / 2.54 * 96.0;
        case orcus::length_unit_t::millimeter:
            return v / 25.4 * 96.0;
        case orcus::length_unit_t::point:
            return v * 96.0 / 72.0;
        case orcus::length_unit_t::twip:
            return v / 1440.0 * 96.0;
        case orcus::length_unit_t::pixel:
            return v;
        default:
            return v;
    }
}

// Column width as stored in a file (characters plus cell padding, in a 7-pixel digit) back to characters.
double widthChars(double width, orcus::length_unit_t unit)
{
    const double px =
        unit == orcus::length_unit_t::xlsx_column_digit ? std::round(width * 7.0) : std::round(pixelsFrom(width, unit));
    return px <= 12 ? px / 12.0 : (px - 5.0) / 7.0;
}

double heightPoints(double h, orcus::length_unit_t unit)
{
    return unit == orcus::length_unit_t::point ? h : pixelsFrom(h, unit) * 72.0 / 96.0;
}

std::optional<CellRange> printAreaFrom(std::string_view expr)
{
    QString s = QString::fromUtf8(expr.data(), qsizetype(expr.size()));
    if (s.contains(u','))  // several areas: the first is kept
        s = s.section(u',', 0, 0);
    const qsizetype bang = s.lastIndexOf(u'!');
    if (bang >= 0)
        s = s.mid(bang + 1);
    s.remove(u'$');
    return parseRange(s);
}

bool isPrintAreaName(std::string_view name)
{
    return name == "_xlnm.Print_Area" || name == "Print_Area";
}

class NamedExpressionProxy : public iface::import_named_expression {
public:
    NamedExpressionProxy(iface::import_named_expression* real, std::function<void(std::optional<CellRange>)> onArea)
        : real_(real),
          onArea_(std::move(onArea))
    {
    }
    void set_base_position(const ss::src_address_t& pos) override
    {
        if (real_)
            real_->set_base_position(pos);
    }
    void set_named_expression(std::string_view name, std::string_view expression) override
    {
        take(name, expression);
        if (real_)
            real_->set_named_expression(name, expression);
    }
    void set_named_range(std::string_view name, std::string_view range) override
    {
        take(name, range);
        if (real_)
            real_->set_named_range(name, range);
    }
    void commit() override
    {
        if (real_)
            real_->commit();
    }

private:
    void take(std::string_view name, std::string_view expr)
    {
        if (isPrintAreaName(name))
            onArea_(printAreaFrom(expr));
    }
    iface::import_named_expression* real_;
    std::function<void(std::optional<CellRange>)> onArea_;
};

class PropertiesProxy : public iface::import_sheet_properties {
public:
    PropertiesProxy(iface::import_sheet_properties* real, SheetLayout& out)
        : real_(real),
          out_(out)
    {
    }
    void set_column_width(ss::col_t col, double width, orcus::length_unit_t unit) override
    {
        if (col < 0 || col >= kMaxCols)
            return;
        out_.widths[col] = widthChars(width, unit);
    }
    void set_column_hidden(ss::col_t, bool) override {}
    void set_row_height(ss::row_t row, double height, orcus::length_unit_t unit) override
    {
        if (row < 0 || row >= kMaxRows)
            return;
        out_.heights[row] = heightPoints(height, unit);
    }
    void set_row_hidden(ss::row_t, bool) override {}
    void set_merge_cell_range(const ss::range_t& r) override
    {
        out_.merges.push_back(CellRange(CellRef{r.first.row, r.first.column}, CellRef{r.last.row, r.last.column}));
    }

private:
    iface::import_sheet_properties* real_;
    SheetLayout& out_;
};

// What orcus reads of a sheet goes to the layout; cells and formats are not kept in orcus's own document,
// which holds a column store for every column of every sheet (megabytes a sheet at the full grid width):
// that document is made one column wide and serves only the styles and the sheet names.
class SheetProxy : public iface::import_sheet {
public:
    SheetProxy(iface::import_sheet* real, SheetLayout& out, ss::range_size_t size)
        : real_(real),
          out_(out),
          size_(size),
          props_(real->get_sheet_properties(), out),
          names_(real->get_named_expression(), [this](std::optional<CellRange> a) { out_.printArea = a; })
    {
    }
    iface::import_sheet_view* get_sheet_view() override { return nullptr; }
    iface::import_sheet_properties* get_sheet_properties() override { return &props_; }
    iface::import_data_table* get_data_table() override { return nullptr; }
    iface::import_auto_filter* get_auto_filter() override { return nullptr; }
    iface::import_table* get_table() override { return nullptr; }
    iface::import_conditional_format* get_conditional_format() override { return nullptr; }
    iface::import_named_expression* get_named_expression() override { return &names_; }
    iface::import_array_formula* get_array_formula() override { return &arrayFormula_; }
    iface::import_formula* get_formula() override { return &formula_; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        if (row >= kMaxRows || col >= kMaxCols) {
            out_.beyondGrid = true;
            return;
        }
        out_.texts.emplace_back(row, col, QString::fromUtf8(s.data(), qsizetype(s.size())));
    }
    void set_string(ss::row_t, ss::col_t, ss::string_id_t) override {}
    void set_value(ss::row_t, ss::col_t, double) override {}
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        out_.formats.emplace_back(row, col, row, col, xf);
    }
    void set_format(ss::row_t r0, ss::col_t c0, ss::row_t r1, ss::col_t c1, size_t xf) override
    {
        out_.formats.emplace_back(r0, c0, r1, c1, xf);
    }
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return size_; }

private:
    iface::import_sheet* real_;
    SheetLayout& out_;
    ss::range_size_t size_;
    PropertiesProxy props_;
    NamedExpressionProxy names_;
    IgnoredFormula formula_;
    IgnoredArrayFormula arrayFormula_;
};

class FactoryProxy : public iface::import_factory {
public:
    FactoryProxy(ss::document& doc, ss::range_size_t size)
        : real_(doc),
          size_(size),
          names_(real_.get_named_expression(), [this](std::optional<CellRange> a) { globalArea_ = a; })
    {
    }
    iface::import_global_settings* get_global_settings() override { return real_.get_global_settings(); }
    iface::import_shared_strings* get_shared_strings() override { return real_.get_shared_strings(); }
    iface::import_styles* get_styles() override { return real_.get_styles(); }
    iface::import_named_expression* get_named_expression() override { return &names_; }
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t cxt) override
    {
        return real_.get_reference_resolver(cxt);
    }
    iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override
    {
        return wrap(index, real_.append_sheet(index, name));
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        iface::import_sheet* s = real_.get_sheet(name);
        for (auto& [index, proxy] : proxies_)
            if (proxy.first == s)
                return proxy.second.get();
        return s;
    }
    iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        const auto it = proxies_.find(index);
        return it == proxies_.end() ? real_.get_sheet(index) : it->second.second.get();
    }
    void finalize() override { real_.finalize(); }

    std::map<int, SheetLayout> layouts;
    std::optional<CellRange> globalArea_;

private:
    iface::import_sheet* wrap(ss::sheet_t index, iface::import_sheet* s)
    {
        if (!s)
            return nullptr;
        auto proxy = std::make_unique<SheetProxy>(s, layouts[index], size_);
        auto* p = proxy.get();
        proxies_[index] = {s, std::move(proxy)};
        return p;
    }
    ss::import_factory real_;
    ss::range_size_t size_;
    NamedExpressionProxy names_;
    std::map<int, std::pair<iface::import_sheet*, std::unique_ptr<SheetProxy>>> proxies_;
};

QColor colorOf(const ss::color_t& c)
{
    return QColor(c.red, c.green, c.blue);
}

LineStyle lineOf(ss::border_style_t s)
{
    switch (s) {
        case ss::border_style_t::thin:
            return LineStyle::Thin;
        case ss::border_style_t::medium:
            return LineStyle::Medium;
        case ss::border_style_t::thick:
            return LineStyle::Thick;
        case ss::border_style_t::hair:
            return LineStyle::Hair;
        case ss::border_style_t::dotted:
            return LineStyle::Dotted;
        case ss::border_style_t::dashed:
        case ss::border_style_t::medium_dashed:
        case ss::border_style_t::dash_dot:
        case ss::border_style_t::dash_dot_dot:
        case ss::border_style_t::medium_dash_dot:
        case ss::border_style_t::medium_dash_dot_dot:
        case ss::border_style_t::slant_dash_dot:
        case ss::border_style_t::fine_dashed:
            return LineStyle::Dashed;
        case ss::border_style_t::double_border:
        case ss::border_style_t::double_thin:
            return LineStyle::Double;
        default:
            return LineStyle::None;
    }
}

// orcus lists fill patterns alphabetically; the model numbers them as the xlsx format does.
int patternOf(ss::fill_pattern_t p)
{
    using P = ss::fill_pattern_t;
    switch (p) {
        case P::none:
            return 0;
        case P::solid:
            return 1;
        case P::medium_gray:
            return 2;
        case P::dark_gray:
            return 3;
        case P::light_gray:
            return 4;
        case P::dark_horizontal:
            return 5;
        case P::dark_vertical:
            return 6;
        case P::dark_down:
            return 7;
        case P::dark_up:
            return 8;
        case P::dark_grid:
            return 9;
        case P::dark_trellis:
            return 10;
        case P::light_horizontal:
            return 11;
        case P::light_vertical:
            return 12;
        case P::light_down:
            return 13;
        case P::light_up:
            return 14;
        case P::light_grid:
            return 15;
        case P::light_trellis:
            return 16;
        case P::gray_125:
            return 17;
        case P::gray_0625:
            return 18;
    }
    return 0;
}

// The xf names its number format by the file's format number, not by orcus's list position.
std::optional<QString> numberFormatOf(const ss::styles& styles, size_t id)
{
    QString code;
    for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
        const ss::number_format_t* nf = styles.get_number_format(i);
        if (nf && nf->identifier == id && !nf->format_string.empty()) {
            code = QString::fromUtf8(nf->format_string.data(), qsizetype(nf->format_string.size()));
            break;
        }
    }
    if (code.isEmpty())
        code = cells::builtinNumberFormat(id);
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return code;
}

void takeFont(const ss::font_t& font, const ss::font_t* base, CellFormat& f)
{
    if (!base || font.name != base->name)
        f.fontName = QString::fromUtf8(font.name.data(), qsizetype(font.name.size()));
    if (!base || font.size != base->size)
        f.fontSize = font.size;
    if (font.bold)
        f.bold = true;
    if (font.italic)
        f.italic = true;
    if (font.underline_style != ss::underline_t::none && font.underline_style != ss::underline_t{})
        f.underline = true;
    const bool hasColor = font.color.alpha || font.color.red || font.color.green || font.color.blue;
    if (hasColor && (!base || font.color != base->color))
        f.fontColor = colorOf(font.color);
}

void takeAlignment(const ss::cell_format_t& cf, CellFormat& f)
{
    switch (cf.hor_align) {
        case ss::hor_alignment_t::left:
            f.hAlign = HAlign::Left;
            break;
        case ss::hor_alignment_t::center:
            f.hAlign = HAlign::Center;
            break;
        case ss::hor_alignment_t::right:
            f.hAlign = HAlign::Right;
            break;
        case ss::hor_alignment_t::justified:
            f.hAlign = HAlign::Justify;
            break;
        case ss::hor_alignment_t::distributed:
            f.hAlign = HAlign::Distributed;
            break;
        case ss::hor_alignment_t::filled:
            f.hAlign = HAlign::Fill;
            break;
        default:
            break;
    }
    switch (cf.ver_align) {
        case ss::ver_alignment_t::top:
            f.vAlign = VAlign::Top;
            break;
        case ss::ver_alignment_t::middle:
            f.vAlign = VAlign::Center;
            break;
        case ss::ver_alignment_t::justified:
            f.vAlign = VAlign::Justify;
            break;
        default:
            break;
    }
}

// The cell format of an xf, keeping only what differs from the workbook's default xf so that a plain cell
// stays without format.
CellFormat formatOf(const ss::styles& styles, size_t xf)
{
    CellFormat f;
    const ss::cell_format_t* cf = styles.get_cell_format(xf);
    if (!cf)
        return f;
    const ss::cell_format_t* base = styles.get_cell_format(0);
    f.numberFormat = numberFormatOf(styles, cf->number_format);
    if (const ss::font_t* font = styles.get_font(cf->font))
        takeFont(*font, base ? styles.get_font(base->font) : nullptr, f);
    if (const ss::fill_t* fill = styles.get_fill(cf->fill); fill && fill->pattern_type != ss::fill_pattern_t::none)
        f.fill = Fill{patternOf(fill->pattern_type), colorOf(fill->fg_color), colorOf(fill->bg_color)};
    if (const ss::border_t* b = styles.get_border(cf->border)) {
        const std::pair<Edge, const ss::border_attrs_t*> sides[] = {
            {Edge::Top, &b->top}, {Edge::Left, &b->left}, {Edge::Bottom, &b->bottom}, {Edge::Right, &b->right}};
        for (const auto& [edge, attrs] : sides)
            if (lineOf(attrs->style) != LineStyle::None)
                f.setBorder(edge, lineOf(attrs->style), colorOf(attrs->border_color));
    }
    takeAlignment(*cf, f);
    if (const ss::protection_t* p = styles.get_protection(cf->protection); p && !p->locked)
        f.locked = false;
    return f;
}

void copyLayout(const ss::document& doc, const SheetLayout& layout, Workbook& book, int index)
{
    const ss::styles& styles = doc.get_styles();
    std::map<size_t, CellFormat> byXf;
    for (const auto& [r0, c0, r1, c1, xf] : layout.formats) {
        auto it = byXf.find(xf);
        if (it == byXf.end())
            it = byXf.emplace(xf, formatOf(styles, xf)).first;
        if (!it->second.empty())
            book.applyFormat(index, CellRange(CellRef{r0, c0}, CellRef{r1, c1}), it->second);
    }
    for (const auto& [col, w] : layout.widths)
        book.setColumnWidth(index, col, std::clamp(w, 0.0, 255.0));
    for (const auto& [row, h] : layout.heights)
        book.setRowHeight(index, row, std::clamp(h, 0.0, 409.0));
    for (const auto& m : layout.merges)
        book.merge(index, m);
    if (layout.printArea)
        book.setPrintArea(index, layout.printArea);
}

}  // namespace

namespace {

void putCell(Workbook& book, int sheet, const cells::FileCell& c)
{
    if (!c.formula.isEmpty()) {
        book.setFormula(sheet, c.ref, c.formula, c.value);
        return;
    }
    switch (c.value.kind) {
        case CellKind::Number:
            book.setNumber(sheet, c.ref, c.value.number);
            break;
        case CellKind::Text:
            book.setText(sheet, c.ref, c.value.text);
            break;
        case CellKind::Boolean:
            book.setBoolean(sheet, c.ref, c.value.boolean);
            break;
        case CellKind::Error:
            book.setError(sheet, c.ref, c.value.text);
            break;
        case CellKind::Empty:
            break;
    }
}

void putCsvCells(Workbook& book, const SheetLayout& layout)
{
    for (const auto& [row, col, text] : layout.texts) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok)
            book.setNumber(0, CellRef{row, col}, v);
        else if (!text.isEmpty())
            book.setText(0, CellRef{row, col}, text);
    }
}

// orcus stops the whole process on some files it reads: an assertion fails on a column's properties
// inside a style of another family, for one. Its reading of formats and layout is therefore tried first
// in a child process that does nothing else (a copy of this one, with a memory and a time limit), and
// only a package that child read to the end is read again here. The child runs while this process puts
// the cells in the workbook.
class ChildTrial {
public:
    ChildTrial() = default;
    ChildTrial(const ChildTrial&) = delete;
    ChildTrial& operator=(const ChildTrial&) = delete;
    ~ChildTrial()
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            wait();
        }
    }

    void start(const QString& path, const std::function<void()>& read)
    {
        child_ = fork();
        if (child_ < 0)
            throw Error(
                QStringLiteral("No se puede leer el fichero %1: no se pudo crear el proceso que lee sus formatos")
                    .arg(path));
        if (child_ > 0)
            return;
        // Only orcus runs here: no Qt, no destructors of the parent's objects, no buffered output.
        signal(SIGALRM, SIG_DFL);
        alarm(kSeconds);
        limitMemory();
        try {
            read();
        } catch (...) {
            // An exception is a failure the parent survives: its own reading meets it again.
        }
        _exit(0);
    }

    // Raises Error when the child did not read to the end.
    void await(const QString& path)
    {
        const int status = wait();
        child_ = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        const QString how = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM
                                ? QStringLiteral("no terminó en %1 segundos").arg(kSeconds)
                            : WIFSIGNALED(status) ? QStringLiteral("se detuvo con la señal %1").arg(WTERMSIG(status))
                                                  : QStringLiteral("terminó con el código %1").arg(WEXITSTATUS(status));
        throw Error(QStringLiteral("No se puede leer el fichero %1: sus formatos están dañados (su lectura %2)")
                        .arg(path, how));
    }

private:
    static constexpr int kSeconds = 60;

    int wait() const
    {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    // What the parent already holds plus 2 GiB.
    static void limitMemory()
    {
        rlimit limit{};
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        if (pages <= 0 || getrlimit(RLIMIT_AS, &limit) != 0)
            return;
        const rlim_t wanted = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
        if (limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max) {
            limit.rlim_cur = wanted;
            setrlimit(RLIMIT_AS, &limit);
        }
    }

    pid_t child_ = 0;
};

}  // namespace

Workbook readWithOrcus(const QString& path, const QString& kind)
{
    const bool csv = kind == QLatin1String("csv");
    // orcus reads a csv file whole into memory before its first cell.
    if (csv && QFileInfo(path).size() > cells::kMaxPartBytes)
        throw Error(QStringLiteral("El fichero %1 ocupa más de %2 MB, más de lo que se lee de un fichero .csv")
                        .arg(path)
                        .arg(cells::kMaxPartBytes >> 20));
    // A csv sheet one row and column larger than the grid, to tell a file that does not fit from one that
    // just fills it.
    const ss::range_size_t size =
        csv ? ss::range_size_t{kMaxRows + 1, kMaxCols + 1} : ss::range_size_t{kMaxRows, kMaxCols};
    const std::string file = QFile::encodeName(path).toStdString();
    auto read = [&](FactoryProxy& factory, const QByteArray& layoutPackage) {
        const std::string_view package(layoutPackage.constData(), size_t(layoutPackage.size()));
        if (kind == QLatin1String("xlsx"))
            orcus::orcus_xlsx(&factory).read_stream(package);
        else if (kind == QLatin1String("ods"))
            orcus::orcus_ods(&factory).read_stream(package);
        else
            orcus::orcus_csv(&factory).read_file(file);
    };
    ss::document doc{ss::range_size_t{size.rows, 1}};
    FactoryProxy factory(doc, size);
    cells::FileBook fileCells;
    auto readLayout = [&] {
        try {
            read(factory, fileCells.layoutPackage);
        } catch (const std::exception& e) {
            // Cells already read stand on their own; only formats and layout come from here.
            if (csv)
                throw Error(
                    QStringLiteral("No se puede leer el fichero %1: %2").arg(path, QString::fromUtf8(e.what())));
        }
    };
    if (csv) {
        readLayout();  // the cells of a csv file come from orcus
        if (factory.layouts[0].beyondGrid)
            throw Error(
                QStringLiteral("El fichero %1 tiene más filas (%2) o columnas (%3) de las que caben en una hoja; "
                               "no se abre cortado: divídalo en ficheros más pequeños")
                    .arg(path)
                    .arg(kMaxRows)
                    .arg(kMaxCols));
    }

    Workbook book;
    book.setAutoRecalc(false);
    ChildTrial trial;
    // The sheets and names, and the child's trial reading of formats and layout, before the first cell:
    // the child is then a copy of a small process.
    auto ready = [&](const cells::FileBook& structure) {
        QStringList names;
        if (csv)
            names << QFileInfo(path).completeBaseName().left(31);
        for (const auto& s : structure.sheets)
            names << (s.name.isEmpty() ? QStringLiteral("Hoja%1").arg(names.size() + 1) : s.name);
        for (int i = 0; i < names.size(); ++i) {
            if (i == 0)
                book.setSheetName(0, names[i]);
            else
                book.addSheet(names[i]);
        }
        for (const auto& [name, expr] : structure.names) {
            try {
                book.setDefinedName(name, expr);
            } catch (const Error&) {
                // A name whose expression is not a reference or formula here: formulas using it give #NAME?.
            }
        }
        if (!csv)
            trial.start(path, [&] {
                ss::document childDoc{ss::range_size_t{size.rows, 1}};
                FactoryProxy childFactory(childDoc, size);
                read(childFactory, structure.layoutPackage);
            });
    };
    // Array formulas last, over the values their file stored in the array's other cells.
    std::vector<std::pair<int, cells::FileCell>> arrays;
    auto put = [&](int sheet, cells::FileCell& c) {
        if (c.array)
            arrays.emplace_back(sheet, c);
        else
            putCell(book, sheet, c);
    };
    if (kind == QLatin1String("xlsx")) {
        const cells::CellSink sink{ready, put};
        fileCells = cells::readXlsx(path, &sink);
    } else {
        if (kind == QLatin1String("ods"))
            fileCells = cells::readOds(path);
        ready(fileCells);
        for (int i = 0; i < int(fileCells.sheets.size()); ++i)
            for (auto& c : fileCells.sheets[size_t(i)].cells)
                put(i, c);
    }
    for (auto& [sheet, c] : arrays) {
        try {
            book.setArrayFormula(sheet, *c.array, c.formula);
        } catch (const Error&) {
            putCell(book, sheet, c);
        }
    }
    if (csv) {
        putCsvCells(book, factory.layouts[0]);
    } else {
        trial.await(path);
        readLayout();
    }

    // Cell styles and row heights of xlsx sheets come from the cell data, which orcus did not see.
    for (int i = 0; i < int(fileCells.sheets.size()) && !csv; ++i) {
        SheetLayout& layout = factory.layouts[i];
        for (const auto& [row, col, xf] : fileCells.sheets[size_t(i)].styles)
            layout.formats.emplace_back(row, col, row, col, size_t(xf));
        for (const auto& [row, h] : fileCells.sheets[size_t(i)].heights)
            layout.heights[row] = h;
    }
    // Layout by sheet name: orcus may see fewer sheets than the file has.
    for (int i = 0; i < int(doc.get_sheet_count()); ++i) {
        const std::string_view n = doc.get_sheet_name(i);
        const int target = csv ? 0 : book.sheetIndex(QString::fromUtf8(n.data(), qsizetype(n.size())));
        if (target >= 0)
            copyLayout(doc, factory.layouts[i], book, target);
    }
    for (int i = 0; i < int(fileCells.sheets.size()); ++i)
        for (const auto& c : fileCells.sheets[size_t(i)].cells)
            if (!c.numberFormat.isEmpty()) {
                CellFormat f;
                f.numberFormat = c.numberFormat;
                book.applyFormat(i, c.ref, f);
            }
    // One full computation; switching automatic recalculation back on then finds nothing pending.
    book.recalcAll();
    book.setAutoRecalc(true);
    return book;
}

namespace {

QString detectKind(const QString& path)
{
    const files::RegularFile opened = files::openRegular(path);
    if (opened.special)
        throw Error(QStringLiteral("El fichero %1 no es un fichero normal (es una carpeta, un dispositivo o una "
                                   "tubería) y no se lee")
                        .arg(path));
    QFile f;
    if (opened.fd < 0 || !f.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (opened.fd >= 0)
            ::close(opened.fd);
        throw Error(QStringLiteral("No se puede abrir el fichero %1").arg(path));
    }
    const QByteArray head = f.read(256);
    if (head.startsWith("PK\x03\x04"))
        return head.contains("application/vnd.oasis.opendocument.spreadsheet") ? QStringLiteral("ods")
                                                                               : QStringLiteral("xlsx");
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return QStringLiteral("xls");
    // Text is read as comma-separated values only when its name says it is.
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("csv");
    throw Error(QStringLiteral("El fichero %1 no es un libro de cálculo: no es xlsx, ods ni xls, y como texto "
                               "separado por comas solo se leen ficheros .csv")
                    .arg(path));
}

}  // namespace

namespace {

LoadResult readAnyKind(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("No existe el fichero %1").arg(path));
    const QString kind = detectKind(path);
    if (kind == QLatin1String("xlsx")) {
        // An OpenDocument file whose "mimetype" entry is not stored first looks like any other zip.
        try {
            return {readWithOrcus(path, kind), {}};
        } catch (const Error& asXlsx) {
            try {
                return {readWithOrcus(path, QStringLiteral("ods")), {}};
            } catch (const Error&) {
                throw asXlsx;
            }
        }
    }
    if (kind != QLatin1String("xls"))
        return {readWithOrcus(path, kind), {}};
    checkLegacyXls(path);

    QTemporaryDir dir;
    const QString converted = dir.isValid() ? convertWithOffice(path, dir.path()) : QString();
    if (!converted.isEmpty())
        return {readWithOrcus(converted, QStringLiteral("xlsx")),
                QStringLiteral("Libro de Excel antiguo convertido con LibreOffice.")};
    return {readXlsValues(path),
            QStringLiteral("Libro de Excel antiguo leído solo con sus valores: LibreOffice no está instalado.")};
}

}  // namespace

LoadResult loadWorkbook(const QString& path)
{
    LoadResult r = readAnyKind(path);
    const QString stopped = r.workbook.recalcStopped();
    if (!stopped.isEmpty())
        r.note = r.note.isEmpty() ? stopped : r.note + u' ' + stopped;
    return r;
}

QString cells::builtinNumberFormat(size_t id)
{
    switch (id) {
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 14:
            return QStringLiteral("dd/mm/yyyy");
        case 15:
            return QStringLiteral("d-mmm-yy");
        case 16:
            return QStringLiteral("d-mmm");
        case 17:
            return QStringLiteral("mmm-yy");
        case 18:
            return QStringLiteral("h:mm AM/PM");
        case 19:
            return QStringLiteral("h:mm:ss AM/PM");
        case 20:
            return QStringLiteral("h:mm");
        case 21:
            return QStringLiteral("h:mm:ss");
        case 22:
            return QStringLiteral("dd/mm/yyyy h:mm");
        case 49:
            return QStringLiteral("@");
        default:
            return {};
    }
}

}  // namespace spreadsheet
