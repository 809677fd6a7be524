#pragma once
// Accounting plans in their two families of tables: the installation's templates (USU_CON_, every row
// at ID_PROYECTO -999) and each project's own copy (PRO_CON_, at the project's id). Table names come
// only from `tablas()`; plan, group and account codes reach SQL only as bound parameters. Every
// statement filters by plan code and ID_PROYECTO together, so a template and a project copy with the
// same code never meet.
#include "core/errores.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class Conexion;

namespace planes_contables {

inline constexpr int kIdPlantillas = -999;

// The nine tables of one family, in the order the plan copy and deletion walk them.
struct Tablas {
    QString planes, cuentas, sumariaCab, sumariaDet, sumariaIICab, sumariaIIDet, grupos, balancesCab, balancesDet;
};
Tablas tablas(bool proyecto);

// The plan being worked on: family, plan code, ID_PROYECTO and the current group.
struct Contexto {
    Tablas tablas;
    QString plan;
    int idProyecto = kIdPlantillas;
    QString grupo;
};

struct Plan {
    QString codigo;
    QString agno;
    QString nombre;
    int idProyecto = kIdPlantillas;
    int bloqueoUsuarios = 0;
    int bloqueoProyecto = 0;
    int bloqueoSistema = 0;
    bool bloqueado() const { return bloqueoUsuarios != 0 || bloqueoProyecto != 0 || bloqueoSistema != 0; }
};

struct Grupo {
    QString codigo;
    bool porDefecto = false;
};

// The groups "G_1990_GENERAL_S1" and "G_2007_GENERAL_S1" are shipped and cannot be deleted.
bool grupoDelSistema(const QString& codigo);

// The plans of one ID_PROYECTO, ordered by code.
QVector<Plan> listar(Conexion& con, const Tablas& t, int idProyecto);
// The plan row of code and year, or a plan with an empty code when there is none.
Plan leer(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno);

// The groups of a plan, ordered by code.
QVector<Grupo> grupos(Conexion& con, const Tablas& t, const QString& plan, int idProyecto);
// The plan's default group, or an empty string.
QString grupoPorDefecto(Conexion& con, const Tablas& t, const QString& plan, int idProyecto);
// Makes `grupo` the plan's only default group (porDefecto) or leaves the plan without one: clearing the
// flag on every group and setting it on one run as one transaction, so a failure keeps the old default.
void ponGrupoPorDefecto(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo,
                        bool porDefecto);

// The print of the plan row of code and year as a window reads it (huellaFilas); empty when there is none.
QByteArray huellaPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno);

// A save or deletion of a plan refused before anything was written; the text says why, for the user.
class PlanRechazado : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};

// Copies plan `origen` (all nine tables of the family, within t and idProyecto) under the code, year,
// name and flags of `nuevo`; the copied groups start without a default, the balance models keep
// COMPRIMIDO where the table has it. One transaction. Raises
// ErrorEjecucion (for instance when the new code already exists) with nothing written.
void copiarPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& origen, const Plan& nuevo);

// The refusal of a deletion of a plan locked by the system.
QString textoPlanBloqueado(const QString& codigo, const QString& agno);

// Deletes the plan row of code and year and, when no other year keeps that code, every row of the plan in
// the other eight tables. One transaction. Returns the plan rows deleted (0: the plan was not there).
// Raises PlanRechazado, deleting nothing, for a plan locked by the system (the shipped plans every new
// project takes its plan from).
long long eliminarPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno);

// Saves a plan with the group named along with it when the plan has none of that code yet (the group is
// added and made the plan's default); plan and group land together or not at all.
// `leida` empty: a new plan, inserted; one of the same code and year refuses the save (PlanRechazado), never
// replaced. `leida` the print of the plan row as the window read it (huellaPlan): its name and lock flags are
// rewritten only while the row, locked, still has that print; otherwise PlanRechazado names who saved it
// since, and nothing is written.
void guardarPlanConGrupo(Conexion& con, const Tablas& t, const Plan& p, const QString& grupo,
                         const QByteArray& leida = {});

// Adds an empty group (not the default). Raises ErrorEjecucion when the code exists in the plan.
void guardarGrupo(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo);
// Deletes a group with its schedules, links and balance models. One transaction; returns the group rows
// deleted.
long long eliminarGrupo(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo);

}  // namespace planes_contables
