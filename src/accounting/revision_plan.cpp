#include "accounting/revision_plan.h"

#include "core/conexion.h"

#include <QSet>

namespace revision_plan {

using arbol_plan::Nivel;
using arbol_plan::Nodo;

namespace {

const QString kSinClasificar = QStringLiteral("C8888");
const QString kConflictos = QStringLiteral("C7777");

class Revision {
public:
    Revision(const QVector<Nodo>& cargados, arbol_plan::Contadores& c)
        : c_(c)
    {
        for (const auto& n : cargados) {
            const int blanco = n.texto.indexOf(' ');
            if (blanco >= 0)
                primeras_.insert(n.texto.left(blanco));
            textos_.push_back(n.texto);
        }
    }

    bool colocada(const QString& codigo) const
    {
        if (!codigo.contains(' '))
            return primeras_.contains(codigo);
        for (const auto& t : textos_)
            if (t.startsWith(codigo + ' '))
                return true;
        return false;
    }

    void sinClasificar()
    {
        if (!hayClasificar_)
            r.nodos.push_back({kSinClasificar, QString(), QStringLiteral("SIN CLASIFICAR"), Nivel::Carpeta});
        hayClasificar_ = true;
    }

    void conflicto(const QString& clave, const QString& texto, Nivel nivel)
    {
        if (!hayConflictos_)
            r.nodos.push_back({kConflictos, QString(), QStringLiteral("CONFLICTOS"), Nivel::Carpeta});
        hayConflictos_ = true;
        r.nodos.push_back({clave, kConflictos, texto, nivel});
    }

    Resultado fin()
    {
        r.problemas = hayClasificar_ || hayConflictos_;
        return r;
    }

    Resultado r;
    arbol_plan::Contadores& c_;

private:
    QSet<QString> primeras_;
    QStringList textos_;
    bool hayClasificar_ = false;
    bool hayConflictos_ = false;
};

QString texto(const Recordset& rs, const QString& columna)
{
    const QVariant v = rs.Fields(columna);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

Resultado revisar(Conexion& con, const planes_contables::Contexto& ctx, const QVector<Nodo>& cargados,
                  arbol_plan::Contadores& c, const std::function<void(long)>& progreso)
{
    const auto& t = ctx.tablas;
    const QVector<QVariant> planId{ctx.plan, ctx.idProyecto};
    Revision rev(cargados, c);
    c.mayor = 0;
    c.aux = 0;

    // Ledger accounts with their auxiliary accounts, each ledger's rows together.
    Recordset rs = con.consulta(
        "SELECT A.CODIGO AS CUENTA_MAYOR, A.DESCRIPCION AS DESCRIPCION_MAYOR, B.CODIGO AS CUENTA_AUXILIAR, "
        "B.DESCRIPCION AS DESCRIPCION_AUXILIAR FROM " +
            t.cuentas + " A LEFT OUTER JOIN " + t.cuentas +
            " B ON (B.COD_PLAN = A.COD_PLAN AND B.ID_PROYECTO = A.ID_PROYECTO AND B.CTA_PADRE = A.CODIGO "
            "AND B.CLASE_CTA = 'A') WHERE A.COD_PLAN = ? AND A.ID_PROYECTO = ? AND A.CLASE_CTA = 'M' "
            "ORDER BY A.CODIGO, B.CODIGO",
        planId);
    QString mayorAnterior, auxAnterior, claveMayor;
    long filas = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (progreso)
            progreso(++filas);
        const QString mayor = texto(rs, "CUENTA_MAYOR");
        const bool colocada = rev.colocada(mayor);
        if (mayor != mayorAnterior && !colocada) {
            rev.sinClasificar();
            claveMayor = arbol_plan::claveMayor(mayor, c);
            rev.r.nodos.push_back(
                {claveMayor, kSinClasificar, mayor + " " + texto(rs, "DESCRIPCION_MAYOR"), Nivel::Mayor});
            mayorAnterior = mayor;
        }
        const QString aux = texto(rs, "CUENTA_AUXILIAR");
        if (aux != auxAnterior && !aux.isEmpty() && !colocada) {
            rev.r.nodos.push_back({arbol_plan::claveAuxiliar(aux, c), claveMayor,
                                   aux + " " + texto(rs, "DESCRIPCION_AUXILIAR"), Nivel::Auxiliar});
            auxAnterior = aux;
        }
    }

    // Auxiliary accounts whose parent is no ledger account of the plan. NOT EXISTS, not NOT IN: one
    // ledger row with a NULL CTA_PADRE would make NOT IN hide every orphan.
    rs = con.consulta("SELECT X.CODIGO, X.DESCRIPCION, X.CTA_PADRE FROM " + t.cuentas +
                          " X WHERE X.COD_PLAN = ? AND X.ID_PROYECTO = ? AND X.CLASE_CTA = 'A' AND NOT EXISTS "
                          "(SELECT 1 FROM " +
                          t.cuentas +
                          " A WHERE A.COD_PLAN = X.COD_PLAN AND A.ID_PROYECTO = X.ID_PROYECTO "
                          "AND A.CLASE_CTA = 'M' AND A.CTA_PADRE = X.CTA_PADRE) ORDER BY X.CODIGO",
                      planId);
    if (!rs.Eof())
        rev.conflicto("C77774", QStringLiteral("Auxiliar"), Nivel::Carpeta);
    for (; !rs.Eof(); rs.MoveNext())
        rev.r.nodos.push_back({arbol_plan::claveAuxiliar(texto(rs, "CODIGO"), c), "C77774",
                               texto(rs, "CODIGO") + " " + texto(rs, "DESCRIPCION") +
                                   " (Padre no encontrado: " + texto(rs, "CTA_PADRE") + ")",
                               Nivel::Auxiliar});

    // Ledger accounts that no sub-schedule of any group of the plan lists.
    rs = con.consulta("SELECT X.CODIGO, X.DESCRIPCION FROM " + t.cuentas +
                          " X WHERE X.COD_PLAN = ? AND X.ID_PROYECTO = ? AND X.CLASE_CTA = 'M' AND NOT EXISTS "
                          "(SELECT 1 FROM " +
                          t.sumariaIIDet +
                          " A WHERE A.COD_PLAN = X.COD_PLAN AND A.ID_PROYECTO = X.ID_PROYECTO AND A.CUENTA = X.CODIGO) "
                          "ORDER BY X.CODIGO",
                      planId);
    if (!rs.Eof())
        rev.conflicto("C77773", QStringLiteral("Mayor"), Nivel::Carpeta);
    for (; !rs.Eof(); rs.MoveNext())
        rev.r.nodos.push_back({arbol_plan::claveMayor(texto(rs, "CODIGO"), c), "C77773",
                               texto(rs, "CODIGO") + " " + texto(rs, "DESCRIPCION"), Nivel::Mayor});

    // Sub-schedules of the group that no link of the group names, whatever the link's block.
    rs = con.consulta("SELECT X.CODIGO, X.BLOQUE, X.DESCRIPCION FROM " + t.sumariaIICab +
                          " X WHERE X.COD_PLAN = ? AND X.ID_PROYECTO = ? AND X.COD_GRUPO = ? AND NOT EXISTS "
                          "(SELECT 1 FROM " +
                          t.sumariaDet +
                          " A WHERE A.COD_PLAN = X.COD_PLAN AND A.ID_PROYECTO = X.ID_PROYECTO "
                          "AND A.COD_GRUPO = X.COD_GRUPO AND A.COD_SUM_II = X.CODIGO) ORDER BY X.CODIGO, X.BLOQUE",
                      {ctx.plan, ctx.idProyecto, ctx.grupo});
    if (!rs.Eof())
        rev.conflicto("C77772", QStringLiteral("Sumaria II"), Nivel::Carpeta);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = texto(rs, "CODIGO");
        const QString bloque = texto(rs, "BLOQUE");
        rev.r.nodos.push_back({arbol_plan::claveSumariaII(codigo, bloque, c), "C77772",
                               codigo + "(" + bloque + ") " + " " + texto(rs, "DESCRIPCION"), Nivel::SumariaII});
    }
    return rev.fin();
}

}  // namespace revision_plan
