#pragma once
// The frame of the two official balance generator windows: the version list of the open project and
// its ancestors with one version to tick, the progress bar, "Generar" and "Salir". Each window adds its
// check boxes and says what "Generar" writes for the ticked version.
#include "balances/balances_oficiales.h"
#include "core/ui/ventana.h"

class Grid;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

class GeneradorOficial : public Ventana {
    Q_OBJECT
public:
    explicit GeneradorOficial(QWidget* parent = nullptr);

    QFrame* FR_PRINCIPAL;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label2;
    Grid* GRD_Ver;
    QProgressBar* PB1;
    QPushButton* CB_Generar;
    QPushButton* CB_Salir;

    void CB_Generar_Click();
    void Cerrar_Ventana();

    // The hidden columns of GRD_Ver that keep each version's project number and chart code; the list
    // shows the project's code and the chart's name.
    int columnaProyecto() const { return columnaProyecto_; }
    int columnaPlan() const { return columnaProyecto_ + 1; }

protected:
    // A check box of the options grid at (fila, columna).
    QCheckBox* casilla(const char* nombre, const QString& texto, int fila, int columna);
    // The message that asks for a balance kind when none that this window writes is ticked; empty
    // when one is.
    virtual QString claseSinElegir() const = 0;
    // Writes the files of the ticked version; false stops.
    virtual bool generarElegida(const balances_oficiales::VersionElegida& v) = 0;
    // One file of `tipo`, announced with `aviso` + its path; true when the user may go on.
    bool genera(const balances_oficiales::VersionElegida& v, balances_oficiales::Tipo tipo, const QString& aviso);

private:
    void cambiaSeleccion(int fila);

    void nombraVersiones();

    QGridLayout* opciones_;
    int columnaProyecto_ = 0;
};
