#include "admin/permisos.h"

#include "core/conexion.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace permisos {

namespace {

QChar letra(const QVariant& v)
{
    const QString s = v.toString();
    return s == QStringLiteral("S") || s == QStringLiteral("L") ? s.front() : QChar('N');
}

QChar alternada(QChar v)
{
    return v == QChar('N') ? QChar('S') : QChar('N');
}

// The rows after `fila` that lie in its branch: in depth-first order the branch is the run of deeper entries.
QVector<int> rama(const QVector<Entrada>& e, int fila)
{
    QVector<int> r;
    const int nivel = e[fila].nivel;
    for (int i = fila + 1; i < e.size() && e[i].nivel > nivel; ++i)
        r << i;
    return r;
}

void cargarValores(Conexion& c, Matriz& m, const QString& sql)
{
    QHash<int, int> filaDe;
    for (int i = 0; i < m.entradas.size(); ++i)
        filaDe.insert(m.entradas[i].codigo, i);
    m.valores = QVector<QVector<QChar>>(m.entradas.size(), QVector<QChar>(m.claves.size(), QChar('N')));
    for (int k = 0; k < m.claves.size(); ++k) {
        for (Recordset rs = c.consulta(sql, {m.claves[k]}); !rs.Eof(); rs.MoveNext()) {
            const auto f = filaDe.constFind(rs.Fields(0).toInt());
            if (f != filaDe.constEnd())
                m.valores[*f][k] = letra(rs.Fields(1));
        }
    }
}

void insertar(Conexion& c, const QString& sql, const Matriz& m, int k, int clave)
{
    for (int i = 0; i < m.entradas.size(); ++i)
        c.ejecuta(sql, {clave, m.entradas[i].codigo, QString(m.valores[i][k])});
}

}  // namespace

QVector<Entrada> arbol(Conexion& c)
{
    Recordset rs = c.consulta("SELECT CODIGO, NIVEL, PADRE, DESCRIPCION FROM APP_MENUS ORDER BY ORDEN, CODIGO");
    QHash<int, QVector<Entrada>> porPadre;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Entrada e{rs.Fields("CODIGO").toInt(), rs.Fields("NIVEL").toInt(), rs.Fields("PADRE").toInt(),
                        rs.Fields("DESCRIPCION").toString()};
        porPadre[e.padre].push_back(e);
    }
    QVector<Entrada> r;
    // Depth first with an explicit stack; an entry is listed once even if the table names it twice.
    QVector<std::pair<int, int>> pila{{0, 0}};
    QSet<int> vistos;
    while (!pila.isEmpty()) {
        auto& [padre, i] = pila.back();
        const QVector<Entrada>& h = porPadre[padre];
        if (i >= h.size()) {
            pila.pop_back();
            continue;
        }
        const Entrada e = h[i++];
        if (vistos.contains(e.codigo))
            continue;
        vistos.insert(e.codigo);
        r.push_back(e);
        pila.push_back({e.codigo, 0});
    }
    return r;
}

QString sangria(int nivel)
{
    if (nivel < 1 || nivel > 9)
        return {};
    return QString(8 * nivel - 4, ' ') + QStringLiteral("|---");
}

void cambiarEnPerfil(Matriz& m, int fila, int columna)
{
    const QChar nuevo = alternada(m.valores[fila][columna]);
    m.valores[fila][columna] = nuevo;
    for (int i : rama(m.entradas, fila))
        m.valores[i][columna] = nuevo;
}

void cambiarEnUsuario(Matriz& m, int fila, int columna)
{
    cambiarEnPerfil(m, fila, columna);
    const QChar nuevo = m.valores[fila][columna];
    // The ancestors come before the entry, each the nearest earlier row one level up.
    int nivel = m.entradas[fila].nivel;
    for (int i = fila - 1; i >= 0 && nivel > 0; --i) {
        if (m.entradas[i].nivel < nivel) {
            m.valores[i][columna] = nuevo;
            nivel = m.entradas[i].nivel;
        }
    }
}

Matriz cargarPerfiles(Conexion& c)
{
    Matriz m;
    m.entradas = arbol(c);
    for (Recordset rs = c.consulta("SELECT ID, DESCRIPCION FROM USU_PERFILES ORDER BY ID"); !rs.Eof(); rs.MoveNext()) {
        m.claves << rs.Fields("ID").toInt();
        m.cabeceras << rs.Fields("DESCRIPCION").toString();
    }
    cargarValores(c, m, "SELECT CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = ?");
    return m;
}

Matriz cargarUsuario(Conexion& c, int usuario)
{
    Matriz m;
    m.usuario = usuario;
    m.entradas = arbol(c);
    for (Recordset rs = c.consulta("SELECT ID, CODIGO FROM USU_USUARIOS WHERE ID = ? AND ? BETWEEN FECHA_INICIO AND "
                                   "FECHA_FIN ORDER BY FECHA_INICIO",
                                   {usuario, QDate::currentDate()});
         !rs.Eof(); rs.MoveNext()) {
        m.claves << rs.Fields("ID").toInt();
        m.cabeceras << rs.Fields("CODIGO").toString();
    }
    cargarValores(c, m, "SELECT ID_MENU, VALOR FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?");
    return m;
}

namespace {

// The matrix as stored now, read after the rights rows were locked for the caller's transaction: the
// locking read makes the reads that follow see what other sessions committed.
bool sigueComoLeida(const Matriz& actual, const Matriz& leida)
{
    if (actual.claves != leida.claves || actual.valores != leida.valores ||
        actual.entradas.size() != leida.entradas.size())
        return false;
    for (int i = 0; i < actual.entradas.size(); ++i)
        if (actual.entradas[i].codigo != leida.entradas[i].codigo)
            return false;
    return true;
}

}  // namespace

bool guardarPerfiles(Conexion& c, const Matriz& m, const Matriz* leida)
{
    Transaccion t(c);
    if (leida) {
        c.consulta("SELECT COUNT(*) FROM USU_PERFILES_MENUS FOR UPDATE");
        if (!sigueComoLeida(cargarPerfiles(c), *leida))
            return false;
    }
    c.ejecuta("DELETE FROM USU_PERFILES_MENUS");
    for (int k = 0; k < m.claves.size(); ++k)
        insertar(c, "INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES (?, ?, ?)", m, k,
                 m.claves[k]);
    t.commit();
    return true;
}

bool guardarUsuario(Conexion& c, const Matriz& m, const Matriz* leida)
{
    if (m.claves.isEmpty() || m.usuario <= 0)
        throw ErrorEjecucion(
            errores::kTipoNoValido,
            QStringLiteral("El usuario no tiene ninguna fila vigente hoy: sus permisos no se graban."));
    Transaccion t(c);
    if (leida) {
        c.consulta("SELECT COUNT(*) FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ? FOR UPDATE", {m.usuario});
        if (!sigueComoLeida(cargarUsuario(c, m.usuario), *leida))
            return false;
    }
    c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {m.usuario});
    // Every column is a row of the same user: the last one shown decides.
    for (int k = 0; k < m.claves.size(); ++k)
        insertar(c,
                 "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (?, ?, ?) "
                 "ON DUPLICATE KEY UPDATE VALOR = VALUES(VALOR)",
                 m, k, m.usuario);
    t.commit();
    return true;
}

}  // namespace permisos
