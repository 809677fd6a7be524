#include "datos_dinamicos.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "dyndocs/consultas_dinamicas.h"
#include "dyndocs/marcos_grid.h"

namespace dd = datos_dinamicos;
using marcos_grid::FilaMarco;

namespace {

class MarcosGrid : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        mensajes::guion();
        con().ejecuta(
            "INSERT INTO APP_FRAMES_DETALLE (CODIGO, PROPIEDAD, ELEMENTO, APLICA_A, VALOR) VALUES "
            "('DFR_TSIN', 'RARO', 0, 'GRID', 'x'), ('DFR_TSIN', 'OTRA', 0, 'GRID', NULL), "
            "('DFR_TSIN', 'COLS', 0, 'OTRO', '3'), ('DFR_TSIN', 'ANCHO', 1, 'COL', '9'), "
            "('DFR_TCOMP', 'COLS', 0, 'GRID', '2'), ('DFR_TCOMP', 'FILAS', 0, 'GRID', '5'), "
            "('DFR_TCOMP', 'CAB_FILAS_COMPACTA', 0, 'GRID', 'uno$dos'), ('DFR_TCOMP', 'FILA', 1, 'FILA', 'x'), "
            "('DFR_TCOMP', 'AYUDA_COL', 1, 'COL', '77')");
    }
    void TearDown() override
    {
        dd::borrar(con());
        BaseDePrueba::TearDown();
    }
};

TEST_F(MarcosGrid, DefinicionesRechazadasLoDicen)
{
    struct Caso {
        QVariant propiedades;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {QVariant(), {"GRID sin definir columnas:"}},
        {QStringLiteral("XDETALLE:DFR_TCOMP"), {"GRID sin definir columnas:XDETALLE:DFR_TCOMP"}},
        {QStringLiteral("DETALLE:"), {"GRID sin definir columnas:DETALLE:"}},
        // Every unknown detail row is named once, a NULL value is skipped silently, then the refusal.
        {QStringLiteral("DETALLE:DFR_TSIN"),
         {"NO DEFINIDO DETALLE -> PROPIEDAD para: ANCHO", "NO DEFINIDO DETALLE -> APLICA_A para:OTRO",
          "PROPIEDAD GRID NO DEFINIDA ->RARO", "GRID sin definir columnas:DETALLE:DFR_TSIN"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.propiedades.toString().toStdString());
        mensajes::limpiar();
        const QVector<FilaMarco> filas{{c.propiedades, QStringLiteral("A$B"), 1}};
        EXPECT_FALSE(marcos_grid::Ajusta_Grid_Frame(con(), filas, QDate::currentDate()).has_value());
        EXPECT_EQ(mensajes::textos(), c.mensajes);
    }
}

TEST_F(MarcosGrid, FilasDeLaDefinicion)
{
    // One heading row and no lines: one row "Nueva Fila".
    auto g = marcos_grid::Ajusta_Grid_Frame(con(), {{QStringLiteral("DETALLE:DFR_TCOMP"), QStringLiteral("P$A$B"), 1}},
                                            QDate::currentDate());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->filas, 5);  // FILAS without lines
    EXPECT_EQ(g->texto[1][0], QStringLiteral("uno"));
    EXPECT_EQ(g->texto[3][0], QString());
    EXPECT_EQ(g->columna[1].ayuda, QStringLiteral("77"));
    EXPECT_EQ(g->columna[2].tipo, QStringLiteral("BOL"));
    EXPECT_TRUE(mensajes::textos().isEmpty());

    // Lines set the row count; a line without text is skipped.
    g = marcos_grid::Ajusta_Grid_Frame(con(),
                                       {{QStringLiteral("DETALLE:DFR_TCOMP"), QStringLiteral("P$A$B"), 1},
                                        {QVariant(), QStringLiteral("l1"), 10},
                                        {QVariant(), QVariant(), 20}},
                                       QDate::currentDate());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->filas, 2);
    EXPECT_EQ(g->texto[1][0], QStringLiteral("uno"));  // the compact labels replace the line texts
}

TEST_F(MarcosGrid, RejillaDeRiesgos)
{
    con().ejecuta(
        "INSERT INTO PRO_RIESGOS (ID_PROYECTO, TIPO_DE_RIESGO, DESCRIPCION_CORTA, EFECTO, CUENTAS_PARTIDAS, "
        "RESPUESTA) VALUES (?, 'I', 'Existencias', 'A', '1$2$3$4$1#1$2$3$4$#1$2$3$4$3', 'Recuento'), "
        "(?, 'X', NULL, 'B', NULL, NULL), (?, NULL, 'Sin tipo', NULL, '', '')",
        {dd::kProyecto, dd::kProyecto, dd::kProyecto});
    MallaGrid g;
    g.redimensiona(1, 6);
    EXPECT_FALSE(marcos_grid::Carga_Datos_MI_GRID(con(), QStringLiteral("RIESGOS "), dd::kProyecto, g));
    EXPECT_FALSE(g.noEditable);
    ASSERT_TRUE(marcos_grid::Carga_Datos_MI_GRID(con(), QStringLiteral("RIESGOS"), dd::kProyecto, g));
    EXPECT_TRUE(g.noEditable);
    ASSERT_EQ(g.filas, 5);
    EXPECT_EQ(g.texto[1].mid(1), (QVector<QString>{"Inherente", "Existencias", "Cuentas anuales (CCAA)",
                                                   "Existencia; Integridad", "Recuento"}));
    EXPECT_EQ(g.texto[2][1], QStringLiteral("De control"));
    EXPECT_EQ(g.texto[2][3], QStringLiteral("Cuentas específicas de (CCAA)"));
    EXPECT_EQ(g.texto[3][1], QString());
    EXPECT_EQ(g.texto[3][3], QString());
}

TEST_F(MarcosGrid, EnlacesDeUnControl)
{
    CLS_Controles c;
    QString codigo = QStringLiteral("X");
    EXPECT_EQ(modelo_documento::Agregar_Enlace(c, QStringLiteral("OTRO"), true, codigo), 0);
    for (int i = 1; i <= 9; ++i) {
        codigo = QString::number(i);
        EXPECT_EQ(modelo_documento::Agregar_Enlace(c, QStringLiteral("RIESGO"), true, codigo), i);
    }
    codigo = QStringLiteral("10");
    EXPECT_EQ(modelo_documento::Agregar_Enlace(c, QStringLiteral("RIESGO"), true, codigo), -1);
    EXPECT_EQ(mensajes::textos(), (QStringList{"Tipo de enlace desconocido al insertar enlace: OTRO",
                                               "Demasiados enlaces para un párrafo"}));
    QString nuevo;
    CLS_Controles otro;
    ASSERT_EQ(modelo_documento::Agregar_Enlace(otro, QStringLiteral("TAREA"), false, nuevo), 1);
    EXPECT_FALSE(nuevo.isEmpty());  // a new link gets a code of its own
    EXPECT_EQ(otro.Enlaces.Item(1).CODIGO, nuevo);

    // Counts by menu item follow the kinds.
    COL_Documentos docs;
    CLS_Parrafo& p = docs.Add("D", "D").Parrafos.Add("1", 1, 1, "1");
    CLS_Controles& a = p.CONTROLES.Add("CK_1", "CK", 1, "CK_1");
    for (const char* t : {"RIESGO", "RIESGO", "CONTROL", "PUNTO", "DETALLE"}) {
        codigo = QLatin1String(t) + QString::number(a.Enlaces.Count());
        modelo_documento::Agregar_Enlace(a, QLatin1String(t), true, codigo);
    }
    auto cuenta = modelo_documento::cuentaEnlaces(docs.Item("D"));
    EXPECT_EQ(std::vector<int>(cuenta.cuenta, cuenta.cuenta + 6), (std::vector<int>{0, 0, 0, 2, 1, 2}));
    EXPECT_TRUE(cuenta.visibles);
    for (int i = a.Enlaces.Count(); i >= 1; --i)
        if (a.Enlaces.Item(i).Tipo != QLatin1String("DETALLE"))
            a.Enlaces.Remove(i);
    EXPECT_FALSE(modelo_documento::cuentaEnlaces(docs.Item("D")).visibles);

    EXPECT_EQ(modelo_documento::Eliminar_Enlace_Control(docs, "D", "1", 1, "NO-ESTA"), 0);
    EXPECT_THROW(modelo_documento::Eliminar_Enlace_Control(docs, "D", "2", 1, "X"), ErrorEjecucion);
}

TEST_F(MarcosGrid, RespuestasDeOtrasLineas)
{
    dd::crear(con());
    const QStringList esperado{"", "valor previo", "", ""};
    EXPECT_EQ(consultas_dinamicas::Dame_Datos_Dinamicos(con(), dd::kProyecto, "@DATOS=Z01-1*Z03*Z02-x"), esperado);
    EXPECT_EQ(consultas_dinamicas::Dame_Datos_Dinamicos(con(), dd::kProyecto, "Z01-1*Z03*Z02-x"), esperado);
    EXPECT_EQ(consultas_dinamicas::Dame_Ayuda(con(), QString(), QDate::currentDate()), QString());
    EXPECT_EQ(consultas_dinamicas::Dame_Ayuda(con(), "99001", QDate::currentDate().addYears(-30)), QString());
    EXPECT_EQ(consultas_dinamicas::Dame_Valores_Columna(con(), "L_NINGUNA", QDate::currentDate()), QString());
}

// The client's name in a questionnaire: a person's first name and surnames, a company's legal name (it has
// no first name or surnames), each ending its line.
TEST_F(MarcosGrid, NombreCompletoDelCliente)
{
    struct Caso {
        QVariant nombre, apellidos, razon;
        QString esperado;
    };
    const Caso casos[] = {
        {"Ana", "Ruiz Gil", "Ana Ruiz Gil", "Ana Ruiz Gil\r\n"},
        {QVariant(), QVariant(), "Comercial Levante SL", "Comercial Levante SL\r\n"},
        {"", "", "Comercial Levante SL", "Comercial Levante SL\r\n"},
        {"Ana", QVariant(), QVariant(), "Ana\r\n"},
    };
    int id = 99100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL) VALUES (?, ?, ?, ?, ?)",
                      {++id, QString::number(id), c.nombre, c.apellidos, c.razon});
        EXPECT_EQ(consultas_dinamicas::Dame_Nombre_Completo(con(), "CLIENTE", id), c.esperado);
    }
    con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID > 99100 AND ID <= ?", {id});
}

}  // namespace
