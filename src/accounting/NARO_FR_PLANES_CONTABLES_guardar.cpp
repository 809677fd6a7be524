// Saving, copying and deleting plans and groups from the plans window.
#include "accounting/NARO_FR_PLANES_CONTABLES.h"

#include "core/conexion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace planes_contables;

namespace {
bool pregunta(const QString& texto)
{
    return MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
}
}  // namespace

void NARO_FR_PLANES_CONTABLES::CB_GRABAR_Plan_Click()
{
    Proceso p("CB_GRABAR_Plan_Click");
    if (panelGrupos_)
        grabarGrupo();
    else
        grabarPlan();
}

bool NARO_FR_PLANES_CONTABLES::grabarPlan()
{
    Plan nuevo;
    nuevo.codigo = TB_Codigo_Plan->text().trimmed();
    nuevo.agno = TB_Agno_Plan->text().trimmed();
    nuevo.nombre = TB_Descripcion_Plan->text().trimmed();
    nuevo.idProyecto = idProyectoPlan_;
    if (nuevo.codigo.isEmpty() || nuevo.agno.isEmpty() || nuevo.nombre.isEmpty()) {
        MsgBox("Debe indicar el código, el año y la descripción del plan contable", Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (nuevo.agno != "1990" && nuevo.agno != "2007" &&
        !pregunta("El año " + nuevo.agno + " no es el de ningún plan general (1990 o 2007). ¿Desea continuar?"))
        return false;
    nuevo.bloqueoUsuarios = opt_Usuario_Plan->isChecked() ? 1 : 0;
    const bool copia = chk_Copia_Plan->isChecked();
    // A refused save (a plan of that code and year already there, or changed by another user since it was
    // read) is told as a notice; the window keeps what was typed, marked.
    std::optional<QString> rechazo;
    const auto rechazable = [&rechazo](const std::function<void()>& paso) {
        return trap([&] {
            try {
                paso();
            } catch (const PlanRechazado& e) {
                rechazo = e.error().descripcion;
            }
        });
    };
    bool hecho;
    if (copia) {
        // A copy made in project mode is the project's plan; one made in template mode is open to edit.
        nuevo.bloqueoProyecto = modoProyecto_ ? 1 : 0;
        const QString origen = codPlan_;
        hecho = rechazable([&] { copiarPlan(G_Conexion, tablas_, idProyectoPlan_, origen, nuevo); });
    } else {
        nuevo.bloqueoProyecto = opt_Proyecto_Plan->isChecked() ? 1 : 0;
        nuevo.bloqueoSistema = opt_Sistema_Plan->isChecked() ? 1 : 0;
        // A new plan takes the group typed along with it (the field is open for it after "Nuevo").
        const QString grupo = planExistente_ ? QString() : TB_Codigo_Grupo->text().trimmed();
        const QByteArray leida = planExistente_ ? huellaPlan_ : QByteArray();
        hecho = rechazable([&] { guardarPlanConGrupo(G_Conexion, tablas_, nuevo, grupo, leida); });
    }
    if (rechazo)
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
    if (!hecho || rechazo)
        return false;
    Carga_Planes_Contables(nuevo.codigo, nuevo.agno);
    return true;
}

bool NARO_FR_PLANES_CONTABLES::grabarGrupo()
{
    const QString grupo = TB_Codigo_Grupo->text().trimmed();
    if (grupoExistente_ || grupo.isEmpty())
        return false;
    if (!trap([&] { guardarGrupo(G_Conexion, tablas_, codPlan_, idProyectoPlan_, grupo); }))
        return false;
    Carga_Grupos(grupo);
    return true;
}

// "Nuevo" clears the fields for a new group or plan: what was typed and not saved is asked for first.
void NARO_FR_PLANES_CONTABLES::CB_Nuevo_Plan_Click()
{
    if (!Confirma_Descarte(sinGrabar(), QStringLiteral("empezar uno nuevo")))
        return;
    if (panelGrupos_) {
        Limpiar_Controles(3);
        grupoCargado();
        grupoExistente_ = false;
        TB_Codigo_Grupo->setEnabled(true);
        TB_Codigo_Grupo->setFocus();
        CB_GRABAR_Plan->setEnabled(true);
        return;
    }
    Limpiar_Controles(1);
    // A new plan has no group yet: the field takes the one it is to start with.
    Limpiar_Controles(3);
    huellaPlan_.clear();
    bloqueoLeido_ = false;
    CARGA_TAG();
    TB_Codigo_Grupo->setEnabled(true);
    TB_Codigo_Plan->setFocus();
}

void NARO_FR_PLANES_CONTABLES::CB_Eliminar_Plan_Click()
{
    Proceso p("CB_Eliminar_Plan_Click");
    if (panelGrupos_) {
        const QString grupo = codGrupo_;
        if (grupo.isEmpty() || grupoDelSistema(grupo))
            return;
        if (!pregunta("¿Seguro que desea eliminar el grupo " + grupo + " con sus sumarias?"))
            return;
        if (trap([&] { eliminarGrupo(G_Conexion, tablas_, codPlan_, idProyectoPlan_, grupo); }))
            Carga_Grupos({});
        return;
    }
    if (!planExistente_)
        return;
    // A plan the system locked is refused before a question whose "Sí" could not be honoured; the deletion
    // checks the stored lock again.
    if (opt_Sistema_Plan->isChecked()) {
        MsgBox(textoPlanBloqueado(codPlan_, agnoPlan_), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!pregunta("¿Seguro que desea eliminar el plan contable " + codPlan_ + " (" + agnoPlan_ + ")?"))
        return;
    const QString codigo = codPlan_;
    const QString agno = agnoPlan_;
    std::optional<QString> rechazo;
    const bool hecho = trap([&] {
        try {
            eliminarPlan(G_Conexion, tablas_, idProyectoPlan_, codigo, agno);
        } catch (const PlanRechazado& e) {
            rechazo = e.error().descripcion;
        }
    });
    if (rechazo)
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
    if (!hecho || rechazo)
        return;
    Limpiar_Controles(1);
    TB_Codigo_Plan->setFocus();
    Carga_Planes_Contables({}, {});
    CARGA_TAG();
}
