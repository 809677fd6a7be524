#pragma once
// "Añadir carpeta": adds folders to the open project's tree under the node selected in the main window's
// project tree (at the top level when none is selected). The window stays open with empty fields, so
// several folders can be added in a row. What is typed and not added yet makes "Salir" and the close box
// ask first.
#include "core/ui/ventana.h"

#include <QString>

class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_SIS_REF_EN_PROY : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_SIS_REF_EN_PROY(QWidget* parent = nullptr);

    QLineEdit* TX_REFERENCIA;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TX_ORDEN_CARPETA;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

    void BN_GRABAR_Click();

protected:
    void showEvent(QShowEvent* e) override;
};
