#pragma once
// "Importador / Exportador de proyectos": moves the elements of one project between this machine's
// database and a server's, in either direction, under master/copy ownership.
#include "core/conexion.h"
#include "core/ui/ventana.h"
#include "sync/conexiones_sinc.h"
#include "sync/contexto.h"

#include <QPointer>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class NARO_FR_SINCRONIZAR : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_SINCRONIZAR(QWidget* parent = nullptr);
    ~NARO_FR_SINCRONIZAR() override;

    QComboBox* CBB_BBDD;
    QPushButton* CB_Probar;
    QLabel* PN_CONEXION;
    QRadioButton* chk_Importar;
    QRadioButton* chk_Export;
    QLabel* LB_Titulo;
    QComboBox* CBB_PROYECTOS;
    QTreeWidget* GRD;
    QCheckBox* chk_Cop;
    QCheckBox* chk_Ori;
    QCheckBox* CK_MAESTRAS;
    QPushButton* CB_ACCION;
    QGroupBox* FRM_Proceso;
    QLabel* LB_Proceso;
    QProgressBar* PANEL;
    QProgressBar* PN_REGISTROS;
    QPushButton* CB_SINCRONIZA_USUARIOS;
    QPushButton* CB_CAMBIO;
    QPushButton* cmdActualizarServer;
    QPushButton* CB_DEFINIR_INI;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    // The window's state that the run reads.
    QString Servidor_Elegido;
    int Id_Proyecto_Sincronizar = 0;
    Conexion* Conexion_Origen = nullptr;
    Conexion* Conexion_Destino = nullptr;

    void Servidor_Cambiado(int fila);
    // The settings editor ("Modificar conexiones") has closed: the server list is read again, so a server
    // whose address was just saved can be chosen at once.
    void Conexiones_Modificadas();
    void Proyecto_Cambiado(int fila);
    void Conecta_Y_Carga_Elementos();
    bool Comprobar_Y_Establecer_Conexiones();
    void Comprueba_Conexion(const QString& servidor, const QString& baseDatos);
    void CB_ACCION_Click();
    void CB_CAMBIO_Click();
    void cmdActualizarServer_Click();
    void CB_SINCRONIZA_USUARIOS_Click();
    void CB_IMPRIMIR_Click();
    void Cierra_Conexiones();

    const sinc::Filas& filas() const { return filas_; }
    // The grid row shown for a row of filas() (a group row, or an element row under its group).
    QTreeWidgetItem* itemDe(size_t fila) const;
    // What a run of this window works on: its connections, project and direction, and the window's
    // progress display for the run's long steps.
    sinc::Contexto contexto() const;

private:
    void Form_Load();
    void Carga_BBDD();
    void Carga_Proyectos_Servidor();
    void Direccion_Cambiada(bool importar);
    void Marca_Columna(int columna, bool marcada);
    void Muestra_Filas();
    void Celda_Cambiada(QTreeWidgetItem* item, int columna);
    void Lanza_Sincronizacion_Inicial();
    void Muestra_Progreso(int porcentaje, const QString& texto);
    void Muestra_Filas_Tabla(const QString& tabla, long long filas, long long total) const;

    std::vector<sinc::ServidorSinc> servidores_;
    // The main window whose project choice this window locks while it is open.
    QPointer<QWidget> principal_;
    std::vector<sinc::ProyectoServidor> proyectos_;
    sinc::Filas filas_;
    std::vector<QTreeWidgetItem*> items_;
    Conexion servidor_;  // the chosen server's database
    Conexion local_;     // this machine's database, a connection of the run's own
    bool mostrando_ = false;
};
