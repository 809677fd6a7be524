#include "mainwin/menus.h"

#include "core/conexion.h"
#include "core/sql_maestra.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace menus {

namespace {

const QString kColumnas =
    QStringLiteral("SELECT b.CODIGO, b.DESCRIPCION, b.PADRE, b.NIVEL, b.ORDEN, b.ESPECIAL, b.FORMULARIO");

// The permitted entries as a derived table `m`. UNION (not UNION ALL): an entry granted per user and
// per project is the same APP_MENUS row twice, and must count once.
QString permitidas(const Derechos& d, QVector<QVariant>& p)
{
    QString sql = kColumnas + QStringLiteral(
                                  " FROM USU_USUARIOS_MENUS a JOIN APP_MENUS b ON b.CODIGO = a.ID_MENU"
                                  " WHERE a.VALOR IN ('S', 'L') AND b.PROYECTO = 0 AND a.ID_USUARIO = ?");
    p << d.usuario;
    if (d.proyecto) {
        sql += QStringLiteral(" UNION ") + kColumnas +
               QStringLiteral(
                   " FROM USU_USUARIO_MENU_PROYECTO a JOIN APP_MENUS b ON b.CODIGO = a.ID_MENU"
                   " WHERE a.ID_USUARIO = ? AND a.ID_PROYECTO = ?");
        p << d.usuario << *d.proyecto;
    }
    return QStringLiteral("(") + sql + QStringLiteral(") m");
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QList<Entrada> leer(const QString& sql, const QVector<QVariant>& p)
{
    QList<Entrada> out;
    Recordset rs = Consulta_Controlada(sql, p);
    if (!rs.estaAbierto())
        return out;
    for (; !rs.Eof(); rs.MoveNext()) {
        Entrada e;
        e.codigo = texto(rs.Fields("CODIGO"));
        e.descripcion = texto(rs.Fields("DESCRIPCION"));
        e.padre = texto(rs.Fields("PADRE"));
        e.nivel = rs.Fields("NIVEL").toInt();
        e.orden = rs.Fields("ORDEN").toInt();
        const QVariant especial = rs.Fields("ESPECIAL");
        e.especial = !especial.isNull() && especial.toInt() == 1;
        out.append(e);
    }
    rs.Close();
    return out;
}

std::optional<long long> comoCodigo(const QString& codigo)
{
    bool ok = false;
    const long long n = codigo.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

}  // namespace

QList<Entrada> tiposUsuario(int usuario)
{
    QVector<QVariant> p;
    const QString sql = QStringLiteral("SELECT * FROM ") + permitidas({usuario, std::nullopt}, p) +
                        QStringLiteral(" WHERE m.NIVEL = 0 ORDER BY m.ORDEN, m.CODIGO");
    return leer(sql, p);
}

QList<Entrada> tiposProyecto(int usuario, int proyecto)
{
    const QString sql =
        kColumnas + QStringLiteral(
                        " FROM USU_USUARIO_MENU_PROYECTO a JOIN APP_MENUS b ON b.CODIGO = a.ID_MENU"
                        " WHERE b.NIVEL = 0 AND a.ID_USUARIO = ? AND a.ID_PROYECTO = ? ORDER BY b.ORDEN, b.CODIGO");
    return leer(sql, {usuario, proyecto});
}

bool hayMenusDeProyecto()
{
    return !leer(kColumnas + QStringLiteral(" FROM APP_MENUS b WHERE b.PROYECTO = 1 LIMIT 1"), {}).isEmpty();
}

QList<Entrada> entradasNivel1(const Derechos& d, const QString& tipo)
{
    const auto t = comoCodigo(tipo);
    if (!t)
        return {};
    QVector<QVariant> p;
    const QString sql = QStringLiteral("SELECT * FROM ") + permitidas(d, p) +
                        QStringLiteral(" WHERE m.NIVEL = 1 AND m.PADRE = ? ORDER BY m.ORDEN, m.CODIGO");
    p << *t;
    return leer(sql, p);
}

QList<Entrada> arbolEntrada(const Derechos& d, const QString& codigo)
{
    const auto c = comoCodigo(codigo);
    if (!c)
        return {};
    // Codes are hierarchical: the parent of every deeper entry begins with its level-1 ancestor's code.
    QVector<QVariant> p;
    const QString sql = QStringLiteral("SELECT * FROM ") + permitidas(d, p) +
                        QStringLiteral(
                            " WHERE (m.NIVEL = 2 AND m.PADRE = ?)"
                            " OR (m.NIVEL > 2 AND LEFT(CAST(m.PADRE AS CHAR), ?) = ?)"
                            " ORDER BY m.NIVEL, m.PADRE, m.ORDEN, m.CODIGO");
    const QString clave = QString::number(*c);
    p << *c << static_cast<int>(clave.size()) << clave;

    QList<Entrada> out;
    QSet<QString> puestos;
    for (const Entrada& e : leer(sql, p)) {
        if (e.nivel > 2 && !puestos.contains(e.padre))
            continue;
        puestos.insert(e.codigo);
        out.append(e);
    }
    return out;
}

bool esEspecial(const QString& codigo)
{
    const auto c = comoCodigo(codigo);
    if (!c)
        return false;
    Recordset rs = Consulta_Controlada(QStringLiteral("SELECT ESPECIAL FROM APP_MENUS WHERE CODIGO = ?"), {*c});
    if (!rs.estaAbierto() || rs.Eof())
        return false;
    const QVariant e = rs.Fields("ESPECIAL");
    rs.Close();
    return !e.isNull() && e.toInt() == 1;
}

std::optional<Destino> destino(const QString& codigo)
{
    const auto c = comoCodigo(codigo);
    if (!c)
        return std::nullopt;
    Recordset rs =
        Consulta_Controlada(QStringLiteral("SELECT FORMULARIO, PARAMETROS FROM APP_MENUS WHERE CODIGO = ?"), {*c});
    if (!rs.estaAbierto() || rs.Eof())
        return std::nullopt;
    Destino d;
    const QVariant f = rs.Fields("FORMULARIO");
    if (!f.isNull())
        d.formulario = f.toString();
    d.parametros = rs.Fields("PARAMETROS");
    rs.Close();
    return d;
}

QString parametroMenu(const QVariant& parametros)
{
    if (parametros.isNull())
        return {};
    const QString p = parametros.toString();
    if (!p.startsWith(QLatin1String("SQL:"), Qt::CaseSensitive))
        return p;
    int tipo = 0;
    bool marca = false;
    QString fecha;
    return Dame_SQL_Maestra(p.mid(4), tipo, marca, fecha, false);
}

bool formularioPermitido(const Derechos& d, const QString& formulario)
{
    QVector<QVariant> p;
    const QString sql =
        QStringLiteral("SELECT * FROM ") + permitidas(d, p) + QStringLiteral(" WHERE m.FORMULARIO = ? LIMIT 1");
    p << formulario;
    return !leer(sql, p).isEmpty();
}

bool formularioDeMenu(const QString& formulario)
{
    Recordset rs =
        Consulta_Controlada(QStringLiteral("SELECT CODIGO FROM APP_MENUS WHERE FORMULARIO = ? LIMIT 1"), {formulario});
    const bool hay = rs.estaAbierto() && !rs.Eof();
    rs.Close();
    return hay;
}

QString tituloFormulario(const QString& formulario)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT DESCRIPCION FROM APP_MENUS WHERE FORMULARIO = ? ORDER BY CODIGO LIMIT 1"), {formulario});
    return rs.estaAbierto() && !rs.Eof() ? rs.Fields("DESCRIPCION").toString().trimmed() : QString();
}

}  // namespace menus
