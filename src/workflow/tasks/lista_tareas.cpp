#include "workflow/tasks/lista_tareas.h"

#include "core/conexion.h"
#include "core/consultas_usuario.h"
#include "core/recordset.h"
#include "core/usuario.h"

#include <QHash>

namespace tareas {

namespace {

const QString kDosSaltos = QStringLiteral("\r\n\r\n");

QString textoCampo(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

QDate fechaCampo(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QDate() : v.toDate();
}

struct UsuarioLista {
    QString iniciales;
    QString nombre;
    QString apellido1;
    QString apellido2;
};

QString muestraUsuario(const UsuarioLista& u, bool soloIniciales)
{
    if (soloIniciales)
        return QLatin1Char('(') + u.iniciales + QLatin1Char(')');
    return QLatin1Char('(') + u.iniciales + QStringLiteral(") ") + u.nombre + QLatin1Char(' ') + u.apellido1 +
           QLatin1Char(' ') + u.apellido2;
}

}  // namespace

// The block a work-program procedure belongs to: the nearest "BLOQUE" row at or before its order.
QString bloqueDe(Conexion& con, const QString& clavePrograma)
{
    const QStringList partes = clavePrograma.split(QLatin1Char('&'));
    const QString grupo = partes.value(0);
    const QString tabla =
        grupo == QLatin1String("G_PRO_VELMO") ? QStringLiteral("APP_PROGRAMAS") : QStringLiteral("USU_PROGRAMAS");
    Recordset b = con.consulta(QStringLiteral("SELECT DESCRIPCION FROM ") + tabla +
                                   QStringLiteral(" WHERE COD_GRUPO = ? AND ID = ? AND ORDEN <= ? AND TIPO = 'BLOQUE' "
                                                  "ORDER BY ORDEN DESC"),
                               {grupo, partes.value(1), partes.value(2).toLongLong()});
    if (b.Eof())
        return {};
    const QVariant v = b.Fields(0);
    return v.isNull() ? QString() : v.toString();
}

// What a work program's task is called in the list: the title of its program in the library (its row
// "TITULO"), else the program's code; `leidos` keeps the titles already read.
QString tituloPrograma(Conexion& con, const QString& clavePrograma, QHash<QString, QString>& leidos)
{
    const QString grupo = clavePrograma.section(QLatin1Char('&'), 0, 0);
    const QString programa = clavePrograma.section(QLatin1Char('&'), 1, 1);
    const QString clave = grupo + QLatin1Char('&') + programa;
    if (const auto it = leidos.constFind(clave); it != leidos.constEnd())
        return *it;
    const QString tabla =
        grupo == QLatin1String("G_PRO_VELMO") ? QStringLiteral("APP_PROGRAMAS") : QStringLiteral("USU_PROGRAMAS");
    Recordset t = con.consulta(QStringLiteral("SELECT DESCRIPCION FROM ") + tabla +
                                   QStringLiteral(" WHERE COD_GRUPO = ? AND ID = ? AND TIPO = 'TITULO' ORDER BY ORDEN"),
                               {grupo, programa});
    const QString titulo = t.Eof() || t.Fields(0).isNull() ? QString() : t.Fields(0).toString().trimmed();
    return *leidos.insert(clave, titulo.isEmpty() ? programa : titulo);
}

QStringList asignadosVisibles(const COL_Usuarios_Proyecto& equipo, int nivelUsuario)
{
    QStringList ids;
    for (const CLS_USUARIO& u : equipo)
        if (u.NIVEL >= nivelUsuario)
            ids << u.ID.trimmed();
    return ids;
}

Recordset consultaLista(Conexion& con, const QString& proyecto, const FiltrosLista& f, const QStringList& visibles)
{
    QVector<QVariant> p;
    QString sql;
    if (f.modo == QLatin1String("PRO"))
        sql = QStringLiteral(
            "SELECT ID, 'PROGRAMA' AS TIPO, ASIGNADA_A, CREADA_POR, ESTADO, REFERENCIA, NOMBRE, "
            "PRIORIDAD, DESCRIPCION, RESOLUCION, '' AS DESCRIPCION_BLOQUE, FECHA_APERTURA, "
            "FECHA_CIERRE, FECHA_REALIZADA, PROGRAMA ");
    else
        sql = QStringLiteral(
            "SELECT ID, CASE WHEN PROGRAMA IS NOT NULL THEN PROGRAMA ELSE ID END AS TIPO, "
            "ASIGNADA_A, CREADA_POR, ESTADO, REFERENCIA, NOMBRE, PRIORIDAD, DESCRIPCION, "
            "RESOLUCION, NULL AS DESCRIPCION_BLOQUE, FECHA_APERTURA, FECHA_CIERRE, "
            "FECHA_REALIZADA, PROGRAMA ");
    QStringList marcas;
    for (const QString& v : visibles) {
        marcas << QStringLiteral("?");
        p << v;
    }
    sql += QStringLiteral(" FROM PRO_TAREAS WHERE (ASIGNADA_A IN (") + marcas.join(QStringLiteral(", ")) +
           QStringLiteral(") OR ASIGNADA_A IS NULL OR ASIGNADA_A = '') AND PROYECTO = ?");
    p << proyecto.trimmed().toLongLong();
    if (f.asignada != kSinFiltro && !f.asignada.isEmpty()) {
        sql += QStringLiteral(" AND ASIGNADA_A = ?");
        p << f.asignada;
    }
    if (f.creadaPor != kSinFiltro) {
        // The creator is chosen by user code and stored by identifier.
        Recordset u = con.consulta(QStringLiteral("SELECT ID FROM USU_USUARIOS WHERE CODIGO = ?"), {f.creadaPor});
        if (!u.Eof()) {
            sql += QStringLiteral(" AND CREADA_POR = ?");
            p << u.Fields(0).toString();
        }
    }
    if (f.modo.isEmpty() && f.tipo != kSinFiltro) {
        sql += QStringLiteral(" AND LEFT(ID, 3) = ?");
        p << f.tipo.left(3).toUpper();
    }
    if (f.estado == QLatin1String("N")) {
        sql += QStringLiteral(" AND ESTADO IN ('A', 'R')");
    } else if (f.estado != kSinFiltro) {
        sql += QStringLiteral(" AND ESTADO = ?");
        p << f.estado;
    }
    if (f.prioridad != kSinFiltro) {
        sql += QStringLiteral(" AND PRIORIDAD = ?");
        p << f.prioridad;
    }
    if (f.modo == QLatin1String("TAR"))
        sql += QStringLiteral(" AND LEFT(ID, 3) = 'TAR'");
    if (f.modo == QLatin1String("PRO")) {
        // By the program key the generation wrote (PROGRAMA), never by the title, which the user may change.
        const QString clave = f.grupoPrograma + QLatin1Char('&') + f.idPrograma + QLatin1Char('&');
        sql += QStringLiteral(" AND LEFT(ID, 3) = 'TAR' AND LEFT(PROGRAMA, CHAR_LENGTH(?)) = ?");
        p << clave << clave;
    }
    if (!f.soloId.isEmpty()) {
        sql += QStringLiteral(" AND ID = ?");
        p << f.soloId;
    }
    if (f.modo == QLatin1String("PRO"))
        sql += QStringLiteral(" ORDER BY ID");
    return con.consulta(sql, p);
}

QString codigoTipo(const QVariant& tipo, const QVariant& programa)
{
    if (tipo.isNull())
        return {};
    const QString t = tipo.toString();
    QString codigo = t.left(11) == QLatin1String("G_PRO_VELMO") ? QStringLiteral("PRO") : t.left(3);
    if (!programa.isNull())
        codigo = QStringLiteral("PRO");
    return codigo;
}

QString textoTipo(const QString& codigo)
{
    static const QHash<QString, QString> textos{
        {QStringLiteral("TAR"), QStringLiteral("TAR")}, {QStringLiteral("PTO"), QStringLiteral("PUN")},
        {QStringLiteral("ALE"), QStringLiteral("ALE")}, {QStringLiteral("REF"), QStringLiteral("REF")},
        {QStringLiteral("CTL"), QStringLiteral("CON")}, {QStringLiteral("RIE"), QStringLiteral("RIE")},
        {QStringLiteral("PRO"), QStringLiteral("PRO")}};
    return textos.value(codigo);
}

namespace {
const std::pair<const char*, const char*> kNombresTipo[] = {
    {"TAR", "Tarea"},   {"PUN", "Punto"},  {"ALE", "Alerta"},   {"REF", "Referencia"},
    {"CON", "Control"}, {"RIE", "Riesgo"}, {"PRO", "Programa"},
};
}  // namespace

QString nombreTipo(const QString& tipo)
{
    for (const auto& [codigo, nombre] : kNombresTipo)
        if (tipo == QLatin1String(codigo))
            return QString::fromUtf8(nombre);
    return tipo;
}

QString tipoDeNombre(const QString& nombre)
{
    for (const auto& [codigo, texto] : kNombresTipo)
        if (nombre == QString::fromUtf8(texto))
            return QString::fromLatin1(codigo);
    return nombre;
}

const QHash<QString, QString>& nombresEstado()
{
    static const QHash<QString, QString> nombres{{QStringLiteral("A"), QStringLiteral("Abierta")},
                                                 {QStringLiteral("R"), QStringLiteral("Realizada")},
                                                 {QStringLiteral("C"), QStringLiteral("Cerrada")}};
    return nombres;
}

const QHash<QString, QString>& nombresPrioridad()
{
    static const QHash<QString, QString> nombres{{QStringLiteral("A"), QStringLiteral("Alta")},
                                                 {QStringLiteral("M"), QStringLiteral("Media")},
                                                 {QStringLiteral("B"), QStringLiteral("Baja")}};
    return nombres;
}

QVector<FilaLista> filasLista(Conexion& con, Recordset& rs, bool soloIniciales, const QString& modo)
{
    // The users are read once; a user may have several dated rows, the first one read is taken.
    QHash<QString, UsuarioLista> usuarios;
    Recordset u =
        con.consulta(QStringLiteral("SELECT ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES FROM USU_USUARIOS"));
    for (; !u.Eof(); u.MoveNext()) {
        const QString id = textoCampo(u, "ID").trimmed();
        if (!usuarios.contains(id))
            usuarios.insert(id, {textoCampo(u, "INICIALES").trimmed(), textoCampo(u, "NOMBRE").trimmed(),
                                 textoCampo(u, "APELLIDO1").trimmed(), textoCampo(u, "APELLIDO2").trimmed()});
    }
    QHash<QString, QString> titulos;
    QVector<FilaLista> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaLista f;
        f.id = textoCampo(rs, "ID");
        const QString codigo = codigoTipo(rs.Fields(QStringLiteral("TIPO")), rs.Fields(QStringLiteral("PROGRAMA")));
        f.tipo = textoTipo(codigo);
        const QString asignada = textoCampo(rs, "ASIGNADA_A").trimmed();
        if (asignada.isEmpty())
            f.sinAsignar = true;
        else if (const auto it = usuarios.constFind(asignada); it != usuarios.constEnd())
            f.asignada = muestraUsuario(*it, soloIniciales);
        QString creada = textoCampo(rs, "CREADA_POR").trimmed();
        if (!creada.isEmpty()) {
            bool numero = false;
            creada.toLongLong(&numero);
            if (!numero)
                creada = Dame_Valor_Usuario(creada, 1);
            if (const auto it = usuarios.constFind(creada); it != usuarios.constEnd())
                f.creada = muestraUsuario(*it, soloIniciales);
        }
        f.estado = textoCampo(rs, "ESTADO");
        if (f.estado == QLatin1String("A"))
            f.colorEstado = QColor(255, 0, 0);
        else if (f.estado == QLatin1String("C"))
            f.colorEstado = QColor(0, 128, 128);
        else if (f.estado == QLatin1String("R"))
            f.colorEstado = QColor(255, 128, 0);
        else
            f.estado.clear();
        f.abierta = f.estado == QLatin1String("A") || f.estado == QLatin1String("R");
        f.referencia = textoCampo(rs, "REFERENCIA");
        const QString nombre = textoCampo(rs, "NOMBRE");
        f.nombre = (modo == QLatin1String("PRO") || codigo == QLatin1String("PRO"))
                       ? tituloPrograma(con, nombre, titulos)
                       : nombre;
        f.prioridad = textoCampo(rs, "PRIORIDAD");
        if (f.prioridad == QLatin1String("A"))
            f.colorPrioridad = QColor(255, 0, 0);
        else if (f.prioridad == QLatin1String("B"))
            f.colorPrioridad = QColor(0, 0, 128);
        else if (f.prioridad == QLatin1String("M"))
            f.colorPrioridad = QColor(255, 128, 0);
        else
            f.prioridad.clear();
        if (!rs.Fields(QStringLiteral("DESCRIPCION")).isNull())
            f.descripcion = textoCampo(rs, "DESCRIPCION").trimmed() + kDosSaltos;
        if (!rs.Fields(QStringLiteral("RESOLUCION")).isNull())
            f.resolucion = textoCampo(rs, "RESOLUCION") + kDosSaltos;
        f.alta = fechaCampo(rs, "FECHA_APERTURA");
        f.realizada = fechaCampo(rs, "FECHA_REALIZADA");
        f.cierre = fechaCampo(rs, "FECHA_CIERRE");
        if (modo == QLatin1String("PRO") && !rs.Fields(QStringLiteral("DESCRIPCION_BLOQUE")).isNull())
            f.bloque = bloqueDe(con, nombre);
        filas << f;
    }
    return filas;
}

Contadores cuenta(const QVector<FilaLista>& filas)
{
    Contadores c;
    for (const FilaLista& f : filas) {
        ++c.total;
        if (f.sinAsignar)
            ++c.sinAsignar;
        if (f.abierta)
            ++c.abiertas;
    }
    return c;
}

}  // namespace tareas
