#include "datos_arbol.h"

#include "platform/spreadsheet/workbook_io.h"
#include "support/compuesto.h"
#include "support/db/base_prueba.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace datos_arbol {

QByteArray libro(const QString& texto)
{
    // Made once per text: a workbook written again carries the second it was written, so two writes of the
    // same text differ when a second passes between them, and the tests compare stored bytes with these.
    static QHash<QString, QByteArray> hechos;
    if (const auto i = hechos.constFind(texto); i != hechos.constEnd())
        return *i;
    spreadsheet::Workbook l;
    l.setText(0, spreadsheet::CellRef{0, 0}, texto);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    spreadsheet::saveWorkbook(l, ruta);
    QFile f(ruta);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    hechos.insert(texto, bytes);
    return bytes;
}

QByteArray cabeceraOle()
{
    return compuesto_prueba::compuesto({{QStringLiteral("WordDocument"), QByteArray("nota", 4).repeated(64)}});
}

void borrar(Conexion& c)
{
    Conexion& o = c;
    for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS",
                          "PRO_ENLACES_DOCUMENTOS", "PRO_DOCUMENTOS_ABIERTOS"})
        o.ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(QLatin1String(t)), {kProyecto});
    o.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto});
    ejecutaEnDatos(o, "DROP TRIGGER IF EXISTS PRUEBA_FALLA_BORRADO");
}

void crear(Conexion& c)
{
    borrar(c);
    Conexion& o = c;
    o.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, FECHA_CIERRE, SOCIO, GERENTE, JEFE_EQUIPO) "
        "VALUES (?, 'P9101', 'Proyecto del árbol', '2025-12-31', 1, 1, 1)",
        {kProyecto});
    o.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, PADRE, CLAVE) VALUES"
        " (10, ?, 1, 'A', 1, 'Activo', 0, 10), (11, ?, 2, 'B', 1, 'Pasivo', 0, 11),"
        " (90, ?, 9999999, '$%&', 1, 'SIN CLASIFICAR', 0, 90), (91, ?, 9999999, '$%&', 1, 'CONFLICTOS', 0, 91),"
        " (20, ?, 1, 'A.1', 2, 'Caja', 10, 20), (21, ?, 1, 'B.1', 2, 'Proveedores', 11, 21),"
        " (30, ?, 1, 'A.1.1', 3, 'Arqueo', 20, 30), (40, ?, 5, 'X', 2, 'Huerfana', 999, 40)",
        {kProyecto, kProyecto, kProyecto, kProyecto, kProyecto, kProyecto, kProyecto, kProyecto});
    o.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, BIS, TIPO, NOMBRE, CARPETA, ESTADO,"
        " ORIGINAL, COD_FICHERO_1, COD_FICHERO_2, INI_PREPARADO, FECHA_PREPARADO) VALUES"
        " (100, ?, 1, 'A.1.1.1', 0, 7, 'Arqueo caja', 30, 2, 1, 500, NULL, 'JPG', '2025-02-03'),"
        " (101, ?, 2, 'A.1.2', 2, 8, 'Acta', 20, 1, 0, NULL, NULL, NULL, NULL),"
        " (102, ?, 3, 'F.1', 0, 999, 'Fisico', NULL, 3, 0, NULL, NULL, NULL, NULL),"
        " (103, ?, 4, 'B.1.1', 0, 1, 'Sumaria B', 21, 0, 0, NULL, NULL, NULL, NULL),"
        " (104, ?, 5, 'N.1', 0, 6, 'Nota', 555, 4, 0, 501, 502, NULL, NULL),"
        " (105, ?, 6, 'S.1', 0, NULL, 'Sin tipo', 0, 0, 0, 500, NULL, NULL, NULL),"
        " (106, ?, 7, 'S.2', 0, 7, 'Perdido', 0, 0, 0, 777, NULL, NULL, NULL)",
        {kProyecto, kProyecto, kProyecto, kProyecto, kProyecto, kProyecto, kProyecto});
    o.ejecuta(
        "INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (500, ?, 'arqueo.xlsx', ?),"
        " (501, ?, 'nota', ?), (502, ?, 'nota2', ?)",
        {kProyecto, libro(QStringLiteral("Arqueo")), kProyecto, cabeceraOle(), kProyecto, cabeceraOle()});
    o.ejecuta(
        "INSERT INTO PRO_ENLACES_DOCUMENTOS (ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, TIPO, ORDEN) VALUES"
        " (?, '103', 1, 'T1', 'TAREA', 1), (?, '103', 1, 'T2', 'TAREA', 2), (?, '100', 1, 'L1', 'ENLACE', 1)",
        {kProyecto, kProyecto, kProyecto});
}

}  // namespace datos_arbol
