#pragma once
// The project hours grid: the days of a year against the users, a row of hours and a row of projects per
// user row, each cell checked when the user leaves it. It stores nothing, and says so; closing it with hours or
// projects typed (its close box, the main window's request) asks first, No by default keeping the window.
#include "core/ui/ventana.h"

#include <QStringList>
#include <QWidget>

class Grid;
class QDateEdit;
class QFrame;
class QLabel;

class NARO_FR_HORAS_PROY : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_HORAS_PROY(QWidget* parent = nullptr);

    Grid* GRD_HORAS;
    QDateEdit* cal;
    QLabel* Label1;
    QFrame* Frame1;
    QLabel* LB_Aviso;

    // Checks the cell that was left: an hours row holds 1 to 24, a project row a project's description.
    void Comprueba_Celda(int fila, int columna);

    bool Cerrar_Ventana_Pregunta() override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Form_Load();
    // Marks the window unsaved while any hours or project cell holds text, clear otherwise.
    void marcaTecleado();
    QStringList proyectos_;
};
