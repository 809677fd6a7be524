#include "core/consultas_usuario.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/utilidades.h"

#include <QVector>

namespace {

struct Consulta {
    QString condicion;
    QVariant valor;
};

// Reads one column of the first row of a lookup, or nothing when no row came back (or the handler
// answered Ignore to a failure).
std::optional<QVariant> primeraFila(const Consulta& c, const QString& columna)
{
    const QString sql = QStringLiteral("SELECT A.ID, A.INICIALES, B.NIVEL FROM USU_USUARIOS A, USU_PERFILES B WHERE ") +
                        c.condicion + QStringLiteral(" AND B.ID = A.PERFIL");
    Recordset rs = Consulta_Controlada(sql, {c.valor});
    if (!rs.estaAbierto() || rs.Eof())
        return std::nullopt;
    auto v = trap([&] { return rs.Fields(columna); });
    rs.Close();
    return v ? *v : QVariant();
}

// Identifiers are numbers: text that is not a whole number names no identifier.
std::optional<long long> comoEntero(const QString& texto)
{
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

bool esUsuario(const QVariant& campo, int usuario)
{
    if (campo.isNull())
        return false;
    const auto n = comoEntero(campo.toString());
    return n && *n == usuario;
}

}  // namespace

QString Dame_Valor_Usuario(const QString& valor, int modo)
{
    Proceso p(QStringLiteral("Dame_Valor_Usuario"));
    const QString v = valor.trimmed();
    if (v.isEmpty() || modo < 1 || modo > 3)
        return {};

    QVector<Consulta> consultas;
    QString columna;
    if (modo == 1) {
        consultas = {{QStringLiteral("A.INICIALES = ?"), v}, {QStringLiteral("A.CODIGO = ?"), v}};
        columna = QStringLiteral("ID");
    } else {
        if (const auto id = comoEntero(v))
            consultas.append({QStringLiteral("A.ID = ?"), *id});
        consultas.append({QStringLiteral("A.CODIGO = ?"), v});
        consultas.append({QStringLiteral("A.INICIALES = ?"), v});
        columna = modo == 2 ? QStringLiteral("INICIALES") : QStringLiteral("NIVEL");
    }

    for (const Consulta& c : consultas) {
        const auto leido = primeraFila(c, columna);
        if (!leido)
            continue;
        return leido->isNull() ? QString() : leido->toString();
    }
    return {};
}

int Dame_Proyectos_Usuario(int usuario, QString& lista, int cliente)
{
    Proceso p(QStringLiteral("Dame_Proyectos_Usuario"));
    int cuenta = 0;
    try {
        QString sql = QStringLiteral(
            "SELECT ID, CODIGO, DESCRIPCION, FECHA_CIERRE, USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, GERENTE, "
            "JEFE_EQUIPO, SOCIO "
            "FROM USU_PROYECTOS WHERE ID IN (SELECT ID FROM USU_PROYECTOS "
            "WHERE USUARIOS_PERMITIDOS LIKE CONCAT('%', ?, '%') OR GERENTE = ? OR JEFE_EQUIPO = ? OR SOCIO = ?)");
        QVector<QVariant> parametros{QString::number(usuario), usuario, usuario, usuario};
        if (cliente != -1) {
            sql += QStringLiteral(" AND CLIENTE = ?");
            parametros.append(cliente);
        }
        Recordset rs = Consulta_Controlada(sql, parametros);
        while (rs.estaAbierto() && !rs.Eof()) {
            // The identifier of a matching project, empty for a row the search found only as a substring.
            const auto proyecto = trap([&] {
                const QString id = rs.Fields("ID").toString();
                if (esUsuario(rs.Fields("GERENTE"), usuario) || esUsuario(rs.Fields("SOCIO"), usuario) ||
                    esUsuario(rs.Fields("JEFE_EQUIPO"), usuario))
                    return id;
                const QVariant permitidos = rs.Fields("USUARIOS_PERMITIDOS");
                if (permitidos.isNull())
                    return QString();
                const QString texto = permitidos.toString();
                const QString estados = rs.Fields("USUARIOS_PERMITIDOS_TIPO").toString();
                const int n = Cuenta_Tokens(texto, QStringLiteral("$"));
                // The first entry of the user counts, with its state: a denied member is out of the team, and
                // so is one whose state the list lacks or garbles (a row with no list of states at all, from
                // before the states, lets every listed user in), as the server counts it.
                for (int i = 1; i <= n + 1; ++i)
                    if (esUsuario(Dame_Token(texto, i, QStringLiteral("$")), usuario)) {
                        const QString estado = Dame_Token(estados, i, QStringLiteral("$")).trimmed();
                        const bool dentro = estados.trimmed().isEmpty() || estado == QLatin1String("0") ||
                                            estado == QLatin1String("1");
                        return dentro ? id : QString();
                    }
                return QString();
            });
            if (proyecto && !proyecto->isEmpty()) {
                ++cuenta;
                lista += *proyecto + QLatin1Char(',');
            }
            rs.MoveNext();
        }
    } catch (const Abortar&) {
        // Abort leaves this lookup only: the caller gets no projects and goes on.
        cuenta = 0;
    }
    if (!lista.isEmpty() && lista.endsWith(QLatin1Char(',')))
        lista.chop(1);
    return cuenta;
}
