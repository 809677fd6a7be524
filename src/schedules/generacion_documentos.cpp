#include "schedules/generacion_documentos.h"

#include "core/conexion.h"
#include "core/identificadores.h"

#include <QDate>

#include <functional>
#include <optional>

namespace generacion_documentos {

namespace {

std::optional<int> carpetaPorReferencia(Conexion& con, int proyecto, const QString& referencia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND "
                                               "REFERENCIA = ? AND ID IS NOT NULL ORDER BY ID"),
                                {proyecto, referencia});
    if (rs.Eof())
        return std::nullopt;
    return rs.Fields(0).toInt();
}

int carpetaSistema(Conexion& con, int proyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? AND "
                                               "REFERENCIA = '$%&' AND NOMBRE = 'SIN CLASIFICAR' ORDER BY ID"),
                                {proyecto});
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

struct Existente {
    QVariant id;
    int estado = 0;
    QString nombre;
};

// The project's document of that reference and type, the one a run refreshes.
std::optional<Existente> documentoExistente(Conexion& con, int proyecto, const QString& referencia, int tipo)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID, ESTADO, NOMBRE FROM PRO_DOCUMENTOS_FICHEROS WHERE "
                                               "ID_PROYECTO = ? AND REFERENCIA = ? AND TIPO = ? ORDER BY BIS DESC, ID"),
                                {proyecto, referencia, tipo});
    if (rs.Eof())
        return std::nullopt;
    return Existente{rs.Fields(0), rs.Fields(1).toInt(), rs.Fields(2).toString()};
}

// Creates the document or sets an existing one back to its untouched state.
void lanzaDocumento(Conexion& con, int proyecto, const QString& referencia, int tipo, const QString& nombre,
                    const std::function<int()>& carpeta, Resumen& r)
{
    if (const auto doc = documentoExistente(con, proyecto, referencia, tipo)) {
        if (doc->estado != 0) {
            con.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 0, ID_PREPARADO = NULL, "
                                       "INI_PREPARADO = NULL, FECHA_PREPARADO = NULL, ID_REVISADO = NULL, "
                                       "INI_REVISADO = NULL, FECHA_REVISADO = NULL WHERE ID_PROYECTO = ? AND ID = ?"),
                        {proyecto, doc->id});
            ++r.reiniciados;
        }
        return;
    }
    const int id =
        identificadores::siguienteId(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), QString::number(proyecto), true);
    con.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, "
                               "CARPETA, ESTADO, COLOR, ORIGINAL) VALUES (?, ?, ?, 0, ?, ?, ?, 0, 0, 0)"),
                {id, proyecto, referencia, tipo, nombre, carpeta()});
    ++r.creados;
}

}  // namespace

bool Todas_Las_Ctas_Asignadas(Conexion& con, int proyecto, const QString& plan, const QString& grupo)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT CODIGO FROM PRO_CON_CUENTAS_CONTABLES C WHERE C.COD_PLAN = ? AND C.ID_PROYECTO = ? AND "
                       "C.CLASE_CTA = 'M' AND NOT EXISTS (SELECT 1 FROM PRO_CON_SUMARIA_II_DET D WHERE "
                       "D.COD_GRUPO = ? AND D.COD_PLAN = C.COD_PLAN AND D.ID_PROYECTO = C.ID_PROYECTO AND "
                       "D.CUENTA = C.CODIGO) LIMIT 1"),
        {plan, proyecto, grupo});
    return rs.Eof();
}

QStringList sumariasDelGrupo(Conexion& con, int proyecto, const QString& grupo)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM PRO_CON_SUMARIA_CAB WHERE ID_PROYECTO = ? AND "
                                               "COD_GRUPO = ? AND CODIGO IS NOT NULL ORDER BY CODIGO"),
                                {proyecto, grupo});
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.Fields(0).toString();
    return out;
}

int carpetaSumaria(Conexion& con, int proyecto, const QString& codigo)
{
    for (qsizetype n = codigo.size(); n >= 1; --n)
        if (const auto id = carpetaPorReferencia(con, proyecto, codigo.left(n)))
            return *id;
    return carpetaSistema(con, proyecto);
}

int carpetaBalance(Conexion& con, int proyecto)
{
    if (const auto id = carpetaPorReferencia(con, proyecto, QStringLiteral("41")))
        return *id;
    return carpetaSistema(con, proyecto);
}

QStringList aReiniciar(Conexion& con, int proyecto, const QStringList& sumarias)
{
    QStringList out;
    const auto anota = [&](const QString& referencia, int tipo) {
        if (const auto doc = documentoExistente(con, proyecto, referencia, tipo); doc && doc->estado != 0)
            out << (doc->nombre.trimmed().isEmpty() ? referencia : doc->nombre.trimmed());
    };
    anota(kReferenciaBalance, kTipoBalance);
    for (const QString& codigo : sumarias)
        anota(codigo, kTipoSumaria);
    return out;
}

Resumen generar(Conexion& con, int proyecto, const QStringList& sumarias)
{
    Resumen r;
    Reintenta_Transaccion(con, [&] {
        r = Resumen{};
        lanzaDocumento(
            con, proyecto, kReferenciaBalance, kTipoBalance, QStringLiteral("Balance trabajo"),
            [&] { return carpetaBalance(con, proyecto); }, r);
        for (const QString& codigo : sumarias)
            lanzaDocumento(
                con, proyecto, codigo, kTipoSumaria, QStringLiteral("Sumaria ") + codigo,
                [&] { return carpetaSumaria(con, proyecto, codigo); }, r);
    });
    return r;
}

impresion::FirmasDocumento firmasDocumento(Conexion& con, int proyecto, const QString& referencia, int bis, int tipo)
{
    impresion::FirmasDocumento f{referencia, {}, {}, {}, {}};
    Recordset rs = con.consulta(QStringLiteral("SELECT INI_PREPARADO, FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO "
                                               "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ? "
                                               "AND BIS = ? AND TIPO = ? ORDER BY ID"),
                                {proyecto, referencia, bis, tipo});
    if (rs.Eof())
        return f;
    const auto fecha = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); };
    f.Ini_Preparado = rs.Fields(0).toString();
    f.Fecha_Preparado = fecha(rs.Fields(1));
    f.Ini_Revisado = rs.Fields(2).toString();
    f.Fecha_Revisado = fecha(rs.Fields(3));
    return f;
}

}  // namespace generacion_documentos
