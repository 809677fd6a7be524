#pragma once
// The working balance laid out on a workbook, without widgets: one sheet per page of the active model
// ("BCE"/"PYG", or "BCE1" ... "PYG3" from three pages on), each line on row LINEA + 1 with its
// description, lead-schedule reference and the two years' amounts on the left (A-D) or right (E-H)
// side, then a ten-row calculation area under the last line of each page and the print areas of the
// first two sheets. The thirteen named cell formats are data: each names only what it sets.
#include "balances/balance_trabajo.h"
#include "platform/spreadsheet/workbook.h"

#include <QLocale>
#include <QString>
#include <QVector>

class Conexion;
class Progreso;

namespace hoja_balance {

struct Formatos {
    spreadsheet::CellFormat Formato_Cabecera, Formato_Nivel_0, Formato_Nivel_1, Formato_Nivel_2, Formato_Nivel_3,
        Formato_Nivel_4, Formato_Importe_Nivel_2, Formato_Importe, Formato_Referencia, Formato_Zona_Calculo,
        Formato_Inicio_Zona_Calculo, Formato_Marca_Referencia, Formato_Sin_Marca;
};

// The formats for `comprimido` read as a number: 0 the normal sizes, any other value 2 points smaller.
// Raises ErrorEjecucion when it is not a number.
Formatos Formatos_de_Celda(const QString& comprimido);

// The locale the sheets show and read numbers in.
QLocale localeHoja();

struct LimitePagina {
    int Fila_Inicio = 0;
    QString Columna_Inicio;
    int Fila_Fin = 0;
    QString Columna_Fin;
    int Fila_Inicio_Calculo = 0;
    QString Columna_Inicio_Calculo;
    int Fila_Fin_Calculo = 0;
    QString Columna_Fin_Calculo;
};

enum class Estado { SinModelo, SinSaldos, SinLineas, Completo, Detenido };

struct Carga {
    Estado estado = Estado::SinModelo;
    QVector<LimitePagina> Limites_Pagina;  // index = page; entry 0 unused; empty unless Completo
};

// Column letter of 1..8 ("A".."H"); empty for any other number.
QString Letra_Columna(int columna);

// Sheets 1 and 2 named "BCE" and "PYG", nothing else.
void Inicializa_Hojas(spreadsheet::Workbook& libro);

// Lays the project's active model out on `libro` (reset first): amounts by
// balance_trabajo::Carga_Array_Saldos, then the lines, the limits, the calculation areas with their
// stored contents and the print areas. Shows "No existe modelo de balance activo asociado al
// proyecto." or "Balance sin definir." when there is nothing to lay out. A stop during the amounts
// leaves the two empty sheets and gives Detenido. Raises ErrorEjecucion.
Carga Cargar_Balance(Conexion& con, spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
                     const Formatos& f, const balance_trabajo::Sentencias& sql, Progreso& progreso);

// Marks and unmarks a cell as the end of a cross-reference: white text on dark red, black on white.
void marca(spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef celda, const Formatos& f, bool marcada);
bool estaMarcada(const spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef celda);

}  // namespace hoja_balance
