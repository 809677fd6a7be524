#pragma once
// The local database service: its state and configuration, refreshed every five seconds, and its start
// and stop. Which server it is comes from the settings (servicio_bd::leerConfiguracion).
#include "core/ui/ventana.h"
#include "startup/servicio_bd.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class MultiColumnCombo;

class NARO_FR_SERVICIO_BD : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_SERVICIO_BD(QWidget* parent = nullptr);
    ~NARO_FR_SERVICIO_BD() override;

    // MariaDB has no paused state: "Pausa" and "Reanudar" stay disabled and ask for nothing.
    void Iniciar_Servicio();
    void Detener_Servicio();
    // Refreshes every field from the service. `avisar`: a failure is shown even when it is the one
    // shown last (the timer's refreshes show a lasting failure once, not every five seconds).
    void Comprueba_Servicio(bool avisar = true);
    void Carga_Combo_Inicio();
    void CB_ACCION_Click(int indice);
    void CB_COMPROBAR_Click();
    void CB_SALIR_Click();

    QGroupBox* Frame1;
    QLineEdit* TB_SERVICIO;
    QLineEdit* TB_ESTADO;
    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_MAQUINA;
    QLineEdit* TB_PATH;
    MultiColumnCombo* CBB_INICIO;
    // 0 "Iniciar", 1 "Detener", 2 "Pausa", 3 "Reanudar" (objectName CB_ACCION_0 ... CB_ACCION_3).
    std::array<QPushButton*, 4> CB_ACCION;
    QPushButton* CB_COMPROBAR;
    QPushButton* CB_SALIR;
    QTimer* Timer1;

    servicio_bd::Servicio& servicio() { return servicio_; }

private:
    void colocaControles();
    void muestra(const servicio_bd::Situacion& s);
    void ocupa();
    void libera();

    servicio_bd::Servicio servicio_;
    bool reloj_ = false;
    bool avisar_ = true;
    QString ultimoFallo_;
};
