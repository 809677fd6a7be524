#pragma once
// The task windows as other areas open them: one task (from a spreadsheet paper or a link of a dynamic
// document) and the task list of a work-programme document. Each window implements its interface;
// openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

#include <functional>

// One task: an existing one by its code, or a new one raised from a paper.
struct ContextoTarea {
    QString idTarea;  // the task's code
    // As a dynamic document's link names it ("TAREA", "ALERTA", "PUNTO"), or for a new one "TAR" a task
    // and "PTO" a review point.
    QString tipo;
    QString programa;    // what raised it: "MENU" the main window, "EXC" a spreadsheet paper, empty = a link
    bool nueva = false;  // true: a task not yet stored, made by the opener
    // Called after each committed save of this task with the description saved: the opener's own
    // record of the task (a link's description, its changed mark) follows the task.
    std::function<void(const QString& descripcion)> grabada;
    // A new task's working-paper reference ("Ref.P/T:"): the paper or schedule it is raised from.
    QString referencia = {};
    // Opened from a list of stored tasks: a task no longer stored was deleted by another user since the
    // list was read, and is not shown as a new one (a schedule's own task, by contrast, is made on its
    // first save under its fixed code).
    bool almacenada = false;
};

class AperturaTarea {
public:
    virtual ~AperturaTarea() = default;
    virtual void Abrir_Tarea(const ContextoTarea& tarea) = 0;
};

// The tasks of a work programme, for the project-tree document that holds it.
struct ContextoProgramaTareas {
    QString grupoPrograma;
    QString idPrograma;
    int idDocumento = 0;  // the document's ID in the project's document list
};

class AperturaGestionTareas {
public:
    virtual ~AperturaGestionTareas() = default;
    virtual void Prepara_Tareas_Programa(const ContextoProgramaTareas& programa) = 0;
};
