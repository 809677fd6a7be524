#include "imports/hoja_excel.h"

#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/workbook.h"

#include <QHash>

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

QDate fechaDeSerie(double serie)
{
    if (!std::isfinite(serie) || serie < 1 || serie >= 2958466)
        return {};
    // day arithmetic only: a date-time in the local zone costs a zone lookup per cell
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serie)));
}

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
    QHash<QString, bool> fechas;  // per format code: few codes, many cells
    libro.forEachCell(hoja, [&](const spreadsheet::SheetCell& c) {
        Celda& d = h.celda(c.ref.row, c.ref.col);
        switch (c.value.kind) {
            case spreadsheet::CellKind::Empty:
                break;
            case spreadsheet::CellKind::Number: {
                d.numero = c.value.number;
                d.tipo = Celda::Tipo::Numero;
                const auto& codigo = libro.format(hoja, c.ref).numberFormat;
                if (codigo && !codigo->isEmpty()) {
                    auto it = fechas.find(*codigo);
                    if (it == fechas.end())
                        it = fechas.insert(*codigo, formatoDeFecha(*codigo));
                    if (*it)
                        d.tipo = Celda::Tipo::Fecha;
                }
                break;
            }
            case spreadsheet::CellKind::Boolean:
                d.tipo = Celda::Tipo::Texto;
                d.texto = c.value.boolean ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
                break;
            case spreadsheet::CellKind::Text:
            case spreadsheet::CellKind::Error:
                d.tipo = Celda::Tipo::Texto;
                d.texto = c.value.text;
                break;
        }
    });
    return h;
}

QString Dame_Letra_Columna(int n)
{
    return n < 1 ? QString() : spreadsheet::columnLetters(n - 1);
}

}  // namespace hoja_excel
