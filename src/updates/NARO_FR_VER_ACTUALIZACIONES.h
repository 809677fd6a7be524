#pragma once
// The history of the update packages applied to this database, newest first.
#include "core/ui/ventana.h"

class Grid;
class QLabel;
class QPushButton;

class NARO_FR_VER_ACTUALIZACIONES : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_VER_ACTUALIZACIONES(QWidget* parent = nullptr);
    // The frame gives a window its preferred size: this one shows every column of its list.
    QSize sizeHint() const override { return {920, 420}; }

    void Carga_Grid();

    Grid* GRD_ACTUALIZACIONES;
    QLabel* LB_VACIO;
    QPushButton* CB_ACTUALIZAR;
    QPushButton* CB_SALIR;
};
