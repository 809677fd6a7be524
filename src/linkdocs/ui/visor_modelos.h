#pragma once
// What the two model viewers ("Visor de documentos vinculados." and "Visor de documentos fusionados.")
// share: the grid of the models the open project may use, its reload when a model window closed, the
// buttons a copy or a server other than the central one disables, the change and the retirement of the
// chosen model, and the filing of a document of it in the folder chosen in the project tree.
#include "core/interfaces/documentos_vinculados.h"
#include "core/ui/ventana.h"
#include "linkdocs/colocacion.h"
#include "linkdocs/modelos.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

class Conexion;
class Grid;
class QPushButton;
class QTreeWidgetItem;

class VisorModelos : public Ventana, public AperturaVisorVinculados {
    Q_OBJECT
    Q_PROPERTY(bool L_DESDE_MENU MEMBER L_DESDE_MENU)
    Q_PROPERTY(bool L_Refrescar MEMBER L_Refrescar)
public:
    // Placing mode is settled when the window loads: a window already shown keeps its buttons.
    void Prepara_Visor(bool desdeMenu) override;

    bool L_DESDE_MENU = false;
    bool L_Refrescar = false;

    void Carga_Modelos();
    void GRID_MODELOS_Click();
    Q_INVOKABLE void Form_Activate();
    void CB_Modificar_Click();
    void CB_Baja_Click();

    QPushButton* CB_Alta;
    QPushButton* CB_Agregar;
    QPushButton* CB_Baja;
    QPushButton* CB_Modificar;
    QPushButton* CB_Copiar;
    QPushButton* CB_SALIR;
    Grid* GRID_MODELOS;

protected:
    // What each viewer says of its models: the model window that changes them, their table, the number of
    // columns of the grid, and the reads and the retirement of their own family.
    struct Modelos {
        QString ventanaAlta;
        modelos::TablaModelo tabla;
        int columnas;
        // True when the open project records the model of that code as a copy.
        bool (*esCopia)(Conexion& con, int proyecto, const QString& codigo);
        modelos::Baja (*estadoBaja)(Conexion& con, int id, int proyecto, int nivelUsuario);
        bool (*retirar)(Conexion& con, int id);
    };
    VisorModelos(QWidget* parent, const Modelos& modelos);

    // A model of the grid: its cells in the grid's columns, and whether it is a system model (grey).
    struct FilaModelo {
        QVector<QVariant> celdas;
        bool sistema = false;
    };
    virtual std::vector<FilaModelo> filasModelos() = 0;
    // Runs when a model is chosen in the grid, before its buttons are set.
    virtual void modeloElegido() {}

    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    void Inicializa_Grid_Modelos();
    // Connects what the viewers share ("Baja", "Modificar", "Salir" and the choice of a model in the grid)
    // and heads the grid; the last step of a viewer's construction.
    void conectaVisor();
    QString celda(const char* clave) const;
    int idActual() const;
    bool hayModelo() const;

    // The folder selected in the project tree, with its key; nullptr, once told, when the selection is
    // not a folder.
    QTreeWidgetItem* carpetaElegida(QString& clave) const;
    // Files a document of model `m` in `carpeta` (its tree node `nodo`, key `clave`) as BIS `bis` (0 when
    // it is not one), and adds its node with `imagen`; false when nothing was filed.
    bool colocaDocumento(QTreeWidgetItem* nodo, const QString& clave, const colocacion::Modelo& m, int bis, int imagen);

    // The buttons a chosen model enables unless it is a copy, those a server other than the central one
    // disables, and those the catalogue shows (placing shows "Agregar" instead).
    QList<QPushButton*> botonesDeModelo_;
    QList<QPushButton*> botonesDeCentral_;
    QList<QPushButton*> botonesDeCatalogo_;

private:
    // Shows the buttons of the mode, catalogue or placing, once the window loads.
    void colocaBotones();
    bool esCopia(const QString& codigo) const;

    Modelos modelos_;
    bool cargada_ = false;
};
