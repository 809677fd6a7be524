#include "datos_proyectos.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "mainwin/entrega_documentos.h"

namespace {

const char* const kTablasProyecto[] = {
    "PRO_CON_PLANES_CONTABLES", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_SUMARIA_GRUPOS",   "PRO_CON_SUMARIA_CAB",
    "PRO_CON_SUMARIA_DET",      "PRO_CON_SUMARIA_II_CAB",    "PRO_CON_SUMARIA_II_DET",   "PRO_CON_BALANCES_CAB",
    "PRO_CON_BALANCES_DET",     "PRO_IMPORT_EXPORT",         "PRO_DOCUMENTOS_CARPETAS",  "PRO_DOCUMENTOS_FICHEROS",
    "PRO_CON_DATOS_CUENTAS",    "PRO_CON_DATOS_ASIENTOS",    "USU_USUARIO_MENU_PROYECTO"};

const char* const kTablasPlantilla[] = {
    "USU_CON_PLANES_CONTABLES", "USU_CON_CUENTAS_CONTABLES", "USU_CON_SUMARIA_GRUPOS",
    "USU_CON_SUMARIA_CAB",      "USU_CON_SUMARIA_DET",       "USU_CON_SUMARIA_II_CAB",
    "USU_CON_SUMARIA_II_DET",   "USU_CON_BALANCES_CAB",      "USU_CON_BALANCES_DET"};

void planPlantilla(Conexion& c, const QString& plan)
{
    c.ejecuta(
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, "
        "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES (?, '2007', ?, -999, 0, 0, 0)",
        {plan, "PLAN " + plan});
    c.ejecuta(
        "INSERT INTO USU_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
        "DESCRIPCION, BLOQUEO_PROYECTO) VALUES (?, -999, '', '100', 'A', 'CAPITAL', 0)",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, -999, 'G1', 1)",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) "
        "VALUES (?, -999, 'G1', 'S1', 'SUMARIA')",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_SUMARIA_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE) "
        "VALUES (?, -999, 'G1', 'S1', 'S11', 1)",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_SUMARIA_II_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, BLOQUE) "
        "VALUES (?, -999, 'G1', 'S11', 'SUB', 1)",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES (?, -999, 'G1', 'S11', 1, '100')",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO, DESCRIPCION) "
        "VALUES (?, -999, 'G1', 'B1', 'BTS', 1, 'BALANCE')",
        {plan});
    c.ejecuta(
        "INSERT INTO USU_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, PAGINA, LADO, "
        "CONCATENADO, NIVEL, FORMULA) VALUES (?, -999, 'G1', 'B1', '05', '1', '1', '1105', 1, '')",
        {plan});
}

}  // namespace

void BaseProyectos::SetUp()
{
    BaseDePrueba::SetUp();
    Conexion& c = con();
    for (int id : {901, 902, 903})
        c.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, CATEGORIA, ESTADO, PERFIL, "
            "FECHA_INICIO, FECHA_FIN) VALUES (?, ?, ?, 'Prueba', 'Dos', 1, 1, ?, '2000-01-01', '2222-12-31')",
            {id, QString("PRU%1").arg(id), QString("Usu%1").arg(id), id == 901 ? 3 : 4});
    c.ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (901, 'CLI', 'S', 'Ana', 'Cliente', 'CLIENTE SA', '2000-01-01', '2222-12-31')");
    c.ejecuta(
        "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (901, 'AUD', 'S', 'Luis', 'Auditor', 'AUDITORES SL', '2000-01-01', '2222-12-31')");
    c.ejecuta(
        "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, PROYECTO) VALUES "
        "(99001, 'PAPELES', 2, 0, 1, 1), (99002, 'BALANCES', 2, 0, 2, 1), (99003, 'GENERAL', 2, 0, 3, 0)");
    c.ejecuta(
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES "
        "(901, 99001, 'S'), (901, 99002, 'L'), (901, 99003, 'S'), (902, 99001, 'S'), (902, 99002, 'N')");
    planPlantilla(c, "PRU_PLAN");
    planPlantilla(c, "PRU_OTRO");
    c.ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, DETALLE, TIPO_DOC, CARPETA, SISTEMA, IDDOC_DINAMICO) "
        "VALUES (99001, ' A.1 ', ' CUESTIONARIO ', NULL, 2, 1, 1, '7'), "
        "(99002, 'X.1', 'MEMORANDO', 'd', 2, 99002, 1, '8'), "
        "(99003, 'Z.1', 'DE OTRO SISTEMA', 'd', 2, 1, 5, '9')");
    // A template folder of another system: no project of the built-in system has its reference.
    c.ejecuta(
        "INSERT INTO APP_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, "
        "PADRE, CLAVE, ORIGINAL, SISTEMA) VALUES (99002, 1, 'ZZ', 1, 'AJENA', 0, 0, 99, 0, 99002, 0, 0)");
    mensajes::limpiar();
}

void BaseProyectos::TearDown()
{
    Conexion& c = con();
    for (const char* t : kTablasProyecto)
        c.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO <> -999").arg(t));
    c.ejecuta("DELETE FROM USU_PROYECTOS");
    for (const char* t : kTablasPlantilla)
        c.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = -999 AND %2 IN ('PRU_PLAN', 'PRU_OTRO')")
                      .arg(t, QString(t) == "USU_CON_PLANES_CONTABLES" ? "CODIGO" : "COD_PLAN"));
    c.ejecuta("DELETE FROM USU_DOCUMENTOS WHERE ID IN (99001, 99002, 99003)");
    c.ejecuta("DELETE FROM APP_DOCUMENTOS_CARPETAS WHERE ID = 99002");
    c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO IN (901, 902, 903)");
    c.ejecuta("DELETE FROM APP_MENUS WHERE CODIGO IN (99001, 99002, 99003)");
    c.ejecuta("DELETE FROM USU_AUDITORES WHERE ID = 901");
    c.ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 901");
    c.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (901, 902, 903)");
    BaseDePrueba::TearDown();
}

alta_proyecto::Alta BaseProyectos::altaNueva(const QString& codigo)
{
    alta_proyecto::Alta a;
    a.ficha.codigo = codigo;
    a.ficha.descripcion = "proyecto de prueba";
    a.ficha.cliente = "901";
    a.ficha.auditor = "901";
    a.ficha.estado = "0";
    a.ficha.ejercicioAuditado = "2009";
    a.ficha.fechaCierre = QDate(2009, 12, 31);
    a.ficha.planContable = "PRU_PLAN";
    a.ficha.moneda = "0";
    a.ficha.sistemaRef = "0";
    a.ficha.padre = "0";
    a.descripcionSistema = "SISTEMA DE REFERENCIAS VELMO";
    a.importadoPor = "PRU901";
    return a;
}

proyectos::Miembro BaseProyectos::miembro(const QString& id, const QString& estado)
{
    return {id, "Usu" + id + " Prueba", "SOCIO", estado, "3"};
}

QSet<int> BaseProyectos::menusDe(int proyecto, const QString& usuario)
{
    QSet<int> menus;
    for (Recordset rs = con().consulta("SELECT ID_MENU FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = ? "
                                       "AND ID_USUARIO = ?",
                                       {proyecto, usuario});
         !rs.Eof(); rs.MoveNext())
        menus.insert(rs.Fields(0).toInt());
    return menus;
}

QString BaseProyectos::campo(const QString& sql, const QVector<QVariant>& params)
{
    Recordset rs = con().consulta(sql, params);
    return rs.Eof() || rs.Fields(0).isNull() ? QString() : rs.Fields(0).toString();
}

void BaseProyectos::sesionDeVentana()
{
    mensajes::guion();
    reiniciaSesion();
    G_Id_Seleccionado.clear();
}
