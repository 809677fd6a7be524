#pragma once
// "Gestión de plantillas.": creates a linked-document model on a stored template (dragged from the
// template catalogue or from the project tree onto the sheet) or changes the header of one. Saving writes
// the header in one transaction and closes the window; a refused save keeps it open with what was typed.
#include "linkdocs/ui/alta_modelo.h"

#include <QString>

class Grid;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_DOC_VINCULADOS_ALTAS : public VentanaAltaModelo {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_VINCULADOS_ALTAS(QWidget* parent = nullptr);

    bool Abrir(bool modificacion, int id, const QString& referencia) override;

    // Shows a stored file in the sheet and makes it the chosen template.
    void Abrir_Fichero(int fichero, const QString& referencia, bool deProyecto);
    // The drops on the sheet: the current row of the template list, or the node selected in the project tree.
    void Soltar_Plantilla();
    void Soltar_Documento_Arbol();
    void CB_Grabar_Click();
    // Asks about unsaved changes; true when the window closed.
    bool Salir_Pantalla();

    QRadioButton* OPT_MENU;
    QRadioButton* OPT_PLANTILLA;
    Grid* GRID_PLANTILLAS;
    QLabel* LB_PISTA;  // how a template is chosen
    spreadsheet::SpreadsheetView* F1;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool grabar() override;
    void Carga_Plantillas();
    void Cargar_Modelo();
    void Limpiar_Pantalla();
    void Limpiar_Hoja();
    void Inicializa_Grid_Plantillas();
    void marcaPlantilla();

    bool ficheroDeProyecto_ = false;
};
