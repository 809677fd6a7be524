#pragma once
// One sheet of a client's workbook as the spreadsheet import reads it: every cell from A1 to the last
// used row and the last used column (not only the width of the first row), each with its type, so that
// a number is read as the number it is and a date cell as its date, whatever the workbook shows.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace spreadsheet {
class Workbook;
}

namespace hoja_excel {

struct Celda {
    enum class Tipo : unsigned char { Vacia, Texto, Numero, Fecha };
    Tipo tipo = Tipo::Vacia;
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

// The letters of spreadsheet column n (from 1): "A" to "Z", "AA" onwards, with no upper bound below the
// spreadsheet's own; "" for n below 1.
QString Dame_Letra_Columna(int n);

// Whether an Excel number format code shows a date (day or year codes outside quotes and brackets).
bool formatoDeFecha(const QString& codigo);

// The date of a spreadsheet serial number; invalid outside the years 1900 to 9999.
QDate fechaDeSerie(double serie);

}  // namespace hoja_excel
