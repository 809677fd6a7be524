#pragma once
// The shipped administrator as the login leaves him in the session: his user row, the local database
// and the application's parameters read, no project open. Returns false when the database has no Admin.
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "startup/login.h"

#include <QApplication>

#include <memory>

inline bool entraComoAdministrador()
{
    Recordset rs = G_Conexion.consulta(
        "SELECT U.ID, U.PERFIL, P.DESCRIPCION, P.NIVEL FROM USU_USUARIOS U "
        "JOIN USU_PERFILES P ON P.ID = U.PERFIL WHERE U.CODIGO = 'Admin'");
    if (rs.Eof())
        return false;
    G_Usuario = {};
    G_Usuario.CODIGO = "Admin";
    G_Usuario.ID = rs.Fields("ID").toString();
    G_Usuario.Perfil = rs.Fields("PERFIL").toString();
    G_Usuario.Descripcion_Perfil = rs.Fields("DESCRIPCION").toString();
    G_Usuario.NIVEL = rs.Fields("NIVEL").toInt();
    G_Conexion_Actual = "Local";
    Lee_Parametros_Aplicacion();
    Limpia_Variable_G_Proyecto();
    return true;
}

// Unloads every window the walk opened, then the main window `menu` itself, as the program's end does.
template <class Menu>
void cierraVentanas(std::unique_ptr<Menu>& menu)
{
    for (QWidget* w : WindowRegistry::instance().loadedWindows())
        if (w != menu.get())
            WindowRegistry::instance().unload(w);
    menu.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
