#include "projects/herencia.h"

#include "core/conexion.h"
#include "core/mensajes.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace herencia {

namespace {

// What a copied column gets instead of the parent's value: an SQL expression, or kOmitida for a
// column the table fills itself.
using Sustituciones = QHash<QString, QString>;
const QString kOmitida = QStringLiteral("-");
const QString kProyectoNuevo = QStringLiteral("?");

const QString kSoloDinamicos =
    QStringLiteral(" AND TIPO IN (SELECT ID FROM APP_TIPOS_FICHEROS WHERE TIPO = 'DINAMICO')");
const QString kSoloPermanentes = QStringLiteral(" AND CATEGORIA = 8");
constexpr int kTipoSinSegundoFichero = 15;

QStringList columnasDe(Conexion& con, const QString& tabla)
{
    const Recordset rs = con.consulta(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 2"));
    QStringList columnas;
    for (int i = 0; i < rs.FieldCount(); ++i)
        columnas << rs.Column(i).name.toUpper();
    return columnas;
}

// Copies the parent's rows of `tabla` (those matching `condicion` too) into the new project inside the
// server, naming every target column: each column takes the parent's value unless `cambios` says
// otherwise; the project column takes the new project. `extra` binds the placeholders of `condicion`.
// Returns the rows written.
long long copiaFilas(Conexion& con, const QString& tabla, const QString& columnaProyecto, int proyecto, int padre,
                     Sustituciones cambios, const QString& condicion = {}, const QVector<QVariant>& extra = {})
{
    cambios.insert(columnaProyecto, kProyectoNuevo);
    QStringList destino, origen;
    for (const QString& c : columnasDe(con, tabla)) {
        const QString valor = cambios.value(c, c);
        if (valor == kOmitida)
            continue;
        destino << c;
        origen << valor;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?%5")
                            .arg(tabla, destino.join(QStringLiteral(", ")), origen.join(QStringLiteral(", ")),
                                 columnaProyecto, condicion);
    return con.ejecuta(sql, QVector<QVariant>{proyecto, padre} + extra);
}

void copiaCarpetas(Conexion& con, int proyecto, int padre)
{
    copiaFilas(con, QStringLiteral("PRO_DOCUMENTOS_CARPETAS"), QStringLiteral("ID_PROYECTO"), proyecto, padre, {});
}

// Sign-offs are the parent's work, never the child's; file codes wait for the stored-file pass.
void copiaDocumentos(Conexion& con, int proyecto, int padre, bool guardaEstado, const QString& condicion)
{
    Sustituciones cambios{{QStringLiteral("ID_PREPARADO"), QStringLiteral("0")},
                          {QStringLiteral("INI_PREPARADO"), QStringLiteral("NULL")},
                          {QStringLiteral("FECHA_PREPARADO"), QStringLiteral("NULL")},
                          {QStringLiteral("ID_REVISADO"), QStringLiteral("0")},
                          {QStringLiteral("INI_REVISADO"), QStringLiteral("NULL")},
                          {QStringLiteral("FECHA_REVISADO"), QStringLiteral("NULL")},
                          {QStringLiteral("COD_FICHERO_1"), QStringLiteral("0")},
                          {QStringLiteral("COD_FICHERO_2"), QStringLiteral("0")}};
    if (!guardaEstado)
        cambios.insert(QStringLiteral("ESTADO"), QStringLiteral("0"));
    copiaFilas(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), QStringLiteral("ID_PROYECTO"), proyecto, padre, cambios,
               condicion);
}

void copiaRespuestas(Conexion& con, int proyecto, int padre)
{
    copiaFilas(con, QStringLiteral("PRO_DATOS_DOCUMENTOS_DINAMICOS"), QStringLiteral("ID_PROYECTO"), proyecto, padre,
               {});
}

void copiaReferencias(Conexion& con, int proyecto, int padre)
{
    copiaFilas(con, QStringLiteral("PRO_REFERENCIAS"), QStringLiteral("ID_PROYECTO"), proyecto, padre, {});
}

bool tieneFichero(const QVariant& codigo)
{
    return !codigo.isNull() && !codigo.toString().trimmed().isEmpty() &&
           codigo.toString().trimmed() != QLatin1String("0");
}

// Duplicates the parent's stored files of the documents selected by `condicion` and points the copied
// documents at the duplicates. Numbers follow the new project's largest one, in document ID order, first
// code before second. A code that names no stored file of the parent duplicates nothing and stays "0".
void copiaFicheros(Conexion& con, int proyecto, int padre, const QString& condicion, Progreso& progreso)
{
    Recordset docs = con.consulta(QStringLiteral("SELECT ID, COD_FICHERO_1, COD_FICHERO_2, TIPO FROM "
                                                 "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?") +
                                      condicion + QStringLiteral(" ORDER BY ID"),
                                  {padre});
    int siguiente =
        con.consulta(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM PRO_FICHEROS WHERE ID_PROYECTO = ?"),
                     {proyecto})
            .Fields(0)
            .toInt();
    const auto duplica = [&](const QVariant& codigo) -> int {
        if (!tieneFichero(codigo))
            return 0;
        const long long escritas =
            con.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO, USUARIO, FEULTMOD) "
                                       "SELECT ?, ?, NOMBRE, FICHERO, USUARIO, FEULTMOD FROM PRO_FICHEROS "
                                       "WHERE ID = ? AND ID_PROYECTO = ?"),
                        {siguiente, proyecto, codigo.toInt(), padre});
        return escritas == 1 ? siguiente++ : 0;
    };
    progreso.inicio(QStringLiteral("Copiando ficheros del proyecto padre"), docs.RecordCount());
    for (long i = 0; !docs.Eof(); docs.MoveNext(), ++i) {
        const int primero = duplica(docs.Fields(1));
        const int segundo = docs.Fields(3).toInt() == kTipoSinSegundoFichero ? 0 : duplica(docs.Fields(2));
        if (primero != 0 || segundo != 0)
            con.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = ?, COD_FICHERO_2 = ? "
                                       "WHERE ID = ? AND ID_PROYECTO = ?"),
                        {primero, segundo, docs.Fields(0), proyecto});
        progreso.avanza(i + 1);
    }
}

void copiaTareas(Conexion& con, int proyecto, int padre, const QString& condicion)
{
    copiaFilas(con, QStringLiteral("PRO_TAREAS"), QStringLiteral("PROYECTO"), proyecto, padre,
               {{QStringLiteral("FECHA_APERTURA"), QStringLiteral("NOW()")},
                {QStringLiteral("FECHA_REALIZADA"), QStringLiteral("NULL")},
                {QStringLiteral("FECHA_CIERRE"), QStringLiteral("NULL")},
                {QStringLiteral("CERRADA_POR"), QStringLiteral("NULL")}},
               condicion);
}

// Copies the parent's rows of a table whose ID the server assigns, one by one in ID order, and turns the
// new project's links of `tipoEnlace` from each parent ID to its copy's. A new ID is above every ID the
// table held before, so no link already turned can match a later parent ID.
void copiaConIdNuevo(Conexion& con, const QString& tabla, const QString& tipoEnlace, int proyecto, int padre)
{
    QVector<QPair<int, int>> pares;
    for (Recordset rs = con.consulta(
             QStringLiteral("SELECT ID FROM ") + tabla + QStringLiteral(" WHERE ID_PROYECTO = ? ORDER BY ID"), {padre});
         !rs.Eof(); rs.MoveNext()) {
        const int viejo = rs.Fields(0).toInt();
        copiaFilas(con, tabla, QStringLiteral("ID_PROYECTO"), proyecto, padre, {{QStringLiteral("ID"), kOmitida}},
                   QStringLiteral(" AND ID = ?"), {viejo});
        pares.append({viejo, con.consulta(QStringLiteral("SELECT LAST_INSERT_ID()")).Fields(0).toInt()});
    }
    for (const auto& [viejo, nuevo] : pares)
        con.ejecuta(QStringLiteral("UPDATE PRO_ENLACES_DOCUMENTOS SET ID_DOC = ? WHERE ID_PROYECTO = ? AND TIPO = ? "
                                   "AND ID_DOC = ?"),
                    {QString::number(nuevo), proyecto, tipoEnlace, QString::number(viejo)});
}

}  // namespace

bool Copiar_Programas_Padre(Conexion& con, int proyecto, int padre)
{
    try {
        copiaFilas(con, QStringLiteral("PRO_PROGRAMAS_SEL"), QStringLiteral("ID_PROYECTO"), proyecto, padre, {});
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("Error: (%1) copiando programas del proyecto padre: (%2) ")
                   .arg(e.error().numero)
                   .arg(padre));
        return false;
    }
    copiaTareas(con, proyecto, padre, QStringLiteral(" AND PROGRAMA IS NOT NULL"));
    return true;
}

bool Copiar_Tareas_Padre(Conexion& con, int proyecto, int padre)
{
    copiaTareas(con, proyecto, padre, QStringLiteral(" AND PROGRAMA IS NULL"));
    return true;
}

bool Copiar_Riesgos_Padre(Conexion& con, int proyecto, int padre)
{
    copiaFilas(con, QStringLiteral("PRO_ENLACES_DOCUMENTOS"), QStringLiteral("ID_PROYECTO"), proyecto, padre, {});
    copiaConIdNuevo(con, QStringLiteral("PRO_RIESGOS"), QStringLiteral("RIESGO"), proyecto, padre);
    return true;
}

bool Copiar_Controles_Padre(Conexion& con, int proyecto, int padre)
{
    copiaConIdNuevo(con, QStringLiteral("PRO_CONTROLES"), QStringLiteral("CONTROL"), proyecto, padre);
    return true;
}

bool Copia_Herencia(Conexion& con, int tipo, int proyecto, int padre, Progreso& progreso)
{
    if (tipo < 1 || tipo > 4)
        return true;
    if (padre <= 0) {
        MsgBox(QStringLiteral("Es necesario seleccionar un proyecto padre"), Boton::Aceptar, Icono::Critico);
        return false;
    }
    progreso.inicio(QStringLiteral("Copiando carpetas y documentos del proyecto padre"), 0);
    copiaCarpetas(con, proyecto, padre);
    if (tipo == 1)
        return true;

    const QString condicion = tipo == 2 ? kSoloDinamicos : tipo == 4 ? kSoloPermanentes : QString();
    copiaDocumentos(con, proyecto, padre, tipo == 4, condicion);
    if (tipo != 4)
        copiaRespuestas(con, proyecto, padre);
    if (tipo == 3)
        copiaReferencias(con, proyecto, padre);
    copiaFicheros(con, proyecto, padre, condicion, progreso);

    progreso.inicio(QStringLiteral("Copiando programas, tareas, riesgos y controles"), 0);
    if (tipo == 4)
        return Copiar_Programas_Padre(con, proyecto, padre);
    if (tipo == 3)
        return Copiar_Programas_Padre(con, proyecto, padre) && Copiar_Tareas_Padre(con, proyecto, padre) &&
               Copiar_Riesgos_Padre(con, proyecto, padre) && Copiar_Controles_Padre(con, proyecto, padre);
    return true;
}

}  // namespace herencia
