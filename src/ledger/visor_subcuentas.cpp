#include "ledger/visor_subcuentas.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "ledger/visor_arbol.h"

#include <QHash>

namespace visor_subcuentas {

QSet<QString> codigosPlan(Conexion& con, qint32 proyecto, const QString& plan)
{
    QSet<QString> codigos;
    for (const visor_arbol::CuentaPlan& c : visor_arbol::leePlan(con, proyecto, plan))
        codigos.insert(c.codigo);
    return codigos;
}

ResultadoAlta alta(Conexion& con, qint32 proyecto, const QString& plan, const QStringList& codigos,
                   const std::function<void(int)>& avance)
{
    Transaccion t(con);
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? "
                                               "AND COD_PLAN = ? ORDER BY CODIGO"),
                                {proyecto, plan});
    const int largo = static_cast<int>(rs.DefinedSize(QStringLiteral("DESCRIPCION")));
    // the first account of each code in code order, as the look-up takes it
    QHash<QString, long> primera;
    for (long f = 0; !rs.Eof(); rs.MoveNext(), ++f)
        if (!primera.contains(rs.Fields(QStringLiteral("CODIGO")).toString()))
            primera.insert(rs.Fields(QStringLiteral("CODIGO")).toString(), f);
    const int cCodigo = rs.FieldIndex(QStringLiteral("CODIGO"));
    ResultadoAlta r;
    for (const QString& codigo : codigos) {
        long mayor = primera.value(codigo.left(4), -1);
        if (mayor < 0)
            mayor = primera.value(codigo.left(3), -1);
        if (mayor < 0) {
            ++r.sinMayor;
            continue;
        }
        const auto campo = [&](const char* nombre) {
            return rs.valor(mayor, rs.FieldIndex(QString::fromLatin1(nombre)));
        };
        QString descripcion = QStringLiteral("** ") + campo("DESCRIPCION").toString();
        if (largo > 0)
            descripcion = descripcion.left(largo);
        con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, "
                                   "CLASE_CTA, DESCRIPCION, COD_AYUDA, TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, "
                                   "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES (?, ?, ?, ?, 'A', ?, ?, ?, ?, 0, 0, 0)"),
                    {campo("COD_PLAN"), campo("ID_PROYECTO"), rs.valor(mayor, cCodigo), codigo, descripcion,
                     campo("COD_AYUDA"), campo("TIPO_CTA"), campo("SALDO_ESPERADO")});
        ++r.creadas;
        if (avance)
            avance(r.creadas);
    }
    t.commit();
    return r;
}

}  // namespace visor_subcuentas
