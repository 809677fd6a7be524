#pragma once
// The login: turns a user code, a password and the choice of database into a session on the user's own
// database account, through the gates (one session per account, stop-everyone message, database version)
// to the current user and the main window. The server authenticates the account; nothing here compares a
// password with a stored value.
#include <QString>
#include <functional>
#include <optional>

namespace login {

struct Cuenta {
    QString codigo;    // the user code used
    QString password;  // the password sent to the server
    QString cuenta;    // the database account
    QString tecleada;  // the typed password in the login's form, which accounts of earlier versions hold
};

// "Admin" exactly is the shipped administrator, its password the typed one trimmed; any other code is
// trimmed and upper-cased, its password trimmed and upper-cased, and its account is the code followed by
// the account suffix, whose server password is derived from it (contrasenas::passwordDeServidor).
Cuenta cuentaDeLogin(const QString& codigo, const QString& password);

struct Servidor {
    QString direccion;  // machine name, else address, from the settings
    QString baseDatos;
    QString etiqueta;  // "Servidor central", "Local", "Servidor temporal"
};

// The database behind a code of the start-up window's list: 0 central, 1 local, 2 temporary.
std::optional<Servidor> servidorElegido(int codigo);

// What the login asks of its window; tests replace each with their own.
struct Acciones {
    std::function<void(int ms)> esperar;
    std::function<void()> configuracionInicial;                // the first-run set-up, modal
    std::function<void()> mostrarMenu;                         // shows the main window
    std::function<void()> lanzarActualizaciones;               // the pending-updates launcher, modal
    std::function<void(const QString&)> avisoMenu;             // the main window's notice panel
    std::function<bool(const QString& ruta)> ejecutarPaquete;  // one update package of the version chain
};

class Login {
public:
    explicit Login(Acciones acciones)
        : a_(std::move(acciones))
    {
    }
    // True: the session is ready and the main window is to be shown.
    bool Inicia_Version(const QString& codigo, const QString& password, int base);
    int Tiempo_Espera() const { return tiempoEspera_; }

private:
    bool pendientes(int perfil);
    Acciones a_;
    int tiempoEspera_ = 500;  // doubled each time the user declines to retry a failed connection
    int rechazos_ = 0;        // logins the server refused, across presses of Accept
};

}  // namespace login

// One session per account: offers to end another session of the same account found in the server's
// process list. True when the login may go on.
bool Comprueba_Conexion_Usuario(const QString& codigo, const QString& cuenta);
void Lee_Parametros_Aplicacion();
void Limpia_Variable_G_Usuario();
