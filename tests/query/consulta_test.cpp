#include "tabla_prueba.h"

#include "core/bd_datos.h"
#include "core/mensajes.h"
#include "query/consulta.h"

using namespace filtro;

namespace {
Filtro filtroCon(QVector<Condicion> cs, QStringList orden = {})
{
    return {{"NOMBRE"}, std::move(orden), std::move(cs)};
}
Condicion c(const char* col, Operador op, const QString& valor, Enlace e = Enlace::Ninguno)
{
    return {e, col, op, valor};
}
}  // namespace

TEST_F(TablaFiltro, CadaOperadorYTipoDevuelveLasFilasEsperadas)
{
    using O = Operador;
    struct Caso {
        const char* col;
        Operador op;
        const char* valor;
        QList<int> ids;
    };
    const Caso casos[] = {
        {"NOMBRE", O::Igual, "O'Brien", {1}},
        {"NOMBRE", O::Igual, "ana", {3}},  // the column's collation ignores case
        {"NOMBRE", O::Contiene, "%", {2}},
        {"NOMBRE", O::Contiene, "a_", {4}},
        {"NOMBRE", O::TerminaPor, "'Brien", {1}},
        {"NOMBRE", O::EmpiezaPor, "50%", {2}},
        {"NOMBRE", O::Distinto, "Ana", {1, 2, 4, 5}},  // NULL is never different from anything
        {"NOMBRE", O::Contiene, " AND y ORDER ", {5}},
        {"IMPORTE", O::Mayor, "1.000,00", {2, 5, 6}},
        {"IMPORTE", O::Igual, "0,01", {3}},
        {"IMPORTE", O::MenorOIgual, "10,5", {1, 3}},
        {"IMPORTE", O::Mayor, "30000", {6}},
        {"IMPORTE", O::MayorOIgual, "30.000,01", {6}},
        {"IMPORTE", O::Distinto, "0,01", {1, 2, 5, 6}},
        {"IMPORTE", O::EmpiezaPor, "1234,5", {2}},
        {"CANTIDAD", O::Mayor, "-3", {1, 2, 5, 6}},
        {"CANTIDAD", O::Menor, "0", {3}},
        {"CANTIDAD", O::Igual, "5", {1}},
        {"CANTIDAD", O::Mayor, "4,5", {1, 2, 6}},
        {"CANTIDAD", O::EmpiezaPor, "1", {2}},
        {"FECHA", O::Igual, "15/03/2010", {1, 6}},
        {"FECHA", O::Mayor, "15/3/2010", {2, 5}},
        {"FECHA", O::MenorOIgual, "31/12/2009", {3}},
        {"FECHA", O::Contiene, "16/03/2010", {2}},
        {"MOMENTO", O::Igual, "15/03/2010", {1}},  // a date-and-time column compares by its day
        {"MOMENTO", O::Menor, "16/03/2010", {1, 3}},
        {"CLIENTE", O::Igual, "1", {1, 3}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.col) + " " + nombreOperador(k.op).toStdString() + " " + k.valor);
        Recordset rs = lanzar(catalogo(), filtroCon({c(k.col, k.op, k.valor)}));
        ASSERT_TRUE(rs.estaAbierto());
        EXPECT_EQ(idsOrdenados(rs), k.ids);
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(TablaFiltro, InyeccionEnUnValorNoDevuelveMasFilasNiCambiaNada)
{
    const char* valores[] = {"' OR '1'='1", "x' OR 1=1 -- ", "'; DELETE FROM PRUEBA_FILTRO; --", "%' OR NOMBRE LIKE '%",
                             "\\' OR 1=1 #"};
    for (const char* v : valores)
        for (Operador op : {Operador::Igual, Operador::Distinto, Operador::Contiene}) {
            SCOPED_TRACE(std::string(v) + " " + nombreOperador(op).toStdString());
            Recordset rs = lanzar(catalogo(), filtroCon({c("NOMBRE", op, v)}));
            ASSERT_TRUE(rs.estaAbierto());
            EXPECT_EQ(idsOrdenados(rs), op == Operador::Distinto ? QList<int>({1, 2, 3, 4, 5}) : QList<int>());
        }
    // A number or date column refuses such text before any statement runs.
    EXPECT_THROW(consultaFinal(catalogo(), filtroCon({c("CANTIDAD", Operador::Igual, "1 OR 1=1")})), ErrorEjecucion);
    EXPECT_THROW(consultaFinal(catalogo(), filtroCon({c("FECHA", Operador::Igual, "1/1/2010' OR '1")})),
                 ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRUEBA_FILTRO"), 6);
}

TEST_F(TablaFiltro, CondicionesSeUnenConLaPrecedenciaDeSql)
{
    // A: CANTIDAD > 0 (1, 2, 6)   B: CLIENTE = 1 (1, 3)   C: FECHA = 15/03/2010 (1, 6)
    const Condicion a = c("CANTIDAD", Operador::Mayor, "0");
    auto b = [](Enlace e) { return c("CLIENTE", Operador::Igual, "1", e); };
    auto cc = [](Enlace e) { return c("FECHA", Operador::Igual, "15/03/2010", e); };
    Recordset ayBoC = lanzar(catalogo(), filtroCon({a, b(Enlace::Y), cc(Enlace::O)}));
    EXPECT_EQ(idsOrdenados(ayBoC), QList<int>({1, 6}));  // (A and B) or C
    Recordset aoByC = lanzar(catalogo(), filtroCon({a, b(Enlace::O), cc(Enlace::Y)}));
    EXPECT_EQ(idsOrdenados(aoByC), QList<int>({1, 2, 6}));  // A or (B and C)
}

TEST_F(TablaFiltro, ResultadoTieneLasClavesYLuegoLasColumnasMostradasEnOrden)
{
    const Filtro f{{"IMPORTE", "NOMBRE"}, {"FECHA", "NOMBRE"}, {c("CANTIDAD", Operador::Mayor, "0")}};
    const Consulta q = consultaFinal(catalogo(), f);
    EXPECT_EQ(q.sql, "SELECT ID, IMPORTE, NOMBRE FROM PRUEBA_FILTRO WHERE CANTIDAD > ? ORDER BY FECHA, NOMBRE");
    EXPECT_EQ(textoConsulta(catalogo(), f), " SELECT * FROM PRUEBA_FILTRO WHERE CANTIDAD > 0 ORDER BY FECHA, NOMBRE");

    G_Descripciones_Columnas.clear();
    Recordset rs = lanzar(catalogo(), f);
    ASSERT_TRUE(rs.estaAbierto());
    ASSERT_EQ(G_Descripciones_Columnas.size(), rs.FieldCount());
    QStringList columnas, titulos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        columnas << rs.Column(i).name.toUpper();
        titulos << G_Descripciones_Columnas[i].DESCRIPCION;
        EXPECT_EQ(G_Descripciones_Columnas[i].COLUMNA, columnas.last());
    }
    EXPECT_EQ(titulos, QStringList({"Identificador", "Importe", "Nombre"}));
    EXPECT_EQ(G_Descripciones_Columnas[0].PROPIEDADES, "PK");
    EXPECT_EQ(ids(rs), QList<int>({6, 1, 2}));  // by FECHA then NOMBRE, NULL first
}

TEST_F(TablaFiltro, ColumnaFueraDelCatalogoNoLlegaAlaConsulta)
{
    EXPECT_THROW(consultaFinal(catalogo(), Filtro{{"OCULTA"}, {}, {}}), ErrorEjecucion);
    EXPECT_THROW(consultaFinal(catalogo(), Filtro{{"NOMBRE"}, {"NOMBRE; DROP TABLE X"}, {}}), ErrorEjecucion);
    EXPECT_THROW(consultaFinal(catalogo(), filtroCon({c("OCULTA", Operador::Igual, "x")})), ErrorEjecucion);
}

TEST_F(TablaFiltro, ProyectosMuestranElNombreDelAuditorConUnionExterna)
{
    Conexion& db = G_Conexion;
    db.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (9101, 9102, 9103)");
    db.ejecuta("DELETE FROM USU_AUDITORES WHERE ID IN (9101, 9102)");
    db.ejecuta(
        "INSERT INTO USU_AUDITORES (ID, CODIGO, RAZON_SOCIAL) VALUES (9101, 'Z', 'Zeta Auditores'), "
        "(9102, 'A', 'Alfa, S.L.')");
    db.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, AUDITOR) VALUES (9101, 'P1', 9101), (9102, 'P2', 9102), "
        "(9103, 'P3', NULL)");
    const auto cat = leerCatalogo("USU_PROYECTOS");
    ASSERT_TRUE(cat);
    const Filtro f{{"CODIGO", "AUDITOR"}, {"AUDITOR"}, {c("CODIGO", Operador::EmpiezaPor, "P")}};
    const Consulta q = consultaFinal(*cat, f);
    EXPECT_EQ(q.sql,
              "SELECT A.ID, A.CODIGO, B.RAZON_SOCIAL AS AUDITOR FROM USU_PROYECTOS A LEFT OUTER JOIN "
              "USU_AUDITORES B ON (B.ID = A.AUDITOR) WHERE A.CODIGO LIKE ? ESCAPE '!' ORDER BY B.RAZON_SOCIAL");
    Recordset rs = lanzar(*cat, f);
    ASSERT_TRUE(rs.estaAbierto());
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas << rs.Fields("CODIGO").toString() + ":" + rs.Fields("AUDITOR").toString();
    EXPECT_EQ(filas, QStringList({"P3:", "P2:Alfa, S.L.", "P1:Zeta Auditores"}));
    EXPECT_EQ(G_Descripciones_Columnas.at(2).COLUMNA, "AUDITOR");

    // Without the auditor shown, no join: the sort stays on the identifier.
    const Consulta sin = consultaFinal(*cat, Filtro{{"CODIGO"}, {"AUDITOR"}, {}});
    EXPECT_EQ(sin.sql, "SELECT ID, CODIGO FROM USU_PROYECTOS ORDER BY AUDITOR");
}
