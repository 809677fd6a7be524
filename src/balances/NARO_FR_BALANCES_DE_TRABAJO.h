#pragma once
// "Balances de trabajo": the working balance of one document of the open project, laid out from the
// project's active balance model with the current- and previous-year amounts, a calculation area under
// each page that is stored, cross-references on its cells, a print-out, an Excel copy and a task.
// One window per document reference (its "Tag").
#include "balances/balance_trabajo.h"
#include "balances/hoja_balance.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "documents/referencias.h"

#include <optional>
#include <set>
#include <tuple>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_BALANCES_DE_TRABAJO : public Ventana, public AperturaBalanceTrabajo {
    Q_OBJECT
public:
    explicit NARO_FR_BALANCES_DE_TRABAJO(QWidget* parent = nullptr);
    ~NARO_FR_BALANCES_DE_TRABAJO() override;

    // Opens the working balance of G_Doc_Referencia in this window (or brings the window that already
    // shows it to the front and closes this one unshown); with Recarga, lays it out again.
    void Lanzar_Balance_Trabajo(bool Recarga) override;
    bool Cerrar_Ventana_Pregunta() override;
    void Cerrar_Ventana();
    void mnu_Deshacer_Click();

    spreadsheet::SpreadsheetView* F1;
    QPushButton* CB_GRABAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_EXPORTAR;
    QPushButton* CB_RECARGA;
    QPushButton* CB_DETENER;
    QPushButton* CB_TAREA;
    QPushButton* CB_SALIR;
    QProgressBar* PB1;
    QLineEdit* TB_SUMARIA;
    QLabel* LB_SUMARIA;
    QLabel* IMG_BLOQUEO;
    QMenu* mnu_Referencias;
    QAction* mnu_Insertar;
    QAction* mnu_Asociar;
    QAction* mnu_Deshacer;
    QAction* mnu_Eliminar;
    QAction* mnu_Cancelar;
    QAction* mnu_Editor;

    bool Detener = false;
    QString Referencia_Doc;
    int Bis_Doc = 0;
    // The state of the last load, for its readers (save, references, tests).
    const std::optional<balance_trabajo::ParametrosBalance>& parametros() const { return parametros_; }
    const QVector<hoja_balance::LimitePagina>& Limites_Pagina() const { return limites_; }
    bool bloqueada() const;

    void CB_GRABAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_EXPORTAR_Click();
    void CB_RECARGA_Click();
    void CB_DETENER_Click();
    void CB_TAREA_Click();
    void mnu_Insertar_Click();
    void mnu_Asociar_Click();
    void mnu_Eliminar_Click();
    void mnu_Cancelar_Click();
    void mnu_Editor_Click();
    // The menu states for the active cell (the sheet's click).
    void Ajusta_Menu_Referencias();
    // The double click: opens the paper at the other end of a marked cell.
    void Abre_Otro_Extremo();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool Cargar_Balance();
    void Carga_Referencias();
    referencias::Extremo celdaActual() const;
    bool celdaMarcada() const;
    void marcaActual(bool marcada);
    QString Cod_Balance() const;

    balance_trabajo::Sentencias sql_;
    std::optional<balance_trabajo::ParametrosBalance> parametros_;
    hoja_balance::Formatos formatos_;
    QVector<hoja_balance::LimitePagina> limites_;
    bool registrada_ = false;
    bool tecleado_ = false;  // a cell typed since the last save: leaving asks
    // Cells typed outside every page's calculation area since the sheet was laid out (sheet, row, column,
    // from 1): no save stores them, so they keep the window marked until a reload drops them.
    std::set<std::tuple<int, int, int>> fueraDelArea_;
};
