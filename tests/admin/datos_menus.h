#pragma once
// Menu entries the menu tests create: a type 6, under type 5 the button 502 and its children 502xx, and
// children 103xx of a button 103 that the tests never create.
#include "core/conexion.h"

inline void borrarMenusDePrueba(Conexion& c)
{
    c.ejecuta(
        "DELETE FROM APP_MENUS WHERE CODIGO IN (6, 7) OR CODIGO BETWEEN 502 AND 599 OR CODIGO BETWEEN 50200 AND 50299 "
        "OR CODIGO BETWEEN 10300 AND 10399");
    for (const char* t : {"USU_PERFILES_MENUS WHERE CODIGO_MENU", "USU_USUARIOS_MENUS WHERE ID_MENU",
                          "USU_USUARIO_MENU_PROYECTO WHERE ID_MENU"})
        c.ejecuta(QStringLiteral("DELETE FROM %1 BETWEEN 50200 AND 50299").arg(t));
}
