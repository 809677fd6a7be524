#pragma once
// Creates an empty journal version of the open project by hand.
#include <QDialog>

class OyenteImportaciones;
class QDateEdit;
class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_VERSIONES : public QDialog {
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
