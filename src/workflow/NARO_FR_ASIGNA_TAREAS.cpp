#include "workflow/NARO_FR_ASIGNA_TAREAS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/fecha_encargo.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "workflow/tasks/cambios_tareas.h"
#include "workflow/ui/avisos_tareas.h"
#include "workflow/ui/controles_tareas.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kOpcionesAsigna[] = {"Asignar tareas", "Reabrir tareas realizadas", "Reabrir tareas cerradas",
                                       "Marcar como realizadas", "Marcar como cerradas"};
}  // namespace

NARO_FR_ASIGNA_TAREAS::NARO_FR_ASIGNA_TAREAS(QWidget* parent)
    : DialogoEdicion(parent)
{
    setObjectName(QStringLiteral("NARO_FR_ASIGNA_TAREAS"));
    setWindowTitle(QStringLiteral("Reabrir tareas cerradas"));
    setAttribute(Qt::WA_DeleteOnClose);

    FR_OPCIONES = new QGroupBox(QStringLiteral("Funciones"), this);
    FR_OPCIONES->setObjectName(QStringLiteral("FR_OPCIONES"));
    auto* lo = new QVBoxLayout(FR_OPCIONES);
    for (int i = 0; i < 5; ++i) {
        OP_OPCIONES[i] = new QRadioButton(QString::fromUtf8(kOpcionesAsigna[i]), FR_OPCIONES);
        OP_OPCIONES[i]->setObjectName(QStringLiteral("OP_OPCIONES_%1").arg(i));
        lo->addWidget(OP_OPCIONES[i]);
        connect(OP_OPCIONES[i], &QRadioButton::toggled, this, [this, i](bool si) {
            if (si)
                OP_OPCIONES_Click(i);
        });
    }
    CBB_USUARIOS = new MultiColumnCombo(this);
    CBB_USUARIOS->setObjectName(QStringLiteral("CBB_USUARIOS"));
    CBB_USUARIOS->setColumns({QStringLiteral("ID"), QStringLiteral("Iniciales"), QStringLiteral("Nombre")});
    CBB_USUARIOS->setColumnHidden(0, true);
    CBB_USUARIOS->setDisplayColumn(2);
    CBB_USUARIOS->setColumnWidth(2, 260);
    TB_FECHA = new QDateEdit(Fecha_Del_Encargo(), this);
    TB_FECHA->setObjectName(QStringLiteral("TB_FECHA"));
    TB_FECHA->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    TB_FECHA->setCalendarPopup(true);
    LB_NUM_TAREAS = new QLineEdit(this);
    LB_NUM_TAREAS->setObjectName(QStringLiteral("LB_NUM_TAREAS"));
    LB_NUM_TAREAS->setReadOnly(true);
    LB_NUM_TAREAS->setMaximumWidth(60);
    LB_USUARIO = new QLabel(QStringLiteral("Usuario:"), this);
    LB_USUARIO->setObjectName(QStringLiteral("LB_USUARIO"));
    CB_ASIGNAR = new QPushButton(QStringLiteral("Asignar"), this);
    CB_ASIGNAR->setObjectName(QStringLiteral("CB_ASIGNAR"));
    CB_ASIGNAR->setToolTip(QStringLiteral("Asigna las tareas al usuario seleccionado"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    CB_ASIGNAR->setAutoDefault(false);
    CB_SALIR->setAutoDefault(false);

    auto* datos = new QFormLayout;
    datos->addRow(QStringLiteral("Tareas seleccionadas:"), LB_NUM_TAREAS);
    datos->addRow(LB_USUARIO, CBB_USUARIOS);
    datos->addRow(QStringLiteral("Fecha:"), TB_FECHA);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_ASIGNAR);
    botones->addWidget(CB_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(FR_OPCIONES);
    todo->addLayout(datos);
    todo->addLayout(botones);
    resize(460, 380);

    connect(CB_ASIGNAR, &QPushButton::clicked, this, [this] { CB_ASIGNAR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { close(); });
    Carga_Combo_Usuarios();
    CBB_USUARIOS->setEnabled(false);
    TB_FECHA->setEnabled(false);
}

void NARO_FR_ASIGNA_TAREAS::Carga_Combo_Usuarios()
{
    CBB_USUARIOS->clearRows();
    CBB_USUARIOS->addRow({tareas::kDesasignar, QString(), QStringLiteral("Desasignar")});
    controles_tareas::anadeEquipo(CBB_USUARIOS);
    CBB_USUARIOS->setCurrentIndex(-1);
}

void NARO_FR_ASIGNA_TAREAS::OP_OPCIONES_Click(int indice)
{
    if (indice > 4)
        return;
    CBB_USUARIOS->setEnabled(indice == 0);
    TB_FECHA->setEnabled(indice >= 3);
    if (indice >= 3)
        Limita_Fecha();
}

// The date proposed for done or closed is the engagement's, but never one before the latest opening of
// the selected tasks, and the picker goes no earlier: no task is marked done or closed before it was
// opened.
void NARO_FR_ASIGNA_TAREAS::Limita_Fecha()
{
    Proceso p(QStringLiteral("OP_OPCIONES_Click"));
    const QStringList ids = idsSeleccionados();
    const auto apertura = trap([&] { return tareas::aperturaMasReciente(G_Conexion, G_Proyecto.ID, ids); });
    if (!apertura || !apertura->isValid()) {
        TB_FECHA->clearMinimumDate();
        TB_FECHA->setDate(Fecha_Del_Encargo());
        return;
    }
    TB_FECHA->setMinimumDate(*apertura);
    TB_FECHA->setDate(std::max(Fecha_Del_Encargo(), *apertura));
}

QStringList NARO_FR_ASIGNA_TAREAS::idsSeleccionados() const
{
    QStringList ids;
    if (Formulario_Tareas) {
        const int colId = Formulario_Tareas->columnIndex(QStringLiteral("ID"));
        for (int fila : Formulario_Tareas->selectedRows())
            ids << Formulario_Tareas->text(fila, colId);
    }
    return ids;
}

void NARO_FR_ASIGNA_TAREAS::CB_ASIGNAR_Click()
{
    Proceso p(QStringLiteral("CB_ASIGNAR_Click"));
    int opcion = -1;
    for (int i = 0; i < 5; ++i)
        if (OP_OPCIONES[i]->isChecked())
            opcion = i;
    if (opcion < 0)
        return;
    const auto funcion = static_cast<tareas::Funcion>(opcion);
    if (funcion == tareas::Funcion::Asignar && CBB_USUARIOS->value().isEmpty()) {
        MsgBox(QStringLiteral("Seleccione el usuario al que desea asignar las tareas o desasignación si quiere "
                              "elimimar la asignación actual."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const QStringList ids = idsSeleccionados();
    QVector<QPair<QString, int>> asignaciones;
    if (Formulario_Tareas) {
        const int colAsignada = Formulario_Tareas->columnIndex(QStringLiteral("ASIGNADA"));
        for (int fila : Formulario_Tareas->selectedRows()) {
            const QString quien = Formulario_Tareas->text(fila, colAsignada).trimmed();
            if (quien.isEmpty())
                continue;
            auto it =
                std::find_if(asignaciones.begin(), asignaciones.end(), [&](const auto& a) { return a.first == quien; });
            if (it == asignaciones.end())
                asignaciones.append({quien, 1});
            else
                ++it->second;
        }
    }
    if (funcion == tareas::Funcion::Asignar && !asignaciones.isEmpty() &&
        MsgBox(tareas::avisoReasignar(asignaciones), Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) !=
            Boton::Si) {
        Descargar();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto posibles =
        trap([&] { return tareas::tareasPosibles(G_Conexion, G_Proyecto.ID, ids, funcion, G_Usuario); });
    bool cambiado = false;
    if (posibles && !posibles->isEmpty()) {
        const auto n = trap([&] {
            return tareas::aplicaFuncion(G_Conexion, G_Proyecto.ID, *posibles, funcion, CBB_USUARIOS->value(),
                                         TB_FECHA->date(), G_Usuario.ID);
        });
        if (n)
            cambiado = true;
        else
            MsgBox(QStringLiteral("Error: ") + QString::number(Error_Pendiente().numero) +
                       QStringLiteral(" asignando tareas."),
                   Boton::Aceptar, Icono::Ninguno, QString());
    }
    QApplication::restoreOverrideCursor();
    if (cambiado)
        Refresca_Alerta_Tareas();
    Descargar();
}

void NARO_FR_ASIGNA_TAREAS::showEvent(QShowEvent* e)
{
    eleccionInicial_ = eleccion();  // the opener's choice is no typed work
    DialogoEdicion::showEvent(e);
}

QString NARO_FR_ASIGNA_TAREAS::eleccion() const
{
    QString r;
    for (QRadioButton* o : OP_OPCIONES)
        r += o->isChecked() ? u'1' : u'0';
    return r + u'|' + CBB_USUARIOS->value() + u'|' + TB_FECHA->date().toString(Qt::ISODate);
}

bool NARO_FR_ASIGNA_TAREAS::Hay_Cambios() const
{
    return eleccion() != eleccionInicial_;
}
