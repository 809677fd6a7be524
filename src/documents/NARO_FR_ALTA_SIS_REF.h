#pragma once
// "Alta del sistema de referencias": the catalogue of the user reference systems. Creates a system (with
// a copy of another system's folders when one is chosen), deletes one that no project uses, and opens
// the folder-tree editor on a double-click. A new system's fields typed and not created are asked about
// before the window closes (its "Salir", its close box, the main window's request).
#include "core/ui/ventana.h"

#include <QString>
#include <QWidget>
#include <optional>

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_SIS_REF : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_SIS_REF(QWidget* parent = nullptr);

    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_CODIGO;
    QDateEdit* DT_FECHA_INI;
    QDateEdit* DT_FECHA_FIN;
    MultiColumnCombo* CBB_SISTEMAS;
    Grid* GRID_SISTEMAS;
    QPushButton* BN_GRABAR;
    QPushButton* BN_CANCELAR;
    QPushButton* CB_SALIR;

    void Form_Load();
    void Inicializa_Campos();
    void Inicializa_Grid_Sistemas();
    void Cargar_Sistemas();
    bool Validaciones_Al_Grabar_Sistema();
    void BN_GRABAR_Click();
    void BN_CANCELAR_Click();
    void GRID_SISTEMAS_DblClick();
    void CB_SALIR_Click();

private:
    // Cargar_Sistemas, keeping the chosen source while it is still listed.
    void recargaConservandoOrigen();
    // ID of the grid's current system; nullopt when the grid shows none.
    std::optional<int> sistemaActual() const;
};
