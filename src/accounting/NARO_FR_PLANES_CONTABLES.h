#pragma once
// "Gestión de planes contables": the plans and groups lists, the fields of the plan and group, and the
// account tree of the current plan and group with its review, moves and context menu. Template mode
// works on the USU_CON_ tables at -999; with the menu parameter "PROYECTO", on the open project's
// PRO_CON_ copy. The plan element windows read this window's tree, LB_Plan, TB_Codigo_Grupo and the
// node counters while they are open.
#include "accounting/arbol_plan.h"
#include "accounting/planes_contables.h"
#include "core/ui/ventana.h"

#include <cstdint>

class Grid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidgetItem;
class Tree;

class NARO_FR_PLANES_CONTABLES : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_PLANES_CONTABLES(QWidget* parent = nullptr);

    // The four node counters; every node added to the tree takes the next value of its level's.
    arbol_plan::Contadores Cont_Nod;
    std::int32_t& Cont_Nod_Sum = Cont_Nod.sum;
    std::int32_t& Cont_Nod_Sum_II = Cont_Nod.sumII;
    std::int32_t& Cont_Nod_Mayor = Cont_Nod.mayor;
    std::int32_t& Cont_Nod_Aux = Cont_Nod.aux;

    Grid* GRD_Planes;
    Grid* GRD_Grupos;
    QLineEdit* TB_Codigo_Plan;
    QLineEdit* TB_Agno_Plan;
    QLineEdit* TB_Descripcion_Plan;
    QLineEdit* TB_Codigo_Grupo;
    QLineEdit* LB_Plan;
    QLineEdit* LB_TOT_CTAS;
    QCheckBox* opt_Usuario_Plan;
    QCheckBox* opt_Proyecto_Plan;
    QCheckBox* opt_Sistema_Plan;
    QCheckBox* chk_Copia_Plan;
    QPushButton* CB_GRABAR_Plan;
    QPushButton* CB_Nuevo_Plan;
    QPushButton* CB_Eliminar_Plan;
    QPushButton* CB_EMAIL;
    QPushButton* CB_Grupos;
    QPushButton* CB_SALIR;
    QLabel* ImgUsuario;
    QLabel* imgHistorico;
    QLabel* imgSistema;
    Tree* Arbol_MenuPlan;
    QMenu* mnu_1;
    QAction* mnu_agregar;
    QAction* mnu_Modificar;
    QAction* mnu_Eliminar;

    bool Modo_Proyecto() const { return modoProyecto_; }
    bool Plan_Bloqueado() const { return planBloqueado_ != 0; }
    QString Cod_Grupo() const { return codGrupo_; }
    // The plan, project and group the tree shows, with the family's tables. Every change made through
    // the tree goes to them, even after another group was clicked without reloading the tree.
    planes_contables::Contexto contexto() const;

    // Adds a node to the tree (under its parent key, or at the top level) with the colour of its level.
    QTreeWidgetItem* ponNodo(const arbol_plan::Nodo& n);
    // Takes `nodo` with its subtree out of the tree and adds it again under `padre` with a new key and
    // text; the nodes below keep theirs. Returns the node added in its place.
    QTreeWidgetItem* reponerSubarbol(QTreeWidgetItem* nodo, const QString& padre, const QString& clave,
                                     const QString& texto);

    void Carga_Planes_Contables(const QString& codigo, const QString& agno);
    void Carga_Plan_Contable();
    void Carga_Grupos(const QString& grupo);
    void GRD_Grupos_Click(int fila, int columna);
    void Carga_Cuentas();
    void Revisar_Planes();
    bool Busca_Cuenta_En_Arbol(const QString& codigo);
    void Arbol_MenuPlan_DragDrop(QTreeWidgetItem* movido, QTreeWidgetItem* destino);
    bool Grabar_Nodo(QTreeWidgetItem* movido, QTreeWidgetItem* destino);
    void MNU_Agregar_Click();
    void MNU_Modificar_Click();
    void MNU_ELIMINAR_Click();
    void CB_GRABAR_Plan_Click();
    void CB_Nuevo_Plan_Click();
    void CB_Eliminar_Plan_Click();
    void CB_EMAIL_Click();
    void CB_Grupos_Click();
    void chk_Copia_Plan_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construir();
    void conectar();
    void Form_Load();
    void GRD_Planes_RowColChange();
    void Botones_Bloqueo(bool activar);
    void Activa_Desactiva_CTRLS();
    void Limpiar_Controles(int modo);
    void Bloqueo_Pantalla();
    bool grabarPlan();
    bool grabarGrupo();
    void mostrarMenu(QTreeWidgetItem* nodo, Qt::MouseButton boton);
    bool bloqueadoParaCambios();
    void abreElemento(const QString& nombre);

    planes_contables::Tablas tablas_;
    int idProyectoPlan_ = planes_contables::kIdPlantillas;
    QString codPlan_;
    QString agnoPlan_;
    QString codGrupo_;
    int planBloqueado_ = 0;
    bool planExistente_ = false;
    bool grupoExistente_ = false;
    bool modoProyecto_ = false;
    bool panelGrupos_ = false;
    bool cerrarAlActivar_ = false;
    bool cargandoPlanes_ = false;
    // The plan row as it was read when the plan was chosen: its save changes it only while it is so.
    QByteArray huellaPlan_;
    // The user lock as loaded, for the window's mark of unsaved work.
    bool bloqueoLeido_ = false;
    void marcaBloqueo();
    void grupoCargado();
    bool sinGrabar() const { return !VPF_SEMAFORO.isEmpty(); }
    QVector<arbol_plan::Nodo> nodosCargados_;
    QString planArbol_;
    QString grupoArbol_;
};
