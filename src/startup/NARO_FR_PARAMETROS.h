#pragma once
// The application options: use of the spreadsheet program, mail and print preview, the print zoom, the
// installation's working mode, the settings editor's connections and the repair of menu rights.
#include "core/ui/ventana.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NARO_FR_PARAMETROS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_PARAMETROS(QWidget* parent = nullptr);

    void Carga_Opciones();
    void CB_GRABAR_Click();
    void CB_SALIR_Click();
    void CB_DEFINIR_INI_Click();
    void CB_ARREGLA_MENU_Click();

    QCheckBox* CK_USAR_EXCEL;
    QCheckBox* CK_USAR_OUTLOOK;
    QCheckBox* CK_USAR_PREVIEW;
    QGroupBox* Frame1;
    // x1 ... x6 (objectName OP_ZOOM_0 ... OP_ZOOM_5).
    std::array<QRadioButton*, 6> OP_ZOOM;
    QGroupBox* FR_MODO;
    QLineEdit* TB_MODO_FUNCIONAMIENTO;
    QLabel* PN_PROCESO;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;
    QPushButton* CB_DEFINIR_INI;
    QPushButton* CB_ARREGLA_MENU;
};
