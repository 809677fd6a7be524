#include "core/ui/dialogo_progreso.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// QProgressDialog counts in int; a ledger of millions of lines is shown in thousandths of the total.
constexpr int kEscala = 1000;

}  // namespace

DialogoProgreso::DialogoProgreso(QWidget* padre, const QString& titulo)
    : d_(std::make_unique<QProgressDialog>(padre))
{
    d_->setObjectName(QStringLiteral("DialogoProgreso"));
    d_->setWindowTitle(titulo.isEmpty() ? QStringLiteral("VELMO") : titulo);
    d_->setCancelButtonText(QStringLiteral("Cancelar"));
    d_->setWindowModality(Qt::WindowModal);
    d_->setMinimumDuration(500);
    d_->setAutoClose(false);
    d_->setAutoReset(false);
    d_->setMinimumWidth(420);
    d_->reset();
}

DialogoProgreso::~DialogoProgreso() = default;

void DialogoProgreso::inicio(const QString& texto, qint64 total)
{
    total_ = total;
    d_->setLabelText(texto);
    d_->setRange(0, total > 0 ? kEscala : 0);
    d_->setValue(0);
    QCoreApplication::processEvents();
}

bool DialogoProgreso::paso(qint64 hechos)
{
    if (total_ > 0)
        d_->setValue(static_cast<int>(std::clamp<qint64>(hechos * kEscala / total_, 0, kEscala)));
    else
        d_->setValue(static_cast<int>(hechos % kEscala));
    QCoreApplication::processEvents();
    return !d_->wasCanceled();
}

void DialogoProgreso::fin()
{
    d_->reset();
    d_->hide();
}
