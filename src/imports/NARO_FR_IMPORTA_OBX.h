#pragma once
// The import from the outside audit program OBX: its Access database chosen and opened, its clients and
// audit years listed, a client-year's trial balance checked against the project's plan and written as
// the year's data version 1, or its working papers stored as the project's documents.
#include "core/ui/ventana.h"
#include "imports/obx.h"

class Grid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class NARO_FR_IMPORTA_OBX : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_IMPORTA_OBX(QWidget* parent = nullptr);
    ~NARO_FR_IMPORTA_OBX() override;

    QLineEdit* TB_FICHERO;
    QPushButton* CB_FICHERO;
    QLineEdit* LB_CONEXION;
    Grid* GRID_CLIENTES;
    Grid* GRID_PROCESO;
    QGroupBox* FRM_VERSION;
    QRadioButton* OP_CUENTAS;
    QRadioButton* OP_BALANCE;
    QRadioButton* OP_DOCUMENTOS;
    QGroupBox* Frame1;
    QCheckBox* CK_TRUNCAR;
    QCheckBox* CK_VER_CUENTAS;
    QCheckBox* CK_TRUNCADAS;
    QCheckBox* CK_COLUMNA_AJU;
    QGroupBox* FR_DOCS;
    QRadioButton* OPT_DOC_SEL;
    QRadioButton* OPT_DOC_TODOS;
    QLabel* LB_TOTAL_DOC;
    QLabel* LB_TOTAL_DOC_NUM;
    QLabel* LB_NO_LOC;
    QLabel* LB_NO_LOC_NUM;
    QProgressBar* PN_PROGRESO;
    QProgressBar* PB_1;
    QCheckBox* CK_SOLO_ERRORES;
    QPushButton* CB_GRABAR;
    QPushButton* CB_COMPROBAR_TODOS;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_IMPRIMIR_CLIENTES;
    QPushButton* CB_CANCELAR;

    // The events of the window, by their controls.
    void CB_FICHERO_Click();
    void CB_GRABAR_Click();
    void GRID_CLIENTES_DblClick();
    void CB_COMPROBAR_TODOS_Click();
    void CB_IMPRIMIR_Click();
    void CB_IMPRIMIR_CLIENTES_Click();
    void CB_CANCELAR_Click();

    // The procedures the events run.
    bool Abre_Base_de_Datos();
    void Carga_Clientes();
    void Incializa_Grid(Grid* grid);
    void Añade_Lista(Grid* grid, const QString& texto, quint32 color);
    void Muestra_Contadores_Documentos(bool visible);
    void Importa_Balance(const QString& cliente, int anio, const QString& cierre, bool soloComprobar);
    void Carga_Lista_Documentos();
    void Inicializa_Grid_Documentos(Grid* grid);
    void Importa_Documentos();

    bool Detener_Comprobacion = false;

private:
    void opcionesBalance();
    bool confirma(const QString& empresa, const QString& destino);
    bool hayClientes() const;
    // The reader failed on a file that opened: the database is damaged or cut short.
    void baseIlegible(const QString& motivo);
    QString carpetaActual(QString* motivo) const;
};
