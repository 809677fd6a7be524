#pragma once
// "Mantenimiento de usuarios": the list of users in force today and the record of one user, with its
// costs, earlier and later dated rows. Opened while the main window's Cambiar_Clave is set, it shows the
// logged-in user's record alone and changes only that user's password.
#include "admin/usuarios.h"
#include "core/catalogo_columnas.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"

#include <optional>

class Grid;
class MultiColumnCombo;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

class NARO_FR_USUARIOS : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_USUARIOS(QWidget* parent = nullptr);

    bool Cerrar_Ventana_Pregunta() override;
    void Carga_Grid(Grid* grid, Recordset& reg);
    QString Dame_Descripcion_Categoria(const QVariant& valor);
    QString Dame_Descripcion_Vinculo(const QVariant& valor);
    QString Dame_Descripcion_Centro(const QVariant& valor);
    QString Dame_Descripcion_Departamento(const QVariant& valor);
    QString Dame_Descripcion_Perfil(const QVariant& valor);
    QString Dame_Descripcion_Estado(const QVariant& valor);

    // Button actions (also run by the pop-up menu).
    void CB_NUEVO_Click();
    void CB_GRABAR_Click();
    void CB_Volver_Click();
    void CB_SALIR_Click();
    void CB_FILTRAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_Perfiles_Click();
    void CB_Baja_Click();
    void CB_ELIMINAR_Click();
    void CB_Detalle_Click();
    void CB_Costes_Click();
    void CB_Desbloquear_Click();
    void GRD_Usuarios_Abrir();

    bool Registro_Nuevo = false;
    int Col_ID = -1;      // list column of ID; -1 when the list has none
    int Col_Codigo = -1;  // list column of CODIGO; -1 when the list has none

    QFrame* FR_PRINCIPAL;
    Grid* GRD_Usuarios;
    QFrame* FICHA;
    QTabWidget* SSTab1;
    Grid* GRD_HISTORICO;
    Grid* GRD_FUTURO;
    QLineEdit *TB_IdU, *TB_Usuario, *TB_PASSWORD, *TB_Confirmar, *TB_NOMBRE, *TB_Apellido1, *TB_Apellido2,
        *TB_Iniciales, *TB_Nif, *TB_Email, *TB_NRoac, *TB_Clave1, *TB_Cod_Usu;
    MultiColumnCombo *CBB_Categoria, *CBB_Centro, *CBB_Departamento, *CBB_ESTADO, *CBB_Perfil;
    QDateEdit* DT_FechaVig;
    QLabel *LB_Roac, *LB_Vinculo, *LB_Horas_Velmo;
    QLabel* LB_Bloqueo;               // says when the server holds the shown user's account locked
    QPushButton* CB_Desbloquear;      // unlocks it (an active user's)
    QLineEdit *TB_Horas_Auditoria, *TB_Coste_Hora;
    QDateEdit *DT_Fecha_Ini_Con, *DT_Fecha_Fin_Con;
    QPushButton *CB_NUEVO, *CB_Baja, *CB_GRABAR, *CB_FILTRAR, *CB_SALIR, *CB_IMPRIMIR, *CB_Ayuda, *CB_ELIMINAR,
        *CB_Detalle, *CB_Perfiles, *CB_Volver, *CB_Costes;
    QMenu* mnuUsuario;
    QLabel *imgActivo, *imginactivo, *imgbaja;  // the state marks of the list, with their legend

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construirFicha();
    void construirPestanas();
    void construirBotones();
    void Form_Load();
    void Carga_Combos();
    void Carga_Lista_Usuarios(int id);
    void Configura_GRD_Usuarios();
    void Configura_GRD_Historico();
    void Configura_GRD_Futuro();
    void Carga_Usuario_Actual();
    void Carga_Usuario();
    void Carga_Costes();
    void Carga_Bloqueo();
    void Limpia_Ficha();
    void Pinta_Campos_Obligatorios();
    void Carga_Historico();
    void Carga_Futuro();
    void cargaFechadas(Grid* grid, bool futuras);
    void Guarda_Usuario();
    bool Comprobar_Baja_Usuario();
    void Dar_De_Baja(int id, const QString& codigo);
    void abrirUsuario(std::optional<usuarios::FilaActual> fila);
    void muestraFicha(bool ficha);
    usuarios::Ficha leeFicha() const;
    QWidget* campo(usuarios::Campo c) const;
    bool cambiarClave() const;
    void ponCambiarClave(bool valor);
    bool preguntaSinGrabar();
    QString textoLista(int fila, int columna) const;

    std::optional<usuarios::FilaActual> Reg_Usuario;  // the row shown; empty when none is held
    std::optional<Recordset> Reg_Lista;               // a list waiting to be shown once
    DescripcionesColumnas cabeceras_;
};
