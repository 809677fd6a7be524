#include "printing/bloque_impresion.h"

#include "core/proyecto.h"
#include "core/usuario.h"

namespace impresion {
BloqueImpresion G_Bloque_Impresion;
}

namespace {

// What names one paper: its reference, sign-offs, client, titles and description.
void limpiaDatosPapel()
{
    G_Imp_Referencia.clear();
    G_Imp_Ini_Revisado.clear();
    G_Imp_Ini_Preparado.clear();
    G_Imp_Fecha_Revisado.clear();
    G_Imp_Fecha_Preparado.clear();
    G_Imp_Cliente.clear();
    G_Imp_Fecha_Examen.clear();
    G_Imp_Titulo.clear();
    G_Imp_Titulo_2.clear();
    G_Imp_Descripcion.clear();
}

}  // namespace

void Rellena_Bloque_Papel_Proyecto(const QString& titulo)
{
    // The block outlives the job that filled it: a paper printed next must never carry an earlier
    // paper's reference or sign-off.
    limpiaDatosPapel();
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = true;
    G_Imp_Con_Cabecera = true;
    G_Imp_Con_Pie = true;
    G_Imp_Titulo = titulo;
    G_Imp_Fecha_Examen = G_Proyecto.Fecha_Cierre;
    G_Imp_Con_Fecha = true;
    G_Imp_Con_Usuario = true;
    G_Imp_Con_Paginacion = true;
    G_Imp_Con_Version = true;
}

void Limpia_Datos_Impresion()
{
    impresion::G_Bloque_Impresion = {};
}
