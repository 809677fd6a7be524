#include "dyndocs/almacen_parrafos.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "dyndocs/afectados.h"
#include "dyndocs/modelo_documento.h"
#include "dyndocs/paso_controlado.h"

#include <QDate>

namespace almacen_parrafos {

namespace {

using FilaBD = QVector<QVariant>;

const QString kColumnasRespuesta = QStringLiteral(
    "ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN");
const QString kColumnasEnlace = QStringLiteral(
    "ID_PROYECTO, DOCUMENTO, PARRAFO, OBJETO, PROPIEDAD, ENLACE, AREA, ASIGNADA_A, CREADOR, DESCRIPCION, ESTADO, "
    "FECHA, ICONO, NIVEL, NOMBRE, POSICION_X, POSICION_Y, REFERENCIA, TIPO, ULTIMA_MODIFICACION, ORDEN");
constexpr int kAlmacenFilasPorInsert = 200;

QVariant almacenFecha(const QString& t)
{
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t.trimmed().left(10), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

struct FilasParrafo {
    QVector<FilaBD> respuestas;
    QVector<FilaBD> enlaces;
    QStringList objetos;
    QVector<QVariant> tareas;  // the codes of the tasks the links name
};

FilasParrafo almacenComponeFilas(const CLS_Documento& doc, const CLS_Parrafo& par, long long proyecto)
{
    FilasParrafo f;
    const long long parrafo = par.CODIGO.toLongLong();
    const COL_Controles& cs = par.CONTROLES;
    for (int k = 1; k <= cs.Count(); ++k) {
        const CLS_Controles& c = cs.Item(k);
        auto fila = [&](const QString& propiedad, const QString& orden, const QString& valor) {
            f.respuestas.push_back({proyecto, QStringLiteral("1"), doc.CODIGO, parrafo, c.Objeto, propiedad, orden,
                                    valor, c.CODIGO, c.Orden});
        };
        if (c.Tipo == QLatin1String("CK")) {
            fila(QStringLiteral("Value"), QString::number(k), QString::number(c.Valor));
        } else if (c.Tipo == QLatin1String("RTF")) {
            if (!c.Bloqueado && !c.Texto.isEmpty())
                fila(QStringLiteral("TextRTF"), QString::number(k), c.TextoRTF);
        } else if (c.grid) {
            const MallaGrid& g = *c.grid;
            for (int r = 1; r < g.filas; ++r)
                for (int col = 1; col < g.columnas; ++col) {
                    if (g.columnaDeAyuda(col))
                        continue;
                    const QString pos = QString::number(r) + u'$' + QString::number(col);
                    if (!g.texto[r][col].trimmed().isEmpty())
                        fila(QStringLiteral("flexcpText"), pos, g.texto[r][col]);
                    if (!g.nota[r][col].trimmed().isEmpty())
                        fila(QStringLiteral("flexcpData"), pos, g.nota[r][col]);
                }
        }
        f.objetos << c.Objeto;
        for (int m = 1; m <= c.Enlaces.Count(); ++m) {
            const CLS_Enlaces& e = c.Enlaces.Item(m);
            if (enlaceDeTarea(e.Tipo))
                f.tareas.push_back(e.CODIGO);
            f.enlaces.push_back({proyecto,
                                 doc.CODIGO,
                                 parrafo,
                                 c.Objeto,
                                 QStringLiteral("VALUE"),
                                 e.CODIGO,
                                 e.Area,
                                 e.Asignada_A,
                                 e.Creador,
                                 e.DESCRIPCION,
                                 e.Estado,
                                 almacenFecha(e.Fecha),
                                 QString::number(e.Icono),
                                 e.NIVEL,
                                 e.Nombre,
                                 e.Posicion_X,
                                 e.Posicion_Y,
                                 e.Referencia,
                                 e.Tipo,
                                 e.Ultima_Modificacion,
                                 m});
        }
    }
    return f;
}

// Inserts the rows in statements of a few hundred rows each.
void almacenInserta(Conexion& con, const QString& tabla, const QString& columnas, const QVector<FilaBD>& filas)
{
    if (filas.isEmpty())
        return;
    const int n = static_cast<int>(columnas.count(u',')) + 1;
    QString marcas = QStringLiteral("(?");
    for (int i = 1; i < n; ++i)
        marcas += QStringLiteral(",?");
    marcas += u')';
    for (int desde = 0; desde < filas.size(); desde += kAlmacenFilasPorInsert) {
        const int hasta = std::min<int>(filas.size(), desde + kAlmacenFilasPorInsert);
        QStringList grupos;
        QVector<QVariant> params;
        params.reserve((hasta - desde) * n);
        for (int i = desde; i < hasta; ++i) {
            grupos << marcas;
            params += filas[i];
        }
        con.ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(tabla, columnas, grupos.join(u',')), params);
    }
}

QString almacenMarcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

}  // namespace

bool enlaceDeTarea(const QString& tipo)
{
    return tipo == QLatin1String("TAREA") || tipo == QLatin1String("ALERTA") || tipo == QLatin1String("PUNTO");
}

Grabacion Graba_Documento(Conexion& con, COL_Documentos& docs, const QString& proyecto)
{
    Proceso p(QStringLiteral("Graba_Documento"));
    const auto actual = modelo_documento::parrafoActual(docs);
    if (!actual.parrafo) {
        MsgBox(QStringLiteral("No hay ningún párrafo en pantalla: no se ha grabado nada."), Boton::Aceptar,
               Icono::Exclamacion);
        return Grabacion::NadaQueGrabar;
    }
    const COL_Controles& cs = actual.parrafo->CONTROLES;
    for (int k = 1; k <= cs.Count(); ++k) {
        const QString& t = cs.Item(k).Tipo;
        const bool conocido =
            t == QLatin1String("CK") || t == QLatin1String("RTF") || (t == QLatin1String("GRID") && cs.Item(k).grid);
        if (!conocido) {
            MsgBox(QStringLiteral("Modelo de control no identificado para grabar:") + t, Boton::Aceptar, Icono::Ninguno,
                   QString());
            MsgBox(QStringLiteral("No se han grabado los cambios"));
            return Grabacion::NoGrabada;
        }
    }
    const long long idProyecto = proyecto.toLongLong();
    const FilasParrafo filas = almacenComponeFilas(*actual.documento, *actual.parrafo, idProyecto);
    const QVector<QVariant> clave{idProyecto, actual.documento->CODIGO, actual.parrafo->CODIGO.toLongLong()};

    Transaccion t(con);
    try {
        con.ejecuta(QStringLiteral("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ? AND VERSION = '1' "
                                   "AND DOCUMENTO = ? AND PARRAFO = ?"),
                    clave);
        if (!filas.objetos.isEmpty())
            con.ejecuta(QStringLiteral("DELETE FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? AND DOCUMENTO = ? "
                                       "AND PARRAFO = ? AND OBJETO IN (%1)")
                            .arg(almacenMarcas(filas.objetos.size())),
                        clave + QVector<QVariant>(filas.objetos.begin(), filas.objetos.end()));
    } catch (const ErrorEjecucion&) {
        MsgBox(QStringLiteral("Error eliminando registros anteriores"));
        return Grabacion::NoGrabada;
    }
    bool grabado = true;
    const auto pasos = {
        std::function<void()>([&] {
            almacenInserta(con, QStringLiteral("PRO_DATOS_DOCUMENTOS_DINAMICOS"), kColumnasRespuesta, filas.respuestas);
        }),
        std::function<void()>(
            [&] { almacenInserta(con, QStringLiteral("PRO_ENLACES_DOCUMENTOS"), kColumnasEnlace, filas.enlaces); }),
    };
    for (const auto& paso : pasos) {
        const ResultadoPaso r = pasoControlado(paso);
        if (r == ResultadoPaso::Abandono)
            return Grabacion::NoGrabada;
        grabado = grabado && r == ResultadoPaso::Hecho;
    }
    if (grabado && !filas.tareas.isEmpty()) {
        const ResultadoPaso r = pasoControlado([&] {
            con.ejecuta(QStringLiteral("UPDATE PRO_TAREAS SET PENDIENTE_OK = 0 WHERE PROYECTO = ? AND ID IN (%1) "
                                       "AND PROGRAMA IS NULL AND PENDIENTE_OK = 1")
                            .arg(almacenMarcas(static_cast<int>(filas.tareas.size()))),
                        QVector<QVariant>{idProyecto} + filas.tareas);
        });
        if (r == ResultadoPaso::Abandono)
            return Grabacion::NoGrabada;
        grabado = r == ResultadoPaso::Hecho;
    }
    if (!grabado) {
        MsgBox(QStringLiteral("No se han grabado los cambios"));
        return Grabacion::NoGrabada;
    }
    t.commit();
    MsgBox(QStringLiteral("Cambios grabados correctamente"));
    return Grabacion::Grabada;
}

namespace {

void almacenAplicaRespuesta(CLS_Controles& c, const QString& clave, const QVariant& valor, const QVariant& orden)
{
    if (clave == QLatin1String("VALUE")) {
        const int v = valor.toString().trimmed().toInt();
        c.Valor = v == -1 ? 1 : v;
        return;
    }
    if (clave == QLatin1String("TEXTRTF")) {
        c.ponTexto(valor.toString());
        return;
    }
    if (clave != QLatin1String("FLEXCPTEXT") && clave != QLatin1String("FLEXCPDATA")) {
        MsgBox(QStringLiteral("Propiedad desconocida"), Boton::Aceptar, Icono::Ninguno, TITULO_VELMO);
        return;
    }
    if (orden.isNull() || !c.grid)
        return;
    const QString pos = orden.toString();
    bool okF = false, okC = false;
    const int fila = pos.section(u'$', 0, 0).toInt(&okF);
    const int col = pos.section(u'$', 1, 1).toInt(&okC);
    if (!okF || !okC)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("No coinciden los tipos: ") + pos);
    MallaGrid& g = *c.grid;
    if (fila <= 0 || col <= 0 || fila >= g.filas || col >= g.columnas)
        return;
    if (clave == QLatin1String("FLEXCPTEXT")) {
        g.texto[fila][col] = valor.toString();
    } else {
        g.nota[fila][col] = valor.toString().trimmed();
        g.marcaNota[fila][col] = true;
    }
}

void almacenRecuperaEnlaces(Conexion& con, COL_Controles& cs, const QVector<QVariant>& clave, const QString& proyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? "
                                               "AND DOCUMENTO = ? AND PARRAFO = ? ORDER BY OBJETO, ORDEN"),
                                clave);
    for (; !rs.Eof(); rs.MoveNext()) {
        CLS_Controles* c = cs.Item(rs.Fields(QStringLiteral("OBJETO")).toString());
        QString codigo = rs.Fields(QStringLiteral("ENLACE")).toString();
        if (!c || c->Enlaces.posicionDe(codigo) > 0)
            continue;
        const QString tipo = rs.Fields(QStringLiteral("TIPO")).toString();
        const int n = modelo_documento::Agregar_Enlace(*c, tipo, true, codigo);
        if (n <= 0)
            continue;
        CLS_Enlaces& e = c->Enlaces.Item(n);
        auto texto = [&](const char* col) { return rs.Fields(QLatin1String(col)).toString(); };
        e.Area = texto("AREA");
        e.Asignada_A = texto("ASIGNADA_A");
        e.Creador = texto("CREADOR");
        e.DESCRIPCION = texto("DESCRIPCION");
        if (tipo == QLatin1String("RIESGO") || tipo == QLatin1String("CONTROL") || tipo == QLatin1String("PUNTO")) {
            Recordset t =
                con.consulta(QStringLiteral("SELECT DESCRIPCION FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?"),
                             {proyecto.toLongLong(), codigo});
            if (!t.Eof() && !t.Fields(0).isNull())
                e.DESCRIPCION = t.Fields(0).toString();
        }
        e.Estado = texto("ESTADO");
        const QVariant fecha = rs.Fields(QStringLiteral("FECHA"));
        if (!fecha.isNull())
            e.Fecha = fecha.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        e.NIVEL = rs.Fields(QStringLiteral("NIVEL")).toInt();
        e.Nombre = texto("NOMBRE");
        e.Posicion_X = rs.Fields(QStringLiteral("POSICION_X")).toInt();
        e.Posicion_Y = rs.Fields(QStringLiteral("POSICION_Y")).toInt();
        e.Referencia = texto("REFERENCIA");
        e.Tipo = tipo;
        e.Ultima_Modificacion = texto("ULTIMA_MODIFICACION");
    }
}

}  // namespace

void Recupera_Datos_Documento(Conexion& con, COL_Documentos& docs, const QString& proyecto)
{
    Proceso p(QStringLiteral("Recupera_Datos_Documento"));
    const auto actual = modelo_documento::parrafoActual(docs);
    if (!actual.parrafo)
        return;
    COL_Controles& cs = actual.parrafo->CONTROLES;
    const QVector<QVariant> clave{proyecto.toLongLong(), actual.documento->CODIGO, actual.parrafo->CODIGO.toLongLong()};
    Recordset rs;
    if (pasoControlado([&] {
            rs = con.consulta(
                QStringLiteral("SELECT OBJETO, PROPIEDAD, VALOR, ORDEN_PROPIEDAD, CODIGO, ORDEN "
                               "FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ? AND VERSION = '1' "
                               "AND DOCUMENTO = ? AND PARRAFO = ? "
                               "ORDER BY OBJETO, PROPIEDAD, ORDEN_PROPIEDAD, CODIGO, ORDEN"),
                clave);
        }) == ResultadoPaso::Abandono)
        return;
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext()) {
        CLS_Controles* c = cs.Item(rs.Fields(0).toString());
        if (!c || c->CODIGO != rs.Fields(4).toString() || rs.Fields(5).isNull() || c->Orden != rs.Fields(5).toInt())
            continue;
        const QString propiedad = rs.Fields(1).toString().trimmed().toUpper();
        if (pasoControlado([&] { almacenAplicaRespuesta(*c, propiedad, rs.Fields(2), rs.Fields(3)); }) ==
            ResultadoPaso::Abandono)
            return;
    }
    if (pasoControlado([&] { almacenRecuperaEnlaces(con, cs, clave, proyecto); }) == ResultadoPaso::Abandono)
        return;
    afectados::Reajusta_Afectados_Parrafo(con, docs);
}

}  // namespace almacen_parrafos
