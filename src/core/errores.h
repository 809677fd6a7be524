#pragma once
// Run-time errors and the central error handler.
//
// A failure is raised where it happens as ErrorEjecucion (number, description, line, provider errors).
// The procedure that traps it names itself with a Proceso guard and asks Control_Errores what to do:
// 2 run the failing step again, 3 go on with the next step, 1 end the program (Abortar unwinds to the
// event loop, where the program ends).
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

struct ErrorProveedor {
    long numero = 0;  // the server's native error number
    QString sqlstate;
    QString descripcion;
};

struct ErrorVelmo {
    long numero = 0;
    QString descripcion;
    int linea = 0;
    QList<ErrorProveedor> proveedor;  // the connection's provider errors at the failure
    // The server closed the session while it still answers (another login of the same account ended it,
    // or its administrator): `descripcion` then says so in the user's words. Nothing can bring the
    // session back, so trying again is no help.
    bool sesionCerrada = false;
    // The server's own number of the failure (1062 duplicate key...), 0 when it did not come from the server.
    long nativo() const { return proveedor.isEmpty() ? 0 : proveedor.front().numero; }
};

// Error numbers raised by the program itself.
namespace errores {
inline constexpr long kTipoNoValido = 13;  // a value that is not of the expected type
inline constexpr long kFicheroNoEncontrado = 53;
inline constexpr long kRutaNoValida = 76;
inline constexpr long kErrorProveedor = -2147467259;   // a statement rejected by the server
inline constexpr long kTiempoAgotado = -2147217871;    // the server's query time-out
inline constexpr long kConexionPerdida = -2147467260;  // the connection to the server is gone
inline constexpr long kReintento = 40002;              // a deadlock: the server rolled the work back
inline constexpr long kTransaccionAnulada = 3035;      // a statement of a transaction already rolled back
}  // namespace errores

class ErrorEjecucion : public std::runtime_error {
public:
    explicit ErrorEjecucion(ErrorVelmo e);
    ErrorEjecucion(long numero, const QString& descripcion);
    const ErrorVelmo& error() const { return error_; }

private:
    ErrorVelmo error_;
};

// Result 1 of the handler: unwinds to the event loop, which ends the program.
class Abortar : public std::exception {
public:
    const char* what() const noexcept override { return "Abortar"; }
};

// Names the running procedure for the handler while it is in scope.
class Proceso {
public:
    explicit Proceso(QString nombre);
    ~Proceso();
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;
    static QString actual();

private:
    QString anterior_;
};

// The pending error that Control_Errores reads; set by the trap before it calls the handler.
void Pon_Error_Pendiente(const ErrorVelmo& e);
const ErrorVelmo& Error_Pendiente();

// The handler: 1 abort, 2 retry, 3 continue. May end the program itself on the repeated-error question.
int Control_Errores(const QString& proceso);

// What ending the program does; tests replace it to observe the end instead of exiting.
void Pon_Fin_Programa(std::function<void()> fin);
void Fin_Programa();

// Handler state, exposed for tests that start from a known state.
struct EstadoControlErrores {
    bool Reintentando = false;
    int Repeticiones = 0;
    long Ultimo_Error = 0;
    QString Proceso_Ignorado;
};
EstadoControlErrores& G_Control_Errores();

// Runs one step of a procedure under the handler: on ErrorEjecucion the handler decides; 2 runs the step
// again, 3 returns std::nullopt (or false for a void step) so the caller goes on, 1 throws Abortar.
template <class F>
auto trap(F&& paso)
{
    using R = std::invoke_result_t<F&>;
    for (;;) {
        try {
            if constexpr (std::is_void_v<R>) {
                paso();
                return true;
            } else {
                return std::optional<R>(paso());
            }
        } catch (const ErrorEjecucion& e) {
            Pon_Error_Pendiente(e.error());
            const int r = Control_Errores(Proceso::actual());
            if (r == 2)
                continue;
            if (r == 3) {
                if constexpr (std::is_void_v<R>)
                    return false;
                else
                    return std::optional<R>();
            }
            throw Abortar();
        }
    }
}
