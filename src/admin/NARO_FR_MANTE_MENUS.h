#pragma once
// The menu table editor ("Form1"): the menu types, one combo per level below them, and a panel that
// creates or edits one entry and orders it among its siblings. Codes, limits and deletions: menus.h.
#include "core/ui/ventana.h"

#include <QByteArray>
#include <QVector>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class NARO_FR_MANTE_MENUS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_MANTE_MENUS(QWidget* parent = nullptr);
    ~NARO_FR_MANTE_MENUS() override;

    void LST_TIPOS_MENU_Click();
    void CBB_MENU_Click(int i);
    void CB_ALTA_BOTON_Click();
    void CB_CREAR_Click(int i);
    void CB_EDITAR_Click(int i);
    void CB_BORRAR_Click(int i);
    void Command1_Click();
    void CB_PASAR_Click();
    void CB_SUBIR_Click();
    void CB_BAJAR_Click();
    void CB_GRABAR_Click();
    void CB_CANCELAR_Click();

    QListWidget* LST_TIPOS_MENU;
    QPushButton* CB_ALTA_BOTON;
    QPushButton* Command1;
    QVector<QComboBox*> CBB_MENU;  // level i + 1; an item's data is its code
    QVector<QPushButton*> CB_CREAR, CB_EDITAR, CB_BORRAR;
    QFrame* Frame1;
    QLineEdit* TX_MENU_NUEVO;
    QLineEdit* TX_FORMULARIO;
    QCheckBox* MENU_DEFECTO;
    QListWidget* LST_ORDEN;  // the siblings in their order; an item's data is its code
    QPushButton *CB_SUBIR, *CB_BAJAR, *CB_PASAR, *CB_GRABAR, *CB_CANCELAR;
    QLabel *LB_Codigo, *LB_ID_MENU, *LB_PADRE, *LB_NIVEL;

private:
    void cargaNivel(int i, int padre);
    void vaciaDesde(int i);
    // The type the user chose in the list; null while none is chosen (the list's current row alone, which
    // the list sets on its own, is no choice).
    QListWidgetItem* tipoElegido() const;
    // The entry chosen in level i's list; says which list to choose in and gives false while none is.
    bool hayEntrada(int i) const;
    void cargaOrden(int padre);
    void muevePorOrden(int desde, int hasta);
    // True when the entry's panel may be filled anew: nothing typed in it, or the user lets it go.
    bool panelLibre();
    void borrar(int codigo, const std::function<void()>& quitarDeLista);

    QByteArray huellaEntrada_;  // the edited entry as the panel read it
};
