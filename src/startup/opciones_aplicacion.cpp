#include "startup/opciones_aplicacion.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/usuario.h"
#include "startup/ajustes_ini.h"

namespace opciones_aplicacion {

int indiceZoom(int zoom)
{
    return zoom >= 1 && zoom <= 5 ? zoom - 1 : 5;
}

int zoomDeIndice(int indice)
{
    return indice >= 0 && indice <= 4 ? indice + 1 : 6;
}

Opciones actuales()
{
    return {G_Utilizar_Excel, G_Utilizar_Outlook, G_Utilizar_Preview, G_Zoom_Impresion};
}

void grabar(const QString& rutaIni, const Opciones& o)
{
    const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    const int zoom = zoomDeIndice(indiceZoom(o.zoom));
    const QString& s = SECCION_PARAMETROS_APLICACION;
    ajustes_ini::escribirClaves(rutaIni, {{s, QStringLiteral("Utilizar_Excel"), sn(o.excel)},
                                          {s, QStringLiteral("Utilizar_Outlook"), sn(o.outlook)},
                                          {s, QStringLiteral("Utilizar_Preview"), sn(o.preview)},
                                          {s, QStringLiteral("Zoom_Impresion"), QString::number(zoom)}});
    G_Utilizar_Excel = o.excel;
    G_Utilizar_Outlook = o.outlook;
    G_Utilizar_Preview = o.preview;
    G_Zoom_Impresion = zoom;
}

QString normalizaModo(const QString& texto, bool& reconocido)
{
    const QString modo = texto.trimmed().toUpper();
    reconocido = modo == QStringLiteral("VELMO") || modo == QStringLiteral("MODO_TALVIR");
    return reconocido ? modo : QStringLiteral("VELMO");
}

bool esAdministrador()
{
    return G_Usuario.Perfil.trimmed() == QStringLiteral("1");
}

long grabarModo(const QString& modo)
{
    return trap([&] {
        G_Conexion.ejecuta(QStringLiteral("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) "
                                          "VALUES ('MODO_FUNCIONAMIENTO', ?) "
                                          "ON DUPLICATE KEY UPDATE VALOR = VALUES(VALOR)"),
                           {modo});
    })
               ? 0
               : Error_Pendiente().numero;
}

long reparaMenu(const QString& idUsuario, const QString& idProyecto)
{
    bool okUsuario = false;
    bool okProyecto = false;
    const long long usuario = idUsuario.trimmed().toLongLong(&okUsuario);
    const long long proyecto = idProyecto.trimmed().toLongLong(&okProyecto);
    if (!okUsuario || !okProyecto || proyecto == 0)
        return 0;
    const auto filas = trap([&] {
        return G_Conexion.ejecuta(
            QStringLiteral("Insert into usu_usuario_menu_proyecto (ID_USUARIO, ID_MENU, ID_PROYECTO) "
                           "select ? AS ID_USUARIO , B.ID_MENU AS MENU, ? AS ID_PROYECTO "
                           "  From USU_usuarios_menus B, app_menus A "
                           " Where A.CODIGO = B.ID_MENU AND A.PROYECTO = 1 "
                           "   AND ID_usuario = ? "
                           "   AND (valor = 'S' or valor = 'L') "
                           "   AND NOT EXISTS(Select 'x' FROM usu_usuario_menu_proyecto "
                           "               WHERE ID_USUARIO = ? "
                           "                  AND ID_MENU = B.ID_MENU"
                           "                  AND ID_PROYECTO = ?) "),
            {usuario, proyecto, usuario, usuario, proyecto});
    });
    return filas ? static_cast<long>(*filas) : 0;
}

}  // namespace opciones_aplicacion
