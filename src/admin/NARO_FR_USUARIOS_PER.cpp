#include "admin/NARO_FR_USUARIOS_PER.h"

#include "core/conexion.h"
#include "core/mensajes.h"

#include <QLabel>

NARO_FR_USUARIOS_PER::NARO_FR_USUARIOS_PER(QWidget* parent)
    : NARO_FR_PERFILES_PERMISOS(parent, QStringLiteral("NARO_FR_USUARIOS_PER"), QStringLiteral("USUARIOS - PERMISOS"),
                                false)
{
    LB_Titulo->setText(QStringLiteral("Gestión de Usuarios - Menus"));
}

void NARO_FR_USUARIOS_PER::ponIdUsuario(int id)
{
    // Another user's rights would replace the changes of the one shown: they go only when the user says so.
    if (id != idUsuario_ && !VPF_SEMAFORO.isEmpty() &&
        MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si)
        return;
    idUsuario_ = id;
    Form_Load();
}

permisos::Matriz NARO_FR_USUARIOS_PER::cargar()
{
    return permisos::cargarUsuario(G_Conexion, idUsuario_);
}

void NARO_FR_USUARIOS_PER::cambiar(int fila, int columna)
{
    permisos::cambiarEnUsuario(matriz_, fila, columna);
}

bool NARO_FR_USUARIOS_PER::grabar()
{
    return permisos::guardarUsuario(G_Conexion, matriz_, &leida_);
}

void NARO_FR_USUARIOS_PER::CB_SALIR_Click()
{
    // Leaving asks before the changed rights go, as the profiles' window does.
    NARO_FR_PERFILES_PERMISOS::CB_SALIR_Click();
}
