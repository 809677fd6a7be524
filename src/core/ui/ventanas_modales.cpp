#include "core/ui/ventanas_modales.h"

#include "core/mensajes.h"
#include "platform/widgets/window_registry.h"
#include "platform/widgets/window_size.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
// Ends the wait when the window closes or hides itself without being destroyed.
class AlCerrar : public QObject {
public:
    AlCerrar(QWidget* w, QEventLoop& bucle)
        : bucle_(bucle)
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            bucle_.quit();
        return false;
    }

private:
    QEventLoop& bucle_;
};

std::function<void(QWidget*)>& accionGuion()
{
    static std::function<void(QWidget*)> a;
    return a;
}

// A test never waits on a modal window: the script acts on it at once.
void muestraConGuion(QWidget* ventana)
{
    QPointer<QWidget> w = ventana;
    ventana->setWindowModality(Qt::ApplicationModal);
    ventana->show();
    const auto accion = accionGuion();  // a copy: the action may change the script
    accion(ventana);
    if (w && w->isVisible())
        w->close();
}
}  // namespace

namespace ventanas_modales {

void guion(std::function<void(QWidget*)> accion)
{
    accionGuion() = std::move(accion);
}

}  // namespace ventanas_modales

void Muestra_Modal(QWidget* ventana, QWidget* dueno)
{
    if (dueno)
        ventana->setParent(dueno, Qt::Dialog);
    // A window opens at a size that shows its content, within the screen it opens on.
    if (const QScreen* pantalla = dueno ? dueno->screen() : ventana->screen())
        ventana->resize(initialWindowSize(ventana, pantalla->availableGeometry().size() * 9 / 10));
    if (accionGuion()) {
        muestraConGuion(ventana);
        return;
    }
    if (auto* dialogo = qobject_cast<QDialog*>(ventana)) {
        dialogo->exec();
        return;
    }
    QPointer<QWidget> w = ventana;
    QEventLoop bucle;
    AlCerrar vigia(ventana, bucle);
    QObject::connect(ventana, &QObject::destroyed, &bucle, &QEventLoop::quit);
    ventana->setWindowModality(Qt::ApplicationModal);
    ventana->show();
    if (w && w->isVisible())
        bucle.exec();
}

bool Abre_Modal(const QString& nombre, QWidget* dueno, QString* error)
{
    QString texto;
    QWidget* w = WindowRegistry::instance().create(nombre, &texto);
    if (!w) {
        if (error)
            *error = texto;
        else
            MsgBox(texto, Boton::Aceptar, Icono::Critico);
        return false;
    }
    Muestra_Modal(w, dueno);
    return true;
}
