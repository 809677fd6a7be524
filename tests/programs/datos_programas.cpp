#include "datos_programas.h"

#include "core/proyecto.h"
#include "core/usuario.h"

namespace datos_programas {

namespace {
QString rico(const QString& texto)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\b ") + texto +
           QStringLiteral("\\b0\\par}");
}
}  // namespace

void borrar(Conexion& con)
{
    ejecutaEnDatos(con, "DROP TRIGGER IF EXISTS PRUEBA_FALLA_INDICE");
    for (const char* t :
         {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_PROGRAMAS_SEL", "PRO_DOCUMENTOS_ABIERTOS"})
        con.ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (9951, 9952)").arg(QLatin1String(t)));
    con.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO IN (9951, 9952)");
    con.ejecuta("DELETE FROM USU_PROGRAMAS WHERE COD_GRUPO IN ('G_TP', 'G_TQ')");
    con.ejecuta("DELETE FROM USU_PROGRAMAS_GRUPOS WHERE COD_GRUPO IN ('G_TP', 'G_TQ')");
    con.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = 9851");
}

void crear(Conexion& con)
{
    borrar(con);
    con.ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, PERFIL, FECHA_INICIO) "
        "VALUES (9851, 'PRUEBAPT', 'Ana', 'Bravo', 'Cano', 'ABC', 1, '2000-01-01')");
    con.ejecuta(
        "INSERT INTO USU_PROGRAMAS_GRUPOS (COD_GRUPO, DES_GRUPO, BLOQUEO_SISTEMA) VALUES "
        "('G_TP', 'Programas de prueba', 0), ('G_TQ', 'Otros programas', 0)");
    const struct {
        const char* grupo;
        const char* id;
        int orden;
        const char* tipo;
        const char* referencia;
        const char* texto;
    } filas[] = {{"G_TP", "PA", 1, "TITULO", "P1.A1", "Programa de caja"},
                 {"G_TP", "PA", 2, "OBJETIVO", "P1.A1", "Que la caja exista"},
                 {"G_TP", "PA", 3, "CABPROC1", "P1.A1", "Procedimiento"},
                 {"G_TP", "PA", 10, "BLOQUE", "P1.A1", "Caja"},
                 {"G_TP", "PA", 11, "PROC1", "P1.A1", "Arquear la caja al cierre"},
                 {"G_TP", "PA", 12, "PROC1", "P1.A1", "Revisar los vales de caja"},
                 {"G_TP", "PA", 20, "BLOQUE", "P1.A1", "Bancos"},
                 {"G_TP", "PA", 21, "PROC1", "P1.A1", "Circularizar a los bancos"},
                 {"G_TP", "PA", 95, "CONPROG", "P1.A1", "No se imprime"},
                 {"G_TP", "PB", 1, "TITULO", "P1.A2", "Programa de bancos"},
                 {"G_TP", "PB", 3, "CABPROC1", "P1.A2", "Procedimiento"},
                 {"G_TP", "PB", 10, "BLOQUE", "P1.A2", "Conciliaciones"},
                 {"G_TP", "PB", 11, "PROC1", "P1.A2", "Obtener las conciliaciones"},
                 {"G_TP", "PB", 12, "PROC1", "P1.A2", "Revisar partidas antiguas"},
                 {"G_TQ", "PA", 1, "TITULO", "Q1", "Otro programa"},
                 {"G_TQ", "PA", 10, "BLOQUE", "Q1", "Otro bloque"},
                 {"G_TQ", "PA", 11, "PROC1", "Q1", "Otro procedimiento"}};
    for (const auto& f : filas)
        con.ejecuta(
            "INSERT INTO USU_PROGRAMAS (COD_GRUPO, ID, ORDEN, TIPO, REFERENCIA, DESCRIPCION, TEXTO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {f.grupo, f.id, f.orden, f.tipo, f.referencia, QString::fromUtf8(f.texto),
             rico(QString::fromUtf8(f.texto))});
    con.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, PADRE, CLAVE, "
        "SISTEMA) "
        "VALUES (5, 9951, 1, 'P1', 1, 'Planificación', 0, 5, 0), "
        "(9, 9951, 9999999, '$%&', 1, 'SIN CLASIFICAR', 0, 9, 1)");
}

QVector<programas::FilaPrograma> arbol()
{
    return programas::arbol(G_Conexion, QStringLiteral("G_TP"), 0, kProyecto);
}

void marcaProc(QVector<programas::FilaPrograma>& filas, const QString& id, int orden)
{
    for (int r = 0; r < filas.size(); ++r)
        if (filas[r].id == id && filas[r].orden == orden && filas[r].tipo == QLatin1String("PROC1"))
            programas::marca(filas, r, true);
}

programas::Contexto contexto()
{
    return {QStringLiteral("G_TP"), kProyecto, kUsuario, QStringLiteral("PRUEBAPT")};
}

}  // namespace datos_programas

void BaseProgramas::SetUp()
{
    BaseDePrueba::SetUp();
    datos_programas::crear(con());
}

void BaseProgramas::TearDown()
{
    datos_programas::borrar(con());
    BaseDePrueba::TearDown();
}
