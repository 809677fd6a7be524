#include "datos_sistemas.h"

#include "core/recordset.h"

#include <QHash>

void SistemasDePrueba::SetUp()
{
    BaseDePrueba::SetUp();
}

void SistemasDePrueba::TearDown()
{
    BaseDePrueba::TearDown();
    con().ejecuta("DELETE FROM USU_PROYECTOS");
    con().ejecuta("DELETE FROM USU_DOCUMENTOS_CARPETAS");
    con().ejecuta("DELETE FROM USU_SISTEMAS_REFERENCIAS WHERE ID <> 0");
    con().ejecuta("DELETE FROM APP_DOCUMENTOS_CARPETAS WHERE ID >= 1000");
}

int SistemasDePrueba::sistemaVacio(const QString& codigo)
{
    const int id =
        con().consulta("SELECT COALESCE(MAX(ID), 0) + 1 AS N FROM USU_SISTEMAS_REFERENCIAS").Fields("N").toInt();
    con().ejecuta("INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO, DESCRIPCION) VALUES (?, ?, ?)",
                  {id, codigo, "Sistema " + codigo});
    return id;
}

void SistemasDePrueba::carpeta(int sistema, int id, int nivel, int padre, const QString& referencia,
                               const QString& nombre, int orden)
{
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, PADRE, "
        "CLAVE, SISTEMA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, orden, referencia, nivel, nombre, sistema, padre, id, referencia == "$%&" ? 1 : 0});
}

void SistemasDePrueba::carpetaIncorporada(int id, int nivel, int padre, const QString& referencia,
                                          const QString& nombre)
{
    con().ejecuta(
        "INSERT INTO APP_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, PADRE, "
        "CLAVE) VALUES (?, 1, ?, ?, ?, 0, ?, ?)",
        {id, referencia, nivel, nombre, padre, id});
}

QStringList SistemasDePrueba::rutas(const QString& tabla, int sistema)
{
    struct F {
        int padre;
        int nivel;
        QString ref;
        bool deSistema;
    };
    QHash<int, F> filas;
    const QString sql = tabla.compare("APP_DOCUMENTOS_CARPETAS", Qt::CaseInsensitive) == 0
                            ? "SELECT * FROM " + tabla
                            : "SELECT * FROM " + tabla + " WHERE CODIGO_GRUPO = " + QString::number(sistema);
    for (Recordset rs = con().consulta(sql); !rs.Eof(); rs.MoveNext())
        filas.insert(rs.Fields("ID").toInt(),
                     {rs.Fields("PADRE").toInt(), rs.Fields("NIVEL").toInt(), rs.Fields("REFERENCIA").toString(),
                      rs.Fields("SISTEMA").toInt() == 1 || rs.Fields("REFERENCIA") == "$%&"});
    QStringList r;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        QStringList ruta;
        int id = it.key();
        bool fuera = false;
        for (int paso = 0; paso < 20 && filas.contains(id); ++paso) {
            const F& f = filas[id];
            fuera = fuera || f.deSistema;
            ruta.prepend(f.ref);
            if (f.nivel == 1)
                break;
            id = f.padre;
        }
        if (!fuera)
            r << ruta.join('/');
    }
    r.sort();
    return r;
}

QStringList SistemasDePrueba::rutas(int sistema)
{
    return rutas("USU_DOCUMENTOS_CARPETAS", sistema);
}

void SistemasDePrueba::proyectoCon(int id, int sistema)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, ID_SISTEMA_REF) VALUES (?, ?, ?)",
                  {id, "P" + QString::number(id), sistema});
}

QStringList filasCarpetas()
{
    QStringList r;
    for (Recordset rs = G_Conexion.consulta("SELECT ID, CODIGO_GRUPO, NIVEL, PADRE, ORDEN, REFERENCIA, NOMBRE "
                                            "FROM USU_DOCUMENTOS_CARPETAS ORDER BY ID");
         !rs.Eof(); rs.MoveNext()) {
        QStringList celdas;
        for (int c = 0; c < rs.FieldCount(); ++c)
            celdas << rs.Fields(c).toString();
        r << celdas.join('|');
    }
    return r;
}
