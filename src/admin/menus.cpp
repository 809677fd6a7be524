#include "admin/menus.h"

#include "core/conexion.h"
#include "core/huella_filas.h"

namespace menus {

namespace {
const QString kEntradaBorrada = QStringLiteral(
    "Otro usuario ha borrado esta entrada del menú después de que usted la abriera. No se ha grabado nada.");
}  // namespace

QString textoEntradaCambiada(const CambioAjeno& cambio)
{
    if (cambio.borrado)
        return kEntradaBorrada;
    return QStringLiteral("%1 ha grabado cambios en esta entrada del menú después de que usted la abriera.\n\nNo se "
                          "ha grabado nada, para no sustituir lo que grabó el otro usuario. Copie lo que necesite, "
                          "pulse \"Cancelar\" y vuelva a pulsar \"Editar\" en esta entrada para ver cómo ha quedado.")
        .arg(cambio.autor.isEmpty() ? QStringLiteral("Otro usuario") : cambio.autor);
}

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

namespace {

int codigoTipo(Conexion& c, bool bloquear)
{
    // The types' codes are 1 to 9: a locking read of that range of the key makes a second creation wait
    // for the first and read the code it took.
    const QVariant max = c.consulta(QStringLiteral("SELECT MAX(CODIGO) AS M FROM APP_MENUS WHERE CODIGO BETWEEN 1 "
                                                   "AND 9 AND NIVEL = 0") +
                                    (bloquear ? QStringLiteral(" FOR UPDATE") : QString()))
                             .Fields("M");
    const int codigo = max.isNull() || !max.isValid() ? 1 : max.toInt() + 1;
    if (codigo > 9)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("No caben más de nueve tipos de menú."));
    return codigo;
}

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

int siguienteCodigoTipo(Conexion& c)
{
    return codigoTipo(c, false);
}

int crearTipo(Conexion& c, const QString& descripcion)
{
    if (descripcion.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("El tipo de menú necesita un nombre."));
    int codigo = 0;
    try {
        // A deadlock's victim (two creations over an empty range) is done again whole.
        Reintenta_Transaccion(c, [&] {
            codigo = codigoTipo(c, true);
            c.ejecuta(
                "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, ORDEN, DEFECTO, VERSION) "
                "VALUES (?, ?, 0, 0, 0, 0, 1)",
                {codigo, descripcion.trimmed()});
        });
    } catch (const ErrorEjecucion& e) {
        // A code another session took all the same (inside a caller's transaction): said in Spanish.
        if (e.error().nativo() != 1062 && e.error().nativo() != 1213)
            throw;
        c.limpiarErrores();
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Otro usuario estaba creando a la vez un tipo de menú con el mismo "
                                            "código. No se ha grabado nada: vuelva a crearlo."));
    }
    return codigo;
}

QString lecturaEntrada()
{
    return QStringLiteral("SELECT CODIGO, PADRE, NIVEL, FORMULARIO, DESCRIPCION, DEFECTO, GRABADO_POR FROM APP_MENUS "
                          "WHERE CODIGO = ?");
}

int guardar(Conexion& c, const Entrada& e, const QVector<int>& ordenHermanos, bool nueva, const QByteArray& leida)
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
            throw ErrorEjecucion(errores::kTipoNoValido, kEntradaBorrada);
        if (!leida.isEmpty())
            if (auto cambio = cambioAjeno(c, lecturaEntrada(), {e.codigo}, leida))
                throw RegistroCambiado(QStringLiteral("esta entrada del menú"), *cambio);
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
