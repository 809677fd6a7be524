#pragma once
// Windows by name. Each area registers its windows ("NARO_FR_X" -> a factory) at start-up; the menu
// dispatch creates them by name and walks the loaded windows in the order they were loaded. A window
// is loaded from its creation (or from track()) until it is closed with its close accepted, or
// destroyed; merely hiding it leaves it loaded.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

inline const QString kFormularioNoEncontrado = QStringLiteral("Formulario no encontrado");

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    enum class CloseResult { Closed, Refused, NotOffered };

    explicit WindowRegistry(QObject* parent = nullptr);
    static WindowRegistry& instance();

    void registerWindow(const QString& name, Factory factory);  // a later registration replaces the earlier
    bool isRegistered(const QString& name) const;
    QStringList registeredNames() const;

    // A new window of that name, loaded and not yet shown, deleted when it is closed. nullptr for a name
    // nobody registered, with kFormularioNoEncontrado in *error.
    QWidget* create(const QString& name, QString* error = nullptr);
    // Counts a window made elsewhere as loaded under that name.
    void track(QWidget* window, const QString& name);

    QList<QWidget*> loadedWindows() const;  // in load order
    QString windowName(const QWidget* window) const;
    QWidget* findLoaded(const QString& name) const;  // the first in load order, or nullptr
    QList<QWidget*> findAllLoaded(const QString& name) const;
    bool isLoaded(const QWidget* window) const;

    // Asks the window to close through its Cerrar_Ventana_Pregunta.
    CloseResult closeWindow(QWidget* window);
    // Closes a window without asking (its close event still runs). True when it is no longer loaded.
    bool unload(QWidget* window);

signals:
    void windowLoaded(QWidget* window, const QString& name);
    void windowUnloaded(QWidget* window, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Loaded {
        QPointer<QWidget> window;
        const QObject* id;  // identity only: compared after the window is gone
        QString name;
    };
    void forget(const QObject* window);
    void prune() const;

    QList<std::pair<QString, Factory>> factories_;
    mutable QList<Loaded> loaded_;
};
