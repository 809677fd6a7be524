#include "linkdocs/bandas_impresion.h"

#include <gtest/gtest.h>

using impresion::TablaImpresion;

namespace {

// A table of one row whose columns are as wide as `anchos`, each cell holding its column's letter.
TablaImpresion tabla(const QVector<int>& anchos)
{
    TablaImpresion t;
    QVector<impresion::CeldaTabla> fila;
    for (int c = 0; c < anchos.size(); ++c) {
        const QString letra(QChar(u'A' + c));
        impresion::ColumnaTabla columna;
        columna.titulo = letra;
        columna.ancho = anchos[c];
        t.columnas << columna;
        impresion::CeldaTabla celda;
        celda.texto = letra;
        fila << celda;
    }
    t.filas << fila;
    return t;
}

QStringList letras(const TablaImpresion& t)
{
    QStringList l;
    for (const auto& c : t.filas[0])
        l << c.texto;
    return l;
}

}  // namespace

// A sheet wider than the page is printed in bands at the columns' own widths: no column narrowed, every
// column printed once in order, the row labels of the first column again at the head of each band.
TEST(BandasImpresion, UnaHojaAnchaSeImprimeEnBandasSinEstrecharColumnas)
{
    struct Caso {
        const char* nombre;
        QVector<int> anchos;
        int disponible;
        QVector<QStringList> bandas;
    };
    const Caso casos[] = {
        {"cabe entera", {3000, 2000, 2000}, 15000, {{"A", "B", "C"}}},
        {"tres bandas", {3000, 5000, 5000, 5000, 5000, 5000}, 14000, {{"A", "B", "C"}, {"A", "D", "E"}, {"A", "F"}}},
        {"primera no cabe al lado", {9000, 6000, 6000}, 14000, {{"A"}, {"B", "C"}}},
        {"columna más ancha que la página", {2000, 20000, 1000}, 14000, {{"A"}, {"B"}, {"A", "C"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto bandas = bandas_impresion::enBandas(tabla(c.anchos), c.disponible);
        ASSERT_EQ(bandas.size(), c.bandas.size());
        for (int b = 0; b < bandas.size(); ++b) {
            EXPECT_EQ(letras(bandas[b]), c.bandas[b]);
            int total = 0;
            for (const auto& col : bandas[b].columnas) {
                EXPECT_EQ(col.ancho, c.anchos[col.titulo.at(0).unicode() - u'A']) << "a column keeps its width";
                total += col.ancho;
            }
            if (bandas[b].columnas.size() > 1) {
                EXPECT_LE(total, c.disponible);
            }
        }
    }
}
