#pragma once
// "Asignación de valores en celdas": the cell assignments of one linked-document model. The template in
// the sheet, the sources of the chosen kind in GRID_CTAS, the model's assignments in GRID_CELDAS; a source
// is tied to the current cell by "Asignar" or by dropping it on the sheet or the assignment list. The save
// frame stores the assignments (after the level and use checks) and/or a new model; the print-out shows
// every sheet with the definitions of its assigned cells. A locked model (system model, held as a copy,
// off the central server) only browses and can only be saved as a new model.
#include "core/ui/ventana.h"
#include "linkdocs/asignaciones.h"
#include "platform/spreadsheet/cell_format.h"
#include "printing/trabajo.h"

#include <QElapsedTimer>
#include <QString>
#include <vector>

class Grid;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace spreadsheet {
class SpreadsheetView;
class Workbook;
}

class NARO_FR_DOC_VINCULADOS_CELDAS : public Ventana {
    Q_OBJECT
public:
    // What the viewer hands over.
    struct Entrada {
        QString G_Ruta_Archivo;
        int L_ID = 0;
        int L_ID_FICHERO = 0;
        QString L_REF;
        QString L_Nombre_Archivo;
        QString L_Nombre_Modelo;
        QString L_Nombre_Vinculado;
        bool L_Bloqueado = true;
    };

    explicit NARO_FR_DOC_VINCULADOS_CELDAS(QWidget* parent = nullptr);

    // Loads the model. An open window holding unsaved changes of another model refuses (false), so they are
    // never saved under the new model's identifier; otherwise it loads the new one.
    bool Abrir(const Entrada& e);

    int modelo() const { return L_ID; }
    bool bloqueado() const { return L_Bloqueado; }
    bool hayCambios() const { return cambios_; }
    std::vector<asignaciones::Asignacion> filas() const;

    void Asigna_Celda();
    void CB_DESASIGNAR_Click();
    void Eliminar_Celda();
    void CB_GRABAR_Click();
    void CB_Aceptar_Click();
    void CB_Imprimir_Click();
    void CB_CTAS_CIN_ASIGNAR_Click();
    void CB_SIGUIENTE_Click();
    void CB_COMPROBAR_Click();
    bool Salir();
    bool Cerrar_Ventana_Pregunta() override;
    // Follows the sheet: the current-cell labels and the assignment list's current row.
    void Sigue_Hoja();
    // Text of the print grid's cell (row, col), for tests of the print-out.
    QString textoImpreso(int fila, int columna) const;
    // Sheet `n` (from 1) of the template `libro` as the print-out lays it, with the legend when `ultima`.
    impresion::TablaImpresion tablaConfiguracion(const spreadsheet::Workbook& libro, int n, bool ultima);
    // The picture of an assigned cell that holds nothing else.
    static QImage img_Asociado();

    spreadsheet::SpreadsheetView* F1;
    QLineEdit* TB_CODIGO;
    QLineEdit* TB_NOMBRE;
    QLabel* LB_Fila;
    QLabel* LB_Columna;
    QLabel* LB_Bloqueo;
    QGroupBox* SSFrame1;
    QRadioButton* opt_Cuentas;
    QRadioButton* opt_Subcuentas;
    QRadioButton* opt_Sumarias;
    QRadioButton* opt_Valor;
    QGroupBox* frm_DHS;
    QRadioButton* opt_Debe;
    QRadioButton* opt_Haber;
    QRadioButton* opt_Saldo;
    QGroupBox* frm_Parametros;
    QRadioButton* opt_Actual;
    QRadioButton* opt_Anterior;
    QRadioButton* opt_Pre_Actual;
    QRadioButton* opt_Pre_Anterior;
    QCheckBox* CK_Apertura;
    QCheckBox* CK_Ajustes;
    QGroupBox* frm_Multiplicador;
    QRadioButton* opt_Su_Valor;
    QRadioButton* opt_Menos_Uno;
    QRadioButton* opt_Por_Valor;
    QLineEdit* TB_Multiplicador;
    QCheckBox* CK_Moneda;
    QLabel* LB_Valor;
    QLineEdit* TB_Valor;
    Grid* GRID_CTAS;
    Grid* GRID_CELDAS;
    Grid* GRD_IMP;
    QPushButton* CB_Soltar;
    QPushButton* CB_DESASIGNAR;
    QPushButton* CB_GRABAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_CTAS_CIN_ASIGNAR;
    QPushButton* CB_SIGUIENTE;
    QPushButton* CB_COMPROBAR;
    QPushButton* CB_SALIR;
    QMenu* mnuOpciones;
    QAction* mnuEliminar;
    QFrame* FR_GUARDAR;
    QCheckBox* chk_Plantilla;
    QCheckBox* chk_Asignacion;
    QLabel* LB_NOMBRE;
    QLineEdit* LB_Nombre_Plantilla;
    QLabel* LB_Referencia;
    QLineEdit* LB_Valor_Ref;
    QLabel* LB_Descripcion;
    QLineEdit* LB_Nueva_Descripcion;
    QRadioButton* opt_Generica_G;
    QRadioButton* opt_Proyecto_G;
    QPushButton* CB_Aceptar;
    QPushButton* MyButton1;
    QProgressBar* PB1;
    QLabel* LB_Proceso;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir();
    void construirGuardar();
    void conectar();
    void Prepara_Grid_Celdas();
    void Prepara_Grid_Ctas(const QString& tipo);
    void Carga_Grid(const QString& lista);
    void Carga_Celdas();
    bool Grabar_Celdas();
    bool puedeGrabarCeldas();
    void Seleccionar_Fila_Lista(int hoja, int fila, const QString& columna);
    void muestraCeldaDeFila();
    void marca(const QString& hoja, const QString& fila, const QString& columna, bool asignada);
    void tipoFuente();
    void buscaTecleado(QChar tecla);
    void muestraGuardar();
    void campoNuevo(bool visible);
    void ponBloqueo();
    QByteArray libroSinMarcas();
    void Prepara_Grid_Impresion();
    void Añade_Leyenda(const QString& clave, const QString& texto);

    QString G_Ruta_Archivo;
    int L_ID = 0;
    QString L_Nombre_Archivo;
    bool L_Bloqueado = true;
    bool cambios_ = false;
    bool cargando_ = false;
    std::vector<asignaciones::Fuente> ctasM_;
    std::vector<asignaciones::Fuente> ctasA_;
    std::vector<asignaciones::Fuente> sumarias_;
    spreadsheet::CellFormat asignada_;
    spreadsheet::CellFormat sinMarca_;
    // What has been typed on the source list within the keyboard's input interval, and when.
    QString tecleado_;
    QElapsedTimer ultimaTecla_;
};
