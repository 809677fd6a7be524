#pragma once
// A print job: the document, the block copied when it started, the default configuration it read, the
// frame drawn on every new page, tables laid out across pages, and the page numbers added at the end.
// Each print window owns one job, so a job never draws into another window's document.
#include "printing/bloque_impresion.h"
#include "printing/configuracion_impresion.h"
#include "printing/documento.h"
#include "printing/plantilla.h"

#include <QColor>
#include <QImage>
#include <QVariant>
#include <QVector>
#include <optional>

class Recordset;

namespace impresion {

struct ColumnaTabla {
    QString titulo;
    int ancho = 1440;  // twips
    Qt::Alignment alineacion = Qt::AlignLeft;
    QString formato;  // number format of the column, for the workbook
};

struct CeldaTabla {
    QString texto;   // as shown
    QVariant valor;  // as held, for the workbook
    bool negrita = false;
    QColor fondo;  // invalid: none
    QColor color;  // invalid: the document's
    QImage imagen;  // drawn at the cell's left, one line high, the text after it; null: none
};

// A table as printed: the visible columns and rows of a grid or the fields and records of a recordset.
struct TablaImpresion {
    QVector<ColumnaTabla> columnas;
    bool conCabecera = true;
    QColor fondoCabecera = QColor(0xE0, 0xE0, 0xE0);
    QVector<QVector<CeldaTabla>> filas;
    // Texts wrap inside their cells (line breaks kept) and each row is as tall as its tallest cell; otherwise
    // every row is one line and a longer text is cut with "…".
    bool ajuste = false;
};

// The table of a recordset from its current record to its end (the recordset is left at its end): field
// names as header on the header colour, numbers and dates right-aligned, each column as wide as its
// widest text plus 350 twips.
TablaImpresion tablaDeRecordset(Recordset& rs, const Fuente& fuente);

class TrabajoImpresion {
public:
    TrabajoImpresion() = default;
    TrabajoImpresion(const TrabajoImpresion&) = delete;  // the document's page notification points here
    TrabajoImpresion& operator=(const TrabajoImpresion&) = delete;

    // Starts the document: page set-up from the configuration and the block, first page with its frame.
    void iniciar(const BloqueImpresion& bloque, const ImpresionPredeterminada& config, const ContextoPlantilla& ctx);
    bool iniciado() const { return iniciado_; }

    // Lays a table out from the body position, opening pages (each with its frame and the header row) as
    // needed.
    void pintarTabla(const TablaImpresion& t);
    // Remembers the table the workbook output saves (the last grid of the job).
    void ponerUltimaRejilla(const TablaImpresion& t) { ultimaRejilla_ = t; }
    const std::optional<TablaImpresion>& ultimaRejilla() const { return ultimaRejilla_; }

    // Draws the frame on the current page.
    void pintarPlantilla();

    // Replaces the document by a saved one (vlm.h); the job then has no grid and takes no content.
    void cargar(const QString& ruta);

    // Ends the document and numbers its pages "Pag.: p/n" when the block asks for it.
    void finalizar();

    DocumentoImpresion& documento() { return doc_; }
    const DocumentoImpresion& documento() const { return doc_; }
    const BloqueImpresion& bloque() const { return bloque_; }
    // The listing title (of the type-2 header) of the pages started from now on: a print of several
    // sections, each under its own title.
    void ponerTituloListado(const QString& titulo) { bloque_.Descripcion = titulo; }
    const ContextoPlantilla& contexto() const { return ctx_; }
    const ImpresionPredeterminada& configuracion() const { return config_; }
    ImpresionPredeterminada& configuracion() { return config_; }

    // Body start below the band: on every new page, and where a grid starts on the current page.
    int inicioCuerpoPagina() const;
    int inicioCuerpoGrid() const;

private:
    void nuevaPagina();
    // The height of a row as filaTabla draws it.
    int altoFila(const TablaImpresion& t, const QVector<CeldaTabla>& fila, const QVector<int>& anchos) const;
    void filaTabla(const TablaImpresion& t, const QVector<CeldaTabla>& fila, const QVector<int>& anchos, bool cabecera);

    DocumentoImpresion doc_;
    BloqueImpresion bloque_;
    ImpresionPredeterminada config_;
    ContextoPlantilla ctx_;
    bool iniciado_ = false;
    std::optional<TablaImpresion> ultimaRejilla_;
};

}  // namespace impresion
