#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "schedules/generacion_documentos.h"

using namespace generacion_documentos;

namespace {

class GeneracionDocumentos : public DatosSumarias {
protected:
    void carpeta(int id, const char* referencia, const char* nombre = "C")
    {
        con().ejecuta("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NOMBRE) VALUES (?, ?, ?, ?)",
                      {id, kProyecto, referencia, nombre});
    }
    QStringList documentos()
    {
        Recordset rs = con().consulta(
            "SELECT CONCAT_WS('|', REFERENCIA, TIPO, NOMBRE, CARPETA, BIS, ESTADO, "
            "COALESCE(ID_PREPARADO, 'null')) FROM PRO_DOCUMENTOS_FICHEROS "
            "WHERE ID_PROYECTO = ? ORDER BY TIPO, REFERENCIA",
            {kProyecto});
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Fields(0).toString();
        return out;
    }
};

}  // namespace

TEST_F(GeneracionDocumentos, CarpetaPorPrefijoMasLargo)
{
    const struct {
        const char* nombre;
        std::vector<std::pair<int, const char*>> carpetas;
        const char* codigo;
        int sumaria;
        int balance;
    } casos[] = {
        {"A1 antes que A", {{1, "A"}, {2, "A1"}, {40000, "$%&"}}, "A10", 2, 40000},
        {"sin prefijo: sin clasificar", {{1, "B"}, {40000, "$%&"}, {5, "410"}, {6, "4"}}, "A10", 40000, 40000},
        {"nada: 0", {{1, "B"}}, "A10", 0, 0},
        {"41 exacto", {{7, "41"}, {8, "A10"}}, "A10", 8, 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?", {kProyecto});
        for (const auto& [id, ref] : c.carpetas)
            carpeta(id, ref, QString(ref) == "$%&" ? "SIN CLASIFICAR" : "C");
        EXPECT_EQ(carpetaSumaria(con(), kProyecto, c.codigo), c.sumaria);
        EXPECT_EQ(carpetaBalance(con(), kProyecto), c.balance);
    }
}

// The first run creates the working balance and one document per schedule; a second adds nothing; a
// document worked on goes back to state 0 without its sign-off, keeping its name and folder.
TEST_F(GeneracionDocumentos, GenerarDosVecesYReiniciar)
{
    carpeta(1, "1");
    carpeta(2, "41");
    con().ejecuta("INSERT INTO PRO_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO) VALUES (?, ?, ?, '200')",
                  {kPlan, kProyecto, kGrupo});
    const QStringList sumarias = sumariasDelGrupo(con(), kProyecto, kGrupo);
    EXPECT_EQ(sumarias, (QStringList{"100", "200"}));
    const Resumen r = generar(con(), kProyecto, sumarias);
    EXPECT_EQ(r.creados, 3);
    const QStringList primera = {"100|1|Sumaria 100|1|0|0|0", "200|1|Sumaria 200|0|0|0|0",
                                 "4100|3|Balance trabajo|2|0|0|0"};
    EXPECT_EQ(documentos(), primera);
    EXPECT_EQ(generar(con(), kProyecto, sumarias).creados, 0);
    EXPECT_EQ(documentos(), primera);

    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 4, ID_PREPARADO = 5, INI_PREPARADO = 'AB', "
        "NOMBRE = 'Mía', CARPETA = 9 WHERE ID_PROYECTO = ? AND REFERENCIA = '200'",
        {kProyecto});
    const Resumen r2 = generar(con(), kProyecto, sumarias);
    EXPECT_EQ(r2.creados, 0);
    EXPECT_EQ(r2.reiniciados, 1);
    EXPECT_EQ(documentos()[1], "200|1|Mía|9|0|0|null");
}

TEST_F(GeneracionDocumentos, CuentasSinAsignar)
{
    EXPECT_TRUE(Todas_Las_Ctas_Asignadas(con(), kProyecto, kPlan, kGrupo));
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA) VALUES (?, ?, '600', 'M')",
        {kPlan, kProyecto});
    EXPECT_FALSE(Todas_Las_Ctas_Asignadas(con(), kProyecto, kPlan, kGrupo));
    EXPECT_FALSE(Todas_Las_Ctas_Asignadas(con(), kProyecto, kPlan, ""));
}
