#include "query/consulta.h"

#include "core/conexion.h"
#include "core/errores.h"

namespace filtro {

namespace {

DescripcionColumna descripcion(const ColumnaCatalogo& c)
{
    return {c.columna, c.descripcion, c.nivel, c.ayuda, c.propiedades};
}

bool conAuditor(const Catalogo& cat, const Filtro& f)
{
    if (cat.tabla.compare("USU_PROYECTOS", Qt::CaseInsensitive) != 0)
        return false;
    for (const QString& m : f.mostrar)
        if (m.compare("AUDITOR", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const ColumnaCatalogo& obligada(const Catalogo& cat, const QString& nombre)
{
    const ColumnaCatalogo* c = cat.ofrecida(nombre);
    if (!c)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             "La columna " + nombre + " no está en el catálogo de " + cat.tabla);
    return *c;
}

}  // namespace

QString textoConsulta(const Catalogo& cat, const Filtro& f)
{
    QString t = " SELECT * FROM " + cat.tabla;
    if (!f.condiciones.isEmpty())
        t += " WHERE " + textoCondiciones(f.condiciones, cat, QString());
    if (!f.orden.isEmpty())
        t += " ORDER BY " + f.orden.join(", ");
    return t;
}

Consulta consultaFinal(const Catalogo& cat, const Filtro& f)
{
    Consulta q;
    const bool union_ = conAuditor(cat, f);
    const QString prefijo = union_ ? QStringLiteral("A.") : QString();
    QStringList columnas;
    for (const ColumnaCatalogo& c : cat.claves) {
        columnas << prefijo + c.columna;
        q.descripciones.push_back(descripcion(c));
    }
    for (const QString& m : f.mostrar) {
        const ColumnaCatalogo& c = obligada(cat, m);
        const bool auditor = union_ && c.columna.compare("AUDITOR", Qt::CaseInsensitive) == 0;
        columnas << (auditor ? QStringLiteral("B.RAZON_SOCIAL AS AUDITOR") : prefijo + c.columna);
        q.descripciones.push_back(descripcion(c));
    }
    q.sql = "SELECT " + columnas.join(", ") + " FROM " + cat.tabla;
    if (union_)
        q.sql += " A LEFT OUTER JOIN USU_AUDITORES B ON (B.ID = A.AUDITOR)";
    if (!f.condiciones.isEmpty())
        q.sql += " WHERE " + sqlCondiciones(f.condiciones, cat, prefijo, q.parametros);
    if (!f.orden.isEmpty()) {
        QStringList orden;
        for (const QString& o : f.orden) {
            const ColumnaCatalogo& c = obligada(cat, o);
            const bool auditor = union_ && c.columna.compare("AUDITOR", Qt::CaseInsensitive) == 0;
            orden << (auditor ? QStringLiteral("B.RAZON_SOCIAL") : prefijo + c.columna);
        }
        q.sql += " ORDER BY " + orden.join(", ");
    }
    return q;
}

Recordset lanzar(const Catalogo& cat, const Filtro& f)
{
    const Consulta q = consultaFinal(cat, f);
    Recordset rs =
        trap([&] { return G_Conexion.consulta(q.sql, q.parametros, Lectura::Actualizable); }).value_or(Recordset());
    if (rs.estaAbierto())
        G_Descripciones_Columnas = q.descripciones;
    return rs;
}

}  // namespace filtro
