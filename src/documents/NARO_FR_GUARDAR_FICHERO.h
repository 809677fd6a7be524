#pragma once
// "Descarga de ficheros": writes the stored file of the document last chosen in the main window's project
// tree (the frame's ID_Cod_Fichero) to a folder the user picks, under the stored name or one typed in its
// place. It changes nothing in the database. A folder or name typed and not used yet makes "Salir" and the
// close box ask first.
#include "core/ui/ventana.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_GUARDAR_FICHERO : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_GUARDAR_FICHERO(QWidget* parent = nullptr);

    QLineEdit* Dir1;      // the folder written to
    QPushButton* Drive1;  // picks the folder (and may change the name)
    QLineEdit* TX_FICHERO;
    QLabel* LB_ID;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

    void Form_Load();
    void Drive1_Change();
    void CB_Grabar_Click();

protected:
    void showEvent(QShowEvent* e) override;
};
