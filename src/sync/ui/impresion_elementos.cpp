#include "sync/ui/impresion_elementos.h"

#include "sync/elementos.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace sinc {
namespace {

void filasDe(const QTreeWidget& grd, const QTreeWidgetItem* it, const QVector<int>& columnas,
             impresion::TablaImpresion& t)
{
    QVector<impresion::CeldaTabla> fila;
    for (int c : columnas) {
        impresion::CeldaTabla celda;
        if (c == Columna::COPIA || c == Columna::ORIGINAL)
            celda.texto = it->checkState(c) == Qt::Checked ? QStringLiteral("X") : QString();
        else
            celda.texto = it->text(c);
        celda.valor = celda.texto;
        celda.negrita = it->font(c).bold();
        const QBrush fondo = it->background(c);
        if (fondo.style() != Qt::NoBrush)
            celda.fondo = fondo.color();
        const QBrush letra = it->foreground(c);
        if (letra.style() != Qt::NoBrush)
            celda.color = letra.color();
        fila << celda;
    }
    t.filas << fila;
    for (int i = 0; i < it->childCount(); ++i)
        filasDe(grd, it->child(i), columnas, t);
}

}  // namespace

impresion::TablaImpresion tablaDeElementos(const QTreeWidget& grd)
{
    impresion::TablaImpresion t;
    QVector<int> columnas;
    const QTreeWidgetItem* cabecera = grd.headerItem();
    for (int c = 0; c < grd.columnCount(); ++c) {
        if (grd.isColumnHidden(c))
            continue;
        columnas << c;
        impresion::ColumnaTabla col;
        col.titulo = cabecera->text(c);
        col.ancho = grd.columnWidth(c) * 15;  // pixels at 96 dpi to twips
        if (c == Columna::COPIA || c == Columna::ORIGINAL)
            col.alineacion = Qt::AlignHCenter;
        t.columnas << col;
    }
    for (int i = 0; i < grd.topLevelItemCount(); ++i)
        filasDe(grd, grd.topLevelItem(i), columnas, t);
    return t;
}

}  // namespace sinc
