#include "mainwin/globales_menu.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "startup/login.h"

#include <QProcessEnvironment>

namespace globales_menu {

namespace {

// The code of the start-up window's list for a connection kind as the login names it.
int codigoServidor(const QString& tipo)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("LOCAL"))
        return 1;
    if (t == QLatin1String("SERVIDOR TEMPORAL"))
        return 2;
    return 0;
}

}  // namespace

void cargaConexion()
{
    // Connections speak the server's own protocol: a driver name is carried for the windows that show
    // the connection's parts and is not used to connect.
    G_Conexion_Driver = QStringLiteral("MariaDB");
    G_Conexion_Usuario = G_Usuario.Codigo_Real;
    G_Conexion_Password = G_Usuario.Password;
    G_Conexion_Servidor.clear();
    if (const auto s = login::servidorElegido(codigoServidor(G_Conexion_Actual)))
        G_Conexion_Servidor = s->direccion;
    G_Conexion_Base_Datos.clear();
    Recordset rs = Consulta_Controlada(QStringLiteral("SELECT DATABASE() AS BD"));
    if (rs.estaAbierto() && !rs.Eof())
        G_Conexion_Base_Datos = rs.Fields("BD").toString();
    rs.Close();
}

}  // namespace globales_menu
