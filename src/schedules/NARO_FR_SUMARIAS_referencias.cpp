// Cross-references of the lead-schedule window: a referenced cell has a white font on dark red; the marks
// are rebuilt with the sheet at every opening and reload.
#include "schedules/NARO_FR_SUMARIAS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "schedules/referencias_sumaria.h"

#include <QAction>

void NARO_FR_SUMARIAS::Carga_Referencias()
{
    Proceso p(QStringLiteral("Carga_Referencias"));
    for (const auto& c : referencias_sumaria::celdasReferidas(G_Conexion, G_Proyecto.ID, ctx_.Codigo_Sumaria)) {
        if (c.hoja < 1 || c.hoja > F1->sheetCount())
            continue;
        F1->setSheet(c.hoja);
        hoja_sumaria::marcaReferencia(F1->workbook(), formatos_, c.hoja, c.fila, c.columna, true);
    }
}

referencias::Extremo NARO_FR_SUMARIAS::celdaActual() const
{
    return {referencias::kSumaria,
            QStringLiteral("VALOR"),
            F1->sheet(),
            F1->row(),
            F1->col(),
            ctx_.Codigo_Sumaria,
            F1->text(),
            {}};
}

void NARO_FR_SUMARIAS::marcaActiva(bool marcada)
{
    hoja_sumaria::marcaReferencia(F1->workbook(), formatos_, F1->sheet(), F1->row(), F1->col(), marcada);
}

void NARO_FR_SUMARIAS::Ajusta_Menu_Referencias()
{
    const bool pendiente = !referencias::estado().pendiente.isEmpty();
    const bool marcada = hoja_sumaria::estaReferenciada(F1->workbook(), F1->sheet(), F1->row(), F1->col());
    mnu_Insertar->setEnabled(!marcada && !pendiente);
    mnu_Asociar->setEnabled(!marcada && pendiente);
    mnu_Deshacer->setEnabled(marcada && pendiente);
    mnu_Eliminar->setEnabled(marcada && !pendiente);
}

void NARO_FR_SUMARIAS::mnu_Insertar_Click()
{
    if (!referencias::estado().pendiente.isEmpty()) {
        MsgBox(QStringLiteral("Ya ha insertado una referencia sin asociar."), Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    if (referencias::Insertar_Referencia(celdaActual()))
        extremoHecho(false);
}

// After an end was inserted or associated: the cell is marked, undo is offered, insert again only after
// an associate.
void NARO_FR_SUMARIAS::extremoHecho(bool insertarOtra)
{
    marcaActiva(true);
    mnu_Deshacer->setEnabled(true);
    mnu_Insertar->setEnabled(insertarOtra);
    VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_SUMARIAS::mnu_Asociar_Click()
{
    Proceso p(QStringLiteral("mnu_Asociar_Click"));
    const auto hecho = trap(
        [&] { return referencias::Asociar_Referencia(G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO, celdaActual()); });
    if (hecho && *hecho)
        extremoHecho(true);
}

void NARO_FR_SUMARIAS::mnu_Deshacer_Click()
{
    marcaActiva(false);
    if (referencias::Deshacer_Referencia())
        mnu_Insertar->setEnabled(true);
}

void NARO_FR_SUMARIAS::mnu_Cancelar_Click()
{
    referencias::Cancelar_Referencia();
}

void NARO_FR_SUMARIAS::mnu_Eliminar_Click()
{
    Proceso p(QStringLiteral("mnu_Eliminar_Click"));
    referencias::ExtremoLejano lejano;
    const auto hecho = trap([&] {
        return referencias::Eliminar_Referencia(G_Conexion, G_Proyecto.ID, referencias::kSumaria, ctx_.Codigo_Sumaria,
                                                F1->sheet(), F1->row(), F1->col(), lejano);
    });
    if (!hecho || !*hecho)
        return;
    marcaActiva(false);
    if (lejano.documento == ctx_.Codigo_Sumaria && lejano.hoja >= 1 && lejano.hoja <= F1->sheetCount()) {
        F1->setSheet(lejano.hoja);
        hoja_sumaria::marcaReferencia(F1->workbook(), formatos_, lejano.hoja, lejano.fila, lejano.columna, false);
    }
    VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_SUMARIAS::dobleClic()
{
    if (!hoja_sumaria::estaReferenciada(F1->workbook(), F1->sheet(), F1->row(), F1->col()))
        return;
    const std::optional<QString> r = referencias::referenciaDeLugar(G_Conexion, G_Proyecto.ID, ctx_.Codigo_Sumaria,
                                                                    F1->sheet(), F1->row(), F1->col());
    if (r)
        Abrir_Documento_Referente(referencias::extremoAAbrir(*r, ctx_.Codigo_Sumaria));
}
