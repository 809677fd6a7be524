#pragma once
// "Opciones impresión": the header type and page orientation of a rich-text paper's print. "Imprimir"
// starts the print job with the block the editor filled, writes the paper into it and ends it (the print
// service then previews or prints); "Salir" prints nothing. Every opening starts at the general header
// and portrait.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTextDocument;

class NARO_FR_OPCIONES_IMPRESION : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_OPCIONES_IMPRESION(QWidget* parent = nullptr);

    QPointer<QTextDocument> documento;  // what is printed; set by the editor before showing

    QComboBox* CBB_TIPO_CAB;
    QComboBox* CBB_ORIENTACION;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    void CB_IMPRIMIR_Click();
    void CB_SALIR_Click();
};
