#pragma once
// The print document: pages recorded as lists of drawing operations in twips (1/1440 inch) from the
// page's top-left corner. It is built once and then rendered, as often as needed, to the preview, the
// printer or a PDF file, and saved to and loaded from a .VLM file (vlm.h) without loss.
//
// Drawing follows a current state (font, colours, alignment), as the callers set it before each text,
// line or box. Starting a page calls the new-page notification, which draws the page frame.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QVector>
#include <functional>

class QPainter;

namespace impresion {

// A4 in twips.
inline constexpr int kAnchoA4 = 11906;
inline constexpr int kAltoA4 = 16838;

enum class Orientacion { Vertical, Horizontal };
// One-sided, or two-sided turned on the short edge ("H") or on the long edge ("V").
enum class ModoHoja { UnaCara, DobleCaraH, DobleCaraV };

struct Fuente {
    QString nombre = QStringLiteral("Arial");
    double puntos = 10;
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;

    // The font as the renderer uses it: its size in twips, so a painter scaled to twips draws it true.
    QFont qfont() const;
    bool operator==(const Fuente&) const = default;
};

struct Operacion {
    enum Tipo : quint8 { Texto = 1, Linea = 2, Caja = 3, Imagen = 4 };
    Tipo tipo = Texto;
    QRect rect;   // text box, box or picture rectangle
    QLine linea;  // lines only
    QString texto;
    Fuente fuente;
    QRgb colorTexto = 0xff000000;
    QRgb colorLinea = 0xff000000;
    QRgb colorRelleno = 0xffffffff;
    int alineacion = Qt::AlignLeft | Qt::AlignTop;
    bool ajuste = true;  // word wrap inside the box
    QImage imagen;

    bool operator==(const Operacion&) const;
};

using Pagina = QVector<Operacion>;

class DocumentoImpresion {
public:
    // Page measures in twips for the current paper and orientation.
    int anchoPagina() const { return orientacion_ == Orientacion::Vertical ? kAnchoA4 : kAltoA4; }
    int altoPagina() const { return orientacion_ == Orientacion::Vertical ? kAltoA4 : kAnchoA4; }
    Orientacion orientacion() const { return orientacion_; }
    void setOrientacion(Orientacion o) { orientacion_ = o; }
    ModoHoja modoHoja() const { return modoHoja_; }
    void setModoHoja(ModoHoja m) { modoHoja_ = m; }
    bool color() const { return color_; }
    void setColor(bool c) { color_ = c; }

    int margenSuperior = 0;
    int margenInferior = 0;
    int margenIzquierdo = 0;
    int margenDerecho = 0;

    // Current drawing state.
    Fuente fuente;
    QColor colorTexto = Qt::black;
    QColor colorLinea = Qt::black;
    QColor colorRelleno = Qt::white;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop;
    int x = 0;  // current position
    int y = 0;

    // Called when a page begins, after it has become the current page.
    std::function<void()> alEmpezarPagina;

    // Document life: empezar() drops every page and begins the first; terminar() closes it.
    void empezar();
    void terminar() { abierto_ = false; }
    bool abierto() const { return abierto_; }
    void nuevaPagina();
    int paginas() const { return paginas_.size(); }
    int paginaActual() const { return actual_; }  // from 0
    // Makes an existing page current to draw over it (page numbers after the document ended).
    void abrirPagina(int i);

    void texto(const QRect& caja, const QString& t, bool ajuste = true);
    void linea(int x1, int y1, int x2, int y2);
    void caja(const QRect& r);
    void imagen(const QImage& img, const QRect& r);
    // An empty paragraph: the position moves one line of the current font down.
    void parrafoVacio();

    // Width and line height of a text in the current font, in twips.
    int anchoTexto(const QString& t) const;
    int altoLinea() const;
    // Height of a text wrapped at words inside `ancho`, its line breaks kept, in the current font.
    int altoTexto(const QString& t, int ancho) const;
    // The text shortened with "…" to fit the width in the current font.
    QString recortado(const QString& t, int ancho) const;

    const Pagina& pagina(int i) const { return paginas_.at(i); }
    const QVector<Pagina>& todas() const { return paginas_; }
    // Replaces the pages (a document read from a file); the document stays ended.
    void ponerPaginas(QVector<Pagina> paginas);

private:
    void anadir(Operacion op);

    QVector<Pagina> paginas_;
    int actual_ = -1;
    bool abierto_ = false;
    Orientacion orientacion_ = Orientacion::Vertical;
    ModoHoja modoHoja_ = ModoHoja::UnaCara;
    bool color_ = true;
};

// Draws one page on a painter whose coordinates are twips.
void pintarPagina(QPainter& p, const Pagina& pagina);

}  // namespace impresion
