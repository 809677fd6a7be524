#include "core/nodos_proyecto.h"

#include "core/conexion.h"

#include <QSet>

namespace nodos_proyecto {

namespace {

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

QString nombreEstado(int estado)
{
    switch (estado) {
        case 0:
            return QStringLiteral("Sin tocar");
        case 1:
            return QStringLiteral("En curso");
        case 2:
            return QStringLiteral("Preparado");
        case 4:
            return QStringLiteral("Revisado");
        default:
            return {};
    }
}

std::optional<QColor> colorEstado(const QVariant& estado)
{
    if (estado.isNull())
        return std::nullopt;
    switch (estado.toInt()) {
        case 0:
            return QColor(192, 64, 0);
        case 1:
            return QColor(0, 177, 64);
        case 2:
            return QColor(128, 128, 128);
        case 4:
            return QColor(0, 0, 0);
        default:
            return std::nullopt;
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
    const Recordset r =
        con.consulta(QStringLiteral("SELECT ID, ICONO, ICONO_ALERTA FROM APP_TIPOS_FICHEROS ORDER BY ID"));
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
        pendientes.append(
            {claveCarpeta(r.valor(f, 0)), claveCarpeta(r.valor(f, 1)), textoCarpeta(r.valor(f, 2), r.valor(f, 3))});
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

QList<Nodo> cargaArbol(Conexion& con, int proyecto, const ImagenesTipos& imagenes, bool conAlertas)
{
    QList<Nodo> out;
    QSet<QString> presentes;
    QString sinClasificar;

    const Recordset primeras = con.consulta(QStringLiteral("SELECT ID, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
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

    const Recordset hondas =
        con.consulta(QStringLiteral("SELECT ID, PADRE, REFERENCIA, NOMBRE FROM PRO_DOCUMENTOS_CARPETAS "
                                    "WHERE NIVEL > 1 AND ID_PROYECTO = ? ORDER BY NIVEL, ORDEN, ID"),
                     {proyecto});
    colocaSubcarpetas(hondas, presentes, sinClasificar, out);

    QHash<QString, int> tareas;
    if (conAlertas) {
        const Recordset t = con.consulta(QStringLiteral("SELECT DOCUMENTO, COUNT(*) FROM PRO_ENLACES_DOCUMENTOS "
                                                        "WHERE TIPO = 'TAREA' AND ID_PROYECTO = ? GROUP BY DOCUMENTO"),
                                         {proyecto});
        for (long f = 0; f < t.RecordCount(); ++f)
            tareas.insert(t.valor(f, 0).toString().trimmed(), t.valor(f, 1).toInt());
    }

    const Recordset docs =
        con.consulta(QStringLiteral("SELECT ID, REFERENCIA, BIS, NOMBRE, TIPO, CARPETA, ESTADO, ORIGINAL "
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

}  // namespace nodos_proyecto
