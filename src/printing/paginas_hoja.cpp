#include "printing/paginas_hoja.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <set>

using spreadsheet::CellFormat;
using spreadsheet::CellKind;
using spreadsheet::CellRange;
using spreadsheet::CellRef;
using spreadsheet::PageSetup;
using spreadsheet::Workbook;

namespace impresion {

namespace {

constexpr int kRellenoH = 30;  // twips between a cell's side and its text, as the sheet shows it
constexpr int kRellenoV = 15;
constexpr qint64 kPaginasAreaEntera = 10000;

QSize tamanoPagina(bool apaisada)
{
    return apaisada ? QSize(kAltoA4, kAnchoA4) : QSize(kAnchoA4, kAltoA4);
}

// Consecutive runs of columns (or rows) that fit in `disponible`; one that is larger alone gets a run
// of its own.
QVector<QPair<int, int>> tramos(int primero, int ultimo, const std::function<int(int)>& medida, int disponible)
{
    QVector<QPair<int, int>> r;
    int inicio = primero;
    qint64 acumulado = 0;
    for (int i = primero; i <= ultimo; ++i) {
        const int m = medida(i);
        if (acumulado > 0 && acumulado + m > disponible) {
            r.append({inicio, i - 1});
            inicio = i;
            acumulado = 0;
        }
        acumulado += m;
    }
    r.append({inicio, ultimo});
    return r;
}

// Every cell that shows on paper: those with a value, a fill or a border (a format that shows nothing
// does not count).
void recorrerContenido(const Workbook& libro, int hoja, const std::function<void(CellRef)>& fn)
{
    libro.forEachCell(hoja, [&](const spreadsheet::SheetCell& c) {
        if (c.value.kind != CellKind::Empty)
            fn(c.ref);
    });
    libro.forEachFormat(hoja, [&](CellRef c, const CellFormat& f) {
        const bool relleno = f.fill && f.fill->pattern != 0;
        const bool borde = std::any_of(f.borders.begin(), f.borders.end(),
                                       [](const auto& b) { return b && b->style != spreadsheet::LineStyle::None; });
        if (relleno || borde)
            fn(c);
    });
}

QVector<PaginaHoja> paginasEn(const Workbook& libro, int hoja, QSize pagina)
{
    const std::optional<CellRange> zona = zonaImpresion(libro, hoja);
    if (!zona)
        return {};
    const QRect c = cuerpoPagina(libro.pageSetup(hoja), pagina);
    const auto columnas = tramos(
        zona->first.col, zona->last.col, [&](int col) { return anchoColumnaTwips(libro.columnWidth(hoja, col)); },
        c.width());
    const auto filas = tramos(
        zona->first.row, zona->last.row, [&](int row) { return altoFilaTwips(libro.rowHeight(hoja, row)); },
        c.height());
    QVector<PaginaHoja> r;
    // A print area prints whole, blank pages included, as long as it is a printable number of pages.
    if (libro.printArea(hoja) && qint64(columnas.size()) * filas.size() <= kPaginasAreaEntera) {
        for (const auto& [c1, c2] : columnas)
            for (const auto& [f1, f2] : filas)
                r.append(PaginaHoja{hoja, CellRange(CellRef{f1, c1}, CellRef{f2, c2})});
        return r;
    }
    // Otherwise only the pages that show something, found from the cells the sheet holds: a sheet with a
    // cell at B2 and another at XFD1048576 is two pages, not millions of blank ones.
    auto tramoDe = [](const QVector<QPair<int, int>>& t, int i) {
        const auto it =
            std::upper_bound(t.begin(), t.end(), i, [](int v, const QPair<int, int>& x) { return v < x.first; });
        return it == t.begin() ? -1 : int(it - t.begin()) - 1;
    };
    std::set<std::pair<int, int>> conContenido;  // (run of columns, run of rows): down, then across
    auto marcar = [&](CellRef c) {
        if (!zona->contains(c))
            return;
        const int x = tramoDe(columnas, c.col), y = tramoDe(filas, c.row);
        if (x >= 0 && y >= 0)
            conContenido.emplace(x, y);
    };
    recorrerContenido(libro, hoja, marcar);
    for (const CellRange& m : libro.merges(hoja))
        marcar(CellRef{qMax(m.first.row, zona->first.row), qMax(m.first.col, zona->first.col)});
    for (const auto& [x, y] : conContenido)
        r.append(PaginaHoja{
            hoja, CellRange(CellRef{filas[y].first, columnas[x].first}, CellRef{filas[y].second, columnas[x].second})});
    return r;
}

// Where the columns and rows of a page fall on paper.
struct Rejilla {
    CellRange celdas;
    QVector<int> x;  // left edge of each column of the page, and the right edge of the last after them
    QVector<int> y;
    int derecha = 0;  // the body's right edge

    QRect rect(const CellRange& r) const
    {
        const int c1 = qMax(r.first.col, celdas.first.col) - celdas.first.col;
        const int c2 = qMin(r.last.col, celdas.last.col) - celdas.first.col;
        const int f1 = qMax(r.first.row, celdas.first.row) - celdas.first.row;
        const int f2 = qMin(r.last.row, celdas.last.row) - celdas.first.row;
        return QRect(QPoint(x[c1], y[f1]), QPoint(x[c2 + 1], y[f2 + 1])).adjusted(0, 0, -1, -1);
    }
};

Rejilla rejilla(const Workbook& libro, const PaginaHoja& p, const QRect& cuerpoPagina)
{
    Rejilla g{p.celdas, {cuerpoPagina.left()}, {cuerpoPagina.top()}, cuerpoPagina.right()};
    for (int col = p.celdas.first.col; col <= p.celdas.last.col; ++col)
        g.x.append(g.x.last() + anchoColumnaTwips(libro.columnWidth(p.hoja, col)));
    for (int row = p.celdas.first.row; row <= p.celdas.last.row; ++row)
        g.y.append(g.y.last() + altoFilaTwips(libro.rowHeight(p.hoja, row)));
    return g;
}

// Column widths count digits of the workbook's default font, 7 pixels (105 twips) each at 11 points. Where
// this machine draws that font wider (another font stands in for it), cell text is drawn smaller in the
// same proportion, so that figures fit their columns as they do on the sheet instead of printing as "#".
double escalaFuente()
{
    static const double escala = [] {
        const Fuente f = fuentePredeterminadaLibro();
        const double digito = QFontMetricsF(f.qfont()).horizontalAdvance(QLatin1Char('0'));
        return digito > 105 ? 105 / digito : 1.0;
    }();
    return escala;
}

Fuente fuenteCelda(const CellFormat& f)
{
    Fuente r = fuentePredeterminadaLibro();
    if (f.fontName && !f.fontName->isEmpty())
        r.nombre = *f.fontName;
    if (f.fontSize && *f.fontSize > 0)
        r.puntos = *f.fontSize;
    r.puntos *= escalaFuente();
    r.negrita = f.bold.value_or(false);
    r.cursiva = f.italic.value_or(false);
    r.subrayada = f.underline.value_or(false);
    return r;
}

Qt::Alignment alineacionCelda(const CellFormat& f, CellKind tipo)
{
    Qt::Alignment v = Qt::AlignBottom;
    if (f.vAlign)
        v = *f.vAlign == spreadsheet::VAlign::Top      ? Qt::AlignTop
            : *f.vAlign == spreadsheet::VAlign::Center ? Qt::AlignVCenter
                                                       : Qt::AlignBottom;
    switch (f.hAlign.value_or(spreadsheet::HAlign::General)) {
        case spreadsheet::HAlign::Left:
            return Qt::AlignLeft | v;
        case spreadsheet::HAlign::Center:
            return Qt::AlignHCenter | v;
        case spreadsheet::HAlign::Right:
            return Qt::AlignRight | v;
        case spreadsheet::HAlign::Justify:
        case spreadsheet::HAlign::Distributed:
            return Qt::AlignJustify | v;
        default:
            break;
    }
    const Qt::Alignment h = tipo == CellKind::Number                               ? Qt::AlignRight
                            : tipo == CellKind::Boolean || tipo == CellKind::Error ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
    return h | v;
}

// The text as it fits the width: a number that does not fit shows "#" across the cell, as spreadsheets
// do, so a cut figure is never taken for a smaller one; other text is cut at the cell's edge.
QString ajustado(const QString& texto, const Fuente& fuente, int ancho, bool numero)
{
    const QFontMetricsF m(fuente.qfont());
    if (m.horizontalAdvance(texto) <= ancho)
        return texto;
    if (numero)
        return QString(qMax(0, int(ancho / qMax(1.0, m.horizontalAdvance(QLatin1Char('#'))))), QLatin1Char('#'));
    int bajo = 0, alto = texto.size();
    while (bajo < alto) {
        const int medio = (bajo + alto + 1) / 2;
        if (m.horizontalAdvance(texto.left(medio)) <= ancho)
            bajo = medio;
        else
            alto = medio - 1;
    }
    return texto.left(bajo);
}

// The merged ranges that reach into a page; each shows its first cell's fill and content over the part
// of the range on the page.
struct Combinadas {
    QVector<CellRange> rangos;
    QSet<quint64> cubiertas;

    Combinadas(const Workbook& libro, const PaginaHoja& p)
    {
        const CellRange& b = p.celdas;
        for (const CellRange& m : libro.merges(p.hoja)) {
            if (m.last.row < b.first.row || m.last.col < b.first.col || m.first.row > b.last.row ||
                m.first.col > b.last.col)
                continue;
            rangos.append(m);
            for (int row = qMax(m.first.row, b.first.row); row <= qMin(m.last.row, b.last.row); ++row)
                for (int col = qMax(m.first.col, b.first.col); col <= qMin(m.last.col, b.last.col); ++col)
                    cubiertas.insert(clave(CellRef{row, col}));
        }
    }
    bool cubre(CellRef c) const { return cubiertas.contains(clave(c)); }
    static quint64 clave(CellRef c) { return quint64(c.row) * spreadsheet::kMaxCols + quint64(c.col); }
};

void relleno(DocumentoImpresion& d, const CellFormat& f, const QRect& r)
{
    if (!f.fill || f.fill->pattern == 0)
        return;
    const QColor color = f.fill->pattern == 1 ? f.fill->foreground : f.fill->background;
    d.colorLinea = color;
    d.colorRelleno = color;
    d.caja(r);
}

void rellenos(DocumentoImpresion& d, const Workbook& libro, const PaginaHoja& p, const Rejilla& g,
              const Combinadas& combinadas)
{
    for (const CellRange& m : combinadas.rangos)
        relleno(d, libro.format(p.hoja, m.first), g.rect(m));
    for (int row = p.celdas.first.row; row <= p.celdas.last.row; ++row)
        for (int col = p.celdas.first.col; col <= p.celdas.last.col; ++col) {
            const CellRef c{row, col};
            if (!combinadas.cubre(c))
                relleno(d, libro.format(p.hoja, c), g.rect(CellRange(c)));
        }
    d.colorRelleno = Qt::white;
}

void textoPaginasHoja(DocumentoImpresion& d, const Workbook& libro, const PaginaHoja& p, const Rejilla& g,
                      const Combinadas& combinadas, CellRef c, const CellRange& zona, bool combinada)
{
    const spreadsheet::CellValue valor = libro.value(p.hoja, c);
    if (valor.kind == CellKind::Empty)
        return;
    const spreadsheet::FormattedText mostrado = libro.displayed(p.hoja, c);
    if (mostrado.text.isEmpty())
        return;
    const CellFormat& f = libro.format(p.hoja, c);
    const Qt::Alignment alineacion = alineacionCelda(f, valor.kind);
    const bool ajuste = f.wrap.value_or(false);
    QRect r = g.rect(zona);
    // Text on the left runs on over empty neighbours to its right, as on the sheet; past the page's last
    // column it may use the free paper up to the right margin.
    if (!combinada && !ajuste && valor.kind == CellKind::Text && (alineacion & Qt::AlignLeft)) {
        for (CellRef s{c.row, c.col + 1}; s.col < spreadsheet::kMaxCols && r.right() < g.derecha; ++s.col) {
            if (combinadas.cubre(s) || libro.value(p.hoja, s).kind != CellKind::Empty)
                break;
            if (s.col <= p.celdas.last.col)
                r.setRight(g.rect(CellRange(s)).right());
            else
                r.setRight(qMin(g.derecha, r.right() + anchoColumnaTwips(libro.columnWidth(p.hoja, s.col))));
        }
    }
    d.fuente = fuenteCelda(f);
    d.colorTexto = mostrado.color ? *mostrado.color : f.fontColor ? *f.fontColor : QColor(Qt::black);
    d.alineacion = alineacion;
    const QRect caja = r.adjusted(kRellenoH, kRellenoV, -kRellenoH, -kRellenoV);
    const QString t =
        ajuste ? mostrado.text : ajustado(mostrado.text, d.fuente, caja.width(), valor.kind == CellKind::Number);
    d.texto(caja, t, ajuste);
}

void textos(DocumentoImpresion& d, const Workbook& libro, const PaginaHoja& p, const Rejilla& g,
            const Combinadas& combinadas)
{
    for (const CellRange& m : combinadas.rangos)
        textoPaginasHoja(d, libro, p, g, combinadas, m.first, m, true);
    for (int row = p.celdas.first.row; row <= p.celdas.last.row; ++row)
        for (int col = p.celdas.first.col; col <= p.celdas.last.col; ++col) {
            const CellRef c{row, col};
            if (!combinadas.cubre(c))
                textoPaginasHoja(d, libro, p, g, combinadas, c, CellRange(c), false);
        }
}

void bordes(DocumentoImpresion& d, const Workbook& libro, const PaginaHoja& p, const Rejilla& g)
{
    using spreadsheet::Edge;
    for (int row = p.celdas.first.row; row <= p.celdas.last.row; ++row)
        for (int col = p.celdas.first.col; col <= p.celdas.last.col; ++col) {
            const CellFormat& f = libro.format(p.hoja, CellRef{row, col});
            const QRect r = g.rect(CellRange(CellRef{row, col}));
            auto lado = [&](Edge e, int x1, int y1, int x2, int y2) {
                const auto b = f.border(e);
                if (!b || b->style == spreadsheet::LineStyle::None)
                    return;
                d.colorLinea = b->color;
                d.linea(x1, y1, x2, y2);
            };
            lado(Edge::Top, r.left(), r.top(), r.right() + 1, r.top());
            lado(Edge::Bottom, r.left(), r.bottom() + 1, r.right() + 1, r.bottom() + 1);
            lado(Edge::Left, r.left(), r.top(), r.left(), r.bottom() + 1);
            lado(Edge::Right, r.right() + 1, r.top(), r.right() + 1, r.bottom() + 1);
        }
}

}  // namespace

int anchoColumnaTwips(double caracteres)
{
    // Seven pixels to the character of the default font plus five of padding, at 15 twips to the pixel.
    if (caracteres <= 0)
        return 0;
    return int(std::floor(caracteres * 7 + 5)) * 15;
}

int altoFilaTwips(double puntos)
{
    return puntos <= 0 ? 0 : qRound(puntos * 20);
}

std::optional<CellRange> zonaImpresion(const Workbook& libro, int hoja)
{
    if (const auto area = libro.printArea(hoja))
        return area;
    std::optional<CellRange> r;
    auto extender = [&r](const CellRange& x) {
        r = r ? CellRange(CellRef{qMin(r->first.row, x.first.row), qMin(r->first.col, x.first.col)},
                          CellRef{qMax(r->last.row, x.last.row), qMax(r->last.col, x.last.col)})
              : x;
    };
    recorrerContenido(libro, hoja, [&](CellRef c) { extender(CellRange(c)); });
    if (r)
        for (const CellRange& m : libro.merges(hoja))
            if (m.first.row <= r->last.row && m.first.col <= r->last.col && m.last.row >= r->first.row &&
                m.last.col >= r->first.col)
                extender(m);
    return r;
}

QVector<PaginaHoja> paginasDeHoja(const Workbook& libro, int hoja)
{
    return paginasEn(libro, hoja, tamanoPagina(libro.pageSetup(hoja).landscape));
}

DocumentoImpresion documentoDeHojas(const Workbook& libro, const QVector<int>& hojas, const ContextoHojas& ctx)
{
    DocumentoImpresion d;
    const bool apaisada = !hojas.isEmpty() && libro.pageSetup(hojas.first()).landscape;
    d.setOrientacion(apaisada ? Orientacion::Horizontal : Orientacion::Vertical);
    const QSize tam(d.anchoPagina(), d.altoPagina());

    QVector<PaginaHoja> paginas;
    for (int h : hojas)
        paginas += paginasEn(libro, h, tam);
    const int n = qMax(1, int(paginas.size()));
    QHash<QString, QImage> imagenes;
    d.empezar();
    if (paginas.isEmpty()) {
        if (!hojas.isEmpty())
            cabecerasYPies(d, libro.pageSetup(hojas.first()), libro.sheetName(hojas.first()), 1, 1, ctx, imagenes);
        d.terminar();
        return d;
    }
    for (int i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            d.nuevaPagina();
        const PaginaHoja& p = paginas[i];
        const Rejilla g = rejilla(libro, p, cuerpoPagina(libro.pageSetup(p.hoja), tam));
        const Combinadas combinadas(libro, p);
        rellenos(d, libro, p, g, combinadas);
        textos(d, libro, p, g, combinadas);
        bordes(d, libro, p, g);
        cabecerasYPies(d, libro.pageSetup(p.hoja), libro.sheetName(p.hoja), i + 1, n, ctx, imagenes);
    }
    d.terminar();
    return d;
}

}  // namespace impresion
