#include "datos_proyectos.h"

#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "projects/derechos_proyecto.h"
#include "projects/herencia_proyecto.h"

#include <QMap>

namespace {

using Alta = BaseProyectos;
using alta_proyecto::Fin;

long long filasDe(const QString& tabla, int proyecto)
{
    return BaseProyectos::contarFilas(tabla, QString("ID_PROYECTO = %1").arg(proyecto));
}

// Every table a save touches, counted whole: a rolled-back save leaves each count as it was.
QMap<QString, long> foto()
{
    QMap<QString, long> f;
    for (const char* t :
         {"USU_PROYECTOS", "PRO_CON_PLANES_CONTABLES", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_BALANCES_DET",
          "PRO_IMPORT_EXPORT", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "USU_USUARIO_MENU_PROYECTO"})
        f.insert(t, BaseProyectos::contarFilas(t));
    return f;
}

TEST_F(Alta, ProyectoNuevoConTodoLoQueEmpieza)
{
    alta_proyecto::Alta a = altaNueva("  nuevo1 ");
    a.documentosDinamicos = true;
    a.equipo = {miembro("901", "0"), miembro("902", "2"), miembro("903", "1")};
    a.ficha.socio = "902";
    a.ficha.honorarios = "1.234,50";
    const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), a);
    ASSERT_EQ(r.fin, Fin::Grabado) << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("\n").toStdString();

    EXPECT_EQ(campo("SELECT CONCAT_WS('|', CODIGO, DESCRIPCION, PROYECTO_PADRE, SITUACION, FACT_EUROS, "
                    "USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, USUARIOS_PERMITIDOS_PERFIL, ID_SISTEMA_REF, "
                    "PORCENTAJE, VERSION) FROM USU_PROYECTOS WHERE ID = ?",
                    {r.id}),
              "NUEVO1|PROYECTO DE PRUEBA|0|S|1234.50|901$902$903|0$2$1$|3$3$3|0|0|1");
    // Folders: the whole built-in tree, identifiers and parent links kept.
    EXPECT_EQ(filasDe("PRO_DOCUMENTOS_CARPETAS", r.id), contarFilas("APP_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = 0"));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS P JOIN APP_DOCUMENTOS_CARPETAS A ON A.ID = P.ID",
                          QString("P.ID_PROYECTO = %1 AND P.PADRE = A.PADRE AND P.CLAVE = A.CLAVE").arg(r.id)),
              filasDe("PRO_DOCUMENTOS_CARPETAS", r.id));
    // The template plan, locked for the project.
    for (const char* t : {"PRO_CON_PLANES_CONTABLES", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_SUMARIA_GRUPOS",
                          "PRO_CON_SUMARIA_CAB", "PRO_CON_SUMARIA_DET", "PRO_CON_SUMARIA_II_CAB",
                          "PRO_CON_SUMARIA_II_DET", "PRO_CON_BALANCES_CAB", "PRO_CON_BALANCES_DET"})
        EXPECT_EQ(filasDe(t, r.id), 1) << t;
    EXPECT_EQ(campo("SELECT CONCAT(P.BLOQUEO_PROYECTO, C.BLOQUEO_PROYECTO) FROM PRO_CON_PLANES_CONTABLES P, "
                    "PRO_CON_CUENTAS_CONTABLES C WHERE P.ID_PROYECTO = ? AND C.ID_PROYECTO = P.ID_PROYECTO",
                    {r.id}),
              "11");
    // The four ledger versiones.
    QStringList versiones;
    for (Recordset rs = con().consulta("SELECT DESCRIPCION, AGNO, VERSION, OPERATIVA, FECHA_FICHERO, FECHA_DATOS, "
                                       "IMPORTADO_POR, REVISADO FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? "
                                       "AND TIPO = 'DIARIO' ORDER BY ID",
                                       {r.id});
         !rs.Eof(); rs.MoveNext())
        versiones << QString("%1|%2|%3|%4|%5|%6|%7|%8")
                         .arg(rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(),
                              rs.Fields(3).toString(), rs.Fields(4).toDate().toString(Qt::ISODate),
                              rs.Fields(5).toDate().toString(Qt::ISODate), rs.Fields(6).toString(),
                              rs.Fields(7).toString());
    EXPECT_EQ(versiones, (QStringList{"Datos año actual|2009|1|1|2009-12-31|2009-12-31|PRU901|SI",
                                      "Datos año anterior|2008|1|1|2008-12-31|2008-12-31|PRU901|SI",
                                      "Datos preliminar año actual|2009|2|0|2009-12-31|2009-12-31|PRU901|SI",
                                      "Datos preliminar año anterior|2008|2|0|2008-12-31|2008-12-31|PRU901|SI"}));
    // Dynamic documents of SISTEMA 1, trimmed; the one whose folder the project lacks goes unclassified.
    QStringList docs;
    for (Recordset rs = con().consulta("SELECT D.NOMBRE, D.REFERENCIA, D.CODIGO, D.TIPO, D.IDDOC_DINAMICO, "
                                       "C.REFERENCIA, C.NOMBRE, D.DETALLE FROM PRO_DOCUMENTOS_FICHEROS D "
                                       "LEFT JOIN PRO_DOCUMENTOS_CARPETAS C ON C.ID_PROYECTO = D.ID_PROYECTO "
                                       "AND C.ID = D.CARPETA WHERE D.ID_PROYECTO = ? ORDER BY D.CODIGO",
                                       {r.id});
         !rs.Eof(); rs.MoveNext())
        docs << QString("%1|%2|%3|%4|%5|%6|%7|%8")
                    .arg(rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(),
                         rs.Fields(3).toString(), rs.Fields(4).toString(), rs.Fields(5).toString(),
                         rs.Fields(6).toString(), rs.Fields(7).toString());
    // The shipped dynamic documents come first (lower template numbers), then the fixture's two.
    EXPECT_EQ(docs.size(), contarFilas("USU_DOCUMENTOS", "TIPO_DOC = 2 AND SISTEMA = 1"));
    EXPECT_EQ(docs.mid(docs.size() - 2), (QStringList{"CUESTIONARIO|A.1|99001|2|7|A|PLANIFICACIÓN|",
                                                      "MEMORANDO|X.1|99002|2|8|$%&|SIN CLASIFICAR|d"}));

    // Rights: the partner role is granted after the members, so the denied 902 keeps his as partner.
    struct Caso {
        const char* usuario;
        QSet<int> menus;
    };
    const Caso casos[] = {{"901", {99001, 99002}}, {"902", {99001}}, {"903", {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        EXPECT_EQ(menusDe(r.id, c.usuario), c.menus);
    }
}

TEST_F(Alta, DerechosSiguenAlEquipo)
{
    const int id = 700;
    con().ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES "
        "(902, 99001, 700), (903, 99005, 700), (901, 99009, 700)");
    struct Caso {
        const char* nombre;
        QVector<derechos_proyecto::Persona> miembros;
        QStringList roles;
        QString iniciales;
        QMap<QString, QSet<int>> esperado;
    };
    // Each case starts from the rows left by the one before.
    const Caso casos[] = {
        {"permitido y solo lectura reciben sus entradas; lo que ya tenían queda",
         {{"901", "0"}, {"902", "1"}},
         {},
         "",
         {{"901", {99001, 99002, 99009}}, {"902", {99001}}, {"903", {99005}}}},
        {"denegado pierde lo que tenía",
         {{"901", "0"}, {"902", "2"}},
         {},
         "901$902",
         {{"901", {99001, 99002, 99009}}, {"902", {}}, {"903", {99005}}}},
        {"quitado del equipo pierde sus filas",
         {{"901", "0"}},
         {},
         "901$903",
         {{"901", {99001, 99002, 99009}}, {"903", {}}}},
        {"quitado pero jefe de equipo las recupera", {}, {"", "902", ""}, "901", {{"901", {}}, {"902", {99001}}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        derechos_proyecto::Copia_Estructura(con(), id, c.miembros, c.roles, c.iniciales);
        for (auto it = c.esperado.begin(); it != c.esperado.end(); ++it)
            EXPECT_EQ(menusDe(id, it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(Alta, UnFalloAlFinalDejaTodoComoEstaba)
{
    alta_proyecto::Alta previo = altaNueva("PREVIO");
    previo.equipo = {miembro("901", "0")};
    const int idPrevio = alta_proyecto::grabar(con(), previo).id;
    ASSERT_GT(idPrevio, 0);
    const QMap<QString, long> antes = foto();
    const QString listasAntes = campo(
        "SELECT CONCAT_WS('|', USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, CODIGO) "
        "FROM USU_PROYECTOS WHERE ID = ?",
        {idPrevio});

    herencia_proyecto::ponCopiaHerencia([](Conexion& c, int, int proyecto, int) {
        c.ejecuta("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE) VALUES (1, ?, 'HEREDADA')",
                  {proyecto});  // already there: the key refuses it
        return true;
    });
    alta_proyecto::Alta nuevo = altaNueva("FALLA");
    nuevo.documentosDinamicos = true;
    nuevo.equipo = {miembro("901", "0")};
    mensajes::limpiar();
    EXPECT_EQ(alta_proyecto::grabar(con(), nuevo).fin, Fin::Deshecho);
    // The step's message carries the server's reason.
    ASSERT_EQ(mensajes::textos().size(), 2);
    EXPECT_TRUE(mensajes::textos().first().startsWith(
        "Error generando estructura de carpetas y documentos al generar proyecto (6).\r\n\r\n"));
    EXPECT_TRUE(mensajes::textos().first().contains("PRIMARY")) << mensajes::textos().first().toStdString();
    EXPECT_EQ(mensajes::textos().last(), alta_proyecto::kErrorNoGuardado);
    EXPECT_EQ(foto(), antes);

    // The last step itself refused by the server: the rights of member 902.
    ejecutaEnDatos(
        con(),
        "CREATE TRIGGER PRUEBA_FALLO_DERECHOS BEFORE INSERT ON USU_USUARIO_MENU_PROYECTO FOR EACH ROW "
        "BEGIN IF NEW.ID_USUARIO = 902 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'prueba'; END IF; END");
    herencia_proyecto::ponCopiaHerencia({});
    nuevo.equipo = {miembro("901", "0"), miembro("902", "0")};
    mensajes::limpiar();
    const Fin fin = alta_proyecto::grabar(con(), nuevo).fin;
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_DERECHOS");
    EXPECT_EQ(fin, Fin::Deshecho);
    EXPECT_EQ(mensajes::textos(), (QStringList{"Error generando estructura de menu al generar proyecto (7).\r\n\r\nprueba",
                                               alta_proyecto::kErrorNoGuardado}));
    EXPECT_EQ(foto(), antes);

    // An existing project's edit, team included, is undone as a whole too.
    alta_proyecto::Alta edicion = previo;
    edicion.idProyecto = QString::number(idPrevio);
    edicion.usuariosIniciales = "901";
    edicion.equipo = {miembro("902", "1")};
    edicion.ficha.codigo = "CAMBIADO";
    herencia_proyecto::ponCopiaHerencia([](Conexion&, int, int, int) { return false; });
    EXPECT_EQ(alta_proyecto::grabar(con(), edicion).fin, Fin::Deshecho);
    herencia_proyecto::ponCopiaHerencia({});
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, CODIGO) FROM USU_PROYECTOS "
                    "WHERE ID = ?",
                    {idPrevio}),
              listasAntes);
}

TEST_F(Alta, IdentificadorPorEncimaDeLosDerechosYDistintoEnDosSesiones)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (99, 'P99')");
    con().ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (901, 99001, 120)");
    // Projects made and deleted by earlier tests moved the id counter on and left their rights rows (a
    // deletion keeps them as the guard against reusing an id); from this test's rows the next id is 121.
    con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO > 120");
    con().ejecuta(
        "DELETE FROM VELMO_CONTADORES_ID WHERE AMBITO LIKE 'USU\\_PROYECTOS%' OR AMBITO LIKE "
        "'USU\\_USUARIO\\_MENU\\_PROYECTO%'");

    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    otra.BeginTrans();
    const alta_proyecto::Resultado primero = alta_proyecto::grabar(otra, altaNueva("SESION1"));
    const alta_proyecto::Resultado segundo = alta_proyecto::grabar(con(), altaNueva("SESION2"));
    otra.CommitTrans();
    identificadores::liberarReservas(otra);
    otra.cerrar();
    ASSERT_EQ(primero.fin, Fin::Grabado);
    ASSERT_EQ(segundo.fin, Fin::Grabado);
    EXPECT_EQ(primero.id, 121);
    EXPECT_NE(segundo.id, primero.id);
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "CODIGO IN ('SESION1', 'SESION2')"), 2);
}

TEST_F(Alta, CambioDePlanPreguntaDosVecesYSoloVaciaLoEconomico)
{
    const int id = alta_proyecto::grabar(con(), altaNueva("PLANES")).id;
    ASSERT_GT(id, 0);
    con().ejecuta("INSERT INTO PRO_CON_DATOS_CUENTAS (ID_PROYECTO, CUENTA, VERSION, SALDO) VALUES (?, '100', 1, 5)",
                  {id});
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, TIPO, AGNO, VERSION) VALUES (9901, ?, 'OTRO', 2009, 1)", {id});
    // A journal version with one committed line and two an import left waiting for their review: the
    // journal table itself is counted, where the waiting lines are out of the readers' view.
    for (int linea = 1; linea <= 3; ++linea)
        con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                      "VALUES (?, ?, 2009, 1, '43000001', 1)",
                      {linea, id});
    con().ejecuta("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
                  "ID_REGISTRO) VALUES (?, 2009, 1, 2, 3, 2, 0)",
                  {id});
    const auto enElDiario = [&] {
        return campo("SELECT COUNT(*) FROM `" + esquema::baseDeDatos(campo("SELECT DATABASE()")) +
                         "`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
                     {id});
    };
    ASSERT_EQ(enElDiario(), "3");
    alta_proyecto::Alta cambio = altaNueva("PLANES");
    cambio.idProyecto = QString::number(id);
    cambio.ficha.planContable = "PRU_OTRO";

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    EXPECT_EQ(alta_proyecto::grabar(con(), cambio).fin, Fin::Detenido);
    EXPECT_EQ(mensajes::textos().size(), 2);
    EXPECT_EQ(campo("SELECT COD_PLAN FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ?", {id}), "PRU_PLAN");
    EXPECT_EQ(filasDe("PRO_CON_DATOS_CUENTAS", id), 1);
    EXPECT_EQ(enElDiario(), "3");

    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    EXPECT_EQ(alta_proyecto::grabar(con(), cambio).fin, Fin::Grabado);
    EXPECT_EQ(enElDiario(), "0");
    EXPECT_EQ(filasDe("PRO_ASIENTOS_PENDIENTES", id), 0);
    EXPECT_EQ(campo("SELECT COD_PLAN FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ?", {id}), "PRU_OTRO");
    EXPECT_EQ(filasDe("PRO_CON_PLANES_CONTABLES", id), 1);
    EXPECT_EQ(filasDe("PRO_CON_DATOS_CUENTAS", id), 0);
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1 AND TIPO = 'OTRO'").arg(id)), 1);
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1 AND TIPO = 'DIARIO'").arg(id)), 4);
    EXPECT_EQ(campo("SELECT PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?", {id}), "PRU_OTRO");

    // A project without a stored plan asks nothing and does not pile up ledger versiones save after save.
    con().ejecuta("UPDATE USU_PROYECTOS SET PLAN_CONTABLE_INICIAL = NULL WHERE ID = ?", {id});
    cambio.ficha.planContable.clear();
    mensajes::limpiar();
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_EQ(alta_proyecto::grabar(con(), cambio).fin, Fin::Grabado);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1 AND TIPO = 'DIARIO'").arg(id)), 4);

    // Choosing a plan for it then takes the plan without a question and keeps the journal it already
    // holds: there is no earlier plan whose data would be lost.
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
        "IMPORTE_DEBE, IMPORTE_HABER) VALUES (1, ?, 2009, 1, 1, '43000001', 10.00, 0)",
        {id});
    cambio.ficha.planContable = "PRU_PLAN";
    EXPECT_EQ(alta_proyecto::grabar(con(), cambio).fin, Fin::Grabado);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(campo("SELECT COD_PLAN FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ?", {id}), "PRU_PLAN");
    EXPECT_EQ(filasDe("PRO_CON_DATOS_ASIENTOS", id), 1);
    EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", QString("ID_PROYECTO = %1 AND TIPO = 'DIARIO'").arg(id)), 4);
}

TEST_F(Alta, FalloDeDocumentosDinamicosSoloDeshaceLosSuyos)
{
    // No folders (no reference system chosen): the documents cannot be filed.
    alta_proyecto::Alta a = altaNueva("SINCARPETAS");
    a.ficha.sistemaRef.clear();
    a.documentosDinamicos = true;
    a.equipo = {miembro("901", "0")};
    const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), a);
    ASSERT_EQ(r.fin, Fin::Grabado);
    EXPECT_EQ(
        mensajes::textos(),
        (QStringList{"No se importarán los documentos dinámicos. No existe sistema de referencia en este proyecto",
                     "Error copiando documentos dinámicos al generar proyecto (3)."}));
    EXPECT_EQ(filasDe("PRO_DOCUMENTOS_FICHEROS", r.id), 0);
    EXPECT_EQ(filasDe("PRO_CON_PLANES_CONTABLES", r.id), 1);
    EXPECT_EQ(filasDe("PRO_IMPORT_EXPORT", r.id), 4);
    EXPECT_EQ(menusDe(r.id, "901"), (QSet<int>{99001, 99002}));
    EXPECT_TRUE(campo("SELECT ID_SISTEMA_REF FROM USU_PROYECTOS WHERE ID = ?", {r.id}).isEmpty());
}

TEST_F(Alta, DocumentosDelHijoEnCarpetasQueTendra)
{
    // A parent with its own folder "A" under another identifier: a child with its own folders files
    // under its own; one that will inherit its folders files under the parent's identifiers.
    const int padre = alta_proyecto::grabar(con(), altaNueva("PADRE")).id;
    con().ejecuta("UPDATE PRO_DOCUMENTOS_CARPETAS SET ID = ID + 5000, CLAVE = CLAVE + 5000 WHERE ID_PROYECTO = ?",
                  {padre});
    struct Caso {
        const char* codigo;
        int tipoHerencia;
        int carpetaEsperada;
    };
    const Caso casos[] = {{"HIJO0", 0, 1}, {"HIJO1", 1, 5001}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        alta_proyecto::Alta a = altaNueva(c.codigo);
        a.ficha.padre = QString::number(padre);
        a.tipoHerencia = c.tipoHerencia;
        a.documentosDinamicos = true;
        const int id = alta_proyecto::grabar(con(), a).id;
        EXPECT_EQ(campo("SELECT CARPETA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND CODIGO = 99001", {id}),
                  QString::number(c.carpetaEsperada));
    }
}

}  // namespace

// The main window lists the projects of the user's teams, an administrator's too: whoever creates a
// project is in its team, so he finds it there once saved.
TEST_F(Alta, ElAdministradorQueLoCreaEstaEnSuEquipo)
{
    G_Usuario.ID = "901";
    G_Usuario.NIVEL = 1;
    const alta_proyecto::Resultado r = alta_proyecto::grabar(con(), altaNueva("DELADMIN"));
    G_Usuario = {};
    ASSERT_EQ(r.fin, Fin::Grabado) << mensajes::textos().join("\n").toStdString();
    QVector<QVariant> p = parametrosMiembroProyecto(901);
    p << r.id;
    EXPECT_FALSE(con().consulta("SELECT ID FROM USU_PROYECTOS p WHERE " + condicionMiembroProyecto("p") +
                                    " AND p.ID = ?",
                                p)
                     .Eof());
}
