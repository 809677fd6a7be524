#pragma once
// "Gestión documentos": the template catalogue. A list view (FR_GESTION) lists, filters, prints and
// deletes templates; a record view (FR_ALTA) creates or changes one with its stored file and its
// placements in the user reference systems valid today.
#include "core/ui/ventana.h"
#include "documents/plantillas_documentos.h"

#include <functional>

class Grid;
class MultiColumnCombo;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;

class NARO_FR_GESTION_DOCUMENTOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_GESTION_DOCUMENTOS(QWidget* parent = nullptr);

    // The open-file question of BN_FICHERO: gets the filter, returns the chosen path ("" on cancel).
    // Tests replace it.

    QFrame* FR_PRINCIPAL;
    QFrame* FR_GESTION;
    QFrame* FR_ALTA;

    Grid* LST_LISTADO;
    QPushButton* CB_NUEVO;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_FILTRAR;
    QPushButton* CB_DETALLES;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_EMAIL;
    QPushButton* CB_Ayuda;
    QPushButton* CB_SALIR;

    QLabel* LB_Titulo;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TX_REFERENCIA;
    QLineEdit* TX_DETALLE;
    MultiColumnCombo* CBB_TIPO_DOC;
    QLineEdit* TX_CARPETA;
    QPushButton* BN_CARPETA;
    QLabel* LB_ID_CARPETA;
    MultiColumnCombo* CBB_CATEGORIAS;
    MultiColumnCombo* CBB_IDIOMA;
    MultiColumnCombo* CBB_ORIGEN;
    QCheckBox* CK_ACTIVO;
    QLabel* LB_FICHERO;
    QLineEdit* TX_FICHERO;
    QPushButton* BN_FICHERO;
    Grid* LST_SISTEMAS;
    QPushButton* BN_GRABAR;
    QPushButton* PowerButton1;
    QLabel* LB_ID;

    void Form_Load();
    void Carga_Descripcion_Cabeceras(const QString& Nombre_Tabla, const QString& Campos);
    void Carga_Grid(Grid* grid, Recordset& REG);
    void CB_FILTRAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_Ayuda_Click();
    void CB_SALIR_Click();
    void PowerButton1_Click();

    void CB_Nuevo_Click();
    void CB_DETALLES_Click();
    void LST_LISTADO_DblClick();
    void CARGA_FICHA();
    void CBB_TIPO_DOC_Click();
    void BN_FICHERO_Click();
    void BN_GRABAR_Click();
    void CB_ELIMINAR_Click();
    void BN_CARPETA_Click();
    // The cell event of LST_SISTEMAS: column 4 opens the folder picker for that row's system.
    void LST_SISTEMAS_Cell(int col, int row);

private:
    // Marks the window for a change of a field that Marca_Cambio cannot compare with its loaded value.
    void marcaSinTexto(QWidget* control);
    void crearControles();
    QWidget* crearPanelLista();
    QWidget* crearPanelFicha();
    void recargarLista();
    void reiniciarLista();
    void verFicha(bool ficha);
    void abrirSelector();
    void llenarSistemas();
    void habilitarIdentificacion(bool habilitar);
    void mostrarFichero(bool visible);
    QString idActual() const;
    plantillas_documentos::Plantilla plantillaDeLaFicha() const;

    std::vector<plantillas_documentos::SistemaVigente> sistemas_;
    std::optional<plantillas_documentos::Plantilla> cargada_;
    bool ficheroElegido_ = false;  // a file was chosen or typed in this record: the save reads it
};
