#pragma once
// Fixture rows of the balance tests: a client with an address, a project (and its parent) with its plan,
// accounts with official codes, a journal version and a small working-balance model. Every row is keyed
// by the projects 9101 (current) and 9100 (parent) and the client 9101, and removed by limpiar().
#include "core/conexion.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace datos_balance {

inline constexpr int kProyecto = 9101;
inline constexpr int kPadre = 9100;
inline constexpr int kCliente = 9101;
inline const QString kPlan = QStringLiteral("PGC");
inline const QString kGrupo = QStringLiteral("G1");
inline const QString kModelo = QStringLiteral("BT1");

inline void limpiar(Conexion& c)
{
    for (const char* t :
         {"PRO_CON_DATOS_ASIENTOS", "PRO_IMPORT_EXPORT", "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_DATOS_CUENTAS",
          "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_CAB", "PRO_CON_SUMARIA_DET", "PRO_CON_SUMARIA_II_CAB",
          "PRO_CON_SUMARIA_GRUPOS", "PRO_CON_SUMARIA_II_DET", "PRO_CON_BALANCES_CAB", "PRO_CON_BALANCES_DET",
          "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS", "PRO_CON_BALANCES_COMENTARIOS", "PRO_REFERENCIAS",
          "PRO_DOCUMENTOS_FICHEROS", "PRO_DOCUMENTOS_ABIERTOS"})
        c.ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (9100, 9101, 9102)").arg(t));
    c.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (9100, 9101, 9102)");
    c.ejecuta("DELETE FROM USU_CLIENTES WHERE ID IN (9100, 9101)");
    c.ejecuta("DELETE FROM USU_PROVINCIAS WHERE ID = 9101");
}

inline void proyecto(Conexion& c, int id, int padre, int cliente)
{
    c.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE, PLAN_CONTABLE_INICIAL, CLIENTE) VALUES (?, ?, ?, ?, ?)",
        {id, QStringLiteral("P%1").arg(id), padre, kPlan, cliente});
}

inline void cliente(Conexion& c, const QString& nif, const QString& razon, const QVariant& provincia,
                    const QString& domicilio, const QString& municipio, const QString& cp, const QString& telefono)
{
    c.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NIF, RAZON_SOCIAL) VALUES (?, 'C9101', ?, ?)",
              {kCliente, nif, razon});
    if (provincia.isValid())
        c.ejecuta(
            "INSERT INTO USU_CLIENTES_DIRECCIONES (ID, ORDEN, DOMICILIO, MUNICIPIO, PROVINCIA, CP, TELEFONO) "
            "VALUES (?, 1, ?, ?, ?, ?, ?)",
            {kCliente, domicilio, municipio, provincia, cp, telefono});
}

// An account of the project's plan with its official codes (normal and abridged).
inline void cuenta(Conexion& c, int proyecto, const QString& codigo, const QString& codDe, const QString& codDeAb = {})
{
    c.ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, COD_DE, "
        "COD_DE_AB) "
        "VALUES (?, ?, ?, 'M', ?, ?, ?)",
        {kPlan, proyecto, codigo, codigo, codDe, codDeAb.isEmpty() ? QVariant() : QVariant(codDeAb)});
}

inline void version(Conexion& c, int proyecto, int agno, int version, int operativa, const QVariant& reg = {},
                    const QVariant& cierre = {}, int id = 0)
{
    c.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, ASTO_REGULARIZACION, "
        "ASTO_CIERRE) VALUES (?, ?, 'E', 'DIARIO', ?, ?, ?, ?, ?)",
        {id ? id : proyecto * 100 + version, proyecto, agno, version, operativa, reg, cierre});
}

// One journal line; amounts as decimal text.
inline void apunte(Conexion& c, int proyecto, int agno, int version, int id, int asiento, const QString& cuenta,
                   const QString& debe, const QString& haber)
{
    c.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, "
        "IMPORTE_HABER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {id, proyecto, agno, version, asiento, cuenta, debe, haber});
}

}  // namespace datos_balance

namespace datos_balance {

// A model line: page, side, line, level (null: none), block "schedule/block" or empty, formula, condition,
// result-line flag.
struct LineaModelo {
    int pagina, lado, linea;
    QVariant nivel;
    QString sumaria{};
    int bloque = 0;
    QString formula{};
    QString condicion{};
    int ctaPyg = 0;
    QString descripcion{};
};

inline QString concatenado(const LineaModelo& l)
{
    return QString::number(l.pagina) + QString::number(l.lado) + QString::number(l.linea).rightJustified(2, '0');
}

inline void lineas(Conexion& c, const QVector<LineaModelo>& ls, const QString& modelo = kModelo)
{
    c.ejecuta("DELETE FROM PRO_CON_BALANCES_DET WHERE ID_PROYECTO = ? AND COD_BALANCE = ?", {kProyecto, modelo});
    for (const auto& l : ls)
        c.ejecuta(
            "INSERT INTO PRO_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, SUMARIA_II, "
            "BLOQUE, DESCRIPCION, PAGINA, LADO, CONCATENADO, NIVEL, FORMULA, CONDICION, CTA_PYG) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {kPlan, kProyecto, kGrupo, modelo, QString::number(l.linea).rightJustified(2, '0'),
             l.sumaria.isEmpty() ? QVariant() : QVariant(l.sumaria), l.bloque,
             l.descripcion.isEmpty() ? QStringLiteral("Línea ") + concatenado(l) : l.descripcion, l.pagina, l.lado,
             concatenado(l), l.nivel, l.formula.isEmpty() ? QVariant() : QVariant(l.formula),
             l.condicion.isEmpty() ? QVariant() : QVariant(l.condicion), l.ctaPyg});
}

// The project's working-balance set-up: default group, active model header and 'BTS' parameters with
// the current year (2009, version 1) and the previous year (parent, 2008, version 2).
inline void configuracion(Conexion& c, int comprimido = 0)
{
    c.ejecuta("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, ?, ?, 1)",
              {kPlan, kProyecto, kGrupo});
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO, COMPRIMIDO) "
        "VALUES (?, ?, ?, ?, 'BTS', 1, ?)",
        {kPlan, kProyecto, kGrupo, kModelo, comprimido});
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL, FECHA_CIERRE_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR, "
        "FECHA_CIERRE_ANTERIOR) VALUES ('BTS', ?, ?, 1, 2009, 1, '2009-12-31', ?, 2008, 2, '2008-12-31')",
        {kProyecto, kModelo, kPadre});
}

inline void bloque(Conexion& c, const QString& sumaria, int bloque, const QString& cuenta)
{
    c.ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {kPlan, kProyecto, kGrupo, sumaria, bloque, cuenta});
}

}  // namespace datos_balance
