#include "core/esquema.h"
#include "support/db/base_prueba.h"

#include "accounting/modelos_balance.h"
#include "core/conexion.h"

#include <QCoreApplication>

using namespace modelos_balance;

namespace {

Linea linea(const char* p, const char* s, const char* l, int nivel, const char* bloque = "", const char* formula = "",
            bool pyg = false)
{
    Linea x{p, s, l, nivel};
    x.sumariaBloque = bloque;
    x.formula = formula;
    x.ctaPyg = pyg;
    return x;
}

class ModelosBalance : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
    }
    void TearDown() override
    {
        BaseDePrueba::TearDown();
        borrar();
    }
    static void borrar()
    {
        for (const char* t :
             {"USU_CON_BALANCES_CAB", "USU_CON_BALANCES_DET", "PRO_CON_BALANCES_CAB", "PRO_CON_BALANCES_DET"})
            G_Conexion.ejecuta(QString("DELETE FROM ") + t + " WHERE COD_PLAN = 'PB'");
    }
    // The stored lines of a model as "key level block|bloque formula pyg" texts.
    static QStringList guardadas(const Ambito& a, const QString& codigo)
    {
        Recordset rs =
            G_Conexion.consulta("SELECT CONCATENADO, NIVEL, SUMARIA_II, BLOQUE, FORMULA, CTA_PYG FROM " + a.lineas +
                                    " WHERE COD_PLAN = 'PB' AND COD_GRUPO = 'G1' AND "
                                    "ID_PROYECTO = ? AND COD_BALANCE = ? ORDER BY CONCATENADO",
                                {a.idProyecto, codigo});
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i)
                c << rs.Fields(i).toString();
            out << c.join(' ');
        }
        return out;
    }
    const Ambito plantillas = ambito("", 0);
    const Ambito proyecto = ambito("PROYECTO", 77);
};

}  // namespace

TEST(FormulaDeBalance, SumaYRestaConCondiciones)
{
    struct Caso {
        const char* formula;
        QMap<QString, LineaCalculada> lineas;
        Importe total;
    };
    const Caso casos[] = {
        {"1101+1102-1103", {{"1101", {10000, ""}}, {"1102", {5000, ""}}, {"1103", {3000, ""}}}, 12000},
        {"1101+1102-1103", {{"1101", {10000, ""}}, {"1102", {5000, ""}}, {"1103", {-3000, "+"}}}, 15000},
        {"1101+1102-1103", {{"1101", {10000, "-"}}, {"1102", {5000, " "}}, {"1103", {3000, ""}}}, 2000},
        {"1101+9999-1103", {{"1101", {10000, ""}}, {"1103", {3000, ""}}}, 7000},
        {"1101-1102+1103-1104",
         {{"1101", {1000, ""}}, {"1102", {200, ""}}, {"1103", {30, ""}}, {"1104", {4, ""}}},
         826},
        {"10105+10106", {{"10105", {1, ""}}, {"10106", {2, ""}}, {"1010", {1000, ""}}}, 3},
        {"1101 +1102", {{"1101", {10000, ""}}, {"1102", {5000, ""}}}, 5000},
        {"", {{"1101", {10000, ""}}}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(evaluaFormula(c.formula, c.lineas), c.total);
    }
}

TEST(LineasDeBalance, NumeracionDeNuevaLinea)
{
    struct Caso {
        const char* p;
        const char* s;
        const char* l;
        const char* np;
        const char* ns;
        const char* nl;
    };
    const Caso casos[] = {
        {"3", "2", "17", "3", "2", "18"}, {"3", "1", "45", "4", "1", "01"},  {"3", "2", "", "3", "2", "01"},
        {"1", "1", "07", "1", "1", "08"}, {"9", "2", "45", "10", "1", "01"},
    };
    EXPECT_EQ(nuevaLinea(nullptr)->concatenado(), "1101");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.p) + "/" + c.s + "/" + c.l);
        const Linea anterior = linea(c.p, c.s, c.l, 0);
        const auto n = nuevaLinea(&anterior);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->pagina + "|" + n->lado + "|" + n->linea, QString(c.np) + "|" + c.ns + "|" + c.nl);
    }
    for (const char* lado : {"1", "2"}) {
        const Linea llena = linea("10", lado, "45", 0);
        EXPECT_FALSE(nuevaLinea(&llena));
    }
}

TEST(LineasDeBalance, OrdenYComprobaciones)
{
    QVector<Linea> ls{linea("10", "1", "01", 0), linea("9", "1", "01", 0), linea("2", "2", "01", 0),
                      linea("2", "1", "03", 0)};
    ordenar(ls);
    QStringList claves;
    for (const auto& l : ls)
        claves << l.concatenado();
    EXPECT_EQ(claves, QStringList({"2103", "2201", "9101", "10101"}));

    const QString det = "\r\nPágina: 2\r\nLínea : 05\r\nLado  : 1";
    struct Caso {
        QVector<Linea> lineas;
        const char* codigo;
        const char* plan;
        const char* grupo;
        QString mensaje;
    };
    const Caso casos[] = {
        {{}, "A", "PB", "G1", "Sin lineas de balance."},
        {{linea("1", "1", "01", 0)}, "  ", "PB", "G1", "Debe completar el campo Código balance."},
        {{linea("1", "1", "01", 0)}, "A", "", "G1", "Debe seleccionar un plan balance."},
        {{linea("1", "1", "01", 0)}, "A", "PB", "", "Debe seleccionar un grupo de sumarias."},
        {{linea("1", "1", "01", 1), linea("2", "1", "05", -1), linea("", "1", "05", 1)},
         "A",
         "PB",
         "G1",
         "Falta definir nivel: " + det},
        {{linea("2", "1", "05", 3)}, "A", "PB", "G1", "Falta definir sumaria(bloque): " + det},
        {{linea("2", "1", "", 3)},
         "A",
         "PB",
         "G1",
         "Falta definir página,línea y fila: \r\nPágina: 2\r\nLínea : \r\nLado  : 1"},
        {{linea("2", "1", "05", 2), linea("1", "1", "01", 0), linea("2", "1", "05", 3, "410(2)")},
         "A",
         "PB",
         "G1",
         "Hay dos líneas con la misma página, lado y línea: " + det},
        {{linea("2", "1", "05", 2), linea("2", "1", "06", 3, "410(2)")}, "A", "PB", "G1", ""},
        // A formula's operands: each a line computed before it (a greater level), else the working balance
        // would count it 0 without a word. A leading "-" and a level-3 line's formula are not operands.
        {{linea("2", "1", "05", 1, "", "2106-2107+2108"), linea("2", "1", "06", 3, "410(2)"),
          linea("2", "1", "07", 2, "", "-2106"), linea("2", "1", "08", 3, "410(3)", "9999")},
         "A",
         "PB",
         "G1",
         ""},
        {{linea("2", "1", "05", 1, "", "2106+2199"), linea("2", "1", "06", 3, "410(2)")},
         "A",
         "PB",
         "G1",
         "La fórmula nombra la línea «2199», que no existe en este balance: " + det},
        {{linea("2", "1", "05", 1, "", "2106 +2106"), linea("2", "1", "06", 3, "410(2)")},
         "A",
         "PB",
         "G1",
         "La fórmula nombra la línea «2106 », que no existe en este balance: " + det},
        {{linea("2", "1", "05", 1, "", "2106-2105"), linea("2", "1", "06", 3, "410(2)")},
         "A",
         "PB",
         "G1",
         "La fórmula nombra la línea «2105», de nivel 1: una fórmula de nivel 1 solo puede usar líneas de nivel "
         "mayor, que se calculan antes: " +
             det},
        {{linea("2", "1", "04", 1, "", "2105"), linea("2", "1", "05", 1, "", "2104")},
         "A",
         "PB",
         "G1",
         "La fórmula nombra la línea «2105», de nivel 1: una fórmula de nivel 1 solo puede usar líneas de nivel "
         "mayor, que se calculan antes: \r\nPágina: 2\r\nLínea : 04\r\nLado  : 1"},
        {{linea("2", "1", "05", 0, "", "2104"), linea("2", "1", "04", 1, "", "2105")},
         "A",
         "PB",
         "G1",
         "La fórmula nombra la línea «2105», de nivel 0: una fórmula de nivel 1 solo puede usar líneas de nivel "
         "mayor, que se calculan antes: \r\nPágina: 2\r\nLínea : 04\r\nLado  : 1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        EXPECT_EQ(validar(c.lineas, c.codigo, c.plan, c.grupo), c.mensaje);
    }
}

TEST(LineasDeBalance, CeldasYAmbito)
{
    EXPECT_EQ(parteSumariaBloque("410(2)"), std::make_pair(QString("410"), 2));
    EXPECT_EQ(parteSumariaBloque(""), std::make_pair(QString(), 0));
    EXPECT_EQ(normalizaCodigo("  bal_1 "), "BAL_1");
    EXPECT_EQ(listaBloques({{"B1", "1", "Caja"}, {"B2", "2", "Bancos"}}), "B1(1)\tCaja|B2(2)\tBancos|");
    EXPECT_EQ(listaBloques({}), "");
    struct Caso {
        const char* parametro;
        bool proyecto;
        int id;
        const char* cabecera;
    };
    const Caso casos[] = {{"PROYECTO", true, 70000, "PRO_CON_BALANCES_CAB"},
                          {"proyecto", false, -999, "USU_CON_BALANCES_CAB"},
                          {"", false, -999, "USU_CON_BALANCES_CAB"}};
    for (const auto& c : casos) {
        const Ambito a = ambito(c.parametro, 70000);  // a project id past 16 bits
        EXPECT_EQ(a.proyecto, c.proyecto);
        EXPECT_EQ(a.idProyecto, c.id);
        EXPECT_EQ(a.cabecera, c.cabecera);
    }
}

TEST_F(ModelosBalance, GuardaYReescribeConMenosLineas)
{
    const QString codigo = normalizaCodigo(" bal'1 ");
    guardar(con(), plantillas, "PB", "G1", codigo, "  Balance  ", 1,
            {linea("2", "1", "05", 3, "410(2)"), linea("1", "1", "01", 0, "", "2105"),
             linea("10", "1", "05", 3, "129(1)", "", true)});
    EXPECT_EQ(guardadas(plantillas, "BAL'1"), QStringList({"10105 3 129 1  1", "1101 0  0 2105 0", "2105 3 410 2  0"}));
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB",
                          "CODIGO = 'BAL''1' AND ACTIVO = 1 AND DESCRIPCION = 'Balance' "
                          "AND COMPRIMIDO = 1 AND TIPO = 'BTS'"),
              1);
    con().ejecuta("UPDATE USU_CON_BALANCES_CAB SET ACTIVO = 0, BLOQUEO_SISTEMA = 1 WHERE CODIGO = 'BAL''1'");

    guardar(con(), plantillas, "PB", "G1", "BAL'1", "Otro", std::nullopt, {linea("1", "1", "01", 0)});
    EXPECT_EQ(guardadas(plantillas, "BAL'1"), QStringList({"1101 0  0  0"}));
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB",
                          "CODIGO = 'BAL''1' AND ACTIVO = 0 AND BLOQUEO_SISTEMA = 0 "
                          "AND COMPRIMIDO = 1"),
              1);
    // The same code in the project scope is another model.
    EXPECT_FALSE(existe(con(), proyecto, "PB", "G1", "BAL'1"));
}

TEST_F(ModelosBalance, GuardadoFallidoDejaElModeloComoEstaba)
{
    guardar(con(), proyecto, "PB", "G1", "B1", "Uno", std::nullopt,
            {linea("1", "1", "01", 0), linea("1", "1", "02", 0)});
    const QStringList antes = guardadas(proyecto, "B1");
    // A page the table cannot hold fails the second insert, after the old lines were deleted.
    EXPECT_THROW(guardar(con(), proyecto, "PB", "G1", "B1", "Cambiado", std::nullopt,
                         {linea("1", "1", "01", 0), linea("x", "1", "03", 0)}),
                 ErrorEjecucion);
    EXPECT_EQ(guardadas(proyecto, "B1"), antes);
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_CAB", "CODIGO = 'B1' AND DESCRIPCION = 'Uno'"), 1);
    // Two lines with one key: refused whole.
    EXPECT_THROW(guardar(con(), proyecto, "PB", "G1", "B2", "Dos", std::nullopt,
                         {linea("1", "1", "01", 0), linea("1", "1", "01", 1)}),
                 ErrorEjecucion);
    EXPECT_FALSE(existe(con(), proyecto, "PB", "G1", "B2"));
}

TEST_F(ModelosBalance, ProteccionDelBorrado)
{
    guardar(con(), plantillas, "PB", "G1", "LIBRE", "", std::nullopt, {linea("1", "1", "01", 0)});
    guardar(con(), plantillas, "PB", "G1", "FIJO", "", std::nullopt, {linea("1", "1", "01", 0)});
    con().ejecuta("UPDATE USU_CON_BALANCES_CAB SET BLOQUEO_SISTEMA = 1 WHERE CODIGO = 'FIJO'");
    guardar(con(), proyecto, "PB", "G1", kModeloSistema, "", std::nullopt, {linea("1", "1", "01", 0)});
    guardar(con(), proyecto, "PB", "G1", "FIJO", "", std::nullopt, {linea("1", "1", "01", 0)});

    struct Caso {
        const Ambito* a;
        QString codigo;
        const char* rechazo;
    };
    const Caso casos[] = {
        {&plantillas, "FIJO", "Balance bloqueado por sistema."},
        {&plantillas, "LIBRE", ""},
        {&proyecto, kModeloSistema, "No es posible eliminar modelos de balance de sistema."},
        {&proyecto, "FIJO", ""},  // project models are never locked
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        EXPECT_EQ(rechazoEliminar(con(), *c.a, "PB", "G1", c.codigo), c.rechazo);
    }
    EXPECT_EQ(eliminar(con(), plantillas, "PB", "G1", "LIBRE"), 1);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'LIBRE'"), 0);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB", "CODIGO = 'FIJO'"), 1);
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_CAB", "CODIGO = 'FIJO'"), 1);
}

TEST_F(ModelosBalance, CopiaAPlantillasConSuResultado)
{
    guardar(con(), proyecto, "PB", "G1", "BP", "Del proyecto", std::nullopt,
            {linea("1", "1", "01", 3, "129(1)", "", true), linea("1", "1", "02", 0, "", "1101")});
    guardar(con(), plantillas, "PB", "G1", "BP", "Ya existe", std::nullopt, {linea("1", "1", "01", 0)});
    const auto enProyectos = modelosDeProyectos(con(), "PB");
    ASSERT_EQ(enProyectos.size(), 1);
    EXPECT_EQ(enProyectos[0].idProyecto, 77);

    EXPECT_THROW(copiarAPlantillas(con(), "PB", "G1", 77, "BP", "BP"), ErrorEjecucion);
    EXPECT_EQ(guardadas(plantillas, "BP"), QStringList({"1101 0  0  0"}));
    copiarAPlantillas(con(), "PB", "G1", 77, "BP", "BP2");
    EXPECT_EQ(guardadas(plantillas, "BP2"), QStringList({"1101 3 129 1  1", "1102 0  0 1101 0"}));
    EXPECT_EQ(
        contarFilas("USU_CON_BALANCES_CAB", "CODIGO = 'BP2' AND ID_PROYECTO = -999 AND DESCRIPCION = 'Del proyecto'"),
        1);
}

TEST_F(ModelosBalance, ColumnaComprimidoOpcional)
{
    EXPECT_TRUE(tieneComprimido(con(), "USU_CON_BALANCES_CAB"));
    // Another database of the server with the column does not decide for ours, which lacks it.
    const QString otra = "velmo_otra_" + QString::number(QCoreApplication::applicationPid());
    con().ejecuta("CREATE DATABASE IF NOT EXISTS " + otra);
    con().ejecuta("CREATE TABLE " + otra + ".USU_CON_BALANCES_CAB (COMPRIMIDO INT)");
    esquema::Ejecuta_En_Su_Lugar(con(), "ALTER TABLE USU_CON_BALANCES_CAB DROP COLUMN COMPRIMIDO");
    const bool sinColumna = tieneComprimido(con(), "USU_CON_BALANCES_CAB");
    guardar(con(), plantillas, "PB", "G1", "SINC", "", 1, {linea("1", "1", "01", 0)});
    const auto lista = listar(con(), plantillas, "PB", "G1");
    esquema::Ejecuta_En_Su_Lugar(con(),
                                 "ALTER TABLE USU_CON_BALANCES_CAB ADD COLUMN COMPRIMIDO SMALLINT NULL DEFAULT 0");
    con().ejecuta("DROP DATABASE " + otra);
    EXPECT_FALSE(sinColumna);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_TRUE(lista[0].comprimido.isNull());
    EXPECT_EQ(listar(con(), plantillas, "PB", "G1")[0].comprimido.toInt(), 0);
}
