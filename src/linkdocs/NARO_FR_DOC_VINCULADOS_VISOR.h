#pragma once
// "Visor de documentos vinculados.": the linked-document models the open project may use (generic ones
// and its own, in force today). In catalogue mode it opens the model window and the cell editor, retires
// and copies models; opened from the project tree (L_DESDE_MENU) it places a document of the chosen model
// in the folder selected in the tree. Every action reads the rights it needs when it runs.
#include "linkdocs/ui/visor_modelos.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_DOC_VINCULADOS_VISOR : public VisorModelos {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_VINCULADOS_VISOR(QWidget* parent = nullptr);

    bool No_Existe = false;

    void GRID_MODELOS_DblClick();
    void CB_Alta_Click();
    void CB_Copiar_Click();
    void CB_GRABAR_Click();
    void CB_Volver_Click();
    void CB_Vincular_Click();
    void BN_GRABAR_Click();

    QPushButton* CB_Vincular;
    QCheckBox* CK_Detalle;
    spreadsheet::SpreadsheetView* F1;
    QFrame* PIC1;
    QLabel* LB_Titulo;
    QLabel* lbl_Codigo;
    QLineEdit* TB_CODIGO;
    QPushButton* CB_GRABAR;
    QPushButton* CB_Volver;

private:
    std::vector<FilaModelo> filasModelos() override;
    // With "Visualizar documento" ticked, the chosen model's template shows under the grid.
    void modeloElegido() override;
    void Abrir_Fichero();
    void abreEditorCeldas(bool reglaServidor);

    QString L_Ruta_Archivo;
};
