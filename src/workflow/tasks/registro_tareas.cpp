#include "workflow/tasks/registro_tareas.h"

#include "core/conexion.h"
#include "core/consultas_usuario.h"
#include "core/huella_filas.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QVariant>

namespace tareas {

namespace {

QString textoDe(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QDate fechaDe(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

QVariant fechaOnulo(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

const QString kSaltoTareas = QStringLiteral("\r\n");

const QString kLecturaTarea = QStringLiteral("SELECT * FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?");

// What the window shows and saves of a task: its print leaves out the dynamic documents' bookkeeping
// (PENDIENTE_OK), which their saves change under an open task without changing the task.
const char* const kColumnasHuella[] = {"CODIGO",         "NOMBRE",          "DESCRIPCION",  "REFERENCIA", "PROGRAMA",
                                       "ESTADO",         "PRIORIDAD",       "CREADA_POR",   "ASIGNADA_A", "CERRADA_POR",
                                       "FECHA_APERTURA", "FECHA_REALIZADA", "FECHA_CIERRE", "RESOLUCION", "PTO_MEMO",
                                       "PTO_RELEVANTE",  "PTO_DSCI",        "PTO_CARTA"};

// The print of the task's row from a read of all its columns (the one the window shows, or the save's
// locked read): one read, so that what is shown and what is compared cannot come from two moments.
QByteArray huellaTarea(const Recordset& rs)
{
    if (rs.RecordCount() == 0)
        return {};
    QStringList celdas;
    for (const char* c : kColumnasHuella) {
        const QVariant v = rs.valor(0, rs.FieldIndex(QString::fromLatin1(c)));
        celdas << (v.isNull() ? QStringLiteral("\x1e") : v.toString());
    }
    return QCryptographicHash::hash(celdas.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256);
}

QString mensajeCambiada(bool borrada, const QString& autor)
{
    if (borrada)
        return QStringLiteral("Otro usuario ha borrado esta tarea después de que usted la abriera.") + kSaltoTareas +
               kSaltoTareas +
               QStringLiteral("No se ha grabado nada. Copie lo que necesite de esta ventana antes de cerrarla.");
    return autor + QStringLiteral(" ha grabado cambios en esta tarea después de que usted la abriera.") + kSaltoTareas +
           kSaltoTareas +
           QStringLiteral(
               "No se ha grabado nada, para no sustituir lo que grabó el otro usuario. Copie lo que "
               "necesite de esta ventana, ciérrela y vuelva a abrir la tarea para ver cómo ha quedado.");
}

}  // namespace

QString tipoPedido(const QString& tipo, const QString& id)
{
    if (tipo.isEmpty())
        return QStringLiteral("TAR");
    if (tipo == QLatin1String("TAR") || tipo == QLatin1String("PTO") || tipo == QLatin1String("PRO"))
        return tipo;
    if (tipo == QLatin1String("TAREA"))
        return QStringLiteral("TAR");
    if (tipo == QLatin1String("PUNTO"))
        return QStringLiteral("PTO");
    if (tipo == QLatin1String("ALERTA"))
        return id.startsWith(QLatin1String("TAR")) ? QStringLiteral("TAR") : QStringLiteral("PTO");
    return {};
}

std::optional<FilaTarea> leeTarea(Conexion& con, const QString& proyecto, const QString& id)
{
    Recordset rs = con.consulta(kLecturaTarea, {proyecto.trimmed().toLongLong(), id});
    if (rs.Eof())
        return std::nullopt;
    FilaTarea f;
    f.id = textoDe(rs.Fields(QStringLiteral("ID")));
    f.codigo = textoDe(rs.Fields(QStringLiteral("CODIGO")));
    f.nombre = textoDe(rs.Fields(QStringLiteral("NOMBRE")));
    f.descripcion = textoDe(rs.Fields(QStringLiteral("DESCRIPCION")));
    f.referencia = textoDe(rs.Fields(QStringLiteral("REFERENCIA")));
    f.programa = textoDe(rs.Fields(QStringLiteral("PROGRAMA"))).trimmed();
    f.estado = textoDe(rs.Fields(QStringLiteral("ESTADO")));
    f.prioridad = textoDe(rs.Fields(QStringLiteral("PRIORIDAD")));
    f.creadaPor = textoDe(rs.Fields(QStringLiteral("CREADA_POR")));
    f.asignadaA = textoDe(rs.Fields(QStringLiteral("ASIGNADA_A")));
    f.cerradaPor = textoDe(rs.Fields(QStringLiteral("CERRADA_POR")));
    f.resolucion = textoDe(rs.Fields(QStringLiteral("RESOLUCION")));
    f.fechaApertura = fechaDe(rs.Fields(QStringLiteral("FECHA_APERTURA")));
    f.fechaRealizada = fechaDe(rs.Fields(QStringLiteral("FECHA_REALIZADA")));
    f.fechaCierre = fechaDe(rs.Fields(QStringLiteral("FECHA_CIERRE")));
    f.pendienteOk = rs.Fields(QStringLiteral("PENDIENTE_OK")).toInt();
    f.memo = rs.Fields(QStringLiteral("PTO_MEMO")).toInt() != 0;
    f.relevante = rs.Fields(QStringLiteral("PTO_RELEVANTE")).toInt() != 0;
    f.dsci = rs.Fields(QStringLiteral("PTO_DSCI")).toInt() != 0;
    f.carta = rs.Fields(QStringLiteral("PTO_CARTA")).toInt() != 0;
    f.huella = huellaTarea(rs);
    return f;
}

QString estadoDe(const QDate& realizada, const QDate& cierre)
{
    if (cierre.isValid())
        return QStringLiteral("C");
    if (realizada.isValid())
        return QStringLiteral("R");
    return QStringLiteral("A");
}

QString mensajeObligatorios(bool faltaAsignada, bool faltaDescripcion)
{
    QString lineas;
    if (faltaAsignada)
        lineas += QStringLiteral("El campo 'ASIGNADA A' es obligatorio") + kSaltoTareas;
    if (faltaDescripcion)
        lineas += QStringLiteral("El campo 'DESCRIPCION' es obligatorio") + kSaltoTareas;
    if (lineas.isEmpty())
        return {};
    return QStringLiteral("Existen campos obligatorios que tiene que rellenar antes de grabar una tarea.") +
           kSaltoTareas + kSaltoTareas + lineas;
}

Grabacion grabaTarea(Conexion& con, const QString& proyecto, const QString& id, const QString& tipo, bool alta,
                     EntradaTarea e, const Autor& autor)
{
    const long long numProyecto = proyecto.trimmed().toLongLong();
    Transaccion t(con);
    const Recordset fila = con.consulta(kLecturaTarea + QStringLiteral(" FOR UPDATE"), {numProyecto, id});
    const QByteArray actual = huellaTarea(fila);
    const bool existe = !actual.isEmpty();
    if (existe && alta)
        return {Resultado::Encontrada, {}, {}};
    if (!alta && !e.leida.isEmpty() && actual != e.leida)
        return {
            Resultado::Cambiada,
            mensajeCambiada(!existe, existe ? autorDelCambio(con, fila.Fields(QStringLiteral("USUARIO"))) : QString()),
            {}};
    if (!existe) {
        if (e.creadaPor.trimmed().isEmpty())
            e.creadaPor = autor.iniciales;
        if (!e.fechaApertura.isValid())
            e.fechaApertura = QDate::currentDate();
    }
    const QString faltan = mensajeObligatorios(e.asignadaA.isEmpty(), e.descripcion.isEmpty());
    if (!faltan.isEmpty())
        return {Resultado::Faltan, faltan, {}};

    const QString creada = Dame_Valor_Usuario(e.creadaPor, 1);
    QString cerrada;
    if (e.fechaCierre.isValid())
        cerrada = e.cerradaPor == autor.iniciales ? autor.id : Dame_Valor_Usuario(e.cerradaPor, 1);
    const QString prioridad = e.prioridad.isEmpty() ? QStringLiteral("B") : e.prioridad;
    const QVector<QVariant> campos{creada,
                                   e.asignadaA,
                                   prioridad,
                                   e.codigo,
                                   e.nombre,
                                   e.descripcion,
                                   estadoDe(e.fechaRealizada, e.fechaCierre),
                                   e.memo ? 1 : 0,
                                   e.relevante ? 1 : 0,
                                   e.dsci ? 1 : 0,
                                   e.carta ? 1 : 0,
                                   e.resolucion,
                                   e.referencia,
                                   fechaOnulo(e.fechaRealizada),
                                   fechaOnulo(e.fechaCierre),
                                   cerrada};
    if (existe) {
        QString sql = QStringLiteral(
            "UPDATE PRO_TAREAS SET CREADA_POR = ?, ASIGNADA_A = ?, PRIORIDAD = ?, CODIGO = ?, "
            "NOMBRE = ?, DESCRIPCION = ?, ESTADO = ?, PTO_MEMO = ?, PTO_RELEVANTE = ?, "
            "PTO_DSCI = ?, PTO_CARTA = ?, RESOLUCION = ?, REFERENCIA = ?, "
            "FECHA_REALIZADA = ?, FECHA_CIERRE = ?, CERRADA_POR = ?");
        QVector<QVariant> p = campos;
        if (e.fechaApertura.isValid()) {
            sql += QStringLiteral(", FECHA_APERTURA = ?");
            p << e.fechaApertura;
        }
        sql += QStringLiteral(" WHERE PROYECTO = ? AND ID = ?");
        p << numProyecto << id;
        con.ejecuta(sql, p);
    } else {
        QVector<QVariant> p = campos;
        p << e.fechaApertura << numProyecto << id
          << ((tipo == QLatin1String("TAR") || tipo == QLatin1String("PTO")) ? 1 : 0);
        con.ejecuta(QStringLiteral("INSERT INTO PRO_TAREAS (CREADA_POR, ASIGNADA_A, PRIORIDAD, CODIGO, NOMBRE, "
                                   "DESCRIPCION, ESTADO, PTO_MEMO, PTO_RELEVANTE, PTO_DSCI, PTO_CARTA, RESOLUCION, "
                                   "REFERENCIA, FECHA_REALIZADA, FECHA_CIERRE, CERRADA_POR, FECHA_APERTURA, "
                                   "PROYECTO, ID, PENDIENTE_OK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?)"),
                    p);
    }
    const QByteArray grabada = huellaTarea(con.consulta(kLecturaTarea, {numProyecto, id}));
    t.commit();
    return {Resultado::Grabada, {}, grabada};
}

}  // namespace tareas
