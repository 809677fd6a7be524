#include "balances/hoja_balance.h"

#include "balances/zona_calculo.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QMap>

using spreadsheet::CellFormat;
using spreadsheet::CellRange;
using spreadsheet::CellRef;
using spreadsheet::Edge;
using spreadsheet::LineStyle;

namespace hoja_balance {

namespace {

const QString kHojaImporte = QStringLiteral("#,##0.00;-#,##0.00;");
// The button-text system colour of the borders.
const QColor kHojaBorde = Qt::black;

CellFormat hojaFormato(double puntos, std::optional<bool> negrita = std::nullopt)
{
    CellFormat f;
    f.fontName = QStringLiteral("Verdana");
    f.fontSize = puntos;
    f.bold = negrita;
    return f;
}

void hojaBordes(CellFormat& f, std::initializer_list<Edge> lados, LineStyle estilo)
{
    for (Edge e : lados)
        f.setBorder(e, estilo, kHojaBorde);
}

spreadsheet::Fill hojaRelleno(int r, int g, int b)
{
    const QColor c(r, g, b);
    return spreadsheet::Fill{1, c, c};
}

// Column widths in the sheet's character units (the model's widths are 1/256 of a character).
double hojaAncho(int unidades)
{
    return unidades / 256.0;
}

bool hojaEsPyg(const QString& nombre)
{
    return nombre == QLatin1String("PYG1") || nombre == QLatin1String("PYG2") || nombre == QLatin1String("PYG3");
}

// Numeric value at the start of a text: "410b" -> 410, "x" -> 0.
long long hojaNumeroInicial(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i].isDigit())
        ++i;
    return s.left(i).toLongLong();
}

struct HojaLinea {
    int pagina = 0, lado = 0, linea = 0;
    QVariant nivel;
    QString descripcion, formula, concatenado;
    QVariant sumaria;
};

// The widths of a side's four columns on sheet h.
void hojaAnchosLado(spreadsheet::Workbook& libro, int lado, int h)
{
    const int c0 = lado == 1 ? 0 : 4;
    const int descripcion = lado == 2 && hojaEsPyg(libro.sheetName(h)) ? 12000 : 8000;
    libro.setColumnWidth(h, c0, hojaAncho(descripcion));
    libro.setColumnWidth(h, c0 + 1, hojaAncho(2000));
    libro.setColumnWidth(h, c0 + 2, hojaAncho(3500));
    libro.setColumnWidth(h, c0 + 3, hojaAncho(3500));
}

void hojaPreparaPagina(spreadsheet::Workbook& libro, int p, const balance_trabajo::ParametrosBalance& par,
                       const Formatos& f, LimitePagina& limite)
{
    if (p > libro.sheetCount()) {
        libro.setSheetCount(p);
        if (p == 3) {
            libro.setSheetName(0, QStringLiteral("BCE1"));
            libro.setSheetName(1, QStringLiteral("BCE2"));
            libro.setSheetName(2, QStringLiteral("PYG1"));
        } else if (p == 4) {
            libro.setSheetName(3, QStringLiteral("PYG2"));
        } else if (p == 5) {
            libro.setSheetName(4, QStringLiteral("PYG3"));
        }
    }
    const int h = p - 1;
    limite.Fila_Inicio = 1;
    limite.Columna_Inicio = QStringLiteral("A");
    auto cabecera = [&](int col, const QString& texto) {
        libro.setText(h, CellRef{1, col}, texto);
        libro.applyFormat(h, CellRef{1, col}, f.Formato_Cabecera);
    };
    // A side's headings get its widths even when the side has no line: the dates must show whole.
    if (!hojaEsPyg(libro.sheetName(h))) {
        cabecera(1, QStringLiteral("Ref."));
        cabecera(2, par.actual.fechaCierre);
        cabecera(3, par.anterior.fechaCierre);
        hojaAnchosLado(libro, 1, h);
    }
    cabecera(5, QStringLiteral("Ref."));
    cabecera(6, par.actual.fechaCierre);
    cabecera(7, par.anterior.fechaCierre);
    hojaAnchosLado(libro, 2, h);
}

// First column (0-based) of a side; -1 for a side that is neither 1 nor 2.
int hojaColumnasLado(spreadsheet::Workbook& libro, int lado, int p)
{
    if (lado != 1 && lado != 2)
        return -1;
    hojaAnchosLado(libro, lado, p - 1);
    return lado == 1 ? 0 : 4;
}

void hojaEscribeLinea(spreadsheet::Workbook& libro, const HojaLinea& l, int col0, const Formatos& f,
                      const QVector<balance_trabajo::Linea_Balance>& lineas)
{
    const int h = l.pagina - 1;
    const int fila = l.linea;  // row LINEA + 1, 0-based
    const CellRef desc{fila, col0};
    libro.setText(h, desc, l.descripcion);
    auto importes = [&](const CellFormat& formato, bool escribir) {
        for (int k = 0; k < 2; ++k) {
            const CellRef c{fila, col0 + 2 + k};
            if (escribir)
                libro.setNumber(h, c, balance_trabajo::Dame_Saldo_Linea(lineas, l.concatenado, k == 0) / 100.0);
            libro.applyFormat(h, c, formato);
        }
    };
    const QString nivel = l.nivel.isNull() ? QString() : l.nivel.toString();
    if (nivel == QLatin1String("0")) {
        libro.applyFormat(h, desc, f.Formato_Nivel_0);
    } else if (nivel == QLatin1String("1")) {
        CellFormat relleno;
        relleno.fill = hojaRelleno(255, 255, 128);
        libro.applyFormat(h, desc, relleno);
        libro.applyFormat(h, desc, f.Formato_Nivel_1);
    } else if (nivel == QLatin1String("2")) {
        libro.applyFormat(h, desc, f.Formato_Nivel_2);
        importes(f.Formato_Importe_Nivel_2, !l.formula.isEmpty());
    } else if (nivel == QLatin1String("3") || nivel == QLatin1String("4")) {
        libro.applyFormat(h, desc, nivel == QLatin1String("3") ? f.Formato_Nivel_3 : f.Formato_Nivel_4);
        importes(f.Formato_Importe, true);
    }
    const QString sumaria = l.sumaria.isNull() ? QString() : l.sumaria.toString();
    if (!l.sumaria.isNull() && hojaNumeroInicial(sumaria) != 0) {
        const CellRef ref{fila, col0 + 1};
        libro.setText(h, ref, sumaria);
        libro.applyFormat(h, ref, f.Formato_Referencia);
        CellFormat relleno;
        relleno.fill = hojaRelleno(192, 192, 255);
        libro.applyFormat(h, ref, relleno);
    }
}

QVector<HojaLinea> hojaLineas(Conexion& con, const balance_trabajo::ParametrosBalance& p, const QString& modelo)
{
    // Page, side and line as numbers: text order would put page 10 before page 2.
    Recordset rs = con.consulta(
        QStringLiteral("SELECT PAGINA, LADO, LINEA, NIVEL, DESCRIPCION, FORMULA, CONCATENADO, SUMARIA_II "
                       "FROM PRO_CON_BALANCES_DET WHERE COD_PLAN = ? AND COD_GRUPO = ? AND COD_BALANCE = ? "
                       "AND ID_PROYECTO = ? ORDER BY PAGINA, LADO, CAST(LINEA AS SIGNED), CONCATENADO"),
        {p.codPlan, p.codGrupo, modelo, p.idProyectoActual});
    QVector<HojaLinea> r;
    for (; !rs.Eof(); rs.MoveNext()) {
        HojaLinea l;
        if (rs.Fields(0).isNull() || rs.Fields(1).isNull() || rs.Fields(2).isNull())
            throw ErrorEjecucion(
                errores::kTipoNoValido,
                QStringLiteral("Línea de balance sin página, lado o línea: %1").arg(rs.Fields(6).toString()));
        l.pagina = rs.Fields(0).toInt();
        l.lado = rs.Fields(1).toInt();
        l.linea = rs.Fields(2).toInt();
        if (l.pagina < 1 || l.linea < 0)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("Línea de balance fuera de la hoja: %1").arg(rs.Fields(6).toString()));
        l.nivel = rs.Fields(3);
        l.descripcion = rs.Fields(4).toString();
        l.formula = rs.Fields(5).toString();
        l.concatenado = rs.Fields(6).toString();
        l.sumaria = rs.Fields(7);
        r.push_back(l);
    }
    return r;
}

}  // namespace

QLocale localeHoja()
{
    return QLocale(QLocale::Spanish, QLocale::Spain);
}

QString Letra_Columna(int columna)
{
    return columna >= 1 && columna <= 8 ? QString(QChar(u'A' + columna - 1)) : QString();
}

Formatos Formatos_de_Celda(const QString& comprimido)
{
    bool ok = false;
    const double valor = comprimido.trimmed().toDouble(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Valor de comprimido no numérico: %1").arg(comprimido));
    const double menos = valor != 0 ? 2 : 0;
    const double texto = 8 - menos, importe = 7 - menos;
    Formatos f;
    f.Formato_Cabecera = hojaFormato(texto, true);
    f.Formato_Cabecera.hAlign = spreadsheet::HAlign::Center;
    hojaBordes(f.Formato_Cabecera, {Edge::Top, Edge::Bottom}, LineStyle::Medium);
    f.Formato_Nivel_0 = hojaFormato(texto, true);
    f.Formato_Nivel_1 = hojaFormato(texto, true);
    f.Formato_Nivel_1.hAlign = spreadsheet::HAlign::Center;
    hojaBordes(f.Formato_Nivel_1, {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right}, LineStyle::Medium);
    f.Formato_Nivel_2 = hojaFormato(texto, true);
    hojaBordes(f.Formato_Nivel_2, {Edge::Top, Edge::Bottom}, LineStyle::Medium);
    f.Formato_Nivel_3 = hojaFormato(texto);
    f.Formato_Nivel_3.wrap = true;
    f.Formato_Nivel_4 = f.Formato_Nivel_3;
    f.Formato_Importe_Nivel_2 = hojaFormato(importe, true);
    hojaBordes(f.Formato_Importe_Nivel_2, {Edge::Top, Edge::Bottom}, LineStyle::Medium);
    f.Formato_Importe_Nivel_2.numberFormat = kHojaImporte;
    f.Formato_Importe = hojaFormato(importe);
    f.Formato_Importe.numberFormat = kHojaImporte;
    f.Formato_Referencia = hojaFormato(texto, true);
    f.Formato_Referencia.hAlign = spreadsheet::HAlign::Center;
    f.Formato_Zona_Calculo = hojaFormato(importe, false);
    hojaBordes(f.Formato_Zona_Calculo, {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right, Edge::InsideVertical},
               LineStyle::Hair);
    f.Formato_Zona_Calculo.numberFormat = kHojaImporte;
    f.Formato_Zona_Calculo.locked = false;
    hojaBordes(f.Formato_Inicio_Zona_Calculo, {Edge::Top}, LineStyle::Double);
    f.Formato_Marca_Referencia.fontColor = QColor(255, 255, 255);
    f.Formato_Sin_Marca.fontColor = QColor(0, 0, 0);
    return f;
}

void Inicializa_Hojas(spreadsheet::Workbook& libro)
{
    libro.setSheetCount(2);
    libro.setSheetName(0, QStringLiteral("BCE"));
    libro.setSheetName(1, QStringLiteral("PYG"));
}

Carga Cargar_Balance(Conexion& con, spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
                     const Formatos& f, const balance_trabajo::Sentencias& sql, Progreso& progreso)
{
    Carga carga;
    libro = spreadsheet::Workbook();
    Inicializa_Hojas(libro);
    const auto modelo = balance_trabajo::modeloActivo(con, p.idProyectoActual);
    if (!modelo) {
        MsgBox(QStringLiteral("No existe modelo de balance activo asociado al proyecto."), Boton::Aceptar,
               Icono::Ninguno, QString());
        return carga;
    }
    const auto saldos = balance_trabajo::Carga_Array_Saldos(con, p, *modelo, sql, progreso);
    if (!saldos.definido) {
        carga.estado = Estado::SinSaldos;
        return carga;
    }
    if (saldos.detenido) {
        carga.estado = Estado::Detenido;
        return carga;
    }
    const QVector<HojaLinea> lineas = hojaLineas(con, p, *modelo);
    if (lineas.isEmpty()) {
        MsgBox(QStringLiteral("Balance sin definir."));
        carga.estado = Estado::SinLineas;
        return carga;
    }
    QVector<LimitePagina> limites(1);
    QMap<int, int> maxLinea;
    int paginaAnterior = 0, ladoAnterior = 0, col0 = -1;
    for (const HojaLinea& l : lineas) {
        if (l.pagina >= limites.size())
            limites.resize(l.pagina + 1);
        if (l.pagina != paginaAnterior)
            hojaPreparaPagina(libro, l.pagina, p, f, limites[l.pagina]);
        if (l.lado != ladoAnterior || l.pagina != paginaAnterior) {
            const int c = hojaColumnasLado(libro, l.lado, l.pagina);
            if (c >= 0)
                col0 = c;
        }
        if (col0 >= 0)
            hojaEscribeLinea(libro, l, col0, f, saldos.Lineas);
        paginaAnterior = l.pagina;
        ladoAnterior = l.lado;
        maxLinea[l.pagina] = std::max(maxLinea.value(l.pagina, 0), l.linea);
    }
    const int paginas = limites.size() - 1;
    for (int i = 1; i <= paginas; ++i) {
        LimitePagina& lp = limites[i];
        lp.Fila_Fin = maxLinea.value(i, 0) + 1;
        lp.Columna_Fin = QStringLiteral("H");
        lp.Fila_Inicio_Calculo = lp.Fila_Fin + 2;
        lp.Fila_Fin_Calculo = lp.Fila_Inicio_Calculo + 9;
        lp.Columna_Inicio_Calculo = lp.Columna_Inicio;
        lp.Columna_Fin_Calculo = lp.Columna_Fin;
        if (lp.Columna_Inicio.isEmpty())
            continue;  // a page number without lines has no sheet of its own to mark
        const int h = i - 1;
        CellFormat gris;
        gris.fill = hojaRelleno(192, 192, 192);
        for (int r = lp.Fila_Inicio_Calculo; r <= lp.Fila_Inicio_Calculo + 1; ++r) {
            const CellRange fila{CellRef{r - 1, 0}, CellRef{r - 1, 7}};
            libro.applyFormat(h, fila, f.Formato_Zona_Calculo);
            libro.applyFormat(h, fila, gris);
        }
        libro.applyFormat(h, CellRange{CellRef{lp.Fila_Inicio_Calculo - 1, 0}, CellRef{lp.Fila_Inicio_Calculo - 1, 7}},
                          f.Formato_Inicio_Zona_Calculo);
    }
    zona_calculo::Cargar_Zona_Calculo(con, libro, p, limites);
    for (int i = 1; i <= std::min(paginas, 2); ++i) {
        if (!limites[i].Columna_Inicio.isEmpty())
            libro.setPrintArea(i - 1, CellRange{CellRef{0, 0}, CellRef{limites[i].Fila_Fin_Calculo - 1, 7}});
    }
    carga.estado = Estado::Completo;
    carga.Limites_Pagina = limites;
    return carga;
}

void marca(spreadsheet::Workbook& libro, int hoja, CellRef celda, const Formatos& f, bool marcada)
{
    CellFormat relleno;
    relleno.fill = marcada ? hojaRelleno(128, 0, 0) : hojaRelleno(255, 255, 255);
    libro.applyFormat(hoja, celda, marcada ? f.Formato_Marca_Referencia : f.Formato_Sin_Marca);
    libro.applyFormat(hoja, celda, relleno);
}

bool estaMarcada(const spreadsheet::Workbook& libro, int hoja, CellRef celda)
{
    const auto& c = libro.format(hoja, celda).fontColor;
    return c && *c == QColor(255, 255, 255);
}

}  // namespace hoja_balance
