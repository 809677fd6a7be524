#include "query/catalogo.h"

#include "core/conexion.h"

#include <QHash>
#include <QRegularExpression>

namespace filtro {

namespace {

TipoCampo tipoDeDato(const QString& dato)
{
    const QString t = dato.toLower();
    if (t == "tinyint" || t == "smallint" || t == "mediumint" || t == "int" || t == "bigint" || t == "year")
        return TipoCampo::Entero;
    if (t == "decimal" || t == "double" || t == "float")
        return TipoCampo::Decimal;
    if (t == "date")
        return TipoCampo::Fecha;
    if (t == "datetime" || t == "timestamp")
        return TipoCampo::FechaHora;
    if (t == "char" || t == "varchar" || t == "tinytext" || t == "text" || t == "mediumtext" || t == "longtext" ||
        t == "enum" || t == "set")
        return TipoCampo::Texto;
    return TipoCampo::Otro;
}

QString texto(const Recordset& rs, const QString& campo)
{
    return rs.Fields(campo).toString();
}

// Fills the list entry of a column whose relation names "table$id column$description column".
void leerRelacion(ColumnaCatalogo& c, const QString& tabla,
                  QHash<QString, std::optional<QVector<std::pair<QString, TipoCampo>>>>& cache)
{
    if (c.relacion.isEmpty() || c.relacion.compare(tabla, Qt::CaseInsensitive) == 0)
        return;
    const QStringList partes = c.relacion.split('$');
    if (partes.size() != 3)
        return;
    for (const QString& p : partes)
        if (!esIdentificador(p))
            return;
    const QString clave = partes[0].toLower();
    if (!cache.contains(clave))
        cache.insert(clave, columnasDeTabla(partes[0]));
    const auto& columnas = cache[clave];
    if (!columnas)
        return;
    auto tiene = [&](const QString& n) {
        for (const auto& col : *columnas)
            if (col.first.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!tiene(partes[1]) || !tiene(partes[2]))
        return;
    c.tablaRelacion = partes[0];
    c.columnaId = partes[1];
    c.columnaCadena = partes[2];
}

}  // namespace

bool esIdentificador(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return nombre.size() <= 64 && re.match(nombre).hasMatch();
}

int Catalogo::indiceOfrecida(const QString& columna) const
{
    for (int i = 0; i < ofrecidas.size(); ++i)
        if (ofrecidas[i].columna.compare(columna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ColumnaCatalogo* Catalogo::ofrecida(const QString& columna) const
{
    const int i = indiceOfrecida(columna);
    return i < 0 ? nullptr : &ofrecidas[i];
}

int Catalogo::indicePorDescripcion(const QString& descripcion) const
{
    for (int i = 0; i < ofrecidas.size(); ++i)
        if (ofrecidas[i].descripcion == descripcion)
            return i;
    return -1;
}

std::optional<QVector<std::pair<QString, TipoCampo>>> columnasDeTabla(const QString& tabla)
{
    if (!esIdentificador(tabla))
        return std::nullopt;
    // The server keeps table names in lower case (lower_case_table_names=1); compare without case.
    Recordset rs = Consulta_Controlada(
        "SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) ORDER BY ORDINAL_POSITION",
        {tabla});
    QVector<std::pair<QString, TipoCampo>> columnas;
    for (; !rs.Eof(); rs.MoveNext())
        columnas.push_back({texto(rs, "COLUMN_NAME"), tipoDeDato(texto(rs, "DATA_TYPE"))});
    if (columnas.isEmpty())
        return std::nullopt;
    return columnas;
}

std::optional<Catalogo> leerCatalogo(const QString& tabla)
{
    const auto columnas = columnasDeTabla(tabla);
    if (!columnas)
        return std::nullopt;
    Catalogo cat;
    cat.tabla = tabla;
    Recordset rs = Consulta_Controlada(
        "SELECT COLUMNA, DESCRIPCION, NIVEL, AYUDA, PROPIEDADES, TABLA_RELACION FROM APP_COLUMNAS "
        "WHERE TABLA = ? ORDER BY ORDEN, COLUMNA",
        {tabla});
    QHash<QString, std::optional<QVector<std::pair<QString, TipoCampo>>>> relaciones;
    for (; !rs.Eof(); rs.MoveNext()) {
        ColumnaCatalogo c;
        c.columna = texto(rs, "COLUMNA");
        c.descripcion = texto(rs, "DESCRIPCION");
        c.nivel = rs.Fields("NIVEL").toInt();
        c.ayuda = texto(rs, "AYUDA");
        const QVariant propiedades = rs.Fields("PROPIEDADES");
        c.propiedades = propiedades.toString();
        c.relacion = texto(rs, "TABLA_RELACION");
        auto real = std::find_if(columnas->begin(), columnas->end(), [&](const auto& col) {
            return col.first.compare(c.columna, Qt::CaseInsensitive) == 0;
        });
        if (real == columnas->end() || !esIdentificador(c.columna))
            continue;
        c.columna = real->first;
        c.tipo = real->second;
        if (c.propiedades == "PK") {
            cat.claves.push_back(c);
        } else if (!propiedades.isNull() && c.propiedades != "NO_VER") {
            leerRelacion(c, tabla, relaciones);
            cat.ofrecidas.push_back(c);
        }
    }
    return cat;
}

QVector<std::pair<QString, QString>> valoresRelacion(const ColumnaCatalogo& columna)
{
    QVector<std::pair<QString, QString>> valores;
    if (!columna.conLista())
        return valores;
    // The three names were checked against the database when the catalogue was read.
    Recordset rs = Consulta_Controlada("SELECT " + columna.columnaId + " AS ID, " + columna.columnaCadena +
                                       " AS CADENA FROM " + columna.tablaRelacion);
    for (; !rs.Eof(); rs.MoveNext())
        valores.push_back({rs.Fields("ID").toString(), rs.Fields("CADENA").toString()});
    return valores;
}

}  // namespace filtro
