#include "sync/copia_filas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <vector>

namespace sinc {
namespace {

void compruebaNombreTabla(const QString& tabla)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identificador.match(tabla).hasMatch())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de tabla no válido: \"%1\"").arg(tabla));
}

QString dondeCondicion(const QString& condicion)
{
    return condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion;
}

QSet<QString> enMayusculas(const QStringList& l)
{
    QSet<QString> s;
    for (const QString& c : l)
        s.insert(c.toUpper());
    return s;
}

}  // namespace

QStringList columnasDe(Conexion& c, const QString& tabla)
{
    compruebaNombreTabla(tabla);
    const Recordset r = c.consulta(QStringLiteral("SELECT * FROM `%1` WHERE 1 = 0").arg(tabla));
    QStringList columnas;
    for (int i = 0; i < r.FieldCount(); ++i)
        columnas << r.Column(i).name;
    return columnas;
}

QStringList columnasComunes(const Contexto& ctx, const QString& tabla, const QStringList& opcionales)
{
    // Who saved a row last is the destination server's own to write (its trigger names the run's user):
    // never copied, and a side without the column (an older layout) is no different table.
    const auto sinAutor = [](QStringList l) {
        l.removeIf([](const QString& c) { return c.compare(QLatin1String(kColumnaAutor), Qt::CaseInsensitive) == 0; });
        return l;
    };
    const QStringList origen = sinAutor(columnasDe(*ctx.origen, tabla));
    const QStringList destino = sinAutor(columnasDe(*ctx.destino, tabla));
    const QSet<QString> o = enMayusculas(origen);
    const QSet<QString> d = enMayusculas(destino);
    if (o == d)
        return origen;
    const QSet<QString> toleradas = enMayusculas(opcionales);
    QStringList comunes;
    QStringList soloOrigen;
    QStringList soloDestino;
    for (const QString& c : origen) {
        if (d.contains(c.toUpper()))
            comunes << c;
        else if (!toleradas.contains(c.toUpper()))
            soloOrigen << c;
    }
    // Columns the destination's table adds after all of the origin's (a newer layout there) take their
    // default in the rows copied; one among them, or before one of them, is a different table.
    qsizetype ultimaComun = -1;
    for (qsizetype i = 0; i < destino.size(); ++i)
        if (o.contains(destino[i].toUpper()))
            ultimaComun = i;
    for (qsizetype i = 0; i <= ultimaComun; ++i)
        if (!o.contains(destino[i].toUpper()) && !toleradas.contains(destino[i].toUpper()))
            soloDestino << destino[i];
    if (soloOrigen.isEmpty() && soloDestino.isEmpty())
        return comunes;
    QString texto = QStringLiteral("La tabla %1 no tiene las mismas columnas en las dos bases de datos.").arg(tabla);
    if (!soloOrigen.isEmpty())
        texto += QStringLiteral(" Solo en el origen: %1.").arg(soloOrigen.join(QStringLiteral(", ")));
    if (!soloDestino.isEmpty())
        texto += QStringLiteral(" Solo en el destino: %1.").arg(soloDestino.join(QStringLiteral(", ")));
    throw ErrorEjecucion(errores::kTipoNoValido, texto);
}

long long copiaFilas(const Contexto& ctx, const QString& tabla, const QString& condicion,
                     const QVector<QVariant>& parametros, const QHash<QString, QVariant>& fijas,
                     const AjusteCopia& ajuste)
{
    const QStringList columnas = columnasComunes(ctx, tabla, ajuste.opcionales);
    // Per column: the value every row takes, when the caller fixed one.
    std::vector<std::optional<QVariant>> fija(static_cast<size_t>(columnas.size()));
    for (auto it = fijas.begin(); it != fijas.end(); ++it)
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas[i].compare(it.key(), Qt::CaseInsensitive) == 0)
                fija[static_cast<size_t>(i)] = it.value();
    Recordset r =
        ctx.origen->consulta(QStringLiteral("SELECT `%1` FROM `%2`").arg(columnas.join(QStringLiteral("`, `")), tabla) +
                                 dondeCondicion(condicion),
                             parametros, Lectura::Avance);
    const int n = static_cast<int>(columnas.size());
    long long leidas = 0;
    // The window's per-table bar: the origin's count first, then every few thousand rows, and its end
    // whatever way the copy ends.
    long long total = 0;
    if (ctx.avanceFilas) {
        total = ctx.origen
                    ->consulta(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(tabla) + dondeCondicion(condicion),
                               parametros)
                    .valor(0, 0)
                    .toLongLong();
        ctx.avanceFilas(tabla, 0, total);
    }
    struct FinAvance {
        const Contexto& ctx;
        const QString& tabla;
        const long long& leidas;
        ~FinAvance()
        {
            if (ctx.avanceFilas)
                ctx.avanceFilas(tabla, leidas, -1);
        }
    } fin{ctx, tabla, leidas};
    const long long escritas = ctx.destino->cargaMasiva(tabla, columnas, [&](QVector<QVariant>& fila) {
        if (r.Eof())
            return false;
        fila.reserve(n);
        for (int i = 0; i < n; ++i) {
            const auto& f = fija[static_cast<size_t>(i)];
            fila.push_back(f ? *f : r.Fields(i));
        }
        if (ajuste.ajustaFila)
            ajuste.ajustaFila(columnas, fila);
        r.MoveNext();
        if (++leidas % 4096 == 0 && ctx.avanceFilas)
            ctx.avanceFilas(tabla, leidas, total);
        return true;
    });
    if (escritas != leidas)
        throw ErrorEjecucion(
            errores::kErrorProveedor,
            QStringLiteral("La copia de %1 ha escrito %2 de %3 filas").arg(tabla).arg(escritas).arg(leidas));
    return escritas;
}

long long reemplazaFilas(const Contexto& ctx, const QString& tabla, const QString& condicion,
                         const QVector<QVariant>& parametros, const AjusteCopia& ajuste)
{
    compruebaNombreTabla(tabla);
    // Checked before anything is deleted: a table that cannot be copied keeps its rows.
    columnasComunes(ctx, tabla, ajuste.opcionales);
    ctx.destino->ejecuta(QStringLiteral("DELETE FROM `%1`").arg(tabla) + dondeCondicion(condicion), parametros);
    return copiaFilas(ctx, tabla, condicion, parametros, {}, ajuste);
}

bool hayEnOrigen(const Contexto& ctx, const QString& tabla, const QString& condicion,
                 const QVector<QVariant>& parametros)
{
    compruebaNombreTabla(tabla);
    return !ctx.origen
                ->consulta(QStringLiteral("SELECT 1 FROM `%1` WHERE %2 LIMIT 1").arg(tabla, condicion), parametros)
                .Eof();
}

}  // namespace sinc
