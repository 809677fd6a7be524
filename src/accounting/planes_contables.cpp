#include "accounting/planes_contables.h"

#include "accounting/modelos_balance.h"
#include "core/conexion.h"
#include "core/huella_filas.h"

namespace planes_contables {

namespace {

// The columns of each plan table after COD_PLAN, in table order: a copy rewrites the plan code and
// carries the rest, audit columns included, from the source row.
struct TablaDelPlan {
    QString Tablas::*nombre;
    const char* columnas;
};

const TablaDelPlan kTablasDelPlan[] = {
    {&Tablas::cuentas,
     "ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION, COD_DE, COD_AC, COD_DE_AB, COD_AC_AB, COD_AYUDA, "
     "TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA, USUARIO, FEULTMOD"},
    {&Tablas::grupos, "ID_PROYECTO, CODIGO, POR_DEFECTO, USUARIO, FEULTMOD"},
    {&Tablas::sumariaCab, "ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, USUARIO, FEULTMOD"},
    {&Tablas::sumariaDet, "ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE, USUARIO, FEULTMOD"},
    {&Tablas::sumariaIICab, "ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, BLOQUE, USUARIO, FEULTMOD"},
    {&Tablas::sumariaIIDet, "ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA, USUARIO, FEULTMOD"},
    {&Tablas::balancesCab,
     "ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO, DESCRIPCION, BLOQUEO_SISTEMA, USUARIO, FEULTMOD, COMPRIMIDO"},
    {&Tablas::balancesDet,
     "ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, SUMARIA_II, BLOQUE, DESCRIPCION, PAGINA, LADO, CONCATENADO, "
     "NIVEL, FORMULA, CONDICION, CTA_PYG, USUARIO, FEULTMOD"},
};

int entero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace

Tablas tablas(bool proyecto)
{
    const QString p = proyecto ? QStringLiteral("PRO_CON_") : QStringLiteral("USU_CON_");
    return {p + "PLANES_CONTABLES", p + "CUENTAS_CONTABLES", p + "SUMARIA_CAB",
            p + "SUMARIA_DET",      p + "SUMARIA_II_CAB",    p + "SUMARIA_II_DET",
            p + "SUMARIA_GRUPOS",   p + "BALANCES_CAB",      p + "BALANCES_DET"};
}

bool grupoDelSistema(const QString& codigo)
{
    return codigo == QLatin1String("G_1990_GENERAL_S1") || codigo == QLatin1String("G_2007_GENERAL_S1");
}

QVector<Plan> listar(Conexion& con, const Tablas& t, int idProyecto)
{
    Recordset rs = con.consulta(
        "SELECT CODIGO, AGNO, NOMBRE, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA, "
        "ID_PROYECTO FROM " +
            t.planes + " WHERE ID_PROYECTO = ? ORDER BY CODIGO, AGNO",
        {idProyecto});
    QVector<Plan> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(), rs.Fields(6).toInt(),
                       entero(rs.Fields(3)), entero(rs.Fields(4)), entero(rs.Fields(5))});
    return out;
}

Plan leer(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno)
{
    Recordset rs = con.consulta(
        "SELECT CODIGO, AGNO, NOMBRE, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA "
        "FROM " +
            t.planes + " WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ?",
        {codigo, agno, idProyecto});
    if (rs.Eof())
        return {};
    return {rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(), idProyecto,
            entero(rs.Fields(3)),    entero(rs.Fields(4)),    entero(rs.Fields(5))};
}

QVector<Grupo> grupos(Conexion& con, const Tablas& t, const QString& plan, int idProyecto)
{
    Recordset rs = con.consulta(
        "SELECT CODIGO, POR_DEFECTO FROM " + t.grupos + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? ORDER BY CODIGO",
        {plan, idProyecto});
    QVector<Grupo> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Fields(0).toString(), entero(rs.Fields(1)) == 1});
    return out;
}

QString grupoPorDefecto(Conexion& con, const Tablas& t, const QString& plan, int idProyecto)
{
    Recordset rs = con.consulta("SELECT CODIGO FROM " + t.grupos +
                                    " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND POR_DEFECTO = 1 ORDER BY CODIGO",
                                {plan, idProyecto});
    return rs.Eof() ? QString() : rs.Fields(0).toString();
}

void ponGrupoPorDefecto(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo,
                        bool porDefecto)
{
    Transaccion tr(con);
    con.ejecuta("UPDATE " + t.grupos + " SET POR_DEFECTO = 0 WHERE COD_PLAN = ? AND ID_PROYECTO = ?",
                {plan, idProyecto});
    if (porDefecto)
        con.ejecuta("UPDATE " + t.grupos + " SET POR_DEFECTO = 1 WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ?",
                    {plan, idProyecto, grupo});
    tr.commit();
}

QByteArray huellaPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno)
{
    return huellaFilas(con.consulta("SELECT * FROM " + t.planes + " WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ?",
                                    {codigo, agno, idProyecto}));
}

namespace {

QString nombrePlan(const QString& codigo, const QString& agno)
{
    return QStringLiteral("el plan contable %1 (%2)").arg(codigo, agno);
}

// Within the save's transaction: the plan row, locked; raises PlanRechazado unless it stands as `leida` says
// (empty: no row of that code and year).
void compruebaPlan(Conexion& con, const Tablas& t, const Plan& p, const QByteArray& leida)
{
    const Recordset fila =
        con.consulta("SELECT * FROM " + t.planes + " WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ? FOR UPDATE",
                     {p.codigo, p.agno, p.idProyecto});
    const QByteArray ahora = huellaFilas(fila);
    if (ahora == leida)
        return;
    const QString plan = nombrePlan(p.codigo, p.agno);
    if (leida.isEmpty())
        throw PlanRechazado(errores::kTipoNoValido,
                            QStringLiteral("Ya existe %1: no se ha grabado nada.\r\n\r\nPara cambiarlo, "
                                           "selecciónelo en la lista.")
                                .arg(plan));
    if (ahora.isEmpty())
        throw PlanRechazado(errores::kTipoNoValido,
                            QStringLiteral("Otro usuario ha eliminado %1 después de que usted lo abriera.\r\n\r\n"
                                           "No se ha grabado nada.")
                                .arg(plan));
    throw PlanRechazado(errores::kTipoNoValido,
                        QStringLiteral("%1 ha grabado cambios en %2 después de que usted lo abriera.\r\n\r\nNo se ha "
                                       "grabado nada: vuelva a seleccionarlo para ver lo que hay ahora.")
                            .arg(autorDeFila(con, fila), plan));
}

}  // namespace

void copiarPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& origen, const Plan& nuevo)
{
    Transaccion tr(con);
    con.ejecuta("INSERT INTO " + t.planes +
                    " (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {nuevo.codigo, nuevo.agno, nuevo.nombre, idProyecto, nuevo.bloqueoUsuarios, nuevo.bloqueoProyecto,
                 nuevo.bloqueoSistema});
    for (const auto& d : kTablasDelPlan) {
        QString columnas = QString::fromLatin1(d.columnas);
        // COMPRIMIDO is optional: a database whose model headers lack it copies them without it.
        if (d.nombre == &Tablas::balancesCab && !modelos_balance::tieneComprimido(con, t.balancesCab))
            columnas.remove(", COMPRIMIDO");
        QString seleccion = columnas;
        if (d.nombre == &Tablas::grupos)
            seleccion.replace("POR_DEFECTO", "0");
        con.ejecuta("INSERT INTO " + t.*d.nombre + " (COD_PLAN, " + columnas + ") SELECT ?, " + seleccion + " FROM " +
                        t.*d.nombre + " WHERE COD_PLAN = ? AND ID_PROYECTO = ?",
                    {nuevo.codigo, origen, idProyecto});
    }
    tr.commit();
}

QString textoPlanBloqueado(const QString& codigo, const QString& agno)
{
    return QStringLiteral("El plan contable %1 (%2) está bloqueado por Velmo y no se puede eliminar.").arg(codigo, agno);
}

long long eliminarPlan(Conexion& con, const Tablas& t, int idProyecto, const QString& codigo, const QString& agno)
{
    Transaccion tr(con);
    const Recordset bloqueo = con.consulta(
        "SELECT BLOQUEO_SISTEMA FROM " + t.planes + " WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ? FOR UPDATE",
        {codigo, agno, idProyecto});
    if (bloqueo.RecordCount() > 0 && entero(bloqueo.valor(0, 0)) != 0)
        throw PlanRechazado(errores::kTipoNoValido, textoPlanBloqueado(codigo, agno));
    const long long n = con.ejecuta("DELETE FROM " + t.planes + " WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ?",
                                    {codigo, agno, idProyecto});
    Recordset otros =
        con.consulta("SELECT 1 FROM " + t.planes + " WHERE CODIGO = ? AND ID_PROYECTO = ?", {codigo, idProyecto});
    if (n > 0 && otros.Eof()) {
        for (const auto& d : kTablasDelPlan)
            con.ejecuta("DELETE FROM " + t.*d.nombre + " WHERE COD_PLAN = ? AND ID_PROYECTO = ?", {codigo, idProyecto});
    }
    tr.commit();
    return n;
}

void guardarGrupo(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo)
{
    con.ejecuta("INSERT INTO " + t.grupos + " (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, ?, ?, 0)",
                {plan, idProyecto, grupo});
}

void guardarPlanConGrupo(Conexion& con, const Tablas& t, const Plan& p, const QString& grupo, const QByteArray& leida)
{
    Transaccion tr(con);
    compruebaPlan(con, t, p, leida);
    if (leida.isEmpty())
        con.ejecuta("INSERT INTO " + t.planes +
                        " (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {p.codigo, p.agno, p.nombre, p.idProyecto, p.bloqueoUsuarios, p.bloqueoProyecto, p.bloqueoSistema});
    else
        con.ejecuta("UPDATE " + t.planes +
                        " SET NOMBRE = ?, BLOQUEO_USU_TODOS = ?, BLOQUEO_PROYECTO = ?, BLOQUEO_SISTEMA = ? "
                        "WHERE CODIGO = ? AND AGNO = ? AND ID_PROYECTO = ?",
                    {p.nombre, p.bloqueoUsuarios, p.bloqueoProyecto, p.bloqueoSistema, p.codigo, p.agno, p.idProyecto});
    if (!grupo.isEmpty() &&
        con.consulta("SELECT 1 FROM " + t.grupos + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ?",
                     {p.codigo, p.idProyecto, grupo})
            .Eof()) {
        guardarGrupo(con, t, p.codigo, p.idProyecto, grupo);
        ponGrupoPorDefecto(con, t, p.codigo, p.idProyecto, grupo, true);
    }
    tr.commit();
}

long long eliminarGrupo(Conexion& con, const Tablas& t, const QString& plan, int idProyecto, const QString& grupo)
{
    Transaccion tr(con);
    const long long n =
        con.ejecuta("DELETE FROM " + t.grupos + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND CODIGO = ?",
                    {plan, idProyecto, grupo});
    for (const QString Tablas::*tabla : {&Tablas::sumariaCab, &Tablas::sumariaDet, &Tablas::sumariaIICab,
                                         &Tablas::sumariaIIDet, &Tablas::balancesCab, &Tablas::balancesDet})
        con.ejecuta("DELETE FROM " + t.*tabla + " WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND COD_GRUPO = ?",
                    {plan, idProyecto, grupo});
    tr.commit();
    return n;
}

}  // namespace planes_contables
