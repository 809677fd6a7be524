#include "sync/usuarios_sinc.h"

#include "admin/usuarios.h"
#include "core/conexion.h"
#include "core/cuentas_bd.h"
#include "sync/copia_filas.h"

#include <QSet>
#include <optional>

namespace sinc {
namespace {

struct Usuarios {
    QStringList columnas;
    QHash<QString, QVector<QVariant>> filas;  // by ID, CODIGO and FECHA_INICIO
    QSet<QString> codigos;
    int id = -1, codigo = -1, inicio = -1;  // the key's columns
};

Usuarios leerUsuarios(Conexion& c, const QStringList& columnas)
{
    const Recordset r = c.consulta(QStringLiteral("SELECT `") + columnas.join(QStringLiteral("`, `")) +
                                   QStringLiteral("` FROM USU_USUARIOS WHERE NOT (BINARY CODIGO <=> BINARY 'Admin')"));
    Usuarios u;
    u.columnas = columnas;
    const int id = r.FieldIndex(QStringLiteral("ID"));
    const int codigo = r.FieldIndex(QStringLiteral("CODIGO"));
    const int inicio = r.FieldIndex(QStringLiteral("FECHA_INICIO"));
    for (long i = 0; i < r.RecordCount(); ++i) {
        QVector<QVariant> fila;
        for (int j = 0; j < r.FieldCount(); ++j)
            fila << r.valor(i, j);
        const QString clave = fila[id].toString() + QLatin1Char('\x1f') + fila[codigo].toString() +
                              QLatin1Char('\x1f') + fila[inicio].toString();
        u.filas.insert(clave, fila);
        u.id = id;
        u.codigo = codigo;
        u.inicio = inicio;
        u.codigos.insert(fila[codigo].toString());
    }
    return u;
}

// Audit columns follow the writer; they tell nothing about a change of the user.
bool iguales(const QStringList& columnas, const QVector<QVariant>& a, const QVector<QVariant>& b)
{
    for (int j = 0; j < columnas.size(); ++j) {
        if (columnas[j] == QLatin1String("USUARIO") || columnas[j] == QLatin1String("FEULTMOD"))
            continue;
        if (!a[j].isNull() && !b[j].isNull() && a[j] != b[j])
            return false;
    }
    return true;
}

}  // namespace

namespace {

// An account statement done by the copy, and how to put the account back as it was.
struct Hecho {
    enum Tipo { Creada, Cambiada, Adoptada } tipo;
    QString cuenta;
    std::optional<cuentas_bd::Autenticacion> antes;  // of a changed account, when the server hands it out
};

// The authentication of an account of `c`; none when its password is of an earlier version, whose digest the
// server never hands out.
std::optional<cuentas_bd::Autenticacion> autenticacionDe(Conexion& c, const QString& cuenta)
{
    try {
        return cuentas_bd::autenticacion(c, cuenta);
    } catch (const ErrorEjecucion& e) {
        if (!cuentas_bd::esPasswordAnterior(e))
            throw;
        c.limpiarErrores();
        return std::nullopt;
    }
}

// Puts back what the copy did to the accounts, newest first; what cannot be put back stays as it is (the
// copy's own error is the one the user reads).
void deshacer(Conexion& destino, const QList<Hecho>& hechos)
{
    for (auto it = hechos.crbegin(); it != hechos.crend(); ++it) {
        try {
            switch (it->tipo) {
            case Hecho::Creada:
                cuentas_bd::borrar(destino, it->cuenta);
                break;
            case Hecho::Cambiada:
                // An account of an earlier version keeps the origin's password, the same user's.
                if (it->antes)
                    cuentas_bd::copiar(destino, it->cuenta, *it->antes);
                break;
            case Hecho::Adoptada:
                cuentas_bd::soltar(destino, it->cuenta);
                break;
            }
        } catch (const ErrorEjecucion&) {
            destino.limpiarErrores();
        }
    }
}

// The account routines refuse with SQLSTATE 45000, saying why in their message.
QString motivoDe(const ErrorEjecucion& e)
{
    for (const ErrorProveedor& p : e.error().proveedor)
        if (p.numero == 1644)
            return p.descripcion;
    return {};
}

}  // namespace

QString pasoSinCuenta()
{
    return QStringLiteral(
        "Para que entren en esta máquina: cuando la base de datos que usa la cuenta ya no se usa (la que tenía "
        "esta máquina antes de crearla de nuevo, por ejemplo), el administrador del servidor de base de datos de "
        "esta máquina borra esa base de datos, o la cuenta con la orden que se indica, y después se repite esta "
        "sincronización inicial, que hace la cuenta con la password del servidor central. Si la base de datos se "
        "sigue usando, esta ha de estar en un servidor de base de datos propio. Mientras tanto esos usuarios no "
        "pueden entrar ni sincronizar en esta máquina.");
}

QString pasoSinConvertir()
{
    return QStringLiteral(
        "Para que entren en esta máquina: cada uno de ellos entra una vez en VELMO conectado al servidor central, "
        "lo que pone su password en la forma actual, y después se repite esta sincronización inicial. Mientras "
        "tanto no pueden entrar ni sincronizar en esta máquina.");
}

CuentasCopiadas Copia_Usuarios(Contexto& ctx, bool conCuentas)
{
    // The stored hashes are no session's to read or write: they go with the accounts, from one account
    // routine to the other (below); without the accounts the destination's rows keep theirs.
    // The destination's columns name the read of the origin, which fails on a column its table lacks.
    QStringList columnas = conCuentas ? columnasComunes(ctx, QStringLiteral("USU_USUARIOS"))
                                      : columnasDe(*ctx.destino, QStringLiteral("USU_USUARIOS"));
    const QStringList legibles = usuarios::columnasLegibles(*ctx.destino);
    columnas.removeIf([&](const QString& c) { return !legibles.contains(c, Qt::CaseInsensitive); });
    const Usuarios origen = leerUsuarios(*ctx.origen, columnas);
    const Usuarios destino = leerUsuarios(*ctx.destino, columnas);
    QStringList marcas;
    QStringList actualiza;
    for (const QString& c : origen.columnas) {
        marcas << QStringLiteral("?");
        actualiza << c + QStringLiteral(" = VALUES(") + c + QLatin1Char(')');
    }
    const QString inserta = QStringLiteral("INSERT INTO USU_USUARIOS (") + origen.columnas.join(QLatin1Char(',')) +
                            QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) +
                            QStringLiteral(") ON DUPLICATE KEY UPDATE ") + actualiza.join(QLatin1Char(','));
    // A code names its account whatever its case ("Eva" and "EVA" are one account, EVA$...): a user of
    // the destination whose account the origin still has keeps it, even where the users window of one
    // database kept the code as typed and the first-run set-up of the other in capitals.
    QSet<QString> cuentasOrigen;
    for (const QString& codigo : origen.codigos)
        cuentasOrigen.insert(usuarios::cuentaDe(codigo));
    QStringList quitados;
    for (const QString& codigo : destino.codigos)
        if (!cuentasOrigen.contains(usuarios::cuentaDe(codigo)))
            quitados << codigo;

    // The accounts first: their statements commit on their own. Each one done is kept with the way back.
    CuentasCopiadas resultado;
    QList<Hecho> hechos;
    QStringList codigos = conCuentas ? QStringList(origen.codigos.cbegin(), origen.codigos.cend()) : QStringList();
    codigos.sort();
    try {
        for (const QString& codigo : std::as_const(codigos)) {
            const QString cuenta = usuarios::cuentaDe(codigo);
            if (codigo.trimmed().isEmpty() || cuenta == QLatin1String("-999"))
                continue;
            const QString nombrado = codigo + QStringLiteral(" (cuenta ") + cuenta + QLatin1Char(')');
            const std::optional<cuentas_bd::Autenticacion> origenSuya = autenticacionDe(*ctx.origen, cuenta);
            if (!origenSuya) {
                resultado.sinConvertir << nombrado;
                continue;
            }
            const cuentas_bd::Autenticacion& suya = *origenSuya;
            const cuentas_bd::Situacion aqui = cuentas_bd::situacion(*ctx.destino, cuenta);
            if (aqui == cuentas_bd::Situacion::DeEstaBase) {
                const std::optional<cuentas_bd::Autenticacion> antes = autenticacionDe(*ctx.destino, cuenta);
                cuentas_bd::copiar(*ctx.destino, cuenta, suya);
                hechos << Hecho{Hecho::Cambiada, cuenta, antes};
                resultado.hechas << codigo;
            } else if (aqui == cuentas_bd::Situacion::Ninguna) {
                cuentas_bd::copiar(*ctx.destino, cuenta, suya);
                hechos << Hecho{Hecho::Creada, cuenta, {}};
                resultado.hechas << codigo;
            } else if (const QString motivo = cuentas_bd::motivoAjena(*ctx.destino, cuenta); !motivo.isEmpty()) {
                // Another database of this server still uses it, or it is not one the application may take:
                // it stays as it is and its user is named, with the order that frees the name.
                resultado.sinCuenta << nombrado + QStringLiteral(": ") + motivo +
                                           QStringLiteral(" (DROP USER '") + cuenta + QStringLiteral("'@'%')");
            } else {
                // Left by a database of this server that no longer exists: this database takes it when it
                // opens with the origin's password for that user; the server compares the two.
                try {
                    cuentas_bd::adoptarUsuario(*ctx.destino, cuenta, suya);
                    hechos << Hecho{Hecho::Adoptada, cuenta, {}};
                    resultado.adoptadas << nombrado;
                } catch (const ErrorEjecucion& e) {
                    const QString motivo = motivoDe(e);
                    if (motivo.isEmpty())
                        throw;
                    ctx.destino->limpiarErrores();
                    resultado.sinCuenta << nombrado + QStringLiteral(": ") + motivo + QStringLiteral(" (DROP USER '") +
                                               cuenta + QStringLiteral("'@'%')");
                }
            }
        }
        // The rows and each user's stored hash, handed by the origin's account routine to the destination's,
        // in one transaction.
        Transaccion t(*ctx.destino);
        // A period of a user the origin does not have goes too (the destination's own first row of a
        // user the origin has under another start date would leave two periods open at once).
        for (auto it = destino.filas.cbegin(); it != destino.filas.cend(); ++it)
            if (!origen.filas.contains(it.key()))
                ctx.destino->ejecuta(
                    QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID = ? AND CODIGO = ? AND FECHA_INICIO = ?"),
                    {(*it)[destino.id], (*it)[destino.codigo], (*it)[destino.inicio]});
        for (auto it = origen.filas.cbegin(); it != origen.filas.cend(); ++it) {
            const auto aqui = destino.filas.constFind(it.key());
            if (aqui == destino.filas.cend() || !iguales(origen.columnas, *aqui, *it))
                ctx.destino->ejecuta(inserta, *it);
        }
        QSet<int> ids;
        for (auto it = origen.filas.cbegin(); conCuentas && it != origen.filas.cend(); ++it)
            ids.insert((*it)[origen.id].toInt());
        for (const int id : ids)
            if (const QString hash = cuentas_bd::hashParaCopia(*ctx.origen, id); !hash.isEmpty())
                cuentas_bd::ponerHash(*ctx.destino, id, hash);
        t.commit();
    } catch (...) {
        // The rows' transaction, if open, was rolled back as it went out of scope.
        deshacer(*ctx.destino, hechos);
        throw;
    }
    // The users the origin no longer has lost their rows with the commit; their accounts go now.
    for (const QString& codigo : quitados)
        if (!codigo.trimmed().isEmpty())
            cuentas_bd::borrar(*ctx.destino, usuarios::cuentaDe(codigo));
    return resultado;
}

QString motivoSinEntrada(Contexto& ctx, bool conCuentas)
{
    (void)conCuentas;
    const QString codigo = ctx.usuario.trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("Admin"))
        return {};
    const Recordset r = ctx.origen->consulta(
        QStringLiteral("SELECT COUNT(*) FROM USU_USUARIOS WHERE UPPER(TRIM(CODIGO)) = ? "
                       "AND CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN"),
        {codigo.toUpper()});
    if (r.valor(0, 0).toLongLong() > 0)
        return {};
    return QStringLiteral(
               "No se ha realizado la sincronización inicial: su usuario %1 no está vigente en el servidor central, "
               "y la copia de los usuarios lo quitaría de esta máquina con su cuenta: nadie podría entrar en ella. "
               "Nada se ha modificado.\r\n\r\nLance la sincronización inicial con el usuario administrador de la "
               "firma, el mismo que administra esta máquina, o pida al administrador que revise su usuario en el "
               "servidor central.")
        .arg(codigo);
}

}  // namespace sinc
