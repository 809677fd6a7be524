#pragma once
// The open audit project: one record for the whole program, reset and reloaded as a whole.
#include "core/usuario.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class Conexion;

struct DatosProyecto {
    QString ID = QStringLiteral("0");  // "0": no project loaded; empty: the main window has none to offer
    QString Codigo;
    QString Proyecto_Padre = QStringLiteral("0");
    QString Descripcion;
    QString Fecha_Cierre;  // dd/mm/yyyy
    int Tipo_trabajo = 0;
    QString Plan_Contable_Inicial;
    int Cliente = 0;
    QString Nombre_Cliente;
    QString Situacion;
    QString Fecha_Emision_INFORME;                  // dd/mm/yyyy
    QString Negocio_Entidad = QStringLiteral("0");  // exact decimal text
    int Ejercicio_Inicial = 0;
    int Ejercicio_Auditado = 0;
    int Ejercicio_Final = 0;
    int Provincia = 0;
    QString Fact_Euros = QStringLiteral("0");  // amounts as exact decimal text
    QString Fact_Horas = QStringLiteral("0");
    QString Fact_Euros_Otros = QStringLiteral("0");
    int AUDITOR = 0;
    QString Nombre_Auditor;
    int Socio = 0;
    int Gerente = 0;
    int Jefe_Equipo = 0;
    int Porcentaje = 0;
    QString Moneda = QStringLiteral("0");
    int ID_Sistema_Ref = 0;
    QString Descripcion_Sistema_Ref;
    COL_Usuarios_Proyecto Usuarios;
    QString Fecha_Cierre_Padre;
};

extern DatosProyecto G_Proyecto;

// Resets G_Proyecto: texts empty except ID, Proyecto_Padre and Moneda ("0"), numbers 0, an empty team.
void Limpia_Variable_G_Proyecto();

// Loads the project `id` (the text of a number; "0" loads none) into G_Proyecto: its row of USU_PROYECTOS,
// the display names of its client and auditor, its reference system, the closing date of its parent
// project and its team (partner, manager unless he is the partner, team leader, permitted users; a
// user may be present more than once). Writes the main window's caption through the function installed
// with Pon_Titulo_Principal. A non-zero identifier with no project shows "Error localizando el proyecto"
// and leaves the record reset and the caption untouched. Reads only; errors go to the handler under
// "Carga_Variable_G_Proyecto".
void Carga_Variable_G_Proyecto(const QString& id);

// The main window installs the function that sets its caption; without one the caption goes nowhere.
void Pon_Titulo_Principal(std::function<void(const QString&)> poner);

// The caption for the project in G_Proyecto and the working mode in G_Modo_Funcionamiento.
QString Titulo_Proyecto();

// What users know a chart of accounts by: its name among the project's charts, else among the firm's;
// the code itself when neither names it.
QString Nombre_Plan(Conexion& con, int proyecto, const QString& plan);
// The code users gave project `proyecto`; its number when it has none.
QString Codigo_Proyecto(Conexion& con, int proyecto);

// The projects a user works on: partner, manager or team leader of it, or an exact entry of its "$"-list
// of permitted users (5 is not in "15$51"; a NULL column matches nobody) whose state there is not
// "Denegado" (a denied member reaches none of the project's rows). A condition on USU_PROYECTOS
// under `alias` (empty: no alias), and the values it binds, in order.
QString condicionMiembroProyecto(const QString& alias = QString());
QVector<QVariant> parametrosMiembroProyecto(int usuario);

// True when the session's user works on project `proyecto` as the server shows the projects' rows: an
// administrator (profile level 1 or less) every project, anyone else those whose team holds them. Another
// team's project shows its header alone, never its rows: a change or deletion of it would miss them.
bool Trabaja_En_Proyecto(Conexion& con, int proyecto);
// What a user is told when they try to change or delete a project of another team.
extern const QString kProyectoDeOtroEquipo;
