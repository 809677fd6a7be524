#pragma once
// The dynamic-document window: one paragraph of a dynamic document at a time, built from its templates
// into the model and shown as check boxes, text lines, answer boxes and grids; the toolbar saves and
// prints it. The opener hands it the document (AperturaDocumentoDinamico) and shows it; the first show
// loads it.
#include "core/interfaces/apertura_documentos.h"
#include "core/ui/ventana.h"
#include "dyndocs/modelo_documento.h"
#include "dyndocs/plantillas.h"

#include <QMap>
#include <QPointer>

class Grid;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolBar;

class NARO_FR_PARRAFOS : public Ventana, public AperturaDocumentoDinamico {
    Q_OBJECT
    Q_PROPERTY(QString ID_Documento MEMBER ID_Documento)
    Q_PROPERTY(QString ID_fichero MEMBER ID_fichero)
    Q_PROPERTY(QString Documento_Act MEMBER Documento_Act)
public:
    explicit NARO_FR_PARRAFOS(QWidget* parent = nullptr);
    ~NARO_FR_PARRAFOS() override;

    QString ID_Documento;
    QString ID_fichero;
    QString Documento_Act;
    QString Parrafo_Act;
    int Control_Act = 0;
    COL_Documentos Documentos;

    void Prepara_Documento(const QString& idDocDinamico, const QString& idEntrada) override
    {
        ID_Documento = idDocDinamico;
        ID_fichero = idEntrada;
    }
    void Pon_Documento_Elegido(const QString& idDocDinamico, const QString& idEntrada) override
    {
        Documento_Act = idDocDinamico;
        ID_Documento = idEntrada;
    }

    void Form_Load();
    void Carga_Parrafos_Documento(const QString& documento);
    void Cargar_Parrafo_Completo(const QString& parrafo);
    void Limpia_Objetos_Y_Clases();
    void CB_Parrafo_Click(int i);
    void CK_Click(int indice);
    void Graba_Documento();
    void Imprimir_Documento();
    void Ajusta_Menus_Enlaces();
    // Lays the paragraph on display out again, with the texts that frame answers and grids (help) or
    // with the answers alone one below the other; the toolbar's "AYUDA" switches between the two.
    void ReDibuja_Documento();
    bool conAyuda() const { return conAyuda_; }
    // Adds a link of kind `tipo` to the control Control_Act; its position, -1 or 0 as the model says.
    int Agregar_Enlace(const QString& tipo);
    void TB_BARRA_Click(const QString& clave);
    // As the base window's, after an answer still being typed in a grid's cell is taken.
    bool Cerrar_Ventana_Pregunta() override;
    // Counts the user's provisional tasks of the project and, when there are some, asks before deleting
    // them; false when the user stays.
    bool Borrar_Tareas_Temporales();

    QComboBox* CBB_DOCUMENTOS;
    QLineEdit* LB_DOCUMENTO;
    QCheckBox* CK_MOSTRAR_CODIGO;
    QLabel* LB_CONT;
    QLabel* IMG_BLOQUEO;
    QToolBar* TB_BARRA;
    QScrollArea* VP;
    QWidget* contenido;
    QList<QPushButton*> CB_Parrafo;
    QMenuBar* barraMenus;
    QMenu* MN_Eliminar;
    QMenu* Mn_Ir_a;
    QMenu* Mn_Agregar_Enlace;
    QList<QAction*> Mn_Eliminar_Enlace;
    QList<QAction*> Mn_Ir_a_Enlace;
    QMap<int, QCheckBox*> CK;
    QMap<int, QTextEdit*> RTF;
    QMap<int, Grid*> GridCtl;
    QList<QLabel*> IMG_Enlace;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void crearControles();
    void crearMenusEnlaces();
    // Link menu commands: a reference end, or a link whose target window is opened by name.
    void insertaReferencia(bool asociar);
    void agregaEnlaceConVentana(const QString& tipo);
    void eliminaEnlaces(int item);
    void abreEnlace(const QString& codigo);
    // Grid handlers: help, notes, one-tick columns and the materiality programme.
    void conectaGrid(Grid* g, int posicion);
    void gridDobleClick(int posicion);
    // Shows help `ayuda` (an APP_AYUDAS_APLICACION key) in the help window when it has a text.
    void gridMuestraAyuda(const QString& ayuda);
    void gridAntesDeEditar(int posicion, int fila, int col, bool& cancelar);
    // A tick put into, or taken out of, cell (fila, col) of a check-box column, as an edit.
    void gridConmutaCasilla(int posicion, int fila, int col);
    void gridDespuesDeEditar(int posicion, int fila, int col);
    plantillas::Construccion construccion() const;
    void muestraParrafo(int altoContenido);
    QWidget* creaControl(CLS_Controles& c);
    void modeloAVista();
    void vistaAModelo();
    void acabaEdiciones();
    bool cambiarSinGrabar();
    void dibujaEnlaces();
    CLS_Parrafo* parrafo();
    int pixeles(int twips) const;

    bool cargado_ = false;
    int documentoMostrado_ = -1;  // the row of the document list whose paragraphs are on display
    QStringList tareasNuevas_;    // codes of the task links added here and not saved since
    bool conAyuda_ = true;
    QString referencia_;  // the open-document registration of the document on display
    int bis_ = 0;
    QVector<plantillas::Propiedad_Control> propiedades_;
    int anchoParrafo_ = 10500;
};
