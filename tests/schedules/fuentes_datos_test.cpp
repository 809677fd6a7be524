#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "schedules/fuentes_datos.h"

using namespace fuentes_datos;

namespace {

class FuentesDatos : public DatosSumarias {
protected:
    QString activos(const char* tabla)
    {
        Recordset rs =
            con().consulta(QString("SELECT GROUP_CONCAT(%1 ORDER BY %1) FROM %2 WHERE ID_PROYECTO = ? AND "
                                   "TIPO = 'BTS' AND ACTIVO = 1")
                               .arg(QString(tabla) == "PRO_CON_BALANCES_CAB" ? "CODIGO" : "COD_BALANCE", tabla),
                           {kProyecto});
        return rs.Fields(0).toString();
    }
};

}  // namespace

// Storing B after A keeps A inactive; storing A again replaces its row; removing A leaves no active row
// and A the active model. Descriptions are stored crossed and read back in place; empty sources are NULL.
TEST_F(FuentesDatos, GuardarYQuitar)
{
    configura();
    Fuentes soloActual;
    soloActual[kActualFinal] = {"91", "Final", "2025", "1", "2025-12-31"};
    guarda(con(), kProyecto, "M2", soloActual);
    EXPECT_EQ(activos("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS"), "M2");
    EXPECT_EQ(activos("PRO_CON_BALANCES_CAB"), "M2");
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS",
                          "COD_BALANCE = 'M2' AND ID_PROYECTO_ANTERIOR IS NULL AND DESCRIPCION_PRE_ANTERIOR IS NULL "
                          "AND FECHA_CIERRE_PRELIMINAR_ACTUAL IS NULL"),
              1);
    configura();
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO = 91"), 2);
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS",
                          "COD_BALANCE = 'M1' AND DESCRIPCION_ANTERIOR = 'Avance 2025' AND "
                          "DESCRIPCION_PRE_ACTUAL = 'Final 2024'"),
              1);
    const auto leida = leeActiva(con(), kProyecto);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->codBalance, "M1");
    EXPECT_EQ(leida->fuentes[kAnteriorFinal], (Fuente{"90", "Final 2024", "2024", "2", "31/12/2024"}));

    guarda(con(), kProyecto, "M1", Fuentes{});
    EXPECT_FALSE(leeActiva(con(), kProyecto));
    EXPECT_EQ(activos("PRO_CON_BALANCES_CAB"), "M1");
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO = 91"), 1);
}

// A bad value or a current-year source of another project stores nothing and changes nothing.
TEST_F(FuentesDatos, ValoresRechazadosNoCambianNada)
{
    configura();
    const Fuente buena{"91", "Final", "2025", "1", "31/12/2025"};
    const struct {
        const char* nombre;
        Fuente actual;
        Fuente anterior;
    } casos[] = {
        {"año", {"91", "Final", "20x5", "1", ""}, {}},
        {"fecha", {"91", "Final", "2025", "1", "31/02/2025"}, {}},
        {"proyecto ajeno", {"90", "Final", "2025", "1", ""}, {}},
        {"versión anterior", buena, {"90", "x", "2024", "dos", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Fuentes f;
        f[kActualFinal] = c.actual;
        f[kAnteriorFinal] = c.anterior;
        EXPECT_THROW(guarda(con(), kProyecto, "M2", f), ErrorEjecucion);
        EXPECT_EQ(activos("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS"), "M1");
        EXPECT_EQ(activos("PRO_CON_BALANCES_CAB"), "M1");
    }
}
