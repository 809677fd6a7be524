#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "imports/modelos_excel.h"

namespace modelos_excel {
namespace {

class ModelosExcel : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO LIKE 'PRUEBA%' OR CODIGO LIKE 'O''%'");
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO LIKE 'PRUEBA%' OR CODIGO LIKE 'O''%'");
    }
    static Modelo diario(const QString& codigo, QList<Columna> columnas)
    {
        Modelo m;
        m.codigo = codigo;
        m.tipo = "DIARIO";
        m.filaUno = true;
        m.puntoDecimal = true;
        m.formatoFechas = 3;
        m.columnaDH = true;
        m.columnas = columnas;
        return m;
    }
    static QStringList detalle(const QString& codigo)
    {
        return filasTexto(
            "SELECT ORDEN, DESCRIPCION, CAMPO_ASTOS FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = ? "
            "ORDER BY ORDEN",
            {codigo}, '/');
    }
};

TEST_F(ModelosExcel, GuardaLeeReemplazaYEliminaUnModelo)
{
    guarda(con(), diario("  prueba norte ", {{"Cuenta", 3}, {"Notas", 0}, {"Debe", 6}}));
    const auto m = lee(con(), "PRUEBA NORTE");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->descripcion, "Modelo de importación: PRUEBA NORTE");
    EXPECT_TRUE(m->filaUno && m->puntoDecimal && m->columnaDH);
    EXPECT_FALSE(m->signo);
    EXPECT_EQ(m->formatoFechas, 3);
    EXPECT_EQ(detalle("PRUEBA NORTE"), (QStringList{"1/Cuenta/3", "2/Notas/-1", "3/Debe/6"}));
    EXPECT_EQ(lista(con(), "DIARIO").filter("PRUEBA"), QStringList{"PRUEBA NORTE"});
    EXPECT_TRUE(lista(con(), "SUBCUENTAS").filter("PRUEBA").isEmpty());

    // a save under the same code replaces header and rows whole
    Modelo nuevo = diario("PRUEBA NORTE", {{"Cuenta", 3}});
    nuevo.descripcion = "Banco del norte";
    guarda(con(), nuevo);
    EXPECT_EQ(lee(con(), "PRUEBA NORTE")->descripcion, "Banco del norte");
    EXPECT_EQ(detalle("PRUEBA NORTE"), QStringList{"1/Cuenta/3"});

    elimina(con(), "PRUEBA NORTE");
    EXPECT_FALSE(lee(con(), "PRUEBA NORTE"));
    EXPECT_TRUE(detalle("PRUEBA NORTE").isEmpty());
}

TEST_F(ModelosExcel, UnCodigoConComillasEsSoloUnCodigo)
{
    guarda(con(), diario("o'brien", {{"Cuenta", 3}}));
    EXPECT_TRUE(existe(con(), "O'BRIEN"));
    EXPECT_EQ(detalle("O'BRIEN"), QStringList{"1/Cuenta/3"});
    elimina(con(), "O'BRIEN' OR '1'='1");
    EXPECT_TRUE(existe(con(), "O'BRIEN"));
}

TEST_F(ModelosExcel, UnGuardadoQueFallaDejaElModeloAnteriorEntero)
{
    guarda(con(), diario("PRUEBA SUR", {{"Cuenta", 3}, {"Debe", 6}}));
    // a column name longer than its column: the server refuses the second row of the new model
    EXPECT_THROW(guarda(con(), diario("PRUEBA SUR", {{"Cuenta", 4}, {QString(300, u'x'), 6}})), ErrorEjecucion);
    EXPECT_EQ(detalle("PRUEBA SUR"), (QStringList{"1/Cuenta/3", "2/Debe/6"}));
    EXPECT_TRUE(existe(con(), "PRUEBA SUR"));
}

}  // namespace
}  // namespace modelos_excel
