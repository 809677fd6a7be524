#include "documents/carpetas_sistema.h"

#include "core/conexion.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"
#include "documents/sistemas_referencia.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace carpetas_sistema {

namespace {

void anadirSubarbol(const QHash<int, std::vector<FilaCarpeta>>& hijas, const FilaCarpeta& f, Arbol& arbol,
                    QSet<int>& vistas)
{
    if (vistas.contains(f.id))
        return;  // a cycle of PADRE values never reaches level 1
    vistas.insert(f.id);
    arbol.push_back(f);
    for (const auto& h : hijas.value(f.id))
        anadirSubarbol(hijas, h, arbol, vistas);
}

std::optional<int> ordenNumerico(const QString& orden)
{
    static const QRegularExpression entero(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!entero.match(orden).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int n = orden.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString comprobar(Conexion& con, int sistema, const FilaCarpeta& f, int numero)
{
    const bool modificada = f.marca == kMarcaModificada && f.id > 0;
    if (!f.referencia.trimmed().isEmpty() &&
        referenciaRepetida(con, sistema, f.referencia, modificada ? std::optional<int>(f.id) : std::nullopt))
        return QStringLiteral("Esa referencia ya esta en uso en este sistema:\r\nLinea:%1/ Ref: %2")
            .arg(numero, 4, 10, QLatin1Char('0'))
            .arg(f.referencia);
    if (f.referencia == sistemas_referencia::kReferenciaSistema)
        return QStringLiteral("No se puede usar ese nombre para la referencia. Referencia utilizada por del sistema");
    if (f.referencia.contains('[') || f.referencia.contains(']'))
        return QStringLiteral("No se pueden usar los simbolos '[' ni ']' en los nombres de referencias");
    if (f.orden.trimmed().isEmpty() || f.nombre.trimmed().isEmpty())
        return QStringLiteral("Debe completar los campos orden y nombre de sistema de la tabla");
    // ORDEN is a whole-number column: a fraction or a figure beyond its range is refused like any text.
    if (!ordenNumerico(f.orden))
        return QStringLiteral("El campo orden debe ser un dato numérico.");
    return {};
}

// Deletes a folder and every stored folder below it in the system, so that nothing is left under a
// folder that is gone.
void borrarConDescendientes(Conexion& con, int sistema, int id)
{
    std::vector<int> pendientes{id};
    while (!pendientes.empty()) {
        const int actual = pendientes.back();
        pendientes.pop_back();
        for (Recordset rs = con.consulta(QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_CARPETAS "
                                                        "WHERE CODIGO_GRUPO = ? AND PADRE = ? AND NIVEL > 1"),
                                         {sistema, actual});
             !rs.Eof(); rs.MoveNext())
            pendientes.push_back(rs.Fields("ID").toInt());
        con.ejecuta(QStringLiteral("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND ID = ?"),
                    {sistema, actual});
    }
}

// The refusal over folders another session changed, added or deleted since `leida`: it names the user
// who saved the first changed or added folder; a deletion alone leaves nobody to name.
std::optional<Rechazo> cambiadaDesde(Conexion& con, int sistema, const Lectura& leida)
{
    const Lectura actual = leer(con, sistema, true);
    if (actual == leida)
        return std::nullopt;
    QString autor = QStringLiteral("Otro usuario");
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (leida.value(it.key()) != it.value()) {
            autor = autorDeFila(con, con.consulta(QStringLiteral("SELECT %1 FROM USU_DOCUMENTOS_CARPETAS WHERE ID = ?")
                                                      .arg(QLatin1String(kColumnaAutor)),
                                                  {it.key()}));
            break;
        }
    return Rechazo{0, QStringLiteral("%1 ha grabado cambios en las carpetas de este sistema después de que usted "
                                     "las abriera.\n\nNo se ha grabado nada, para no sustituir lo que grabó el "
                                     "otro usuario. Copie lo que necesite de esta ventana y pulse \"Recargar\" "
                                     "para ver cómo han quedado.")
                          .arg(autor)};
}

}  // namespace

Lectura leer(Conexion& con, int sistema, bool bloquear)
{
    Lectura r;
    const Recordset rs = con.consulta(QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ?") +
                                          (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
                                      {sistema});
    const int columnaId = rs.FieldIndex(QStringLiteral("ID"));
    for (long f = 0; f < rs.RecordCount(); ++f) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QVariant v = rs.valor(f, c);
            // A NULL is told apart from an empty text, and each value from the next.
            h.addData(v.isNull() ? QByteArrayView("\x01") : QByteArrayView("\x02"));
            h.addData(v.toString().toUtf8());
            h.addData(QByteArrayView("\x00", 1));
        }
        r.insert(rs.valor(f, columnaId).toInt(), h.result());
    }
    return r;
}

Arbol cargar(Conexion& con, int sistema)
{
    std::vector<FilaCarpeta> raices;
    QHash<int, std::vector<FilaCarpeta>> hijas;
    for (Recordset rs =
             con.consulta(QStringLiteral("SELECT * FROM USU_DOCUMENTOS_CARPETAS "
                                         "WHERE CODIGO_GRUPO = ? AND SISTEMA <> 1 ORDER BY ORDEN, NOMBRE, ID"),
                          {sistema});
         !rs.Eof(); rs.MoveNext()) {
        FilaCarpeta f;
        f.referencia = rs.Fields("REFERENCIA").toString();
        if (f.referencia == sistemas_referencia::kReferenciaSistema)
            continue;
        f.nombre = rs.Fields("NOMBRE").toString();
        f.orden = rs.Fields("ORDEN").toString();
        f.clave = rs.Fields("CLAVE").toInt();
        f.padre = rs.Fields("PADRE").toInt();
        f.nivel = rs.Fields("NIVEL").toInt();
        f.id = rs.Fields("ID").toInt();
        if (f.nivel == 1)
            raices.push_back(f);
        else if (f.nivel > 1)
            hijas[f.padre].push_back(f);
    }
    Arbol arbol;
    QSet<int> vistas;
    for (const auto& r : raices)
        anadirSubarbol(hijas, r, arbol, vistas);
    return arbol;
}

int finSubarbol(const Arbol& arbol, int i)
{
    int fin = i;
    while (fin + 1 < static_cast<int>(arbol.size()) && arbol[fin + 1].nivel > arbol[i].nivel)
        ++fin;
    return fin;
}

void crearRaiz(Arbol& arbol, int id)
{
    arbol.push_back({{}, {}, {}, id, 0, kMarcaNueva, 1, id});
}

bool crearSubcarpeta(Arbol& arbol, int i, int id)
{
    const FilaCarpeta& padre = arbol.at(i);
    if (padre.nivel == kNivelMaximoEditable)
        return false;
    const FilaCarpeta nueva{{}, {}, {}, id, padre.id, kMarcaNueva, padre.nivel + 1, id};
    arbol.insert(arbol.begin() + i + 1, nueva);
    return true;
}

void eliminar(Arbol& arbol, int i)
{
    const int fin = finSubarbol(arbol, i);
    if (arbol.at(i).marca == kMarcaNueva) {
        arbol.erase(arbol.begin() + i, arbol.begin() + fin + 1);
        return;
    }
    for (int k = i; k <= fin; ++k)
        arbol[k].marca = kMarcaBorrada;
}

void marcarEdicion(Arbol& arbol, int i, const QString& anterior, const QString& nuevo)
{
    if (anterior == nuevo)
        return;
    FilaCarpeta& f = arbol.at(i);
    if (f.marca != kMarcaNueva)
        f.marca = kMarcaModificada;
}

bool referenciaRepetida(Conexion& con, int sistema, const QString& referencia, std::optional<int> excluirId)
{
    // A binary comparison without padding: letter case is folded by UPPER, while a trailing blank still
    // makes another reference (the column's own collation would ignore both).
    QString sql = QStringLiteral(
        "SELECT COUNT(*) AS N FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? "
        "AND UPPER(REFERENCIA) COLLATE utf8mb4_nopad_bin = ?");
    QVector<QVariant> parametros{sistema, referencia.toUpper()};
    if (excluirId) {
        sql += QStringLiteral(" AND ID <> ?");
        parametros << *excluirId;
    }
    return con.consulta(sql, parametros).Fields("N").toLongLong() > 0;
}

std::optional<Rechazo> grabar(Conexion& con, int sistema, const Arbol& arbol, const std::optional<Lectura>& leida)
{
    if (std::none_of(arbol.begin(), arbol.end(), [](const FilaCarpeta& f) { return !f.marca.isEmpty(); }))
        return std::nullopt;  // nothing to write, nothing to overwrite
    Transaccion t(con);
    if (leida)
        if (auto rechazo = cambiadaDesde(con, sistema, *leida))
            return rechazo;
    QHash<int, int> idsNuevos;  // identifier in the tree -> identifier written
    for (int i = 0; i < static_cast<int>(arbol.size()); ++i) {
        const FilaCarpeta& f = arbol[i];
        if (f.marca == kMarcaBorrada) {
            if (f.id > 0)
                borrarConDescendientes(con, sistema, f.id);
            i = finSubarbol(arbol, i);  // what lies below goes with it
            continue;
        }
        if (f.marca != kMarcaNueva && f.marca != kMarcaModificada)
            continue;
        const QString mensaje = comprobar(con, sistema, f, i + 1);
        if (!mensaje.isEmpty())
            return Rechazo{i + 1, mensaje};
        const int orden = *ordenNumerico(f.orden);
        const bool guardada =
            f.id > 0 &&
            !con.consulta(QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND ID = ?"),
                          {sistema, f.id})
                 .Eof();
        if (guardada) {
            con.ejecuta(QStringLiteral("UPDATE USU_DOCUMENTOS_CARPETAS SET REFERENCIA = ?, ORDEN = ?, NOMBRE = ? "
                                       "WHERE CODIGO_GRUPO = ? AND ID = ?"),
                        {f.referencia, orden, f.nombre, sistema, f.id});
            continue;
        }
        const int id = identificadores::siguienteId(con, QStringLiteral("USU_DOCUMENTOS_CARPETAS"), {}, true);
        idsNuevos.insert(f.id, id);
        con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_CARPETAS (ID, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, "
                                   "CODIGO_GRUPO, PADRE, CLAVE, ORIGINAL, ORDEN, SISTEMA, FECHA_INICIO, FECHA_FIN) "
                                   "VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, 0, ?, 0, '2008-01-01', '2222-12-31')"),
                    {id, f.referencia, f.nivel, f.nombre, sistema, idsNuevos.value(f.padre, f.padre), id, orden});
    }
    t.commit();
    return std::nullopt;
}

}  // namespace carpetas_sistema
