#pragma once
// The settings editor: the working folders and the three database connections of the settings file,
// a connection check per database, saving (which refreshes the settings variables) and printing.
#include "core/ui/ventana.h"

#include <QHash>

class QLineEdit;
class QProgressBar;
class QPushButton;
class Conexion;

class NARO_FR_CAMBIO_PARAMETROS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_CAMBIO_PARAMETROS(QWidget* parent = nullptr);

    // Set by the opener before the window is shown. Empty: full editing. Anything else locks the local
    // and central connections; "T" (the application options) also leaves the start-up list alone.
    QString L_Modo;

    void Form_Load();
    void Inicia_Pantalla();
    void Marca_Cambio_Pantalla();
    void CB_COMPROBAR_LOCAL_Click();
    void CB_COMPROBAR_SERVIDOR_Click();
    void CB_COMPROBAR_TEMPORAL_Click();
    void CB_COMPROBAR_SERVICIO_Click();
    void CB_GRABAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_SALIR_Click();

    QLineEdit* TB_PATH_LOCAL;
    QLineEdit* TB_PATH_LOG;
    QLineEdit* TB_PATH_CONTROL;
    QLineEdit* TB_PATH_EXPORTACION;
    QLineEdit* TB_MAQUINA_LOCAL;
    QLineEdit* TB_IP_LOCAL;
    QLineEdit* TB_NOMBRE_BD_LOCAL;
    QLineEdit* TB_MAQUINA_SERVIDOR;
    QLineEdit* TB_IP_SERVIDOR;
    QLineEdit* TB_NOMBRE_BD_SERVIDOR;
    QLineEdit* TB_MAQUINA_TEMPORAL;
    QLineEdit* TB_IP_TEMPORAL;
    QLineEdit* TB_NOMBRE_BD_TEMPORAL;
    // The account the connection checks use. An empty password means the settings' password of the
    // shipped administrator. Neither is stored.
    QLineEdit* TB_USUARIO_PRUEBA;
    QLineEdit* TB_PASSWORD_PRUEBA;
    QPushButton* CB_COMPROBAR_LOCAL;
    QPushButton* CB_COMPROBAR_SERVIDOR;
    QPushButton* CB_COMPROBAR_TEMPORAL;
    QProgressBar* PN_CONEXION_LOCAL;
    QProgressBar* PN_CONEXION_SERVIDOR;
    QProgressBar* PN_CONEXION_TEMPORAL;
    QPushButton* CB_CLIENTE;
    QPushButton* PowerButton1;
    QPushButton* PowerButton2;
    QPushButton* PowerButton3;
    QPushButton* PowerButton4;
    QPushButton* CB_GRABAR;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;
    QPushButton* CB_COMPROBAR_SERVICIO;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void colocaControles();
    void comprobar(QLineEdit* maquina, QLineEdit* ip, QLineEdit* nombre, QProgressBar* panel);
    void Prueba_Conexion(QProgressBar* panel, const QString& servidor, const QString& baseDatos);
    bool Prueba_Velocidad(QProgressBar* panel, Conexion& conexion, const QString& tipo, QString& error);
    void pintaGrabar(bool cambios);
    QHash<QString, QLineEdit*> campos() const;

    bool cargando_ = false;
    bool cargada_ = false;
};
