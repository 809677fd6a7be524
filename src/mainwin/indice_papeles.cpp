#include "mainwin/indice_papeles.h"

#include "printing/trabajo.h"

namespace indice_papeles {

void pinta(impresion::TrabajoImpresion& trabajo, const QList<Linea>& lineas)
{
    impresion::DocumentoImpresion& doc = trabajo.documento();
    const int ancho = doc.anchoPagina() - doc.margenIzquierdo - doc.margenDerecho;
    for (const Linea& l : lineas) {
        const int alto = qMax(doc.altoLinea(), kLadoIcono);
        if (doc.y + alto > doc.altoPagina() - doc.margenInferior)
            doc.nuevaPagina();
        const QString sangria(l.nivel * kBlancosPorNivel, QLatin1Char(' '));
        const int x = doc.margenIzquierdo;
        const int derecha = x + doc.anchoTexto(sangria);
        if (!l.icono.isNull())
            doc.imagen(l.icono, QRect(QPoint(derecha - kLadoIcono, doc.y), QSize(kLadoIcono, kLadoIcono)));
        // Every line sets its colour: a top-level line never takes the colour of the document printed before it.
        doc.colorTexto = l.color.isValid() ? l.color : QColor(Qt::black);
        doc.texto(QRect(x, doc.y, ancho, alto), sangria + l.texto, false);
        doc.y += alto;
    }
}

}  // namespace indice_papeles
