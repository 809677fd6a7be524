#include "printing/estructura.h"

#include "core/conexion.h"

#include <QSet>

namespace estructura {

namespace {

QString texto(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void Carga_Documentos_Estructura(int proyecto, int carpeta, QVector<EntradaEstructura>& lista)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT * FROM PRO_DOCUMENTOS_FICHEROS WHERE CARPETA = ? AND ID_PROYECTO = ?"),
        {carpeta, proyecto});
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext())
        lista.append({rs.Fields(QStringLiteral("ID")).toInt(), texto(rs, "REFERENCIA"), texto(rs, "NOMBRE"),
                      QStringLiteral("F")});
}

void cargarCarpetas(int proyecto, int padre, QVector<EntradaEstructura>& lista, QSet<int>& vistas)
{
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT * FROM PRO_DOCUMENTOS_CARPETAS WHERE PADRE = ? AND ID_PROYECTO = ?"), {padre, proyecto});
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
    return lista;
}

QString textoFila(const EntradaEstructura& e)
{
    if (e.TIPO == QLatin1String("F"))
        return QString(19, QLatin1Char(' ')) + e.REFERENCIA + QStringLiteral(" - ") + e.NOMBRE;
    return e.REFERENCIA + QLatin1Char('-') + e.NOMBRE;
}

}  // namespace estructura
