#include "datos_proyectos.h"

#include "core/mensajes.h"
#include "core/usuario.h"
#include "projects/borrado_proyecto.h"

#include <QMap>

namespace {

constexpr int kBorrado = 960;
constexpr int kOtro = 961;

// Every table that holds rows of a project, with its project column.
const std::pair<const char*, const char*> kTablas[] = {{"PRO_CON_BALANCES_CAB", "ID_PROYECTO"},
                                                       {"PRO_CON_BALANCES_COMENTARIOS", "ID_PROYECTO"},
                                                       {"PRO_CON_BALANCES_DET", "ID_PROYECTO"},
                                                       {"PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "ID_PROYECTO"},
                                                       {"PRO_CON_CUENTAS_CONTABLES", "ID_PROYECTO"},
                                                       {"PRO_CON_DATOS_ASIENTOS", "ID_PROYECTO"},
                                                       {"PRO_CON_DATOS_ASIENTOS_ESPECIALES", "ID_PROYECTO"},
                                                       {"PRO_CON_DATOS_CUENTAS", "ID_PROYECTO"},
                                                       {"PRO_CON_PLANES_CONTABLES", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIA_CAB", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIA_DET", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIA_GRUPOS", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIA_II_CAB", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIA_II_DET", "ID_PROYECTO"},
                                                       {"PRO_CON_SUMARIAS_COMENTARIOS", "ID_PROYECTO"},
                                                       {"PRO_DATOS_ASIENTOS_IMPORTADOS", "ID_PROYECTO"},
                                                       {"PRO_DATOS_CUENTAS_IMPORTADAS", "ID_PROYECTO"},
                                                       {"PRO_RESUMEN_ASIENTOS_IMPORTADOS", "ID_PROYECTO"},
                                                       {"PRO_IMPORTACIONES_EN_CURSO", "ID_PROYECTO"},
                                                       {"PRO_ASIENTOS_PENDIENTES", "ID_PROYECTO"},
                                                       {"PRO_ASIENTOS_RETIRADOS", "ID_PROYECTO"},
                                                       {"PRO_ASIENTOS_TANDAS", "ID_PROYECTO"},
                                                       {"PRO_IMPORT_EXPORT_EN_ESPERA", "ID_PROYECTO"},
                                                       {"PRO_DATOS_DOCUMENTOS_DINAMICOS", "ID_PROYECTO"},
                                                       {"PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO"},
                                                       {"PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO"},
                                                       {"PRO_ENLACES_DOCUMENTOS", "ID_PROYECTO"},
                                                       {"PRO_IMPORT_EXPORT", "ID_PROYECTO"},
                                                       {"PRO_TAREAS", "PROYECTO"},
                                                       {"PRO_FICHEROS", "ID_PROYECTO"},
                                                       {"PRO_SINCRONIZACION", "ID_PROYECTO"},
                                                       {"USU_DOCUMENTOS_VINCULADOS_CAB", "ID_PROYECTO"},
                                                       {"PRO_PROGRAMAS_SEL", "ID_PROYECTO"},
                                                       {"PRO_RIESGOS_CONTROLES", "ID_PROYECTO"},
                                                       {"PRO_RIESGOS", "ID_PROYECTO"},
                                                       {"PRO_CONTROLES", "ID_PROYECTO"},
                                                       {"PRO_REFERENCIAS", "ID_PROYECTO"},
                                                       {"PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO"},
                                                       {"USU_USUARIO_MENU_PROYECTO", "ID_PROYECTO"}};

class Borrado : public BaseProyectos {
protected:
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS TF_PRUEBA_FALLO");
        for (const auto& [tabla, columna] : kTablas)
            con().ejecuta(QString("DELETE FROM %1 WHERE %2 BETWEEN 960 AND 979").arg(tabla, columna));
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID BETWEEN 96000 AND 97999");
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (901, 902)");
        BaseProyectos::TearDown();
    }

    // A row of `tabla` for the project that fills only the columns the table requires: numbers with
    // proyecto * 100 + n (the project column with the project), texts with "x" and the same number (its end when the
    // column is shorter).
    static void fila(const QString& tabla, const QString& columnaProyecto, int proyecto, int n = 0)
    {
        QStringList columnas;
        QVector<QVariant> valores;
        for (Recordset rs = con().consulta(
                 "SELECT UPPER(COLUMN_NAME), DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                 "TABLE_SCHEMA = DATABASE() "
                 "AND TABLE_NAME = LOWER(?) AND (UPPER(COLUMN_NAME) = UPPER(?) OR (IS_NULLABLE = 'NO' AND "
                 "COLUMN_DEFAULT IS NULL AND EXTRA NOT LIKE '%auto_increment%'))",
                 {tabla, columnaProyecto});
             !rs.Eof(); rs.MoveNext()) {
            const QString columna = rs.Fields(0).toString();
            const QString tipo = rs.Fields(1).toString();
            const int numero = proyecto * 100 + n;
            columnas << columna;
            if (columna == columnaProyecto.toUpper())
                valores << proyecto;
            else if (tipo.contains("char") || tipo.contains("text"))
                valores << QString("x%1").arg(numero).right(rs.Fields(2).toInt());
            else if (tipo.contains("date") || tipo.contains("time"))
                valores << QDate(2020, 1, 1);
            else
                valores << numero;
        }
        con().ejecuta(QString("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tabla, columnas.join(", "), QStringList(columnas.size(), "?").join(", ")),
                      valores);
    }

    static QMap<QString, long> cuentas(int proyecto)
    {
        QMap<QString, long> m;
        for (const auto& [tabla, columna] : kTablas)
            m.insert(tabla, contarFilas(tabla, QString("%1 = %2").arg(columna).arg(proyecto)));
        m.insert("USU_DOCUMENTOS_VINCULADOS_DET",
                 contarFilas("USU_DOCUMENTOS_VINCULADOS_DET", QString("ID = %1").arg(proyecto * 100)));
        m.insert("USU_PROYECTOS", contarFilas("USU_PROYECTOS", QString("ID = %1").arg(proyecto)));
        return m;
    }

    // Projects 960 and 961 with a row in every table; 962 and 963 children of 960; 961's balance
    // configuration takes 960 as previous year and as preliminary current year; both are some user's
    // last project.
    void siembra()
    {
        for (int p : {kBorrado, kOtro}) {
            con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (?, ?)", {p, QString("P%1").arg(p)});
            for (const auto& [tabla, columna] : kTablas)
                fila(tabla, columna, p);
            fila("USU_DOCUMENTOS_VINCULADOS_DET", "ID", p * 100);
        }
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE) VALUES (962, 'H1', 960), (963, 'H2', 960)");
        con().ejecuta(
            "UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ID_PROYECTO_ANTERIOR = 960, AGNO_ANTERIOR = 2008, "
            "VERSION_ANTERIOR = 1, FECHA_CIERRE_ANTERIOR = '2008-12-31', ID_PROYECTO_PRE_ACTUAL = 960, "
            "AGNO_PRELIMINAR_ACTUAL = 2009, AGNO_PRELIMINAR_ANTERIOR = 2008, ID_PROYECTO_PRE_ANTERIOR = 5 "
            "WHERE ID_PROYECTO = 961");
        con().ejecuta(
            "INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR) VALUES "
            "(901, 'ULTIMO_PROYECTO', '960'), (902, 'ULTIMO_PROYECTO', '961')");
        // The deleted project's open-document mark is the deleting user's own, left by a program that ended.
        con().ejecuta("UPDATE PRO_DOCUMENTOS_ABIERTOS SET USUARIO = ? WHERE ID_PROYECTO = ?",
                      {G_Usuario.CODIGO, kBorrado});
    }
};

TEST_F(Borrado, BorraTodoLoDelProyectoYSoloEso)
{
    siembra();
    const QMap<QString, long> otro = cuentas(kOtro);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    ASSERT_TRUE(borrado_proyecto::Borra_Proyecto(con(), kBorrado));

    for (const auto& [tabla, n] : cuentas(kBorrado).asKeyValueRange())
        EXPECT_EQ(n, tabla == "USU_USUARIO_MENU_PROYECTO" ? 1 : 0) << tabla.toStdString();
    EXPECT_EQ(cuentas(kOtro), otro);
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(PROYECTO_PADRE) FROM USU_PROYECTOS WHERE ID IN (962, 963)"), "0,0");
    EXPECT_EQ(
        campo("SELECT CONCAT_WS('|', IFNULL(ID_PROYECTO_ANTERIOR, '-'), IFNULL(AGNO_ANTERIOR, '-'), "
              "IFNULL(VERSION_ANTERIOR, '-'), IFNULL(FECHA_CIERRE_ANTERIOR, '-'), IFNULL(ID_PROYECTO_PRE_ACTUAL, '-'), "
              "IFNULL(AGNO_PRELIMINAR_ACTUAL, '-'), ID_PROYECTO_PRE_ANTERIOR, AGNO_PRELIMINAR_ANTERIOR) "
              "FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS WHERE ID_PROYECTO = 961"),
        "-|-|-|-|-|-|5|2008");
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(ID_USUARIO) FROM USU_USUARIOS_PARAMETROS WHERE PARAMETRO = 'ULTIMO_PROYECTO' "
                    "AND ID_USUARIO IN (901, 902)"),
              "902");
    ASSERT_EQ(mensajes::mostrados().size(), 2);
    EXPECT_EQ(mensajes::mostrados()[0].icono, Icono::Critico);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(mensajes::textos()[1], "Esta operación es irreversible, ¿Esta seguro?");
}

TEST_F(Borrado, ResumenDeLoQueTiene)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (970, 'P970')");
    for (int n = 0; n < 12; ++n)
        fila("PRO_CON_BALANCES_CAB", "ID_PROYECTO", 970, n);
    for (int n = 0; n < 3; ++n)
        fila("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO", 970, n);
    const borrado_proyecto::Resumen r = borrado_proyecto::resumen(con(), 970);
    EXPECT_TRUE(r.conDatos);
    EXPECT_EQ(r.texto,
              "El proyecto que desea borrar tiene asociado: \r\n\r\n12 Balances.\r\n3 Carpetas.\r\n\r\n"
              "¿Esta seguro de que desea borrarlo?");
    // Risks, controls, work-program selections and cross-references go with the project: each is counted.
    for (const char* tabla : {"PRO_RIESGOS", "PRO_CONTROLES", "PRO_PROGRAMAS_SEL", "PRO_REFERENCIAS"})
        for (int n = 0; n < 2; ++n)
            fila(tabla, "ID_PROYECTO", 970, n);
    EXPECT_EQ(borrado_proyecto::resumen(con(), 970).texto,
              "El proyecto que desea borrar tiene asociado: \r\n\r\n12 Balances.\r\n3 Carpetas.\r\n2 Riesgos.\r\n"
              "2 Controles.\r\n2 Selecciones de programas de trabajo.\r\n2 Referencias cruzadas.\r\n\r\n"
              "¿Esta seguro de que desea borrarlo?");
}

// The answers, in order, and whether the project is gone: declining at either question writes nothing.
TEST_F(Borrado, LasPreguntasDeciden)
{
    struct Caso {
        bool conDatos;
        QList<Boton> respuestas;
        int preguntas;
        bool borrado;
    };
    const Caso casos[] = {
        {true, {Boton::No}, 1, false},
        {true, {Boton::Si, Boton::No}, 2, false},
        {false, {Boton::No}, 1, false},
        {false, {Boton::Si}, 1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.conDatos << " " << c.respuestas.size());
        mensajes::limpiar();
        con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (970, 'P970')");
        // A risk alone is something the project has: the summary counts it before it goes.
        if (c.conDatos)
            fila("PRO_RIESGOS", "ID_PROYECTO", 970);
        for (Boton b : c.respuestas)
            mensajes::responder(b);
        EXPECT_EQ(borrado_proyecto::Borra_Proyecto(con(), 970), c.borrado);
        EXPECT_EQ(mensajes::mostrados().size(), c.preguntas);
        if (!c.conDatos) {
            EXPECT_EQ(mensajes::textos().first(), "No tiene nada asignado a este proyecto. ¿Desea borrarlo?");
        }
        EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 970"), c.borrado ? 0 : 1);
        EXPECT_EQ(contarFilas("PRO_RIESGOS", "ID_PROYECTO = 970"), c.conDatos && !c.borrado ? 1 : 0);
        for (const auto& [tabla, columna] : kTablas)
            con().ejecuta(QString("DELETE FROM %1 WHERE %2 = 970").arg(tabla, columna));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 970");
    }
}

TEST_F(Borrado, UnaSentenciaQueFallaLoDevuelveTodo)
{
    siembra();
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER TF_PRUEBA_FALLO BEFORE DELETE ON PRO_DOCUMENTOS_FICHEROS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazado'");
    const QMap<QString, long> antes = cuentas(kBorrado);
    const QString padres = campo("SELECT GROUP_CONCAT(PROYECTO_PADRE) FROM USU_PROYECTOS WHERE ID IN (962, 963)");
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    EXPECT_FALSE(borrado_proyecto::Borra_Proyecto(con(), kBorrado));
    EXPECT_EQ(cuentas(kBorrado), antes);
    EXPECT_EQ(antes.value("PRO_DOCUMENTOS_CARPETAS"), 1);
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(PROYECTO_PADRE) FROM USU_PROYECTOS WHERE ID IN (962, 963)"), padres);
    EXPECT_FALSE(con().enTransaccion());
}

// Another user working on a paper of the project stops its deletion before any question, naming him and
// the paper; nothing is deleted. The deleting user's own mark does not stop it.
TEST_F(Borrado, NoSeBorraMientrasOtroTrabajaEnEl)
{
    const QString codigo = G_Usuario.CODIGO;
    G_Usuario.CODIGO = "PRU901";
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (970, 'P970')");
    fila("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO", 970);
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO) VALUES "
        "(970, 'A.1', 1, 'Arqueo', 'PRU902'), (970, 'B.1', 0, 'Cartas', 'PRU903'), (970, 'C.1', 0, 'Propio', "
        "'pru901')");
    EXPECT_FALSE(borrado_proyecto::Borra_Proyecto(con(), 970));
    EXPECT_EQ(
        mensajes::textos(),
        QStringList{"No se puede borrar el proyecto mientras otros usuarios trabajan en él: PRU902 tiene abierto el "
                    "documento [A.1]/B1 - Arqueo (y hay 1 documentos abiertos más).\r\n\r\nPida que se cierren "
                    "antes de borrarlo. Un documento que quedó abierto por un cierre del programa se libera en "
                    "\"Documentos abiertos\", con este proyecto como proyecto activo."});
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 970"), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 970"), 3);

    mensajes::limpiar();
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = 970 AND USUARIO <> 'pru901'");
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    EXPECT_TRUE(borrado_proyecto::Borra_Proyecto(con(), 970));
    G_Usuario.CODIGO = codigo;
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 970"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 970"), 0);
}

}  // namespace
