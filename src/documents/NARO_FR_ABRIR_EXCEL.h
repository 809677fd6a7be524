#pragma once
// "Documento": one stored spreadsheet working paper of the project, edited in the spreadsheet component
// and stored back. Cells that are ends of cross-references are drawn marked over the workbook; the
// workbook's own formats are never touched by the marking.
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "documents/documento_excel.h"
#include "documents/referencias.h"
#include "documents/ui/apertura_hoja.h"

#include <set>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_ABRIR_EXCEL : public Ventana, public AperturaHojaCalculo {
    Q_OBJECT
public:
    explicit NARO_FR_ABRIR_EXCEL(QWidget* parent = nullptr);
    ~NARO_FR_ABRIR_EXCEL() override;

    // Opens the working copy `Path_Fichero` of the stored file `ID` in this window, or brings the window
    // already showing it to the front (this one is then closed unshown). With `Recarga` only the copy is
    // loaded again and the marks drawn.
    void Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga) override;

    bool bloqueada() const;
    const std::set<documento_excel::Celda>& marcas() const { return marcas_; }

    spreadsheet::SpreadsheetView* F1;
    QPushButton* CB_GRABAR;
    QPushButton* CB_RECARGA;
    QPushButton* CB_SALIR;
    QPushButton* CB_TAREA;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_IMPRIMIR_HOJA;
    QPushButton* CB_EXPORTAR;
    QLabel* IMG_BLOQUEO;
    QMenu* mnu_Referencias;
    QAction* mnu_Insertar;
    QAction* mnu_Asociar;
    QAction* mnu_Deshacer;
    QAction* mnu_Eliminar;
    QAction* mnu_Cancelar;
    QAction* mnu_Sep1;
    QAction* mnu_Editor;

    // The reference commands on the current cell of the sheet shown.
    void mnu_Insertar_Click();
    void mnu_Asociar_Click();
    void mnu_Eliminar_Click();
    void mnu_Deshacer_Click();
    void mnu_Cancelar_Click();
    void mnu_Editor_Click();
    void CB_TAREA_Click();
    // What the menu offers for the current cell, from the same marks that are drawn.
    void Ajusta_Menu_Referencias();

private:
    void Carga_Referencias();
    bool Graba();
    void CB_GRABAR_Click();
    void Imprime(int hoja);
    QString tituloImpresion() const;
    void CB_EXPORTAR_Click();
    void dobleClic(int fila, int columna);
    referencias::Extremo celdaActual() const;
    bool marcada() const;

    AperturaHoja doc_;
    std::set<documento_excel::Celda> marcas_;
};
