#pragma once
// "PERFILES - PERMISOS": the menu rights of every profile, a row per menu entry and a column per profile.
// A double-click changes a cell and the entry's branch in that column; "Grabar cambios" rewrites the
// profiles' rights in one go. NARO_FR_USUARIOS_PER shows one user's rights on the same grid.
#include "admin/permisos.h"
#include "core/ui/ventana.h"

class Grid;
class QFrame;
class QLabel;
class QPushButton;

class NARO_FR_PERFILES_PERMISOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_PERFILES_PERMISOS(QWidget* parent = nullptr);

    void MGR_PERFILES_PERMISOS_DblClick();
    void CB_GRABAR_Click();
    virtual void CB_SALIR_Click();
    const permisos::Matriz& matriz() const { return matriz_; }

    QLabel* LB_Titulo;
    Grid* MGR_PERFILES_PERMISOS;
    QFrame* FR_LEYENDA;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

protected:
    // Builds the window; `conSoloLectura` shows the read-only entry of the legend.
    NARO_FR_PERFILES_PERMISOS(QWidget* parent, const QString& nombre, const QString& titulo, bool conSoloLectura);
    void Form_Load();
    virtual permisos::Matriz cargar();
    virtual void cambiar(int fila, int columna);
    // False when the rights were not written (another session changed them since they were loaded).
    virtual bool grabar();
    void pintaCelda(int fila, int columna);

    permisos::Matriz matriz_;
    permisos::Matriz leida_;  // as loaded, before the user's changes: the save's print
    bool Cambios_Pendientes = false;
};
