#pragma once
// "Gestión de auditores.": the auditor list, the record panel over it with professional addresses,
// communications and offices, new, save, retirement, deletion, filter and print.
#include "admin/auditores.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"

#include <memory>
#include <optional>

class FichaLista;
class Grid;
class GridFilasHijas;
class MultiColumnCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class NARO_FR_AUDITORES : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_AUDITORES(QWidget* parent = nullptr);
    ~NARO_FR_AUDITORES() override;

    void Cerrar_Ventana();
    // Asks the unsaved-changes question under the program's title when the change list is not empty.
    bool Cerrar_Ventana_Pregunta() override;
    void Carga_Lista_Auditores(const QString& idSeleccion);

    bool Auditor_Nuevo = false;

    QWidget* FR_PRINCIPAL;
    QPushButton* CB_FILTRAR;
    QPushButton* CB_EMAIL;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_Ayuda;
    QStackedWidget* pila;
    Grid* GRD_Auditores;
    QWidget* FICHA;
    QPushButton* CB_NUEVO;
    QPushButton* CB_Baja;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_Detalle;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;

    MultiColumnCombo* CBB_Tipo_Auditor;
    QLineEdit* TB_Razon_Social;
    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_Apellidos;
    QLineEdit* TB_Nif;
    QLineEdit* TB_Roac;
    MultiColumnCombo* CBB_Corporacion;
    QLineEdit* DT_FechaIniVig;
    QLineEdit* DT_FechaFinVig;
    QLineEdit* TB_CODIGO;
    QLineEdit* TB_Id_Auditor;
    QLabel* LB_Razon_Social;
    QLabel* LB_Nombre;
    QLabel* LB_Apellidos;
    QLabel* LB_Nif;
    QLabel* LB_Tipo_Auditor;
    QLabel* LB_FechaIni;
    QLabel* LB_FechaFin;
    QTabWidget* SSTab1;
    GridFilasHijas* GRD_Domicilio;
    QPushButton* CB_Nueva_Dom;
    QPushButton* CB_EliminarDom;
    GridFilasHijas* GRD_Comunicacion;
    QPushButton* CB_Nueva_Com;
    QPushButton* CB_EliminarCom;
    GridFilasHijas* GRD_Oficina;
    QPushButton* CB_Nuevo_Ofi;
    QPushButton* CB_EliminarOfi;
    QPushButton* CB_Volver;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // The panel keeps its size; a larger window centres it (Form_Resize).
    void resizeEvent(QResizeEvent* evento) override;

private:
    void crearControles();
    QWidget* crearFicha();
    void crearGrids();
    void conectar();
    void Form_Load();
    void Limpia_Ficha();
    void Pinta_Campos_Obligatorios();
    void Abre_Fila();
    void CB_NUEVO_Click();
    void CB_Volver_Click();

    // The record panel and its grids (NARO_FR_AUDITORES_ficha.cpp).
    void Carga_Auditor();
    void Carga_Hijas();
    bool Validaciones_Al_Grabar_Auditor();
    bool Guarda_Auditor();
    void CB_GRABAR_Click();
    // Removes the current row: one never stored from the grid only; a stored one from the database after
    // the questions, then the grid is read again.
    void Elimina_Fila(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla, const QStringList& preguntas);
    void CB_Baja_Click();
    void Dar_De_Baja(int id);
    void CB_ELIMINAR_Click();
    void Eliminar_Auditor(int id);
    auditores::FichaAuditor fichaActual() const;
    int idAuditor() const;
    // The ID of the auditor the buttons act on: the panel's stored auditor, or the list's current row.
    int idSeleccionado() const;

    std::unique_ptr<FichaLista> lista_;
    std::optional<Recordset> RS_Auditor;
};
