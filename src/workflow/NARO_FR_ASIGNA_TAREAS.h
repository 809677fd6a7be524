#pragma once
// "Reabrir tareas cerradas": applies one function to the tasks selected in the task manager's list:
// assign them to a member of the team (or remove the assignment), reopen done or closed ones, or mark
// them done or closed on a date. Only the rows of the open project the user may change with that function
// are changed; the main window's task alert is refreshed after a change, and the window closes. Leaving
// without applying (Salir, Escape, the close box) after choosing something else asks first.
#include "core/ui/dialogo_edicion.h"

#include <QDate>
#include <QStringList>

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NARO_FR_ASIGNA_TAREAS : public DialogoEdicion {
    Q_OBJECT
public:
    explicit NARO_FR_ASIGNA_TAREAS(QWidget* parent = nullptr);

    // The task manager's list, whose selected rows are changed (columns "ID" and "ASIGNADA").
    Grid* Formulario_Tareas = nullptr;

    QGroupBox* FR_OPCIONES;
    QRadioButton* OP_OPCIONES[5];
    MultiColumnCombo* CBB_USUARIOS;
    QDateEdit* TB_FECHA;
    QLineEdit* LB_NUM_TAREAS;
    QLabel* LB_USUARIO;
    QPushButton* CB_ASIGNAR;
    QPushButton* CB_SALIR;

    void CB_ASIGNAR_Click();

    // The function, user or date chosen differs from what the window showed when it opened: leaving
    // without applying asks (No, the default, keeps it open).
    bool Hay_Cambios() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString eleccion() const;  // the function, user and date chosen, as one text
    void Carga_Combo_Usuarios();
    void OP_OPCIONES_Click(int indice);
    void Limita_Fecha();
    QStringList idsSeleccionados() const;
    QString eleccionInicial_;
};
