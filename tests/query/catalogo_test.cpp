#include "tabla_prueba.h"

#include "query/catalogo.h"

using namespace filtro;

TEST_F(TablaFiltro, CatalogoOfreceSoloColumnasMarcadasQueLaTablaTiene)
{
    const auto cat = leerCatalogo("PRUEBA_FILTRO");
    ASSERT_TRUE(cat);
    ASSERT_EQ(cat->claves.size(), 1);
    EXPECT_EQ(cat->claves[0].columna, "ID");
    QStringList ofrecidas;
    for (const auto& c : cat->ofrecidas)
        ofrecidas << c.columna;
    // PK, NO_VER and a NULL mark are not offered; FALTA is in the catalogue but not in the table.
    EXPECT_EQ(ofrecidas, QStringList({"NOMBRE", "IMPORTE", "FECHA", "MOMENTO", "CANTIDAD", "CLIENTE"}));

    struct Caso {
        const char* columna;
        TipoCampo tipo;
        bool lista;
    };
    const Caso casos[] = {{"NOMBRE", TipoCampo::Texto, false},    {"IMPORTE", TipoCampo::Decimal, false},
                          {"FECHA", TipoCampo::Fecha, false},     {"MOMENTO", TipoCampo::FechaHora, false},
                          {"CANTIDAD", TipoCampo::Entero, false}, {"CLIENTE", TipoCampo::Entero, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        const ColumnaCatalogo* col = cat->ofrecida(c.columna);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->tipo, c.tipo);
        EXPECT_EQ(col->conLista(), c.lista);  // an empty relation or one naming no table is a typed value
    }
}

TEST_F(TablaFiltro, NombreDeTablaQueNoEsUnaTablaNoSeLee)
{
    for (const char* t : {"", "NO_EXISTE", "PRUEBA_FILTRO; DELETE FROM PRUEBA_FILTRO", "PRUEBA_FILTRO WHERE 1=1"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(leerCatalogo(t));
    }
    EXPECT_EQ(contarFilas("PRUEBA_FILTRO"), 6);
    EXPECT_TRUE(leerCatalogo("prueba_filtro"));
}

TEST_F(TablaFiltro, ValoresDeLaTablaRelacionada)
{
    const auto valores = valoresRelacion(*catalogo().ofrecida("CLIENTE"));
    ASSERT_EQ(valores.size(), 2);
    EXPECT_EQ(valores[0], std::make_pair(QString("1"), QString("Cliente uno")));
    EXPECT_TRUE(valoresRelacion(*catalogo().ofrecida("CANTIDAD")).isEmpty());
}
