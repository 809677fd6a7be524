#include "visor_prueba.h"

#include "ledger/visor_diario.h"

using namespace visor_diario;

namespace {

// The selected lines as "entry:account", in the order they come, and the shape of the result.
QString visorLineas(const ResultadoDiario& r, bool contrapartidas)
{
    if (r.estado == Estado::SinAsientos)
        return "sin asientos";
    if (r.estado == Estado::SinLineas)
        return "sin lineas";
    QStringList l;
    Recordset rs = r.filas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        l << rs.Fields(contrapartidas ? 0 : 3).toString() + ":" + rs.Fields(contrapartidas ? 3 : 0).toString();
    return l.join(' ');
}

}  // namespace

TEST_F(VisorPrueba, SeleccionDeLineasSegunOpciones)
{
    struct Caso {
        const char* nombre;
        Seleccion s;
        OpcionesDiario o;
        const char* lineas;
    };
    OpcionesDiario contra;
    contra.contrapartidas = true;
    OpcionesDiario ajustes = contra;
    ajustes.ajustes = true;
    OpcionesDiario sinApertura;
    sinApertura.sinApertura = true;
    sinApertura.apertura = "1";
    OpcionesDiario aperturaNoNumero = sinApertura;
    aperturaNoNumero.apertura = "1) OR (1=1";
    OpcionesDiario especiales;
    especiales.regularizacion = true;
    especiales.cierre = "7";
    OpcionesDiario especialesSinCierre = especiales;
    especialesSinCierre.cierre = "";
    OpcionesDiario ajustesSinContra;
    ajustesSinContra.ajustes = true;
    const Caso casos[] = {
        {"hoja sin contrapartidas", {"43000001", false}, {}, "2:43000001 3:43000001 4:43000001"},
        {"prefijo con contrapartidas",
         {"43", true},
         contra,
         "2:43000001 2:70000001 2:47700001 3:57200001 3:43000001 4:43000001 4:70000001"},
        {"prefijo sin contrapartidas", {"572", true}, {}, "1:57200001 3:57200001 5:57200001"},
        {"la hoja no es prefijo", {"4300", false}, {}, "sin asientos"},
        {"solo ajustes", {"43", true}, ajustes, "4:43000001 4:70000001"},
        {"sin apertura", {"572", true}, sinApertura, "3:57200001 5:57200001"},
        {"apertura que no es un número", {"572", true}, aperturaNoNumero, "1:57200001 3:57200001 5:57200001"},
        {"tabla especial sin cierre", {"", false}, especiales, "6:70000001 6:62900001 6:12900001"},
        {"tabla especial sin cierre conocido", {"12900001", false}, especialesSinCierre, "6:12900001 7:12900001"},
        {"asientos sin lineas que pasen", {"57200001", false}, ajustesSinContra, "sin lineas"},
        {"sin asientos", {"99999999", false}, {}, "sin asientos"},
        {"comodines literales", {"4_", true}, {}, "sin asientos"},
        {"porcentaje literal", {"%", true}, {}, "sin asientos"},
        {"comilla", {"43' OR '1'='1", false}, {}, "sin asientos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoDiario r = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", c.s, c.o);
        // entries come in order, the lines of one entry in none: compare the sets
        QStringList a = visorLineas(r, c.o.contrapartidas).split(' '), b = QString(c.lineas).split(' ');
        a.sort();
        b.sort();
        EXPECT_EQ(a, b);
    }
}

TEST_F(VisorPrueba, SeleccionDeLaVersionEnteraConDescripcionesDelPlan)
{
    const ResultadoDiario r = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", {}, {});
    ASSERT_EQ(r.estado, Estado::Lineas);
    Recordset rs = r.filas;
    EXPECT_EQ(rs.RecordCount(), 11);
    QStringList vistas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (rs.Fields(0).toString() == "57200001" || rs.Fields(0).toString() == "10000001")
            vistas << rs.Fields(0).toString() + "|" + rs.Fields(1).toString() + "|" + rs.Fields(11).toString() + "|" +
                          rs.Fields(5).toString();
    vistas.removeDuplicates();
    // an account outside the plan is listed with no description; the balance is exact
    EXPECT_TRUE(vistas.contains("10000001|||-1000.00")) << vistas.join(';').toStdString();
    EXPECT_TRUE(vistas.contains("57200001|Banco 1|572|1000.00")) << vistas.join(';').toStdString();
    // the order of the 13 columns with counterparts
    OpcionesDiario contra;
    contra.contrapartidas = true;
    Recordset c = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", {"62900001", false}, contra).filas;
    ASSERT_FALSE(c.Eof());
    QStringList nombres;
    for (int i = 0; i < c.FieldCount(); ++i)
        nombres << c.Column(i).name;
    EXPECT_EQ(nombres.join(','),
              "NUMERO_ASIENTO,CONCEPTO,FECHA,CUENTA,DESCRIPCION,SALDO,IMPORTE_DEBE,IMPORTE_HABER,"
              "CONTRAPARTIDA,NUMERO_FACTURA,NUMERO_DOCUMENTO,CTA_PADRE,MARCA");
}

TEST(VisorDiario, PatronDePrefijo)
{
    EXPECT_EQ(patronPrefijo("43"), "43%");
    EXPECT_EQ(patronPrefijo("4_%\\"), "4\\_\\%\\\\%");
}

// A ledger account of the tree without nodes under it (430 and 4300 hang side by side under group 43
// when the plan holds no sub-account of theirs) stands for its sub-accounts: its journal is theirs, not
// "No existen asientos". A heading or an account with nodes under it selects by prefix; a sub-account
// selects itself.
TEST_F(VisorPrueba, CuentaDeMayorSinNodosDebajoSeleccionaSusSubcuentas)
{
    const struct {
        const char* codigo;
        int hijos;
        bool prefijo;
    } nodos[] = {{"430", 0, true}, {"4300", 0, true}, {"43", 2, true}, {"43000001", 0, false}, {"", 5, true}};
    for (const auto& n : nodos) {
        SCOPED_TRACE(n.codigo);
        const Seleccion s = seleccionDeNodo(n.codigo, n.hijos);
        EXPECT_EQ(s.codigo, n.codigo);
        EXPECT_EQ(s.prefijo, n.prefijo);
    }
    con().ejecuta("DELETE FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND CODIGO = '43000001'", {kVisorHijo});
    const ResultadoDiario r = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", seleccionDeNodo("430", 0), {});
    QStringList l = visorLineas(r, false).split(' ');
    l.sort();
    EXPECT_EQ(l.join(' '), "2:43000001 3:43000001 4:43000001");
}

namespace {

// The key look-ups the session has made so far (the server's count).
long long visorLecturasDeClave()
{
    return VisorPrueba::filas("SHOW SESSION STATUS WHERE Variable_name = 'Handler_read_key'")
        .value(0)
        .section(' ', 1)
        .toLongLong();
}

}  // namespace

// One account's own lines carry the plan's description and parent account as a look-up of each line
// would give them: an account outside the plan with none, one the plan holds under two classes once per
// plan row. The plan is read once for the account, not once per line.
TEST_F(VisorPrueba, LineasDeUnaCuentaConLaDescripcionDelPlanLeidaUnaVez)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (ID_PROYECTO, COD_PLAN, CODIGO, CLASE_CTA, DESCRIPCION, CTA_PADRE) "
        "VALUES (4201, 'PV', '57200001', 'M', 'Banco 1 (mayor)', '57')");
    const struct {
        const char* cuenta;
        const char* lineas;  // "entry|description|parent|balance", sorted
    } casos[] = {
        {"43000001", "2|Cliente A|430|121.00 3|Cliente A|430|-121.00 4|Cliente A|430|50.00"},
        {"10000001", "1|||-1000.00"},
        {"57200001",
         "1|Banco 1 (mayor)|57|1000.00 1|Banco 1|572|1000.00 3|Banco 1 (mayor)|57|121.00 3|Banco 1|572|121.00 "
         "5|Banco 1 (mayor)|57|-10.00 5|Banco 1|572|-10.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        const ResultadoDiario r = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", {c.cuenta, false}, {});
        ASSERT_EQ(r.estado, Estado::Lineas);
        QStringList l;
        for (Recordset rs = r.filas; !rs.Eof(); rs.MoveNext())
            l << rs.Fields(3).toString() + "|" + rs.Fields(1).toString() + "|" + rs.Fields(11).toString() + "|" +
                     rs.Fields(5).toString();
        l.sort();
        EXPECT_EQ(l.join(' '), c.lineas);
    }
    // 400 lines more on one account of the plan
    for (int i = 0; i < 400; ++i)
        linea(100 + i, 100 + i, "70000001", "0", "1.00", "NOR");
    const auto lecturas = [](const char* cuenta) {
        const long long antes = visorLecturasDeClave();
        const ResultadoDiario r = selecciona(con(), {kVisorHijo, 2009, 1}, "PV", {cuenta, false}, {});
        EXPECT_EQ(r.estado, Estado::Lineas);
        return visorLecturasDeClave() - antes;
    };
    const long long pocas = lecturas("43000001"), muchas = lecturas("70000001");
    EXPECT_LT(muchas - pocas, 100) << pocas << " look-ups for 3 lines, " << muchas << " for 402";
}
