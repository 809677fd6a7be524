#include "core/contrasenas.h"

#include "core/errores.h"

#include <sodium.h>

namespace contrasenas {

namespace {
unsigned long long costeOperaciones = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t costeMemoria = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void iniciar()
{
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("No se ha podido iniciar libsodium"));
}
}  // namespace

QString hash(const QString& password)
{
    iniciar();
    const QByteArray p = password.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays well under a second on a laptop.
    if (crypto_pwhash_str_alg(salida, p.constData(), static_cast<unsigned long long>(p.size()), costeOperaciones,
                              costeMemoria, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("No hay memoria para calcular la clave"));
    return QString::fromLatin1(salida);
}

void usarCosteMinimo()
{
    costeOperaciones = crypto_pwhash_OPSLIMIT_MIN;
    costeMemoria = crypto_pwhash_MEMLIMIT_MIN;
}

bool verifica(const QString& password, const QString& almacenado)
{
    iniciar();
    const QByteArray h = almacenado.toLatin1();
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

QString formaDeCuenta(const QString& tecleada)
{
    return tecleada.trimmed().toUpper();
}

QString hashDeUsuario(const QString& tecleada)
{
    return hash(formaDeCuenta(tecleada));
}

bool verificaDeUsuario(const QString& tecleada, const QString& almacenado)
{
    return verifica(formaDeCuenta(tecleada), almacenado) || verifica(tecleada, almacenado) ||
           verifica(tecleada.trimmed(), almacenado);
}

}  // namespace contrasenas
