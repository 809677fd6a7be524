#include "support/db/base_prueba.h"

#include "core/impresion_predeterminada.h"
#include "core/mensajes.h"

namespace {

class ImpresionDeLaInstalacion : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Impresion_Predeterminada = {};
        con().BeginTrans();  // changes to the shipped row go with the rollback
    }
    void TearDown() override
    {
        G_Impresion_Predeterminada = {};
        BaseDePrueba::TearDown();
    }
    static void cambiar(const QString& asignaciones)
    {
        con().ejecuta("UPDATE USU_IMPRESION_CONFIGURACION SET " + asignaciones +
                      " WHERE IMP_USUARIO = 0 AND IMP_COD_CONFIGURACION = 'CONFIG_VELMO'");
    }
};

TEST_F(ImpresionDeLaInstalacion, CargaLaFilaDeLaInstalacion)
{
    // Left and right margins are read in the opposite order to the record's; each lands in its own field.
    cambiar(
        "IMP_MARGEN_IZQUIERDO = 1000, IMP_MARGEN_DERECHO = 500, IMP_INDENT_DERECHA = 30, IMP_INDENT_IZQUIERDA = 20, "
        "IMP_IMPRESORA = 'Oficina 2'");
    // Rows that are never read: another user's, and another configuration of the installation.
    con().ejecuta(
        "INSERT INTO USU_IMPRESION_CONFIGURACION (IMP_USUARIO, IMP_COD_CONFIGURACION, IMP_PREDETERMINADO, "
        "IMP_TIPO_LETRA) "
        "VALUES (5, 'CONFIG_VELMO', 1, 'Courier'), (0, 'OTRA', 1, 'Times')");
    Carga_Arr_Impresion_Predeterminada();
    const ImpresionPredeterminada& g = G_Impresion_Predeterminada;
    EXPECT_EQ(g.IMP_USUARIO, "0");
    EXPECT_EQ(g.IMP_TIPO_LETRA, "Arial");
    EXPECT_EQ(g.IMP_TAMAGNO_LETRA, 9);
    EXPECT_EQ(g.IMP_ORIENTACION, 1);
    EXPECT_EQ(g.IMP_MARGEN_SUPERIOR, 1440);
    EXPECT_EQ(g.IMP_MARGEN_INFERIOR, 1440);
    EXPECT_EQ(g.IMP_MARGEN_IZQUIERDO, 1000);
    EXPECT_EQ(g.IMP_MARGEN_DERECHO, 500);
    EXPECT_EQ(g.IMP_INDENT_DERECHA, 30);
    EXPECT_EQ(g.IMP_INDENT_IZQUIERDA, 20);
    EXPECT_EQ(g.IMP_SALIDA_IMPRESORA, 1);
    EXPECT_EQ(g.IMP_IMPRESORA, "Oficina 2");
    EXPECT_EQ(g.IMP_COLOR, 1);
    EXPECT_EQ(g.IMP_PAGINACION, 1);
    EXPECT_EQ(g.IMP_CONFIDENCIAL, 0);
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(ImpresionDeLaInstalacion, SinFilaPredeterminadaNadaCambia)
{
    Carga_Arr_Impresion_Predeterminada();
    cambiar("IMP_PREDETERMINADO = 0, IMP_TIPO_LETRA = 'Courier'");
    Carga_Arr_Impresion_Predeterminada();
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_TIPO_LETRA, "Arial");  // the previous load stays
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_MARGEN_IZQUIERDO, 1080);
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(ImpresionDeLaInstalacion, ValorNuloVaAlControlDeErroresYElRestoSeCopia)
{
    cambiar("IMP_TIPO_LETRA = NULL, IMP_COLOR = 0, IMP_MARGEN_DERECHO = 700");
    G_Impresion_Predeterminada.IMP_TIPO_LETRA = "anterior";
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    Carga_Arr_Impresion_Predeterminada();
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_TRUE(mensajes::mostrados().front().texto.contains("Proceso : Carga_Arr_Impresion_Predeterminada"));
    EXPECT_TRUE(mensajes::mostrados().front().texto.contains("IMP_TIPO_LETRA"));
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_TIPO_LETRA, "anterior");
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_MARGEN_DERECHO, 700);
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_COLOR, 0);
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_ORIENTACION, 1);
}

}  // namespace
