#include "visor_prueba.h"

#include "core/errores.h"
#include "ledger/visor_subcuentas.h"

using namespace visor_subcuentas;

namespace {

QStringList visorPlanNuevo()
{
    return VisorPrueba::filas(
        "SELECT CODIGO, CTA_PADRE, CLASE_CTA, DESCRIPCION, COD_AYUDA, TIPO_CTA, SALDO_ESPERADO, "
        "BLOQUEO_SISTEMA FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = 4201 AND COD_PLAN = 'PV' "
        "AND CODIGO LIKE '%99' ORDER BY CODIGO");
}

}  // namespace

TEST_F(VisorPrueba, AltaDeSubcuentasBajoSuMayor)
{
    EXPECT_EQ(codigosPlan(con(), kVisorHijo, "PV").size(), 7);
    const ResultadoAlta r = alta(con(), kVisorHijo, "PV", {"43000099", "57200099", "99", "98000099"});
    EXPECT_EQ(r.creadas, 2);
    EXPECT_EQ(r.sinMayor, 2);
    // four characters first (4300), then three (572); properties from the major account
    EXPECT_EQ(visorPlanNuevo(),
              QStringList({"43000099 4300 A ** Clientes euros AY2 B 1 0", "57200099 572 A ** Caja AY3 B 1 0"}));
}

TEST_F(VisorPrueba, AltaDeSubcuentasTodoONada)
{
    // the second code exists already as a sub-account: the run fails and the first is not left behind
    EXPECT_THROW(alta(con(), kVisorHijo, "PV", {"43000099", "43000001"}), ErrorEjecucion);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_TRUE(visorPlanNuevo().isEmpty());
}

TEST_F(VisorPrueba, AltaDeSubcuentasCortaLaDescripcion)
{
    con().ejecuta(
        "UPDATE PRO_CON_CUENTAS_CONTABLES SET DESCRIPCION = REPEAT('ñ', 255) WHERE ID_PROYECTO = 4201 AND CODIGO = "
        "'572'");
    alta(con(), kVisorHijo, "PV", {"57200099"});
    const QStringList f = filas(
        "SELECT CHAR_LENGTH(DESCRIPCION), LEFT(DESCRIPCION, 4) FROM PRO_CON_CUENTAS_CONTABLES "
        "WHERE ID_PROYECTO = 4201 AND CODIGO = '57200099'");
    EXPECT_EQ(f, QStringList({"255 ** ñ"}));
}
