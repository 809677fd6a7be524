#include "core/contrasenas.h"

#include "core/errores.h"

#include <sodium.h>
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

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

namespace {
// Fixed, not the stored hashes' cost: the laptop, the central server's users and every program must
// reach the same password. About 30 ms on a laptop, paid once per account and password in a process.
constexpr unsigned long long kOperacionesServidor = 2;
constexpr size_t kMemoriaServidor = 19u * 1024u * 1024u;
constexpr size_t kBytesServidor = 32;

QMutex cacheMutex;
QHash<QString, QString>& cacheServidor()
{
    static QHash<QString, QString> cache;
    return cache;
}
}  // namespace

bool cuentaDeUsuario(const QString& cuenta)
{
    static const QRegularExpression re(QStringLiteral(R"(^[\p{L}\p{N}_.-]+\$[0-9]+$)"));
    return re.match(cuenta).hasMatch();
}

QString claveDeServidor(const QString& cuenta, const QString& tecleada)
{
    const QString forma = formaDeCuenta(tecleada);
    const QString clave = cuenta + QChar(u'\x1f') + forma;
    {
        const QMutexLocker bloqueo(&cacheMutex);
        if (const auto it = cacheServidor().constFind(clave); it != cacheServidor().cend())
            return *it;
    }
    iniciar();
    const QByteArray sal = QByteArrayLiteral("VELMO cuenta:") + cuenta.toUtf8();
    unsigned char resumen[crypto_generichash_BYTES];
    crypto_generichash(resumen, sizeof resumen, reinterpret_cast<const unsigned char*>(sal.constData()),
                       static_cast<unsigned long long>(sal.size()), nullptr, 0);
    static_assert(crypto_pwhash_SALTBYTES <= crypto_generichash_BYTES);
    const QByteArray p = forma.toUtf8();
    unsigned char salida[kBytesServidor];
    if (crypto_pwhash(salida, sizeof salida, p.constData(), static_cast<unsigned long long>(p.size()), resumen,
                      kOperacionesServidor, kMemoriaServidor, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("No hay memoria para calcular la clave"));
    const QString resultado =
        QStringLiteral("V1$") +
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(salida), sizeof salida).toBase64());
    sodium_memzero(salida, sizeof salida);
    const QMutexLocker bloqueo(&cacheMutex);
    cacheServidor().insert(clave, resultado);
    return resultado;
}

QString passwordDeServidor(const QString& cuenta, const QString& tecleada)
{
    return cuentaDeUsuario(cuenta) ? claveDeServidor(cuenta, tecleada) : tecleada;
}

}  // namespace contrasenas
