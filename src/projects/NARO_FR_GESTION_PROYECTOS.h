#pragma once
// "Gestión de proyectos": every project of the installation, whatever the user's team (the menu entry is
// the right to see them), from the standard statement, the menu entry's own statement or the query
// builder. Opens the project window to create or edit, deletes a project through the deletion cascade,
// prints the list and mails a capture. The list is read again when the window opens, after a deletion
// and whenever the window becomes active again from another window; coming back from its own dialogues
// (filter, print, questions) keeps what it shows.
#include "core/ui/ventana.h"

#include <QList>
#include <QPixmap>
#include <optional>

class Grid;
class QLabel;
class QPushButton;
class Recordset;

class NARO_FR_GESTION_PROYECTOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_GESTION_PROYECTOS(QWidget* parent = nullptr);

    QPushButton* CB_EMAIL;
    QPushButton* CB_FILTRAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_Ayuda;
    QPushButton* CB_NUEVO;
    QPushButton* CB_Baja;
    QPushButton* CB_DETALLES;
    QPushButton* CB_SALIR;
    QLabel* Picture4;  // open
    QLabel* Label3;
    QLabel* Picture6;  // read-only
    QLabel* Label2;
    QLabel* Picture2;  // closed
    QLabel* Label1;
    Grid* GRD_PROYECTOS;
    // Pictures of the states, from 1: read-only, open, closed.
    QList<QPixmap> IL_ESTADOS;

    void Carga_Lista();
    void Configura_GRD();
    void Carga_Descripcion_Cabeceras(const QString& Nombre_Tabla, const QString& Campos);
    void Carga_Grid(Grid* Grid, Recordset& REG);

    void CB_Baja_Click();
    void CB_NUEVO_Click();
    void CB_DETALLES_Click();
    void GRD_PROYECTOS_DblClick();
    void CB_FILTRAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_EMAIL_Click();
    void CB_Ayuda_Click();
    void CB_SALIR_Click();

protected:
    void changeEvent(QEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    void Form_Load();
    QString columnaSeleccionada(int columna) const;  // "" on the header row or without rows
    void abreProyecto(const QString& id, std::optional<bool> borrarActivo);
    void quitaDelPrincipal(const QString& id);

    // Inside the main window's frame the window is one of its sub-windows: the frame stays the active
    // window while the user goes from one sub-window to another, so the list follows its sub-window's state.
    void sigueMarco();
    // Leaving: the list is read again when the user comes back, unless a dialogue of its own took over.
    void marcaSalida();
    void recargaAlVolver();

    bool recargaAlVolver_ = false;  // the window lost its activation to another window, not to a dialogue
    QObject* marco_ = nullptr;      // the frame's sub-window followed
};
