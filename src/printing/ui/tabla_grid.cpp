#include "printing/ui/tabla_grid.h"

#include "platform/widgets/cell_format.h"
#include "platform/widgets/grid.h"

#include <QRegularExpression>

namespace impresion {

namespace {

// A number as SQL writes a decimal: sign, digits and a point.
const QRegularExpression& numeroPlano()
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return re;
}

}  // namespace

TablaImpresion tablaDeGrid(const Grid& g)
{
    TablaImpresion t;
    t.conCabecera = g.fixedRows() > 0;
    // A text the page's narrower column cannot hold wraps onto more lines: the list prints whole what
    // the screen shows whole, never cut with "…".
    t.ajuste = true;
    QVector<int> columnas;
    QVector<bool> numerica;
    for (int c = 0; c < g.cols(); ++c) {
        if (g.colHidden(c))
            continue;
        columnas << c;
        const GridColumn& gc = g.gridModel()->column(c);
        numerica << (gc.money || gc.type == ColumnType::Double || gc.type == ColumnType::Integer ||
                     cell_format::isNumeric(gc.format));
        ColumnaTabla ct;
        ct.titulo = g.columnCaption(c);
        ct.ancho = g.columnWidthTwips(c);
        const Qt::Alignment a = g.gridModel()->column(c).alignment & Qt::AlignHorizontal_Mask;
        ct.alineacion = a ? a : Qt::AlignLeft;
        ct.formato = g.columnFormat(c);
        t.columnas.append(ct);
    }
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (!g.isRowShown(r))
            continue;
        QVector<CeldaTabla> fila;
        for (int k = 0; k < columnas.size(); ++k) {
            const int c = columnas[k];
            const CellStyle estilo = g.cellStyle(r, c);
            CeldaTabla celda;
            celda.texto = g.displayText(r, c);
            celda.valor = g.value(r, c);
            // An amount read from the database is held as its decimal text: a column of numbers hands the
            // workbook the number, so the figure can be summed there as it is shown here.
            if (numerica[k] && celda.valor.typeId() == QMetaType::QString) {
                const QString texto = celda.valor.toString();
                if (numeroPlano().match(texto).hasMatch())
                    celda.valor = texto.toDouble();
            }
            celda.negrita = estilo.bold.value_or(g.isSubtotal(r));
            if (estilo.back)
                celda.fondo = *estilo.back;
            if (estilo.fore)
                celda.color = *estilo.fore;
            // A column without an alignment of its own shows numbers on the right.
            if (!(g.gridModel()->column(c).alignment & Qt::AlignHorizontal_Mask)) {
                const int tipo = celda.valor.typeId();
                if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double)
                    t.columnas[k].alineacion = Qt::AlignRight;
            }
            fila.append(celda);
        }
        t.filas.append(fila);
    }
    return t;
}

}  // namespace impresion
