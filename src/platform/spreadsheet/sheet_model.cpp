#include "platform/spreadsheet/sheet_model.h"

#include <QBrush>
#include <QFont>

namespace spreadsheet {

namespace {
constexpr int kSpareRows = 100;
constexpr int kSpareCols = 10;
constexpr int kMinRows = 200;
constexpr int kMinCols = 26;
}  // namespace

SheetModel::SheetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

SheetModel::~SheetModel()
{
    if (book_)
        book_->removeListener(listener_);
}

void SheetModel::setWorkbook(std::shared_ptr<Workbook> book, int sheet)
{
    beginResetModel();
    if (book_)
        book_->removeListener(listener_);
    book_ = std::move(book);
    listener_ = book_->addListener([this](const Workbook::Change& ch) { onChange(ch); });
    sheet_ = std::clamp(sheet, 0, book_->sheetCount() - 1);
    const auto used = book_->usedRange(sheet_);
    rows_ = std::max(kMinRows, used ? std::min(kMaxRows, used->last.row + 1 + kSpareRows) : 0);
    cols_ = std::max(kMinCols, used ? std::min(kMaxCols, used->last.col + 1 + kSpareCols) : 0);
    endResetModel();
}

void SheetModel::setSheet(int sheet)
{
    setWorkbook(book_, sheet);
}

void SheetModel::resize()
{
    const auto used = book_->usedRange(sheet_);
    if (!used)
        return;
    ensureVisible(used->last);
}

void SheetModel::ensureVisible(CellRef c)
{
    const int rows = std::min(kMaxRows, c.row + 1 + kSpareRows);
    const int cols = std::min(kMaxCols, c.col + 1 + kSpareCols);
    if (c.row >= rows_ - 1 && rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (c.col >= cols_ - 1 && cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    }
}

void SheetModel::onChange(const Workbook::Change& ch)
{
    if (ch.kind == Workbook::Change::Sheets) {
        if (sheet_ >= book_->sheetCount())
            setWorkbook(book_, book_->sheetCount() - 1);
        emit sheetsChanged();
        return;
    }
    if (ch.sheet != -1 && ch.sheet != sheet_)
        return;
    if (ch.kind == Workbook::Change::Layout) {
        emit layoutOfSheetChanged();
        return;
    }
    // A cleared block must not stretch the sheet to its far corner: only a single cell, or what is used
    // after a change of a block, decides how far the table reaches.
    if (ch.sheet == sheet_ && ch.range.first == ch.range.last)
        ensureVisible(ch.range.last);
    else if (ch.sheet == sheet_)
        resize();
    // Dependants may sit anywhere; the view asks again only for what it shows.
    emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !book_ ? 0 : rows_;
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !book_ ? 0 : cols_;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!book_ || !index.isValid())
        return {};
    const CellRef c{index.row(), index.column()};
    switch (role) {
        case Qt::DisplayRole:
            return book_->displayText(sheet_, c);
        case Qt::EditRole:
            return book_->entry(sheet_, c);
        case Qt::ForegroundRole: {
            const auto shown = book_->displayed(sheet_, c);
            if (shown.color)
                return QBrush(*shown.color);
            const auto& f = book_->format(sheet_, c);
            return f.fontColor ? QVariant(QBrush(*f.fontColor)) : QVariant();
        }
        case Qt::BackgroundRole: {
            const auto& f = book_->format(sheet_, c);
            if (!f.fill || f.fill->pattern == 0)
                return {};
            // A solid fill shows its pattern colour; the other patterns are shown as their background shade.
            return QBrush(f.fill->pattern == 1 ? f.fill->foreground : f.fill->background);
        }
        case Qt::FontRole: {
            const auto& f = book_->format(sheet_, c);
            if (!f.fontName && !f.fontSize && !f.bold && !f.italic && !f.underline)
                return {};
            QFont font;
            if (f.fontName)
                font.setFamily(*f.fontName);
            if (f.fontSize)
                font.setPointSizeF(*f.fontSize);
            font.setBold(f.bold.value_or(false));
            font.setItalic(f.italic.value_or(false));
            font.setUnderline(f.underline.value_or(false));
            return font;
        }
        case Qt::TextAlignmentRole: {
            const auto& f = book_->format(sheet_, c);
            Qt::Alignment v = Qt::AlignBottom;
            if (f.vAlign)
                v = *f.vAlign == VAlign::Top      ? Qt::AlignTop
                    : *f.vAlign == VAlign::Center ? Qt::AlignVCenter
                                                  : Qt::AlignBottom;
            Qt::Alignment h;
            switch (f.hAlign.value_or(HAlign::General)) {
                case HAlign::Left:
                    h = Qt::AlignLeft;
                    break;
                case HAlign::Center:
                    h = Qt::AlignHCenter;
                    break;
                case HAlign::Right:
                    h = Qt::AlignRight;
                    break;
                case HAlign::Justify:
                case HAlign::Distributed:
                    h = Qt::AlignJustify;
                    break;
                default: {
                    const CellKind k = book_->value(sheet_, c).kind;
                    h = k == CellKind::Number                            ? Qt::AlignRight
                        : k == CellKind::Boolean || k == CellKind::Error ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
                }
            }
            return int(h | v);
        }
        case FormatRole: {
            const auto& f = book_->format(sheet_, c);
            return f.empty() ? QVariant() : QVariant::fromValue(static_cast<const void*>(&f));
        }
        case NumberRole:
            return book_->value(sheet_, c).kind == CellKind::Number;
        default:
            return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!book_ || !index.isValid() || role != Qt::EditRole)
        return false;
    try {
        book_->setEntry(sheet_, CellRef{index.row(), index.column()}, value.toString());
    } catch (const Error& e) {
        emit entryRefused(e.text());
        return false;
    }
    return true;
}

QVariant SheetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return o == Qt::Horizontal ? columnLetters(section) : QString::number(section + 1);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace spreadsheet
