#include "admin/menus.h"

#include "core/conexion.h"

namespace menus {

QVector<Entrada> hijos(Conexion& c, int padre)
{
    QVector<Entrada> r;
    for (Recordset rs = c.consulta("SELECT CODIGO, DESCRIPCION, NIVEL, PADRE, FORMULARIO, DEFECTO FROM APP_MENUS "
                                   "WHERE PADRE = ? ORDER BY ORDEN, CODIGO",
                                   {padre});
         !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields("CODIGO").toInt(), rs.Fields("DESCRIPCION").toString(), rs.Fields("NIVEL").toInt(),
                     rs.Fields("PADRE").toInt(), rs.Fields("FORMULARIO").toString(),
                     rs.Fields("DEFECTO").toInt() == 1});
    return r;
}

int siguienteCodigoTipo(Conexion& c)
{
    const QVariant max = c.consulta("SELECT MAX(CODIGO) AS M FROM APP_MENUS WHERE NIVEL = 0").Fields("M");
    const int codigo = max.isNull() || !max.isValid() ? 1 : max.toInt() + 1;
    if (codigo > 9)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("No caben más de nueve tipos de menú."));
    return codigo;
}

namespace {

int codigoHijo(Conexion& c, int padre, int nivelPadre, bool bloquear)
{
    if (nivelPadre + 1 > kNivelMaximo)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("El menú no admite entradas por debajo del nivel %1.").arg(kNivelMaximo));
    const QVariant max =
        c.consulta(QStringLiteral("SELECT MAX(CODIGO) AS M FROM APP_MENUS WHERE PADRE = ? AND NIVEL = ?") +
                       (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                   {padre, nivelPadre + 1})
            .Fields("M");
    if (max.isNull() || !max.isValid())
        return padre * 100;
    if (max.toInt() % 100 == 99)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Esta entrada ya tiene cien entradas por debajo."));
    return max.toInt() + 1;
}

}  // namespace

int siguienteCodigoHijo(Conexion& c, int padre, int nivelPadre)
{
    return codigoHijo(c, padre, nivelPadre, false);
}

int crearTipo(Conexion& c, const QString& descripcion)
{
    if (descripcion.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("El tipo de menú necesita un nombre."));
    Transaccion t(c);
    const int codigo = siguienteCodigoTipo(c);
    c.ejecuta(
        "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, DEFECTO, VERSION) "
        "VALUES (?, ?, 0, 0, 0, 0, 1)",
        {codigo, descripcion.trimmed()});
    t.commit();
    return codigo;
}

int guardar(Conexion& c, const Entrada& e, const QVector<int>& ordenHermanos, bool nueva)
{
    if (e.formulario.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("INDICA UN FORMULARIO"));
    Transaccion t(c);
    int codigo = e.codigo;
    if (nueva) {
        // The parent's row is the lock two creations under it queue on: the second reads the first's code.
        if (c.consulta("SELECT CODIGO FROM APP_MENUS WHERE CODIGO = ? FOR UPDATE", {e.padre}).Eof())
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("Otro usuario ha borrado la entrada de la que cuelga esta nueva "
                                                "entrada. No se ha grabado nada."));
        // A locking read: it sees the entries other sessions committed while this one waited.
        codigo = codigoHijo(c, e.padre, e.nivel - 1, true);
        c.ejecuta(
            "INSERT INTO APP_MENUS (DESCRIPCION, NIVEL, PADRE, FORMULARIO, DEFECTO, VERSION, CODIGO) "
            "VALUES (?, ?, ?, ?, ?, 1, ?)",
            {e.descripcion, e.nivel, e.padre, e.formulario.trimmed(), e.defecto ? 1 : 0, codigo});
    } else {
        if (c.consulta("SELECT CODIGO FROM APP_MENUS WHERE CODIGO = ? FOR UPDATE", {e.codigo}).Eof())
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("Otro usuario ha borrado esta entrada del menú después de que usted "
                                                "la abriera. No se ha grabado nada."));
        c.ejecuta(
            "UPDATE APP_MENUS SET DESCRIPCION = ?, NIVEL = ?, PADRE = ?, FORMULARIO = ?, DEFECTO = ?, "
            "VERSION = 1 WHERE CODIGO = ?",
            {e.descripcion, e.nivel, e.padre, e.formulario.trimmed(), e.defecto ? 1 : 0, e.codigo});
    }
    for (int p = 0; p < ordenHermanos.size(); ++p)
        c.ejecuta("UPDATE APP_MENUS SET ORDEN = ? WHERE CODIGO = ? AND PADRE = ?",
                  {p, nueva && ordenHermanos[p] == e.codigo ? codigo : ordenHermanos[p], e.padre});
    t.commit();
    return codigo;
}

bool borrar(Conexion& c, int codigo)
{
    Transaccion t(c);
    if (!c.consulta("SELECT 1 FROM APP_MENUS WHERE PADRE = ? LIMIT 1", {codigo}).Eof())
        return false;
    c.ejecuta("DELETE FROM APP_MENUS WHERE CODIGO = ?", {codigo});
    c.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_MENU = ?", {codigo});
    c.ejecuta("DELETE FROM USU_PERFILES_MENUS WHERE CODIGO_MENU = ?", {codigo});
    c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_MENU = ?", {codigo});
    t.commit();
    return true;
}

}  // namespace menus
