#pragma once
// The list of the project's risks or of its controls, one design for both. In list mode
// (Referencia_Llamante 0) the user adds, deletes, opens and prints records; in selection mode a record
// window of the other kind picks its links: a "Sel." column shows the linked records ticked and, when the
// list closes, the ticked ones go back to that window.
#include "core/interfaces/registros_auditoria.h"
#include "core/ui/ventana.h"
#include "risks/riesgos.h"

#include <QString>
#include <functional>

class Grid;
class QPushButton;

class ConsultaRegistros : public Ventana, public AperturaRegistro {
    Q_OBJECT
public:
    using Devolucion = std::function<void(const QString& lista, const QString& descripciones)>;

    explicit ConsultaRegistros(riesgos::Registro tipo, QWidget* parent = nullptr);

    int Referencia_Llamante = 0;
    QString MI_Referencias_ASIG;

    Grid* Grid_;  // objectName "Grid"
    QPushButton* CB_NUEVO;
    QPushButton* CB_Baja;
    QPushButton* CB_Detalle;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    void Prepara_Registro(const ContextoRegistro& contexto) override;
    // Selection mode for record `llamante` (list mode when 0) with `lista` ticked; `devolver` receives the
    // ticked records when the list closes or is asked for another record.
    void Carga_Seleccion(int llamante, const QString& lista, Devolucion devolver);
    void Carga_Grid();
    // After a record window saved: reloads, keeping the current row when `mantenerFila`.
    void Recarga_Tras_Grabar(bool mantenerFila);

    void CB_NUEVO_Click();
    void CB_Baja_Click();
    void CB_Detalle_Click();
    void CB_IMPRIMIR_Click();

    // The loaded list of that kind, or nullptr.
    static ConsultaRegistros* Lista_Cargada(riesgos::Registro tipo);
    // The loaded list of that kind, or a new one, shown; nullptr after saying why.
    static ConsultaRegistros* Abre_Lista(riesgos::Registro tipo);

    riesgos::Registro tipo() const { return tipo_; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    // A list shown on its own opens, the first time, centred over the main window and whole on the screen.
    void showEvent(QShowEvent* evento) override;

private:
    void cargaModo();
    void inicializaGrid();
    void cambiaSeleccion(int fila);
    void devuelve();
    // The identifier of the current data row, 0 when none is current.
    int idActual() const;

    riesgos::Registro tipo_;
    Devolucion devolver_;
    bool colocada_ = false;
};

// Fills the print block for a page of the register of that kind (title, label, the project's auditor and
// client, today's dates and the user's initials, the whole page frame).
void Prepara_Impresion_Registros(riesgos::Registro tipo);

// The shared record window of that kind (not one opened for a dynamic document's link), or a new one.
class FichaRegistro;
FichaRegistro* Ficha_Compartida(riesgos::Registro tipo);
