#include "admin/filas_hijas.h"

#include "core/conexion.h"
#include "core/huella_filas.h"

#include <QCryptographicHash>
#include <QHash>
#include <optional>

namespace filas_hijas {

namespace {

QString textoDe(const QVariant& v, bool esFecha)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (esFecha)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Declared widths of the table's character columns (0 for columns of other kinds).
QHash<QString, int> anchos(Conexion& con, const QString& tabla)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT UPPER(COLUMN_NAME), CHARACTER_MAXIMUM_LENGTH FROM "
                                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                               "AND LOWER(TABLE_NAME) = LOWER(?)"),
                                {tabla});
    QHash<QString, int> r;
    for (long f = 0; f < rs.RecordCount(); ++f)
        r.insert(rs.valor(f, 0).toString(), rs.valor(f, 1).isNull() ? 0 : rs.valor(f, 1).toInt());
    return r;
}

bool existe(Conexion& con, const TablaHija& t, int id, int orden)
{
    if (orden <= 0)
        return false;
    return con.consulta(QStringLiteral("SELECT ORDEN FROM %1 WHERE ID = ? AND ORDEN = ? FOR UPDATE").arg(t.tabla),
                        {id, orden})
               .RecordCount() > 0;
}

}  // namespace

QVector<FilaHija> cargar(Conexion& con, const TablaHija& t, int id, bool bloquear)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT ORDEN, %1 FROM %2 WHERE ID = ? ORDER BY ORDEN%3")
            .arg(t.columnas.join(QStringLiteral(", ")), t.tabla, bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
        {id});
    QVector<FilaHija> filas;
    for (long f = 0; f < rs.RecordCount(); ++f) {
        FilaHija fila;
        fila.orden = rs.valor(f, 0).toInt();
        for (int c = 0; c < t.columnas.size(); ++c)
            fila.celdas << textoDe(rs.valor(f, c + 1), t.fechas.contains(t.columnas[c]));
        filas << fila;
    }
    return filas;
}

QByteArray huella(const QVector<FilaHija>& filas)
{
    QStringList lineas;
    for (const auto& f : filas)
        lineas << QString::number(f.orden) + QChar(0x1f) + f.celdas.join(QChar(0x1f));
    lineas.sort();
    return QCryptographicHash::hash(lineas.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

int siguienteOrden(Conexion& con, const TablaHija& t, int id)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT COALESCE(MAX(ORDEN), 0) + 1 FROM %1 WHERE ID = ? FOR UPDATE").arg(t.tabla), {id});
    return rs.valor(0, 0).toInt();
}

void guardar(Conexion& con, const TablaHija& t, int id, QVector<FilaHija>& filas)
{
    bool hayMarcadas = false;
    for (const auto& f : filas)
        hayMarcadas = hayMarcadas || f.marcada;
    if (!hayMarcadas)
        return;
    const QHash<QString, int> ancho = anchos(con, t.tabla);
    QStringList asignaciones;
    for (const auto& c : t.columnas)
        asignaciones << c + QStringLiteral(" = ?");
    const QString actualiza = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ? AND ORDEN = ?")
                                  .arg(t.tabla, asignaciones.join(QStringLiteral(", ")));
    const QString inserta =
        QStringLiteral("INSERT INTO %1 (ID, ORDEN, %2) VALUES (?, ?%3)")
            .arg(t.tabla, t.columnas.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(t.columnas.size()));
    for (auto& fila : filas) {
        if (!fila.marcada)
            continue;
        QVector<QVariant> valores;
        for (int c = 0; c < t.columnas.size(); ++c) {
            const QString texto = c < fila.celdas.size() ? fila.celdas[c] : QString();
            if (t.fechas.contains(t.columnas[c])) {
                valores << (texto.trimmed().isEmpty() ? QVariant() : QVariant(leerFecha(texto)));
                continue;
            }
            const int n = ancho.value(t.columnas[c].toUpper(), 0);
            valores << (n > 0 ? texto.left(n) : texto);
        }
        if (existe(con, t, id, fila.orden)) {
            con.ejecuta(actualiza, valores << id << fila.orden);
        } else {
            const int orden = siguienteOrden(con, t, id);
            QVector<QVariant> todos{id, orden};
            con.ejecuta(inserta, todos << valores);
            fila.orden = orden;
        }
    }
}

void guardarConHijas(Conexion& con, const QString& tablaMaestra, int id, const std::function<void()>& maestro,
                     const QVector<HijasDeGuardado>& hijas, const QByteArray& leida)
{
    auto paso = [](const QString& tabla, const std::function<void()>& f) {
        try {
            f();
        } catch (const ErrorEjecucion& e) {
            throw FalloGuardado{tabla, e.error()};
        }
    };
    // The rows get their numbers on copies: a save rolled back must leave the grids as the user had them.
    QVector<QVector<FilaHija>> copias;
    for (const auto& h : hijas)
        copias << *h.filas;
    std::optional<Transaccion> t;
    std::optional<MaestroCambiado> cambiado;
    paso(tablaMaestra, [&] {
        t.emplace(con);
        if (!leida.isEmpty()) {
            const Recordset fila =
                con.consulta(QStringLiteral("SELECT * FROM %1 WHERE ID = ? FOR UPDATE").arg(tablaMaestra), {id});
            const QByteArray maestra = huellaFilas(fila);
            QByteArray actual = maestra;
            for (const auto& h : hijas)
                actual += huella(cargar(con, *h.tabla, id, true));
            if (maestra.isEmpty() || actual != leida) {
                // The master row's author only when that row changed: a child row deleted on its own
                // leaves the master as another user saved it before.
                cambiado = MaestroCambiado{maestra.isEmpty(), maestra.isEmpty() || leida.startsWith(maestra)
                                                                  ? QString()
                                                                  : autorDeFila(con, fila)};
                return;
            }
        }
        maestro();
    });
    if (cambiado) {
        t.reset();  // rolled back before the caller tells the user
        throw *cambiado;
    }
    for (int i = 0; i < hijas.size(); ++i)
        paso(hijas[i].tabla->tabla, [&] { guardar(con, *hijas[i].tabla, id, copias[i]); });
    paso(tablaMaestra, [&] { t->commit(); });
    for (int i = 0; i < hijas.size(); ++i) {
        for (auto& f : copias[i])
            f.marcada = false;
        *hijas[i].filas = copias[i];
    }
}

long long eliminar(Conexion& con, const TablaHija& t, int id, int orden)
{
    if (orden <= 0)
        return 0;
    return con.ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND ORDEN = ?").arg(t.tabla), {id, orden});
}

Eliminacion eliminarLeida(Conexion& con, const TablaHija& t, int id, const FilaHija& leida)
{
    if (leida.orden <= 0)
        return Eliminacion::YaNoEstaba;
    Transaccion tr(con);
    for (const auto& f : cargar(con, t, id, true)) {
        if (f.orden != leida.orden)
            continue;
        if (f.celdas != leida.celdas)
            return Eliminacion::CambiadaPorOtro;
        eliminar(con, t, id, leida.orden);
        tr.commit();
        return Eliminacion::Borrada;
    }
    return Eliminacion::YaNoEstaba;
}

QDate leerFecha(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace filas_hijas
