#pragma once
// The print-job block: what the caller of the print service fills before INICIA_IMPRESION to say which
// parts of the page frame appear and what they hold. One block for the whole program; each print window
// copies it when its job starts, so that a reset by another window (its unload) or a caller filling the
// block for a second job never changes a job already under way.
#include <QString>

extern int G_Imp_Orientacion;       // 0 as the default configuration says, 1 portrait, 2 landscape
extern int G_Imp_Tipo;              // 1 working-paper header, 2 listing header, other: no header band
extern int G_Imp_Usuario;           // the user printing; 0 = the job is incomplete
extern bool G_Imp_Con_Cabecera;
extern bool G_Imp_Con_Pie;
extern bool G_Imp_Con_Logotipo;
extern int G_Imp_Salida;            // 0 preview, 1 print at once, 2 as the default configuration says
extern QString G_Imp_Auditor;
extern QString G_Imp_Referencia;
extern QString G_Imp_Ini_Revisado;
extern QString G_Imp_Ini_Preparado;
extern QString G_Imp_Fecha_Revisado;
extern QString G_Imp_Fecha_Preparado;
extern QString G_Imp_Cliente;
extern QString G_Imp_Fecha_Examen;
extern QString G_Imp_Titulo;
extern QString G_Imp_Titulo_2;
extern QString G_Imp_Descripcion;
extern bool G_Imp_Con_Fecha;
extern bool G_Imp_Con_Version;
extern bool G_Imp_Con_Usuario;
extern bool G_Imp_Con_Paginacion;

// Fills the block for a working paper of the open project: working-paper header band with logo, header
// and footer, date, user, page numbers and version, the project's auditor and closing date, and the
// title. Clears what belongs to one paper (reference, sign-offs, client, second title, description), so
// a paper that sets none of them prints none; output and orientation keep their values.
void Rellena_Bloque_Papel_Proyecto(const QString& titulo);

namespace impresion {

// A copy of the block, taken when a job starts.
struct BloqueImpresion {
    int Orientacion = 1;
    int Tipo = 1;
    int Usuario = 0;
    bool Con_Cabecera = false;
    bool Con_Pie = false;
    bool Con_Logotipo = false;
    int Salida = 2;
    QString Auditor;
    QString Referencia;
    QString Ini_Revisado;
    QString Ini_Preparado;
    QString Fecha_Revisado;
    QString Fecha_Preparado;
    QString Cliente;
    QString Fecha_Examen;
    QString Titulo;
    QString Titulo_2;
    QString Descripcion;
    bool Con_Fecha = false;
    bool Con_Version = false;
    bool Con_Usuario = false;
    bool Con_Paginacion = false;
};

BloqueImpresion bloqueActual();

}  // namespace impresion

// Resets every field of the block to its value before any job.
void Limpia_Datos_Impresion();
