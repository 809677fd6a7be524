#pragma once
// Workbooks of the spreadsheet-import tests, written by our own writer into a temporary folder and read
// back by our reader, as a client's program would hand them over.
#include "imports/hoja_excel.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QDate>
#include <QList>
#include <QTemporaryDir>

// A cell as the test writes it: nothing, a number, a text, or a date (a serial number shown as a date).
struct ValorCelda {
    enum Tipo { Nada, Numero, Texto, Fecha } tipo = Nada;
    double numero = 0;
    QString texto;
};
inline ValorCelda N(double v)
{
    return {ValorCelda::Numero, v, {}};
}
inline ValorCelda T(const QString& t)
{
    return {ValorCelda::Texto, 0, t};
}
inline ValorCelda F(const QDate& d)
{
    return {ValorCelda::Fecha, spreadsheet::serialFromDateTime(QDateTime(d, QTime())), {}};
}
inline ValorCelda V()
{
    return {};
}

using FilasLibro = QList<QList<ValorCelda>>;

inline void escribeHoja(spreadsheet::Workbook& b, int hoja, const FilasLibro& filas)
{
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas[r].size(); ++c) {
            const ValorCelda& v = filas[r][c];
            const spreadsheet::CellRef ref{r, c};
            if (v.tipo == ValorCelda::Texto) {
                b.setText(hoja, ref, v.texto);
            } else if (v.tipo != ValorCelda::Nada) {
                b.setNumber(hoja, ref, v.numero);
                if (v.tipo == ValorCelda::Fecha) {
                    spreadsheet::CellFormat f;
                    f.numberFormat = QStringLiteral("dd/mm/yyyy");
                    b.applyFormat(hoja, {ref, ref}, f);
                }
            }
        }
}

class LibrosDePrueba {
public:
    // An xlsx file whose sheets hold `hojas`, in order.
    QString libro(const QList<FilasLibro>& hojas)
    {
        spreadsheet::Workbook b;
        for (int i = 0; i < hojas.size(); ++i) {
            if (i > 0)
                b.addSheet();
            escribeHoja(b, i, hojas[i]);
        }
        const QString ruta = dir_.filePath(QString("libro%1.xlsx").arg(++n_));
        spreadsheet::saveWorkbook(b, ruta);
        return ruta;
    }
    // Sheet `hoja` of the workbook at `ruta`, as the importer reads it.
    static hoja_excel::Hoja lee(const QString& ruta, int hoja = 0)
    {
        return hoja_excel::leeHoja(spreadsheet::loadWorkbook(ruta).workbook, hoja);
    }
    hoja_excel::Hoja hoja(const FilasLibro& filas) { return lee(libro({filas})); }

    QTemporaryDir dir_;

private:
    int n_ = 0;
};
