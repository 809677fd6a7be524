#include "documents/sistemas_referencia.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/mensajes.h"

#include <QHash>
#include <QSet>

namespace sistemas_referencia {

namespace {

const QString kTablaCarpetas = QStringLiteral("USU_DOCUMENTOS_CARPETAS");

struct CarpetaOrigen {
    int id = 0;
    QVariant orden;
    QVariant referencia;
    QVariant nombre;
    int padre = 0;
    QVariant original;
};

std::vector<CarpetaOrigen> leerCarpetas(Conexion& con, const QString& sql, const QVector<QVariant>& parametros)
{
    std::vector<CarpetaOrigen> r;
    for (Recordset rs = con.consulta(sql, parametros); !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields("ID").toInt(), rs.Fields("ORDEN"), rs.Fields("REFERENCIA"), rs.Fields("NOMBRE"),
                     rs.Fields("PADRE").toInt(), rs.Fields("ORIGINAL")});
    return r;
}

int insertarCarpeta(Conexion& con, int destino, const CarpetaOrigen& c, int nivel, int padre)
{
    const int id = identificadores::siguienteId(con, kTablaCarpetas, {}, true);
    con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, "
                               "COLOR, CODIGO_GRUPO, PADRE, CLAVE, ORIGINAL, SISTEMA) "
                               "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, 0)"),
                {id, c.orden.isNull() ? QVariant(0) : c.orden, c.referencia, nivel, c.nombre, destino, padre, id,
                 c.original.isNull() ? QVariant(0) : c.original});
    return id;
}

void avisoCopia(const QString& texto)
{
    MsgBox(texto, Boton::Aceptar, Icono::Critico);
}

// Inserta_Item / Inserta_Item_Velmo: one folder below level 1, hung under the folder of the new system
// that carries its source parent's reference. The reference is compared as the stored text: a numeric
// reading would turn "0100" into "100" and fail on "A-1".
void insertarHija(Conexion& con, int origen, int destino, const CarpetaOrigen& c, int nivel)
{
    const bool incorporado = origen == kSistemaIncorporado;
    Proceso p(incorporado ? QStringLiteral("Inserta_Item_Velmo") : QStringLiteral("Inserta_Item"));
    Recordset padre =
        incorporado
            ? con.consulta(QStringLiteral("SELECT REFERENCIA FROM APP_DOCUMENTOS_CARPETAS WHERE ID = ?"), {c.padre})
            : con.consulta(
                  QStringLiteral("SELECT REFERENCIA FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND ID = ?"),
                  {origen, c.padre});
    if (padre.Eof()) {
        avisoCopia(incorporado ? QStringLiteral("Error en carpetas de velmo 2")
                               : QStringLiteral("Error en carpetas de usuario 2"));
        return;
    }
    const Recordset nuevoPadre =
        con.consulta(QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? "
                                    "AND REFERENCIA COLLATE utf8mb4_nopad_bin = ? ORDER BY ID LIMIT 1"),
                     {destino, padre.Fields("REFERENCIA")});
    if (nuevoPadre.Eof()) {
        avisoCopia(incorporado ? QStringLiteral("Error en carpetas de velmo 3")
                               : QStringLiteral("Error en carpetas de usuario 3"));
        return;
    }
    insertarCarpeta(con, destino, c, nivel, nuevoPadre.Fields("ID").toInt());
}

}  // namespace

AltaRechazada::AltaRechazada(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString())
{
}

std::vector<Sistema> listar(Conexion& con)
{
    std::vector<Sistema> r;
    for (Recordset rs = con.consulta(QStringLiteral("SELECT ID, CODIGO, DESCRIPCION, FECHA_INICIO, FECHA_FIN "
                                                    "FROM USU_SISTEMAS_REFERENCIAS ORDER BY ID"));
         !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields("ID").toInt(), rs.Fields("CODIGO").toString(), rs.Fields("DESCRIPCION").toString(),
                     rs.Fields("FECHA_INICIO").toDate(), rs.Fields("FECHA_FIN").toDate()});
    return r;
}

QString descripcion(Conexion& con, int id)
{
    const Recordset rs =
        con.consulta(QStringLiteral("SELECT DESCRIPCION FROM USU_SISTEMAS_REFERENCIAS WHERE ID = ?"), {id});
    return rs.Eof() ? QString() : rs.Fields("DESCRIPCION").toString();
}

QString validarAlta(Conexion& con, const QString& nombre, const QString& codigo)
{
    if (nombre.isEmpty())
        return QStringLiteral("Debe introducir un nombre para el sistema");
    if (codigo.isEmpty())
        return QStringLiteral("Debe introducir un código para el sistema");
    const Recordset rs = con.consulta(QStringLiteral("SELECT ID FROM USU_SISTEMAS_REFERENCIAS WHERE UPPER(CODIGO) = ?"),
                                      {codigo.toUpper()});
    if (!rs.Eof())
        return QStringLiteral("El código de sistema introducido ya existe.");
    return {};
}

int crear(Conexion& con, const NuevoSistema& nuevo, std::optional<int> origen)
{
    Transaccion t(con);
    // The source is held for the copy: a system deleted since the window listed it would be copied as
    // an empty tree.
    if (origen &&
        con.consulta(QStringLiteral("SELECT ID FROM USU_SISTEMAS_REFERENCIAS WHERE ID = ? LOCK IN SHARE MODE"),
                     {*origen})
            .Eof())
        throw AltaRechazada(
            QStringLiteral("El sistema del que se quería copiar la estructura ya no existe: otro "
                           "usuario lo ha eliminado.\n\nNo se ha creado nada. Elija otro sistema "
                           "en \"Copiar estructura de:\" o ninguno."));
    const int id = identificadores::siguienteId(con, QStringLiteral("USU_SISTEMAS_REFERENCIAS"), {}, true);
    try {
        con.ejecuta(
            QStringLiteral("INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO, DESCRIPCION, FECHA_INICIO, FECHA_FIN) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, nuevo.codigo.toUpper(), nuevo.descripcion, nuevo.fechaInicio, nuevo.fechaFin});
    } catch (const ErrorEjecucion& e) {
        constexpr long kClaveRepetida = 1062;  // another session saved the same code after the checks
        if (e.error().nativo() != kClaveRepetida)
            throw;
        throw AltaRechazada(QStringLiteral("El código de sistema introducido ya existe."));
    }
    if (origen)
        copiarEstructura(con, *origen, id);
    // After the copy: its parent lookup by reference must not find the reserved reference of these two.
    crearCarpetasSistema(con, id);
    t.commit();
    return id;
}

void copiarEstructura(Conexion& con, int origen, int destino)
{
    Proceso p(QStringLiteral("Copiar_Estructura"));
    const bool incorporado = origen == kSistemaIncorporado;
    const auto primeras =
        incorporado ? leerCarpetas(con,
                                   QStringLiteral("SELECT * FROM APP_DOCUMENTOS_CARPETAS "
                                                  "WHERE REFERENCIA <> '$%&' AND NIVEL = 1 ORDER BY ID"),
                                   {})
                    : leerCarpetas(con,
                                   QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS "
                                                  "WHERE SISTEMA <> 1 AND NIVEL = 1 AND CODIGO_GRUPO = ? ORDER BY ID"),
                                   {origen});
    for (const auto& c : primeras)
        insertarCarpeta(con, destino, c, 1, 0);

    const Recordset maximo =
        incorporado
            ? con.consulta(QStringLiteral("SELECT MAX(NIVEL) AS M FROM APP_DOCUMENTOS_CARPETAS"))
            : con.consulta(QStringLiteral("SELECT MAX(NIVEL) AS M FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ?"),
                           {origen});
    // A source without folders has no deepest level: nothing more to copy.
    const int nivelMaximo = maximo.Eof() || maximo.Fields("M").isNull() ? 1 : maximo.Fields("M").toInt();
    for (int nivel = 2; nivel <= nivelMaximo; ++nivel) {
        const auto hijas =
            incorporado
                ? leerCarpetas(con, QStringLiteral("SELECT * FROM APP_DOCUMENTOS_CARPETAS WHERE NIVEL = ? ORDER BY ID"),
                               {nivel})
                : leerCarpetas(con,
                               QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS "
                                              "WHERE NIVEL = ? AND CODIGO_GRUPO = ? ORDER BY ID"),
                               {nivel, origen});
        for (const auto& c : hijas)
            insertarHija(con, origen, destino, c, nivel);
    }
}

void crearCarpetasSistema(Conexion& con, int sistema)
{
    for (const char* nombre : {"SIN CLASIFICAR", "CONFLICTOS"}) {
        const int id = identificadores::siguienteId(con, kTablaCarpetas, {}, true);
        con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, "
                                   "COLOR, CODIGO_GRUPO, PADRE, CLAVE, ORIGINAL, SISTEMA) "
                                   "VALUES (?, ?, ?, 1, ?, 0, 0, ?, 0, ?, 0, 1)"),
                    {id, kOrdenCarpetaSistema, kReferenciaSistema, QString::fromUtf8(nombre), sistema, id});
    }
}

std::vector<NodoCarpeta> nodosCarpetas(Conexion& con, int sistema)
{
    const bool incorporado = sistema == kSistemaIncorporado;
    const QString base = incorporado ? QStringLiteral("SELECT * FROM APP_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = 0 ")
                                     : QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? ");
    const QString filtro = QStringLiteral("AND (REFERENCIA IS NULL OR REFERENCIA <> '$%&') ");
    const QVector<QVariant> parametros = incorporado ? QVector<QVariant>{} : QVector<QVariant>{sistema};
    std::vector<NodoCarpeta> r;
    QSet<QString> claves;
    const auto texto = [](const Recordset& rs) {
        return QStringLiteral("[%1] - %2").arg(rs.Fields("REFERENCIA").toString(), rs.Fields("NOMBRE").toString());
    };
    for (Recordset rs = con.consulta(base + filtro + QStringLiteral("AND NIVEL = 1 ORDER BY ORDEN, ID"), parametros);
         !rs.Eof(); rs.MoveNext()) {
        const QString clave = QStringLiteral("C") + rs.Fields("ID").toString();
        if (claves.contains(clave))
            continue;
        claves.insert(clave);
        r.push_back({clave, {}, texto(rs)});
    }
    // Deeper folders by level: a child is never read before its parent.
    for (Recordset rs =
             con.consulta(base + filtro + QStringLiteral("AND NIVEL > 1 ORDER BY NIVEL, ORDEN, ID"), parametros);
         !rs.Eof(); rs.MoveNext()) {
        const QVariant c = rs.Fields("CLAVE");
        const QString clave = QStringLiteral("C") + (c.isNull() ? rs.Fields("ID") : c).toString();
        const QString padre = QStringLiteral("C") + rs.Fields("PADRE").toString();
        if (claves.contains(clave) || !claves.contains(padre))
            continue;
        claves.insert(clave);
        r.push_back({clave, padre, texto(rs)});
    }
    return r;
}

bool enUso(Conexion& con, int id)
{
    return !con.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS WHERE ID_SISTEMA_REF = ? LIMIT 1"), {id}).Eof();
}

ResultadoBaja eliminar(Conexion& con, int id)
{
    Transaccion t(con);
    // The system row is locked first, so a project cannot take the system between the check and the delete.
    if (con.consulta(QStringLiteral("SELECT ID FROM USU_SISTEMAS_REFERENCIAS WHERE ID = ? FOR UPDATE"), {id}).Eof())
        return ResultadoBaja::NoExiste;
    if (enUso(con, id))
        return ResultadoBaja::EnUso;
    con.ejecuta(QStringLiteral("DELETE FROM USU_SISTEMAS_REFERENCIAS WHERE ID = ?"), {id});
    con.ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ?"), {id});
    t.commit();
    return ResultadoBaja::Eliminado;
}

QStringList faltas(Conexion& con, int sistema)
{
    struct Fila {
        int id, nivel, padre, sistema;
        QVariant clave;
        QString referencia;
    };
    const bool incorporado = sistema == kSistemaIncorporado;
    QHash<int, Fila> filas;
    QList<int> orden;
    for (Recordset rs = con.consulta(
             incorporado ? QStringLiteral("SELECT * FROM APP_DOCUMENTOS_CARPETAS ORDER BY ID")
                         : QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? ORDER BY ID"),
             incorporado ? QVector<QVariant>{} : QVector<QVariant>{sistema});
         !rs.Eof(); rs.MoveNext()) {
        const Fila f{rs.Fields("ID").toInt(),      rs.Fields("NIVEL").toInt(), rs.Fields("PADRE").toInt(),
                     rs.Fields("SISTEMA").toInt(), rs.Fields("CLAVE"),         rs.Fields("REFERENCIA").toString()};
        filas.insert(f.id, f);
        orden << f.id;
    }
    QStringList r;
    QHash<QString, int> usadas;
    for (const int id : orden) {
        const Fila& f = filas[id];
        const QString donde = QStringLiteral("carpeta %1: ").arg(id);
        if (f.nivel == 1) {
            if (f.padre != 0)
                r << donde + QStringLiteral("nivel 1 con padre %1").arg(f.padre);
        } else if (!filas.contains(f.padre)) {
            r << donde + QStringLiteral("padre %1 fuera del sistema").arg(f.padre);
        } else if (filas[f.padre].nivel + 1 != f.nivel) {
            r << donde + QStringLiteral("nivel %1 bajo un padre de nivel %2").arg(f.nivel).arg(filas[f.padre].nivel);
        }
        if (f.clave.isNull() || f.clave.toInt() != f.id)
            r << donde + QStringLiteral("clave distinta del id");
        if (f.referencia.contains('[') || f.referencia.contains(']'))
            r << donde + QStringLiteral("corchetes en la referencia");
        if (f.referencia == kReferenciaSistema) {
            if (f.nivel != 1 || f.sistema != 1)
                r << donde + QStringLiteral("referencia reservada en una carpeta que no es del sistema");
            continue;
        }
        if (f.referencia.trimmed().isEmpty())
            continue;
        const QString clave = f.referencia.toUpper();
        if (usadas.contains(clave))
            r << donde + QStringLiteral("referencia %1 repetida (carpeta %2)").arg(f.referencia).arg(usadas[clave]);
        else
            usadas.insert(clave, id);
    }
    return r;
}

}  // namespace sistemas_referencia
