#include "platform/spreadsheet/workbook_editor.h"

#include "platform/spreadsheet/dialogs.h"
#include "platform/spreadsheet/spreadsheet_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace spreadsheet {

WorkbookEditor::WorkbookEditor(std::shared_ptr<Workbook> book, int sheet, QWidget* parent)
    : QDialog(parent),
      view_(new SpreadsheetView(this)),
      address_(new QLabel(this)),
      entry_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Editor de cálculo"));
    resize(900, 600);
    auto* bar = new QHBoxLayout;
    address_->setMinimumWidth(80);
    bar->addWidget(address_);
    bar->addWidget(entry_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);

    view_->setWorkbook(std::move(book));
    view_->setSheet(sheet);
    connect(view_, &SpreadsheetView::selectionChanged, this, &WorkbookEditor::showActiveCell);
    connect(entry_, &QLineEdit::returnPressed, this, &WorkbookEditor::enterLine);
    connect(view_, &SpreadsheetView::entryRefused, this, [this](const QString& m) { warn(m); });
    showActiveCell();
}

void WorkbookEditor::showActiveCell()
{
    address_->setText(addressText(CellRef{view_->row() - 1, view_->col() - 1}));
    entry_->setText(view_->entry());
}

void WorkbookEditor::enterLine()
{
    try {
        view_->setEntry(entry_->text());
    } catch (const Error& e) {
        warn(e.text());
    }
}

void WorkbookEditor::warn(const QString& text)
{
    if (const auto& hook = dialogs().warn)
        hook(windowTitle(), text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

}  // namespace spreadsheet
