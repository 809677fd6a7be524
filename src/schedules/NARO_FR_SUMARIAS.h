#pragma once
// "SUMARIA: <code>": one lead schedule of the open project, computed from its data sources at every opening
// and reload and shown in the spreadsheet component, with the auditors' typed cells written back, the
// cross-referenced cells marked and the commands stop, reload, save, export, print and task.
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "documents/referencias.h"
#include "schedules/hoja_sumaria.h"
#include "schedules/saldos_sumaria.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_SUMARIAS : public Ventana, public AperturaSumaria {
    Q_OBJECT
public:
    explicit NARO_FR_SUMARIAS(QWidget* parent = nullptr);
    ~NARO_FR_SUMARIAS() override;

    // First opening (Recarga false): brings the window already showing the code to the front (this one then
    // closes), registers the document as open and builds the sheet. Reload: rebuilds it under the same code.
    void Lanzar_Sumaria(const QString& Codigo_Sumaria, bool Recarga) override;

    bool bloqueada() const;
    bool detenido() const { return detener_; }
    const hoja_sumaria::Geometria& geometria() const { return geo_; }
    const saldos_sumaria::Contexto& contexto() const { return ctx_; }
    // True when the last build ran to its end (zone and stored cells written).
    bool completa() const { return completa_; }

    spreadsheet::SpreadsheetView* F1;
    QProgressBar* PB1;
    QPushButton* CB_SALIR;
    QPushButton* CB_TAREA;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_RECARGA;
    QPushButton* CB_EXPORTAR;
    QPushButton* CB_GRABAR;
    QPushButton* CB_DETENER;
    QLabel* IMG_BLOQUEO;
    QMenu* mnu_Referencias;
    QAction* mnu_Insertar;
    QAction* mnu_Asociar;
    QAction* mnu_Deshacer;
    QAction* mnu_Eliminar;
    QAction* mnu_Cancelar;
    QAction* mnu_Editor;

    void mnu_Insertar_Click();
    void mnu_Asociar_Click();
    void mnu_Deshacer_Click();
    void mnu_Eliminar_Click();
    void mnu_Cancelar_Click();
    // The menu entries for the active cell, by its mark and the pending reference.
    void Ajusta_Menu_Referencias();
    void dobleClic();

protected:
    // The close box and the exit button never ask; the main window's close request does
    // (Cerrar_Ventana_Pregunta), when a reference command has marked the window changed.
    void closeEvent(QCloseEvent* evento) override;

private:
    void construir();
    void comun();
    bool Cargar_sumaria();
    void Carga_Referencias();
    void CB_RECARGA_Click();
    void CB_DETENER_Click();
    void CB_GRABAR_Click();
    void CB_EXPORTAR_Click();
    void CB_IMPRIMIR_Click();
    QString Dame_Titulo_Sumaria();
    referencias::Extremo celdaActual() const;
    void marcaActiva(bool marcada);
    void extremoHecho(bool insertarOtra);
    void libera();

    saldos_sumaria::Contexto ctx_;
    hoja_sumaria::Geometria geo_;
    hoja_sumaria::Formatos formatos_;
    QString referencia_;
    int bis_ = 0;
    bool registrada_ = false;
    bool detener_ = false;
    bool completa_ = false;
    bool construyendo_ = false;
    bool tecleado_ = false;  // a cell typed since the last save: leaving asks
};
