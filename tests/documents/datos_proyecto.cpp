#include "datos_proyecto.h"

#include "core/proyecto.h"
#include "core/recordset.h"

void ProyectoDePrueba::SetUp()
{
    BaseDePrueba::SetUp();
    // A new database ships templates of its own: the tests list only the ones they make.
    for (const char* t : {"USU_DOCUMENTOS", "USU_FICHEROS"})
        con().ejecuta(QString("DELETE FROM ") + t);
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, ID_SISTEMA_REF) VALUES (?, 'P7', ?)", {kProyecto, kSistema});
    carpeta(1, 1, 0, "$%&", "SIN CLASIFICAR");
    carpeta(2, 1, 0, "$%&", "CONFLICTOS");
    carpeta(kCarpetaA, 1, 0, "A", "Activo");
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.ID_Sistema_Ref = kSistema;
}

void ProyectoDePrueba::TearDown()
{
    for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS", "PRO_SINCRONIZACION",
                          "PRO_DOCUMENTOS_ABIERTOS", "USU_DOCUMENTOS", "USU_FICHEROS", "USU_PROYECTOS"})
        con().ejecuta(QString("DELETE FROM ") + t);
    G_Proyecto.ID = "0";
    BaseDePrueba::TearDown();
}

void ProyectoDePrueba::carpeta(int id, int nivel, int padre, const QString& referencia, const QString& nombre,
                               int grupo, int proyecto)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, "
        "PADRE, CLAVE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, proyecto, id, referencia, nivel, nombre, grupo, padre, id});
}

void ProyectoDePrueba::documento(int id, const QString& referencia, int bis, int carpeta, int tipo, int orden,
                                 int original, int proyecto)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, BIS, TIPO, NOMBRE, CARPETA, "
        "ORIGINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, proyecto, orden, referencia, bis, tipo, "Doc " + QString::number(id), carpeta, original});
}

int ProyectoDePrueba::plantilla(int id, const QString& referencia, int tipo, const QByteArray& bytes,
                                const QString& nombreFichero)
{
    con().ejecuta("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (?, ?, ?)", {id, nombreFichero, bytes});
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, DETALLE, TIPO_DOC, COD_FICHERO, CATEGORIA, "
        "IDIOMA, ORIGEN) VALUES (?, ?, ?, ?, ?, ?, 2, 1, 1)",
        {id, referencia, "Plantilla " + referencia, "Detalle " + referencia, tipo, id});
    return id;
}

QString ProyectoDePrueba::filaCarpeta(int id)
{
    const Recordset r = con().consulta(
        "SELECT ID, NIVEL, PADRE, CLAVE, CODIGO_GRUPO, ORDEN, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
        "WHERE ID = ? AND ID_PROYECTO = ?",
        {id, kProyecto});
    if (r.RecordCount() == 0)
        return {};
    QStringList s;
    for (int c = 0; c < r.FieldCount(); ++c)
        s << r.valor(0, c).toString();
    return s.join('|');
}

QByteArray ProyectoDePrueba::binario(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((i * 37) % 256));
    return b;
}
