#pragma once
// Creates an empty journal version of the open project by hand. A date or description typed and not
// created yet makes "Salir", Escape and the close box ask first, No keeping it.
#include "core/ui/dialogo_edicion.h"

class OyenteImportaciones;
class QDateEdit;
class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_VERSIONES : public DialogoEdicion {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_VERSIONES(QWidget* parent = nullptr);

    OyenteImportaciones* F_Llamante = nullptr;
    QString VPF_SEMAFORO;
    QDateEdit* TB_FECHA;
    QLineEdit* TB_DESCRIPCION;
    QPushButton* CB_Alta;
    QPushButton* CB_CANCELAR;

    bool Alta_DE_Version();
};
