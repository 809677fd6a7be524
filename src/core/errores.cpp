#include "core/errores.h"

#include "core/errores_usuario.h"
#include "core/mensajes.h"

#include <cstdlib>

namespace {
ErrorVelmo& pendiente()
{
    static ErrorVelmo e;
    return e;
}
QString& procesoActual()
{
    static QString p;
    return p;
}
std::function<void()>& finPrograma()
{
    static std::function<void()> f = [] { std::exit(1); };
    return f;
}

// Numbers are shown with a sign position: a blank before zero or a positive number.
QString conSigno(long n)
{
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

QString componerMensaje(const ErrorVelmo& e, const QString& proceso)
{
    const QString fin = QStringLiteral("\r\n");
    QString t = QStringLiteral("Error Nº : (") + conSigno(e.numero) + QStringLiteral(") ") + e.descripcion + fin;
    t += QStringLiteral("Linea   : ") + conSigno(e.linea) + fin;
    t += QStringLiteral("Proceso : ") + proceso + fin;
    // The server's messages of this error only: what a connection last held may belong to an earlier,
    // unrelated failure.
    const QList<ErrorProveedor>& proveedor = e.proveedor;
    for (int i = 0; i < proveedor.size(); ++i)
        t += QStringLiteral("ERR_") + QString::number(i) + QStringLiteral(": ") + QString::number(proveedor[i].numero) +
             QStringLiteral(" ") + proveedor[i].descripcion + fin;
    return t + fin;
}
}  // namespace

ErrorEjecucion::ErrorEjecucion(ErrorVelmo e)
    : std::runtime_error(e.descripcion.toStdString()),
      error_(std::move(e))
{
}

ErrorEjecucion::ErrorEjecucion(long numero, const QString& descripcion)
    : ErrorEjecucion(ErrorVelmo{numero, descripcion, 0, {}})
{
}

Proceso::Proceso(QString nombre)
    : anterior_(procesoActual())
{
    procesoActual() = std::move(nombre);
}

Proceso::~Proceso()
{
    procesoActual() = anterior_;
}

QString Proceso::actual()
{
    return procesoActual();
}

void Pon_Error_Pendiente(const ErrorVelmo& e)
{
    pendiente() = e;
}

const ErrorVelmo& Error_Pendiente()
{
    return pendiente();
}

EstadoControlErrores& G_Control_Errores()
{
    static EstadoControlErrores estado;
    return estado;
}

void Pon_Fin_Programa(std::function<void()> fin)
{
    finPrograma() = std::move(fin);
}

void Fin_Programa()
{
    finPrograma()();
}

int Control_Errores(const QString& proceso)
{
    EstadoControlErrores& s = G_Control_Errores();
    const ErrorVelmo& e = Error_Pendiente();
    const long n = e.numero;

    if (n == errores::kReintento) {
        if (!s.Reintentando) {
            s.Repeticiones = 0;
            s.Reintentando = true;
        } else {
            ++s.Repeticiones;
        }
        if (s.Repeticiones <= 10) {
            Pitido();
            Pitido();
            return 2;
        }
        s.Repeticiones = 0;
        s.Reintentando = false;
    } else if (n == errores::kTiempoAgotado) {
        return 3;
    }

    // A reason the user can act on is told in the user's words, with no way to end the program: the
    // window keeps what is not saved. A lock or a lost connection can be tried again; a session the server
    // closed cannot. The user reads what happened, never the name of the procedure that met it.
    const errores_usuario::Motivo motivo = errores_usuario::motivo(e);
    if (motivo.clase != errores_usuario::Clase::Ninguna) {
        s.Reintentando = false;
        if (motivo.clase == errores_usuario::Clase::Bloqueo || motivo.clase == errores_usuario::Clase::Conexion)
            return MsgBox(motivo.texto, Boton::Reintentar | Boton::Cancelar, Icono::Exclamacion, TITULO_VELMO,
                          Boton::Cancelar) == Boton::Reintentar
                       ? 2
                       : 3;
        MsgBox(motivo.texto, Boton::Aceptar, Icono::Exclamacion, TITULO_VELMO);
        return 3;
    }

    s.Reintentando = false;

    if (!s.Proceso_Ignorado.isEmpty() && proceso == s.Proceso_Ignorado && n == s.Ultimo_Error) {
        s.Repeticiones = 0;
        return 3;
    }

    s.Proceso_Ignorado.clear();
    if (n == s.Ultimo_Error) {
        ++s.Repeticiones;
    } else {
        s.Repeticiones = 0;
        s.Ultimo_Error = n;
    }

    const QString texto = componerMensaje(e, proceso);
    const QString titulo = QStringLiteral("Control de Errores ");

    if (n >= 3186 && n <= 3189) {
        const Boton b = MsgBox(texto, Boton::Reintentar | Boton::Cancelar, Icono::Pregunta, titulo, Boton::Cancelar);
        return b == Boton::Reintentar ? 2 : 1;
    }

    const Boton b =
        MsgBox(texto, Boton::Abortar | Boton::Reintentar | Boton::Ignorar, Icono::Pregunta, titulo, Boton::Reintentar);
    const int a = b == Boton::Reintentar ? 2 : b == Boton::Ignorar ? 3 : 1;

    if (s.Repeticiones <= 10) {
        if (a == 3) {
            const Boton r =
                MsgBox(QStringLiteral("¿ Desea ignorar todos los errores del mismo tipo para el proceso actual ?"),
                       Boton::Si | Boton::No, Icono::Pregunta, QStringLiteral("Control de Errores"), Boton::Si);
            if (r == Boton::Si) {
                s.Proceso_Ignorado = proceso;
                s.Ultimo_Error = n;
            } else {
                s.Proceso_Ignorado.clear();
            }
        } else {
            s.Proceso_Ignorado.clear();
        }
        return a;
    }

    if (a == 2 || a == 3) {
        const Boton r =
            MsgBox(QStringLiteral("Error reproducido 10 o más veces.\r\n\r\nDesea Salir de la Aplicación ?\r\n"),
                   Boton::Si | Boton::No, Icono::Pregunta, QStringLiteral("Control de Errores"), Boton::No);
        if (r == Boton::Si)
            Fin_Programa();
        else
            s.Repeticiones = 0;
    } else {
        s.Proceso_Ignorado.clear();
    }
    return a;
}
