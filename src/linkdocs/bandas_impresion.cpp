#include "linkdocs/bandas_impresion.h"

namespace bandas_impresion {

namespace {

impresion::TablaImpresion conColumnas(const impresion::TablaImpresion& t, const QVector<int>& columnas)
{
    impresion::TablaImpresion b = t;
    b.columnas.clear();
    for (int c : columnas)
        b.columnas << t.columnas[c];
    for (int f = 0; f < b.filas.size(); ++f) {
        QVector<impresion::CeldaTabla> fila;
        for (int c : columnas)
            fila << (c < t.filas[f].size() ? t.filas[f][c] : impresion::CeldaTabla{});
        b.filas[f] = fila;
    }
    return b;
}

}  // namespace

QVector<impresion::TablaImpresion> enBandas(const impresion::TablaImpresion& tabla, int disponible)
{
    const int n = int(tabla.columnas.size());
    if (n == 0)
        return {tabla};
    const auto ancho = [&](int c) { return qMax(0, tabla.columnas[c].ancho); };
    QVector<impresion::TablaImpresion> bandas;
    int c = 0;
    while (c < n) {
        QVector<int> columnas;
        int usado = 0;
        if (c > 0 && ancho(0) + ancho(c) <= disponible) {
            columnas << 0;
            usado = ancho(0);
        }
        do {
            columnas << c;
            usado += ancho(c);
            ++c;
        } while (c < n && usado + ancho(c) <= disponible);
        bandas << conColumnas(tabla, columnas);
    }
    return bandas;
}

}  // namespace bandas_impresion
