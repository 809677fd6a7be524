#include "accounting/arbol_plan.h"

#include "core/conexion.h"

namespace arbol_plan {

QString campo(const QString& clave, int n)
{
    const QStringList partes = clave.split('|');
    if (partes.size() < 2 || n < 1 || n > partes.size())
        return {};
    return partes.at(n - 1);
}

QString prefijo(const QString& clave)
{
    return clave.contains('|') ? campo(clave, 1) : QString();
}

QString claveSumaria(const QString& codigo, Contadores& c)
{
    return "C1|" + codigo + "|" + QString::number(++c.sum);
}

QString claveSumariaII(const QString& codigo, const QString& bloque, Contadores& c)
{
    return "C2|" + codigo + "|" + bloque + "|" + QString::number(++c.sumII);
}

QString claveMayor(const QString& codigo, Contadores& c)
{
    return "C3|" + codigo + "|" + QString::number(++c.mayor);
}

QString claveAuxiliar(const QString& codigo, Contadores& c)
{
    return "F4|" + codigo + "|" + QString::number(++c.aux);
}

QString textoSumariaII(const QString& codigo, const QString& bloque, const QString& descripcion)
{
    return codigo + "(" + bloque + ") " + descripcion;
}

QVector<Nodo> cargar(Conexion& con, const planes_contables::Contexto& ctx, Contadores& c)
{
    const auto& t = ctx.tablas;
    // One statement from the lead schedules of the group down to the auxiliary accounts, all outer joins
    // on plan and project; the order keeps every level's rows together under its parent.
    Recordset rs = con.consulta(
        "SELECT S.CODIGO, S.DESCRIPCION, D.COD_SUM_II, D.BLOQUE, S2.DESCRIPCION, M.CODIGO, M.DESCRIPCION, "
        "X.CODIGO, X.DESCRIPCION FROM " +
            t.sumariaCab +
            " S "
            "LEFT JOIN " +
            t.sumariaDet +
            " D ON D.COD_PLAN = S.COD_PLAN AND D.ID_PROYECTO = S.ID_PROYECTO "
            "AND D.COD_GRUPO = S.COD_GRUPO AND D.COD_SUM_I = S.CODIGO "
            "LEFT JOIN " +
            t.sumariaIICab +
            " S2 ON S2.COD_PLAN = S.COD_PLAN AND S2.ID_PROYECTO = S.ID_PROYECTO "
            "AND S2.COD_GRUPO = S.COD_GRUPO AND S2.CODIGO = D.COD_SUM_II AND S2.BLOQUE = D.BLOQUE "
            "LEFT JOIN " +
            t.sumariaIIDet +
            " E ON E.COD_PLAN = S.COD_PLAN AND E.ID_PROYECTO = S.ID_PROYECTO "
            "AND E.COD_GRUPO = S.COD_GRUPO AND E.CODIGO = D.COD_SUM_II AND E.BLOQUE = D.BLOQUE "
            "LEFT JOIN " +
            t.cuentas +
            " M ON M.COD_PLAN = S.COD_PLAN AND M.ID_PROYECTO = S.ID_PROYECTO "
            "AND M.CODIGO = E.CUENTA AND M.CLASE_CTA = 'M' "
            "LEFT JOIN " +
            t.cuentas +
            " X ON X.COD_PLAN = S.COD_PLAN AND X.ID_PROYECTO = S.ID_PROYECTO "
            "AND X.CTA_PADRE = M.CODIGO AND X.CLASE_CTA = 'A' "
            "WHERE S.COD_PLAN = ? AND S.ID_PROYECTO = ? AND S.COD_GRUPO = ? "
            "ORDER BY S.CODIGO, D.COD_SUM_II, D.BLOQUE, M.CODIGO, X.CODIGO",
        {ctx.plan, ctx.idProyecto, ctx.grupo});

    c = {};
    QVector<Nodo> nodos{{QString(), QString(), kTextoRaiz, Nivel::Raiz}};
    QString sumaria, sumariaII, mayor;  // keys of the nodes the next rows hang under
    QString ultimaSumaria, ultimaSumariaII, ultimoMayor;
    auto texto = [&](int i) { return rs.Fields(i).isNull() ? QString() : rs.Fields(i).toString(); };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString s = texto(0);
        if (sumaria.isEmpty() || s != ultimaSumaria) {
            sumaria = claveSumaria(s, c);
            nodos.push_back({sumaria, QString(), s + " " + texto(1), Nivel::Sumaria});
            ultimaSumaria = s;
            ultimaSumariaII.clear();
            sumariaII.clear();
        }
        if (rs.Fields(2).isNull() || rs.Fields(4).isNull())
            continue;  // no sub-schedule, or a link to a sub-schedule the group lacks
        const QString s2 = texto(2) + "|" + texto(3);
        if (sumariaII.isEmpty() || s2 != ultimaSumariaII) {
            sumariaII = claveSumariaII(texto(2), texto(3), c);
            nodos.push_back({sumariaII, sumaria, textoSumariaII(texto(2), texto(3), texto(4)), Nivel::SumariaII});
            ultimaSumariaII = s2;
            ultimoMayor.clear();
            mayor.clear();
        }
        if (rs.Fields(5).isNull())
            continue;
        if (mayor.isEmpty() || texto(5) != ultimoMayor) {
            mayor = claveMayor(texto(5), c);
            nodos.push_back({mayor, sumariaII, texto(5) + " " + texto(6), Nivel::Mayor});
            ultimoMayor = texto(5);
        }
        if (!rs.Fields(7).isNull())
            nodos.push_back({claveAuxiliar(texto(7), c), mayor, texto(7) + " " + texto(8), Nivel::Auxiliar});
    }
    return nodos;
}

}  // namespace arbol_plan
