#pragma once
// "Alta del sistema de referencias": the catalogue of the user reference systems. Creates a system (with
// a copy of another system's folders when one is chosen), deletes one that no project uses, and opens
// the folder-tree editor on a double-click. It offers no close question, so the main window's request
// to close the other windows leaves it open.
#include <QString>
#include <QWidget>
#include <optional>

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_SIS_REF : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_SIS_REF(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // the window keeps no changed fields: always empty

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
    // ID of the grid's current system; nullopt when the grid shows none.
    std::optional<int> sistemaActual() const;
};
