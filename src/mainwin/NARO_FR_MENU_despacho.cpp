// Opening windows from the frame: the menu entries' dispatch by window name.
#include "mainwin/NARO_FR_MENU.h"

#include "core/ajustes_controles.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/ui/ventana.h"
#include "mainwin/arbol_proyecto.h"
#include "mainwin/entrega_documentos.h"
#include "mainwin/globales_menu.h"
#include "mainwin/menus.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "platform/widgets/window_size.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace {

const QString kPlanesContables = QStringLiteral("NARO_FR_PLANES_CONTABLES");
const QString kMenu = QStringLiteral("NARO_FR_MENU");
const QColor kResaltado(186, 212, 229);

}  // namespace

void NARO_FR_MENU::Arbol_Menu_NodeClick(int Index, QTreeWidgetItem* Node)
{
    Proceso p(QStringLiteral("Arbol_Menu_NodeClick"));
    if (!Node)
        return;
    for (Tree* arbol : Arbol_Menu)
        for (int n = 1; n <= arbol->nodeCount(); ++n)
            arbol->nodeAt(n)->setBackground(0, QBrush());
    Node->setBackground(0, kResaltado);
    Q_UNUSED(Index);

    // Under a special type the project's folders and documents only take the highlight (they open by
    // double click); their keys are not menu codes. The type's own menu entries open their windows like
    // those of any other type.
    if (menuEspecial() && Arbol_Menu.size() > 1 && Node->treeWidget() == Arbol_Menu[1] &&
        (arbol_proyecto::claseNodo(Tree::key(Node)) == QLatin1Char('C') ||
         arbol_proyecto::claseNodo(Tree::key(Node)) == QLatin1Char('F')))
        return;
    const auto destino = menus::destino(Tree::key(Node));
    if (!destino || !destino->formulario)
        return;
    G_Parametros_Menu = menus::parametroMenu(destino->parametros);
    // An entry opens its window on nothing chosen: what the last list or save chose (a project the user
    // saved a moment ago) would otherwise turn "Alta de proyecto" into that project's edit.
    G_Id_Seleccionado.clear();
    AbrirFormulario(*destino->formulario);
}

// Opens the window `nombre`. First every other window is asked to close, the last loaded first; a window
// with unsaved changes asks its question: No keeps it and the opening stops there, Yes closes it and the
// opening goes on. A window that keeps no change list has nothing unsaved: it closes through its own
// close when it offers one and otherwise stays. Then a loaded window of that name comes to the front,
// or a new one is created and shown.
void NARO_FR_MENU::AbrirFormulario(const QString& nombre)
{
    Proceso p(QStringLiteral("AbrirFormulario"));
    Reloj reloj;
    if (nombre.isEmpty())
        return;
    WindowRegistry& r = WindowRegistry::instance();
    const QList<QWidget*> cargadas = r.loadedWindows();
    for (auto it = cargadas.crbegin(); it != cargadas.crend(); ++it) {
        QPointer<QWidget> w = *it;
        if (!w || w == this || r.windowName(w) == nombre || r.windowName(w) == kMenu)
            continue;
        try {
            if (r.closeWindow(w) == WindowRegistry::CloseResult::Refused)
                return;
        } catch (const ErrorEjecucion&) {
            // A window that fails while closing is left as it is; the pass goes on with the next one.
            continue;
        }
    }

    // The plans' window opens anew on each entry: its own close asks first, and No keeps it and its work.
    for (QWidget* planes : r.findAllLoaded(kPlanesContables))
        if (!r.unload(planes))
            return;
    if (QWidget* w = nombre == kPlanesContables ? nullptr : r.findLoaded(nombre)) {
        activa(w);
        return;
    }
    muestraVentana(nombre);
}

// A window that this installation does not have (its part of the program is not built yet) is not a
// broken installation: the user is told, by the entry's caption, that the function is not available. A
// window no menu entry names goes by the caption of what opened it, `titulo`.
void NARO_FR_MENU::noDisponible(const QString& nombre, const QString& titulo)
{
    const QString delMenu = trap([&] { return menus::tituloFormulario(nombre); }).value_or(QString());
    MsgNoDisponible(delMenu.isEmpty() ? titulo : delMenu);
}

// A new window of that name shown in the frame; nullptr, after saying it is not available, when no window
// has that name.
QWidget* NARO_FR_MENU::muestraVentana(const QString& nombre)
{
    QString error;
    QWidget* w = WindowRegistry::instance().create(nombre, &error);
    if (!w) {
        QApplication::restoreOverrideCursor();
        noDisponible(nombre);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return nullptr;
    }
    muestraEnMarco(w);
    return w;
}

// Windows open inside the frame's area; the frame's sub-window goes with its window. The sub-window takes
// the window's own size (the size it gave itself, else what its layout and its tables ask for), as far as
// the area shows it: the sub-window's own guess leaves windows without a layout size as a bare title bar.
void NARO_FR_MENU::muestraEnMarco(QWidget* ventana)
{
    Configura_Ventana(ventana);
    if (ventana->windowType() == Qt::Dialog || ventana->windowType() == Qt::Popup) {
        ventana->show();
        return;
    }
    const QSize propio = initialWindowSize(ventana, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QMdiSubWindow* marco = MDI->addSubWindow(ventana);
    connect(ventana, &QObject::destroyed, marco, &QObject::deleteLater);
    marco->show();
    ventana->show();
    if (propio.isValid())
        encajaEnArea(marco, propio + (marco->size() - ventana->size()));
    activa(ventana);
}

// A sub-window of the given size, as far as the area shows it, moved in where it would leave the area.
void NARO_FR_MENU::encajaEnArea(QMdiSubWindow* marco, QSize tamano)
{
    const QSize area = MDI->viewport()->size();
    marco->resize(tamano.boundedTo(area));
    marco->move(std::clamp(marco->x(), 0, std::max(0, area.width() - marco->width())),
                std::clamp(marco->y(), 0, std::max(0, area.height() - marco->height())));
}

void NARO_FR_MENU::activa(QWidget* ventana)
{
    for (QWidget* w = ventana; w; w = w->parentWidget()) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(w)) {
            if (marco->isMinimized())
                marco->showNormal();
            MDI->setActiveSubWindow(marco);
            marco->raise();
            break;
        }
    }
    if (ventana->isWindow()) {
        ventana->show();
        ventana->raise();
        ventana->activateWindow();
    }
    ventana->setFocus();
}

// The single instance of a toolbar window: the loaded one, or a new one shown in the frame.
void NARO_FR_MENU::abreDesdeBarra(const QString& nombre, const std::function<void(QWidget*)>& entregar,
                                  const QString& titulo)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (QWidget* w = r.findLoaded(nombre)) {
        if (entregar)
            entregar(w);
        activa(w);
        return;
    }
    QString error;
    QWidget* w = r.create(nombre, &error);
    if (!w) {
        noDisponible(nombre, titulo);
        return;
    }
    if (entregar)
        entregar(w);
    muestraEnMarco(w);
}
