#include "accounting/cambios_arbol.h"

#include "accounting/arbol_plan.h"
#include "core/conexion.h"

namespace cambios_arbol {

using arbol_plan::campo;
using arbol_plan::prefijo;

namespace {

const char* const kNoEncontrada = "El elemento movido no está en el plan contable";

Escritura auxiliarAMayor(Conexion& con, const planes_contables::Contexto& ctx, const QString& movida,
                         const QString& destino)
{
    const auto& t = ctx.tablas;
    const QVector<QVariant> fila{campo(movida, 2), ctx.idProyecto, ctx.plan};
    Recordset rs = con.consulta(
        "SELECT 1 FROM " + t.cuentas + " WHERE CODIGO = ? AND CLASE_CTA = 'A' AND ID_PROYECTO = ? AND COD_PLAN = ?",
        fila);
    if (rs.Eof())
        throw ErrorEjecucion(errores::kErrorProveedor, QString::fromUtf8(kNoEncontrada));
    con.ejecuta("UPDATE " + t.cuentas +
                    " SET CTA_PADRE = ? WHERE CODIGO = ? AND CLASE_CTA = 'A' AND ID_PROYECTO = ? AND COD_PLAN = ?",
                {campo(destino, 2), fila[0], fila[1], fila[2]});
    return Escritura::CuentaPadre;
}

Escritura mayorASumariaII(Conexion& con, const planes_contables::Contexto& ctx, const QString& movida,
                          const QString& destino)
{
    const auto& t = ctx.tablas;
    const QString cuenta = campo(movida, 2);
    const QString codigo = campo(destino, 2);
    const QString bloque = campo(destino, 3);
    Recordset rs = con.consulta("SELECT CODIGO, BLOQUE FROM " + t.sumariaIIDet +
                                    " WHERE CUENTA = ? AND ID_PROYECTO = ? AND COD_PLAN = ? AND COD_GRUPO = ? "
                                    "ORDER BY CODIGO, BLOQUE",
                                {cuenta, ctx.idProyecto, ctx.plan, ctx.grupo});
    if (rs.Eof()) {
        con.ejecuta("INSERT INTO " + t.sumariaIIDet +
                        " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CUENTA, CODIGO, BLOQUE) VALUES (?, ?, ?, ?, ?, ?)",
                    {ctx.plan, ctx.idProyecto, ctx.grupo, cuenta, codigo, bloque});
        return Escritura::SumariaIIDetAlta;
    }
    con.ejecuta("UPDATE " + t.sumariaIIDet +
                    " SET CODIGO = ?, BLOQUE = ? WHERE CUENTA = ? AND ID_PROYECTO = ? AND COD_PLAN = ? "
                    "AND COD_GRUPO = ? AND CODIGO = ? AND BLOQUE = ?",
                {codigo, bloque, cuenta, ctx.idProyecto, ctx.plan, ctx.grupo, rs.Fields(0), rs.Fields(1)});
    return Escritura::SumariaIIDet;
}

Escritura sumariaIIASumaria(Conexion& con, const planes_contables::Contexto& ctx, const QString& movida,
                            const QString& destino)
{
    const auto& t = ctx.tablas;
    const QString codigo = campo(movida, 2);
    const QString bloque = campo(movida, 3);
    const QString sumaria = campo(destino, 2);
    Recordset rs = con.consulta("SELECT COD_SUM_I FROM " + t.sumariaDet +
                                    " WHERE COD_SUM_II = ? AND BLOQUE = ? AND ID_PROYECTO = ? AND COD_PLAN = ? "
                                    "AND COD_GRUPO = ? ORDER BY COD_SUM_I",
                                {codigo, bloque, ctx.idProyecto, ctx.plan, ctx.grupo});
    if (rs.Eof()) {
        con.ejecuta("INSERT INTO " + t.sumariaDet +
                        " (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE) VALUES (?, ?, ?, ?, ?, ?)",
                    {ctx.plan, ctx.idProyecto, ctx.grupo, sumaria, codigo, bloque});
        return Escritura::SumariaDetAlta;
    }
    con.ejecuta("UPDATE " + t.sumariaDet +
                    " SET COD_SUM_I = ? WHERE COD_SUM_II = ? AND BLOQUE = ? AND ID_PROYECTO = ? AND COD_PLAN = ? "
                    "AND COD_GRUPO = ? AND COD_SUM_I = ?",
                {sumaria, codigo, bloque, ctx.idProyecto, ctx.plan, ctx.grupo, rs.Fields(0)});
    return Escritura::SumariaDet;
}

}  // namespace

Escritura grabarMovimiento(Conexion& con, const planes_contables::Contexto& ctx, const QString& movida,
                           const QString& destino)
{
    const QString de = prefijo(movida);
    const QString a = prefijo(destino);
    Transaccion tr(con);
    Escritura e = Escritura::Ninguna;
    if (de == "F4" && a == "C3")
        e = auxiliarAMayor(con, ctx, movida, destino);
    else if (de == "C3" && a == "C2")
        e = mayorASumariaII(con, ctx, movida, destino);
    else if (de == "C2" && a == "C1")
        e = sumariaIIASumaria(con, ctx, movida, destino);
    tr.commit();
    return e;
}

long long eliminarElemento(Conexion& con, const planes_contables::Contexto& ctx, const QString& clave,
                           const QString& clavePadre)
{
    const auto& t = ctx.tablas;
    const QString tipo = prefijo(clave);
    const QString codigo = campo(clave, 2);
    const bool padreEnPlan = !prefijo(clavePadre).isEmpty();
    Transaccion tr(con);
    long long n = 0;
    if (tipo == "C1") {
        n = con.ejecuta(
            "DELETE FROM " + t.sumariaCab + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND COD_GRUPO = ?",
            {ctx.plan, ctx.idProyecto, codigo, ctx.grupo});
    } else if (tipo == "C2") {
        const QString bloque = campo(clave, 3);
        QString sql = "DELETE FROM " + t.sumariaDet +
                      " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND COD_SUM_II = ? AND BLOQUE = ? AND COD_GRUPO = ?";
        QVector<QVariant> p{ctx.plan, ctx.idProyecto, codigo, bloque, ctx.grupo};
        if (padreEnPlan) {
            sql += " AND COD_SUM_I = ?";
            p.push_back(campo(clavePadre, 2));
        }
        n = con.ejecuta(sql, p);
        n += con.ejecuta("DELETE FROM " + t.sumariaIICab +
                             " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ? AND BLOQUE = ? AND COD_GRUPO = ?",
                         {ctx.plan, ctx.idProyecto, codigo, bloque, ctx.grupo});
    } else if (tipo == "C3") {
        n = con.ejecuta(
            "DELETE FROM " + t.cuentas +
                " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CTA_PADRE = ? AND CLASE_CTA = 'M' AND CODIGO = ?",
            {ctx.plan, ctx.idProyecto, codigo, codigo});
        QString sql = "DELETE FROM " + t.sumariaIIDet +
                      " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CUENTA = ? AND COD_GRUPO = ?";
        QVector<QVariant> p{ctx.plan, ctx.idProyecto, codigo, ctx.grupo};
        if (padreEnPlan) {
            sql += " AND BLOQUE = ? AND CODIGO = ?";
            p << campo(clavePadre, 3) << campo(clavePadre, 2);
        }
        n += con.ejecuta(sql, p);
    } else if (tipo == "F4") {
        QString sql =
            "DELETE FROM " + t.cuentas + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CLASE_CTA = 'A' AND CODIGO = ?";
        QVector<QVariant> p{ctx.plan, ctx.idProyecto, codigo};
        if (padreEnPlan) {
            sql += " AND CTA_PADRE = ?";
            p.push_back(campo(clavePadre, 2));
        }
        n = con.ejecuta(sql, p);
    }
    tr.commit();
    return n;
}

}  // namespace cambios_arbol
