#include "documents/impresion_rtf.h"

#include "core/conexion.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "printing/bloque_impresion.h"
#include "printing/trabajo.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <memory>

namespace impresion_rtf {

namespace {

QString texto(const Recordset& rs, int c)
{
    return rs.valor(0, c).isNull() ? QString() : rs.valor(0, c).toString();
}

// One laid-out document written onto pages: `origen` is the document's y (pixels) shown at `base` (twips).
struct Paginador {
    impresion::TrabajoImpresion& t;
    double twipsPorPixel;
    int izquierda;
    int base;
    double origen = 0;

    int y(double px) const { return base + static_cast<int>(std::lround((px - origen) * twipsPorPixel)); }
    int x(double px) const { return izquierda + static_cast<int>(std::lround(px * twipsPorPixel)); }
    int largo(double px) const { return static_cast<int>(std::lround(px * twipsPorPixel)); }

    // Opens a new page when a line from `arriba` of height `alto` does not fit on this one.
    void cabe(double arriba, double alto)
    {
        impresion::DocumentoImpresion& d = t.documento();
        const int limite = d.altoPagina() - d.margenInferior;
        if (arriba >= origen && y(arriba + alto) > limite && y(arriba) > base) {
            d.nuevaPagina();
            base = d.y;
            origen = arriba;
        }
    }
};

void pintaImagen(Paginador& p, const QTextDocument& doc, const QTextImageFormat& f, double x, double arriba,
                 double alto)
{
    const QVariant recurso = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img = recurso.value<QImage>();
    if (img.isNull())
        img = recurso.value<QPixmap>().toImage();
    if (img.isNull())
        return;
    const double ancho = f.width() > 0 ? f.width() : img.width();
    const double altoImg = f.height() > 0 ? f.height() : img.height();
    p.t.documento().imagen(img, QRect(p.x(x), p.y(arriba + alto - altoImg), p.largo(ancho), p.largo(altoImg)));
}

void pintaLinea(Paginador& p, const QTextDocument& doc, const QTextBlock& b, const QTextLine& linea, double arriba)
{
    impresion::DocumentoImpresion& d = p.t.documento();
    const QRectF caja = doc.documentLayout()->blockBoundingRect(b);
    const int ls = linea.textStart();
    const int le = ls + linea.textLength();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int fs = f.position() - b.position();
        const int s = qMax(fs, ls);
        const int e = qMin(fs + f.length(), le);
        if (s >= e)
            continue;
        const QTextCharFormat cf = f.charFormat();
        const double x1 = caja.left() + linea.cursorToX(s);
        const double x2 = caja.left() + linea.cursorToX(e);
        if (cf.isImageFormat()) {
            pintaImagen(p, doc, cf.toImageFormat(), x1, arriba, linea.height());
            continue;
        }
        QString t = f.text().mid(s - fs, e - s);
        t.replace(QChar::LineSeparator, u' ').replace(QChar::Nbsp, u' ');
        if (t.trimmed().isEmpty())
            continue;
        impresion::Fuente fuente;
        const QFont qf = cf.font();
        fuente.nombre = qf.family();
        fuente.puntos = qf.pointSizeF() > 0 ? qf.pointSizeF() : 10;
        fuente.negrita = qf.bold();
        fuente.cursiva = qf.italic();
        fuente.subrayada = qf.underline();
        d.fuente = fuente;
        d.colorTexto = cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : QColor(Qt::black);
        d.alineacion = Qt::AlignLeft | Qt::AlignTop;
        d.texto(QRect(p.x(x1), p.y(arriba), p.largo(x2 - x1) + 1, p.largo(linea.height())), t, false);
    }
}

// The borders of the table cells whose text lies wholly on the current page.
void pintaCeldas(Paginador& p, const QTextDocument& doc, const QTextTable* tabla, double desde, double hasta)
{
    impresion::DocumentoImpresion& d = p.t.documento();
    QAbstractTextDocumentLayout* lay = doc.documentLayout();
    const double relleno = tabla->format().cellPadding();
    for (int r = 0; r < tabla->rows(); ++r)
        for (int c = 0; c < tabla->columns(); ++c) {
            const QTextTableCell celda = tabla->cellAt(r, c);
            if (celda.row() != r || celda.column() != c)
                continue;
            QRectF caja;
            for (auto it = celda.begin(); !it.atEnd(); ++it)
                if (it.currentBlock().isValid())
                    caja |= lay->blockBoundingRect(it.currentBlock());
            caja.adjust(-relleno, -relleno, relleno, relleno);
            if (caja.top() < desde || caja.bottom() > hasta)
                continue;
            d.colorLinea = Qt::black;
            const int x1 = p.x(caja.left()), x2 = p.x(caja.right()), y1 = p.y(caja.top()), y2 = p.y(caja.bottom());
            d.linea(x1, y1, x2, y1);
            d.linea(x1, y2, x2, y2);
            d.linea(x1, y1, x1, y2);
            d.linea(x2, y1, x2, y2);
        }
}

}  // namespace

std::optional<DatosPapel> datosPapel(Conexion& con, int proyecto, int id)
{
    const Recordset rs = con.consulta(
        QStringLiteral("SELECT NOMBRE, REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO "
                       "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
        {id, proyecto});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return DatosPapel{texto(rs, 0), texto(rs, 1), texto(rs, 2), texto(rs, 3), texto(rs, 4), texto(rs, 5)};
}

void rellenaBloque(const std::optional<DatosPapel>& papel)
{
    const DatosPapel d = papel.value_or(DatosPapel{});
    Rellena_Bloque_Papel_Proyecto(d.nombre);
    G_Imp_Referencia = d.referencia;
    G_Imp_Ini_Preparado = d.iniPreparado;
    G_Imp_Fecha_Preparado = d.fechaPreparado;
    G_Imp_Ini_Revisado = d.iniRevisado;
    G_Imp_Fecha_Revisado = d.fechaRevisado;
    G_Imp_Titulo_2.clear();
    G_Imp_Descripcion = d.nombre;
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
}

void eligeOpciones(int tipoCabecera, int orientacion)
{
    G_Imp_Tipo = tipoCabecera;
    if (orientacion == 0 || orientacion == 1 || orientacion == 2)
        G_Imp_Orientacion = orientacion;
    G_Imp_Con_Pie = tipoCabecera != 3;
}

void pintaDocumento(impresion::TrabajoImpresion& trabajo, const QTextDocument& origen)
{
    impresion::DocumentoImpresion& d = trabajo.documento();
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const double ppp = pantalla ? pantalla->logicalDotsPerInchY() : 96.0;
    Paginador p{trabajo, 1440.0 / ppp, d.margenIzquierdo, d.y};
    std::unique_ptr<QTextDocument> doc(origen.clone());
    doc->setDocumentMargin(0);
    doc->setTextWidth((d.anchoPagina() - d.margenIzquierdo - d.margenDerecho) / p.twipsPorPixel);
    QAbstractTextDocumentLayout* lay = doc->documentLayout();
    lay->documentSize();  // lays the whole document out

    QList<const QTextTable*> tablas;
    double finPagina = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (const QTextTable* t = QTextCursor(b).currentTable(); t && !tablas.contains(t))
            tablas << t;
        const QRectF caja = lay->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine linea = tl->lineAt(i);
            const double arriba = caja.top() + linea.y();
            const Paginador antes = p;
            const int pagina = d.paginaActual();
            p.cabe(arriba, linea.height());
            if (d.paginaActual() != pagina) {
                // The borders of the page just left go onto it before the text moves on.
                const int nueva = d.paginaActual();
                Paginador anterior = antes;
                d.abrirPagina(pagina);
                for (const QTextTable* t : tablas)
                    pintaCeldas(anterior, *doc, t, anterior.origen, p.origen);
                d.abrirPagina(nueva);
            }
            pintaLinea(p, *doc, b, linea, arriba);
            finPagina = qMax(finPagina, arriba + linea.height());
        }
    }
    for (const QTextTable* t : tablas)
        pintaCeldas(p, *doc, t, p.origen, finPagina + 1);
    d.y = p.y(finPagina);
}

}  // namespace impresion_rtf
