#include "plan_prueba.h"

#include "core/conexion.h"

using planes_contables::Contexto;
using planes_contables::Tablas;

namespace {
void borrarFilasDePrueba()
{
    for (bool proyecto : {false, true}) {
        const Tablas t = planes_contables::tablas(proyecto);
        for (const QString& tabla : {t.planes, t.cuentas, t.sumariaCab, t.sumariaDet, t.sumariaIICab, t.sumariaIIDet,
                                     t.grupos, t.balancesCab, t.balancesDet})
            G_Conexion.ejecuta("DELETE FROM " + tabla + " WHERE ID_PROYECTO IN (-999, 77)");
    }
    // Journal lines some tests put under the plan's accounts (78: another project).
    G_Conexion.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO IN (77, 78)");
}
}  // namespace

void PlanPrueba::SetUp()
{
    BaseDePrueba::SetUp();
    borrarFilasDePrueba();
}

void PlanPrueba::TearDown()
{
    BaseDePrueba::TearDown();
    borrarFilasDePrueba();
}

Contexto PlanPrueba::contexto(bool proyecto)
{
    return {planes_contables::tablas(proyecto), "PT", proyecto ? kProyecto : planes_contables::kIdPlantillas, "G1"};
}

Contexto PlanPrueba::crearPlan(bool proyecto)
{
    const Contexto c = contexto(proyecto);
    con().ejecuta("INSERT INTO " + c.tablas.planes +
                      " (CODIGO, AGNO, NOMBRE, ID_PROYECTO) VALUES ('PT', '2007', "
                      "'Plan de prueba', ?)",
                  {c.idProyecto});
    con().ejecuta("INSERT INTO " + c.tablas.grupos +
                      " (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES "
                      "('PT', ?, 'G1', 1)",
                  {c.idProyecto});
    sumaria(c, "10", "Activo");
    sumariaII(c, "10", "100", 1, "Inmovilizado");
    sumariaII(c, "10", "101", 1, "Tesoreria");
    mayor(c, "100", 1, "430", "Clientes");
    auxiliar(c, "430", "43000001", "Cliente uno");
    auxiliar(c, "430", "43000002", "Cliente dos");
    mayor(c, "101", 1, "0430", "Cuenta cero");
    mayor(c, "101", 1, "572", "Bancos");
    return c;
}

void PlanPrueba::sumaria(const Contexto& c, const QString& codigo, const QString& descripcion)
{
    con().ejecuta("INSERT INTO " + c.tablas.sumariaCab +
                      " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION) VALUES (?, ?, ?, ?, ?)",
                  {c.plan, c.idProyecto, c.grupo, codigo, descripcion});
}

void PlanPrueba::sumariaII(const Contexto& c, const QString& sumaria, const QString& codigo, int bloque,
                           const QString& descripcion)
{
    con().ejecuta("INSERT INTO " + c.tablas.sumariaIICab +
                      " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, DESCRIPCION, BLOQUE) VALUES (?, ?, ?, ?, ?, ?)",
                  {c.plan, c.idProyecto, c.grupo, codigo, descripcion, bloque});
    if (!sumaria.isEmpty())
        con().ejecuta(
            "INSERT INTO " + c.tablas.sumariaDet +
                " (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE) VALUES (?, ?, ?, ?, ?, ?)",
            {c.plan, c.idProyecto, c.grupo, sumaria, codigo, bloque});
}

void PlanPrueba::mayor(const Contexto& c, const QString& sumariaII, int bloque, const QString& codigo,
                       const QString& descripcion)
{
    con().ejecuta("INSERT INTO " + c.tablas.cuentas +
                      " (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION) VALUES (?, ?, ?, ?, 'M', ?)",
                  {c.plan, c.idProyecto, codigo, codigo, descripcion});
    if (!sumariaII.isEmpty())
        con().ejecuta("INSERT INTO " + c.tablas.sumariaIIDet +
                          " (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) VALUES (?, ?, ?, ?, ?, ?)",
                      {c.plan, c.idProyecto, c.grupo, sumariaII, bloque, codigo});
}

void PlanPrueba::auxiliar(const Contexto& c, const QString& padre, const QString& codigo, const QString& descripcion)
{
    con().ejecuta("INSERT INTO " + c.tablas.cuentas +
                      " (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION) VALUES (?, ?, ?, ?, 'A', ?)",
                  {c.plan, c.idProyecto, padre.isNull() ? QVariant() : QVariant(padre), codigo, descripcion});
}

QStringList PlanPrueba::filas(const Contexto& c, QString Tablas::*tabla, const QString& columnas)
{
    Recordset rs = G_Conexion.consulta("SELECT " + columnas + " FROM " + c.tablas.*tabla + " WHERE ID_PROYECTO = ?",
                                       {c.idProyecto});
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList celdas;
        for (int i = 0; i < rs.FieldCount(); ++i)
            celdas << (rs.Fields(i).isNull() ? QStringLiteral("NULL") : rs.Fields(i).toString());
        out << celdas.join('|');
    }
    out.sort();
    return out;
}

QSet<QString> PlanPrueba::estado(const Contexto& c)
{
    QSet<QString> s;
    for (const auto& f : filas(c, &Tablas::cuentas, "CODIGO, CTA_PADRE, CLASE_CTA, DESCRIPCION"))
        s << "cta " + f;
    for (const auto& f : filas(c, &Tablas::sumariaIIDet, "COD_GRUPO, CODIGO, BLOQUE, CUENTA"))
        s << "s2det " + f;
    for (const auto& f : filas(c, &Tablas::sumariaDet, "COD_GRUPO, COD_SUM_I, COD_SUM_II, BLOQUE"))
        s << "sdet " + f;
    for (const auto& f : filas(c, &Tablas::sumariaCab, "COD_GRUPO, CODIGO, DESCRIPCION"))
        s << "scab " + f;
    for (const auto& f : filas(c, &Tablas::sumariaIICab, "COD_GRUPO, CODIGO, BLOQUE, DESCRIPCION"))
        s << "s2cab " + f;
    return s;
}

void comprobarCambio(const QSet<QString>& antes, const QSet<QString>& despues, const Cambio& c)
{
    QStringList quitadas = QSet<QString>(antes).subtract(despues).values();
    QStringList anadidas = QSet<QString>(despues).subtract(antes).values();
    QStringList esperadasQuitadas = c.quitadas;
    QStringList esperadasAnadidas = c.anadidas;
    for (QStringList* l : {&quitadas, &anadidas, &esperadasQuitadas, &esperadasAnadidas})
        l->sort();
    EXPECT_EQ(quitadas.join('\n').toStdString(), esperadasQuitadas.join('\n').toStdString());
    EXPECT_EQ(anadidas.join('\n').toStdString(), esperadasAnadidas.join('\n').toStdString());
}
