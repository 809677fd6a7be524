#pragma once
// The print window: runs one print job (INICIA_IMPRESION, Pintar_Grid / Pintar_Recordset,
// FINALIZA_IMPRESION), previews its document with page navigation and zoom, prints page ranges with a
// sheet mode of its own, saves it as .VLM, PDF or xlsx, reopens a saved .VLM and stores the PDF or the
// workbook in the open project. Each instance owns its job and document.
#include "core/ui/ventana.h"
#include "printing/almacen_proyecto.h"
#include "printing/imagenes_plantilla.h"
#include "printing/salida.h"
#include "printing/trabajo.h"
#include "printing/ui/impresora.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolBar;
class Recordset;

namespace impresion {
class VistaPrevia;
}

class NARO_FR_IMPRESION : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_IMPRESION(QWidget* parent = nullptr);
    ~NARO_FR_IMPRESION() override;

    bool INICIA_IMPRESION(bool Mostrar_Pantalla);
    bool Pintar_Grid(Grid* grid, long Solo_Seleccionadas);
    // A table a window built itself (a grid that is not a Grid), laid out as Pintar_Grid lays a grid's.
    bool Pintar_Tabla(const impresion::TablaImpresion& t);
    bool Pintar_Recordset(Recordset& REG_IMP);
    bool FINALIZA_IMPRESION();
    // Draws the page frame on the current page of this window's document.
    void Pintar_Plantilla();
    // The frame as header and footer pictures for a printed spreadsheet, from this window's job, in the
    // export folder.
    impresion::ImagenesCabecera Pintar_Plantilla_EXCEL();
    void ABRE_DOCUMENTO(const QString& Ruta_Y_Nombre_Archivo);
    void Cerrar_Ventana();

    // A toolbar tool by its key ("ABRIR", "GUARDAR", "IMPRIMIR", "PGUP", "PGDN", "PRIMERA", "ULTIMA",
    // "ZOOM-", "ZOOM+", "SALIR").
    void TBR_BARRA_Click(const QString& clave);

    const impresion::TrabajoImpresion& trabajo() const { return trabajo_; }
    impresion::TrabajoImpresion& trabajo() { return trabajo_; }

    // Asks the name and reference of a print stored in the project, starting from `propuesta`; nothing
    // when the user gives up. Tests replace it.
    std::function<std::optional<impresion::DatosDocumento>(const impresion::DatosDocumento& propuesta)>
        pedirDatosDocumento;
    // The printer of a print; null when there is none (nothing is said: the caller decides whether the
    // print needed one). Tests replace it.
    std::function<std::unique_ptr<QPrinter>()> crearImpresora;

    impresion::VistaPrevia* VS;
    QScrollArea* areaVista;
    QToolBar* TBR_BARRA;
    QLabel* LB_PAGINA;
    QGroupBox* PIC_Formato;
    QRadioButton* opt_VLM;
    QRadioButton* opt_PDF;
    QRadioButton* opt_Excel;
    QRadioButton* opt_Ambos;
    QGroupBox* PIC_Seleccion;
    QRadioButton* opt_Doc;
    QRadioButton* opt_Pag_Act;
    QRadioButton* opt_Hasta_Actual;
    QRadioButton* opt_Hasta_Final;
    QRadioButton* opt_Seleccion;
    QLineEdit* LB_DESDE;
    QLineEdit* LB_HASTA;
    QGroupBox* PIC_Opciones;
    QRadioButton* OP_DUPLEX[3];
    QWidget* PIC_Botones;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_CANCELAR;
    QPushButton* CB_MENU;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool pintaTabla(const impresion::TablaImpresion& t);
    void crearControles();
    void crearBarra();
    void crearPaneles();
    void conectar();
    void CB_GUARDAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_MENU_Click();
    void ocultarPaneles();
    void modoGuardar();
    void modoImprimir();
    // Page and zoom tools; other keys do nothing.
    void navegar(const QString& clave);
    void abrirFichero();
    void cargarDocumento(const QString& ruta);
    void imprimirYa();
    void documentoCambiado();
    void mostrarPagina();
    impresion::RangoPaginas Dame_Rango_Paginas() const;
    impresion::ModoHoja opcionHoja() const;
    QString pedirFichero(const QString& titulo, const QString& filtro, const QString& carpeta, bool guardar);
    void entregaAImportacion(const QString& ruta, int tipo, int carpeta);
    std::optional<std::pair<impresion::DatosDocumento, int>> datosDelDocumento(const QString& titulo);

    impresion::TrabajoImpresion trabajo_;
    // The sheet option of this window's prints; the next print offers the same one.
    impresion::ModoHoja modoImpresion_ = impresion::ModoHoja::UnaCara;
    bool modoElegido_ = false;
};

// A new print window for one job, loaded in the window registry and deleted when it closes.
NARO_FR_IMPRESION* Nueva_Ventana_Impresion();
