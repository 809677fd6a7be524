#include "datos_dinamicos.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "dyndocs/afectados.h"
#include "dyndocs/almacen_parrafos.h"
#include "dyndocs/plantillas.h"

namespace dd = datos_dinamicos;
using almacen_parrafos::Grabacion;

namespace {

class ParrafosDinamicos : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        dd::crear(con());
        G_Proyecto.ID = dd::kProyecto;
        G_Proyecto.Socio = 0;
        construccion.proyecto = dd::kProyecto;
        construccion.datos = &G_Proyecto;
        construccion.propiedades = plantillas::Carga_Propiedades(con());
        construccion.hoy = QDate::currentDate();
        construccion.medidor = plantillas::medidorTexto(construccion.anchoParrafo);
    }
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS TF_prueba_borrado_falla");
        dd::borrar(con());
        BaseDePrueba::TearDown();
    }
    // A fresh model holding paragraph `parrafo` of the fixture document, with its stored answers.
    COL_Documentos abre(const QString& parrafo)
    {
        COL_Documentos docs;
        EXPECT_TRUE(plantillas::Carga_Parrafo(con(), construccion, docs, dd::kDocumento, parrafo));
        almacen_parrafos::Recupera_Datos_Documento(con(), docs, dd::kProyecto);
        return docs;
    }
    static CLS_Parrafo& parrafo(COL_Documentos& docs) { return docs.Item(1).Parrafos.Item(1); }
    static CLS_Controles& control(COL_Documentos& docs, const QString& objeto)
    {
        CLS_Controles* c = parrafo(docs).CONTROLES.Item(objeto);
        EXPECT_NE(c, nullptr) << objeto.toStdString();
        return *c;
    }
    // Every stored row of the project's answers and links, without the audit columns.
    static QStringList filasGuardadas()
    {
        QStringList r;
        const auto lee = [&r](const char* sql) {
            for (Recordset rs = con().consulta(QLatin1String(sql), {dd::kProyecto}); !rs.Eof(); rs.MoveNext()) {
                QStringList f;
                for (int i = 0; i < rs.FieldCount(); ++i)
                    f << rs.Fields(i).toString();
                r << f.join(u'|');
            }
        };
        lee("SELECT DOCUMENTO, PARRAFO, OBJETO, PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN "
            "FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ? ORDER BY DOCUMENTO, OBJETO, PROPIEDAD, "
            "ORDEN_PROPIEDAD");
        lee("SELECT OBJETO, ENLACE, TIPO, ORDEN, DESCRIPCION, FECHA, NIVEL, POSICION_X "
            "FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? ORDER BY OBJETO, ORDEN");
        return r;
    }
    plantillas::Construccion construccion;
};

TEST_F(ParrafosDinamicos, ConstruyeLasLineasComoRegistrosDelModelo)
{
    G_Proyecto.Usuarios.Add("ARG", {}, "Ana", {}, 2, {}, "Ruiz", "Gil", "ARG", "12");
    COL_Documentos docs;
    ASSERT_TRUE(plantillas::Carga_Parrafo(con(), construccion, docs, dd::kDocumento, QStringLiteral("1")));
    const COL_Controles& cs = parrafo(docs).CONTROLES;
    struct Registro {
        const char* objeto;
        const char* codigo;
        int orden;
        ClaseControl clase;
        const char* padre;
    };
    // F (no text) and D (its "@SI" answer is "N") leave no trace.
    const Registro esperados[] = {
        {"CK_1", "A", 1, ClaseControl::Casilla, ""},
        {"RTF_1", "A", 2, ClaseControl::LineaTexto, ""},
        {"RTF_2", "A", 2, ClaseControl::CajaRespuesta, "RTF_1"},
        {"RTF_3", "B", 1, ClaseControl::LineaTexto, ""},
        {"GRID_1", "B", 1, ClaseControl::Rejilla, "RTF_3"},
        {"RTF_4", "C", 1, ClaseControl::LineaTexto, ""},
        {"RTF_5", "E", 1, ClaseControl::LineaTexto, ""},
        {"RTF_6", "G", 1, ClaseControl::LineaTexto, ""},
    };
    ASSERT_EQ(cs.Count(), std::size(esperados));
    qint32 fondoAnterior = 0;
    for (int i = 0; i < cs.Count(); ++i) {
        const CLS_Controles& c = cs.Item(i + 1);
        SCOPED_TRACE(c.Objeto.toStdString());
        EXPECT_EQ(c.Objeto, QLatin1String(esperados[i].objeto));
        EXPECT_EQ(c.CODIGO, QLatin1String(esperados[i].codigo));
        EXPECT_EQ(c.Orden, esperados[i].orden);
        EXPECT_EQ(c.clase, esperados[i].clase);
        EXPECT_EQ(c.Key_Padre, QLatin1String(esperados[i].padre));
        EXPECT_EQ(c.numero, i + 1);
        EXPECT_GT(c.Height, 0);
        // Lines follow one another; an answer box or grid sits inside its line.
        if (c.Key_Padre.isEmpty()) {
            EXPECT_GE(c.Top, fondoAnterior);
            fondoAnterior = c.Top + c.Height;
        }
    }
    EXPECT_EQ(cs.Item(1).Valor, 1);  // "DEFECTO:1"
    EXPECT_EQ(cs.Item(1).Afectados, QLatin1String("1"));
    EXPECT_TRUE(cs.Item(2).propiedadesAplicadas.contains(QStringLiteral("FONTBOLD=True")));
    EXPECT_EQ(cs.Item(3).Alto_Usar, 1300);
    EXPECT_TRUE(cs.Item(4).Texto.startsWith(QLatin1String("Cuestionario")));
    EXPECT_EQ(cs.Item(6).Texto, QStringLiteral("Datos previos\r\nvalor previo\r\n"));
    EXPECT_TRUE(cs.Item(7).Texto.endsWith(QLatin1String("Otros miembros del equipo: \r\n\r\nAna Ruiz Gil\r\n")));
    // A long text is measured at the paragraph width: more lines, more height.
    const auto medir = plantillas::medidorTexto(construccion.anchoParrafo);
    EXPECT_GT(medir(QString(600, u'x').replace(QLatin1String("xxxxx"), QLatin1String("xxxx ")), false),
              3 * medir(QStringLiteral("x"), false));

    const MallaGrid& g = *cs.Item(5).grid;
    EXPECT_EQ(g.filas, 3);
    EXPECT_EQ(g.columnas, 5);
    EXPECT_EQ(g.texto[0][1], QStringLiteral("Sí"));
    EXPECT_EQ(g.texto[1][0], QStringLiteral("Línea uno"));
    EXPECT_EQ(g.texto[1][4], QStringLiteral("ayuda general"));
    EXPECT_EQ(g.texto[2][4], QStringLiteral("ayuda dos"));
    EXPECT_TRUE(g.columna[4].esAyuda);
    EXPECT_EQ(g.columna[1].tipo, QStringLiteral("BOL"));
    EXPECT_EQ(g.columna[2].tipo, QStringLiteral("IMP"));
    EXPECT_EQ(g.columna[3].lista, QStringLiteral("#S;Sí|#N;N|"));
    EXPECT_TRUE(g.notas);
}

TEST_F(ParrafosDinamicos, CadaRespuestaYEnlaceVuelveTrasCambiarDeParrafo)
{
    mensajes::guion();
    COL_Documentos docs = abre(QStringLiteral("1"));
    control(docs, "CK_1").Valor = 1;
    control(docs, "RTF_2").ponTexto(QStringLiteral("{\\rtf1\\ansi Recontado el 31/12 \\b total\\b0 }"));
    MallaGrid& g = *control(docs, "GRID_1").grid;
    g.texto[1][2] = QStringLiteral("  1.234,56 ");
    g.texto[2][3] = QStringLiteral("S");
    g.texto[2][1] = QStringLiteral("   ");  // blank: not stored
    g.nota[1][2] = QStringLiteral("revisar");
    g.marcaNota[1][2] = true;
    QString codigo = QStringLiteral("T1");
    ASSERT_EQ(modelo_documento::Agregar_Enlace(control(docs, "CK_1"), "TAREA", true, codigo), 1);
    control(docs, "CK_1").Enlaces.Item(1).Fecha = QStringLiteral("31/12/2025");
    control(docs, "CK_1").Enlaces.Item(1).Posicion_X = 40000;  // no 16-bit limit on positions
    QString otro = QStringLiteral("ENL-2");
    ASSERT_EQ(modelo_documento::Agregar_Enlace(control(docs, "RTF_6"), "ALERTA", true, otro), 1);  // an empty box
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, PROGRAMA, PENDIENTE_OK) VALUES "
        "(?, 'T1', ?, NULL, 1), (?, 'T2', ?, NULL, 1)",
        {dd::kProyecto, dd::kUsuario, dd::kProyecto, dd::kUsuario});

    ASSERT_EQ(almacen_parrafos::Graba_Documento(con(), docs, dd::kProyecto), Grabacion::Grabada)
        << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    // Only the task its link names: T2, made from another window, stays as it was.
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND PENDIENTE_OK = 1 AND ID = 'T2'"), 1);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND PENDIENTE_OK = 1"), 1);
    const QStringList primera = filasGuardadas();
    EXPECT_TRUE(primera.contains(QStringLiteral("TDIN|1|GRID_1|flexcpText|1$2|  1.234,56 |B|1")));
    EXPECT_TRUE(primera.contains(QStringLiteral("TDIN|1|GRID_1|flexcpData|1$2|revisar|B|1")));
    EXPECT_FALSE(primera.join('\n').contains(QLatin1String("2$1")));
    EXPECT_FALSE(primera.join('\n').contains(QLatin1String("$4")));  // the help column

    COL_Documentos otroParrafo = abre(QStringLiteral("2"));
    COL_Documentos vuelta = abre(QStringLiteral("1"));
    EXPECT_EQ(control(vuelta, "CK_1").Valor, 1);
    EXPECT_EQ(control(vuelta, "RTF_2").Texto.trimmed(), QStringLiteral("Recontado el 31/12 total"));
    const MallaGrid& g2 = *control(vuelta, "GRID_1").grid;
    EXPECT_EQ(g2.texto[1][2], QStringLiteral("  1.234,56 "));
    EXPECT_EQ(g2.texto[2][3], QStringLiteral("S"));
    EXPECT_EQ(g2.nota[1][2], QStringLiteral("revisar"));
    EXPECT_TRUE(g2.marcaNota[1][2]);
    ASSERT_EQ(control(vuelta, "CK_1").Enlaces.Count(), 1);
    EXPECT_EQ(control(vuelta, "CK_1").Enlaces.Item(1).CODIGO, QStringLiteral("T1"));
    EXPECT_EQ(control(vuelta, "CK_1").Enlaces.Item(1).Fecha, QStringLiteral("31/12/2025"));
    EXPECT_EQ(control(vuelta, "CK_1").Enlaces.Item(1).Posicion_X, 40000);
    ASSERT_EQ(control(vuelta, "RTF_6").Enlaces.Count(), 1);  // the link of the empty box comes back
    EXPECT_EQ(control(vuelta, "RTF_6").Enlaces.Item(1).Tipo, QStringLiteral("ALERTA"));

    ASSERT_EQ(almacen_parrafos::Graba_Documento(con(), vuelta, dd::kProyecto), Grabacion::Grabada);
    EXPECT_EQ(filasGuardadas().join(u'\n').toStdString(), primera.join(u'\n').toStdString());
}

TEST_F(ParrafosDinamicos, UnEnlaceCopiadoConNulosVuelveVacio)
{
    con().ejecuta(
        "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, "
        "PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN) VALUES (?, '1', ?, 1, 'CK_1', ' value ', '1', '0', 'A', 1)",
        {dd::kProyecto, dd::kDocumento});
    con().ejecuta(
        "INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, ENLACE, TIPO, ORDEN, "
        "NIVEL, POSICION_X, POSICION_Y) VALUES (?, ?, 1, 'CK_1', 'E9', 'REFERENCIA', 1, NULL, NULL, NULL)",
        {dd::kProyecto, dd::kDocumento});
    COL_Documentos docs = abre(QStringLiteral("1"));
    EXPECT_EQ(control(docs, "CK_1").Valor, 0);  // " value " read as "VALUE"
    ASSERT_EQ(control(docs, "CK_1").Enlaces.Count(), 1);
    const CLS_Enlaces& e = control(docs, "CK_1").Enlaces.Item(1);
    EXPECT_EQ(e.Area, QString());
    EXPECT_EQ(e.NIVEL, 0);
    EXPECT_EQ(e.Fecha, QString());
}

TEST_F(ParrafosDinamicos, SinParrafoOConTipoDesconocidoNoSeEscribeNada)
{
    mensajes::guion();
    con().ejecuta(
        "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, "
        "PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN) VALUES (?, '1', ?, 1, 'CK_1', 'Value', '1', '1', 'A', 1)",
        {dd::kProyecto, dd::kDocumento});
    con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, PENDIENTE_OK) VALUES (?, 'T1', ?, 1)",
                  {dd::kProyecto, dd::kUsuario});
    const QStringList antes = filasGuardadas();

    COL_Documentos vacio;
    EXPECT_EQ(almacen_parrafos::Graba_Documento(con(), vacio, dd::kProyecto), Grabacion::NadaQueGrabar);
    EXPECT_FALSE(mensajes::textos().contains(QStringLiteral("Cambios grabados correctamente")));

    COL_Documentos docs = abre(QStringLiteral("1"));
    control(docs, "CK_1").Valor = 0;
    parrafo(docs).CONTROLES.Add("LB_1", "LB", 1, "LB_1");  // a kind the save cannot store, after valid ones
    mensajes::limpiar();
    EXPECT_EQ(almacen_parrafos::Graba_Documento(con(), docs, dd::kProyecto), Grabacion::NoGrabada);
    EXPECT_EQ(mensajes::textos(),
              (QStringList{"Modelo de control no identificado para grabar:LB", "No se han grabado los cambios"}));
    EXPECT_EQ(filasGuardadas(), antes);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND PENDIENTE_OK = 1"), 1);
}

TEST_F(ParrafosDinamicos, UnBorradoFallidoLoDiceYDeshaceTodo)
{
    mensajes::guion();
    COL_Documentos docs = abre(QStringLiteral("1"));
    ASSERT_EQ(almacen_parrafos::Graba_Documento(con(), docs, dd::kProyecto), Grabacion::Grabada);
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER TF_prueba_borrado_falla BEFORE DELETE ON PRO_ENLACES_DOCUMENTOS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'borrado impedido'");
    QString codigo = QStringLiteral("E1");
    modelo_documento::Agregar_Enlace(control(docs, "CK_1"), "TAREA", true, codigo);
    ASSERT_EQ(almacen_parrafos::Graba_Documento(con(), docs, dd::kProyecto), Grabacion::Grabada);
    con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, PENDIENTE_OK) VALUES (?, 'T1', ?, 1)",
                  {dd::kProyecto, dd::kUsuario});
    control(docs, "CK_1").Valor = 0;
    mensajes::limpiar();
    EXPECT_EQ(almacen_parrafos::Graba_Documento(con(), docs, dd::kProyecto), Grabacion::NoGrabada);
    EXPECT_EQ(mensajes::textos(), QStringList{"Error eliminando registros anteriores"});
    // The answers deleted before the failed link deletion are back; the task stays provisional.
    EXPECT_TRUE(filasGuardadas().contains(QStringLiteral("TDIN|1|CK_1|Value|1|1|A|1")));
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND PENDIENTE_OK = 1"), 1);
}

}  // namespace
