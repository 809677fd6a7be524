#include "core/catalogo_columnas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/usuario.h"

namespace catalogo {
QStringList columnasDeLista(const QString& listaColumnas)
{
    QStringList out;
    for (QString c : listaColumnas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        c = c.trimmed();
        if (c.size() >= 2 && (c.front() == QLatin1Char('\'') || c.front() == QLatin1Char('"')) && c.back() == c.front())
            c = c.mid(1, c.size() - 2).trimmed();
        if (!c.isEmpty())
            out << c;
    }
    return out;
}
}  // namespace catalogo

DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QStringList& columnas)
{
    Proceso p(QStringLiteral("Carga_Descripcion_Cabeceras"));
    DescripcionesColumnas out;
    QVector<QVariant> parametros{tabla.toUpper(), G_Usuario.NIVEL};
    QStringList marcas;
    for (const QString& c : columnas) {
        parametros << c.toUpper();
        marcas << QStringLiteral("?");
    }
    if (marcas.isEmpty())
        marcas << QStringLiteral("NULL");  // "in ()" is not SQL; no column asked finds no row
    const QString sql = QStringLiteral("select * from app_columnas where tabla = ? and nivel >= ? and columna in (") +
                        marcas.join(QLatin1Char(',')) + QStringLiteral(") order by orden");
    auto leidas = trap([&] { return G_Conexion.consulta(sql, parametros); });
    if (!leidas)
        return out;
    Recordset& rs = *leidas;
    if (rs.Eof()) {
        MsgBox(QStringLiteral("Tabla ") + tabla + QStringLiteral(" sin descripciones."), Boton::Aceptar);
        return out;
    }
    for (; !rs.Eof(); rs.MoveNext())
        out.append({rs.Fields(QStringLiteral("COLUMNA")).toString(),
                    rs.Fields(QStringLiteral("DESCRIPCION")).toString(), rs.Fields(QStringLiteral("NIVEL")).toInt(),
                    rs.Fields(QStringLiteral("AYUDA")).toString(),
                    rs.Fields(QStringLiteral("PROPIEDADES")).toString()});
    return out;
}

DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QString& listaColumnas)
{
    return Carga_Descripcion_Cabeceras(tabla, catalogo::columnasDeLista(listaColumnas));
}

QString Dame_Descripcion_Campo(const DescripcionesColumnas& descripciones, const QString& columna, bool& esClave)
{
    for (const DescripcionColumna& d : descripciones) {
        if (d.COLUMNA != columna)
            continue;
        esClave = d.PROPIEDADES == QLatin1String("PK");
        return d.DESCRIPCION.isEmpty() ? columna : d.DESCRIPCION;
    }
    return columna;
}
