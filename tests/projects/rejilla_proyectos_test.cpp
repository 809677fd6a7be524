#include "projects/rejilla_proyectos.h"
#include "datos_proyectos.h"

namespace {

using Rejilla = BaseProyectos;

TEST_F(Rejilla, CabecerasClaveOcultaNombresYEstados)
{
    con().ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (902, 'PER', 'P', 'Eva', NULL, 'NO SE MUESTRA', '2000-01-01', '2222-12-31')");
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, SITUACION, FECHA_CIERRE, PLAN_CONTABLE_INICIAL) VALUES "
        "(801, 'A', 901, 'S', '2009-12-31', 'PRU_PLAN'), (802, 'B', 902, 'L', NULL, NULL), "
        "(803, 'C', NULL, 'N', NULL, 'NO_EXISTE'), (804, 'D', 901, 'X', NULL, NULL)");
    const DescripcionesColumnas descripciones{{"ID", "Id", 10, "", "PK"}, {"CODIGO", "Código", 10, "", ""}};
    Recordset rs = con().consulta(
        "SELECT P.ID, P.CODIGO, P.CLIENTE, P.SITUACION, P.FECHA_CIERRE, "
        "P.PLAN_CONTABLE_INICIAL, A.RAZON_SOCIAL FROM USU_PROYECTOS P "
        "LEFT JOIN USU_AUDITORES A ON A.ID = 901 ORDER BY P.ID");
    const rejilla_proyectos::Tabla t = rejilla_proyectos::Carga_Grid(con(), rs, descripciones);
    EXPECT_EQ(t.cabeceras, (QStringList{"Id", "Código", "CLIENTE", "SITUACION", "FECHA_CIERRE", "PLAN_CONTABLE_INICIAL",
                                        "Auditor"}));
    EXPECT_EQ(t.ocultas, (QVector<bool>{true, false, false, false, false, false, false}));
    struct Caso {
        QString cliente;
        int icono;
        QString cierre;
        QString plan;
    };
    const Caso casos[] = {{"CLIENTE SA", 2, "31/12/2009", "PLAN PRU_PLAN"},
                          {"Eva ", 1, "", ""},
                          {"", 3, "", ""},
                          {"CLIENTE SA", 0, "", ""}};
    ASSERT_EQ(t.filas.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.filas[i][2].texto, casos[i].cliente);
        EXPECT_EQ(t.filas[i][3].icono, casos[i].icono);
        EXPECT_EQ(t.filas[i][3].texto, "");
        EXPECT_EQ(t.filas[i][4].texto, casos[i].cierre);
        EXPECT_EQ(t.filas[i][5].texto, casos[i].plan);
        EXPECT_EQ(t.filas[i][6].texto, "AUDITORES SL");
    }
    con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 902");

    Recordset vacio = con().consulta("SELECT ID, CODIGO FROM USU_PROYECTOS WHERE 1 = 2");
    const rejilla_proyectos::Tabla sinFilas = rejilla_proyectos::Carga_Grid(con(), vacio, {});
    EXPECT_EQ(sinFilas.cabeceras, (QStringList{"ID", "CODIGO"}));
    EXPECT_TRUE(sinFilas.filas.isEmpty());
}

}  // namespace
