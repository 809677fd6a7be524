#pragma once
// "Alta de asientos": a manual journal entry of a data version, typed line by line in its lines grid,
// opened for correction, or an imported entry whose type alone may change. Shown modally by the ledger
// viewer, which it tells through VisorContable after a save or a deletion.
#include "core/interfaces/visor_contable.h"
#include "core/ui/ventana.h"
#include "ledger/asientos.h"
#include "ledger/asientos_cuentas.h"

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NARO_FR_ALTA_ASIENTOS : public Ventana, public AperturaAltaAsientos {
    Q_OBJECT
public:
    explicit NARO_FR_ALTA_ASIENTOS(QWidget* parent = nullptr);

    // Sets the opener's context and runs the opening.
    void Prepara_Asiento(const QString& Modelo_Datos, const QString& Año_Datos, qint32 ASIENTO_A_EDITAR) override;

    QString Modelo_Datos;
    QString Año_Datos;
    qint32 ASIENTO_A_EDITAR = -1;

    MultiColumnCombo* CBB_DATOS;
    QLineEdit* LB_FECHA_DATOS;
    QDateEdit* DT_FECHA_ASIENTO;
    MultiColumnCombo* CBB_TIPO_ASIENTO;
    QLineEdit* LB_ASIENTO;
    ::Grid* Grid;
    QLabel* PN_PROGRESO;
    QGroupBox* FR_ULTIMO;
    QLineEdit* TB_ULTIMO_ASIENTO;
    QLineEdit* TB_ULTIMO_DEBE;
    QFrame* PN_CUENTAS;
    QLineEdit* TX_BUSQUEDA;
    ::Grid* GRID_CUENTAS;
    QPushButton* CB_Aceptar;
    QPushButton* CB_CANCELAR_BUSCAR_CTA;
    QPushButton* CB_GUARDAR;
    QPushButton* CB_ELIMINAR_ASIENTO;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_BUSCAR_CTA;
    QPushButton* CB_ALTA_CTAS_5_DIG;
    QPushButton* CB_PLANES;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_SALIR;

    // "S" while the lines may be edited; true while the window itself fills the grid; the plan's
    // auxiliary accounts that the account column accepts.
    QString Asiento_Manual = QStringLiteral("S");
    bool Cargando_Asiento = false;
    // The print of the stored lines of the entry opened for correction, as they were read: its save,
    // retyping or deletion goes ahead only while they are still so.
    QByteArray Huella_Asiento;
    QVector<asientos_cuentas::Cuenta> Cuentas_Plan;

    void Form_Load();
    void Carga_Importaciones();
    void Carga_Tipos_Asiento();
    void Colorea_Asiento();
    bool Carga_Asiento(qint32 numero);
    void Prepara_Grid(const QString& clave);
    void Calcula_Acumulado();
    bool Comprueba_Dato_Celda(int fila, int columna, bool mensajes);
    bool Comprobar_Datos_Grabar();
    bool Graba_Asiento();
    qint32 Dame_Numero_Asiento();
    void Carga_Cuentas();
    void Agregar_Cuenta();
    bool Alta_Cuentas_5_Digitos();

    void CB_GUARDAR_Click();
    void CB_ELIMINAR_ASIENTO_Click();
    void CB_ELIMINAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_BUSCAR_CTA_Click();
    void TX_BUSQUEDA_Change();
    void CBB_DATOS_Click();

private:
    void construyeControles();
    void conectaGrid();
    void Grid_AfterRowColChange(int fila, int columna);
    void Grid_KeyDown(int& tecla);
    void Grid_KeyPress(int& caracter, int columna, bool editando);
    void Grid_BeforeEdit(int fila, int columna, bool& cancelar);
    void anadeLineaVacia();
    void coloreaFila(int fila, const QString& marca);
    void ponEstadoBotones(bool manual);
    // A new entry's date: that of the chosen version's accounts (asientos::fechaPropuesta).
    void proponFecha();
    // The version selected in CBB_DATOS; std::nullopt when none.
    std::optional<asientos::Version> versionSeleccionada() const;
    // False, after saying why, when the version has an import waiting for its review (or the check failed).
    bool versionSinImportacionPendiente(const asientos::Version& v);
    QVector<asientos::FilaAsiento> filasDelGrid() const;
    VisorContable* visor() const;
    void avisaVisor(bool totales);
    bool guardaImportado();
    // Runs `paso` (a change of the opened entry). When another user changed the entry since it was read,
    // says so (nothing is written) and returns Cambiado.
    enum class Cambio { Hecho, Fallo, Cambiado };
    template <typename F>
    Cambio cambiaAsientoLeido(F&& paso);

    bool comprobandoCelda_ = false;
};
