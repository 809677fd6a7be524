#include "printing/ui/vista_previa.h"

#include <QPainter>
#include <QtMath>

namespace impresion {

VistaPrevia::VistaPrevia(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VS"));
    setAutoFillBackground(false);
}

void VistaPrevia::setDocumento(const DocumentoImpresion* doc)
{
    doc_ = doc;
    pagina_ = 1;
    ajustarTamano();
    update();
}

void VistaPrevia::setPagina(int p)
{
    pagina_ = qBound(1, p, qMax(1, paginas()));
    update();
}

void VistaPrevia::setZoom(int porcentaje)
{
    zoom_ = porcentaje;
    ajustarTamano();
    update();
}

double VistaPrevia::escala() const
{
    return zoom_ / 100.0 * logicalDpiX() / 1440.0;
}

QSize VistaPrevia::sizeHint() const
{
    const int w = doc_ ? doc_->anchoPagina() : kAnchoA4;
    const int h = doc_ ? doc_->altoPagina() : kAltoA4;
    return QSize(qCeil(w * escala()) + 20, qCeil(h * escala()) + 20);
}

void VistaPrevia::ajustarTamano()
{
    setFixedSize(sizeHint());
}

void VistaPrevia::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    if (!doc_ || doc_->paginas() == 0)
        return;
    const double e = escala();
    p.translate(10, 10);
    p.fillRect(QRectF(0, 0, doc_->anchoPagina() * e, doc_->altoPagina() * e), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(e, e);
    pintarPagina(p, doc_->pagina(pagina_ - 1));
}

}  // namespace impresion
