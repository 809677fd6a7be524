#pragma once
// "Sistema de referencias": the folder-tree editor of one user reference system. The grid shows the tree
// and holds every change as a row mark ("N" new, "M" modified, "B" to delete) until "Grabar" writes them
// all in one transaction; a refused save keeps every mark.
#include "core/ui/ventana.h"
#include "documents/carpetas_sistema.h"

class Grid;
class QAction;
class QMenu;
class QPushButton;
class QRadioButton;
class QShowEvent;

class NARO_FR_MANTE_SIS_REF : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_MANTE_SIS_REF(QWidget* parent = nullptr);

    int L_ID_SIS_REF = 0;   // the system edited; set by the opener before the window loads
    QString L_DES_SIS_REF;  // its name, the heading of the name column
    int L_ID = 0;           // the last provisional identifier handed out (below 0)
    QString Dato_Celda_Ant;

    Grid* GRID_SISTEMAS;
    QPushButton* CB_GRABAR;
    QPushButton* CB_RECARGAR;
    QPushButton* CB_SALIR;
    QRadioButton* Opt_Con;
    QRadioButton* opt_Exp;
    QMenu* mnuCrear;
    QAction* mnuSubcarpeta;
    QAction* mnuEliminar;
    QAction* mnuRaiz;

    // Loads the tree once; showing the window calls it when the opener has not.
    void Form_Load();
    void Cargar_ID_Sistema();
    void Dibuja_Arbol();
    void Expande_Contrae_Arbol(bool expandir);
    void BN_GRABAR_Click();
    void CB_RECARGAR_Click();
    void CB_SALIR_Click();
    void mnuSubcarpeta_Click();
    void mnuEliminar_Click();
    void mnuRaiz_Click();

    const carpetas_sistema::Arbol& arbol() const { return arbol_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pintaMarca(int fila);
    void marcaVentana();        // VPF_SEMAFORO from the rows' marks
    void ajustaAncho(int col);  // fits a column to its contents; the name column also to its indents
    void alEmpezarEdicion(int fila, int col);
    void alTerminarEdicion(int fila, int col);
    void alPulsarTecla(int& tecla, Qt::KeyboardModifiers modificadores);
    void menuContextual(const QPoint& donde);
    // Index in the tree of the grid's current row; -1 on the heading or with no row.
    int filaActual() const;

    carpetas_sistema::Arbol arbol_;
    std::optional<carpetas_sistema::Lectura> leida_;  // the folders as read with the tree; none if unread
    bool cargada_ = false;
};
