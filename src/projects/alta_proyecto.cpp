#include "projects/alta_proyecto.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "projects/copias_proyecto.h"
#include "projects/derechos_proyecto.h"
#include "projects/herencia_proyecto.h"

#include <algorithm>
#include <functional>

namespace alta_proyecto {

namespace {

const QString kCrLfAltaProyecto = QStringLiteral("\r\n");

void critico(const QString& texto)
{
    MsgBox(texto, Boton::Aceptar, Icono::Critico);
}

// A building step: false or a database error ends the save with its message.
struct PasoFallido {
    QString mensaje;
};

// The card changed or went in another session since it was read: nothing written, the window stays.
struct FichaCambiada {
    QString mensaje;
};

// The server's reason goes with the step's own message, so the user sees why it failed.
void paso(const QString& mensaje, const std::function<bool()>& accion)
{
    bool hecho = false;
    try {
        hecho = accion();
    } catch (const ErrorEjecucion& e) {
        const QString motivo = e.error().descripcion.trimmed();
        throw PasoFallido{motivo.isEmpty() ? mensaje : mensaje + kCrLfAltaProyecto + kCrLfAltaProyecto + motivo};
    }
    if (!hecho)
        throw PasoFallido{mensaje};
}

bool preguntaSi(const QString& texto)
{
    return MsgBox(texto, Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) == Boton::Si;
}

// What saving does to the plan of an existing project.
enum class CambioPlan {
    Ninguno,  // the stored plan is the chosen one
    Primero,  // the project had no plan: it takes the chosen one and keeps its economic data
    Cambio,   // another plan replaces the stored one: the economic data go (the user agreed twice)
};

// The stored plan against the chosen one; a project without a stored plan takes the chosen one without
// a question, as nothing of it is lost; nullopt when the user refuses a change.
std::optional<CambioPlan> cambioDePlan(Conexion& con, int id, const QString& elegido)
{
    const QVariant almacenado =
        con.consulta(QStringLiteral("SELECT PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?"), {id}).Fields(0);
    if (almacenado.isNull() || almacenado.toString().isEmpty())
        return CambioPlan::Primero;
    if (almacenado.toString() == elegido)
        return CambioPlan::Ninguno;
    if (!preguntaSi(QStringLiteral("ATENCION: ") + kCrLfAltaProyecto + kCrLfAltaProyecto +
                    QStringLiteral("Si cambia el plan contable de un proyecto abierto perdera todos los datos "
                                   "relacionados al mismo.") +
                    kCrLfAltaProyecto + kCrLfAltaProyecto + QStringLiteral("¿Está seguro de que desea continuar?")))
        return std::nullopt;
    if (!preguntaSi(QStringLiteral("ATENCION:") + kCrLfAltaProyecto + kCrLfAltaProyecto +
                    QStringLiteral("Ha seleccionado cambiar el plan contable.") + kCrLfAltaProyecto +
                    kCrLfAltaProyecto + QStringLiteral("Esto eliminará todos los datos económicos.") +
                    QStringLiteral("¿Está seguro de que desea continuar?")))
        return std::nullopt;
    return CambioPlan::Cambio;
}

// One above the largest project and above every project still named by the menu rights, so the rights
// of a deleted project never pass to a new one; both reserved for this connection.
int nuevoId(Conexion& con)
{
    const int proyectos = identificadores::siguienteId(con, QStringLiteral("USU_PROYECTOS"), {}, true);
    const int derechos = identificadores::siguienteId(con, QStringLiteral("USU_USUARIO_MENU_PROYECTO"), {}, true);
    return std::max(proyectos, derechos);
}

void documentosDinamicos(Conexion& con, const Alta& a, int id, int padre)
{
    const QString punto = QStringLiteral("DOCUMENTOS_DINAMICOS");
    con.ejecuta(QStringLiteral("SAVEPOINT ") + punto);
    bool hecho = false;
    try {
        hecho = copias_proyecto::Copiar_Doc_Dinamicos(con, id, padre, a.ficha.sistemaRef, a.descripcionSistema);
    } catch (const ErrorEjecucion&) {
        hecho = false;
    }
    if (hecho) {
        con.ejecuta(QStringLiteral("RELEASE SAVEPOINT ") + punto);
        return;
    }
    con.ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT ") + punto);
    critico(QStringLiteral("Error copiando documentos dinámicos al generar proyecto (3)."));
}

// A new project takes its creator into its team when no place of it names him: the main window's project
// list holds only the projects of the user's teams, an administrator's too, so otherwise his own project
// would be nowhere for him to choose once saved.
Alta conSuCreador(const Alta& a)
{
    const QString yo = G_Usuario.ID.trimmed();
    if (!a.idProyecto.trimmed().isEmpty() || yo.isEmpty() || yo == QLatin1String("0"))
        return a;
    if (a.ficha.socio == yo || a.ficha.gerente == yo || a.ficha.jefe == yo ||
        std::any_of(a.equipo.cbegin(), a.equipo.cend(), [&](const proyectos::Miembro& m) { return m.id.trimmed() == yo; }))
        return a;
    Alta r = a;
    r.equipo << proyectos::Miembro{yo, G_Usuario.Nombre, G_Usuario.Descripcion_Perfil, proyectos::kPermitido,
                                   G_Usuario.Perfil};
    return r;
}

// The plan a project takes with its parent's: the parent's own, under whose code its accounts, lead
// schedules and layouts come; `elegido` when the parent names none.
QString planDelPadre(Conexion& con, int padre, const QString& elegido)
{
    const QVariant p =
        con.consulta(QStringLiteral("SELECT PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?"), {padre}).Fields(0);
    return p.isNull() || p.toString().trimmed().isEmpty() ? elegido : p.toString().trimmed();
}

}  // namespace

Resultado grabar(Conexion& con, const Alta& alta)
{
    Alta a = conSuCreador(alta);
    const bool nuevo = a.idProyecto.trimmed().isEmpty();
    if (!nuevo && !Trabaja_En_Proyecto(con, a.idProyecto.trimmed().toInt())) {
        critico(kProyectoDeOtroEquipo);
        return {};
    }
    const QString aviso = proyectos::comprobar(con, a.ficha, a.idProyecto, a.codigoPadre);
    if (!aviso.isEmpty()) {
        critico(aviso);  // says what to complete or correct: a second, general message would only repeat it
        return {};
    }
    const int padre = a.ficha.padre.trimmed().isEmpty() ? 0 : a.ficha.padre.trimmed().toInt();
    const bool heredaDelPadre = nuevo && padre > 0 && (a.tipoHerencia != 0 || a.traerPlan);
    // The parent's rows are read through the user's own account, which sees only his teams' projects: from
    // another team's parent the copies would bring nothing, and the new project would be saved empty.
    if (heredaDelPadre && !Trabaja_En_Proyecto(con, padre)) {
        critico(kPadreDeOtroEquipo);
        return {};
    }
    const proyectos::ListasEquipo listas = proyectos::listasEquipo(a.equipo);
    if (a.traerPlan && heredaDelPadre)
        a.ficha.planContable = planDelPadre(con, padre, a.ficha.planContable.trimmed());
    const QString plan = a.ficha.planContable.trimmed();

    CambioPlan cambio = CambioPlan::Ninguno;
    if (!nuevo) {
        const std::optional<CambioPlan> c = cambioDePlan(con, a.idProyecto.trimmed().toInt(), plan);
        if (!c)
            return {};
        cambio = *c;
    }
    const bool cambioPlan = cambio != CambioPlan::Ninguno;

    Resultado r;
    r.id = nuevo ? 0 : a.idProyecto.trimmed().toInt();
    try {
        Transaccion t(con);
        if (nuevo) {
            paso(QStringLiteral("Error generando proyecto (1.2)."), [&] {
                r.id = nuevoId(con);
                proyectos::escribir(con, r.id, true, a.ficha, listas);
                return true;
            });
            if (a.traerPlan)
                paso(QStringLiteral("Error generando plan contable al generar proyecto (4)."), [&] {
                    copias_proyecto::Traer_Plan(con, r.id, padre);
                    return true;
                });
            paso(QStringLiteral("Error comprobando sistema de carpetas al generar proyecto (2)."), [&] {
                copias_proyecto::Sistema_Carpetas(con, r.id, a.ficha.sistemaRef, a.tipoHerencia);
                return true;
            });
            if (a.documentosDinamicos && a.tipoHerencia != 2 && a.tipoHerencia != 3)
                documentosDinamicos(con, a, r.id, padre);
        } else {
            // The row is locked from here to the commit: what this save replaces is what the user saw.
            if (!a.leida.isEmpty()) {
                const QByteArray actual = proyectos::huellaProyecto(con, r.id, true);
                if (actual.isEmpty())
                    throw FichaCambiada{kProyectoBorrado};
                if (actual != a.leida)
                    throw FichaCambiada{textoProyectoCambiado(autorDeFila(
                        con, con.consulta(QStringLiteral("SELECT * FROM USU_PROYECTOS WHERE ID = ?"), {r.id})))};
            }
            paso(QStringLiteral("Error generando proyecto (X.2)."), [&] {
                proyectos::escribir(con, r.id, false, a.ficha, listas);
                return true;
            });
        }
        if ((nuevo || cambioPlan) && !plan.isEmpty())
            paso(QStringLiteral("Error generando plan contable al generar proyecto (4)."), [&] {
                copias_proyecto::Realizar_Copia(con, r.id, plan, a.traerPlan, nuevo, cambio == CambioPlan::Primero);
                return true;
            });
        if (nuevo || cambioPlan)
            paso(QStringLiteral("Error generando ficheros de datos estandar al generar proyecto (5)."), [&] {
                copias_proyecto::Alta_asientos(con, r.id, a.ficha.ejercicioAuditado.toInt(), a.importadoPor);
                return true;
            });
        paso(QStringLiteral("Error generando estructura de carpetas y documentos al generar proyecto (6)."),
             [&] { return herencia_proyecto::Copia_Herencia(con, a.tipoHerencia, r.id, padre); });
        paso(QStringLiteral("Error generando estructura de menu al generar proyecto (7)."), [&] {
            QVector<derechos_proyecto::Persona> miembros;
            for (const proyectos::Miembro& m : a.equipo)
                miembros << derechos_proyecto::Persona{m.id, m.estado};
            derechos_proyecto::Copia_Estructura(con, r.id, miembros, {a.ficha.jefe, a.ficha.socio, a.ficha.gerente},
                                                nuevo ? QString() : a.usuariosIniciales);
            return true;
        });
        t.commit();
        // Committed rows hold their identifiers now; inside a caller's transaction they do not yet.
        if (!con.enTransaccion())
            identificadores::liberarReservas(con);
        r.fin = Fin::Grabado;
    } catch (const FichaCambiada& f) {
        // Said once the transaction has rolled back, so no lock waits on the user's answer.
        MsgBox(f.mensaje, Boton::Aceptar, Icono::Exclamacion);
        return {};
    } catch (const PasoFallido& f) {
        critico(f.mensaje);
        critico(kErrorNoGuardado);
        r.fin = Fin::Deshecho;
    }
    return r;
}

}  // namespace alta_proyecto
