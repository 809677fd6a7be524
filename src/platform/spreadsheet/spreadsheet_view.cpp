#include "platform/spreadsheet/spreadsheet_view.h"

#include "platform/spreadsheet/dialogs.h"
#include "platform/spreadsheet/sheet_model.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace spreadsheet {

namespace {

Qt::PenStyle penOf(LineStyle s)
{
    switch (s) {
        case LineStyle::Dotted:
        case LineStyle::Hair:
            return Qt::DotLine;
        case LineStyle::Dashed:
            return Qt::DashLine;
        default:
            return Qt::SolidLine;
    }
}

int widthOf(LineStyle s)
{
    return s == LineStyle::Medium || s == LineStyle::Double ? 2 : s == LineStyle::Thick ? 3 : 1;
}

// The cell's own format, or null when it has none.
const CellFormat* formatOf(const QModelIndex& index)
{
    const QVariant v = index.data(SheetModel::FormatRole);
    return v.isValid() ? static_cast<const CellFormat*>(v.value<const void*>()) : nullptr;
}

}  // namespace

QString fittedNumber(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return QString(std::max(0, width / std::max(1, metrics.horizontalAdvance(u'#'))), u'#');
}

namespace {

// Draws the cell borders over the usual cell painting, and reports the end of an edit so that it can be
// changed or cancelled.
class SheetDelegate : public QStyledItemDelegate {
public:
    SheetDelegate(SpreadsheetView* view)
        : QStyledItemDelegate(view),
          view_(view)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CellFormat* f = formatOf(index);
        if (!paintOverflow(p, option, index))
            QStyledItemDelegate::paint(p, option, index);
        if (!f)
            return;
        const QRect r = option.rect;
        const std::pair<Edge, QLine> sides[] = {{Edge::Top, QLine(r.topLeft(), r.topRight())},
                                                {Edge::Bottom, QLine(r.bottomLeft(), r.bottomRight())},
                                                {Edge::Left, QLine(r.topLeft(), r.bottomLeft())},
                                                {Edge::Right, QLine(r.topRight(), r.bottomRight())}};
        p->save();
        for (const auto& [edge, line] : sides)
            if (const auto b = f->border(edge); b && b->style != LineStyle::None) {
                p->setPen(QPen(b->color, widthOf(b->style), penOf(b->style)));
                p->drawLine(line);
            }
        p->restore();
    }

    // A text breaks into lines only when its cell's format asks for it, as in a spreadsheet program; the
    // table would otherwise break every long text at its words inside a row one line high, its first line
    // cut off at the top.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const CellFormat* f = formatOf(index);
        if (f && f->wrap.value_or(false))
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideNone;
        // A figure shows whole or as "###", never cut: the text is drawn from its alignment edge and
        // clipped at the other, so a right-aligned amount would lose its first digits and its sign. A figure
        // stored as text is one too, unless it runs on whole over empty cells at its right.
        if (option->rect.isValid() &&
            (index.data(SheetModel::NumberRole).toBool() || (!desbordando_ && esCifraEscrita(option->text)))) {
            const QWidget* w = option->widget;
            const QStyle* style = w ? w->style() : QApplication::style();
            const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1);
            option->text = fittedNumber(option->text, option->fontMetrics, option->rect.width() - margin);
        }
    }

    // A left-aligned text one line long that does not fit its cell runs on over the empty cells at its
    // right, as a spreadsheet program shows a title; the cell's own background, selection and borders stay
    // its own. Returns false when the cell is painted as usual.
    bool paintOverflow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const auto* table = qobject_cast<const QTableView*>(option.widget);
        if (!table)
            return false;
        QStyleOptionViewItem opt = option;
        desbordando_ = true;
        initStyleOption(&opt, index);
        desbordando_ = false;
        if (opt.text.isEmpty() || (opt.features & QStyleOptionViewItem::WrapText) ||
            (opt.displayAlignment & Qt::AlignHorizontal_Mask & ~Qt::AlignLeft) ||
            table->columnSpan(index.row(), index.column()) > 1)
            return false;
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const int needed = opt.fontMetrics.horizontalAdvance(opt.text) + margin;
        QRect text = opt.rect;
        const QAbstractItemModel* model = index.model();
        for (int c = index.column() + 1; text.width() < needed && c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const QModelIndex next = model->index(index.row(), c);
            if (!next.data(Qt::DisplayRole).toString().isEmpty() || table->columnSpan(index.row(), c) > 1 ||
                table->rowSpan(index.row(), c) > 1)
                break;
            text.setRight(text.right() + table->columnWidth(c));
        }
        // A figure that does not fit even over the empty cells is painted in its cell, as "###".
        if (text == opt.rect || (text.width() < needed && esCifraEscrita(opt.text)))
            return false;
        const QStyle* style = table->style();
        QStyleOptionViewItem cell = opt;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, p, table);
        QStyleOptionViewItem run = opt;
        run.rect = text;
        run.backgroundBrush = Qt::NoBrush;
        run.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        run.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        run.icon = QIcon();
        run.features &= ~QStyleOptionViewItem::HasDecoration;
        style->drawControl(QStyle::CE_ItemViewItem, &run, p, table);
        return true;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text = line->text();
        bool cancel = false;
        emit view_->endEdit(index.row() + 1, index.column() + 1, text, cancel);
        if (!cancel)
            model->setData(index, text, Qt::EditRole);
    }

private:
    // A text that reads as a figure: digits with an optional sign, thousands points and decimals, or a
    // percentage ("-1.234,56", "(1234)", "12%").
    static bool esCifraEscrita(const QString& texto)
    {
        static const QRegularExpression kCifra(QStringLiteral("^\\s*[-+]?\\(?[0-9]+([.,' ][0-9]+)*\\)?\\s*%?\\s*$"));
        return !texto.isEmpty() && kCifra.match(texto).hasMatch();
    }

    SpreadsheetView* view_;
    mutable bool desbordando_ = false;  // the run-on painting asks for the text as it is
};

}  // namespace

// The table with the hooks for the control's events.
class SheetTable : public QTableView {
public:
    explicit SheetTable(SpreadsheetView* view)
        : QTableView(view),
          view_(view)
    {
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (trigger == QAbstractItemView::NoEditTriggers || state() == QAbstractItemView::EditingState)
            return QTableView::edit(index, trigger, event);
        if (!view_->editable_ || !index.isValid())
            return false;
        // Only the triggers that open an editor ask; the view also calls edit() for every click.
        if (!(editTriggers() & trigger) && trigger != QAbstractItemView::AllEditTriggers)
            return QTableView::edit(index, trigger, event);
        bool cancel = false;
        emit view_->startEdit(index.row() + 1, index.column() + 1, cancel);
        if (cancel)
            return false;
        return QTableView::edit(index, trigger, event);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        int key = e->key();
        emit view_->keyDown(key, e->modifiers());
        if (key == 0)
            return;
        if (key != e->key()) {
            const QString text = key < 0x100 ? QString(QChar(key)) : QString();
            QKeyEvent changed(QEvent::KeyPress, key, e->modifiers(), text);
            QTableView::keyPressEvent(&changed);
            return;
        }
        QTableView::keyPressEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        emit view_->mouseDown(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
        QTableView::mousePressEvent(e);
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid() && e->button() == Qt::LeftButton)
            emit view_->cellClicked(i.row() + 1, i.column() + 1);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid())
            emit view_->cellDoubleClicked(i.row() + 1, i.column() + 1);
        QTableView::mouseDoubleClickEvent(e);
    }

private:
    SpreadsheetView* view_;
};

SpreadsheetView::SpreadsheetView(QWidget* parent)
    : QWidget(parent),
      model_(new SheetModel(this)),
      table_(new SheetTable(this)),
      tabs_(new QTabBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(tabs_);
    table_->setItemDelegate(new SheetDelegate(this));
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setModel(model_);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);

    connect(model_, &SheetModel::layoutOfSheetChanged, this, &SpreadsheetView::applyLayout);
    connect(model_, &SheetModel::sheetsChanged, this, &SpreadsheetView::refreshTabs);
    connect(model_, &SheetModel::entryRefused, this, &SpreadsheetView::entryRefused);
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadsheetView::applyLayout);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i != model_->sheet())
            setSheet(i + 1);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && (old == this || isAncestorOf(old)) && !(now && (now == this || isAncestorOf(now))))
            emit focusLost();
    });
    setWorkbook(std::make_shared<Workbook>());
}

SpreadsheetView::~SpreadsheetView() = default;

void SpreadsheetView::setWorkbook(std::shared_ptr<Workbook> book)
{
    book_ = std::move(book);
    model_->setWorkbook(book_, 0);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &SpreadsheetView::selectionChanged,
            Qt::UniqueConnection);
    refreshTabs();
    table_->setCurrentIndex(model_->index(0, 0));
}

QString SpreadsheetView::read(const QString& path)
{
    LoadResult r = loadWorkbook(path);
    setWorkbook(std::make_shared<Workbook>(std::move(r.workbook)));
    return r.note;
}

void SpreadsheetView::write(const QString& path) const
{
    saveWorkbook(*book_, path);
}

void SpreadsheetView::refreshTabs()
{
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > book_->sheetCount())
        tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < book_->sheetCount(); ++i) {
        if (i < tabs_->count())
            tabs_->setTabText(i, book_->sheetName(i));
        else
            tabs_->addTab(book_->sheetName(i));
    }
    tabs_->setCurrentIndex(model_->sheet());
}

void SpreadsheetView::applyLayout()
{
    const int sheet = model_->sheet();
    const int digit = table_->fontMetrics().horizontalAdvance(u'0');
    auto* h = table_->horizontalHeader();
    auto* v = table_->verticalHeader();
    h->setDefaultSectionSize(int(kDefaultColumnWidth * digit + 5));
    for (int c = 0; c < model_->columnCount(); ++c)
        h->resizeSection(c, int(book_->columnWidth(sheet, c) * digit + 5));
    const double px = table_->logicalDpiY() / 72.0;
    v->setDefaultSectionSize(int(kDefaultRowHeight * px));
    for (const auto& [row, height] : book_->rowHeights(sheet))
        if (row < model_->rowCount())
            v->resizeSection(row, int(height * px));
    // A row without a height of its own grows to show its wrapped texts whole, as spreadsheet programs
    // fit it: the tallest wrapped cell at its column's width.
    const std::map<int, double>& fixed = book_->rowHeights(sheet);
    std::map<int, int> fitted;
    book_->forEachFormat(sheet, [&](CellRef c, const CellFormat& f) {
        if (!f.wrap.value_or(false) || c.row >= model_->rowCount() || c.col >= model_->columnCount() ||
            fixed.count(c.row))
            return;
        const QModelIndex i = model_->index(c.row, c.col);
        const QString text = model_->data(i, Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QVariant font = model_->data(i, Qt::FontRole);
        const QFontMetrics m(font.isValid() ? font.value<QFont>() : table_->font());
        const int width = std::max(1, h->sectionSize(c.col) - 6);
        const int height = m.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height() + 4;
        int& row = fitted[c.row];
        row = std::max(row, height);
    });
    for (const auto& [row, height] : fitted)
        if (height > v->sectionSize(row))
            v->resizeSection(row, height);
    table_->clearSpans();
    for (const auto& m : book_->merges(sheet)) {
        model_->ensureVisible(m.last);
        table_->setSpan(m.first.row, m.first.col, m.rowCount(), m.colCount());
    }
}

int SpreadsheetView::sheetCount() const
{
    return book_->sheetCount();
}

void SpreadsheetView::setSheetCount(int n)
{
    book_->setSheetCount(n);
}

int SpreadsheetView::sheet() const
{
    return model_->sheet() + 1;
}

void SpreadsheetView::setSheet(int n)
{
    if (n < 1 || n > book_->sheetCount())
        throw Error(QStringLiteral("No existe la hoja %1 del libro.").arg(n));
    if (n - 1 == model_->sheet())
        return;
    model_->setSheet(n - 1);
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(n - 1);
    table_->setCurrentIndex(model_->index(0, 0));
}

QString SpreadsheetView::sheetName(int n) const
{
    return book_->sheetName(n - 1);
}

void SpreadsheetView::setSheetName(int n, const QString& name)
{
    book_->setSheetName(n - 1, name);
}

void SpreadsheetView::deleteSheet(int n)
{
    book_->removeSheet(n - 1);
}

void SpreadsheetView::select(const QString& address)
{
    const auto r = parseRange(address);
    if (!r)
        throw Error(QStringLiteral("Dirección de celda no válida: %1").arg(address));
    select(r->first.row + 1, r->first.col + 1, r->last.row + 1, r->last.col + 1);
}

void SpreadsheetView::select(int row1, int col1, int row2, int col2)
{
    const CellRange r(CellRef{row1 - 1, col1 - 1}, CellRef{row2 - 1, col2 - 1});
    if (r.first.row < 0 || r.first.col < 0 || r.last.row >= kMaxRows || r.last.col >= kMaxCols)
        throw Error(QStringLiteral("Rango fuera de la hoja"));
    model_->ensureVisible(r.last);
    const QModelIndex first = model_->index(row1 - 1, col1 - 1);
    table_->setCurrentIndex(first);
    table_->selectionModel()->select(
        QItemSelection(model_->index(r.first.row, r.first.col), model_->index(r.last.row, r.last.col)),
        QItemSelectionModel::ClearAndSelect);
}

CellRange SpreadsheetView::selection() const
{
    const QModelIndexList sel = table_->selectionModel()->selectedIndexes();
    if (sel.isEmpty())
        return CellRange(active());
    CellRef a{kMaxRows, kMaxCols}, b{0, 0};
    for (const QModelIndex& i : sel) {
        a = CellRef{std::min(a.row, i.row()), std::min(a.col, i.column())};
        b = CellRef{std::max(b.row, i.row()), std::max(b.col, i.column())};
    }
    return CellRange(a, b);
}

CellRef SpreadsheetView::active() const
{
    const QModelIndex i = table_->currentIndex();
    return i.isValid() ? CellRef{i.row(), i.column()} : CellRef{0, 0};
}

int SpreadsheetView::row() const
{
    return active().row + 1;
}

int SpreadsheetView::col() const
{
    return active().col + 1;
}

QString SpreadsheetView::text() const
{
    return book_->displayText(model_->sheet(), active());
}

void SpreadsheetView::setText(const QString& text)
{
    book_->setText(model_->sheet(), active(), text);
}

double SpreadsheetView::number() const
{
    const CellValue v = book_->value(model_->sheet(), active());
    return v.kind == CellKind::Number ? v.number : v.kind == CellKind::Boolean ? double(v.boolean) : 0.0;
}

void SpreadsheetView::setNumber(double v)
{
    book_->setNumber(model_->sheet(), active(), v);
}

QString SpreadsheetView::formula() const
{
    return book_->formula(model_->sheet(), active());
}

void SpreadsheetView::setFormula(const QString& formula)
{
    book_->setFormula(model_->sheet(), active(), formula);
}

QString SpreadsheetView::entry() const
{
    return book_->entry(model_->sheet(), active());
}

void SpreadsheetView::setEntry(const QString& typed)
{
    book_->setEntry(model_->sheet(), active(), typed);
}

QColor SpreadsheetView::fontColor() const
{
    return book_->format(model_->sheet(), active()).fontColor.value_or(QColor(Qt::black));
}

void SpreadsheetView::applyFormat(const CellFormat& layer)
{
    book_->applyFormat(model_->sheet(), selection(), layer);
}

void SpreadsheetView::setFill(int pattern, const QColor& foreground, const QColor& background)
{
    CellFormat f;
    f.fill = Fill{pattern, foreground, background};
    applyFormat(f);
}

void SpreadsheetView::clearRange(int row1, int col1, int row2, int col2)
{
    const CellRange r(CellRef{row1 - 1, col1 - 1}, CellRef{row2 - 1, col2 - 1});
    book_->clearContents(model_->sheet(), r);
    book_->clearFormats(model_->sheet(), r);
}

double SpreadsheetView::columnWidth(int col) const
{
    return book_->columnWidth(model_->sheet(), col - 1);
}

void SpreadsheetView::setColumnWidth(int col, double chars)
{
    book_->setColumnWidth(model_->sheet(), col - 1, chars);
}

void SpreadsheetView::setPrintArea(const QString& address)
{
    if (address.isEmpty()) {
        book_->setPrintArea(model_->sheet(), std::nullopt);
        return;
    }
    const auto r = parseRange(address);
    if (!r)
        throw Error(QStringLiteral("Dirección de celda no válida: %1").arg(address));
    book_->setPrintArea(model_->sheet(), r);
}

bool SpreadsheetView::autoRecalc() const
{
    return book_->autoRecalc();
}

void SpreadsheetView::setAutoRecalc(bool on)
{
    book_->setAutoRecalc(on);
}

void SpreadsheetView::recalc()
{
    book_->recalcAll();
}

WorkbookEditor* SpreadsheetView::openEditor()
{
    auto* editor = new WorkbookEditor(book_, model_->sheet() + 1, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    return editor;
}

void SpreadsheetView::chooseSaveFile(QString& name)
{
    const QString title = QStringLiteral("Guardar libro");
    const QString filter = QStringLiteral("Libro de Excel (*.xlsx *.xls)");
    if (const auto& hook = dialogs().saveFile) {
        if (const std::optional<QString> chosen = hook(title, filter, name))
            name = *chosen;
        return;
    }
    const QString chosen = QFileDialog::getSaveFileName(this, title, name, filter);
    if (!chosen.isEmpty())
        name = chosen;
}

void SpreadsheetView::setEditable(bool on)
{
    editable_ = on;
}

QTableView* SpreadsheetView::table() const
{
    return table_;
}

bool openWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace spreadsheet
