#pragma once
// Workbooks of the spreadsheet-import tests, written by our own writer into a temporary folder and read
// back by our reader, as a client's program would hand them over.
#include "imports/hoja_excel.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QDate>
#include <QFile>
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

// A cell as a spreadsheet program saves it in an xlsx package: `valor` is the text of the cell's <v>, or
// the text itself for the two kinds of text cell.
struct CeldaGuardada {
    enum Tipo {
        Numero,         // no type, general style
        NumeroImporte,  // no type, style "#,##0.00"
        FechaSerie,     // a serial number with the built-in date style 14
        FechaPropia,    // a serial number with the custom style "dd/mm/yyyy;@"
        Compartida,     // a text in the shared-string table (numbers stored as text too)
        EnLinea,        // an inline text
    } tipo = Numero;
    QString valor;
};

// The columns' letters of cell references ("A".."Z" is enough for the tests).
inline QString refCeldaGuardada(int fila, int columna)
{
    return QChar(u'A' + columna) + QString::number(fila + 1);
}

// The parts of an xlsx package laid out as a spreadsheet program writes them: relationships, a style
// sheet with a built-in and a custom date format, a shared-string table in first-use order, rows with
// their r and spans attributes.
inline QByteArray paqueteGuardado(const QList<QList<CeldaGuardada>>& filas)
{
    QStringList compartidas;
    QString hoja =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"A1\"/>"
        "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    for (int r = 0; r < filas.size(); ++r) {
        hoja += QString("<row r=\"%1\" spans=\"1:%2\">").arg(r + 1).arg(filas[r].size());
        for (int c = 0; c < filas[r].size(); ++c) {
            const CeldaGuardada& v = filas[r][c];
            const QString ref = refCeldaGuardada(r, c);
            const QString x = v.valor.toHtmlEscaped();
            // the style of each kind of number: none, "#,##0.00", built-in date 14, custom date 164
            static const char* const kEstilos[] = {"", " s=\"3\"", " s=\"1\"", " s=\"2\""};
            if (v.tipo == CeldaGuardada::EnLinea) {
                hoja += QString("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, x);
            } else if (v.tipo == CeldaGuardada::Compartida) {
                qsizetype i = compartidas.indexOf(v.valor);
                if (i < 0) {
                    i = compartidas.size();
                    compartidas << v.valor;
                }
                hoja += QString("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(i);
            } else {
                hoja += QString("<c r=\"%1\"%2><v>%3</v></c>").arg(ref, QLatin1String(kEstilos[v.tipo]), x);
            }
        }
        hoja += "</row>";
    }
    hoja +=
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    QString sst = QString(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" "
                      "uniqueCount=\"%1\">")
                      .arg(compartidas.size());
    for (const QString& t : compartidas)
        sst += "<si><t xml:space=\"preserve\">" + t.toHtmlEscaped() + "</t></si>";
    sst += "</sst>";
    const QByteArray estilos =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt "
        "numFmtId=\"164\" formatCode=\"dd/mm/yyyy;@\"/></numFmts><fonts count=\"1\"><font><sz val=\"11\"/><name "
        "val=\"Calibri\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
        "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
        "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\" applyNumberFormat=\"1\"/><xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\" applyNumberFormat=\"1\"/><xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
        "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    const QByteArray tipos =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
        "PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override "
        "PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
    const QByteArray raiz =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray libro =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr "
        "defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"20000\" "
        "windowHeight=\"9000\"/></bookViews><sheets><sheet name=\"Diario\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "<calcPr calcId=\"145621\"/></workbook>";
    const QByteArray relaciones =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    return spreadsheet::cells::storedZip({{"[Content_Types].xml", tipos},
                                          {"_rels/.rels", raiz},
                                          {"xl/workbook.xml", libro},
                                          {"xl/_rels/workbook.xml.rels", relaciones},
                                          {"xl/styles.xml", estilos},
                                          {"xl/sharedStrings.xml", sst.toUtf8()},
                                          {"xl/worksheets/sheet1.xml", hoja.toUtf8()}});
}

class LibrosDePrueba {
public:
    // An xlsx file laid out as a spreadsheet program saves it (see paqueteGuardado).
    QString libroGuardado(const QList<QList<CeldaGuardada>>& filas)
    {
        const QString ruta = dir_.filePath(QString("guardado%1.xlsx").arg(++n_));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(paqueteGuardado(filas));
        return ruta;
    }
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
