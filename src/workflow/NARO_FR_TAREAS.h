#pragma once
// "Tareas": one task, review point or work-program task of the open project. An opener hands it the task
// context (Abrir_Tarea); the window shows the stored row or a new one, shapes itself by the kind, locks
// what the state and the user's rights forbid, saves in one transaction and closes. Asked to show another
// task while open, it asks first when it holds unsaved changes and then loads the other task, so what is
// shown is always saved under the task it belongs to.
#include "core/interfaces/tareas.h"
#include "core/ui/ventana.h"

class FechaOpcional;
class MultiColumnCombo;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

// The notice of a task opened from a list that another user deleted since the list was read.
extern const QString kTareaBorradaPorOtro;

class NARO_FR_TAREAS : public Ventana, public AperturaTarea {
    Q_OBJECT
public:
    explicit NARO_FR_TAREAS(QWidget* parent = nullptr);

    // "ALTA" (a new task made by the opener) or "MODIF".
    QString MODO;
    ContextoTarea MI_Tarea;

    void Abrir_Tarea(const ContextoTarea& tarea) override;

    QLineEdit* TB_CREADA_POR;
    QDateEdit* TB_FECHA_APERTURA;
    MultiColumnCombo* CBB_USUARIOS;
    QGroupBox* FR_PRIORIDAD;
    QRadioButton* OP_PRIORIDAD[3];
    QLineEdit* TB_CODIGO;
    QPushButton* CB_Ref_1;
    QLineEdit* TB_NOMBRE;
    QPlainTextEdit* TB_DESCRIPCION;
    QLabel* LB_PROGRAMA;
    QPlainTextEdit* TB_PROGRAMA;
    QGroupBox* FR_PUNTO;
    QCheckBox* CK_MEMO;
    QCheckBox* CK_RELEVANTE;
    QCheckBox* CK_DSCI;
    QCheckBox* CK_CARTA;
    QLineEdit* TB_REFERENCIA;
    QPushButton* CB_Ref_2;
    QPlainTextEdit* TB_RESOLUCION;
    FechaOpcional* TB_FECHA_REALIZADA;
    FechaOpcional* TB_FECHA_CIERRE;
    QLineEdit* TB_CERRADA_POR;
    QPushButton* CB_GRABAR;
    QPushButton* CB_GRABAR_Y_MAIL;
    QPushButton* CB_SALIR;

    void CB_GRABAR_Click();
    void CB_SALIR_Click();
    void CB_GRABAR_Y_MAIL_Click();
    void CB_Ref_1_Click();
    void CB_Ref_2_Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool Form_Load();
    void limpia();
    void Carga_Combo_Equipo();
    bool Buscar_Tarea(const QString& id);
    void bloqueaPorEstado(const QString& estado, const QString& cerradaPor, const QString& asignada,
                          const QString& creada);
    void Ajusta_Pantalla();
    void marcaCambio();
    bool Graba_Tarea(const QString& id);
    void TB_FECHA_REALIZADA_Change();
    void TB_FECHA_CIERRE_Change();
    void ponEditable(QPlainTextEdit* t, bool si);

    bool cargando_ = false;
    bool rechazada_ = false;
    bool soloLectura_ = false;
    bool colocada_ = false;
    QString asignadaCargada_;
    QString programaCargado_;
    // A work program's task as stored: its name is the program's key, which the program recognises its
    // tasks by; the window shows the program's title instead and saves the name as it was.
    QString nombreCargado_;
    // The print of the row as shown: a save writes only over that same row (tareas::grabaTarea).
    QByteArray huellaCargada_;
};
