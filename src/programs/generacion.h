#pragma once
// Generating and deleting the tasks of work programs in a project: the tasks of the marked procedures
// (PRO_TAREAS), the project's selection of the group (PRO_PROGRAMAS_SEL) and each program's folder with
// its "Ver" and "Tareas" documents in the project's folder tree. Each run is one transaction: an error
// raises ErrorEjecucion and leaves the project as it was.
#include "programs/biblioteca.h"

#include <QStringList>

class Conexion;

namespace programas {

struct Contexto {
    QString grupo;
    int proyecto = 0;
    QString usuarioId;      // the current user's ID, the creator of new tasks
    QString usuarioCodigo;  // the current user's CODIGO, the writer of selection rows
};

// Synchronisation names (group "$" program) of the marked programs that this database holds as a copy
// of a master kept elsewhere, in tree order, each once.
QStringList copiasDeMaestro(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas);

struct Generacion {
    int nuevas = 0;         // tasks written
    int conservadas = 0;    // marked procedures whose task already existed, kept as they were
    QStringList programas;  // programs indexed, in tree order
};

// Generates the marked procedures: every marked row joins the group's selection, and whatever the selection
// already held stays (other programs' titles, headers, objectives and blocks included); a marked procedure gets an open
// task unless its task exists, which keeps its assignee, state, dates and resolution; a program with a marked procedure
// gets its folder and documents when missing and its header and objective sections in the selection.
Generacion generar(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas);

// What a run generated, for the user: how many tasks, of which programs (by their titles), and how many
// existing tasks were kept as they were.
QString resumenGeneracion(Conexion& con, const Contexto& ctx, const Generacion& g);

// The folder and the "Ver"/"Tareas" documents of a program, those missing; inside the caller's
// transaction. The documents are found by the program they point to (type and DETALLE).
void generarIndice(Conexion& con, const Contexto& ctx, const QString& referencia, const QString& id);

// The header and objective sections of program `id` into the selection; inside the caller's transaction.
void salvarCabproc1YObjetivo(Conexion& con, const Contexto& ctx, const QString& id);

struct Eliminacion {
    int tareas = 0;     // task rows deleted
    int programas = 0;  // programs that left the folder tree
};

// Deletes the marked procedures' tasks and selection rows, the selection rows of marked blocks that keep
// no generated procedure, and for a program that keeps none all its selection rows and its documents,
// with their folder when nothing else is left in it.
Eliminacion eliminar(Conexion& con, const Contexto& ctx, const QVector<FilaPrograma>& filas);

// The DETALLE of a program's index documents: group "$" program.
QString detallePrograma(const QString& grupo, const QString& id);

}  // namespace programas
