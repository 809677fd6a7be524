#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "schedules/saldos_sumaria.h"

using namespace saldos_sumaria;

namespace {

// The marks of the journal, each with its own amount in cents so every column sum is unique.
struct MarcaPrueba {
    QVariant marca;
    const char* debe;
    bool act, aju, resto;  // counts in ACT, in AJU_ACT, in ANT / PRE_ACT / PRE_ANT
};
const MarcaPrueba kMarcas[] = {
    {QStringLiteral("NOR"), "1000.01", true, false, true}, {QStringLiteral("APE"), "2000.02", true, false, true},
    {QStringLiteral(""), "4000.04", true, false, true},    {QStringLiteral("AJU"), "0.08", false, true, true},
    {QStringLiteral("REC"), "0.16", false, true, true},    {QStringLiteral("AJP"), "0.32", false, false, false},
    {QStringLiteral("REP"), "0.64", false, false, false},  {QVariant(), "1.28", true, false, true},
    {QStringLiteral("XYZ"), "2.56", true, false, true},
};

Importe centimos(const char* texto)
{
    return qRound64(QString::fromLatin1(texto).toDouble() * 100);
}

class SaldosSumaria : public DatosSumarias {};

}  // namespace

TEST(ReglaDeColumnas, CadaMarcaEnCadaColumna)
{
    for (const auto& m : kMarcas) {
        SCOPED_TRACE(m.marca.isNull() ? "null" : m.marca.toString().toStdString());
        EXPECT_EQ(cuentaEnColumna(Columna::ACT, m.marca), m.act);
        EXPECT_EQ(cuentaEnColumna(Columna::AJU_ACT, m.marca), m.aju);
        for (Columna c : {Columna::ANT, Columna::PRE_ACT, Columna::PRE_ANT})
            EXPECT_EQ(cuentaEnColumna(c, m.marca), m.resto);
    }
}

// Every mark posted in every source: each column of the line holds exactly the marks the rule admits, to the
// cent, with each source's own journal (the previous year from another project).
TEST_F(SaldosSumaria, ColumnasPorMarcaAlCentimo)
{
    configura();
    const struct {
        int proyecto, agno, version;
    } fuentes[] = {{kProyecto, 2025, 1}, {kAnterior, 2024, 2}, {kProyecto, 2025, 3}, {kAnterior, 2024, 4}};
    Importe act = 0, aju = 0, resto = 0;
    for (const auto& m : kMarcas) {
        act += m.act ? centimos(m.debe) : 0;
        aju += m.aju ? centimos(m.debe) : 0;
        resto += m.resto ? centimos(m.debe) : 0;
    }
    int fuente = 0;
    for (const auto& f : fuentes) {
        ++fuente;
        for (const auto& m : kMarcas)  // source k carries k times each amount
            for (int i = 0; i < fuente; ++i)
                asiento(f.proyecto, f.agno, f.version, 10 + i, "57000001", m.debe, "0", m.marca);
    }
    std::vector<Linea_Sumaria> lineas;
    ASSERT_TRUE(Carga_Array_Saldos(con(), contexto(), lineas));
    ASSERT_EQ(lineas.size(), 2u);  // 570 in block 1 and in block 2
    for (const auto& l : lineas) {
        SCOPED_TRACE(l.Bloque);
        EXPECT_EQ(l.Cuenta, "570");
        EXPECT_EQ(l.Descripcion, "Caja");
        EXPECT_EQ(l.Saldo_Actual, act);
        EXPECT_EQ(l.Ajustes, aju);
        EXPECT_EQ(l.Ajustado, act + aju);
        EXPECT_EQ(l.Saldo_Anterior, 2 * resto);
        EXPECT_EQ(l.Preliminar_Actual, 3 * resto);
        EXPECT_EQ(l.Preliminar_Anterior, 4 * resto);
    }
    EXPECT_EQ(lineas[0].Bloque, 1);
    EXPECT_EQ(lineas[1].Bloque, 2);
}

// Debit minus credit; the source's regularisation (98) and closing (99) entries are left out; an account
// held twice in the plan gives one line; an account missing from the plan gives none; a line with a balance
// only in the previous-year preliminary source is kept with zeros elsewhere.
TEST_F(SaldosSumaria, LineasExcluidasYDuplicadas)
{
    configura();
    asiento(kProyecto, 2025, 1, 1, "43000001", "250.50", "100.25");
    asiento(kProyecto, 2025, 1, 98, "43000001", "5000.00", "0");
    asiento(kProyecto, 2025, 1, 99, "43000002", "0", "7000.00");
    asiento(kProyecto, 2025, 1, 2, "99900001", "10.00", "0");
    asiento(kAnterior, 2024, 4, 1, "57200003", "0", "0.01");
    asiento(kProyecto, 2025, 3, 97, "57000001", "3.00", "0");  // closing entry of the preliminary source
    std::vector<Linea_Sumaria> lineas;
    ASSERT_TRUE(Carga_Array_Saldos(con(), contexto(), lineas));
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0].Cuenta, "4300");
    EXPECT_EQ(lineas[0].Saldo_Actual, 15025);
    EXPECT_EQ(lineas[0].Preliminar_Anterior, 0);
    EXPECT_EQ(lineas[1].Cuenta, "572");
    EXPECT_EQ(lineas[1].Saldo_Actual, 0);
    EXPECT_EQ(lineas[1].Preliminar_Anterior, -1);
}

// A source without year gives zeros; with no line left the build says so.
TEST_F(SaldosSumaria, FuenteSinAnoDaCeros)
{
    configura(false);
    asiento(kAnterior, 2024, 4, 1, "57000001", "8.00", "0");
    mensajes::guion();
    std::vector<Linea_Sumaria> lineas;
    EXPECT_FALSE(Carga_Array_Saldos(con(), contexto(), lineas));
    EXPECT_TRUE(lineas.empty());
    EXPECT_EQ(mensajes::textos(), QStringList{"El balance seleccionado no se encuentra definido o no presenta saldo."});
}

// A code or group holding a quote reaches the stored statement as a literal: it finds nothing instead of
// breaking the statement.
TEST_F(SaldosSumaria, ComillaEnElCodigo)
{
    configura();
    asiento(kProyecto, 2025, 1, 1, "57000001", "1.00", "0");
    Contexto c = contexto();
    c.Codigo_Sumaria = "1' OR '1'='1";
    const auto filas = Dame_Datos_Sumaria(con(), c, Columna::ACT);
    ASSERT_TRUE(filas);
    EXPECT_TRUE(filas->empty());
}

// An account code holding a wildcard of LIKE matches only entries that start with it as written.
TEST_F(SaldosSumaria, ComodinEnLaCuenta)
{
    configura();
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION) "
        "VALUES (?, ?, '5_%', 'M', 'Rara')",
        {kPlan, kProyecto});
    con().ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES (?, ?, ?, ?, 3, '5_%')",
        {kPlan, kProyecto, kGrupo, kSumaria});
    asiento(kProyecto, 2025, 1, 1, "5_%01", "1.00", "0");
    asiento(kProyecto, 2025, 1, 2, "57000001", "2.00", "0");
    std::vector<Linea_Sumaria> lineas;
    ASSERT_TRUE(Carga_Array_Saldos(con(), contexto(), lineas));
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[2].Cuenta, "5_%");
    EXPECT_EQ(lineas[2].Saldo_Actual, 100);
}

// The context needs an active configuration with a current year; removing it is noticed on reload.
TEST_F(SaldosSumaria, SinConfiguracion)
{
    mensajes::guion();
    Contexto c;
    EXPECT_FALSE(Carga_Parametros_Balance(con(), c, kProyecto, kPlan, kAuditor));
    configura();
    EXPECT_TRUE(Carga_Parametros_Balance(con(), c, kProyecto, kPlan, kAuditor));
    EXPECT_EQ(c.Cod_Grupo, kGrupo);
    EXPECT_EQ(c.anterior.proyecto, kAnterior);
    EXPECT_EQ(c.preActual.fechaCierre, "30/09/2025");
    fuentes_datos::guarda(con(), kProyecto, "M1", {});
    EXPECT_FALSE(Carga_Parametros_Balance(con(), c, kProyecto, kPlan, kAuditor));
    EXPECT_EQ(mensajes::textos(),
              (QStringList{"No existe configuración de sumarias.", "No existe configuración de sumarias."}));
}
