#include "imports/hoja_excel.h"

#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_cells.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QHash>
#include <QLocale>
#include <QPair>
#include <QTime>

#include <cmath>

namespace hoja_excel {

QStringList hojas(const spreadsheet::Workbook& libro)
{
    QStringList out;
    for (int i = 0; i < libro.sheetCount(); ++i)
        out << libro.sheetName(i);
    return out;
}

bool formatoDeFecha(const QString& codigo)
{
    bool comillas = false;
    int corchetes = 0;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar ch = codigo[i];
        if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;  // an escaped or padding character is a literal
            continue;
        }
        if (ch == u'"')
            comillas = !comillas;
        else if (!comillas && ch == u'[')
            ++corchetes;
        else if (!comillas && ch == u']')
            corchetes = std::max(0, corchetes - 1);
        else if (!comillas && corchetes == 0) {
            const QChar c = ch.toLower();
            if (c == u'd' || c == u'y')
                return true;
        }
    }
    return false;
}

int decimalesDeFormato(const QString& codigo)
{
    if (codigo.isEmpty() || codigo.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return -1;
    bool comillas = false, digitos = false, decimal = false;
    int corchetes = 0, decimales = 0;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar ch = codigo[i];
        if (ch == u'"') {
            comillas = !comillas;
            continue;
        }
        if (comillas)
            continue;
        if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;  // an escaped or padding character is a literal
            continue;
        }
        if (ch == u'[')
            ++corchetes;
        else if (ch == u']')
            corchetes = std::max(0, corchetes - 1);
        else if (corchetes > 0)
            continue;
        else if (ch == u';')
            break;  // the first section: a positive amount's
        else if (ch == u'%' || ch == u'E' || ch == u'e')
            return -1;
        else if (ch == u'.')
            decimal = true;
        else if (ch == u'0' || ch == u'#' || ch == u'?') {
            digitos = true;
            if (decimal)
                ++decimales;
        }
    }
    return digitos ? decimales : -1;
}

QDate fechaDeSerie(double serie)
{
    if (!std::isfinite(serie) || serie < 1 || serie >= 2958466)
        return {};
    // day arithmetic only: a date-time in the local zone costs a zone lookup per cell
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serie)));
}

namespace {

// What a number format makes of a number cell: a date, and the decimals it shows. Worked out once per
// format: a sheet has few, and many cells.
class Formatos {
public:
    void aplica(Celda& d, const QString& codigo)
    {
        if (codigo.isEmpty())
            return;
        auto it = vistos_.find(codigo);
        if (it == vistos_.end())
            it = vistos_.insert(
                codigo, {formatoDeFecha(codigo), static_cast<signed char>(std::min(decimalesDeFormato(codigo), 30))});
        if (it->first)
            d.tipo = Celda::Tipo::Fecha;
        d.decimales = it->second;
    }

private:
    QHash<QString, QPair<bool, signed char>> vistos_;
};

// The cell of a value; a number's format is applied afterwards. A truth value reads as the spreadsheet
// shows it, an error as its code.
void tomaValor(Celda& d, spreadsheet::CellValue& v)
{
    switch (v.kind) {
        case spreadsheet::CellKind::Empty:
            break;
        case spreadsheet::CellKind::Number:
            d.numero = v.number;
            d.tipo = Celda::Tipo::Numero;
            break;
        case spreadsheet::CellKind::Boolean:
            d.tipo = Celda::Tipo::Texto;
            d.texto = v.boolean ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
            break;
        case spreadsheet::CellKind::Text:
        case spreadsheet::CellKind::Error:
            d.tipo = Celda::Tipo::Texto;
            d.texto = std::move(v.text);
            break;
    }
}

}  // namespace

Hoja leeHoja(const spreadsheet::Workbook& libro, int hoja)
{
    // The sheet ends at its last value: formats alone (a whole column formatted, say) widen the used
    // range up to the spreadsheet's last row, and a dense table that far would not fit in memory.
    int ultimaFila = -1, ultimaColumna = -1;
    libro.forEachCell(hoja, [&](const spreadsheet::SheetCell& c) {
        if (c.value.kind == spreadsheet::CellKind::Empty)
            return;
        ultimaFila = std::max(ultimaFila, c.ref.row);
        ultimaColumna = std::max(ultimaColumna, c.ref.col);
    });
    if (ultimaFila < 0)
        return {};
    Hoja h(ultimaFila + 1, ultimaColumna + 1);
    Formatos formatos;
    libro.forEachCell(hoja, [&](const spreadsheet::SheetCell& c) {
        Celda& d = h.celda(c.ref.row, c.ref.col);
        spreadsheet::CellValue v = c.value;
        tomaValor(d, v);
        if (d.tipo == Celda::Tipo::Numero)
            if (const auto& codigo = libro.format(hoja, c.ref).numberFormat)
                formatos.aplica(d, *codigo);
    });
    return h;
}

void recorre(const Hoja& hoja, const VisitaFila& visita)
{
    std::vector<Celda> celdas;
    for (int r = 0; r < hoja.filas(); ++r) {
        celdas.clear();
        for (int c = 0; c < hoja.columnas(); ++c)
            if (hoja.celda(r, c).tipo != Celda::Tipo::Vacia)
                celdas.resize(size_t(c) + 1);
        for (size_t c = 0; c < celdas.size(); ++c)
            celdas[c] = hoja.celda(r, int(c));
        if (!celdas.empty())
            visita(r, celdas);
    }
}

void recorreXlsx(const QString& ruta, int hoja, const VisitaFila& visita)
{
    const spreadsheet::cells::SheetRows libro(ruta);
    QHash<int, QString> codigos;  // per style
    Formatos formatos;
    std::vector<Celda> celdas;
    libro.read(hoja, [&](int fila, std::vector<spreadsheet::cells::SheetRows::Cell>& leidas) {
        int ultima = 0;
        for (const auto& c : leidas)
            ultima = std::max(ultima, c.col);
        celdas.assign(size_t(ultima) + 1, Celda{});
        for (auto& c : leidas) {
            Celda& d = celdas[size_t(c.col)];
            tomaValor(d, c.value);
            if (d.tipo == Celda::Tipo::Numero) {
                auto it = codigos.find(c.style);
                if (it == codigos.end())
                    it = codigos.insert(c.style, libro.numberFormat(c.style));
                formatos.aplica(d, *it);
            }
        }
        visita(fila, celdas);
    });
}

namespace {

// A date as the preview shows it whatever the cell's date format (an ISO "yyyy-mm-dd", as Python's
// openpyxl formats every date, among them): dd/mm/yyyy, with the time of day when it has one.
QString textoDeFecha(double serie)
{
    const QDate fecha = fechaDeSerie(serie);
    if (!fecha.isValid())
        return {};
    QString texto = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    const auto segundos = static_cast<int>(std::llround((serie - std::floor(serie)) * 86400.0));
    if (segundos > 0 && segundos < 86400)
        texto += QTime(0, 0).addSecs(segundos).toString(QStringLiteral(" HH:mm:ss"));
    return texto;
}

// A cell's text as the spreadsheet shows it under the number format `codigo`; a date as textoDeFecha.
QString textoMostrado(const spreadsheet::CellValue& v, const QString& codigo, const QLocale& es)
{
    switch (v.kind) {
        case spreadsheet::CellKind::Number:
            if (formatoDeFecha(codigo)) {
                const QString fecha = textoDeFecha(v.number);
                if (!fecha.isEmpty())
                    return fecha;
            }
            return spreadsheet::formatNumber(v.number, codigo, es).text;
        case spreadsheet::CellKind::Text:
            return codigo.isEmpty() ? v.text : spreadsheet::formatText(v.text, codigo);
        case spreadsheet::CellKind::Boolean:
            return v.boolean ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
        case spreadsheet::CellKind::Error:
            return v.text;
        case spreadsheet::CellKind::Empty:
            break;
    }
    return {};
}

}  // namespace

void anadeLargo(QByteArray& datos, quint32 n)
{
    while (n >= 0x80) {
        datos += char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    datos += char(n);
}

quint32 leeLargo(const char*& p)
{
    quint32 n = 0;
    for (int desplaza = 0;; desplaza += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= quint32(b & 0x7F) << desplaza;
        if (!(b & 0x80))
            break;
    }
    return n;
}

void Vista::empiezaFila()
{
    inicios_.push_back(datos_.size());
}

void Vista::anade(const QString& texto)
{
    // each field: its length, then its UTF-8 bytes
    const QByteArray utf8 = texto.toUtf8();
    anadeLargo(datos_, quint32(utf8.size()));
    datos_ += utf8;
}

void Vista::termina(int columnas)
{
    columnas_ = columnas;
    datos_.squeeze();
    inicios_.shrink_to_fit();
}

QString Vista::texto(int fila, int columna) const
{
    if (fila < 0 || fila >= filas() || columna < 0)
        return {};
    const char* p = datos_.constData() + inicios_[size_t(fila)];
    const char* fin =
        datos_.constData() + (size_t(fila) + 1 < inicios_.size() ? inicios_[size_t(fila) + 1] : datos_.size());
    for (int c = 0; p < fin; ++c) {
        const quint32 n = leeLargo(p);
        if (c == columna)
            return QString::fromUtf8(p, qsizetype(n));
        p += n;
    }
    return {};
}

LibroVista leeVista(const QString& ruta, int hoja)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    LibroVista out;
    try {
        const spreadsheet::cells::SheetRows libro(ruta);
        for (const QString& n : libro.sheetNames())
            out.hojas << n;
        QHash<int, QString> codigos;  // per style
        QStringList textos;
        int columnas = 0;
        if (hoja >= 0 && hoja < out.hojas.size())
            libro.read(hoja, [&](int fila, std::vector<spreadsheet::cells::SheetRows::Cell>& leidas) {
                textos.clear();
                for (const auto& c : leidas) {
                    if (c.value.kind == spreadsheet::CellKind::Empty)
                        continue;
                    auto it = codigos.find(c.style);
                    if (it == codigos.end())
                        it = codigos.insert(c.style, libro.numberFormat(c.style));
                    while (textos.size() <= c.col)
                        textos << QString();
                    textos[c.col] = textoMostrado(c.value, *it, es);
                }
                if (textos.isEmpty())
                    return;
                // rows without a value above this one are shown empty
                while (out.vista.filas() <= fila)
                    out.vista.empiezaFila();
                for (const QString& t : textos)
                    out.vista.anade(t);
                columnas = std::max(columnas, int(textos.size()));
            });
        out.vista.termina(columnas);
        return out;
    } catch (const spreadsheet::cells::MissingResult&) {
    } catch (const spreadsheet::Error&) {
        // not an xlsx package: read whole below, which also names what is wrong with a damaged file
    }
    out = {};
    const spreadsheet::Workbook libro = spreadsheet::loadWorkbook(ruta).workbook;
    out.hojas = hojas(libro);
    const Hoja h = hoja >= 0 && hoja < out.hojas.size() ? leeHoja(libro, hoja) : Hoja();
    for (int r = 0; r < h.filas(); ++r) {
        out.vista.empiezaFila();
        int ultima = -1;
        for (int c = 0; c < h.columnas(); ++c)
            if (h.celda(r, c).tipo != Celda::Tipo::Vacia)
                ultima = c;
        for (int c = 0; c <= ultima; ++c) {
            const Celda& celda = h.celda(r, c);
            QString texto = celda.tipo == Celda::Tipo::Fecha ? textoDeFecha(celda.numero) : QString();
            if (texto.isEmpty() && celda.tipo != Celda::Tipo::Vacia)
                texto = libro.displayText(hoja, {r, c}, es);
            out.vista.anade(texto);
        }
    }
    out.vista.termina(h.columnas());
    return out;
}

QString Dame_Letra_Columna(int n)
{
    return n < 1 ? QString() : spreadsheet::columnLetters(n - 1);
}

}  // namespace hoja_excel
