// The working balance's cross-references: a cell as an end ("BT", the model code as document), the
// marks drawn in the workbook (white on dark red), the reference menu and the double click.
#include "balances/NARO_FR_BALANCES_DE_TRABAJO.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "schedules/ui/editor_calculo.h"

#include <QAction>

referencias::Extremo NARO_FR_BALANCES_DE_TRABAJO::celdaActual() const
{
    return {referencias::kBalance,
            QStringLiteral("VALOR"),
            F1->sheet(),
            F1->row(),
            F1->col(),
            Cod_Balance(),
            F1->text(),
            {}};
}

bool NARO_FR_BALANCES_DE_TRABAJO::celdaMarcada() const
{
    return hoja_balance::estaMarcada(F1->workbook(), F1->sheet() - 1, {F1->row() - 1, F1->col() - 1});
}

void NARO_FR_BALANCES_DE_TRABAJO::marcaActual(bool marcada)
{
    hoja_balance::marca(F1->workbook(), F1->sheet() - 1, {F1->row() - 1, F1->col() - 1}, formatos_, marcada);
}

// Marks every stored end whose document is this model, whatever its kind.
void NARO_FR_BALANCES_DE_TRABAJO::Carga_Referencias()
{
    Proceso p(QStringLiteral("Carga_Referencias"));
    const auto filas = trap([&] {
        return G_Conexion.consulta(QStringLiteral("SELECT HOJA_DOC, FILA_DOC, COL_DOC FROM PRO_REFERENCIAS "
                                                  "WHERE ID_PROYECTO = ? AND REF_DOC = ?"),
                                   {G_Proyecto.ID.toInt(), Cod_Balance()});
    });
    if (!filas)
        return;
    Recordset rs = *filas;
    spreadsheet::Workbook& libro = F1->workbook();
    for (; !rs.Eof(); rs.MoveNext()) {
        const int hoja = rs.Fields(0).toInt(), fila = rs.Fields(1).toInt(), col = rs.Fields(2).toInt();
        if (hoja >= 1 && hoja <= libro.sheetCount() && fila >= 1 && col >= 1 && col <= 8)
            hoja_balance::marca(libro, hoja - 1, {fila - 1, col - 1}, formatos_, true);
    }
    F1->setSheet(F1->sheet());
}

void NARO_FR_BALANCES_DE_TRABAJO::Ajusta_Menu_Referencias()
{
    const bool pendiente = !referencias::estado().pendiente.isEmpty();
    const bool marcada = celdaMarcada();
    mnu_Insertar->setEnabled(!marcada && !pendiente);
    mnu_Asociar->setEnabled(!marcada && pendiente);
    mnu_Deshacer->setEnabled(marcada && pendiente);
    mnu_Eliminar->setEnabled(marcada && !pendiente);
}

void NARO_FR_BALANCES_DE_TRABAJO::mnu_Insertar_Click()
{
    if (!referencias::Insertar_Referencia(celdaActual()))
        return;
    marcaActual(true);
    mnu_Deshacer->setEnabled(true);
    mnu_Insertar->setEnabled(false);
    VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_BALANCES_DE_TRABAJO::mnu_Asociar_Click()
{
    Proceso p(QStringLiteral("mnu_Asociar_Click"));
    const auto hecho = trap(
        [&] { return referencias::Asociar_Referencia(G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO, celdaActual()); });
    if (!hecho || !*hecho)
        return;
    marcaActual(true);
    mnu_Deshacer->setEnabled(true);
    mnu_Insertar->setEnabled(true);
    VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_BALANCES_DE_TRABAJO::mnu_Deshacer_Click()
{
    marcaActual(false);
    if (referencias::Deshacer_Referencia())
        mnu_Insertar->setEnabled(true);
}

// Both ends in this working balance lose their marks; the other end is known to be here from the stored
// pair itself (kind "BT" and this model code), before the delete removes it.
void NARO_FR_BALANCES_DE_TRABAJO::mnu_Eliminar_Click()
{
    Proceso p(QStringLiteral("mnu_Eliminar_Click"));
    const int hoja = F1->sheet(), fila = F1->row(), col = F1->col();
    const auto otroAqui = trap([&] {
        Recordset rs =
            G_Conexion.consulta(QStringLiteral("SELECT REFERENCIA FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ? "
                                               "AND REF_DOC = ? AND HOJA_DOC = ? AND FILA_DOC = ? AND COL_DOC = ?"),
                                {G_Proyecto.ID.toInt(), Cod_Balance(), hoja, fila, col});
        if (rs.Eof() || rs.Fields(0).isNull())
            return false;
        for (const QString& extremo : rs.Fields(0).toString().split(QLatin1Char('%'))) {
            const auto e = referencias::leeExtremo(extremo);
            if (e && e->tipo == referencias::kBalance && e->documento == Cod_Balance() &&
                !(e->hoja == hoja && e->fila == fila && e->columna == col))
                return true;
        }
        return false;
    });
    referencias::ExtremoLejano lejano;
    const auto hecho = trap([&] {
        return referencias::Eliminar_Referencia(G_Conexion, G_Proyecto.ID, referencias::kBalance, Cod_Balance(), hoja,
                                                fila, col, lejano);
    });
    if (!hecho || !*hecho)
        return;
    marcaActual(false);
    if (otroAqui && *otroAqui && lejano.hoja >= 1 && lejano.hoja <= F1->sheetCount() && lejano.fila >= 1 &&
        lejano.columna >= 1) {
        F1->setSheet(lejano.hoja);
        F1->select(lejano.fila, lejano.columna, lejano.fila, lejano.columna);
        marcaActual(false);
    }
    VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_BALANCES_DE_TRABAJO::mnu_Cancelar_Click()
{
    referencias::Cancelar_Referencia();
}

// A cell changed in the editor is typed work like one typed into the sheet: leaving asks until "Guardar".
void NARO_FR_BALANCES_DE_TRABAJO::mnu_Editor_Click()
{
    editor_calculo::abre(*F1, [this] {
        tecleado_ = true;
        VPF_SEMAFORO = QStringLiteral("1");
    });
}

void NARO_FR_BALANCES_DE_TRABAJO::Abre_Otro_Extremo()
{
    if (!celdaMarcada())
        return;
    Proceso p(QStringLiteral("Abre_Otro_Extremo"));
    const auto r = trap([&] {
        return referencias::referenciaDeLugar(G_Conexion, G_Proyecto.ID, Cod_Balance(), F1->sheet(), F1->row(),
                                              F1->col());
    });
    if (r && *r)
        Abrir_Documento_Referente(referencias::extremoAAbrir(**r, Cod_Balance()));
}
