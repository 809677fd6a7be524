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

#include <xlsxwriter.h>

#include <cmath>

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
        Numero,             // no type, general style
        NumeroImporte,      // no type, style "#,##0.00"
        FechaSerie,         // a serial number with the built-in date style 14
        FechaPropia,        // a serial number with the custom style "dd/mm/yyyy;@"
        Compartida,         // a text in the shared-string table (numbers stored as text too)
        EnLinea,            // an inline text
        Formula,            // a formula (the text of its <f>) saved without its result, as some programs do
        FormulaVacia,       // a formula with an empty result, "<f>…</f><v></v>", as Python's openpyxl writes it
        FormulaVaciaCorta,  // the same with "<v/>"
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
            } else if (v.tipo == CeldaGuardada::Formula) {
                hoja += QString("<c r=\"%1\"><f>%2</f></c>").arg(ref, x);
            } else if (v.tipo == CeldaGuardada::FormulaVacia || v.tipo == CeldaGuardada::FormulaVaciaCorta) {
                hoja += QString("<c r=\"%1\"><f>%2</f>%3</c>")
                            .arg(ref, x, v.tipo == CeldaGuardada::FormulaVacia ? "<v></v>" : "<v/>");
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

// The same cells in an old-format (.xls) workbook as a spreadsheet program saves it: a BIFF8 stream with
// its shared-string table (every text a LABELSST), whole numbers and amounts of whole cents as RK values
// (the second scaled by 100, as such programs write them), other numbers as NUMBER records, dates under a
// cell format of the built-in date style 14; in a compound file of one FAT sector and one directory sector.
inline QByteArray xlsGuardado(const QList<QList<CeldaGuardada>>& filas)
{
    const auto pon = [](QByteArray& b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    const auto registro = [&](QByteArray& b, quint16 tipo, const QByteArray& cuerpo) {
        pon(b, tipo, 2);
        pon(b, quint32(cuerpo.size()), 2);
        b += cuerpo;
    };
    const auto bof = [&](quint16 clase) {
        QByteArray x;
        for (const quint32 v : {0x0600u, quint32(clase), 0x0DBBu, 0x07CCu})
            pon(x, v, 2);
        pon(x, 0, 4);
        pon(x, 6, 4);
        return x;
    };
    QStringList textos;
    QByteArray celdas;
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas[r].size(); ++c) {
            const CeldaGuardada& v = filas[r][c];
            QByteArray x;
            pon(x, quint32(r), 2);
            pon(x, quint32(c), 2);
            const bool fecha = v.tipo == CeldaGuardada::FechaSerie || v.tipo == CeldaGuardada::FechaPropia;
            pon(x, fecha ? 16 : 15, 2);  // the cell format: the date one, or the default
            if (v.tipo == CeldaGuardada::Compartida || v.tipo == CeldaGuardada::EnLinea) {
                if (!textos.contains(v.valor))
                    textos << v.valor;
                pon(x, quint32(textos.indexOf(v.valor)), 4);
                registro(celdas, 0x00FD, x);
                continue;
            }
            const double d = v.valor.toDouble();
            const double centimos = std::round(d * 100);
            if (d == std::floor(d) && std::abs(d) < (1 << 29)) {
                pon(x, (quint32(qint32(d)) << 2) | 2, 4);
                registro(celdas, 0x027E, x);
            } else if (std::abs(centimos - d * 100) < 1e-6 && std::abs(centimos) < (1 << 29)) {
                pon(x, (quint32(qint32(centimos)) << 2) | 3, 4);
                registro(celdas, 0x027E, x);
            } else {
                x.append(reinterpret_cast<const char*>(&d), 8);
                registro(celdas, 0x0203, x);
            }
        }
    QByteArray sst;
    pon(sst, quint32(textos.size()), 4);
    pon(sst, quint32(textos.size()), 4);
    for (const QString& t : textos) {
        pon(sst, quint32(t.size()), 2);
        sst += char(1);  // UTF-16 characters
        for (const QChar ch : t)
            pon(sst, ch.unicode(), 2);
    }
    QByteArray libro;
    registro(libro, 0x0809, bof(0x0005));
    QByteArray pagina;
    pon(pagina, 1200, 2);
    registro(libro, 0x0042, pagina);
    for (int i = 0; i < 17; ++i) {  // 15 style formats, the cells' default, the cells' date format
        QByteArray xf;
        pon(xf, 0, 2);
        pon(xf, i == 16 ? 14 : 0, 2);
        pon(xf, i < 15 ? 0xFFF5 : 0x0001, 2);
        pon(xf, 0x20, 2);
        pon(xf, 0, 4);
        pon(xf, 0, 4);
        pon(xf, 0x20C0, 2);
        registro(libro, 0x00E0, xf);
    }
    const qsizetype entradaHoja = libro.size() + 4;
    registro(libro, 0x0085, QByteArray(4, '\0') + QByteArray("\0\0\x06\0Diario", 10));
    registro(libro, 0x00FC, sst);
    registro(libro, 0x000A, {});
    QByteArray posicion;
    pon(posicion, quint32(libro.size()), 4);
    libro.replace(entradaHoja, 4, posicion);
    registro(libro, 0x0809, bof(0x0010));
    QByteArray dimensiones;
    pon(dimensiones, 0, 4);
    pon(dimensiones, quint32(filas.size()), 4);
    pon(dimensiones, 0, 2);
    pon(dimensiones, quint32(filas.value(0).size()), 2);
    pon(dimensiones, 0, 2);
    registro(libro, 0x0200, dimensiones);
    libro += celdas;
    registro(libro, 0x000A, {});
    libro += QByteArray(std::max<qsizetype>(4096, (libro.size() + 511) / 512 * 512) - libro.size(), '\0');

    // the compound file: header, FAT in sector 0, directory in sector 1, the stream from sector 2
    const int sectores = int(libro.size() / 512);
    QByteArray cabecera = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(16, '\0');
    for (const quint32 v : {0x003Eu, 3u, 0xFFFEu, 9u, 6u})
        pon(cabecera, v, 2);
    cabecera += QByteArray(10, '\0');
    for (const quint32 v : {1u, 1u, 0u, 0x1000u, 0xFFFFFFFEu, 0u, 0xFFFFFFFEu, 0u, 0u})
        pon(cabecera, v, 4);
    while (cabecera.size() < 512)
        pon(cabecera, 0xFFFFFFFF, 4);
    QByteArray fat;
    pon(fat, 0xFFFFFFFD, 4);
    pon(fat, 0xFFFFFFFE, 4);
    for (int i = 0; i < sectores; ++i)
        pon(fat, i + 1 == sectores ? 0xFFFFFFFE : quint32(3 + i), 4);
    while (fat.size() < 512)
        pon(fat, 0xFFFFFFFF, 4);
    QByteArray directorio;
    const auto entrada = [&](const QString& nombre, int tipo, quint32 hijo, quint32 inicio, quint32 largo) {
        QByteArray e;
        for (const QChar ch : nombre)
            pon(e, ch.unicode(), 2);
        e += QByteArray(64 - e.size(), '\0');
        pon(e, nombre.isEmpty() ? 0 : quint32(2 * (nombre.size() + 1)), 2);
        pon(e, quint32(tipo), 1);
        pon(e, 1, 1);
        for (const quint32 v : {0xFFFFFFFFu, 0xFFFFFFFFu, hijo})
            pon(e, v, 4);
        e += QByteArray(36, '\0');
        pon(e, inicio, 4);
        pon(e, largo, 4);
        pon(e, 0, 4);
        directorio += e;
    };
    entrada("Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entrada("Workbook", 2, 0xFFFFFFFF, 2, quint32(libro.size()));
    entrada({}, 0, 0xFFFFFFFF, 0, 0);
    entrada({}, 0, 0xFFFFFFFF, 0, 0);
    return cabecera + fat + directorio + libro;
}

class LibrosDePrueba {
public:
    // The cells as an old-format workbook (see xlsGuardado).
    QString xlsGuardado(const QList<QList<CeldaGuardada>>& filas)
    {
        const QString ruta = dir_.filePath(QString("guardado%1.xls").arg(++n_));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(::xlsGuardado(filas));
        return ruta;
    }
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
    // A journal as a client's program writes it with libxlsxwriter: a title row, then per line an account
    // (column A), a base (B) and an amount that is a formula over the base ("=B2*0.21", column C) under
    // the number format `formato`, stored with its unrounded result as such programs store it.
    QString libroConFormulas(const QList<QPair<double, double>>& baseYFactor, const char* formato)
    {
        const QString ruta = dir_.filePath(QString("formulas%1.xlsx").arg(++n_));
        lxw_workbook* wb = workbook_new(QFile::encodeName(ruta).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Diario");
        lxw_format* importe = workbook_add_format(wb);
        format_set_num_format(importe, formato);
        worksheet_write_string(ws, 0, 0, "Cuenta", nullptr);
        worksheet_write_string(ws, 0, 1, "Base", nullptr);
        worksheet_write_string(ws, 0, 2, "Cuota", nullptr);
        for (int i = 0; i < baseYFactor.size(); ++i) {
            const auto [base, factor] = baseYFactor[i];
            const lxw_row_t r = lxw_row_t(i + 1);
            worksheet_write_string(ws, r, 0, "43000001", nullptr);
            worksheet_write_number(ws, r, 1, base, nullptr);
            const QByteArray f = "=B" + QByteArray::number(i + 2) + "*" + QByteArray::number(factor, 'g', 17);
            worksheet_write_formula_num(ws, r, 2, f.constData(), importe, base * factor);
        }
        workbook_close(wb);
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
