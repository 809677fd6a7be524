#pragma once
// The search of updates: the program's and the database's versions and the SQL update packages this
// installation has, each with the date it was last applied; the chosen package runs through the update
// runner and the run is recorded in the history.
#include "core/ui/ventana.h"
#include "updates/actualizaciones.h"

#include <functional>

class Grid;
class QLabel;
class QPushButton;

class NARO_FR_ACTUALIZA_VELMO : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_ACTUALIZA_VELMO(QWidget* parent = nullptr);
    // The frame gives a window its preferred size: this one shows every column of its list.
    QSize sizeHint() const override { return {780, 440}; }

    void Carga_Datos();
    void CB_LANZAR_Click();

    // Runs one package through the update runner and answers whether it ran without errors. Tests
    // replace it.
    std::function<bool(const QString& ruta)> ejecutarPaquete;
    QStringList carpetas;  // where the packages are looked for

    QLabel* LB_VERSION_PROGRAMA;
    QLabel* LB_VERSION_BD;
    QLabel* LB_AVISO;
    Grid* GRD_PAQUETES;
    QPushButton* CB_LANZAR;
    QPushButton* CB_BUSCAR;
    QPushButton* CB_SALIR;

private:
    QList<actualizaciones::Paquete> paquetes_;
};
