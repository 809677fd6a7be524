#include "documents/ui/fecha_firma.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

FechaFirma::FechaFirma(QWidget* parent)
    : QWidget(parent)
{
    casilla = new QCheckBox(this);
    casilla->setObjectName(QStringLiteral("casilla"));
    casilla->setToolTip(QStringLiteral("Sin marcar: sin fecha"));
    editor = new QDateEdit(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor->setCalendarPopup(true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(casilla);
    l->addWidget(editor, 1);
    connect(casilla, &QCheckBox::toggled, editor, &QWidget::setEnabled);
    ponFecha(std::nullopt);
}

std::optional<QDate> FechaFirma::fecha() const
{
    if (!casilla->isChecked())
        return std::nullopt;
    return editor->date();
}

void FechaFirma::ponFecha(const std::optional<QDate>& fecha, const QDate& propuesta)
{
    casilla->setChecked(true);
    editor->setDate(fecha.value_or(propuesta));
    editor->setEnabled(true);
}
