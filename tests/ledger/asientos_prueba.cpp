#include "asientos_prueba.h"

#include "core/proyecto.h"

void ConAsientos::SetUp()
{
    BaseDePrueba::SetUp();
    limpiaAsientos();
    G_Proyecto.ID = QString::number(kProyectoAsientos);
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, DESCRIPCION, FICHERO, "
        "FECHA_DATOS, ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE) VALUES "
        "(935101, ?, 'E', 'DIARIO', 2020, 1, 'Diario 2020', 'diario.txt', '2020-12-31', -1, -1, -1)",
        {kProyectoAsientos});
    for (const auto& [codigo, clase, desc] :
         {std::tuple{"57000001", "A", "Caja, euros"}, std::tuple{"43000001", "A", "Cliente 100% 'Gómez'"},
          std::tuple{"43000002", "A", "Cliente 100 Pérez"}, std::tuple{"430", "M", "Clientes"}})
        con().ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION) "
            "VALUES ('PGC', ?, ?, ?, ?)",
            {kProyectoAsientos, codigo, clase, desc});
    mensajes::guion();
    mensajes::limpiar();
}

void ConAsientos::TearDown()
{
    limpiaAsientos();
    BaseDePrueba::TearDown();
}

void ConAsientos::limpiaAsientos()
{
    for (const char* t : {"PRO_ASIENTOS_PENDIENTES", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                          "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES"})
        G_Conexion.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(t), {kProyectoAsientos});
    // The line identifiers' counters of the project, so each test starts numbering from 1.
    G_Conexion.ejecuta("DELETE FROM VELMO_CONTADORES_ID WHERE AMBITO IN (?, ?)",
                       {QString("PRO_CON_DATOS_ASIENTOS#%1").arg(kProyectoAsientos),
                        QString("PRO_CON_DATOS_ASIENTOS_ESPECIALES#%1").arg(kProyectoAsientos)});
}

QStringList ConAsientos::filas(const QString& sql, const QVector<QVariant>& parametros)
{
    QStringList out;
    const Recordset r = G_Conexion.consulta(sql, parametros);
    for (long f = 0; f < r.RecordCount(); ++f) {
        QStringList c;
        for (int i = 0; i < r.FieldCount(); ++i)
            c << (r.valor(f, i).isNull() ? QStringLiteral("NULL") : r.valor(f, i).toString());
        out << c.join(' ');
    }
    return out;
}

QStringList ConAsientos::lineas(const QString& tabla)
{
    return filas(QString("SELECT NUMERO_ASIENTO, MARCA, CUENTA, IMPORTE_DEBE, IMPORTE_HABER FROM %1 "
                         "WHERE ID_PROYECTO = ? ORDER BY NUMERO_ASIENTO, ID")
                     .arg(tabla));
}

asientos::Asiento ConAsientos::asiento(const QString& marca, std::initializer_list<asientos::Linea> l, int numero)
{
    return {version(), numero, QDate(2020, 6, 30), marca, QVector<asientos::Linea>(l), {}};
}

void ConAsientos::importa(int numero, int id, const QString& marca)
{
    for (int i = 0; i < 2; ++i)
        G_Conexion.ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, "
            "CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA, CONTRAPARTIDA, "
            "NUMERO_FACTURA, NUMERO_DOCUMENTO) VALUES (?, ?, 2020, 1, ?, '2020-03-01', ?, 'Factura 7', "
            "?, ?, 'N', ?, ?, NULL, 'D-7')",
            {id + i, kProyectoAsientos, numero, i == 0 ? "43000001" : "57000001", i == 0 ? "12.34" : "0",
             i == 0 ? "0" : "12.34", marca, i == 0 ? QVariant("57000001") : QVariant()});
}
