#include "printing/documento.h"

#include "core/errores.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QtMath>

namespace impresion {

QFont Fuente::qfont() const
{
    QFont f(nombre);
    f.setPixelSize(qMax(1, qRound(puntos * 20)));  // 20 twips to the point
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setUnderline(subrayada);
    return f;
}

bool Operacion::operator==(const Operacion& o) const
{
    return tipo == o.tipo && rect == o.rect && linea == o.linea && texto == o.texto && fuente == o.fuente &&
           colorTexto == o.colorTexto && colorLinea == o.colorLinea && colorRelleno == o.colorRelleno &&
           alineacion == o.alineacion && ajuste == o.ajuste &&
           imagen.convertToFormat(QImage::Format_ARGB32) == o.imagen.convertToFormat(QImage::Format_ARGB32);
}

void DocumentoImpresion::empezar()
{
    paginas_.clear();
    actual_ = -1;
    abierto_ = true;
    nuevaPagina();
}

void DocumentoImpresion::nuevaPagina()
{
    paginas_.append(Pagina{});
    actual_ = paginas_.size() - 1;
    x = margenIzquierdo;
    y = margenSuperior;
    if (alEmpezarPagina)
        alEmpezarPagina();
}

void DocumentoImpresion::abrirPagina(int i)
{
    if (i < 0 || i >= paginas_.size())
        throw ErrorEjecucion(9, QStringLiteral("La página %1 no existe en el documento.").arg(i + 1));
    actual_ = i;
}

void DocumentoImpresion::anadir(Operacion op)
{
    // Drawing before any page (a job that never started) has nowhere to go.
    if (actual_ < 0)
        throw ErrorEjecucion(5, QStringLiteral("No hay ningún documento de impresión iniciado."));
    op.fuente = fuente;
    op.colorTexto = colorTexto.rgba();
    op.colorLinea = colorLinea.rgba();
    op.colorRelleno = colorRelleno.rgba();
    op.alineacion = static_cast<int>(alineacion);
    paginas_[actual_].append(std::move(op));
}

void DocumentoImpresion::texto(const QRect& caja, const QString& t, bool ajuste)
{
    Operacion op;
    op.tipo = Operacion::Texto;
    op.rect = caja;
    op.texto = t;
    op.ajuste = ajuste;
    anadir(std::move(op));
}

void DocumentoImpresion::linea(int x1, int y1, int x2, int y2)
{
    Operacion op;
    op.tipo = Operacion::Linea;
    op.linea = QLine(x1, y1, x2, y2);
    anadir(std::move(op));
}

void DocumentoImpresion::caja(const QRect& r)
{
    Operacion op;
    op.tipo = Operacion::Caja;
    op.rect = r;
    anadir(std::move(op));
}

void DocumentoImpresion::imagen(const QImage& img, const QRect& r)
{
    if (img.isNull())
        return;
    Operacion op;
    op.tipo = Operacion::Imagen;
    op.rect = r;
    op.imagen = img;
    anadir(std::move(op));
}

void DocumentoImpresion::parrafoVacio()
{
    y += altoLinea();
}

int DocumentoImpresion::anchoTexto(const QString& t) const
{
    return qCeil(QFontMetricsF(fuente.qfont()).horizontalAdvance(t));
}

int DocumentoImpresion::altoLinea() const
{
    return qCeil(QFontMetricsF(fuente.qfont()).lineSpacing());
}

int DocumentoImpresion::altoTexto(const QString& t, int ancho) const
{
    const QFontMetricsF m(fuente.qfont());
    return qCeil(m.boundingRect(QRectF(0, 0, qMax(1, ancho), 1e9), Qt::TextWordWrap, t).height());
}

QString DocumentoImpresion::recortado(const QString& t, int ancho) const
{
    return QFontMetricsF(fuente.qfont()).elidedText(t, Qt::ElideRight, ancho);
}

void DocumentoImpresion::ponerPaginas(QVector<Pagina> paginas)
{
    paginas_ = std::move(paginas);
    actual_ = paginas_.isEmpty() ? -1 : 0;
    abierto_ = false;
}

void pintarPagina(QPainter& p, const Pagina& pagina)
{
    p.save();
    for (const Operacion& op : pagina) {
        switch (op.tipo) {
            case Operacion::Texto: {
                p.setFont(op.fuente.qfont());
                p.setPen(QColor::fromRgba(op.colorTexto));
                // Text that does not fit its box runs past it, as on the pre-printed forms; tables shorten
                // their cells' texts when they lay them out.
                int flags = op.alineacion | Qt::TextDontClip;
                if (op.ajuste)
                    flags |= Qt::TextWordWrap;
                p.drawText(op.rect, flags, op.texto);
                break;
            }
            case Operacion::Linea:
                p.setPen(QPen(QColor::fromRgba(op.colorLinea), 15));
                p.drawLine(op.linea);
                break;
            case Operacion::Caja:
                p.setPen(QPen(QColor::fromRgba(op.colorLinea), 15));
                p.setBrush(QColor::fromRgba(op.colorRelleno));
                p.drawRect(op.rect);
                p.setBrush(Qt::NoBrush);
                break;
            case Operacion::Imagen:
                p.drawImage(op.rect, op.imagen);
                break;
        }
    }
    p.restore();
}

}  // namespace impresion
