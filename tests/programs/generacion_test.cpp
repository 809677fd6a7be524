// Generating and deleting the tasks of work programs on the server: tasks, selection rows and index
// entries of two programs, a regeneration after a task was worked on, two groups with the same program,
// deletion in part and in whole, and runs forced to fail that leave the project as it was.
#include "datos_programas.h"

#include "core/errores.h"
#include "core/recordset.h"
#include "programs/documento_programa.h"
#include "programs/generacion.h"

#include <QDate>

using namespace datos_programas;
using programas::FilaPrograma;

namespace {

// Rows written for the project: tasks, selection, index documents and folders, one text each.
QString estado()
{
    QStringList partes;
    const auto lee = [&](const QString& sql) {
        Recordset rs = G_Conexion.consulta(sql, {kProyecto});
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int c = 0; c < rs.FieldCount(); ++c)
                campos << rs.Fields(c).toString();
            filas << campos.join(QLatin1Char(','));
        }
        partes << filas.join(QLatin1Char(';'));
    };
    lee("SELECT ID, ESTADO, ASIGNADA_A, RESOLUCION FROM PRO_TAREAS WHERE PROYECTO = ? ORDER BY ID");
    lee("SELECT COD_GRUPO, ID_PROGRAMA, ORDEN FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ? ORDER BY 1, 2, 3");
    lee("SELECT ID, TIPO, DETALLE, CARPETA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? ORDER BY ID");
    lee("SELECT ID, REFERENCIA FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? ORDER BY ID");
    return partes.join(QLatin1Char('|'));
}

QString ordenes(const QString& grupo, const QString& programa)
{
    Recordset rs = G_Conexion.consulta(
        "SELECT ORDEN FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO = ? AND COD_GRUPO = ? "
        "AND ID_PROGRAMA = ? ORDER BY ORDEN",
        {kProyecto, grupo, programa});
    QStringList v;
    for (; !rs.Eof(); rs.MoveNext())
        v << rs.Fields(0).toString();
    return v.join(QLatin1Char(' '));
}

}  // namespace

TEST_F(BaseProgramas, GeneraDosProgramasYRegeneraSinPerderElTrabajo)
{
    QVector<FilaPrograma> filas = arbol();
    marcaProc(filas, "PA", 11);
    marcaProc(filas, "PA", 21);
    marcaProc(filas, "PB", 11);
    const programas::Generacion g = programas::generar(con(), contexto(), filas);
    EXPECT_EQ(g.nuevas, 3);
    EXPECT_EQ(g.programas, QStringList({"PA", "PB"}));

    Recordset t =
        con().consulta("SELECT * FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&011)'", {kProyecto});
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.Fields("ESTADO").toString(), "A");
    EXPECT_EQ(t.Fields("PRIORIDAD").toString(), "M");
    EXPECT_EQ(t.Fields("NOMBRE").toString(), "G_TP&PA&011");
    EXPECT_EQ(t.Fields("PROGRAMA").toString(), "G_TP&PA&011");
    EXPECT_EQ(t.Fields("DESCRIPCION").toString(), "Arquear la caja al cierre");
    EXPECT_EQ(t.Fields("CREADA_POR").toString(), kUsuario);
    EXPECT_EQ(t.Fields("PENDIENTE_OK").toInt(), 0);
    EXPECT_EQ(t.Fields("FECHA_APERTURA").toDate(), QDate::currentDate());
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951"), 3);

    // Marked titles, blocks and procedures, and the program's header and objectives.
    EXPECT_EQ(ordenes("G_TP", "PA"), "1 2 3 10 11 20 21");
    EXPECT_EQ(ordenes("G_TP", "PB"), "1 3 10 11");

    // Both programs under the folder "P1." hung from "P1", each with its own two documents although their
    // references share their first four characters.
    Recordset c = con().consulta("SELECT * FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND REFERENCIA = 'P1.'",
                                 {kProyecto});
    ASSERT_EQ(c.RecordCount(), 1);
    const int carpeta = c.Fields("ID").toInt();
    EXPECT_EQ(c.Fields("PADRE").toInt(), 5);
    EXPECT_EQ(c.Fields("NIVEL").toInt(), 2);
    EXPECT_EQ(c.Fields("NOMBRE").toString(), "Programa de caja");  // named by its title, not its code
    EXPECT_EQ(c.Fields("FECHA_INICIO").toDate(), QDate(2008, 1, 1));
    EXPECT_EQ(c.Fields("FECHA_FIN").toDate(), QDate(2222, 12, 31));
    EXPECT_EQ(c.Fields("SISTEMA").toInt(), 1);
    Recordset d = con().consulta(
        "SELECT NOMBRE, TIPO, DETALLE, REFERENCIA, CARPETA, PROPIEDADES FROM PRO_DOCUMENTOS_FICHEROS "
        "WHERE ID_PROYECTO = ? ORDER BY DETALLE, TIPO",
        {kProyecto});
    QStringList docs;
    for (; !d.Eof(); d.MoveNext()) {
        docs << d.Fields(0).toString() + "/" + d.Fields(1).toString() + "/" + d.Fields(2).toString() + "/" +
                    d.Fields(3).toString() + "/" + d.Fields(5).toString();
        EXPECT_EQ(d.Fields("CARPETA").toInt(), carpeta);
    }
    EXPECT_EQ(docs, QStringList({"Ver/4/G_TP$PA/P1.A(1)/PROGRAMA:G_TP", "Tareas/5/G_TP$PA/P1.A(2)/PROGRAMA:G_TP",
                                 "Ver/4/G_TP$PB/P1.A(1)/PROGRAMA:G_TP", "Tareas/5/G_TP$PB/P1.A(2)/PROGRAMA:G_TP"}));

    // The task of procedure 11 is worked on; regenerating it (with 12 new, 21 and PB's left unmarked)
    // keeps all of that.
    con().ejecuta(
        "UPDATE PRO_TAREAS SET ASIGNADA_A = ?, ESTADO = 'R', RESOLUCION = 'Conforme', "
        "FECHA_REALIZADA = '2026-02-03', FECHA_APERTURA = '2026-01-02' WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&011)'",
        {kUsuario, kProyecto});
    filas = arbol();
    marcaProc(filas, "PA", 11);
    marcaProc(filas, "PA", 12);
    const programas::Generacion r = programas::generar(con(), contexto(), filas);
    EXPECT_EQ(r.nuevas, 1);
    EXPECT_EQ(r.conservadas, 1);
    Recordset k =
        con().consulta("SELECT * FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&011)'", {kProyecto});
    EXPECT_EQ(k.Fields("ASIGNADA_A").toString(), kUsuario);
    EXPECT_EQ(k.Fields("ESTADO").toString(), "R");
    EXPECT_EQ(k.Fields("RESOLUCION").toString(), "Conforme");
    EXPECT_EQ(k.Fields("FECHA_REALIZADA").toDate(), QDate(2026, 2, 3));
    EXPECT_EQ(k.Fields("FECHA_APERTURA").toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951"), 4);
    // What the selection held stays: PA's block 20 not marked now, and PB, not marked in this run, keeps its
    // title, header and block with its procedure (its "Ver" document prints from them); the header and
    // objective rows come once.
    EXPECT_EQ(ordenes("G_TP", "PA"), "1 2 3 10 11 12 20 21");
    EXPECT_EQ(ordenes("G_TP", "PB"), "1 3 10 11");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9951"), 4);

    // The same program and order in another group is another task; this group's stays as it was.
    const QVector<FilaPrograma> otro = [] {
        QVector<FilaPrograma> v = programas::arbol(G_Conexion, "G_TQ", 0, kProyecto);
        marcaProc(v, "PA", 11);
        return v;
    }();
    programas::Contexto q = contexto();
    q.grupo = "G_TQ";
    programas::generar(con(), q, otro);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951 AND ID = 'TAR(G_TQ&PA&011)'"), 1);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951 AND ID = 'TAR(G_TP&PA&011)' AND ESTADO = 'R'"), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9951 AND DETALLE = 'G_TQ$PA'"), 2);
}

TEST_F(BaseProgramas, EliminaEnParteYEnteroYLaCarpetaCompartidaSeQuedaMientrasSirva)
{
    QVector<FilaPrograma> filas = arbol();
    for (int orden : {11, 12, 21})
        marcaProc(filas, "PA", orden);
    marcaProc(filas, "PB", 11);
    programas::generar(con(), contexto(), filas);

    // Procedure 11 alone: its task and row go, and block 10 with it (its other procedure, 12, stays
    // generated, so the block does not).
    filas = arbol();
    marcaProc(filas, "PA", 11);
    programas::Eliminacion e = programas::eliminar(con(), contexto(), filas);
    EXPECT_EQ(e.tareas, 1);
    EXPECT_EQ(e.programas, 0);
    EXPECT_EQ(ordenes("G_TP", "PA"), "1 2 3 10 12 20 21");
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951 AND ID LIKE 'TAR(G_TP&PA&%'"), 2);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9951 AND DETALLE = 'G_TP$PA'"), 2);

    // Now procedure 12: block 10 keeps nothing generated and its row goes.
    filas = arbol();
    marcaProc(filas, "PA", 12);
    programas::eliminar(con(), contexto(), filas);
    EXPECT_EQ(ordenes("G_TP", "PA"), "1 2 3 20 21");

    // The whole program: its tasks, rows and documents; the folder stays while PB's documents are in it.
    filas = arbol();
    programas::marca(filas, 0, true);
    e = programas::eliminar(con(), contexto(), filas);
    EXPECT_EQ(e.programas, 1);
    EXPECT_EQ(ordenes("G_TP", "PA"), "");
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9951 AND ID LIKE 'TAR(G_TP&PA&%'"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9951 AND DETALLE = 'G_TP$PA'"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9951 AND REFERENCIA = 'P1.'"), 1);

    filas = arbol();
    for (int r = 0; r < filas.size(); ++r)
        if (filas[r].id == "PB" && filas[r].tipo == "TITULO")
            programas::marca(filas, r, true);
    programas::eliminar(con(), contexto(), filas);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9951 AND REFERENCIA = 'P1.'"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9951"), 2) << "the project's own folders stay";
    EXPECT_EQ(contarFilas("PRO_PROGRAMAS_SEL", "ID_PROYECTO = 9951"), 0);
}

TEST_F(BaseProgramas, UnaGeneracionOBorradoQueFallaDejaElProyectoComoEstaba)
{
    QVector<FilaPrograma> filas = arbol();
    marcaProc(filas, "PA", 11);
    programas::generar(con(), contexto(), filas);
    const QString antes = estado();

    // The second program's index cannot be written: nothing of the run stays, the selection as it was.
    ejecutaEnDatos(
        con(),
        "CREATE TRIGGER PRUEBA_FALLA_INDICE BEFORE INSERT ON PRO_DOCUMENTOS_FICHEROS FOR EACH ROW "
        "BEGIN IF NEW.DETALLE = 'G_TP$PB' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo'; END IF; END");
    filas = arbol();
    marcaProc(filas, "PA", 12);
    marcaProc(filas, "PB", 11);
    EXPECT_THROW(programas::generar(con(), contexto(), filas), ErrorEjecucion);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(estado(), antes);

    // A deletion whose task cannot go leaves everything too.
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLA_INDICE");
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLA_INDICE BEFORE DELETE ON PRO_TAREAS FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo'");
    filas = arbol();
    programas::marca(filas, 0, true);
    EXPECT_THROW(programas::eliminar(con(), contexto(), filas), ErrorEjecucion);
    EXPECT_EQ(estado(), antes);
}

TEST_F(BaseProgramas, ElDocumentoNumeraLosProcedimientosYMuestraSusTareas)
{
    QVector<FilaPrograma> filas = arbol();
    for (int orden : {11, 12, 21})
        marcaProc(filas, "PA", orden);
    programas::generar(con(), contexto(), filas);
    con().ejecuta(
        "UPDATE PRO_TAREAS SET CERRADA_POR = ?, FECHA_REALIZADA = '2010-03-05', REFERENCIA = 'B.1', "
        "RESOLUCION = 'Conforme', ESTADO = 'C' WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&021)'",
        {kUsuario, kProyecto});
    con().ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = 'TAR(G_TP&PA&012)'", {kProyecto});

    const programas::DocumentoPrograma d = programas::leePrograma(con(), kProyecto, "G_TP", "PA");
    EXPECT_EQ(d.titulo, "Programa de caja");
    EXPECT_EQ(d.objetivos, "Que la caja exista");
    EXPECT_EQ(d.cabecera, "Procedimiento");
    ASSERT_EQ(d.tabla.size(), 5);
    QStringList numeros;
    for (const programas::ElementoTabla& e : d.tabla)
        numeros << (e.bloque ? "[" + e.texto + "]" : e.numero);
    EXPECT_EQ(numeros, QStringList({"[Caja]", "1.", "2.", "[Bancos]", "3."}));
    const programas::ElementoTabla& hecho = d.tabla[4];
    EXPECT_EQ(hecho.iniciales, "ABC");
    EXPECT_EQ(hecho.fecha, "05/03/2010");
    EXPECT_EQ(hecho.referencia, "B.1");
    EXPECT_EQ(hecho.resolucion, "Conforme");
    // A task deleted in the task manager leaves its values empty.
    EXPECT_TRUE(d.tabla[2].iniciales.isEmpty() && d.tabla[2].fecha.isEmpty() && d.tabla[2].referencia.isEmpty());
    EXPECT_TRUE(d.memorandum.isEmpty());

    // Another project sees nothing of this one.
    const programas::DocumentoPrograma vacio = programas::leePrograma(con(), kProyecto + 1, "G_TP", "PA");
    EXPECT_TRUE(vacio.titulo.isEmpty());
    EXPECT_TRUE(vacio.tabla.isEmpty());
}
