#include "schedules/hoja_sumaria.h"

#include "documents/documento_excel.h"
#include "platform/spreadsheet/workbook.h"

#include <algorithm>
#include <QStringList>

using saldos_sumaria::Importe;
using saldos_sumaria::Linea_Sumaria;
using spreadsheet::CellFormat;
using spreadsheet::CellRange;
using spreadsheet::CellRef;
using spreadsheet::Edge;
using spreadsheet::HAlign;
using spreadsheet::LineStyle;
using spreadsheet::VAlign;

namespace hoja_sumaria {

namespace {

const QString kFormatoImporteHoja = QStringLiteral("#,##0.00;-#,##0.00;");
const QColor kGrisHoja(192, 192, 192);
const QColor kAzulMarcaHoja(192, 192, 255);
const QColor kRojoReferenciaHoja(128, 0, 0);

CellFormat fuente(double tamano, std::optional<bool> negrita = std::nullopt)
{
    CellFormat f;
    f.fontName = QStringLiteral("Verdana");
    f.fontSize = tamano;
    f.bold = negrita;
    return f;
}

// A description longer than its column goes on in the lines below, inside its own row: the row is made as
// tall as the lines it takes (Verdana of 8 points, some 18 letters to a line of that column), so that no
// description is cut short.
double altoDescripcion(const QString& texto)
{
    constexpr qsizetype kLetrasPorLinea = 18;
    constexpr double kPuntosPorLinea = 10.5;
    const qsizetype lineas = std::max<qsizetype>(1, (texto.trimmed().size() + kLetrasPorLinea - 1) / kLetrasPorLinea);
    return std::max(spreadsheet::kDefaultRowHeight, static_cast<double>(lineas) * kPuntosPorLinea + 3);
}

CellRef celdaHoja(int fila, int columna)
{
    return CellRef{fila - 1, columna - 1};
}

void escribeTexto(spreadsheet::Workbook& b, int fila, int columna, const QString& texto, const CellFormat& f)
{
    b.setText(0, celdaHoja(fila, columna), texto);
    b.applyFormat(0, CellRange(celdaHoja(fila, columna)), f);
}

void escribeImporte(spreadsheet::Workbook& b, int fila, int columna, Importe centimos, const CellFormat& f)
{
    // The exact sum in cents becomes a number only here: a double holds every cent of these magnitudes.
    b.setNumber(0, celdaHoja(fila, columna), static_cast<double>(centimos) / 100.0);
    b.applyFormat(0, CellRange(celdaHoja(fila, columna)), f);
}

void rellena(spreadsheet::Workbook& b, int hoja, const CellRange& r, const QColor& color)
{
    CellFormat f;
    f.fill = spreadsheet::Fill{1, color, color};
    b.applyFormat(hoja, r, f);
}

void Carga_Cabecera_Sumaria(spreadsheet::Workbook& b, const saldos_sumaria::Contexto& c, const Formatos& f)
{
    b.setSheetCount(1);
    // A sheet name cannot hold ":" in a workbook file, so the colon of "Sumaria: " is a blank from the start
    // (the name printing has always given the sheet).
    b.setSheetName(0, QStringLiteral("Sumaria  ") + c.Codigo_Sumaria);
    const QStringList titulos = {
        QStringLiteral("Cód."),
        QStringLiteral("Cuenta"),
        QStringLiteral("Ref."),
        QStringLiteral("Nota"),
        QStringLiteral("Año actual ") + c.actual.fechaCierre,
        QStringLiteral("Ajustes y reclasif."),
        QStringLiteral("Ajustado "),
        QStringLiteral("Año anterior ") + c.anterior.fechaCierre,
        QStringLiteral("Ref."),
        QStringLiteral("Preliminar actual ") + c.preActual.fechaCierre,
        QStringLiteral("Preliminar anterior ") + c.preAnterior.fechaCierre,
    };
    for (int i = 0; i < titulos.size(); ++i)
        escribeTexto(b, 1, i + 1, titulos[i], f.Formato_Cabecera);
    // Two lines, so that the wrapped headings of the money columns show their closing dates.
    b.setRowHeight(0, 0, 2 * spreadsheet::kDefaultRowHeight);
}

void Carga_Linea_Cuenta(spreadsheet::Workbook& b, int fila, const Linea_Sumaria& l, const Formatos& f)
{
    escribeTexto(b, fila, 1, l.Cuenta, f.Formato_Codigo);
    escribeTexto(b, fila, 2, l.Descripcion, f.Formato_Descripcion);
    b.setRowHeight(0, fila - 1, altoDescripcion(l.Descripcion));
    escribeTexto(b, fila, 3, l.Referencia, f.Formato_Columna_Ref);
    escribeTexto(b, fila, 4, l.Nota, f.Formato_Nota);
    escribeImporte(b, fila, 5, l.Saldo_Actual, f.Formato_Importe);
    escribeImporte(b, fila, 6, l.Ajustes, f.Formato_Importe);
    escribeImporte(b, fila, 7, l.Ajustado, f.Formato_Importe);
    escribeImporte(b, fila, 8, l.Saldo_Anterior, f.Formato_Importe);
    escribeTexto(b, fila, 9, l.Referencia_Anterior, f.Formato_Columna_Ref);
    escribeImporte(b, fila, 10, l.Preliminar_Actual, f.Formato_Importe);
    escribeImporte(b, fila, 11, l.Preliminar_Anterior, f.Formato_Importe);
}

// The block total of one column, exact in cents.
Importe Dame_Total_Sumaria(const std::vector<Linea_Sumaria>& lineas, const QString& codigo, int bloque,
                           Importe Linea_Sumaria::*campo)
{
    Importe suma = 0;
    for (const Linea_Sumaria& l : lineas)
        if (l.Sumaria == codigo && l.Bloque == bloque)
            suma += l.*campo;
    return suma;
}

void Carga_Total_Bloque(spreadsheet::Workbook& b, int fila, const QString& codigo, int bloque,
                        const std::vector<Linea_Sumaria>& lineas, const Formatos& f)
{
    escribeTexto(b, fila, 4, QStringLiteral("Total"), f.Formato_Total);
    const std::pair<int, Importe Linea_Sumaria::*> columnas[] = {
        {5, &Linea_Sumaria::Saldo_Actual},       {6, &Linea_Sumaria::Ajustes},
        {7, &Linea_Sumaria::Ajustado},           {8, &Linea_Sumaria::Saldo_Anterior},
        {10, &Linea_Sumaria::Preliminar_Actual}, {11, &Linea_Sumaria::Preliminar_Anterior},
    };
    for (const auto& [columna, campo] : columnas)
        escribeImporte(b, fila, columna, Dame_Total_Sumaria(lineas, codigo, bloque, campo), f.Formato_Importe_Total);
}

void Carga_Marcas_Bloque(spreadsheet::Workbook& b, int fila, const Formatos& f)
{
    const std::pair<int, const char*> marcas[] = {{5, "4100"}, {8, "4100"}, {10, "@"}, {11, "@"}};
    for (const auto& [columna, texto] : marcas) {
        escribeTexto(b, fila, columna, QString::fromLatin1(texto), f.Formato_Marca);
        rellena(b, 0, CellRange(celdaHoja(fila, columna)), columna < 10 ? kAzulMarcaHoja : kGrisHoja);
    }
}

void Carga_Pie_Sumaria(spreadsheet::Workbook& b, int& fila, const saldos_sumaria::Contexto& c, const Formatos& f)
{
    const QString margen(10, QLatin1Char(' '));
    const QStringList pie = {
        QStringLiteral("@ Obtenido de los siguientes datos y versiones:"),
        margen + QStringLiteral("Año actual: ") + c.actual.agno + QStringLiteral(" Versión: ") +
            QString::number(c.actual.version),
        margen + QStringLiteral("Año anterior: ") + c.anterior.agno + QStringLiteral(" Versión: ") +
            QString::number(c.anterior.version),
        margen + QStringLiteral("Preliminar año actual: ") + c.preActual.fechaCierre,
        margen + QStringLiteral("Preliminar año anterior: ") + c.preAnterior.fechaCierre,
    };
    for (int i = 0; i < pie.size(); ++i) {
        if (i)
            ++fila;
        escribeTexto(b, fila, 2, pie[i], f.Formato_Pie);
        b.applyFormat(0, CellRange(celdaHoja(fila, 2)), f.Formato_Pie_Celda);
    }
}

}  // namespace

QString Dame_Letra_Columna(int columna)
{
    return columna <= 78 ? documento_excel::Dame_Letra_Columna(columna) : QString();
}

Formatos Crea_Formatos_Celdas()
{
    Formatos f;
    const QColor negro(0, 0, 0);
    f.Formato_Cabecera = fuente(8, true);
    f.Formato_Cabecera.italic = true;
    f.Formato_Cabecera.fontColor = QColor(0, 0, 128);
    f.Formato_Cabecera.hAlign = HAlign::Center;
    f.Formato_Cabecera.vAlign = VAlign::Center;
    f.Formato_Cabecera.wrap = true;
    f.Formato_Cabecera.setBorder(Edge::InsideHorizontal, LineStyle::Double, negro);

    f.Formato_Codigo = fuente(8, true);
    f.Formato_Codigo.hAlign = HAlign::Right;
    f.Formato_Codigo.vAlign = VAlign::Top;

    f.Formato_Descripcion = fuente(8, false);
    f.Formato_Descripcion.wrap = true;

    f.Formato_Columna_Ref = fuente(8, true);
    f.Formato_Columna_Ref.fontColor = QColor(255, 0, 0);
    f.Formato_Columna_Ref.hAlign = HAlign::Center;
    f.Formato_Columna_Ref.vAlign = VAlign::Center;

    f.Formato_Nota = fuente(8, false);
    f.Formato_Nota.hAlign = HAlign::Center;

    f.Formato_Importe = fuente(7);
    f.Formato_Importe.numberFormat = kFormatoImporteHoja;

    f.Formato_Total = fuente(9, true);

    f.Formato_Importe_Total = fuente(8, true);
    f.Formato_Importe_Total.numberFormat = kFormatoImporteHoja;
    f.Formato_Importe_Total.setBorder(Edge::Top, LineStyle::Medium, negro);
    f.Formato_Importe_Total.setBorder(Edge::Bottom, LineStyle::Medium, negro);

    f.Formato_Marca = fuente(8, true);
    f.Formato_Marca.hAlign = HAlign::Center;

    f.Formato_Zona_Importes = fuente(7);
    f.Formato_Pie = fuente(6, false);

    f.Formato_Zona_Calculo = fuente(7, false);
    f.Formato_Zona_Calculo.numberFormat = kFormatoImporteHoja;
    for (Edge e : {Edge::Top, Edge::Left, Edge::Bottom, Edge::Right, Edge::InsideVertical})
        f.Formato_Zona_Calculo.setBorder(e, LineStyle::Hair, negro);

    f.Formato_Inicio_Zona.setBorder(Edge::Top, LineStyle::Double, negro);

    f.Formato_Referencia_Cruzada.fontColor = QColor(255, 255, 255);
    f.Formato_Normal.fontColor = negro;
    return f;
}

double anchoColumna(int columna)
{
    // The widths in 1/256 of a character, as the sheets of this kind have always given them.
    static const int kAnchos[11] = {1500, 5500, 2900, 1400, 3500, 3500, 3500, 3500, 2900, 3500, 3500};
    return columna >= 1 && columna <= 11 ? kAnchos[columna - 1] / 256.0 : spreadsheet::kDefaultColumnWidth;
}

bool Cargar_sumaria(spreadsheet::Workbook& b, const saldos_sumaria::Contexto& c,
                    const std::vector<Linea_Sumaria>& lineas, const Formatos& f, Geometria& g,
                    const std::function<bool()>& detener)
{
    const auto parar = [&] { return detener && detener(); };
    const CellRange limpia(CellRef{0, 0}, CellRef{99, 99});
    b.clearContents(0, limpia);
    b.clearFormats(0, limpia);
    if (lineas.empty() || parar())
        return false;
    Carga_Cabecera_Sumaria(b, c, f);
    for (int col = 1; col <= 11; ++col)
        b.setColumnWidth(0, col - 1, anchoColumna(col));

    int bloque = lineas.front().Bloque;
    QString codigo = lineas.front().Sumaria;
    int fila = g.Fila_Cabecera + 1;
    for (const Linea_Sumaria& l : lineas) {
        if (parar())
            return false;
        if (l.Bloque != bloque) {
            ++fila;
            Carga_Total_Bloque(b, fila, codigo, bloque, lineas, f);
            ++fila;
            Carga_Marcas_Bloque(b, fila, f);
            fila += 2;
        }
        Carga_Linea_Cuenta(b, fila, l, f);
        bloque = l.Bloque;
        codigo = l.Sumaria;
        ++fila;
    }
    if (parar())
        return false;
    ++fila;
    Carga_Total_Bloque(b, fila, codigo, bloque, lineas, f);
    ++fila;
    Carga_Marcas_Bloque(b, fila, f);
    b.applyFormat(0, CellRange(celdaHoja(1, 5), celdaHoja(fila, 11)), f.Formato_Zona_Importes);

    fila += 2;
    Carga_Pie_Sumaria(b, fila, c, f);

    g.Columna_Final = QStringLiteral("K");
    g.Fila_Inicio_Zona = fila + 2;
    g.Fila_Fin_Zona = g.Fila_Inicio_Zona + 9;
    for (int hoja = 0; hoja < b.sheetCount(); ++hoja) {
        for (int r = g.Fila_Inicio_Zona; r <= g.Fila_Fin_Zona; ++r) {
            const CellRange linea(celdaHoja(r, 1), celdaHoja(r, 11));
            b.applyFormat(hoja, linea, f.Formato_Zona_Calculo);
            rellena(b, hoja, linea, kGrisHoja);
        }
        b.applyFormat(hoja, CellRange(celdaHoja(g.Fila_Inicio_Zona, 1), celdaHoja(g.Fila_Inicio_Zona, 11)),
                      f.Formato_Inicio_Zona);
    }
    b.setPrintArea(0, CellRange(celdaHoja(1, 1), celdaHoja(g.Fila_Fin_Zona, 11)));
    return true;
}

void marcaReferencia(spreadsheet::Workbook& b, const Formatos& f, int hoja, int fila, int columna, bool marcada)
{
    if (hoja < 1 || hoja > b.sheetCount() || fila < 1 || columna < 1)
        return;
    const CellRange r(celdaHoja(fila, columna));
    b.applyFormat(hoja - 1, r, marcada ? f.Formato_Referencia_Cruzada : f.Formato_Normal);
    rellena(b, hoja - 1, r, marcada ? kRojoReferenciaHoja : QColor(255, 255, 255));
}

bool estaReferenciada(const spreadsheet::Workbook& b, int hoja, int fila, int columna)
{
    if (hoja < 1 || hoja > b.sheetCount() || fila < 1 || columna < 1)
        return false;
    const auto& color = b.format(hoja - 1, celdaHoja(fila, columna)).fontColor;
    return color && color->rgb() == QColor(255, 255, 255).rgb();
}

}  // namespace hoja_sumaria
