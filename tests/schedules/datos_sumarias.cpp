#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"

void DatosSumarias::SetUp()
{
    BaseDePrueba::SetUp();
    borrar();
    auto& c = con();
    c.ejecuta("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, ?, ?, 1)",
              {kPlan, kProyecto, kGrupo});
    c.ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) "
        "VALUES (?, ?, ?, ?, 'Tesorería')",
        {kPlan, kProyecto, kGrupo, kSumaria});
    const struct {
        const char* cuenta;
        const char* clase;
        const char* nombre;
    } cuentas[] = {{"570", "M", "Caja"}, {"572", "M", "Bancos"}, {"572", "A", "Bancos aux"}, {"4300", "M", "Clientes"}};
    for (const auto& k : cuentas)
        c.ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION) "
            "VALUES (?, ?, ?, ?, ?)",
            {kPlan, kProyecto, k.cuenta, k.clase, k.nombre});
    const struct {
        int bloque;
        const char* cuenta;
    } lineas[] = {{1, "570"}, {1, "572"}, {1, "4300"}, {1, "999"}, {2, "570"}};
    for (const auto& l : lineas)
        c.ejecuta(
            "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {kPlan, kProyecto, kGrupo, kSumaria, l.bloque, l.cuenta});
    const struct {
        int id, proyecto, agno, version;
        QVariant reg, cierre;
    } importaciones[] = {{9101, kProyecto, 2025, 1, 98, 99},
                         {9102, kAnterior, 2024, 2, QVariant(), QVariant()},
                         {9103, kProyecto, 2025, 3, QVariant(), 97}};
    for (const auto& i : importaciones)
        c.ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, DESCRIPCION, FECHA_DATOS, "
            "ASTO_REGULARIZACION, ASTO_CIERRE) VALUES (?, ?, 'E', 'DIARIO', ?, ?, 'Diario', '2025-12-31', ?, ?)",
            {i.id, i.proyecto, i.agno, i.version, i.reg, i.cierre});
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO) VALUES "
        "(?, ?, ?, 'M1', 'BTS', 0), (?, ?, ?, 'M2', 'BTS', 1)",
        {kPlan, kProyecto, kGrupo, kPlan, kProyecto, kGrupo});
}

void DatosSumarias::TearDown()
{
    BaseDePrueba::TearDown();
    borrar();
}

void DatosSumarias::borrar()
{
    for (const char* t :
         {"PRO_CON_SUMARIA_GRUPOS", "PRO_CON_SUMARIA_CAB", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_SUMARIA_II_DET",
          "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS", "PRO_CON_BALANCES_CAB",
          "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "PRO_CON_SUMARIAS_COMENTARIOS", "PRO_DOCUMENTOS_FICHEROS",
          "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_ABIERTOS", "PRO_REFERENCIAS"})
        G_Conexion.ejecuta(QString("DELETE FROM ") + t + " WHERE ID_PROYECTO IN (?, ?)", {kProyecto, kAnterior});
}

void DatosSumarias::asiento(int proyecto, int agno, int version, int numero, const QString& cuenta, const QString& debe,
                            const QString& haber, const QVariant& marca)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
        "IMPORTE_DEBE, IMPORTE_HABER, MARCA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {siguienteAsiento_++, proyecto, agno, version, numero, cuenta, debe, haber, marca});
}

void DatosSumarias::configura(bool conPreliminarAnterior)
{
    fuentes_datos::Fuentes f;
    f[fuentes_datos::kActualFinal] = {"91", "Final 2025", "2025", "1", "31/12/2025"};
    f[fuentes_datos::kActualPreliminar] = {"91", "Avance 2025", "2025", "3", "30/09/2025"};
    f[fuentes_datos::kAnteriorFinal] = {"90", "Final 2024", "2024", "2", "31/12/2024"};
    if (conPreliminarAnterior)
        f[fuentes_datos::kAnteriorPreliminar] = {"90", "Avance 2024", "2024", "4", "30/09/2024"};
    fuentes_datos::guarda(con(), kProyecto, "M1", f);
}

saldos_sumaria::Contexto DatosSumarias::contexto()
{
    saldos_sumaria::Contexto c;
    c.Codigo_Sumaria = kSumaria;
    EXPECT_TRUE(saldos_sumaria::Carga_Parametros_Balance(con(), c, kProyecto, kPlan, kAuditor));
    return c;
}

void DatosSumarias::abreProyecto()
{
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Plan_Contable_Inicial = kPlan;
    G_Proyecto.AUDITOR = kAuditor;
}
