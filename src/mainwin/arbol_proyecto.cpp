#include "mainwin/arbol_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"

#include <QDate>
#include <QSet>

namespace arbol_proyecto {

namespace {

Recordset consulta(Conexion& con, const QString& sql, const QVector<QVariant>& parametros = {})
{
    return con.consulta(sql, parametros);
}

long long ejecuta(Conexion& con, const QString& sql, const QVector<QVariant>& parametros = {})
{
    return con.ejecuta(sql, parametros);
}

int entero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace

QString claveCarpeta(const QVariant& id)
{
    return QLatin1Char('C') + id.toString();
}

QString claveDocumento(const QVariant& id)
{
    return QLatin1Char('F') + id.toString();
}

QChar claseNodo(const QString& clave)
{
    return clave.isEmpty() ? QChar() : clave.at(0);
}

QString idNodo(const QString& clave)
{
    return clave.mid(1);
}

std::optional<int> idNumerico(const QString& clave)
{
    bool ok = false;
    const int id = idNodo(clave).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

bool esCarpetaSistema(const QString& texto)
{
    return texto == kSinClasificar || texto == kConflictos;
}

QString nombreEstado(int estado)
{
    switch (estado) {
    case 0: return QStringLiteral("Sin tocar");
    case 1: return QStringLiteral("En curso");
    case 2: return QStringLiteral("Preparado");
    case 4: return QStringLiteral("Revisado");
    default: return {};
    }
}

std::optional<QColor> colorEstado(const QVariant& estado)
{
    if (estado.isNull())
        return std::nullopt;
    switch (estado.toInt()) {
    case 0: return QColor(192, 64, 0);
    case 1: return QColor(0, 177, 64);
    case 2: return QColor(128, 128, 128);
    case 4: return QColor(0, 0, 0);
    default: return std::nullopt;
    }
}

QString textoDocumento(const QVariant& referencia, const QVariant& bis, const QVariant& nombre)
{
    QString t = QLatin1Char('[') + referencia.toString() + QLatin1Char(']');
    if (entero(bis) > 0)
        t += QStringLiteral("/B") + QString::number(entero(bis));
    return t + QStringLiteral(" - ") + nombre.toString();
}

QString textoCarpeta(const QVariant& referencia, const QVariant& nombre)
{
    return QLatin1Char('[') + referencia.toString() + QStringLiteral("] - ") + nombre.toString();
}

void ImagenesTipos::anadir(int tipo)
{
    posicion_.insert(tipo, static_cast<int>(posicion_.size()) + 1);
}

int ImagenesTipos::normal(const QVariant& tipo) const
{
    if (tipo.isNull())
        return 0;
    const int k = posicion_.value(tipo.toInt(), 0);
    return k > 0 ? 2 * k + 3 : 0;
}

int ImagenesTipos::alerta(const QVariant& tipo) const
{
    if (tipo.isNull() || tipo.toInt() == kTipoFisico)
        return 0;
    const int k = posicion_.value(tipo.toInt(), 0);
    return k > 0 ? 2 * k + 4 : 0;
}

QList<IconosTipo> iconosTipos(Conexion& con)
{
    const Recordset r = consulta(con, QStringLiteral("SELECT ID, ICONO, ICONO_ALERTA FROM APP_TIPOS_FICHEROS ORDER BY ID"));
    QList<IconosTipo> out;
    for (long f = 0; f < r.RecordCount(); ++f)
        out.append({r.valor(f, 0).toInt(), r.valor(f, 1).toByteArray(), r.valor(f, 2).toByteArray()});
    return out;
}

namespace {

// The deeper folders, placed once their parent is placed. The loader orders them by NIVEL, but NIVEL is
// only a hint: a parent listed after its child still takes it, and whatever never finds its parent is an
// orphan.
void colocaSubcarpetas(const Recordset& r, QSet<QString>& presentes, const QString& sinClasificar, QList<Nodo>& out)
{
    struct Pendiente {
        QString clave, padre, texto;
    };
    QList<Pendiente> pendientes;
    for (long f = 0; f < r.RecordCount(); ++f)
        pendientes.append({claveCarpeta(r.valor(f, 0)), claveCarpeta(r.valor(f, 1)),
                           textoCarpeta(r.valor(f, 2), r.valor(f, 3))});
    bool avance = true;
    while (!pendientes.isEmpty() && avance) {
        avance = false;
        for (auto it = pendientes.begin(); it != pendientes.end();) {
            if (presentes.contains(it->clave)) {  // a repeated ID: the first row holds the key
                it = pendientes.erase(it);
                continue;
            }
            if (presentes.contains(it->padre)) {
                out.append({it->clave, it->padre, it->texto, kImagenSubcarpeta, {}, {}, false});
                presentes.insert(it->clave);
                it = pendientes.erase(it);
                avance = true;
            } else {
                ++it;
            }
        }
    }
    // Orphans, and folders on a loop of parents: under "SIN CLASIFICAR", one level each; their own
    // children then find them.
    while (!pendientes.isEmpty()) {
        Pendiente p = pendientes.takeFirst();
        if (presentes.contains(p.clave))
            continue;
        out.append({p.clave, sinClasificar, p.texto, kImagenSubcarpeta, {}, {}, false});
        presentes.insert(p.clave);
        for (auto it = pendientes.begin(); it != pendientes.end();) {
            if (presentes.contains(it->padre) && !presentes.contains(it->clave)) {
                out.append({it->clave, it->padre, it->texto, kImagenSubcarpeta, {}, {}, false});
                presentes.insert(it->clave);
                it = pendientes.erase(it);
                it = pendientes.begin();
            } else {
                ++it;
            }
        }
    }
}

}  // namespace

QList<Nodo> cargaArbol(Conexion& con, int proyecto, const ImagenesTipos& imagenes)
{
    QList<Nodo> out;
    QSet<QString> presentes;
    QString sinClasificar;

    const Recordset primeras = consulta(
        con, QStringLiteral("SELECT ID, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
                            "WHERE NIVEL = 1 AND ID_PROYECTO = ? ORDER BY ORDEN, ID"),
        {proyecto});
    for (long f = 0; f < primeras.RecordCount(); ++f) {
        const QString clave = claveCarpeta(primeras.valor(f, 0));
        if (presentes.contains(clave))
            continue;
        const QString referencia = primeras.valor(f, 1).toString();
        const QString nombre = primeras.valor(f, 2).toString();
        Nodo n{clave, {}, textoCarpeta(referencia, nombre), kImagenCarpeta, {}, {}, false};
        if (referencia == kReferenciaSistema) {
            n.texto = nombre;
            n.imagen = nombre == kSinClasificar ? kImagenSinClasificar : kImagenSistema;
            if (nombre == kSinClasificar && sinClasificar.isEmpty())
                sinClasificar = clave;
        }
        out.append(n);
        presentes.insert(clave);
    }

    const Recordset hondas = consulta(
        con, QStringLiteral("SELECT ID, PADRE, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
                            "WHERE NIVEL > 1 AND ID_PROYECTO = ? ORDER BY NIVEL, ORDEN, ID"),
        {proyecto});
    colocaSubcarpetas(hondas, presentes, sinClasificar, out);

    QHash<QString, int> tareas;
    const Recordset t = consulta(
        con, QStringLiteral("SELECT DOCUMENTO, COUNT(*) FROM PRO_ENLACES_DOCUMENTOS "
                            "WHERE TIPO = 'TAREA' AND ID_PROYECTO = ? GROUP BY DOCUMENTO"),
        {proyecto});
    for (long f = 0; f < t.RecordCount(); ++f)
        tareas.insert(t.valor(f, 0).toString().trimmed(), t.valor(f, 1).toInt());

    const Recordset docs = consulta(
        con, QStringLiteral("SELECT ID, REFERENCIA, BIS, NOMBRE, TIPO, CARPETA, ESTADO, ORIGINAL "
                            "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? ORDER BY ORDEN, ID"),
        {proyecto});
    for (long f = 0; f < docs.RecordCount(); ++f) {
        Nodo n;
        n.documento = true;
        n.clave = claveDocumento(docs.valor(f, 0));
        if (presentes.contains(n.clave))
            continue;
        n.texto = textoDocumento(docs.valor(f, 1), docs.valor(f, 2), docs.valor(f, 3));
        const QVariant tipo = docs.valor(f, 4);
        n.imagen = imagenes.normal(tipo);
        if (tareas.value(docs.valor(f, 0).toString(), 0) > 0 && imagenes.alerta(tipo) > 0)
            n.imagen = imagenes.alerta(tipo);
        const int carpeta = entero(docs.valor(f, 5));
        if (carpeta > 0)
            n.padre = presentes.contains(claveCarpeta(carpeta)) ? claveCarpeta(carpeta) : sinClasificar;
        n.color = colorEstado(docs.valor(f, 6));
        const QVariant original = docs.valor(f, 7);
        if (!original.isNull() && (original.toInt() == 0 || original.toInt() == 1))
            n.cursiva = original.toInt() == 1;
        out.append(n);
        presentes.insert(n.clave);
    }
    return out;
}

std::optional<FilaDocumento> leeDocumento(Conexion& con, int proyecto, int documento)
{
    const Recordset r = consulta(
        con, QStringLiteral("SELECT ID, NOMBRE, TIPO, COD_FICHERO_1, COD_FICHERO_2, IDDOC_DINAMICO, CODIGO, DETALLE, "
                            "REFERENCIA, BIS, CATEGORIA, IDIOMA, ORIGEN FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
        {proyecto, documento});
    if (r.RecordCount() == 0)
        return std::nullopt;
    return FilaDocumento{r.valor(0, 0), r.valor(0, 1), r.valor(0, 2), r.valor(0, 3), r.valor(0, 4),
                         r.valor(0, 5), r.valor(0, 6), r.valor(0, 7), r.valor(0, 8), r.valor(0, 9),
                         r.valor(0, 10), r.valor(0, 11), r.valor(0, 12)};
}

std::optional<Firma> leeFirma(Conexion& con, int proyecto, int documento)
{
    const Recordset r = consulta(
        con, QStringLiteral("SELECT REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO "
                            "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
        {documento, proyecto});
    if (r.RecordCount() == 0)
        return std::nullopt;
    auto texto = [&](int c) {
        const QVariant v = r.valor(0, c);
        if (v.isNull())
            return QString();
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    };
    return Firma{texto(0), texto(1), texto(2), texto(3), texto(4)};
}

bool moverDocumento(Conexion& con, int proyecto, int documento, int destino)
{
    Transaccion t(con);
    const Recordset carpeta = consulta(
        con, QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ? LOCK IN SHARE MODE"),
        {destino, proyecto});
    const Recordset doc = consulta(
        con, QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {documento, proyecto});
    if (carpeta.RecordCount() == 0 || doc.RecordCount() == 0)
        return false;
    ejecuta(con, QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET CARPETA = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {destino, documento, proyecto});
    t.commit();
    return true;
}

Movimiento moverCarpeta(Conexion& con, int proyecto, int carpeta, int destino, int nivelDestino)
{
    Transaccion t(con);
    // The project's folders are locked while the subtree is read and rewritten, so that a folder added
    // or moved meanwhile by another user cannot be left with a level that no longer matches its depth.
    const Recordset todas = consulta(
        con, QStringLiteral("SELECT ID, PADRE, NIVEL FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? FOR UPDATE"),
        {proyecto});
    QHash<int, QList<int>> hijos;
    QSet<int> existen;
    for (long f = 0; f < todas.RecordCount(); ++f) {
        const int id = entero(todas.valor(f, 0));
        existen.insert(id);
        if (entero(todas.valor(f, 2)) > 1)
            hijos[entero(todas.valor(f, 1))].append(id);
    }
    if (!existen.contains(carpeta) || !existen.contains(destino))
        return Movimiento::NoEncontrado;

    // The subtree by identity, each folder with its depth below the moved one (0 for itself).
    QList<std::pair<int, int>> subarbol{{carpeta, 0}};
    QSet<int> vistos{carpeta};
    int fondo = 0;
    for (int i = 0; i < subarbol.size(); ++i) {
        const auto [id, d] = subarbol[i];
        fondo = qMax(fondo, d);
        for (int h : hijos.value(id)) {
            if (vistos.contains(h))
                continue;
            vistos.insert(h);
            subarbol.append({h, d + 1});
        }
    }
    if (vistos.contains(destino))
        return Movimiento::Ciclo;
    if (nivelDestino + 1 + fondo > kMaxNiveles)
        return Movimiento::DemasiadoHondo;

    ejecuta(con, QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET PADRE = ?, NIVEL = ? WHERE ID = ? AND ID_PROYECTO = ?"),
            {destino, nivelDestino + 1, carpeta, proyecto});
    for (int i = 1; i < subarbol.size(); ++i)
        ejecuta(con, QStringLiteral("UPDATE PRO_DOCUMENTOS_CARPETAS SET NIVEL = ? WHERE ID = ? AND ID_PROYECTO = ?"),
                {nivelDestino + 1 + subarbol[i].second, subarbol[i].first, proyecto});
    t.commit();
    return Movimiento::Movido;
}

Borrado borrarCarpeta(Conexion& con, int proyecto, int carpeta)
{
    Transaccion t(con);
    const Recordset fila = consulta(
        con, QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {carpeta, proyecto});
    if (fila.RecordCount() == 0)
        return Borrado::NoEncontrado;
    const Recordset hijos = consulta(
        con, QStringLiteral("SELECT (SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND PADRE = ? AND NIVEL > 1)"
                            " + (SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND CARPETA = ?)"),
        {proyecto, carpeta, proyecto, carpeta});
    if (hijos.valor(0, 0).toLongLong() > 0)
        return Borrado::TieneHijos;
    ejecuta(con, QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID = ? AND ID_PROYECTO = ?"), {carpeta, proyecto});
    t.commit();
    return Borrado::Borrado;
}

Borrado borrarDocumento(Conexion& con, int proyecto, int documento)
{
    Transaccion t(con);
    const Recordset fila = consulta(
        con, QStringLiteral("SELECT COD_FICHERO_1, COD_FICHERO_2 FROM PRO_DOCUMENTOS_FICHEROS "
                            "WHERE ID = ? AND ID_PROYECTO = ? FOR UPDATE"),
        {documento, proyecto});
    if (fila.RecordCount() == 0)
        return Borrado::NoEncontrado;
    for (int c = 0; c < 2; ++c) {
        const QVariant fichero = fila.valor(0, c);
        if (!fichero.isNull())
            ejecuta(con, QStringLiteral("DELETE FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"), {fichero, proyecto});
    }
    ejecuta(con, QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"), {documento, proyecto});
    t.commit();
    return Borrado::Borrado;
}

}  // namespace arbol_proyecto
