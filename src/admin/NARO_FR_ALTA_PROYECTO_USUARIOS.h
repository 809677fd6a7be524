#pragma once
// The project team picker. It adds the chosen users, all with the chosen profile, to the member list of
// the open project window (the window loaded under the name "NARO_FR_ALTA_PROYECTO", through its
// MiembrosProyecto), one row each as equipo_proyecto::filaMiembro writes it. A user already a member is
// not added again. Escape, "Salir" and the close box ask first over a choice of users or profile not yet
// added (No keeps it).
#include "core/ui/dialogo_edicion.h"

class MultiColumnCombo;
class QLabel;
class QListWidget;
class QPushButton;

class NARO_FR_ALTA_PROYECTO_USUARIOS : public DialogoEdicion {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_PROYECTO_USUARIOS(QWidget* parent = nullptr);

    void CB_GRABAR_Click();

    QListWidget* LST_USUARIOS_DISPONIBLES;
    QListWidget* LST_ID_USUARIOS_DISPONIBLES;
    QListWidget* LST_PERFILES;
    QLabel* Label1;
    MultiColumnCombo* CBB_PERFILES;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

private:
    void Form_Load();
};
