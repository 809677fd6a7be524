#pragma once
// One sheet of a client's workbook as the spreadsheet import reads it: every cell from A1 to the last
// used row and the last used column (not only the width of the first row), each with its type, so that
// a number is read as the number it is and a date cell as its date, whatever the workbook shows.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace spreadsheet {
class Workbook;
}

namespace hoja_excel {

struct Celda {
    enum class Tipo : unsigned char { Vacia, Texto, Numero, Fecha };
    Tipo tipo = Tipo::Vacia;
    // The decimals a number's format shows (a spreadsheet shows "2,11" for 2.1105 under "#,##0.00");
    // -1 when it shows the number as stored (General, a percentage, a scientific or no format).
    signed char decimales = -1;
    double numero = 0;  // a number, or a date's serial (days since 1899-12-30)
    QString texto;      // a text cell's text; an error cell's code
    bool vacia() const
    {
        if (tipo != Tipo::Texto)
            return tipo == Tipo::Vacia;
        for (QChar c : texto)
            if (!c.isSpace())
                return false;
        return true;
    }
};

class Hoja {
public:
    Hoja() = default;
    Hoja(int filas, int columnas)
        : filas_(filas),
          columnas_(columnas),
          celdas_(size_t(filas) * size_t(columnas))
    {
    }
    int filas() const { return filas_; }
    int columnas() const { return columnas_; }
    const Celda& celda(int fila, int columna) const
    {
        return celdas_[size_t(fila) * size_t(columnas_) + size_t(columna)];
    }
    Celda& celda(int fila, int columna) { return celdas_[size_t(fila) * size_t(columnas_) + size_t(columna)]; }

private:
    int filas_ = 0;
    int columnas_ = 0;
    std::vector<Celda> celdas_;
};

// The sheets of the workbook, in order.
QStringList hojas(const spreadsheet::Workbook& libro);

// The cells of sheet `hoja` from A1 to its last used cell; an empty sheet has no rows. A number whose
// format shows a date is a Fecha.
Hoja leeHoja(const spreadsheet::Workbook& libro, int hoja);

// One row of a sheet: its number (from 0) and its cells from column A to its last cell with a value.
using VisitaFila = std::function<void(int fila, const std::vector<Celda>& celdas)>;

// Every row of `hoja` that has a cell with a value, in order.
void recorre(const Hoja& hoja, const VisitaFila& visita);

// Every row of sheet `hoja` of the xlsx workbook at `ruta` that has a cell with a value, in order, read
// while the file is inflated: the sheet is never held whole. A formula gives the result the file stored.
// Raises spreadsheet::Error when the file is no readable xlsx workbook, and
// spreadsheet::cells::MissingResult at a formula without its stored result (only leeHoja over the
// computed workbook reads that one).
void recorreXlsx(const QString& ruta, int hoja, const VisitaFila& visita);

// A length in a buffer of fields (the preview's, the converted journal's): a base-128 number, its low
// seven bits first.
void anadeLargo(QByteArray& datos, quint32 n);
// The length at `p`, moving `p` past it.
quint32 leeLargo(const char*& p);

// The preview of a sheet: each cell's text as the spreadsheet shows it (its number format applied), from
// A1 to the last row and the last column with a value, held as one buffer of UTF-8 texts and where each
// row starts, so that a sheet of a million rows costs about its text.
class Vista {
public:
    int filas() const { return int(inicios_.size()); }
    int columnas() const { return columnas_; }
    // "" for an empty cell and outside the sheet.
    QString texto(int fila, int columna) const;

    // Building: the rows in order, each from column A to its last shown cell.
    void empiezaFila();
    void anade(const QString& texto);
    void termina(int columnas);

private:
    QByteArray datos_;
    std::vector<qint64> inicios_;
    int columnas_ = 0;
};

struct LibroVista {
    QStringList hojas;  // the sheets of the workbook, in order
    Vista vista;
};

// The sheets of the workbook at `ruta` and the preview of sheet `hoja`: an xlsx is read row by row as its
// sheet is inflated, never held whole; any other workbook (and an xlsx formula the file stored no result
// for) is read whole, computed and let go. Raises spreadsheet::Error when the file cannot be read.
LibroVista leeVista(const QString& ruta, int hoja);

// The decimals the number format `codigo` shows for a positive number, -1 when it shows the number as
// stored (General, no digits, a percentage, a scientific format).
int decimalesDeFormato(const QString& codigo);

// The letters of spreadsheet column n (from 1): "A" to "Z", "AA" onwards, with no upper bound below the
// spreadsheet's own; "" for n below 1.
QString Dame_Letra_Columna(int n);

// Whether an Excel number format code shows a date (day or year codes outside quotes and brackets).
bool formatoDeFecha(const QString& codigo);

// The date of a spreadsheet serial number; invalid outside the years 1900 to 9999.
QDate fechaDeSerie(double serie);

}  // namespace hoja_excel
