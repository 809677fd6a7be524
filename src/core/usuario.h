#pragma once
// The user logged in to this session: emptied at start, filled once by the login, then only read.
#include <QString>

struct CLS_USUARIO {
    QString CODIGO;
    QString Password;
    QString Nombre;
    QString Perfil;
    int NIVEL = 0;  // level of the user's profile; 1 is the most privileged
    QString Base_Datos_Origen;
    QString Apellido_1;
    QString Apellido_2;
    QString Iniciales;
    QString ID;  // the user's identifier in text form
    QString Descripcion_Perfil;
    QString Codigo_Real;  // the database account
};

extern CLS_USUARIO G_Usuario;
