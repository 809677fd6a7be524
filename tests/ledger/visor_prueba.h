#pragma once
// Fixture of the ledger viewer's tests: a project (4201, plan "PV") that continues a parent project (4200),
// each with journal versions, a small plan, entries with an opening, an adjustment, an unbalanced entry
// and the regularisation and closing entries in the special table. Its rows are removed before and after.
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/recordset.h"

#include <QStringList>

inline constexpr int kVisorPadre = 4200;
inline constexpr int kVisorHijo = 4201;

class VisorPrueba : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        auto& c = con();
        c.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE, DESCRIPCION, PLAN_CONTABLE_INICIAL) VALUES "
            "(4200, 'VP', 0, 'Padre', 'PV'), (4201, 'VH', 4200, 'Hijo', 'PV')");
        // register: own 2009 v1 (operative, with lines) and v2 (no lines); parent 2008 v1 (operative, with
        // lines) and v3 (no lines)
        c.ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, DESCRIPCION, FICHERO, "
            "FECHA_DATOS, REGISTROS, RECHAZADOS, NO_CRITICOS, IMPORTADO_POR, REVISADO, ASTO_APERTURA, "
            "ASTO_REGULARIZACION, ASTO_CIERRE) VALUES "
            "(942001, 4201, 'E', 'DIARIO', 2009, 1, 1, NULL, 'diario09.txt', '2009-12-31', 12, 1, 2, 'ana', 'SI', 1, "
            "6, 7),"
            "(942002, 4201, 'E', 'DIARIO', 2009, 2, 0, 'Manual', NULL, NULL, 0, 0, 0, 'ana', NULL, NULL, NULL, NULL),"
            "(942003, 4200, 'E', 'DIARIO', 2008, 1, 1, 'Cierre 08', 'd08.txt', '2008-12-31', 2, 0, 0, 'luis', 'ER', "
            "-1, -1, -1),"
            "(942004, 4200, 'E', 'DIARIO', 2008, 3, 0, 'Vacía', 'd08b.txt', '2008-12-31', 0, 0, 0, 'luis', '', -1, -1, "
            "-1),"
            "(942005, 4201, 'E', 'CUENTAS', 2009, 4, 1, 'Plan', NULL, '2009-12-31', 0, 0, 0, 'ana', NULL, NULL, NULL, "
            "NULL)");
        c.ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (ID_PROYECTO, COD_PLAN, CODIGO, CLASE_CTA, DESCRIPCION, CTA_PADRE, "
            "COD_AYUDA, TIPO_CTA, SALDO_ESPERADO) VALUES "
            "(4201, 'PV', '430', 'M', 'Clientes', NULL, 'AY1', 'B', 1),"
            "(4201, 'PV', '4300', 'M', 'Clientes euros', NULL, 'AY2', 'B', 1),"
            "(4201, 'PV', '43000001', 'A', 'Cliente A', '430', NULL, NULL, NULL),"
            "(4201, 'PV', '572', 'M', 'Caja', NULL, 'AY3', 'B', 1),"
            "(4201, 'PV', '57200001', 'A', 'Banco 1', '572', NULL, NULL, NULL),"
            "(4201, 'PV', '700', 'M', 'Ventas', NULL, 'AY4', 'P', -1),"
            "(4201, 'PV', '70000001', 'A', 'Ventas mercaderías', '700', NULL, NULL, NULL),"
            "(4201, 'OTRO', '99000001', 'A', 'Otro plan', NULL, NULL, NULL, NULL)");
        // own 2009 v1: 1 opening, 2 sale, 3 collection, 4 proposed adjustment, 5 unbalanced by 0.10
        linea(1, 1, "57200001", "1000.00", "0", "APE");
        linea(2, 1, "10000001", "0", "1000.00", "APE");
        linea(3, 2, "43000001", "121.00", "0", "NOR");
        linea(4, 2, "70000001", "0", "100.00", "NOR");
        linea(5, 2, "47700001", "0", "21.00", "NOR");
        linea(6, 3, "57200001", "121.00", "0", "NOR");
        linea(7, 3, "43000001", "0", "121.00", "NOR");
        linea(8, 4, "43000001", "50.00", "0", "AJP");
        linea(9, 4, "70000001", "0", "50.00", "AJP");
        linea(10, 5, "62900001", "10.10", "0", "NOR");
        linea(11, 5, "57200001", "0", "10.00", "NOR");
        // special table: 6 regularisation, 7 closing
        linea(12, 6, "70000001", "150.00", "0", "REG", "PRO_CON_DATOS_ASIENTOS_ESPECIALES");
        linea(13, 6, "62900001", "0", "10.10", "REG", "PRO_CON_DATOS_ASIENTOS_ESPECIALES");
        linea(14, 6, "12900001", "0", "139.90", "REG", "PRO_CON_DATOS_ASIENTOS_ESPECIALES");
        linea(15, 7, "12900001", "50.00", "0", "CIE", "PRO_CON_DATOS_ASIENTOS_ESPECIALES");
        linea(16, 7, "43000001", "0", "50.00", "CIE", "PRO_CON_DATOS_ASIENTOS_ESPECIALES");
        // the parent's 2008 v1
        c.ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
            "IMPORTE_DEBE, IMPORTE_HABER) VALUES (1, 4200, 2008, 1, 1, '57200001', 5, 0), "
            "(2, 4200, 2008, 1, 1, '43000001', 0, 5)");
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }

    static void linea(int id, int asiento, const char* cuenta, const char* debe, const char* haber, const char* marca,
                      const char* tabla = "PRO_CON_DATOS_ASIENTOS", int version = 1)
    {
        con().ejecuta(
            QString("INSERT INTO %1 (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, "
                    "IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) VALUES (?, 4201, 2009, ?, ?, '2009-03-01', ?, "
                    "'Concepto', ?, ?, 'N', ?)")
                .arg(tabla),
            {id, version, asiento, cuenta, debe, haber, marca});
    }

    static void limpia()
    {
        for (const char* t : {"PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES",
                              "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES", "PRO_SINCRONIZACION"})
            con().ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO IN (4200, 4201, 4202, 4203)").arg(t));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (4200, 4201, 4202, 4203)");
    }

public:
    // The rows of a query, the columns of each joined by blanks.
    static QStringList filas(const QString& sql, const QVector<QVariant>& p = {})
    {
        QStringList out;
        for (Recordset rs = con().consulta(sql, p); !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i)
                c << rs.Fields(i).toString();
            out << c.join(' ');
        }
        return out;
    }
};
