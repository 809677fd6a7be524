#include "projects/copias_proyecto.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/mensajes.h"

#include <QDate>
#include <QMap>

namespace copias_proyecto {

namespace {

// A plan table of the two families, with its columns in stored order.
struct TablaPlan {
    const char* proyecto;
    const char* plantilla;
    const char* clavePlan;
    const char* columnas;
    bool bloqueaProyecto;   // bloqueo_proyecto := 1 in a template copy
    bool auditoriaDePadre;  // the parent copy carries usuario and feultmod
};

const TablaPlan kTablas[] = {
    {"PRO_CON_PLANES_CONTABLES", "USU_CON_PLANES_CONTABLES", "CODIGO",
     "CODIGO,AGNO,NOMBRE,ID_PROYECTO,BLOQUEO_USU_TODOS,BLOQUEO_PROYECTO,BLOQUEO_SISTEMA,USUARIO,FEULTMOD", true, false},
    {"PRO_CON_CUENTAS_CONTABLES", "USU_CON_CUENTAS_CONTABLES", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,CTA_PADRE,CODIGO,CLASE_CTA,DESCRIPCION,COD_DE,COD_AC,COD_DE_AB,COD_AC_AB,COD_AYUDA,"
     "TIPO_CTA,SALDO_ESPERADO,BLOQUEO_USU_TODOS,BLOQUEO_PROYECTO,BLOQUEO_SISTEMA,USUARIO,FEULTMOD",
     true, false},
    {"PRO_CON_SUMARIA_GRUPOS", "USU_CON_SUMARIA_GRUPOS", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,CODIGO,POR_DEFECTO,USUARIO,FEULTMOD", false, false},
    {"PRO_CON_SUMARIA_CAB", "USU_CON_SUMARIA_CAB", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,CODIGO,DESCRIPCION,USUARIO,FEULTMOD", false, false},
    {"PRO_CON_SUMARIA_DET", "USU_CON_SUMARIA_DET", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,COD_SUM_I,COD_SUM_II,BLOQUE,USUARIO,FEULTMOD", false, false},
    {"PRO_CON_SUMARIA_II_CAB", "USU_CON_SUMARIA_II_CAB", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,CODIGO,DESCRIPCION,BLOQUE,USUARIO,FEULTMOD", false, false},
    {"PRO_CON_SUMARIA_II_DET", "USU_CON_SUMARIA_II_DET", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,CODIGO,BLOQUE,CUENTA,USUARIO,FEULTMOD", false, false},
    {"PRO_CON_BALANCES_CAB", "USU_CON_BALANCES_CAB", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,CODIGO,TIPO,ACTIVO,DESCRIPCION,BLOQUEO_SISTEMA,USUARIO,FEULTMOD", false, true},
    {"PRO_CON_BALANCES_DET", "USU_CON_BALANCES_DET", "COD_PLAN",
     "COD_PLAN,ID_PROYECTO,COD_GRUPO,COD_BALANCE,LINEA,SUMARIA_II,BLOQUE,DESCRIPCION,PAGINA,LADO,CONCATENADO,"
     "NIVEL,FORMULA,CONDICION,CTA_PYG,USUARIO,FEULTMOD",
     false, true},
};

// "INSERT INTO destino (columns) SELECT expressions FROM origen WHERE …": the project's identifier is
// the first bound value, so the caller binds it before the values of its condition.
QString copia(const char* destino, const char* origen, QStringList columnas, bool bloquea, const QString& donde)
{
    QStringList expresiones;
    for (const QString& c : columnas) {
        if (c == QLatin1String("ID_PROYECTO"))
            expresiones << QStringLiteral("?");
        else if (bloquea && c == QLatin1String("BLOQUEO_PROYECTO"))
            expresiones << QStringLiteral("1");
        else
            expresiones << c;
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
        .arg(QString::fromLatin1(destino), columnas.join(QLatin1Char(',')), expresiones.join(QLatin1Char(',')),
             QString::fromLatin1(origen), donde);
}

QStringList columnasDeCopiasProyecto(const TablaPlan& t)
{
    return QString::fromLatin1(t.columnas).split(QLatin1Char(','));
}

}  // namespace

void Realizar_Copia(Conexion& con, int proyecto, const QString& plan, bool traerPlan, bool nuevo, bool conservaDatos)
{
    // A new project has nothing to delete, and a delete would lock the index gap in which every project
    // created meanwhile by another session inserts its rows.
    auto borra = [&](const QString& sql) {
        if (!nuevo)
            con.ejecuta(sql, {proyecto});
    };
    if (!traerPlan) {
        for (const TablaPlan& t : kTablas) {
            borra(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(QString::fromLatin1(t.proyecto)));
            con.ejecuta(copia(t.proyecto, t.plantilla, columnasDeCopiasProyecto(t), t.bloqueaProyecto,
                              QString::fromLatin1(t.clavePlan) + QStringLiteral(" = ? AND ID_PROYECTO = -999")),
                        {proyecto, plan});
        }
    }
    if (conservaDatos)
        return;
    // The marks of the journal lines an import left waiting for their review, or a commit took out and not
    // deleted yet, go first: the journal's deletion then takes those lines with the others, instead of
    // leaving them out of every reader's sight; the versions' current loads go with the lines.
    for (const char* tabla : {"PRO_ASIENTOS_PENDIENTES", "PRO_ASIENTOS_RETIRADOS", "PRO_ASIENTOS_TANDAS",
                              "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_DATOS_CUENTAS",
                              "PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_DATOS_CUENTAS_IMPORTADAS"})
        borra(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(QString::fromLatin1(tabla)));
    borra(QStringLiteral("DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO IN ('DIARIO', 'CUENTAS')"));
}

void Traer_Plan(Conexion& con, int proyecto, int padre)
{
    for (const TablaPlan& t : kTablas) {
        QStringList columnas = columnasDeCopiasProyecto(t);
        if (!t.auditoriaDePadre) {
            columnas.removeAll(QStringLiteral("USUARIO"));
            columnas.removeAll(QStringLiteral("FEULTMOD"));
        }
        con.ejecuta(copia(t.proyecto, t.proyecto, columnas, false, QStringLiteral("ID_PROYECTO = ?")),
                    {proyecto, padre});
    }
}

void Sistema_Carpetas(Conexion& con, int proyecto, const QString& sistema, int tipoHerencia)
{
    if (sistema.trimmed().isEmpty() || tipoHerencia >= 1)
        return;
    const bool incorporado = sistema.trimmed().toInt() == 0;
    con.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, "
                       "NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, "
                       "ORIGINAL, SISTEMA, USUARIO, FEULTMOD) "
                       "SELECT ID, ?, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, "
                       "FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL, SISTEMA, USUARIO, FEULTMOD FROM ") +
            (incorporado ? QStringLiteral("APP_DOCUMENTOS_CARPETAS") : QStringLiteral("USU_DOCUMENTOS_CARPETAS")) +
            QStringLiteral(" WHERE CODIGO_GRUPO = ?"),
        {proyecto, sistema.trimmed()});
}

namespace {

long long carpetasDe(Conexion& con, int proyecto)
{
    return con
        .consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?"), {proyecto})
        .Fields(0)
        .toLongLong();
}

QString textoDe(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

int Buscar_Carpeta(Conexion& con, int carpetaPlantilla, int origenCarpetas)
{
    Recordset ref =
        con.consulta(QStringLiteral("SELECT REFERENCIA FROM APP_DOCUMENTOS_CARPETAS WHERE ID = ?"), {carpetaPlantilla});
    if (ref.Eof()) {
        MsgBox(QStringLiteral("Error en referencias de carpetas"), Boton::Aceptar, Icono::Critico);
        return 0;
    }
    Recordset c = con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS "
                                              "WHERE ID_PROYECTO = ? AND REFERENCIA = ? ORDER BY ID LIMIT 1"),
                               {origenCarpetas, ref.Fields(0).toString()});
    if (!c.Eof())
        return c.Fields(0).toInt();
    Recordset sin = con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? "
                                                "AND REFERENCIA = '$%&' AND NOMBRE = 'SIN CLASIFICAR' "
                                                "ORDER BY ID LIMIT 1"),
                                 {origenCarpetas});
    return sin.Eof() ? 0 : sin.Fields(0).toInt();
}

bool Copiar_Doc_Dinamicos(Conexion& con, int proyecto, int padre, const QString& sistema,
                          const QString& descripcionSistema)
{
    // The project's own folders when it has them; a project that inherits its folders gets them later,
    // with the parent's identifiers, so those are the ones to file under.
    const int origen = carpetasDe(con, proyecto) > 0 || padre == 0 ? proyecto : padre;
    if (carpetasDe(con, origen) == 0) {
        MsgBox(
            QStringLiteral("No se importarán los documentos dinámicos. No existe sistema de referencia en este "
                           "proyecto"));
        return false;
    }
    Recordset plantillas =
        con.consulta(QStringLiteral("SELECT ID, NOMBRE, REFERENCIA, DETALLE, IDDOC_DINAMICO, CARPETA "
                                    "FROM USU_DOCUMENTOS WHERE TIPO_DOC = 2 AND SISTEMA = ? "
                                    "ORDER BY ID"),
                     {sistema.trimmed().toInt() + 1});
    if (plantillas.Eof()) {
        MsgBox(QStringLiteral("No se han encontrado documentos dinámicos para el sistema de referencias : ") +
                   descripcionSistema + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("El proyecto se crea sin documentos dinámicos. Los que se suministran con VELMO ") +
                   QStringLiteral("los reciben los proyectos del sistema de referencias VELMO."),
               Boton::Aceptar, Icono::Informacion);
        return true;
    }
    QMap<int, int> carpetas;  // template folder -> project folder, looked up once per folder
    for (; !plantillas.Eof(); plantillas.MoveNext()) {
        const int carpetaPlantilla = plantillas.Fields(QStringLiteral("CARPETA")).toInt();
        if (!carpetas.contains(carpetaPlantilla))
            carpetas.insert(carpetaPlantilla, Buscar_Carpeta(con, carpetaPlantilla, origen));
        const int id = identificadores::siguienteId(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), {}, true);
        con.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, NOMBRE, DETALLE, "
                                   "REFERENCIA, CODIGO, COLOR, ORIGINAL, TIPO, IDDOC_DINAMICO, CARPETA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 2, ?, ?)"),
                    {id, proyecto, textoDe(plantillas, "NOMBRE"), textoDe(plantillas, "DETALLE"),
                     textoDe(plantillas, "REFERENCIA"), plantillas.Fields(QStringLiteral("ID")).toInt(),
                     textoDe(plantillas, "IDDOC_DINAMICO"), carpetas.value(carpetaPlantilla)});
    }
    return true;
}

void Alta_asientos(Conexion& con, int proyecto, int ejercicio, const QString& importadoPor)
{
    struct Version {
        const char* descripcion;
        int agno;
        int version;
        int operativa;
    };
    const Version versiones[] = {{"Datos año actual", ejercicio, 1, 1},
                                 {"Datos año anterior", ejercicio - 1, 1, 1},
                                 {"Datos preliminar año actual", ejercicio, 2, 0},
                                 {"Datos preliminar año anterior", ejercicio - 1, 2, 0}};
    const QDate hoy = QDate::currentDate();
    for (const Version& v : versiones) {
        if (!con.consulta(QStringLiteral("SELECT 1 FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO' "
                                         "AND AGNO = ? AND VERSION = ?"),
                          {proyecto, v.agno, v.version})
                 .Eof())
            continue;
        const QDate fin(v.agno, 12, 31);
        const int id = identificadores::siguienteId(con, QStringLiteral("PRO_IMPORT_EXPORT"), {}, true);
        con.ejecuta(
            QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, IMPORTADO_POR, DESCRIPCION, TIPO, AGNO, FECHA, "
                           "ESTADO, TAMAGNO, REGISTROS, RECHAZADOS, NO_CRITICOS, FECHA_FICHERO, ES, VERSION, "
                           "ID_PROYECTO, OPERATIVA, REVISADO, ASTO_APERTURA, ASTO_REGULARIZACION, "
                           "ASTO_CIERRE, FECHA_DATOS) "
                           "VALUES (?, ?, ?, 'DIARIO', ?, ?, 1, 0, 0, 0, 0, ?, 'E', ?, ?, ?, 'SI', 0, 0, 0, ?)"),
            {id, importadoPor, QString::fromUtf8(v.descripcion), v.agno, hoy, fin, v.version, proyecto, v.operativa,
             fin});
    }
}

}  // namespace copias_proyecto
