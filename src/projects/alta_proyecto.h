#pragma once
// The save of the project window: checks, then in one transaction the project row with its team and,
// for a new project, everything it starts with (parent plan, folders, dynamic documents, template plan,
// standard ledger slots, inheritance, menu rights); for an existing project the row, and on a confirmed
// change of plan the new plan with the economic data emptied.
//
// Every failing step shows its numbered message and "Error! El proyecto no se guardará" and leaves the
// database as it was. The dynamic documents alone are forgiven: their message (3), their own rows undone,
// and the save goes on. Messages go through MsgBox.
#include "projects/proyectos.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;

namespace alta_proyecto {

struct Alta {
    proyectos::FichaProyecto ficha;
    QVector<proyectos::Miembro> equipo;
    QString idProyecto;          // empty: a new project
    QString usuariosIniciales;   // the team list as loaded
    QByteArray leida;            // the project's row as loaded (proyectos::Cargado::huella); empty: not read
    QString codigoPadre;         // code of the chosen parent row, for the checks
    QString descripcionSistema;  // the reference system's description, for messages
    bool documentosDinamicos = false;
    int tipoHerencia = 0;
    bool traerPlan = false;
    QString importadoPor;  // the user's code, written on the ledger slots
};

enum class Fin {
    Detenido,  // refused by a check or by the user; nothing written
    Grabado,   // committed
    Deshecho,  // a step failed; rolled back
};

struct Resultado {
    Fin fin = Fin::Detenido;
    int id = 0;  // the project saved (the new identifier for a new project)
};

inline const QString kErrorNoGuardado = QStringLiteral("Error! El proyecto no se guardará");
// A save over a project card another session saved or deleted after this window read it; `autor` is who
// saved it (autorDelCambio).
inline QString textoProyectoCambiado(const QString& autor)
{
    return autor + QStringLiteral(
                       " ha grabado cambios en la ficha de este proyecto después de que usted la abriera.\r\n\r\nNo "
                       "se ha grabado nada, para no sustituir lo que grabó el otro usuario. Copie lo que necesite de "
                       "esta ventana, ciérrela y vuelva a abrir el proyecto para ver cómo ha quedado.");
}
inline const QString kProyectoBorrado = QStringLiteral(
    "Otro usuario ha borrado este proyecto después de que usted abriera su ficha.\r\n\r\nNo se ha grabado nada. "
    "Copie lo que necesite de esta ventana antes de cerrarla.");
// A new project may take nothing from a parent whose team its creator is not in.
inline const QString kPadreDeOtroEquipo = QStringLiteral(
    "Usted no pertenece al equipo del proyecto padre: no puede traer nada de él. Elija \"No traer nada del "
    "proyecto padre\" o pida a su equipo que le incluya.");

Resultado grabar(Conexion& con, const Alta& alta);

}  // namespace alta_proyecto
