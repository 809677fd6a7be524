#include "query/seleccion_columnas.h"

#include <gtest/gtest.h>

using namespace filtro;

namespace {
Catalogo cuatroColumnas()
{
    Catalogo cat;
    cat.tabla = "T";
    for (const char* n : {"A", "B", "C", "D"}) {
        ColumnaCatalogo c;
        c.columna = n;
        c.descripcion = QString("Col ") + n;
        cat.ofrecidas.push_back(c);
    }
    return cat;
}

QStringList nombres(const QVector<ColumnaLista>& l)
{
    QStringList r;
    for (const auto& c : l) {
        EXPECT_EQ(c.titulo, "Col " + c.nombre);  // caption and name stay paired
        r << c.nombre;
    }
    return r;
}
}  // namespace

TEST(SeleccionColumnas, PreseleccionSigueAlLlamanteYSaltaClavesYTitulosDesconocidos)
{
    SeleccionColumnas s;
    s.cargar(cuatroColumnas(), {{"ID", "Col A", 10, "", "PK"},
                                {"C", "Col C", 10, "", ""},
                                {"X", "Otra", 10, "", ""},
                                {"A", "Col A", 10, "", ""}});
    EXPECT_EQ(nombres(s.mostrar()), QStringList({"C", "A"}));
    EXPECT_EQ(nombres(s.disponibles()), QStringList({"B", "D"}));
    EXPECT_EQ(nombres(s.disponiblesOrden()), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(s.orden().isEmpty());
}

TEST(SeleccionColumnas, MovimientosVanAlFinalYFueraDeRangoNoCambianNada)
{
    SeleccionColumnas s;
    s.cargar(cuatroColumnas());
    EXPECT_FALSE(s.mostrarColumna(-1));
    EXPECT_FALSE(s.mostrarColumna(4));
    ASSERT_TRUE(s.mostrarColumna(2));  // C
    ASSERT_TRUE(s.mostrarColumna(0));  // A
    ASSERT_TRUE(s.mostrarColumna(0));  // B
    EXPECT_EQ(nombres(s.mostrar()), QStringList({"C", "A", "B"}));
    ASSERT_TRUE(s.ocultarColumna(0));  // C goes back after D, not to its catalogue place
    EXPECT_EQ(nombres(s.disponibles()), QStringList({"D", "C"}));

    EXPECT_FALSE(s.subir(0));
    EXPECT_FALSE(s.bajar(1));
    EXPECT_FALSE(s.bajar(-1));
    EXPECT_TRUE(s.bajar(0));
    EXPECT_EQ(nombres(s.mostrar()), QStringList({"B", "A"}));
    EXPECT_TRUE(s.subir(1));
    EXPECT_EQ(nombres(s.mostrar()), QStringList({"A", "B"}));

    // The sort order is independent of the shown columns.
    ASSERT_TRUE(s.anadirOrden(3));
    ASSERT_TRUE(s.anadirOrden(0));
    EXPECT_EQ(s.nombresOrden(), QStringList({"D", "A"}));
    ASSERT_TRUE(s.quitarOrden(0));
    EXPECT_EQ(s.nombresOrden(), QStringList({"A"}));
    EXPECT_EQ(nombres(s.disponiblesOrden()), QStringList({"B", "C", "D"}));
}

TEST(SeleccionColumnas, RestaurarPoneLasColumnasEnElOrdenGuardado)
{
    SeleccionColumnas s;
    s.restaurar(cuatroColumnas(), {"D", "GONE", "b"}, {"C", "A", "NADA"});
    EXPECT_EQ(nombres(s.mostrar()), QStringList({"D", "B"}));
    EXPECT_EQ(nombres(s.disponibles()), QStringList({"A", "C"}));
    EXPECT_EQ(s.nombresOrden(), QStringList({"C", "A"}));
}
