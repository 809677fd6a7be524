#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/catalogo_columnas.h"
#include "core/mensajes.h"
#include "core/ui/combos.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>

namespace {

class CatalogoColumnas : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        G_Conexion.ejecuta("DELETE FROM APP_COLUMNAS WHERE TABLA = 'PRUEBA_CATALOGO'");
        G_Conexion.ejecuta(
            "INSERT INTO APP_COLUMNAS (TABLA, COLUMNA, DESCRIPCION, NIVEL, AYUDA, PROPIEDADES, ORDEN) VALUES "
            "('PRUEBA_CATALOGO', 'NOMBRE', 'Nombre', 10, 'Nombre del cliente', '', 2),"
            "('PRUEBA_CATALOGO', 'ID', 'Identificador', 10, '', 'PK', 0),"
            "('PRUEBA_CATALOGO', 'CODIGO', 'Código', 10, '', NULL, 1),"
            "('PRUEBA_CATALOGO', 'IMPORTE', 'Importe', 2, '', '', 3),"
            "('PRUEBA_CATALOGO', 'VACIA', '', 10, '', '', 4)");
    }
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        nivel_ = G_Usuario.NIVEL;
    }
    void TearDown() override
    {
        G_Usuario.NIVEL = nivel_;
        BaseDePrueba::TearDown();
    }
    static Recordset abrir(const QString& sql)
    {
        return BD_Datos::Abre_Recordset(sql, G_Error_SQL, cursor::adOpenKeyset, cursor::adLockReadOnly);
    }
    int nivel_ = 0;
};

TEST_F(CatalogoColumnas, CabecerasPorNivelYOrden)
{
    G_Usuario.NIVEL = 3;
    const DescripcionesColumnas d =
        Carga_Descripcion_Cabeceras("prueba_catalogo", "'id', 'CODIGO','NOMBRE','IMPORTE','VACIA'");
    ASSERT_EQ(d.size(), 4);  // IMPORTE is for levels 1 and 2 only
    EXPECT_EQ(d[0].COLUMNA, "ID");
    EXPECT_EQ(d[1].COLUMNA, "CODIGO");
    EXPECT_EQ(d[1].PROPIEDADES, "");  // NULL in the catalogue
    EXPECT_EQ(d[2].AYUDA, "Nombre del cliente");
    EXPECT_TRUE(mensajes::textos().isEmpty());

    struct Caso {
        const char* columna;
        bool claveAntes;
        const char* descripcion;
        bool claveDespues;
    };
    const Caso casos[] = {
        {"ID", false, "Identificador", true}, {"NOMBRE", true, "Nombre", false},
        {"IMPORTE", true, "IMPORTE", true},  // not visible at level 3: the name, esClave untouched
        {"codigo", false, "codigo", false},  // the match is case-sensitive
        {"VACIA", true, "VACIA", false},     // an empty caption gives the name
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        bool clave = c.claveAntes;
        EXPECT_EQ(Dame_Descripcion_Campo(d, c.columna, clave), QString::fromUtf8(c.descripcion));
        EXPECT_EQ(clave, c.claveDespues);
    }

    G_Usuario.NIVEL = 1;
    const DescripcionesColumnas todas = Carga_Descripcion_Cabeceras("PRUEBA_CATALOGO", QStringList{"IMPORTE"});
    bool clave = false;
    EXPECT_EQ(Dame_Descripcion_Campo(todas, "IMPORTE", clave), "Importe");
    // The first window's captions are its own: the second load did not replace them.
    EXPECT_EQ(Dame_Descripcion_Campo(d, "IMPORTE", clave), "IMPORTE");
}

TEST_F(CatalogoColumnas, TablaSinDescripciones)
{
    G_Usuario.NIVEL = 1;
    EXPECT_TRUE(Carga_Descripcion_Cabeceras("Usu_Inexistente", "'ID'").isEmpty());
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].texto, "Tabla Usu_Inexistente sin descripciones.");
    EXPECT_EQ(mensajes::mostrados()[0].titulo, TITULO_VELMO);

    // A column list carrying SQL is a name like any other, not part of the statement.
    mensajes::limpiar();
    EXPECT_TRUE(Carga_Descripcion_Cabeceras("PRUEBA_CATALOGO", QStringList{"ID') OR ('1'='1"}).isEmpty());
    EXPECT_EQ(mensajes::textos().size(), 1);
}

TEST_F(CatalogoColumnas, ComboConCamposYFilas)
{
    MultiColumnCombo combo;
    combo.setObjectName("CBB_CLIENTE");
    Recordset rs = abrir(
        "SELECT 1 AS ID, '  Uno  ' AS NOMBRE, 'zz' AS COMPRIMIDO, 'x' AS OTRO "
        "UNION ALL SELECT 2, NULL, 'yy', 'y'");
    Carga_Combo(&combo, rs, 2);
    EXPECT_EQ(combo.columns(), 4);
    EXPECT_EQ(combo.rows(), 2);
    EXPECT_EQ(combo.cell(0, 1), "Uno");
    EXPECT_EQ(combo.cell(1, 1), "");
    EXPECT_EQ(combo.cell(0, 2), "");   // COMPRIMIDO is not shown...
    EXPECT_EQ(combo.cell(0, 3), "x");  // ...and the later fields stay under their headers
    EXPECT_EQ(combo.maxDropDownRows(), 2);
    EXPECT_EQ(combo.displayColumn(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ASSERT_TRUE(Pon_Valor_Combo(&combo, 2));
    EXPECT_EQ(combo.value(), "2");
    ASSERT_TRUE(Pon_Valor_Combo(&combo, " 1 "));
    EXPECT_EQ(combo.value(), "1");
    EXPECT_FALSE(Pon_Valor_Combo(&combo, 3));
    EXPECT_EQ(combo.currentIndex(), -1);

    // A reload replaces the rows; more than 8 rows show 8 at a time; an empty recordset empties it.
    Recordset veinte = abrir(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
        "SELECT i AS ID, CONCAT('N', i) AS NOMBRE FROM n");
    Carga_Combo(&combo, veinte);
    EXPECT_EQ(combo.rows(), 20);
    EXPECT_EQ(combo.columns(), 2);
    EXPECT_EQ(combo.maxDropDownRows(), 8);
    Recordset vacio = abrir("SELECT 1 AS ID, 'a' AS NOMBRE FROM DUAL WHERE 1 = 0");
    Carga_Combo(&combo, vacio);
    EXPECT_EQ(combo.rows(), 0);

    MultiColumnCombo cuentas;
    cuentas.setObjectName("CBB_Tipo_Ctas");
    Recordset tipos = abrir("SELECT 'A' AS CODIGO, 'Activo' AS DESCRIPCION");
    Carga_Combo(&cuentas, tipos);
    EXPECT_EQ(cuentas.displayColumn(), 0);

    // The headers read in users' words, never a field's internal name or an expression.
    Recordset nombres = abrir(
        "SELECT 1 AS ID, 'a' AS CODIGO, 'b' AS DESCRIPCION_CORTA, 'c' AS `Fecha datos`, 1, 'd' AS COD_PLAN");
    Carga_Combo(&combo, nombres);
    QStringList cabeceras;
    for (int i = 0; i < combo.columns(); ++i)
        cabeceras << combo.model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(cabeceras, (QStringList{"ID", "Código", "Descripción corta", "Fecha datos", "", "Código plan"}));
}

}  // namespace
