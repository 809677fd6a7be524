#include "tabla_prueba.h"

#include "core/mensajes.h"
#include "core/recordset.h"

#include <algorithm>

void TablaFiltro::SetUpTestSuite()
{
    BaseDePrueba::SetUpTestSuite();
    Conexion& c = G_Conexion;
    c.ejecuta(
        "CREATE TABLE IF NOT EXISTS PRUEBA_FILTRO (ID INT PRIMARY KEY, NOMBRE VARCHAR(50) NULL, "
        "IMPORTE DECIMAL(12,2) NULL, FECHA DATE NULL, MOMENTO DATETIME NULL, CANTIDAD INT NULL, "
        "CLIENTE INT NULL, OCULTA VARCHAR(10) NULL, SIN_MARCA VARCHAR(10) NULL)");
    c.ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_FILTRO_CLIENTES (ID INT PRIMARY KEY, NOMBRE VARCHAR(50))");
    c.ejecuta("DELETE FROM PRUEBA_FILTRO");
    c.ejecuta("DELETE FROM PRUEBA_FILTRO_CLIENTES");
    c.ejecuta(
        "INSERT INTO PRUEBA_FILTRO (ID, NOMBRE, IMPORTE, FECHA, MOMENTO, CANTIDAD, CLIENTE) VALUES "
        "(1, 'O''Brien', 10.50, '2010-03-15', '2010-03-15 18:30:00', 5, 1),"
        "(2, '50% rebaja', 1234.56, '2010-03-16', '2010-03-16 00:00:00', 10, 2),"
        "(3, 'Ana', 0.01, '2009-12-31', '2009-12-31 23:59:00', -3, 1),"
        "(4, 'ana_b', NULL, NULL, NULL, NULL, NULL),"
        "(5, 'x AND y ORDER z', 30000.00, '2011-01-01', NULL, 0, 2),"
        "(6, NULL, 30000.01, '2010-03-15', NULL, 7, NULL)");
    c.ejecuta("INSERT INTO PRUEBA_FILTRO_CLIENTES VALUES (1, 'Cliente uno'), (2, 'Cliente dos')");
    c.ejecuta("DELETE FROM APP_COLUMNAS WHERE TABLA = 'PRUEBA_FILTRO'");
    c.ejecuta(
        "INSERT INTO APP_COLUMNAS (TABLA, COLUMNA, DESCRIPCION, NIVEL, AYUDA, PROPIEDADES, ORDEN, "
        "TABLA_RELACION) VALUES "
        "('PRUEBA_FILTRO', 'ID', 'Identificador', 10, 'Clave', 'PK', 0, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'NOMBRE', 'Nombre', 10, 'Nombre', '', 1, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'IMPORTE', 'Importe', 10, 'Importe', '', 2, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'FECHA', 'Fecha', 10, 'Fecha', '', 3, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'MOMENTO', 'Momento', 10, 'Momento', '', 4, ''),"
        "('PRUEBA_FILTRO', 'CANTIDAD', 'Cantidad', 10, 'Cantidad', '', 5, 'NO_EXISTE$ID$NOMBRE'),"
        "('PRUEBA_FILTRO', 'CLIENTE', 'Cliente', 10, 'Cliente', '', 6, 'PRUEBA_FILTRO_CLIENTES$ID$NOMBRE'),"
        "('PRUEBA_FILTRO', 'OCULTA', 'Oculta', 10, 'Oculta', 'NO_VER', 7, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'SIN_MARCA', 'Sin marca', 10, 'Sin marca', NULL, 8, 'PRUEBA_FILTRO'),"
        "('PRUEBA_FILTRO', 'FALTA', 'Falta', 10, 'No está en la tabla', '', 9, 'PRUEBA_FILTRO')");
}

void TablaFiltro::SetUp()
{
    BaseDePrueba::SetUp();
    G_Conexion.ejecuta("DELETE FROM USU_FILTROS_GUARDADOS");
}

const filtro::Catalogo& TablaFiltro::catalogo()
{
    static const filtro::Catalogo cat = *filtro::leerCatalogo("PRUEBA_FILTRO");
    return cat;
}

QList<int> TablaFiltro::ids(Recordset& rs)
{
    QList<int> r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        r << rs.Fields("ID").toInt();
    return r;
}

QList<int> TablaFiltro::idsOrdenados(Recordset& rs)
{
    QList<int> r = ids(rs);
    std::sort(r.begin(), r.end());
    return r;
}
