#include "filas_texto.h"
#include "support/db/base_prueba.h"

#include "imports/versiones_datos.h"

using namespace versiones_datos;

namespace {

constexpr int kProyecto_versionesdatos = 4103;

class Versiones : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        // 2009: v1 operative with two journal lines and a special one, v2 (same description as v1), v3
        for (int v : {1, 2, 3})
            con().ejecuta(
                "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, "
                "DESCRIPCION) VALUES (?, ?, 'E', 'DIARIO', 2009, ?, ?, 'Cierre')",
                {910000 + v, kProyecto_versionesdatos, v, v == 1 ? 1 : 0});
        con().ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA) VALUES "
            "(910010, ?, 'E', 'CUENTAS', 2009, 5, 1)",
            {kProyecto_versionesdatos});
        for (int id : {1, 2})
            for (int v : {1, 2})
                con().ejecuta(
                    "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA) "
                    "VALUES (?, ?, 2009, ?, '430000001')",
                    {id, kProyecto_versionesdatos, v});
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS_ESPECIALES (ID, ID_PROYECTO, AGNO, VERSION, CUENTA) "
            "VALUES (3, ?, 2009, 1, '430000001')",
            {kProyecto_versionesdatos});
        con().ejecuta(
            "INSERT INTO PRO_DATOS_ASIENTOS_IMPORTADOS (ID, ID_PROYECTO, AGNO, VERSION) VALUES (1, ?, 2009, 1)",
            {kProyecto_versionesdatos});
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        borraProyecto(kProyecto_versionesdatos, {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT",
                                                 "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES"});
    }
    static QString estado()
    {
        return filasTexto(
                   "SELECT TIPO, VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? "
                   "ORDER BY TIPO, VERSION",
                   {kProyecto_versionesdatos})
                   .join(';') +
               "/" +
               filasTexto(
                   "SELECT 'D', VERSION FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? UNION ALL "
                   "SELECT 'E', VERSION FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? UNION ALL "
                   "SELECT 'I', VERSION FROM PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = ?",
                   {kProyecto_versionesdatos, kProyecto_versionesdatos, kProyecto_versionesdatos})
                   .join(';');
    }
};

TEST_F(Versiones, BorrarQuitaLaVersionDeCadaTablaYNadaMas)
{
    EXPECT_EQ(lineasDiario(con(), kProyecto_versionesdatos, 2009, 1), 3);
    elimina(con(), kProyecto_versionesdatos, 2009, 1);
    EXPECT_EQ(estado(), "CUENTAS 5 1;DIARIO 2 0;DIARIO 3 0/D 2;D 2");
}

TEST_F(Versiones, MarcarVaPorNumeroDeVersionYDejaUnaOperativa)
{
    // v2 shares its description with v1: only v2 becomes operative
    EXPECT_TRUE(marcaOperativa(con(), kProyecto_versionesdatos, 2009, 2));
    EXPECT_EQ(estado().section('/', 0, 0), "CUENTAS 5 1;DIARIO 1 0;DIARIO 2 1;DIARIO 3 0");
    // an unknown version changes nothing
    EXPECT_FALSE(marcaOperativa(con(), kProyecto_versionesdatos, 2009, 9));
    EXPECT_EQ(estado().section('/', 0, 0), "CUENTAS 5 1;DIARIO 1 0;DIARIO 2 1;DIARIO 3 0");
}

TEST_F(Versiones, VersionesAManoSeNumeranTrasCadaTipo)
{
    EXPECT_EQ(alta(con(), kProyecto_versionesdatos, QDate(2009, 12, 31), "  Manual ", "ANA"), 6);
    EXPECT_EQ(alta(con(), kProyecto_versionesdatos, QDate(2010, 12, 31), "Otra", "ANA"), 1);
    EXPECT_EQ(filasTexto("SELECT AGNO, VERSION, DESCRIPCION, OPERATIVA, REVISADO, ASTO_CIERRE, IMPORTADO_POR FROM "
                         "PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND IMPORTADO_POR IS NOT NULL ORDER BY AGNO",
                         {kProyecto_versionesdatos}),
              (QStringList{"2009 6 Manual 0 SI 0 ANA", "2010 1 Otra 0 SI 0 ANA"}));
}

// The dialog showed version 6 and the user confirmed it; another session created 6 meanwhile. The version is
// not created as 7 behind the user's back: nothing is written and the refusal says which number is next now.
TEST_F(Versiones, VersionHechaAManoTomaSoloElNumeroConfirmado)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    EXPECT_EQ(alta(otra, kProyecto_versionesdatos, QDate(2009, 12, 31), "De otro", "BEA", 6), 6);
    const long antes = contarFilas("PRO_IMPORT_EXPORT");
    try {
        alta(con(), kProyecto_versionesdatos, QDate(2009, 12, 31), "Mía", "ANA", 6);
        ADD_FAILURE() << "creada con otro número";
    } catch (const VersionOcupada& e) {
        EXPECT_EQ(e.error().descripcion,
                  "Otro usuario ha creado la versión 6 del año 2009 mientras tanto: la nueva "
                  "versión sería la 7.\r\n\r\nNo se ha creado ninguna versión.");
    }
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT"), antes);
    EXPECT_EQ(alta(con(), kProyecto_versionesdatos, QDate(2009, 12, 31), "Mía", "ANA", 7), 7);
}

}  // namespace
