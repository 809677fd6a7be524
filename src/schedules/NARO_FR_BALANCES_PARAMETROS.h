#pragma once
// "Generador de balances y sumarias": the four data sources of the open project's lead schedules and
// working balance chosen from its imported journal versions (and its parent projects'), the balance model,
// the store of that choice and the generation of the schedule and working-balance documents.
#include "core/ui/ventana.h"
#include "schedules/fuentes_datos.h"

#include <array>

class Grid;
class MultiColumnCombo;
class QFrame;
class QLabel;
class QPushButton;

class NARO_FR_BALANCES_PARAMETROS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_BALANCES_PARAMETROS(QWidget* parent = nullptr);

    // Cleared by the save when the user declines to remove the configuration: nothing is generated then.
    bool Generar = false;

    // Stores, removes or (after the user's No) keeps the configuration; false when the store failed.
    bool Guarda_Parametros_BTS();
    // The generation run; false only when an error stopped it.
    bool CB_Generar_BS_Click();
    void Cerrar_Ventana();

    // The chosen sources as the grids hold them.
    fuentes_datos::Fuentes fuentesElegidas() const;

    // The sources or the model differ from what was loaded or last stored: leaving asks first.
    bool eleccionSinGuardar() const;
    bool Cerrar_Ventana_Pregunta() override;

    QFrame* FR_PRINCIPAL;
    QLabel* Label3;
    QLabel* Label1;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_Ayuda;
    Grid* GRD_Ver;
    Grid* GRD_Actual_Finales;
    Grid* GRD_Actual_Preliminares;
    Grid* GRD_Anterior_Finales;
    Grid* GRD_Anterior_Preliminares;
    std::array<QPushButton*, 4> CB_Abajo{};
    std::array<QPushButton*, 4> CB_Arriba{};
    QLabel* LB_Modelo;
    MultiColumnCombo* CBB_BALANCE;
    QPushButton* CB_Generar_BS;
    QPushButton* CB_SALIR;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void ponMarca();
    void cargar();
    void Carga_Fuentes_Origen();
    void Carga_Modelos_Balance();
    void Copia_Version_Fuente(int n);
    void CB_Generar_Click();
    void CB_IMPRIMIR_Click();
    void refrescaVentanaPrincipal();
    bool confirmaReinicio();
    Grid* fuente(int n) const;

    fuentes_datos::Fuentes guardadas_{};
    QString modeloGuardado_;
};
