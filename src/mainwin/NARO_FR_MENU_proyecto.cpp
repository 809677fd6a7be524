// The project bar of the frame: the client filter, the projects combo and the open-task signals.
#include "mainwin/NARO_FR_MENU.h"

#include "core/catalogo_columnas.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/combos.h"
#include "core/usuario.h"
#include "mainwin/alertas.h"
#include "mainwin/proyecto_actual.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTableView>

void pintaBoton(QWidget* b, const QColor& primero, const QColor& segundo);

namespace {

const QString kFin = QStringLiteral("\r\n");
const QColor kNoCargado(128, 128, 128);

int usuarioActual()
{
    return G_Usuario.ID.toInt();
}

// The drop-down's columns as wide as their longest text or header, so that descriptions are read whole.
void ajustaColumnas(MultiColumnCombo* combo)
{
    if (auto* vista = qobject_cast<QTableView*>(combo->view()))
        vista->resizeColumnsToContents();
}

}  // namespace

void NARO_FR_MENU::Carga_Clientes_Usuario()
{
    Proceso p(QStringLiteral("Carga_Clientes_Usuario"));
    const QList<proyecto_actual::Cliente> clientes = proyecto_actual::clientesUsuario(usuarioActual());
    CBB_CLIENTES->clearRows();
    CBB_CLIENTES->addRow({QStringLiteral("-1"), QString(), QStringLiteral("Todos los clientes")});
    for (const auto& c : clientes)
        CBB_CLIENTES->addRow({c.id, c.codigo, c.nombre});
    ajustaColumnas(CBB_CLIENTES);
    Pon_Valor_Combo(CBB_CLIENTES, QStringLiteral("-1"));
    clienteAnterior_ = QStringLiteral("-1");
}

int NARO_FR_MENU::Busca_Ultimo_Proyecto()
{
    Proceso p(QStringLiteral("Busca_Ultimo_Proyecto"));
    if (const auto id = proyecto_actual::ultimoProyecto(usuarioActual()))
        return *id;
    MsgBox(
        QStringLiteral("ATENCIÓN:") + kFin + kFin + QStringLiteral("No tiene proyectos asignados.") + kFin + kFin +
            QStringLiteral("Si no tiene permisos para dar de alta proyectos nuevos ") +
            QStringLiteral("o para cambiar los permisos de los proyectos existentes, consulte con su administrador."),
        Boton::Aceptar, Icono::Exclamacion);
    return 0;
}

void NARO_FR_MENU::Carga_Proyectos_Usuario(int Proyecto_Actual)
{
    Proceso p(QStringLiteral("Carga_Proyectos_Usuario"));
    CBB_PROYECTOS->clearRows();
    CBB_PROYECTOS->setCurrentIndex(-1);
    std::optional<int> cliente;
    const QString filtro = CBB_CLIENTES->value();
    if (!filtro.isEmpty() && filtro != QLatin1String("-1"))
        cliente = filtro.toInt();

    for (const auto& pr : proyecto_actual::proyectosUsuario(usuarioActual(), cliente)) {
        // The users know a project by its description and code; its internal number is only the key.
        CBB_PROYECTOS->addRow({pr.id, pr.codigo, pr.descripcion + QStringLiteral("    (") + pr.codigo + QStringLiteral(")"),
                               pr.fechaCierre, pr.cargado ? QStringLiteral("S") : QStringLiteral("N")});
        if (!pr.cargado) {
            // The "NO_CARGADO" style: a project without level-1 folders stands out in the list.
            const int fila = CBB_PROYECTOS->rows() - 1;
            for (int c = 0; c < CBB_PROYECTOS->columns(); ++c)
                CBB_PROYECTOS->model()->setData(CBB_PROYECTOS->model()->index(fila, c), kNoCargado, Qt::ForegroundRole);
        }
    }

    ajustaColumnas(CBB_PROYECTOS);
    if (Proyecto_Actual != 0 && Pon_Valor_Combo(CBB_PROYECTOS, QString::number(Proyecto_Actual)))
        return;
    if (CBB_PROYECTOS->rows() > 0) {
        CBB_PROYECTOS->setCurrentIndex(0);
    } else if (Proyecto_Actual != 0) {
        CBB_PROYECTOS->setCurrentIndex(-1);
        G_Proyecto.ID.clear();
    }
}

// The project loaded is the one the combo ends on: the requested project when the user may open it,
// otherwise the first he may, so that a project whose rights were withdrawn is never made current.
void NARO_FR_MENU::Carga_Proyecto_Completo(int Proyecto_Activo)
{
    Proceso p(QStringLiteral("Carga_Proyecto_Completo"));
    Carga_Proyectos_Usuario(Proyecto_Activo);
    CB_CLIENTE->setText(QString());
    CB_FECHA_CIERRE->setText(QString());
    if (CBB_PROYECTOS->rows() > 0) {
        Carga_Variable_G_Proyecto(CBB_PROYECTOS->value());
        ponCaptionsProyecto();
        Graba_Proyecto_Usuario();
    }

    Carga_Tipos_Menu_Usuario();
    Carga_Tipos_Menu_Proyecto();
    Recarga_Menu();

    if (CBB_TIPOS_MENU->rows() == 0) {
        MsgBox(QStringLiteral("ATENCION:") + kFin + kFin +
                   QStringLiteral("No tiene usted activada ninguna opción de menú.") + kFin + kFin +
                   QStringLiteral("Consulte con su administrador.") + kFin + kFin +
                   QStringLiteral("La aplicación no puede continuar.") + kFin + kFin,
               Boton::Aceptar, Icono::Critico);
        Descarga();
        Fin_Programa();
        return;
    }
    Comprobar_Tareas();
}

void NARO_FR_MENU::Graba_Proyecto_Usuario()
{
    Proceso p(QStringLiteral("Graba_Proyecto_Usuario"));
    if (Proyecto_Abierto())
        proyecto_actual::grabaUltimoProyecto(usuarioActual(), G_Proyecto.ID);
}

void NARO_FR_MENU::ponCaptionsProyecto()
{
    CB_CLIENTE->setText(G_Proyecto.Nombre_Cliente);
    CB_FECHA_CIERRE->setText(G_Proyecto.Fecha_Cierre);
}

// The client filter. When the filtered list no longer holds the current project, the other windows are
// closed (each asking about its unsaved changes) and the first project of the client is loaded; a window
// that stays open keeps the previous filter and project.
void NARO_FR_MENU::CBB_CLIENTES_Click()
{
    const int actual = Proyecto_Abierto().value_or(0);
    Carga_Proyectos_Usuario(actual);
    if (CBB_PROYECTOS->value() != QString::number(actual) && !Cerrar_Formularios()) {
        Pon_Valor_Combo(CBB_CLIENTES, clienteAnterior_);
        Carga_Proyectos_Usuario(actual);
        return;
    }
    clienteAnterior_ = CBB_CLIENTES->value();
    if (!CBB_PROYECTOS->value().isEmpty())
        Carga_Proyecto_Completo(CBB_PROYECTOS->value().toInt());
}

void NARO_FR_MENU::CBB_PROYECTOS_Click()
{
    Proceso p(QStringLiteral("CBB_PROYECTOS_Click"));
    const QString elegido = CBB_PROYECTOS->value();
    if (elegido.isEmpty())
        return;
    if (G_Proyecto.ID != elegido) {
        WindowRegistry& r = WindowRegistry::instance();
        int abiertas = 0;
        for (QWidget* w : r.loadedWindows())
            if (w != this && r.windowName(w) != QLatin1String("NARO_FR_MENU"))
                ++abiertas;
        if (abiertas > 0) {
            const Boton b =
                MsgBox(QStringLiteral("Tiene ventanas abiertas del proyecto anterior.") + kFin + kFin +
                           QStringLiteral("La aplicación intetará cerrarlas antes de cambiar de proyecto.") +
                           QStringLiteral("¿Desea continuar con el cambio de proyecto?"),
                       Boton::Si | Boton::No, Icono::Pregunta);
            if (b != Boton::Si || !Cerrar_Formularios()) {
                Pon_Valor_Combo(CBB_PROYECTOS, G_Proyecto.ID);
                return;
            }
        }
    }
    // The menu types are read again for the new project, keeping the chosen type when it is still there:
    // the previous project's types must not linger in the combo.
    const QString tipo = CBB_TIPOS_MENU->value();
    Carga_Variable_G_Proyecto(elegido);
    Carga_Tipos_Menu_Usuario();
    Carga_Tipos_Menu_Proyecto();
    if (!tipo.isEmpty())
        Pon_Valor_Combo(CBB_TIPOS_MENU, tipo);
    Recarga_Menu();
    proyecto_actual::grabaUltimoProyecto(usuarioActual(), G_Proyecto.ID);
    ponCaptionsProyecto();
    Comprobar_Tareas();
}

void NARO_FR_MENU::Comprobar_Tareas()
{
    Proceso p(QStringLiteral("Comprobar_Tareas"));
    if (G_Proyecto.ID.isEmpty())
        return;
    const alertas::Senales s = alertas::tareasAbiertas(G_Proyecto.ID, G_Usuario.ID);
    const QColor fondo = s.proyecto ? QColor(247, 144, 48) : QColor(186, 212, 229);
    CBB_PROYECTOS->setProperty("BackColor", fondo);
    // The list's text stays dark on either colour, also while the list cannot be changed: the system's
    // grey for a disabled list is lost on the orange.
    CBB_PROYECTOS->setStyleSheet(QStringLiteral("#CBB_PROYECTOS { background-color: %1; color: black; } "
                                                "#CBB_PROYECTOS:disabled { color: #404040; }")
                                     .arg(fondo.name()));
    pintaBoton(CB_USUARIO, QColor(255, 255, 255), s.usuario ? QColor(255, 128, 0) : QColor(77, 163, 250));
}
