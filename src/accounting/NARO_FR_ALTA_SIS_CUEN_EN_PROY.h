#pragma once
// The two plan element windows: NARO_FR_ALTA_SIS_CUEN_EN_PROY adds an element under the node selected
// in the plans window's tree, NARO_FR_MODIF_SIS_CUEN_EN_PROY changes the selected element. Both take
// the plan, project, group and family from the loaded plans window, and the kind from the second
// character of the selected node's key.
#include "accounting/elementos_plan.h"
#include "core/ui/ventana.h"

class MultiColumnCombo;
class NARO_FR_PLANES_CONTABLES;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

// The fields and the frame the two windows share.
class VentanaElementoPlan : public Ventana {
    Q_OBJECT
public:
    QLineEdit* TB_Cuenta_Cta;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TB_Cuenta_Blq;
    QLabel* Label6;
    QLabel* Label5;
    MultiColumnCombo* CBB_Tipo_Ctas;
    QRadioButton* chk_Positivo_Cta;
    QRadioButton* chk_Negativo_Cta;
    QRadioButton* chk_Ambos_Cta;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

    // False when the plans window had no plan element to work on: the window must not be shown.
    bool Cargada() const { return cargada_; }
    elementos_plan::Tipo tipo() const { return tipo_; }

    void Carga_Plan_Proyecto();

protected:
    VentanaElementoPlan(const QString& nombre, QWidget* parent);
    void Carga_Combo_Tipo_Cuentas();
    // Limits code and name to the columns of the table that holds the element of `tipo_`.
    void limitaCampos();
    // The typed values, trimmed, with the account type (NULL when its entry has no description) and the
    // expected balance side.
    elementos_plan::Elemento elemento() const;
    void muestraCampos(bool bloque, bool cuenta);
    // The fields as loaded are the element's: from now on a typed change marks the window unsaved.
    void sigueLoTecleado();
    void ponElemento(const elementos_plan::Elemento& e);

    NARO_FR_PLANES_CONTABLES* planes_ = nullptr;
    QTreeWidgetItem* seleccionado_ = nullptr;
    QString clave_;
    QString clavePadre_;
    planes_contables::Contexto ctx_;
    elementos_plan::Tipo tipo_ = elementos_plan::Tipo::Sumaria;
    bool cargada_ = false;
};

class NARO_FR_ALTA_SIS_CUEN_EN_PROY : public VentanaElementoPlan {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_SIS_CUEN_EN_PROY(QWidget* parent = nullptr);
    void CB_GRABAR_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
};
