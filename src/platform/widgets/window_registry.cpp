#include "platform/widgets/window_registry.h"

#include "platform/widgets/ventana_cerrable.h"

#include <QCloseEvent>
#include <QWidget>

WindowRegistry::WindowRegistry(QObject* parent)
    : QObject(parent)
{
}

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerWindow(const QString& name, Factory factory)
{
    for (auto& entry : factories_) {
        if (entry.first == name) {
            entry.second = std::move(factory);
            return;
        }
    }
    factories_.append({name, std::move(factory)});
}

bool WindowRegistry::isRegistered(const QString& name) const
{
    for (const auto& entry : factories_)
        if (entry.first == name)
            return true;
    return false;
}

QStringList WindowRegistry::registeredNames() const
{
    QStringList out;
    for (const auto& entry : factories_)
        out.append(entry.first);
    return out;
}

QWidget* WindowRegistry::create(const QString& name, QString* error)
{
    for (const auto& entry : factories_) {
        if (entry.first != name || !entry.second)
            continue;
        QWidget* window = entry.second();
        if (!window)
            break;
        window->setAttribute(Qt::WA_DeleteOnClose);
        track(window, name);
        return window;
    }
    if (error)
        *error = kFormularioNoEncontrado;
    return nullptr;
}

void WindowRegistry::track(QWidget* window, const QString& name)
{
    if (!window || isLoaded(window))
        return;
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    loaded_.append({window, window, name});
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
    emit windowLoaded(window, name);
}

void WindowRegistry::prune() const
{
    loaded_.removeIf([](const Loaded& l) { return l.window.isNull(); });
}

QList<QWidget*> WindowRegistry::loadedWindows() const
{
    prune();
    QList<QWidget*> out;
    for (const Loaded& l : loaded_)
        out.append(l.window);
    return out;
}

QString WindowRegistry::windowName(const QWidget* window) const
{
    for (const Loaded& l : loaded_)
        if (l.window == window)
            return l.name;
    return {};
}

QWidget* WindowRegistry::findLoaded(const QString& name) const
{
    const QList<QWidget*> all = findAllLoaded(name);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QWidget*> WindowRegistry::findAllLoaded(const QString& name) const
{
    prune();
    QList<QWidget*> out;
    for (const Loaded& l : loaded_)
        if (l.name == name)
            out.append(l.window);
    return out;
}

bool WindowRegistry::isLoaded(const QWidget* window) const
{
    for (const Loaded& l : loaded_)
        if (l.window && l.window == window)
            return true;
    return false;
}

WindowRegistry::CloseResult WindowRegistry::closeWindow(QWidget* window)
{
    auto* closable = dynamic_cast<VentanaCerrable*>(window);
    if (!closable)
        return CloseResult::NotOffered;
    QPointer<QWidget> guard(window);
    const bool closed = closable->Cerrar_Ventana_Pregunta();
    return closed || guard.isNull() || !isLoaded(guard) ? CloseResult::Closed : CloseResult::Refused;
}

bool WindowRegistry::unload(QWidget* window)
{
    if (!window || !isLoaded(window))
        return true;
    window->close();
    return !isLoaded(window);
}

void WindowRegistry::forget(const QObject* window)
{
    for (qsizetype i = 0; i < loaded_.size(); ++i) {
        if (loaded_[i].id == window) {
            const Loaded gone = loaded_.takeAt(i);
            emit windowUnloaded(static_cast<QWidget*>(const_cast<QObject*>(window)), gone.name);
            return;
        }
    }
}

// A close can be refused by the window's own close event; the filter delivers the event itself so it
// can see the answer, and forgets the window only when the close was accepted.
bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    watched->event(event);
    if (event->isAccepted())
        forget(watched);
    return true;
}
