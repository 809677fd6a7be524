#pragma once
// The ledger viewer: the project's journal versions (its own and those of the projects it continues), the
// plan as an account tree, the journal lines of an account, group or whole version in a grouped grid,
// the version's summary and group totals, the entry-pattern analysis and the creation of missing
// sub-accounts. The import windows and the journal-entry windows are opened from here and call it back.
#include "core/interfaces/visor_contable.h"
#include "core/ui/ventana.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "ledger/visor_diario.h"
#include "ledger/visor_versiones.h"

#include <QPointer>
#include <QSet>

#include <array>
#include <optional>
#include <utility>

class Grid;
class MultiColumnCombo;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;
class Tree;

// Text and back colours of the viewer's fields, labels and buttons.
void visorColorTexto(QWidget* w, const QColor& c);
void visorColorFondo(QWidget* w, const QColor& c);

class NARO_FR_VISOR : public Ventana, public VisorContable, public OyenteImportaciones {
    Q_OBJECT
public:
    explicit NARO_FR_VISOR(QWidget* parent = nullptr);

    // True only while the journal grid loads: tree clicks and option boxes start no second load.
    bool Cargando = false;
    // Set by the journal-entry window after a save or a deletion.
    bool Recargar_ASTOS = false;

    void Calcula_15_vs_67() override;
    void Carga_Importaciones() override;
    void Busca_Version() override;
    void Version_Importada(int agno, int version) override;
    void Bloquear_Botones(int modo);
    void Pon_Recargar_ASTOS(bool recargar) override { Recargar_ASTOS = recargar; }
    void Pon_Asientos_Especiales(const QString& apertura, const QString& regularizacion,
                                 const QString& cierre) override;

    // Versions and summary.
    MultiColumnCombo* CBB_DATOS;
    QLineEdit* LB_AÑO;
    QLineEdit* LB_VERSION;
    QLineEdit* LB_REVISADO;
    QLabel* LB_Copia;
    QLabel* IMG_BLOQUEO;
    QLineEdit* LB_Plan;
    QLineEdit* LB_TOTAL_ASTOS;
    QLineEdit* LB_Apertura;
    QLineEdit* LB_REGULARIZACION;
    QLineEdit* LB_CIERRE;
    QLineEdit* LB_DESCUADRADOS;
    QLabel* LB_DESC;
    // Group totals.
    QGroupBox* FR_DATOS;
    QLineEdit* LB_TOTAL_1_5_SUM;
    QLineEdit* LB_TOTAL_6_7_SUM;
    QLineEdit* LB_TOTAL_8_9_SUM;
    QLineEdit* LB_TOTAL_1_5_REG;
    QLineEdit* LB_TOTAL_6_7_REG;
    QLineEdit* LB_TOTAL_8_9_REG;
    QLineEdit* LB_BENEFICIO_SUM;
    QLineEdit* LB_BENEFICIO_REG;
    QPushButton* CB_SUM_REG;
    QToolButton* CB_89;
    // Tree.
    Tree* Arbol;
    QLineEdit* LB_TOT_CTAS;
    std::array<QPushButton*, 4> CB_NIVEL{};
    QCheckBox* CK_MARCAR_SIN_ASTOS;
    QPushButton* CB_IMPRIMIR_ARBOL;
    // Journal grid and its options.
    Grid* Grid_;
    QProgressBar* PN_LEER;
    QSplitter* PN_MOVER;
    QCheckBox* CK_VER_CONTRAPARTIDAS;
    QCheckBox* CK_VER_AJUSTES;
    QCheckBox* CK_ASTO_APERTURA;
    QCheckBox* CK_ASTO_REG;
    QCheckBox* CK_VER_DESCRIPCION;
    QComboBox* CBB_NIVEL_SUBTOTALES;
    QCheckBox* CK_SUBTOTALIZAR;
    QCheckBox* CK_COMPRIMIR;
    QCheckBox* CK_AUTO_ANCHO;
    QLineEdit* LB_ASTOS_SELECT;
    QLineEdit* LB_APUNTES;
    QLineEdit* LB_CUENTA;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_ANALIZAR;
    QCheckBox* CK_SUBCTA_SIN_ALTA;
    QLineEdit* TB_SUBCTA_SIN_ALTA;
    QLabel* LB_SUBCTA_SIN_ALTA;
    QPushButton* CB_ALTA_CTAS;
    // Commands.
    QPushButton* CB_Alta;
    QPushButton* CB_IMPORTAR;
    QPushButton* CB_REVISAR;
    QPushButton* CB_ELIMINAR_IMPORTACIONES;
    QPushButton* CB_ASIENTOS;
    QPushButton* CB_ASIENTOS_ESPECIALES;
    QPushButton* CB_SALIR;

    // The tree's key whose journal the grid shows; "-1" when none.
    QString Cuenta_Seleccionada;

    void Carga_Asientos(const QString& codigo, int grupo);
    void Incializa_Grid(int modo);
    void Agrupar_Grid();
    void Analizar_Asientos();
    void Dame_Total_Asientos_Por_Cuenta(bool mostrar);
    void CB_NIVEL_Click(int Index);
    void CBB_DATOS_SelChange();
    void Arbol_NodeClick(QTreeWidgetItem* nodo);
    void Grid_DblClick();
    void CK_SUBCTA_SIN_ALTA_Click();
    void CB_ALTA_CTAS_Click();
    void CBB_NIVEL_SUBTOTALES_Click();

    // The selected version as every load selects its lines.
    visor_versiones::VersionVisor versionSeleccionada() const;
    bool hayVersion() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void construyeControles();
    QWidget* construyePanelIzquierdo();
    QGroupBox* construyeTotales(QWidget* padre);
    void construyeResumen(QWidget* panel, QGridLayout* l, QHBoxLayout* filaVersion);
    QVBoxLayout* construyeComandos(QWidget* panel);
    QHBoxLayout* construyePie(QWidget* panel);
    QWidget* construyePanelDerecho();
    void conectaControles();
    void Form_Load();
    void Comprobar_Si_Es_Copia();
    qint32 Dame_Asientos_Descuadrados();
    // Busca_Version's figures; the entry count only with `contarAsientos` (Dame_Asientos_Descuadrados gives
    // it from the lines it reads anyway, when it follows).
    void Busca_Datos_Version(bool contarAsientos);
    void Carga_Cuentas();
    void Carga_Asientos_GET_ROWS(const QString& codigo, int grupo);
    void Recarga_Seleccion();
    void Opcion_Cambiada(QCheckBox* caja);
    void CK_VER_AJUSTES_Click();
    void CB_IMPRIMIR_Click();
    void CB_IMPRIMIR_ARBOL_Click();
    void CB_89_Click();
    void Compresion(bool comprimir);
    void Subtotales_Grid(int nivel, const QList<int>& sumas);
    void Marca_Sin_Alta(int col, bool marcar, const QSet<QString>& plan);
    void Muestra_Totales();
    void Marca_Lineas(const Recordset& rs, int colAsiento);
    void Abre_Asiento(qint32 asiento);
    void Tras_Asiento();
    void CB_Alta_Click();
    void CB_IMPORTAR_Click();
    void CB_REVISAR_Click();
    void CB_ELIMINAR_IMPORTACIONES_Click();
    void CB_ASIENTOS_ESPECIALES_Click();
    void Espera(const QString& texto);
    void FinEspera();
    visor_diario::OpcionesDiario opciones() const;
    QTreeWidgetItem* nodoDe(const QString& clave) const;

    // The selected version: name, year (of the data date), data date, number, review and owner.
    QString Version_Nombre;
    QString Version_Año;
    QString Version_Fecha;
    QString Version_Numero;
    QString Version_Revisado;
    qint32 Version_Proyecto = 0;
    int Posicion_Reseleccion = -1;
    // The version an import just stored (year, number): the next reading of the list selects it.
    std::optional<std::pair<int, int>> importada_;
    // The review window opened by CB_REVISAR: while it shows, every reload it triggers (after a check
    // run, when it is left) selects again the version it reviews; the first reload after it has gone
    // selects the first row, as any later reload does.
    QPointer<QWidget> revisionAbierta_;
    bool revisando_ = false;
    // The main window's frame the viewer was last maximised in when it opened there.
    QPointer<QWidget> marcoMaximizado_;
    bool Filas_Expandidas = false;
    QString Subcuentas_Sin_Alta;
    QStringList Sin_Alta;
    // Group balances as read, in cents, for the "8 y 9" button.
    qint64 Total_1_5_SUM = 0, Total_8_9_SUM = 0, Total_1_5_REG = 0, Total_8_9_REG = 0;
    QHash<QString, QString> textoBase_;
    int anchoMaximoAuto_ = 0;
    bool cargado_ = false;
};
