#include "accounting/elementos_plan.h"

#include "core/conexion.h"
#include "core/huella_filas.h"

namespace elementos_plan {

using arbol_plan::campo;

namespace {

QChar digito(const QString& clave)
{
    return clave.size() >= 2 ? clave.at(1) : QChar();
}

// A typed code inside LIKE: its own %, _ and the escape character stand for themselves.
QString literalLike(const QString& s)
{
    QString out;
    for (const QChar ch : s) {
        if (ch == '!' || ch == '%' || ch == '_')
            out += '!';
        out += ch;
    }
    return out;
}

bool existe(Conexion& con, const QString& sql, const QVector<QVariant>& p)
{
    return !con.consulta(sql, p).Eof();
}

bool duplicado(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& codigo,
               const QString& bloque)
{
    const auto& t = ctx.tablas;
    switch (tipo) {
        case Tipo::Sumaria:
            return existe(con,
                          "SELECT 1 FROM " + t.sumariaCab +
                              " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND COD_GRUPO = ?",
                          {ctx.plan, ctx.idProyecto, codigo, ctx.grupo});
        case Tipo::SumariaII:
            return existe(con,
                          "SELECT 1 FROM " + t.sumariaIICab +
                              " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND BLOQUE = ? AND COD_GRUPO = ?",
                          {ctx.plan, ctx.idProyecto, codigo, bloque, ctx.grupo});
        case Tipo::Mayor:
        case Tipo::Auxiliar:
            return existe(con,
                          "SELECT 1 FROM " + t.cuentas +
                              " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND CLASE_CTA = ?",
                          {ctx.plan, ctx.idProyecto, codigo, tipo == Tipo::Mayor ? "M" : "A"});
    }
    return false;
}

// Another ledger account whose code begins with `codigo` or is a beginning of it (two characters or
// more): the message that names it, or an empty string.
QString mayorSolapado(Conexion& con, const planes_contables::Contexto& ctx, const QString& codigo)
{
    const QString sql = "SELECT CODIGO FROM " + ctx.tablas.cuentas +
                        " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CLASE_CTA = 'M' AND CODIGO LIKE ? ESCAPE '!' "
                        "ORDER BY CODIGO";
    auto busca = [&](const QString& patron) -> QString {
        Recordset rs = con.consulta(sql, {ctx.plan, ctx.idProyecto, patron});
        return rs.Eof() ? QString()
                        : "La cuenta " + rs.Fields(0).toString() + " existe como cuenta de mayor para esta cuenta.";
    };
    QString m = busca(literalLike(codigo) + "%");
    for (int l = codigo.size() - 1; m.isEmpty() && l >= 2; --l)
        m = busca(literalLike(codigo.left(l)));
    return m;
}

void insertaCuenta(Conexion& con, const planes_contables::Contexto& ctx, const QString& padre, const Elemento& e,
                   const char* clase)
{
    con.ejecuta("INSERT INTO " + ctx.tablas.cuentas +
                    " (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, DESCRIPCION, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA, "
                    "TIPO_CTA, SALDO_ESPERADO, CLASE_CTA) VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?, ?)",
                {ctx.plan, ctx.idProyecto, padre, e.codigo, e.descripcion, e.tipoCta, e.saldoEsperado,
                 QString::fromLatin1(clase)});
}

}  // namespace

Tipo tipoAlta(const QString& clave)
{
    const QChar d = digito(clave);
    if (d == '1')
        return Tipo::SumariaII;
    if (d == '2')
        return Tipo::Mayor;
    if (d == '3' || d == '4')
        return Tipo::Auxiliar;
    return Tipo::Sumaria;
}

Tipo tipoModificacion(const QString& clave)
{
    const QChar d = digito(clave);
    if (d == '2')
        return Tipo::SumariaII;
    if (d == '3')
        return Tipo::Mayor;
    if (d == '4')
        return Tipo::Auxiliar;
    return Tipo::Sumaria;
}

QString validar(Tipo tipo, const Elemento& e)
{
    if (e.codigo.isEmpty())
        return QStringLiteral("El número de Cta./Ref es obligatorio");
    if (e.descripcion.isEmpty())
        return QStringLiteral("El nombre de Cta./Ref es obligatorio");
    if (tipo == Tipo::SumariaII && e.bloque.isEmpty())
        return QStringLiteral("El bloque es obligatorio");
    // Tree keys are split at "|": a code with one would be read back as another element.
    if (e.codigo.contains('|'))
        return QStringLiteral("El número de Cta./Ref no puede contener el carácter '|'");
    bool numero = true;
    if (tipo == Tipo::SumariaII)
        e.bloque.toInt(&numero);
    if (!numero)
        return QStringLiteral("El bloque debe ser un número");
    return {};
}

QString alta(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& claveSeleccionada,
             const Elemento& e)
{
    if (QString r = validar(tipo, e); !r.isEmpty())
        return r;
    const auto& t = ctx.tablas;
    const QString padre = campo(claveSeleccionada, 2);
    Transaccion tr(con);
    if (duplicado(con, ctx, tipo, e.codigo, e.bloque))
        return kYaExiste;
    switch (tipo) {
        case Tipo::Sumaria:
            con.ejecuta("INSERT INTO " + t.sumariaCab +
                            " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) VALUES (?, ?, ?, ?, ?)",
                        {ctx.plan, ctx.idProyecto, ctx.grupo, e.codigo, e.descripcion});
            con.ejecuta("DELETE FROM " + t.sumariaDet +
                            " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND COD_GRUPO = ? "
                            "AND COD_SUM_I = ?",
                        {ctx.plan, ctx.idProyecto, ctx.grupo, e.codigo});
            break;
        case Tipo::SumariaII:
            con.ejecuta(
                "INSERT INTO " + t.sumariaIICab +
                    " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, DESCRIPCION) VALUES (?, ?, ?, ?, ?, ?)",
                {ctx.plan, ctx.idProyecto, ctx.grupo, e.codigo, e.bloque, e.descripcion});
            con.ejecuta(
                "INSERT INTO " + t.sumariaDet +
                    " (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_II, BLOQUE, COD_SUM_I) VALUES (?, ?, ?, ?, ?, ?)",
                {ctx.plan, ctx.idProyecto, ctx.grupo, e.codigo, e.bloque, padre});
            break;
        case Tipo::Mayor:
            if (QString m = mayorSolapado(con, ctx, e.codigo); !m.isEmpty())
                return m;
            insertaCuenta(con, ctx, e.codigo, e, "M");
            con.ejecuta("INSERT INTO " + t.sumariaIIDet +
                            " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) VALUES (?, ?, ?, ?, ?, ?)",
                        {ctx.plan, ctx.idProyecto, ctx.grupo, padre, campo(claveSeleccionada, 3), e.codigo});
            break;
        case Tipo::Auxiliar:
            insertaCuenta(con, ctx, padre, e, "A");
            break;
    }
    tr.commit();
    return {};
}

arbol_plan::Nodo nodoAlta(Tipo tipo, const QString& claveSeleccionada, const Elemento& e, const QString& nombreTecleado,
                          arbol_plan::Contadores& c)
{
    using arbol_plan::Nivel;
    switch (tipo) {
        case Tipo::Sumaria:
            return {arbol_plan::claveSumaria(e.codigo, c), QString(), e.codigo + " " + e.descripcion, Nivel::Sumaria};
        case Tipo::SumariaII:
            return {arbol_plan::claveSumariaII(e.codigo, e.bloque, c), claveSeleccionada,
                    arbol_plan::textoSumariaII(e.codigo, e.bloque, nombreTecleado), Nivel::SumariaII};
        case Tipo::Mayor:
            return {arbol_plan::claveMayor(e.codigo, c), claveSeleccionada, e.codigo + " " + nombreTecleado,
                    Nivel::Mayor};
        case Tipo::Auxiliar:
            break;
    }
    return {arbol_plan::claveAuxiliar(e.codigo, c), claveSeleccionada, e.codigo + " " + nombreTecleado,
            Nivel::Auxiliar};
}

namespace {

// The element's row as leer reads it; `bloquea` locks it for the transaction, and `autor` then receives
// who saved it last (its GRABADO_POR).
std::optional<Elemento> leerFila(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& clave,
                                 const QString& clavePadre, bool bloquea, QString* autor)
{
    const auto& t = ctx.tablas;
    const QString codigo = campo(clave, 2);
    const QString cola = bloquea ? QStringLiteral(" FOR UPDATE") : QString();
    Recordset rs;
    switch (tipo) {
        case Tipo::Sumaria:
            rs = con.consulta("SELECT CODIGO, DESCRIPCION, GRABADO_POR FROM " + t.sumariaCab +
                                  " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND COD_GRUPO = ?" + cola,
                              {ctx.plan, ctx.idProyecto, codigo, ctx.grupo});
            break;
        case Tipo::SumariaII:
            rs = con.consulta(
                "SELECT CODIGO, DESCRIPCION, BLOQUE, GRABADO_POR FROM " + t.sumariaIICab +
                    " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND COD_GRUPO = ? AND BLOQUE = ?" + cola,
                {ctx.plan, ctx.idProyecto, codigo, ctx.grupo, campo(clave, 3)});
            break;
        case Tipo::Mayor:
        case Tipo::Auxiliar: {
            QString sql = "SELECT CODIGO, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, GRABADO_POR FROM " + t.cuentas +
                          " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND CLASE_CTA = ?";
            QVector<QVariant> p{ctx.plan, ctx.idProyecto, codigo, tipo == Tipo::Mayor ? "M" : "A"};
            // An auxiliary account filed under a review folder has no parent key: any parent will do.
            const bool conPadre = tipo == Tipo::Mayor || !arbol_plan::prefijo(clavePadre).isEmpty();
            if (conPadre) {
                sql += " AND CTA_PADRE = ?";
                p.push_back(tipo == Tipo::Mayor ? codigo : campo(clavePadre, 2));
            }
            rs = con.consulta(sql + cola, p);
            break;
        }
    }
    if (rs.Eof())
        return std::nullopt;
    if (autor)
        *autor = autorDeFila(con, rs);
    Elemento e;
    e.codigo = rs.Fields(0).toString();
    e.descripcion = rs.Fields(1).isNull() ? QString() : rs.Fields(1).toString();
    if (tipo == Tipo::SumariaII)
        e.bloque = rs.Fields(2).toString();
    if (tipo == Tipo::Mayor || tipo == Tipo::Auxiliar) {
        e.tipoCta = rs.Fields(2);
        const int s = rs.Fields(3).isNull() ? 1 : rs.Fields(3).toInt();
        e.saldoEsperado = (s == 2 || s == -1) ? s : 1;
    }
    return e;
}

}  // namespace

std::optional<Elemento> leer(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& clave,
                             const QString& clavePadre)
{
    return leerFila(con, ctx, tipo, clave, clavePadre, false, nullptr);
}

QString modificar(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& clave,
                  const QString& clavePadre, const Elemento& e, const std::optional<Elemento>& leido)
{
    if (QString r = validar(tipo, e); !r.isEmpty())
        return r;
    const auto& t = ctx.tablas;
    const QString viejo = campo(clave, 2);
    const QString bloqueViejo = campo(clave, 3);
    Transaccion tr(con);
    const bool mismo = e.codigo == viejo && (tipo != Tipo::SumariaII || e.bloque == bloqueViejo);
    if (!mismo && duplicado(con, ctx, tipo, e.codigo, e.bloque))
        return kYaExiste;
    QString autor;
    const std::optional<Elemento> ahora = leerFila(con, ctx, tipo, clave, clavePadre, true, &autor);
    if (!ahora)
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("El elemento ya no está en el plan contable"));
    if (leido && !(*ahora == *leido))
        return autor + QStringLiteral(
                           " ha grabado cambios en esta Cta./Ref después de que usted la abriera.\r\n\r\n"
                           "No se ha grabado nada: cierre la ventana y vuelva a abrirla para ver lo que hay "
                           "ahora.");
    switch (tipo) {
        case Tipo::Sumaria:
            con.ejecuta("UPDATE " + t.sumariaCab +
                            " SET CODIGO = ?, DESCRIPCION = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                            "AND COD_GRUPO = ? AND CODIGO = ?",
                        {e.codigo, e.descripcion, ctx.plan, ctx.idProyecto, ctx.grupo, viejo});
            con.ejecuta("UPDATE " + t.sumariaDet +
                            " SET COD_SUM_I = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                            "AND COD_GRUPO = ? AND COD_SUM_I = ?",
                        {e.codigo, ctx.plan, ctx.idProyecto, ctx.grupo, viejo});
            break;
        case Tipo::SumariaII:
            con.ejecuta("UPDATE " + t.sumariaIICab +
                            " SET CODIGO = ?, BLOQUE = ?, DESCRIPCION = ? WHERE COD_PLAN = ? "
                            "AND ID_PROYECTO = ? AND COD_GRUPO = ? AND CODIGO = ? AND BLOQUE = ?",
                        {e.codigo, e.bloque, e.descripcion, ctx.plan, ctx.idProyecto, ctx.grupo, viejo, bloqueViejo});
            con.ejecuta("UPDATE " + t.sumariaIIDet +
                            " SET CODIGO = ?, BLOQUE = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                            "AND COD_GRUPO = ? AND CODIGO = ? AND BLOQUE = ?",
                        {e.codigo, e.bloque, ctx.plan, ctx.idProyecto, ctx.grupo, viejo, bloqueViejo});
            con.ejecuta(
                "UPDATE " + t.sumariaDet +
                    " SET COD_SUM_II = ?, BLOQUE = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                    "AND COD_GRUPO = ? AND COD_SUM_II = ? AND BLOQUE = ? AND COD_SUM_I = ?",
                {e.codigo, e.bloque, ctx.plan, ctx.idProyecto, ctx.grupo, viejo, bloqueViejo, campo(clavePadre, 2)});
            break;
        case Tipo::Mayor:
            con.ejecuta(
                "UPDATE " + t.cuentas +
                    " SET CTA_PADRE = ?, CODIGO = ?, DESCRIPCION = ?, TIPO_CTA = ?, "
                    "SALDO_ESPERADO = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? "
                    "AND CLASE_CTA = 'M'",
                {e.codigo, e.codigo, e.descripcion, e.tipoCta, e.saldoEsperado, ctx.plan, ctx.idProyecto, viejo});
            // The auxiliary accounts follow their ledger account's new code.
            con.ejecuta("UPDATE " + t.cuentas +
                            " SET CTA_PADRE = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                            "AND CTA_PADRE = ? AND CLASE_CTA = 'A'",
                        {e.codigo, ctx.plan, ctx.idProyecto, viejo});
            con.ejecuta("UPDATE " + t.sumariaIIDet +
                            " SET CUENTA = ? WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                            "AND COD_GRUPO = ? AND CUENTA = ?",
                        {e.codigo, ctx.plan, ctx.idProyecto, ctx.grupo, viejo});
            break;
        case Tipo::Auxiliar:
            con.ejecuta("UPDATE " + t.cuentas +
                            " SET CODIGO = ?, DESCRIPCION = ?, TIPO_CTA = ?, SALDO_ESPERADO = ? "
                            "WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND CLASE_CTA = 'A'",
                        {e.codigo, e.descripcion, e.tipoCta, e.saldoEsperado, ctx.plan, ctx.idProyecto, viejo});
            break;
    }
    tr.commit();
    return {};
}

long long apuntesFueraDeSumarias(Conexion& con, const planes_contables::Contexto& ctx, const QString& viejo,
                                 const QString& nuevo)
{
    if (ctx.idProyecto == planes_contables::kIdPlantillas || viejo == nuevo)
        return 0;
    if (con.consulta("SELECT 1 FROM " + ctx.tablas.sumariaIIDet +
                         " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND COD_GRUPO = ? AND CUENTA = ? LIMIT 1",
                     {ctx.plan, ctx.idProyecto, ctx.grupo, viejo})
            .Eof())
        return 0;
    // Compared as the schedules' statement compares them, in the column's collation.
    Recordset rs = con.consulta(
        "SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? "
        "AND LEFT(CUENTA, CHAR_LENGTH(?)) = ? AND NOT LEFT(CUENTA, CHAR_LENGTH(?)) = ?",
        {ctx.idProyecto, viejo, viejo, nuevo, nuevo});
    return rs.Fields(0).toLongLong();
}

QString claveModificada(Tipo tipo, const QString& clave, const Elemento& e)
{
    QString k = clave;
    if (tipo == Tipo::SumariaII)
        return k.replace("|" + campo(clave, 2) + "|" + campo(clave, 3) + "|", "|" + e.codigo + "|" + e.bloque + "|");
    return k.replace("|" + campo(clave, 2) + "|", "|" + e.codigo + "|");
}

QString textoNodo(Tipo tipo, const Elemento& e)
{
    return tipo == Tipo::SumariaII ? arbol_plan::textoSumariaII(e.codigo, e.bloque, e.descripcion)
                                   : e.codigo + " " + e.descripcion;
}

QVector<std::pair<QString, QString>> tiposCuenta(Conexion& con)
{
    Recordset rs = con.consulta("SELECT CODIGO, DESCRIPCION FROM APP_TIPO_CUENTAS ORDER BY CODIGO");
    QVector<std::pair<QString, QString>> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Fields(0).toString(), rs.Fields(1).isNull() ? QString() : rs.Fields(1).toString()});
    return out;
}

}  // namespace elementos_plan
