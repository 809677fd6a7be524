#pragma once
// "Gestión de clientes": the client list, the record panel over it with the addresses and contacts,
// new, save, retirement, deletion, filter and print.
#include "admin/clientes.h"
#include "admin/ui/ventana_ficha_lista.h"
#include "core/recordset.h"

#include <QHash>

#include <memory>
#include <optional>

class Grid;
class GridFilasHijas;
class MultiColumnCombo;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class NARO_FR_CLIENTES : public VentanaFichaLista {
    Q_OBJECT
public:
    explicit NARO_FR_CLIENTES(QWidget* parent = nullptr);
    ~NARO_FR_CLIENTES() override;

    // Reloads the list ("" selects nothing); the query builder's or the menu's result once, when handed over.
    void Carga_Lista_Clientes(const QString& idSeleccion);
    QString Dame_Descripcion_Tipo_Cliente_12(const QVariant& valor);

    bool Es_Nuevo = false;

    Grid* GRD_Clientes;

    MultiColumnCombo* CBB_ESTADO;
    QLineEdit* TB_CODIGO;
    MultiColumnCombo* CBB_Tipo_Cliente;
    QLineEdit* TB_Razon_Social;
    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_Apellidos;
    QLineEdit* TB_Nif;
    MultiColumnCombo* CBB_Tipo_Cliente1;
    MultiColumnCombo* CBB_Tipo_Cliente2;
    QLineEdit* TB_Interesado1;
    QLineEdit* TB_Interesado2;
    QPlainTextEdit* TB_Comentario;
    QLineEdit* TB_HONORARIOS;
    QLineEdit* TB_Gastos;
    QLineEdit* TB_Id_Cliente;
    QLabel* LB_Razon_Social;
    QLabel* LB_Nombre;
    QLabel* LB_Apellidos;
    QLabel* LB_Nif;
    QTabWidget* SSTab1;
    GridFilasHijas* GRD_SITUACION;
    QPushButton* CB_Nueva_Dir;
    QPushButton* CB_EliminarSit;
    GridFilasHijas* GRD_CONTACTO;
    QPushButton* CB_Nuevo_Cont;
    QPushButton* CB_EliminarCont;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void recargaLista(const QString& idSeleccion) override { Carga_Lista_Clientes(idSeleccion); }
    void muestraRegistro(const Recordset& rs) override;
    void nuevoRegistro() override;
    void olvidaRegistro() override;
    void grabar() override { CB_GRABAR_Click(); }
    void daDeBaja() override { CB_Baja_Click(); }
    void elimina() override { CB_ELIMINAR_Click(); }
    void alCerrar() override;

private:
    void crearControles();
    QWidget* crearFicha();
    void conectar();
    void Form_Load();
    void Carga_Combos();
    void Limpia_Ficha();
    void Pinta_Campos_Obligatorios();
    void CBB_ESTADO_Change();

    // The record panel and its grids (NARO_FR_CLIENTES_ficha.cpp).
    void Carga_Cliente();
    void Carga_Direcciones();
    void Carga_Contactos();
    bool Validaciones_Al_Grabar_Cliente();
    void Guarda_Cliente();
    void CB_GRABAR_Click();
    void Elimina_Fila(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla, const QString& pregunta);
    void CB_Baja_Click();
    void Dar_De_Baja(int id);
    void CB_ELIMINAR_Click();
    void Eliminar_Cliente(int id);
    clientes::FichaCliente fichaActual() const;
    int idCliente() const;

    std::optional<Recordset> RS_Cliente;
    QHash<QString, QString> tiposCliente_;  // descriptions of the client kinds read for the current list
};
