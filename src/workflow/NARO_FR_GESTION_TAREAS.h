#pragma once
// "Gestón de tareas": the tasks and review points of the open project the user may see, filtered by kind,
// state, priority, creator and assignee, with the counters of the list. Opens a task in the task window,
// hands the selected rows to the bulk window, deletes one task, prints the list and mails a capture.
// Opened from the menu it lists the project's tasks; from a work program's "Tareas" document, the tasks
// of that program.
#include "core/interfaces/tareas.h"
#include "core/ui/ventana.h"
#include "workflow/tasks/lista_tareas.h"

#include <QSet>

class Grid;
class MultiColumnCombo;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class NARO_FR_GESTION_TAREAS : public Ventana, public AperturaGestionTareas {
    Q_OBJECT
public:
    explicit NARO_FR_GESTION_TAREAS(QWidget* parent = nullptr);
    ~NARO_FR_GESTION_TAREAS() override;

    QString MODO;
    QString GRUPO_PROGRAMA;
    QString ID_PROGRAMA;
    long long L_ID = 0;

    void Prepara_Tareas_Programa(const ContextoProgramaTareas& programa) override;

    QGroupBox* SSFrame1;
    MultiColumnCombo* CBB_TIPOS;
    MultiColumnCombo* CBB_ESTADO;
    MultiColumnCombo* CBB_PRIORIDAD;
    MultiColumnCombo* CBB_CREADA_POR;
    MultiColumnCombo* CBB_ASIGNADA;
    QCheckBox* CK_AJUSTAR;
    QCheckBox* CK_INICIALES;
    QCheckBox* CK_VER_FECHAS;
    QLineEdit* TB_TOTAL_TAREAS;
    QLineEdit* TB_PENDIENTES_ASIGNAR;
    QLineEdit* TB_PENDIENTES_CERRAR;
    Grid* GRD_TAREAS;
    QLabel* IMG_BLOQUEO;
    QPushButton* CB_ASIGNAR;
    QPushButton* CB_DETALLES;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_EMAIL;
    QPushButton* CB_REFRESCAR;
    QPushButton* CB_Ayuda;
    QPushButton* CB_SALIR;
    QMenu* MN_TAREAS;
    QAction* MN_ASIGNAR[6];

    void Inicializa_Grid();
    // The list read again with its filters, the current task kept current: a task saved elsewhere (the
    // main window's toolbar) shows here at once.
    void Refresca_Lista();
    // Reloads the list with the current mode and filters; with `soloEsta` only the row of `id`.
    void CARGA_GRID_COMBOS(bool soloEsta, const QString& id);
    void Funciones_Con_Tareas(int n);
    void Ver_Detalle();
    void Prepara_Menu_Tareas();
    void CB_IMPRIMIR_Click();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    bool Carga_Lista_Menu(const QString& sentencia);
    void Carga_Combos(bool refresco);
    void Carga_Grid(const QVector<tareas::FilaLista>& filas, bool soloActual);
    void escribeFila(int r, const tareas::FilaLista& f);
    void muestraContadores();
    void mideColumnas(bool altos = false);
    void ajustaAnchos(bool altos = false);
    void menuGrid(const QPoint& donde);
    tareas::FiltrosLista filtros() const;

    bool cargada_ = false;
    QString referencia_;
    int bis_ = 0;
    bool registrada_ = false;
    tareas::Contadores contadores_;
    QSet<QString> sinAsignar_;
    QVector<int> anchos_;  // each shown column's width before the long ones share the spare width
};
