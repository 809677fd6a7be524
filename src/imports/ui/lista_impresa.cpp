#include "imports/ui/lista_impresa.h"

#include "core/proyecto.h"
#include "core/usuario.h"
#include "imports/listado_impresion.h"
#include "platform/widgets/grid.h"
#include "printing/ui/impresion.h"
#include "printing/ui/tabla_grid.h"

namespace lista_impresa {

namespace {
constexpr int kListaRelleno = 2 * 60 + 30;  // twips: the cell's padding on both sides and a little air
}

void imprime(Grid* lista, const QString& titulo, int orientacion)
{
    if (lista->rows() <= lista->fixedRows())
        return;
    Limpia_Datos_Impresion();
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Titulo = titulo;
    G_Imp_Orientacion = orientacion;
    G_Imp_Salida = 0;  // to the preview
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    // A job the print service refused has told the user why.
    if (!v->INICIA_IMPRESION(true)) {
        v->close();
        return;
    }
    impresion::TrabajoImpresion& trabajo = v->trabajo();
    impresion::DocumentoImpresion& d = trabajo.documento();
    const impresion::TablaImpresion deLaLista = impresion::tablaDeGrid(*lista);
    impresion::TablaImpresion t = deLaLista;
    t.filas.clear();
    if (!t.columnas.isEmpty()) {
        // one column as wide as the body; its lines wrapped to it
        t.columnas.resize(1);
        t.columnas[0].ancho = d.anchoPagina() - d.margenIzquierdo - d.margenDerecho;
        const auto mide = [&d](const QString& s) { return d.anchoTexto(s); };
        for (const auto& fila : deLaLista.filas) {
            const impresion::CeldaTabla celda = fila.value(0);
            for (const QString& pieza :
                 listado_impresion::partirLinea(celda.texto, t.columnas[0].ancho - kListaRelleno, mide)) {
                impresion::CeldaTabla c = celda;
                c.texto = pieza;
                c.valor = pieza;
                t.filas.append({c});
            }
        }
    }
    d.x = d.margenIzquierdo;
    d.y = trabajo.inicioCuerpoGrid();
    d.parrafoVacio();
    trabajo.pintarTabla(t);
    trabajo.ponerUltimaRejilla(deLaLista);  // a workbook cell holds the whole line
    v->FINALIZA_IMPRESION();
}

}  // namespace lista_impresa
