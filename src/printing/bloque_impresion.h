#pragma once
// The print-job block: what the caller of the print service fills before INICIA_IMPRESION to say which
// parts of the page frame appear and what they hold. One block for the whole program; each print window
// copies it when its job starts, so that a reset by another window (its unload) or a caller filling the
// block for a second job never changes a job already under way.
#include <QString>

namespace impresion {

// The block's fields; a job keeps a copy taken when it starts. The defaults are the block before any job.
struct BloqueImpresion {
    int Orientacion = 1;  // 0 as the default configuration says, 1 portrait, 2 landscape
    int Tipo = 1;         // 1 working-paper header, 2 listing header, other: no header band
    int Usuario = 0;      // the user printing; 0 = the job is incomplete
    bool Con_Cabecera = false;
    bool Con_Pie = false;
    bool Con_Logotipo = false;
    int Salida = 2;  // 0 preview, 1 print at once, 2 as the default configuration says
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

// The program's one block.
extern BloqueImpresion G_Bloque_Impresion;

inline BloqueImpresion bloqueActual()
{
    return G_Bloque_Impresion;
}

}  // namespace impresion

// The block's fields under the names every caller fills them by.
inline int& G_Imp_Orientacion = impresion::G_Bloque_Impresion.Orientacion;
inline int& G_Imp_Tipo = impresion::G_Bloque_Impresion.Tipo;
inline int& G_Imp_Usuario = impresion::G_Bloque_Impresion.Usuario;
inline bool& G_Imp_Con_Cabecera = impresion::G_Bloque_Impresion.Con_Cabecera;
inline bool& G_Imp_Con_Pie = impresion::G_Bloque_Impresion.Con_Pie;
inline bool& G_Imp_Con_Logotipo = impresion::G_Bloque_Impresion.Con_Logotipo;
inline int& G_Imp_Salida = impresion::G_Bloque_Impresion.Salida;
inline QString& G_Imp_Auditor = impresion::G_Bloque_Impresion.Auditor;
inline QString& G_Imp_Referencia = impresion::G_Bloque_Impresion.Referencia;
inline QString& G_Imp_Ini_Revisado = impresion::G_Bloque_Impresion.Ini_Revisado;
inline QString& G_Imp_Ini_Preparado = impresion::G_Bloque_Impresion.Ini_Preparado;
inline QString& G_Imp_Fecha_Revisado = impresion::G_Bloque_Impresion.Fecha_Revisado;
inline QString& G_Imp_Fecha_Preparado = impresion::G_Bloque_Impresion.Fecha_Preparado;
inline QString& G_Imp_Cliente = impresion::G_Bloque_Impresion.Cliente;
inline QString& G_Imp_Fecha_Examen = impresion::G_Bloque_Impresion.Fecha_Examen;
inline QString& G_Imp_Titulo = impresion::G_Bloque_Impresion.Titulo;
inline QString& G_Imp_Titulo_2 = impresion::G_Bloque_Impresion.Titulo_2;
inline QString& G_Imp_Descripcion = impresion::G_Bloque_Impresion.Descripcion;
inline bool& G_Imp_Con_Fecha = impresion::G_Bloque_Impresion.Con_Fecha;
inline bool& G_Imp_Con_Version = impresion::G_Bloque_Impresion.Con_Version;
inline bool& G_Imp_Con_Usuario = impresion::G_Bloque_Impresion.Con_Usuario;
inline bool& G_Imp_Con_Paginacion = impresion::G_Bloque_Impresion.Con_Paginacion;

// Fills the block for a working paper of the open project: working-paper header band with logo, header
// and footer, date, user, page numbers and version, the project's auditor and closing date, and the
// title. Clears what belongs to one paper (reference, sign-offs, client, second title, description), so
// a paper that sets none of them prints none; output and orientation keep their values.
void Rellena_Bloque_Papel_Proyecto(const QString& titulo);

// Resets every field of the block to its value before any job.
void Limpia_Datos_Impresion();
