#include "workflow/ui/fecha_opcional.h"

#include "core/fecha_encargo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace {
const QDate kSinFecha(1900, 1, 1);
}  // namespace

FechaOpcional::FechaOpcional(QWidget* parent)
    : QWidget(parent)
{
    marca_ = new QCheckBox(this);
    marca_->setObjectName(QStringLiteral("marca"));
    editor_ = new QDateEdit(this);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor_->setCalendarPopup(true);
    // An empty field shows no date: its editor rests on the lowest date, shown as a blank.
    editor_->setMinimumDate(kSinFecha);
    editor_->setSpecialValueText(QStringLiteral(" "));
    editor_->setDate(kSinFecha);
    editor_->setEnabled(false);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(marca_);
    l->addWidget(editor_, 1);
    connect(marca_, &QCheckBox::toggled, this, [this](bool si) {
        const QSignalBlocker b(editor_);
        editor_->setDate(si ? std::max(Fecha_Del_Encargo(), desde_) : kSinFecha);
        editor_->setEnabled(si);
        emit cambiada();
    });
    connect(editor_, &QDateEdit::dateChanged, this, [this] {
        if (marca_->isChecked())
            emit cambiada();
    });
}

QDate FechaOpcional::fecha() const
{
    return marca_->isChecked() ? editor_->date() : QDate();
}

void FechaOpcional::ponDesde(const QDate& d)
{
    desde_ = d;
}

void FechaOpcional::ponFecha(const QDate& d)
{
    const QSignalBlocker bm(marca_);
    const QSignalBlocker be(editor_);
    marca_->setChecked(d.isValid());
    editor_->setEnabled(d.isValid());
    editor_->setDate(d.isValid() ? d : kSinFecha);
}
