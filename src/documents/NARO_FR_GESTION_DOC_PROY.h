#pragma once
// "LISTADO DE DOCUMENTOS DEL PROYECTO": every document of the open project with its type, folder, state,
// original/copy mark and sign-offs. A type chosen in the list shows that type only (without the
// sign-offs); a double-click sorts by the column; "Imprimir" prints the list as shown. Read only.
#include "core/ui/ventana.h"

class Grid;
class MultiColumnCombo;
class QFrame;
class QLabel;
class QPushButton;

class NARO_FR_GESTION_DOC_PROY : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_GESTION_DOC_PROY(QWidget* parent = nullptr);

    QFrame* FR_PRINCIPAL;
    QLabel* LB_Titulo;
    QLabel* Label3;
    MultiColumnCombo* CBB_TIPO_DOC;
    Grid* GRD;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_Ayuda;
    QPushButton* CB_SALIR;

    void Form_Load();
    void CBB_TIPO_DOC_Click();
    void CB_IMPRIMIR_Click();
    void CB_Ayuda_Click();
    void GRD_DblClick();

private:
    void llena(bool conFirmas, const QString& tipo);
};
