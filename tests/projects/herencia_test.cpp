#include "datos_proyectos.h"

#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "projects/copias_proyecto.h"
#include "projects/herencia.h"
#include "projects/herencia_proyecto.h"

#include <QCryptographicHash>
#include <QMap>

namespace {

constexpr int kPadre = 950;
constexpr int kHijo = 951;

// Tables the inheritance writes, with their project column.
const std::pair<const char*, const char*> kTablasHerencia[] = {{"PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO"},
                                                               {"PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO"},
                                                               {"PRO_DATOS_DOCUMENTOS_DINAMICOS", "ID_PROYECTO"},
                                                               {"PRO_REFERENCIAS", "ID_PROYECTO"},
                                                               {"PRO_FICHEROS", "ID_PROYECTO"},
                                                               {"PRO_PROGRAMAS_SEL", "ID_PROYECTO"},
                                                               {"PRO_TAREAS", "PROYECTO"},
                                                               {"PRO_RIESGOS", "ID_PROYECTO"},
                                                               {"PRO_CONTROLES", "ID_PROYECTO"},
                                                               {"PRO_ENLACES_DOCUMENTOS", "ID_PROYECTO"}};

// A parent project (950) with two folders; documents of a dynamic type (30), a permanent one (31, two
// files), one of type 15 (32, two files) and a permanent one whose file code names no file (33); two
// answers, a cross-reference, a work program, a program task, a free task and one whose program is an
// empty text, two risks, a control, and links to a risk, the control and a task.
class Herencia : public BaseProyectos {
protected:
    void SetUp() override
    {
        BaseProyectos::SetUp();
        Conexion& c = con();
        c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, ID_SISTEMA_REF) VALUES (?, 'PADRE', 'p', 0)",
                  {kPadre});
        c.ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, "
            "PADRE, CLAVE, ORIGINAL, SISTEMA) VALUES (5, ?, 1, 'A', 1, 'RAIZ', 1, 3, 0, 5, 1, 1), "
            "(12, ?, 2, 'A.1', 2, 'HIJA', 0, 0, 5, 12, 0, 1)",
            {kPadre, kPadre});
        c.ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, NOMBRE, CARPETA, ESTADO, "
            "ID_PREPARADO, INI_PREPARADO, FECHA_PREPARADO, ID_REVISADO, INI_REVISADO, FECHA_REVISADO, "
            "COD_FICHERO_1, COD_FICHERO_2, PROPIEDADES, CATEGORIA) VALUES "
            "(30, ?, 'A.1.1', 2, 'DINAMICO', 12, 2, 901, 'AB', '2020-01-02', 902, 'CD', '2020-01-03', 40, 0, 'p30', "
            "1), "
            "(31, ?, 'A.1.2', 6, 'ESCRITURAS', 12, 3, 901, 'AB', '2020-01-02', 0, NULL, NULL, 41, 42, NULL, 8), "
            "(32, ?, 'A.1.3', 15, 'TIPO15', 12, 1, 0, NULL, NULL, 0, NULL, NULL, 43, 44, NULL, 1), "
            "(33, ?, 'A.1.4', 7, 'SIN FICHERO', 12, 1, 0, NULL, NULL, 0, NULL, NULL, 99, NULL, NULL, 8)",
            {kPadre, kPadre, kPadre, kPadre});
        for (int f : {40, 41, 42, 43, 44})
            c.ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, ?, ?)",
                      {f, kPadre, QString("f%1.doc").arg(f), QByteArray("contenido ") + QByteArray::number(f)});
        c.ejecuta(
            "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, PROPIEDAD, VALOR) "
            "VALUES (?, 'D1', 1, 'O1', 'VALUE', 'si'), (?, 'D9', 1, 'O1', 'VALUE', 'no')",
            {kPadre, kPadre});
        c.ejecuta(
            "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, REFERENCIA) VALUES (?, 'XLS', 'A.1.2', 'R1')",
            {kPadre});
        c.ejecuta("INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN) VALUES (?, 'G', 'P1', 1)",
                  {kPadre});
        c.ejecuta(
            "INSERT INTO PRO_TAREAS (PROYECTO, ID, NOMBRE, PROGRAMA, ESTADO, CERRADA_POR, FECHA_APERTURA, "
            "FECHA_REALIZADA, FECHA_CIERRE) VALUES "
            "(?, 'TAR_1', 'programa', 'P1', 'C', 'PRU901', '2019-01-01', '2019-02-01', '2019-03-01'), "
            "(?, 'TAR_2', 'libre', NULL, 'A', NULL, '2019-01-01', NULL, NULL), "
            "(?, 'TAR_3', 'programa vacio', '', 'A', NULL, '2019-01-01', NULL, NULL)",
            {kPadre, kPadre, kPadre});
        c.ejecuta(
            "INSERT INTO PRO_RIESGOS (ID_PROYECTO, DESCRIPCION_CORTA, MAGNITUD) VALUES (?, 'R-A', 1), (?, 'R-B', 2)",
            {kPadre, kPadre});
        c.ejecuta("INSERT INTO PRO_CONTROLES (ID_PROYECTO, DESCRIPCION_CORTA, AREAS) VALUES (?, 'C-A', 'ventas')",
                  {kPadre});
        const QString riesgo =
            campo("SELECT ID FROM PRO_RIESGOS WHERE ID_PROYECTO = ? AND DESCRIPCION_CORTA = 'R-B'", {kPadre});
        const QString control = campo("SELECT ID FROM PRO_CONTROLES WHERE ID_PROYECTO = ?", {kPadre});
        c.ejecuta(
            "INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, ENLACE, ID_DOC, TIPO, ORDEN) "
            "VALUES (?, 'D1', 1, 'O1', 'E1', ?, 'RIESGO', 1), (?, 'D1', 1, 'O1', 'E2', ?, 'CONTROL', 2), "
            "(?, 'D1', 1, 'O1', 'E3', 'TAR_1', 'TAREA', 3)",
            {kPadre, riesgo, kPadre, control, kPadre});
        herencia_proyecto::ponCopiaHerencia([](Conexion& c, int tipo, int proyecto, int padre) {
            return herencia::Copia_Herencia(c, tipo, proyecto, padre);
        });
    }

    void TearDown() override
    {
        herencia_proyecto::ponCopiaHerencia({});
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS TF_PRUEBA_FALLO");
        for (const auto& [tabla, columna] : kTablasHerencia)
            con().ejecuta(QString("DELETE FROM %1 WHERE %2 <> -999").arg(tabla, columna));
        BaseProyectos::TearDown();
    }

    // What a project holds, table by table, in a comparable text.
    static QString contenido(int proyecto)
    {
        const auto lista = [&](const QString& sql) {
            QStringList l;
            for (Recordset rs = con().consulta(sql, {proyecto}); !rs.Eof(); rs.MoveNext())
                l << rs.Fields(0).toString();
            return l.join(',');
        };
        return QStringList{
            "carpetas=" +
                lista("SELECT CONCAT(ID, '<', PADRE) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? ORDER BY ID"),
            "docs=" +
                lista("SELECT CONCAT_WS('/', ID, ESTADO, COD_FICHERO_1, COD_FICHERO_2) FROM PRO_DOCUMENTOS_FICHEROS "
                      "WHERE ID_PROYECTO = ? ORDER BY ID"),
            "ficheros=" + lista("SELECT CONCAT(ID, ':', FICHERO) FROM PRO_FICHEROS WHERE ID_PROYECTO = ? ORDER BY ID"),
            "respuestas=" +
                lista("SELECT DOCUMENTO FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ? ORDER BY DOCUMENTO"),
            "refs=" + lista("SELECT REFERENCIA FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ?"),
            "programas=" + lista("SELECT ID_PROGRAMA FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ?"),
            "tareas=" + lista("SELECT ID FROM PRO_TAREAS WHERE PROYECTO = ? ORDER BY ID"),
            "riesgos=" +
                lista("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = ? ORDER BY DESCRIPCION_CORTA"),
            "controles=" + lista("SELECT DESCRIPCION_CORTA FROM PRO_CONTROLES WHERE ID_PROYECTO = ?"),
            "enlaces=" + lista("SELECT ENLACE FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? ORDER BY ENLACE"),
        }
            .join('|');
    }

    // Every row of every table that holds a project's rows, column by column (the project column and, with
    // `sinAutoria`, who wrote a row and when left out), as a digest per table: two projects whose digests
    // match hold the same rows.
    static QMap<QString, QString> huella(int proyecto, bool sinAutoria = false)
    {
        QMap<QString, QStringList> columnas;
        for (Recordset rs = con().consulta(
                 "SELECT UPPER(C.TABLE_NAME), UPPER(C.COLUMN_NAME) FROM information_schema.COLUMNS C "
                 "JOIN information_schema.COLUMNS P ON P.TABLE_SCHEMA = C.TABLE_SCHEMA AND P.TABLE_NAME = C.TABLE_NAME "
                 "AND (UPPER(P.COLUMN_NAME) = 'ID_PROYECTO' OR (UPPER(P.TABLE_NAME) = 'PRO_TAREAS' AND "
                 "UPPER(P.COLUMN_NAME) = 'PROYECTO')) WHERE C.TABLE_SCHEMA = DATABASE() ORDER BY C.ORDINAL_POSITION");
             !rs.Eof(); rs.MoveNext())
            columnas[rs.Fields(0).toString()] << rs.Fields(1).toString();
        QMap<QString, QString> h;
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
            const QString columnaProyecto = it.key() == "PRO_TAREAS" ? "PROYECTO" : "ID_PROYECTO";
            QStringList valores;
            for (const QString& c : it.value())
                if (c != columnaProyecto && !(sinAutoria && (c == "USUARIO" || c == "FEULTMOD")))
                    valores << QString("IFNULL(HEX(`%1`), '-')").arg(c);
            QStringList filas;
            for (Recordset rs = con().consulta(QString("SELECT MD5(CONCAT_WS('|', %1)) FROM %2 WHERE %3 = ?")
                                                   .arg(valores.join(", "), it.key(), columnaProyecto),
                                               {proyecto});
                 !rs.Eof(); rs.MoveNext())
                filas << rs.Fields(0).toString();
            filas.sort();
            h.insert(it.key(), QString("%1:%2").arg(filas.size()).arg(filas.join(',').left(64)));
        }
        return h;
    }
};

TEST_F(Herencia, CadaTipoCopiaSusFilas)
{
    const QString carpetas = "carpetas=5<0,12<5|";
    const QString nada = "ficheros=|respuestas=|refs=|programas=|tareas=|riesgos=|controles=|enlaces=";
    struct Caso {
        int tipo;
        QString hijo;
    };
    const Caso casos[] = {
        {0, "carpetas=|docs=|" + nada},
        {1, carpetas + "docs=|" + nada},
        {2, carpetas + "docs=30/0/1/0|ficheros=1:contenido 40|respuestas=D1,D9|refs=|programas=|tareas=|riesgos=|"
                       "controles=|enlaces="},
        // Documents in ID order, first code before second: 40 -> 1; 41, 42 -> 2, 3; 43 -> 4 and no copy of 44
        // (type 15); 99 names no file and stays 0.
        {3, carpetas + "docs=30/0/1/0,31/0/2/3,32/0/4/0,33/0/0/0|"
                       "ficheros=1:contenido 40,2:contenido 41,3:contenido 42,4:contenido 43|respuestas=D1,D9|refs=R1|"
                       "programas=P1|tareas=TAR_1,TAR_2,TAR_3|riesgos=R-A,R-B|controles=C-A|enlaces=E1,E2,E3"},
        {4, carpetas + "docs=31/3/1/2,33/1/0/0|ficheros=1:contenido 41,2:contenido 42|respuestas=|refs=|programas=P1|"
                       "tareas=TAR_1,TAR_3|riesgos=|controles=|enlaces="},
    };
    const QString padre = contenido(kPadre);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        Transaccion t(con());
        EXPECT_TRUE(herencia::Copia_Herencia(con(), c.tipo, kHijo, kPadre));
        EXPECT_EQ(contenido(kHijo), c.hijo);
        EXPECT_EQ(contenido(kPadre), padre);
        EXPECT_TRUE(mensajes::textos().isEmpty());
    }  // rolled back: each case starts from an empty child
}

TEST_F(Herencia, TodosLosPapelesSinFirmasYConEnlacesALasCopias)
{
    {
        Transaccion t(con());
        ASSERT_TRUE(herencia::Copia_Herencia(con(), 3, kHijo, kPadre));
        t.commit();
    }
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CLAVE, ORIGINAL, SISTEMA) "
                    "FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND ID = 5",
                    {kHijo}),
              "A|1|RAIZ|1|3|5|1|1");
    EXPECT_EQ(
        campo("SELECT CONCAT_WS('|', CARPETA, ID_PREPARADO, IFNULL(INI_PREPARADO, '-'), IFNULL(FECHA_PREPARADO, '-'), "
              "ID_REVISADO, IFNULL(INI_REVISADO, '-'), IFNULL(FECHA_REVISADO, '-'), PROPIEDADES) "
              "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = 30",
              {kHijo}),
        "12|0|-|-|0|-|-|p30");
    // The closed task keeps its state; its closing is the parent's, not the child's.
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', ESTADO, PROGRAMA, IFNULL(CERRADA_POR, '-'), IFNULL(FECHA_REALIZADA, '-'), "
                    "IFNULL(FECHA_CIERRE, '-'), FECHA_APERTURA > NOW() - INTERVAL 1 HOUR) FROM PRO_TAREAS "
                    "WHERE PROYECTO = ? AND ID = 'TAR_1'",
                    {kHijo}),
              "C|P1|-|-|-|1");
    // New risk and control identifiers, and the links follow them; the task link keeps its task.
    EXPECT_EQ(contarFilas("PRO_RIESGOS H JOIN PRO_RIESGOS P ON P.ID = H.ID",
                          QString("H.ID_PROYECTO = %1 AND P.ID_PROYECTO = %2").arg(kHijo).arg(kPadre)),
              0);
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', R.DESCRIPCION_CORTA, R.MAGNITUD) FROM PRO_ENLACES_DOCUMENTOS E "
                    "JOIN PRO_RIESGOS R ON R.ID = E.ID_DOC AND R.ID_PROYECTO = E.ID_PROYECTO "
                    "WHERE E.ID_PROYECTO = ? AND E.TIPO = 'RIESGO'",
                    {kHijo}),
              "R-B|2");
    EXPECT_EQ(campo("SELECT C.AREAS FROM PRO_ENLACES_DOCUMENTOS E JOIN PRO_CONTROLES C ON C.ID = E.ID_DOC "
                    "AND C.ID_PROYECTO = E.ID_PROYECTO WHERE E.ID_PROYECTO = ? AND E.TIPO = 'CONTROL'",
                    {kHijo}),
              "ventas");
    EXPECT_EQ(campo("SELECT ID_DOC FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? AND TIPO = 'TAREA'", {kHijo}),
              "TAR_1");
    // The parent keeps its own links.
    EXPECT_EQ(
        contarFilas("PRO_ENLACES_DOCUMENTOS E JOIN PRO_RIESGOS R ON R.ID = E.ID_DOC AND R.ID_PROYECTO = E.ID_PROYECTO",
                    QString("E.ID_PROYECTO = %1 AND E.TIPO = 'RIESGO'").arg(kPadre)),
        1);
}

TEST_F(Herencia, SinPadreNoCopiaNada)
{
    for (int padre : {0, -1}) {
        Transaccion t(con());
        EXPECT_FALSE(herencia::Copia_Herencia(con(), 2, kHijo, padre));
        EXPECT_EQ(contenido(kHijo),
                  "carpetas=|docs=|ficheros=|respuestas=|refs=|programas=|tareas=|riesgos=|"
                  "controles=|enlaces=");
    }
    EXPECT_EQ(mensajes::textos(), QStringList(2, "Es necesario seleccionar un proyecto padre"));
    EXPECT_EQ(mensajes::mostrados().first().icono, Icono::Critico);
    EXPECT_TRUE(herencia::Copia_Herencia(con(), 0, kHijo, 0));
}

// A statement of the inheritance that the server rejects: the save tells its step and keeps nothing of the
// new project.
TEST_F(Herencia, FalloDentroDeLaHerenciaDeshaceElProyecto)
{
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER TF_PRUEBA_FALLO BEFORE INSERT ON PRO_RIESGOS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazado'");
    alta_proyecto::Alta a = altaNueva("HIJO");
    a.ficha.padre = QString::number(kPadre);
    a.codigoPadre = "PADRE";
    a.tipoHerencia = 3;
    const long proyectos = contarFilas("USU_PROYECTOS");
    const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), a);
    EXPECT_EQ(r.fin, alta_proyecto::Fin::Deshecho);
    EXPECT_TRUE(mensajes::textos().contains(
        "Error generando estructura de carpetas y documentos al generar proyecto (6).\r\n\r\nrechazado"))
        << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("USU_PROYECTOS"), proyectos);
    for (const auto& [tabla, columna] : kTablasHerencia)
        EXPECT_EQ(contarFilas(tabla, QString("%1 NOT IN (%2, -999)").arg(columna).arg(kPadre)), 0) << tabla;
}

TEST_F(Herencia, ProgramasQueNoSeCopianParanLaHerencia)
{
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER TF_PRUEBA_FALLO BEFORE INSERT ON PRO_PROGRAMAS_SEL FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazado'");
    Transaccion t(con());
    EXPECT_FALSE(herencia::Copia_Herencia(con(), 4, kHijo, kPadre));
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().startsWith("Error: ("));
    EXPECT_TRUE(mensajes::textos().first().endsWith(") copiando programas del proyecto padre: (950) "));
    EXPECT_EQ(contarFilas("PRO_TAREAS", QString("PROYECTO = %1").arg(kHijo)), 0);
}

// Next year's project made from this year's, bringing all its papers and its plan: it holds the parent's
// plan (under the parent's code, whatever plan the window proposed), lead schedules and layouts, and every
// stored file byte for byte; the parent keeps every row as it was.
TEST_F(Herencia, ElAnoSiguienteTraeLoElegidoYDejaElAnteriorComoEstaba)
{
    copias_proyecto::Realizar_Copia(con(), kPadre, "PRU_OTRO", false, true, false);
    con().ejecuta("UPDATE USU_PROYECTOS SET PLAN_CONTABLE_INICIAL = 'PRU_OTRO' WHERE ID = ?", {kPadre});
    QByteArray grande(3 * 1024 * 1024 + 7, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = 41 AND ID_PROYECTO = ?", {grande, kPadre});
    const QMap<QString, QString> padre = huella(kPadre);

    alta_proyecto::Alta a = altaNueva("HIJO");
    a.ficha.padre = QString::number(kPadre);
    a.ficha.ejercicioAuditado = "2010";
    a.codigoPadre = "PADRE";
    a.tipoHerencia = 3;
    a.traerPlan = true;  // the window still proposes PRU_PLAN
    const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), a);
    ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join('\n').toStdString();

    EXPECT_EQ(huella(kPadre), padre);
    EXPECT_EQ(campo("SELECT PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?", {r.id}), "PRU_OTRO");
    const QMap<QString, QString> planPadre = huella(kPadre, true), planHijo = huella(r.id, true);
    for (const char* t : {"PRO_CON_PLANES_CONTABLES", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_SUMARIA_GRUPOS",
                          "PRO_CON_SUMARIA_CAB", "PRO_CON_SUMARIA_DET", "PRO_CON_SUMARIA_II_CAB",
                          "PRO_CON_SUMARIA_II_DET", "PRO_CON_BALANCES_CAB", "PRO_CON_BALANCES_DET"}) {
        EXPECT_EQ(planHijo.value(t), planPadre.value(t)) << t;
        EXPECT_EQ(contarFilas(t, QString("ID_PROYECTO = %1").arg(r.id)), 1) << t;
    }
    // Each paper's stored file is the parent's, byte for byte.
    const auto ficheros = [&](int proyecto) {
        QMap<QString, QByteArray> m;
        for (Recordset rs = con().consulta("SELECT D.ID, F.NOMBRE, F.FICHERO FROM PRO_DOCUMENTOS_FICHEROS D "
                                           "JOIN PRO_FICHEROS F ON F.ID_PROYECTO = D.ID_PROYECTO AND "
                                           "F.ID IN (D.COD_FICHERO_1, D.COD_FICHERO_2) WHERE D.ID_PROYECTO = ?",
                                           {proyecto});
             !rs.Eof(); rs.MoveNext())
            m.insert(rs.Fields(0).toString() + "/" + rs.Fields(1).toString(),
                     QCryptographicHash::hash(rs.Fields(2).toByteArray(), QCryptographicHash::Sha256));
        return m;
    };
    QMap<QString, QByteArray> delPadre = ficheros(kPadre);
    delPadre.remove("32/f44.doc");  // type 15: its second file stays behind
    EXPECT_EQ(ficheros(r.id), delPadre);
    EXPECT_EQ(delPadre.value("31/f41.doc"), QCryptographicHash::hash(grande, QCryptographicHash::Sha256));
    // This year's journal versions, and last year's figures to be loaded or taken from the parent.
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(AGNO, '/', VERSION, '/', OPERATIVA, '/', REGISTROS) ORDER BY ID) "
                    "FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO'",
                    {r.id}),
              "2010/1/1/0,2009/1/1/0,2010/2/0/0,2009/2/0/0");
}

// An auditor outside the parent's team, on his own account: the server shows him none of its rows, so the
// save refuses to bring anything from it rather than save an empty project; inside the team, the same save
// brings the parent's papers.
TEST_F(Herencia, SoloSeHeredaDeUnPadreDelPropioEquipo)
{
    const QString cuenta = "PRU901$1";
    quitarCuenta(cuenta);
    cuentas_bd::crear(con(), cuenta, "Clave901x", nombreBase(), false);
    struct Limpieza {
        QString cuenta;
        CLS_USUARIO usuario = G_Usuario;
        ~Limpieza()
        {
            G_Usuario = usuario;
            BaseDePrueba::quitarCuenta(cuenta);
            G_Conexion.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_MENU IN (10000, 10001, 10002)");
        }
    } limpieza{cuenta};
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10000, 'S'), "
        "(901, 10001, 'S'), (901, 10002, 'S')");
    G_Usuario.ID = "901";
    G_Usuario.CODIGO = "PRU901";
    G_Usuario.NIVEL = 3;
    Conexion auditor;
    auditor.abrir(Parametros_Conexion(servidor(), {}, cuenta, "Clave901x", nombreBase()));
    EXPECT_EQ(auditor.consulta("SELECT COUNT(*) FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", {kPadre}).Fields(0).toInt(),
              0);

    alta_proyecto::Alta a = altaNueva("HIJO");
    a.ficha.padre = QString::number(kPadre);
    a.codigoPadre = "PADRE";
    a.tipoHerencia = 3;
    const long proyectos = contarFilas("USU_PROYECTOS");
    EXPECT_EQ(alta_proyecto::grabar(auditor, a).fin, alta_proyecto::Fin::Detenido);
    EXPECT_EQ(mensajes::textos(), QStringList{alta_proyecto::kPadreDeOtroEquipo});
    EXPECT_EQ(contarFilas("USU_PROYECTOS"), proyectos);

    mensajes::limpiar();
    con().ejecuta("UPDATE USU_PROYECTOS SET SOCIO = 901 WHERE ID = ?", {kPadre});
    const alta_proyecto::Resultado r = alta_proyecto::grabar(auditor, a);
    ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", QString("ID_PROYECTO = %1").arg(r.id)), 4);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", QString("ID_PROYECTO = %1").arg(r.id)), 4);
}

}  // namespace
