#include "dyndocs/impresion_parrafo.h"

#include "printing/documento.h"

namespace impresion_parrafo {

namespace {

QString impParrafoTexto(const CLS_Controles& c)
{
    switch (c.clase) {
        case ClaseControl::Casilla:
            return (c.Valor == 1 ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + c.Caption;
        case ClaseControl::Rejilla: {
            QStringList filas;
            for (int r = 0; c.grid && r < c.grid->filas; ++r) {
                QStringList celdas;
                for (int k = 0; k < c.grid->columnas; ++k) {
                    if (c.grid->columnaDeAyuda(k))
                        continue;
                    const QString& t = c.grid->texto[r][k];
                    celdas << (r > 0 && c.grid->columnaDeCasilla(k)
                                   ? (MallaGrid::marcada(t) ? QStringLiteral("[X]") : QStringLiteral("[  ]"))
                                   : t.trimmed());
                }
                filas << celdas.join(QStringLiteral(" | "));
            }
            return filas.join(u'\n');
        }
        default:
            return QString(c.Texto).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
}

// Height of a text wrapped at `ancho` in the document's font, by its lines and their widths.
int impParrafoAlto(const impresion::DocumentoImpresion& doc, const QString& t, int ancho)
{
    int lineas = 0;
    for (const QString& l : t.split(u'\n'))
        lineas += 1 + doc.anchoTexto(l) / std::max(1, ancho);
    return lineas * doc.altoLinea();
}

}  // namespace

void pintaParrafo(impresion::DocumentoImpresion& doc, const CLS_Parrafo& parrafo)
{
    const int izquierda = doc.margenIzquierdo > 0 ? doc.margenIzquierdo : 1134;
    const int ancho = doc.anchoPagina() - izquierda - (doc.margenDerecho > 0 ? doc.margenDerecho : 1134);
    const int fondo = doc.altoPagina() - (doc.margenInferior > 0 ? doc.margenInferior : 1134);
    for (int i = 1; i <= parrafo.CONTROLES.Count(); ++i) {
        const CLS_Controles& c = parrafo.CONTROLES.Item(i);
        if (c.Apagado)
            continue;
        const QString t = impParrafoTexto(c);
        if (t.trimmed().isEmpty())
            continue;
        const int sangria = c.Key_Padre.isEmpty() ? 0 : 300;
        const int alto = impParrafoAlto(doc, t, ancho - sangria);
        if (doc.y + alto > fondo && doc.y > doc.margenSuperior)
            doc.nuevaPagina();
        doc.texto(QRect(izquierda + sangria, doc.y, ancho - sangria, alto), t);
        doc.y += alto + doc.altoLinea() / 2;
    }
}

}  // namespace impresion_parrafo
