#pragma once
// "Configurador de balances": edits the balance models of the open project (menu parameter "PROYECTO")
// or the templates, by plan, group and code; their lines in GRID_BAL, whose twelve columns are read by
// position.
#include "accounting/modelos_balance.h"
#include "core/ui/ventana.h"

#include <functional>

class Grid;
class MultiColumnCombo;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NARO_FR_CONFIGURA_BALANCES : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_CONFIGURA_BALANCES(QWidget* parent = nullptr);

    enum Columna {
        cPagina,
        cLado,
        cLinea,
        cNivel0,
        cNivel1,
        cNivel2,
        cNivel3,
        cDescripcion,
        cSumBloque,
        cFormula,
        cCondicion,
        cCtaPyG,
        kColumnas
    };

    QRadioButton* op_Proyecto;
    QRadioButton* op_Generico;
    MultiColumnCombo* CBB_PLAN;
    MultiColumnCombo* CBB_GRUPO;
    MultiColumnCombo* CBB_BALANCE;
    MultiColumnCombo* CBB_BAL_PROYECTOS;
    QLineEdit* TB_Balance;
    QLineEdit* TB_DESCRIPCION;
    QCheckBox* chk_Bloqueo;
    QCheckBox* CK_COMPRIMIR;
    Grid* GRID_BAL;
    QPushButton* CBB_Cargar;
    QPushButton* CB_NuevoBal;
    QPushButton* CB_EliminarBal;
    QPushButton* CB_GRABAR;
    QPushButton* CB_Copiar_Desde_Proyecto;
    QPushButton* CB_NUEVA_LINEA;
    QPushButton* CB_ELIMINAR_LINEA;
    QPushButton* CB_Ordenar;
    QPushButton* CB_SALIR;

    const modelos_balance::Ambito& ambito() const { return ambito_; }

    void Inicializa_Grid_Balance();
    void Carga_Planes(const QString& plan);
    void Carga_Grupos(const QString& plan, const QString& grupo);
    void Carga_Balances(const QString& plan, const QString& grupo);
    void Carga_Balances_Proyectos(const QString& plan);
    void Carga_Bloques();
    void Aplica_Bloqueo_Balance(bool bloqueado);
    void CBB_Cargar_Click();
    void CBB_PLAN_Change();
    void CBB_GRUPO_Change();
    void CBB_BALANCE_Change();
    void CB_NUEVA_LINEA_Click();
    void CB_ELIMINAR_LINEA_Click();
    void CB_Ordenar_Click();
    void CB_NuevoBal_Click();
    void TB_Balance_KeyUp();
    // Level boxes act as one choice; any level but 3 empties the line's block.
    void GRID_BAL_Click(int fila, int columna);
    bool Guardar_Balance();
    void CB_Copiar_Desde_Proyecto_Click();
    void CB_EliminarBal_Click();

    // True when the grid's lines or the model's description differ from what was last loaded, emptied or
    // saved: closing, choosing another plan, group or model, loading, "Nuevo balance" and copying ask first.
    bool lineasSinGrabar() const;
    bool Cerrar_Ventana_Pregunta() override;

    // The grid's lines, and the grid filled with lines.
    QVector<modelos_balance::Linea> lineasDelGrid() const;
    void ponLineas(const QVector<modelos_balance::Linea>& lineas);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    // What the grid and the description hold now, as the mark compares them.
    QVector<QStringList> contenido() const;
    // The grid as it stands holds nothing unsaved (after loading, emptying or saving).
    void sinCambios();
    // VPF_SEMAFORO as the lines stand, for the close question.
    void ponMarca();
    // The plan, group and model chosen now, given back to the lists when the user keeps his lines.
    void recuerdaEleccion();
    // Runs `orden` when nothing typed would go, or the user lets it go; otherwise the lists show the
    // previous choice again and the lines stay as typed.
    void siSePuedeDescartar(const QString& accion, void (NARO_FR_CONFIGURA_BALANCES::*orden)());
    void construir();
    void conectar();
    void Form_Load();
    void ponLinea(int fila, const modelos_balance::Linea& l);
    QString codigoPlan() const;
    QString codigoGrupo() const;
    bool Validaciones_Previas();

    modelos_balance::Ambito ambito_;
    QVector<QStringList> guardado_;
    // The model whose lines the grid was loaded with ("Cargar") and its print then: a save goes over it only
    // while it still stands so; any other code is saved as a new model.
    QString modeloLeido_;
    QByteArray huellaLeida_;
    int planElegido_ = -1;
    int grupoElegido_ = -1;
    int balanceElegido_ = -1;
};
