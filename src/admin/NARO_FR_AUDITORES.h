#pragma once
// "Gestión de auditores.": the auditor list, the record panel over it with professional addresses,
// communications and offices, new, save, retirement, deletion, filter and print.
#include "admin/auditores.h"
#include "admin/ui/ventana_ficha_lista.h"
#include "core/recordset.h"

#include <memory>
#include <optional>

class Grid;
class GridFilasHijas;
class MultiColumnCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class NARO_FR_AUDITORES : public VentanaFichaLista {
    Q_OBJECT
public:
    explicit NARO_FR_AUDITORES(QWidget* parent = nullptr);
    ~NARO_FR_AUDITORES() override;

    void Carga_Lista_Auditores(const QString& idSeleccion);

    bool Auditor_Nuevo = false;

    Grid* GRD_Auditores;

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

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void recargaLista(const QString& idSeleccion) override { Carga_Lista_Auditores(idSeleccion); }
    void muestraRegistro(const Recordset& rs) override;
    void nuevoRegistro() override;
    void olvidaRegistro() override { RS_Auditor.reset(); }
    void grabar() override { CB_GRABAR_Click(); }
    void daDeBaja() override { CB_Baja_Click(); }
    void elimina() override { CB_ELIMINAR_Click(); }

private:
    void crearControles();
    QWidget* crearFicha();
    void crearGrids();
    void conectar();
    void Form_Load();
    void Limpia_Ficha();
    void Pinta_Campos_Obligatorios();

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

    std::optional<Recordset> RS_Auditor;
};
