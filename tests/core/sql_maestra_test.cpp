#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"
#include "core/sql_maestra.h"
#include "core/usuario.h"

#include <QDate>

namespace {

class SqlMaestra : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("DELETE FROM APP_SQLS");
    }
    static void guardar(const QString& codigo, const QString& texto, const QString& desde = "1900-01-01",
                        const QString& hasta = "2222-12-31")
    {
        con().ejecuta("INSERT INTO APP_SQLS (CODIGO, FECHA_INICIO, FECHA_FIN, SENTENCIA_SQL) VALUES (?, ?, ?, ?)",
                      {codigo, desde, hasta, texto});
    }
    static QString pedir(const QString& codigo, QString fecha, bool silencioso = false)
    {
        int tipo = 5;
        bool marca = false;
        return Dame_SQL_Maestra(codigo, tipo, marca, fecha, silencioso);
    }
};

TEST_F(SqlMaestra, ValidezIncluyeAmbosExtremos)
{
    guardar("LISTA", "  SELECT 1  ", "2024-01-01", "2024-12-31");
    struct Caso {
        const char* fecha;
        const char* texto;
        bool aviso;
    };
    const Caso casos[] = {{"31/12/2023", "", true},
                          {"01/01/2024", "SELECT 1", false},
                          {"31/12/2024", "SELECT 1", false},
                          {"01/01/2025", "", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha);
        mensajes::limpiar();
        EXPECT_EQ(pedir("LISTA", c.fecha), c.texto);
        EXPECT_EQ(mensajes::textos(),
                  c.aviso ? QStringList{QString(" NO_EXISTE_SQL->LISTA<-PARA->") + c.fecha + "<- "} : QStringList{});
    }
    mensajes::limpiar();
    EXPECT_EQ(pedir("LISTA", "01/01/2025", true), "");
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(SqlMaestra, FechaVaciaSeVuelveHoy)
{
    guardar("X", "SELECT 2");
    QString fecha;
    int tipo = 0;
    bool marca = false;
    EXPECT_EQ(Dame_SQL_Maestra("X", tipo, marca, fecha, false), "SELECT 2");
    EXPECT_EQ(fecha, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_TRUE(marca);
}

TEST_F(SqlMaestra, ReferenciasAnidadasYRepetidas)
{
    guardar("PRINCIPAL", "SELECT @SQL_CAMPOS FROM T WHERE @SQL_CAMPOS_EXTRA > 0 AND @SQL_CAMPOS IS NOT NULL");
    guardar("CAMPOS", "A, @SQL_B");
    guardar("CAMPOS_EXTRA", "Z");
    guardar("B", "B1");
    EXPECT_EQ(pedir("PRINCIPAL", ""), "SELECT A, B1 FROM T WHERE Z > 0 AND A, B1 IS NOT NULL");
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(SqlMaestra, AnidadaQueNoExisteQuedaVaciaConSuAviso)
{
    guardar("P", "SELECT 1 @SQL_FALTA");
    EXPECT_EQ(pedir("P", "01/06/2024", true), "SELECT 1 ");
    EXPECT_EQ(mensajes::textos(), QStringList{" NO_EXISTE_SQL->FALTA<-PARA->01/06/2024<- "});
}

TEST_F(SqlMaestra, ReferenciaCircularSeDetiene)
{
    guardar("UNO", "a @SQL_DOS");
    guardar("DOS", "b @SQL_UNO");
    EXPECT_EQ(pedir("UNO", ""), "a b ");
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].contains("UNO -> DOS -> UNO"));
}

TEST_F(SqlMaestra, DuplicadosAvisanUnaVezYUsanElPrimero)
{
    guardar("D", "primero");
    guardar("D", "segundo", "2000-01-01");
    EXPECT_EQ(pedir("D", "02/02/2020"), "primero");
    EXPECT_EQ(mensajes::textos(),
              QStringList{"ATENCION: Existe mas de una sentencia SQL con el código D para la fecha 02/02/2020"});
}

TEST_F(SqlMaestra, CodigoConComillasNoCambiaLaConsulta)
{
    guardar("A", "x");
    EXPECT_EQ(pedir("A' OR '1'='1", "", true), "");
}

TEST(ReemplazaParametros, OrdenDeLosPasos)
{
    G_Usuario.ID = "17";
    G_Usuario.NIVEL = 3;
    G_Usuario.Perfil = "2";
    struct Caso {
        const char* texto;
        Parametros_SQL p;
        const char* esperado;
    };
    Parametros_SQL vacio;
    Parametros_SQL conFecha;
    conFecha.FECHA_1 = "15/03/2024";
    Parametros_SQL fijos;
    fijos.AÑO_1 = 2023;
    fijos.MES_1 = 11;
    fijos.FECHA_1 = "15/03/2024";
    Parametros_SQL cadenas;
    cadenas.CADENA_1 = "@TABLA";
    cadenas.TABLA = "PRO_X";
    cadenas.CADENA_2 = "@USUARIO_1";
    cadenas.USUARIO_1 = "";
    Parametros_SQL numeros;
    numeros.NUMERO_1 = -4;
    numeros.VERSION_1 = 2;
    numeros.PROYECTO_1 = "88";
    const Caso casos[] = {
        {"@AÑO_1/@MES_1", vacio, "0/1"},
        {"@AÑO_1/@MES_1", conFecha, "2024/3"},
        {"@AÑO_1/@MES_1", fijos, "2023/11"},
        {"F=@FECHA_1", conFecha, "F='2024-03-15'"},
        {"@CADENA_1 @CADENA_2 @TABLA", cadenas, "@TABLA @USUARIO_1 PRO_X"},  // values are not searched again
        {"@NIVEL_1 @PERFIL_1", vacio, "3 2"},
        {"@NUMERO_1 v@VERSION_1 p@PROYECTO_1 @OTRO", numeros, "-4 v2 p88 @OTRO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Reemplaza_Parametros(QString::fromUtf8(c.texto), c.p), QString::fromUtf8(c.esperado));
    }
    G_Usuario = {};
}

// A value is inserted once and never read as statement text again, whatever it holds.
TEST(ReemplazaParametros, UnaSolaPasada)
{
    G_Usuario.ID = "17";
    G_Usuario.NIVEL = 3;
    G_Usuario.Perfil = "2";
    struct Caso {
        const char* nombre;
        const char* texto;
        const char* c1;
        const char* c2;
        const char* esperado;
    };
    const Caso casos[] = {
        // The caller doubled the quote as the contract asks; the value's own "@CADENA_2" must not open the quote.
        {"inyeccion", "WHERE N = '@CADENA_1' AND P = @PROYECTO_1", "x'' @CADENA_2", "' OR 1=1 --",
         "WHERE N = 'x'' @CADENA_2' AND P = 9"},
        {"completa con lo que sigue", "@CADENA_1LA", "@TAB", "", "@TABLA"},
        {"marcas del usuario", "@CADENA_1", "@NIVEL_1 @PERFIL_1 @USUARIO_1", "", "@NIVEL_1 @PERFIL_1 @USUARIO_1"},
        {"valor vacio junto a otra", "@CADENA_1@CADENA_2", "", "b", "b"},
        {"marca mas larga sin valor", "@CADENA_10 @CADENA_PREVIA_1", "a", "", "a0 previa"},
        {"arroba suelta", "a@b @ @@CADENA_1", "c", "", "a@b @ @c"},
        {"valor con la marca de una referencia", "@CADENA_1", "@SQL_OTRA", "", "@SQL_OTRA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Parametros_SQL p;
        p.CADENA_1 = QString::fromUtf8(c.c1);
        p.CADENA_2 = QString::fromUtf8(c.c2);
        p.CADENA_PREVIA_1 = "previa";
        p.TABLA = "PRO_X";
        p.PROYECTO_1 = "9";
        EXPECT_EQ(Reemplaza_Parametros(QString::fromUtf8(c.texto), p), QString::fromUtf8(c.esperado));
    }
    G_Usuario = {};
}

}  // namespace
