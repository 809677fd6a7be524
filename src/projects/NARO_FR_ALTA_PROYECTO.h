#pragma once
// "Proyectos": creates a project (G_Id_Seleccionado empty) or edits one (its ID, or the current project
// when opened from the menu with "ABRIR_ACTIVO"). The save runs alta_proyecto::grabar; the window then
// refreshes the main window and closes.
#include "core/interfaces/miembros_proyecto.h"
#include "core/ui/ventana.h"
#include "projects/proyectos.h"

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class NARO_FR_ALTA_PROYECTO : public Ventana, public MiembrosProyecto {
    Q_OBJECT
    Q_PROPERTY(int Tipo_Herencia MEMBER Tipo_Herencia)
    Q_PROPERTY(int Traer_Plan MEMBER Traer_Plan)
public:
    explicit NARO_FR_ALTA_PROYECTO(QWidget* parent = nullptr);

    // Set by the parent-project options: the inheritance option (0-4) and whether the parent's plan is
    // brought (-1 true, 0 false).
    int Tipo_Herencia = 0;
    int Traer_Plan = 0;

    void CB_GRABAR_Click();
    void CB_SALIR_Click();
    void CB_ANADIR_Click();
    void CB_BORRAR_Click();
    void MGR_PERMISOS_dblClick();
    void CBB_PROYECTOS_Click();
    void Perder_Foco(QWidget* campo);

    // Asks "Tiene cambios sin grabar…" (No preselected, so Enter keeps the typed project) when there are
    // unsaved changes; Yes or no changes closes the window. True when it closed.
    bool Cerrar_Ventana_Pregunta() override;

    bool esMiembro(const QString& idUsuario) const override;
    void anadeMiembro(const QString& fila) override;

    QLineEdit* TB_PROYECTO;
    QLineEdit* TB_DESCRIPCION;
    MultiColumnCombo* CBB_CLIENTE;
    MultiColumnCombo* CBB_AUDITOR;
    MultiColumnCombo* CBB_PROYECTOS;
    MultiColumnCombo* CBB_ESTADO;
    MultiColumnCombo* CB_ANIO_INICIO_CONTRATO;
    MultiColumnCombo* CB_ANIO_AUDITADO;
    MultiColumnCombo* CB_ANIO_FIN_CONTRATO;
    MultiColumnCombo* CBB_TIPO_TRABAJO;
    QDateEdit* DT_CIERRE;
    QDateEdit* DT_EMISION_INFORME;
    MultiColumnCombo* CBB_PROVINCIA;
    MultiColumnCombo* CBB_PLAN_CONTABLE;
    QLineEdit* TB_HONORARIOS;
    QLineEdit* TB_HONORARIOS_FACTURADOS;
    MultiColumnCombo* CB_MONEDA;
    QLineEdit* TB_HONORARIOS_OTROS;
    QLineEdit* TB_NEGOCIO_ENTIDAD;
    MultiColumnCombo* CBB_SOCIO;
    MultiColumnCombo* CBB_GERENTE;
    MultiColumnCombo* CBB_JEFE;
    MultiColumnCombo* CBB_SIS_REF;
    MultiColumnCombo* CBB_DOC_DINAMICOS;
    QLineEdit* TB_MEMO_1;
    QLineEdit* TB_MEMO_2;
    Grid* MGR_PERMISOS;
    QLabel* LB_ID_PROYECTO;
    QLabel* LB_ESTADO;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;
    QPushButton* CB_ANADIR;
    QPushButton* CB_BORRAR;
    QPushButton* BN_AYUDA_PRO_PADRE;

    // A date picker without a date (the report date of a new project).
    static void vaciaFecha(QDateEdit* fecha);
    static bool tieneFecha(const QDateEdit* fecha);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void construye();
    void conecta();
    void Form_Load();
    void Carga_Combos();
    void Carga_Datos_Proyecto();
    proyectos::FichaProyecto ficha() const;
    QVector<proyectos::Miembro> equipo() const;
    void pintaEstados();
    void pintaGrabar(const QColor& color);
    void marcaEquipo();
    void refrescaPrincipal(int id);
    bool confirmaSalida();
    void proponeCierre();
    bool sale();

    QScrollArea* desplazable_ = nullptr;  // holds the fields, the team and its buttons
    bool Cargando = true;
    bool pintando_ = false;
    bool saliendo_ = false;  // the close was decided: no question
    bool cierrePropuesto_ = false;    // a new project's closing date is still the proposed one
    bool proponiendoCierre_ = false;  // the window itself moves the closing date
    QString Usuarios_Iniciales;
    QByteArray Huella_Cargada;  // the project's row as loaded: a save replaces only that
};
