#include "printing/bloque_impresion.h"

#include "core/proyecto.h"
#include "core/usuario.h"

int G_Imp_Orientacion = 1;
int G_Imp_Tipo = 1;
int G_Imp_Usuario = 0;
bool G_Imp_Con_Cabecera = false;
bool G_Imp_Con_Pie = false;
bool G_Imp_Con_Logotipo = false;
int G_Imp_Salida = 2;
QString G_Imp_Auditor;
QString G_Imp_Referencia;
QString G_Imp_Ini_Revisado;
QString G_Imp_Ini_Preparado;
QString G_Imp_Fecha_Revisado;
QString G_Imp_Fecha_Preparado;
QString G_Imp_Cliente;
QString G_Imp_Fecha_Examen;
QString G_Imp_Titulo;
QString G_Imp_Titulo_2;
QString G_Imp_Descripcion;
bool G_Imp_Con_Fecha = false;
bool G_Imp_Con_Version = false;
bool G_Imp_Con_Usuario = false;
bool G_Imp_Con_Paginacion = false;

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

namespace impresion {

BloqueImpresion bloqueActual()
{
    BloqueImpresion b;
    b.Orientacion = G_Imp_Orientacion;
    b.Tipo = G_Imp_Tipo;
    b.Usuario = G_Imp_Usuario;
    b.Con_Cabecera = G_Imp_Con_Cabecera;
    b.Con_Pie = G_Imp_Con_Pie;
    b.Con_Logotipo = G_Imp_Con_Logotipo;
    b.Salida = G_Imp_Salida;
    b.Auditor = G_Imp_Auditor;
    b.Referencia = G_Imp_Referencia;
    b.Ini_Revisado = G_Imp_Ini_Revisado;
    b.Ini_Preparado = G_Imp_Ini_Preparado;
    b.Fecha_Revisado = G_Imp_Fecha_Revisado;
    b.Fecha_Preparado = G_Imp_Fecha_Preparado;
    b.Cliente = G_Imp_Cliente;
    b.Fecha_Examen = G_Imp_Fecha_Examen;
    b.Titulo = G_Imp_Titulo;
    b.Titulo_2 = G_Imp_Titulo_2;
    b.Descripcion = G_Imp_Descripcion;
    b.Con_Fecha = G_Imp_Con_Fecha;
    b.Con_Version = G_Imp_Con_Version;
    b.Con_Usuario = G_Imp_Con_Usuario;
    b.Con_Paginacion = G_Imp_Con_Paginacion;
    return b;
}

}  // namespace impresion

void Limpia_Datos_Impresion()
{
    G_Imp_Orientacion = 1;
    G_Imp_Tipo = 1;
    G_Imp_Usuario = 0;
    G_Imp_Con_Cabecera = false;
    G_Imp_Con_Pie = false;
    G_Imp_Con_Logotipo = false;
    G_Imp_Salida = 2;
    G_Imp_Auditor.clear();
    limpiaDatosPapel();
    G_Imp_Con_Fecha = false;
    G_Imp_Con_Version = false;
    G_Imp_Con_Usuario = false;
    G_Imp_Con_Paginacion = false;
}
