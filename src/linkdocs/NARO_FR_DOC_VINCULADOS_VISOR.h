#pragma once
// "Visor de documentos vinculados.": the linked-document models the open project may use (generic ones
// and its own, in force today). In catalogue mode it opens the model window and the cell editor, retires
// and copies models; opened from the project tree (L_DESDE_MENU) it places a document of the chosen model
// in the folder selected in the tree. Every action reads the rights it needs when it runs.
#include "core/interfaces/documentos_vinculados.h"
#include "core/ui/ventana.h"

class Grid;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_DOC_VINCULADOS_VISOR : public Ventana, public AperturaVisorVinculados {
    Q_OBJECT
    Q_PROPERTY(bool L_DESDE_MENU MEMBER L_DESDE_MENU)
    Q_PROPERTY(bool L_Refrescar MEMBER L_Refrescar)
public:
    explicit NARO_FR_DOC_VINCULADOS_VISOR(QWidget* parent = nullptr);

    // Placing mode is settled when the window loads: a window already shown keeps its buttons.
    void Prepara_Visor(bool desdeMenu) override
    {
        if (!cargada_)
            L_DESDE_MENU = desdeMenu;
    }

    bool L_DESDE_MENU = false;
    bool L_Refrescar = false;
    bool No_Existe = false;

    void Carga_Modelos();
    void GRID_MODELOS_Click();
    void GRID_MODELOS_DblClick();
    Q_INVOKABLE void Form_Activate();
    void CB_Alta_Click();
    void CB_Modificar_Click();
    void CB_Baja_Click();
    void CB_Copiar_Click();
    void CB_GRABAR_Click();
    void CB_Volver_Click();
    void CB_Vincular_Click();
    void BN_GRABAR_Click();

    QPushButton* CB_Alta;
    QPushButton* CB_Agregar;
    QPushButton* CB_Baja;
    QPushButton* CB_Modificar;
    QPushButton* CB_Copiar;
    QPushButton* CB_Vincular;
    QPushButton* CB_SALIR;
    QCheckBox* CK_Detalle;
    Grid* GRID_MODELOS;
    spreadsheet::SpreadsheetView* F1;
    QFrame* PIC1;
    QLabel* LB_Titulo;
    QLabel* lbl_Codigo;
    QLineEdit* TB_CODIGO;
    QPushButton* CB_GRABAR;
    QPushButton* CB_Volver;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Inicializa_Grid_Modelos();
    void Abrir_Fichero();
    void colocaBotones();
    void abreEditorCeldas(bool reglaServidor);
    int idActual() const;
    QString celda(const char* clave) const;
    bool hayModelo() const;

    QString L_Ruta_Archivo;
    bool cargada_ = false;
};
