#pragma once
// "Visor de plantillas calculadas.": evaluates a linked-document model on the open project's journal
// imports (four data sets) into its sheet, shows each cell's sources, and stores, prints or hands the
// result to a merged document. Opened for a document of the project tree, from "Calc" or from the cell
// editor.
#include "core/interfaces/documentos_vinculados.h"
#include "core/ui/ventana.h"
#include "linkdocs/calculo.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class MultiColumnCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
namespace spreadsheet {
class SpreadsheetView;
}

class NARO_FR_DOC_VINCULADOS_CALC : public Ventana, public AperturaDocumentoVinculado {
    Q_OBJECT
    Q_PROPERTY(int G_ID_CAB MEMBER G_ID_CAB)
public:
    explicit NARO_FR_DOC_VINCULADOS_CALC(QWidget* parent = nullptr);
    ~NARO_FR_DOC_VINCULADOS_CALC() override;

    void Prepara_Vinculado(const ContextoVinculado& documento) override;

    // Inputs.
    QString L_Referencia;
    QString G_Cod_Modelo;
    int G_ID_CAB = 0;
    int G_Tipo_Vinculado = 14;
    int G_Cod_Fusionado = 0;
    int G_Cod_Fusionado_ORG = 0;

    void Form_Load();
    void Carga_Importaciones();
    void CB_RECALCULAR_Click();
    void CB_DETENER_Click();
    void CB_Aplicar_Moneda_Click();
    void CB_VISTA_AMPLIADA_Click();
    void CB_GUARDAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_FUSIONADO_Click();
    void Busca_Fusionado();
    bool Inicializa_Grid(const QString& id);
    bool Muestra_Fichero(int idFichero);
    QString Dame_Datos_Documento();
    void Muestra_Datos_Celda(int fila, int columna);
    void CBB_DATOS_Click(int indice);
    void CBB_MODELOS_Click();

    // True while an evaluation runs; the last one stopped before its end.
    bool evaluando() const { return evaluando_; }
    bool incompleta() const { return incompleta_; }
    const calculo::Contexto& contexto() const { return contexto_; }
    const calculo::Definiciones& definiciones() const { return definiciones_; }

    // How a merged document's protected document reaches the desktop (the desktop's handler of its type).
    std::function<bool(const QUrl&)> abrirExterno;
    // What stores the written workbook as a project document: the document import window.
    std::function<void(const QString& ruta, const QString& nombre, int carpeta)> importarDocumento;
    // The private folder of the last merged document produced.
    QString carpetaFusionado() const;

    QPushButton* CB_RECALCULAR;
    QPushButton* CB_DETENER;
    QPushButton* CB_VISTA_AMPLIADA;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_FUSIONADO;
    QPushButton* CB_SALIR;
    QLabel* LB_FUSIONADO;
    QLineEdit* TB_FUSIONADO;
    QGroupBox* SSFrame1;
    MultiColumnCombo* CBB_MODELOS;
    QLineEdit* TB_NOMBRE_PLANTILLA;
    QGroupBox* SSFrame2;
    MultiColumnCombo* CBB_DATOS[4];
    QGroupBox* FRM_MONEDA;
    QLineEdit* TB_Cambio_Moneda;
    QPushButton* CB_Aplicar_Moneda;
    QCheckBox* CK_Asignaciones;
    QPlainTextEdit* TB_FORMULA_CELDA;
    QLineEdit* TB_VALOR_CELDA;
    QProgressBar* PN_LEER;
    QLabel* LB_INCOMPLETO;
    spreadsheet::SpreadsheetView* F1Book1;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool Carga_Combos();
    void bloquea(bool evaluando);
    bool puedeSalir(const QString& accion);
    QString escribeLibro(const QString& carpeta, const QString& nombre);

    std::vector<calculo::Importacion> importaciones_;
    calculo::Parametros_Balance parametros_;
    calculo::Contexto contexto_;
    calculo::Definiciones definiciones_;
    bool L_Detener_Recalculo = false;
    bool evaluando_ = false;
    bool incompleta_ = false;
    bool calculada_ = false;
    bool cargada_ = false;
    std::vector<std::unique_ptr<QTemporaryDir>> carpetas_;
};
