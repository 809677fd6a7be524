#pragma once
// The spreadsheet importer: a client's journal or sub-account list read from a workbook sheet, its
// columns assigned to fields (by hand or by a saved import model), then loaded as a new journal version
// for review, or written into the project's plan.
#include "core/ui/ventana.h"
#include "imports/diario_excel.h"
#include "imports/hoja_excel.h"

#include <QPointer>

#include <memory>

class Grid;
class NARO_FR_PROCESOS;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class NARO_FR_EXCEL_IMPORTA_V2 : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_EXCEL_IMPORTA_V2(QWidget* parent = nullptr);
    ~NARO_FR_EXCEL_IMPORTA_V2() override;

    QLineEdit* TB_FICHERO;
    QPushButton* CB_BUSCAR;
    QPushButton* CB_COMPROBAR;
    QComboBox* CBB_HOJA;
    QLabel* LB_VISTA_PRELIMINAR;
    Grid* Grid_;
    QLineEdit* LB_COLUMNA_ACTUAL;
    Grid* GRID_ASIG;
    QComboBox* CBB_TIPOS;
    QComboBox* CBB_MODELO;
    QLineEdit* TB_DESCRIPCION;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_ELIMINAR_MODELO;
    QGroupBox* FR_OPCIONES;
    QCheckBox* CK_PRIMERA;
    QRadioButton* OP_DECIMALES_0;  // decimal comma
    QRadioButton* OP_DECIMALES_1;  // decimal point
    QComboBox* CBB_FORMATO_FECHAS;
    QDateEdit* DT_FECHA;
    QCheckBox* CK_DEBE_HABER_SIGNO;
    QCheckBox* CK_DEBE_HABER_COLUMNA;
    QCheckBox* CK_DECIMALES_CTAS;
    QLineEdit* TB_DESCRIPCION_IMPORTACION;
    QPushButton* CB_IMPORTAR;
    QPushButton* CB_REVISAR;
    QPushButton* CB_VER_LOG;
    Grid* GRID_LOG;
    QPushButton* CB_VIDEO;
    QPushButton* CB_SALIR;

    // The events of the window, by their controls.
    void CB_BUSCAR_Click();
    void CB_COMPROBAR_Click();
    void CBB_HOJA_Click();
    void CB_IMPORTAR_Click();
    void CB_REVISAR_Click();
    void CB_VER_LOG_Click();
    void CB_GUARDAR_Click();
    void CB_ELIMINAR_MODELO_Click();
    void CBB_MODELO_Click();
    void CBB_TIPOS_Click();
    void CB_VIDEO_Click();

    // The procedures the events run.
    bool Busca_Fichero_Excel(QString& ruta);
    void ExcelToFlexgrid(const QString& ruta);
    void Incializa_Grid();
    void Pon_Nombres_Columnas();
    void Inicializa_Grid_Log();
    void Carga_Lista_Modelos();
    // True when the model's fields replaced the window's (also a model without columns).
    bool Carga_Modelo();
    void Guarda_Modelo();
    void Elimina_Modelo();
    bool Dame_Fichero_Excel();
    bool Graba_Plan_Cuentas();

    diario_excel::Asignacion Columnas_Asignadas{};
    int Version_Cargada = 0;
    // The data year of that version: the review checks and activates the version of the year it was
    // loaded under, whatever the default date shows by then.
    int Agno_Cargado = 0;
    // The review window opened from here, while it is open.
    QPointer<NARO_FR_PROCESOS> revision;

    // The column assignment and the model's fields as they stand, and whether they differ from those last
    // loaded, saved as a model or imported: that work is lost by another kind, another model or leaving.
    QStringList asignacion() const;
    bool asignacionSinGrabar() const { return asignacion() != asignacionLeida_; }
    // The close request (Salir, the main window) looks at the assignment itself: its edits mark nothing else.
    bool Cerrar_Ventana_Pregunta() override;

protected:
    // Refused while an import runs: leaving mid-run would unwind a load the window still drives. With an
    // assignment not saved, asks first.
    void closeEvent(QCloseEvent* evento) override;

private:
    void aplicaReglasTipo();
    void muestraHoja(hoja_excel::Vista vista);
    void pintaFila(int fila, const QColor& color);
    QList<diario_excel::FilaAsignacion> filasAsignacion() const;
    diario_excel::Opciones opciones() const;
    QString tipo() const;
    void importaDiario();
    void importa();

    bool Cargando = false;
    bool enCurso_ = false;
    void asignacionSinCambios() { asignacionLeida_ = asignacion(); }
    // VPF_SEMAFORO as the assignment stands, for the close question.
    void ponMarca();
    QStringList asignacionLeida_;
    int tipoElegido_ = -1;
    QString modeloElegido_;
    // The workbook now in the preview: the import reads its sheet again from the file, row by row, so
    // the window holds only the preview's texts.
    QString rutaLeida_;
};
