#pragma once
// "Gestión de plantillas.": creates a linked-document model on a stored template (dragged from the
// template catalogue or from the project tree onto the sheet) or changes the header of one. Saving writes
// the header in one transaction and closes the window; a refused save keeps it open with what was typed.
#include "core/ui/ventana.h"

#include <QByteArray>
#include <QString>

class Grid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_DOC_VINCULADOS_ALTAS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_DOC_VINCULADOS_ALTAS(QWidget* parent = nullptr);

    // The viewer's request: a new model, or the change of model `id`. An open window with unsaved changes
    // keeps them and refuses another request (false); otherwise the window is loaded again for it.
    bool Abrir(bool modificacion, int id, const QString& referencia);

    bool L_Modificacion = false;
    int L_ID = 0;
    QString L_REF;
    bool hayCambios() const { return cambios_; }

    // Shows a stored file in the sheet and makes it the chosen template.
    void Abrir_Fichero(int fichero, const QString& referencia, bool deProyecto);
    // The drops on the sheet: the current row of the template list, or the node selected in the project tree.
    void Soltar_Plantilla();
    void Soltar_Documento_Arbol();
    void CB_Grabar_Click();
    // Asks about unsaved changes; true when the window closed.
    bool Salir_Pantalla();
    bool Cerrar_Ventana_Pregunta() override;

    QLineEdit* TB_CODIGO;
    QLineEdit* TB_DESCRIPCION_CORTA;
    QLineEdit* TB_DESCRIPCION;
    QDateEdit* DT_INI;
    QDateEdit* DT_FIN;
    QRadioButton* OPT_GENERICO;
    QRadioButton* OPT_PROYECTO;
    QRadioButton* OPT_MENU;
    QRadioButton* OPT_PLANTILLA;
    Grid* GRID_PLANTILLAS;
    QLabel* LB_PISTA;  // how a template is chosen
    spreadsheet::SpreadsheetView* F1;
    QLabel* LB_NOMBRE;
    QLabel* LB_ID;
    QLabel* LB_REF;
    QPushButton* CB_GRABAR;
    QPushButton* CB_NUEVO;
    QPushButton* CB_SALIR;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool grabar();
    void Carga_Plantillas();
    void Cargar_Modelo();
    void Limpiar_Pantalla();
    void Limpiar_Hoja();
    void Inicializa_Grid_Plantillas();
    void marcaPlantilla();

    bool cambios_ = false;
    bool cargando_ = false;
    bool ficheroDeProyecto_ = false;
    // The changed model's row as it was read: its save goes through only while it still stands so.
    QByteArray leida_;
};
