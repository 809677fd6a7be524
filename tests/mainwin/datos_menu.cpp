#include "datos_menu.h"

namespace datos_menu {

void borrar(Conexion& c)
{
    Conexion& o = c;
    o.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = 901");
    o.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 901");
    o.ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 901");
    o.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (9001, 9002, 9003)");
    o.ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 9601");
    o.ejecuta("DELETE FROM APP_MENUS WHERE CODIGO IN (10004, 10005, 10006, 10007, 10008, 1000000, 1000001, 2000000)");
    o.ejecuta("DELETE FROM APP_SQLS WHERE CODIGO = 'PRUEBA_MENU'");
}

void crear(Conexion& c)
{
    borrar(c);
    Conexion& o = c;
    o.ejecuta(
        "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, PROYECTO, FORMULARIO, PARAMETROS) VALUES"
        " (10004, 'Solo en proyecto', 2, 100, 4, 1, NULL, NULL),"
        " (10005, 'Ventana de edición', 2, 100, 5, 0, 'PRUEBA_EDICION', 'SQL:PRUEBA_MENU'),"
        " (10006, 'Ventana inexistente', 2, 100, 6, 0, 'NARO_FR_NO_EXISTE', NULL),"
        " (10007, 'Visor', 2, 100, 7, 0, 'PRUEBA_VISOR', 'LIBRE'),"
        " (10008, 'Sin ventana', 2, 100, 8, 0, NULL, 'NO_SE_LEE'),"
        " (1000000, 'Nivel tres', 3, 10000, 0, 0, NULL, NULL),"
        " (1000001, 'Padre no permitido', 3, 10001, 0, 0, NULL, NULL),"
        " (2000000, 'De otro botón', 3, 20000, 0, 0, NULL, NULL)");
    o.ejecuta(
        "INSERT INTO APP_SQLS (CODIGO, FECHA_INICIO, FECHA_FIN, SENTENCIA_SQL) VALUES"
        " ('PRUEBA_MENU', '2000-01-01', '2222-12-31', 'SELECT * FROM USU_CLIENTES')");
    o.ejecuta(
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES"
        " (901, 1, 'S'), (901, 100, 'L'), (901, 101, 'S'), (901, 10000, 'S'), (901, 10001, 'N'),"
        " (901, 10004, 'S'), (901, 10005, 'S'), (901, 10006, 'S'), (901, 10007, 'S'), (901, 10008, 'S'),"
        " (901, 1000000, 'S'), (901, 1000001, 'S'), (901, 2000000, 'S')");
    o.ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES"
        " (901, 9001, 1), (901, 9001, 2), (901, 9001, 101), (901, 9001, 200), (901, 9001, 10004),"
        " (901, 9001, 20000)");
    o.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, FECHA_CIERRE, SOCIO, GERENTE, JEFE_EQUIPO,"
        " USUARIOS_PERMITIDOS) VALUES"
        " (9001, 'P9001', 'Proyecto del usuario', '2025-12-31', 1, 1, 1, '15$901'),"
        " (9002, 'P9002', 'Proyecto ajeno', '2025-12-31', 1, 1, 1, '9015')");
}

}  // namespace datos_menu
