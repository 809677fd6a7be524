#include "printing/estructura.h"

#include "core/nodos_proyecto.h"

#include "core/conexion.h"

#include <QSet>

namespace estructura {

namespace {

QString texto(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void anadirDocumentos(Recordset& rs, QVector<EntradaEstructura>& lista)
{
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext())
        lista.append({rs.Fields(QStringLiteral("ID")).toInt(), texto(rs, "REFERENCIA"), texto(rs, "NOMBRE"),
                      QStringLiteral("F")});
}

// Folders and documents in the order the project's tree shows them.
void Carga_Documentos_Estructura(int proyecto, int carpeta, QVector<EntradaEstructura>& lista)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral(
            "SELECT * FROM PRO_DOCUMENTOS_FICHEROS WHERE CARPETA = ? AND ID_PROYECTO = ? ORDER BY ORDEN, ID"),
        {carpeta, proyecto});
    anadirDocumentos(rs, lista);
}

void cargarCarpetas(int proyecto, int padre, QVector<EntradaEstructura>& lista, QSet<int>& vistas)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT * FROM PRO_DOCUMENTOS_CARPETAS WHERE PADRE = ? AND ID_PROYECTO = ? ORDER BY ORDEN, ID"),
        {padre, proyecto});
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext()) {
        const int id = rs.Fields(QStringLiteral("ID")).toInt();
        if (vistas.contains(id))
            continue;
        vistas.insert(id);
        lista.append({id, texto(rs, "REFERENCIA"), texto(rs, "NOMBRE"), QStringLiteral("C")});
        Carga_Documentos_Estructura(proyecto, id, lista);
        cargarCarpetas(proyecto, id, lista, vistas);
    }
}

}  // namespace

QVector<EntradaEstructura> Carga_Carpetas_Estructura(int proyecto)
{
    QVector<EntradaEstructura> lista;
    QSet<int> vistas;
    cargarCarpetas(proyecto, 0, lista, vistas);
    // The documents in no folder of the listing (none, or one that is gone): the tree shows them too, so
    // the printed structure lists them last.
    QVector<QVariant> parametros{proyecto};
    QString fuera;
    for (const int id : std::as_const(vistas)) {
        fuera += fuera.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        parametros << id;
    }
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT * FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?") +
            (fuera.isEmpty()
                 ? QString()
                 : QStringLiteral(" AND (CARPETA IS NULL OR CARPETA NOT IN (") + fuera + QStringLiteral("))")) +
            QStringLiteral(" ORDER BY ORDEN, ID"),
        parametros);
    anadirDocumentos(rs, lista);
    return lista;
}

QString textoFila(const EntradaEstructura& e)
{
    if (e.TIPO == QLatin1String("F"))
        return QString(19, QLatin1Char(' ')) + e.REFERENCIA + QStringLiteral(" - ") + e.NOMBRE;
    // The system folders ("SIN CLASIFICAR", "CONFLICTOS") go by their name, as in the project's tree: their
    // reference is the program's own mark, not an audit reference.
    if (e.REFERENCIA == nodos_proyecto::kReferenciaSistema)
        return e.NOMBRE;
    return e.REFERENCIA + QLatin1Char('-') + e.NOMBRE;
}

}  // namespace estructura
