#include "sync/registros_sinc.h"

#include "core/conexion.h"
#include "sync/copia_filas.h"
#include "sync/documentos_sinc.h"
#include "sync/propiedad.h"

namespace sinc {
namespace {

// Whether the destination holds the element's master, by the ownership record of `referencia`.
bool destinoEsMaster(const Contexto& ctx, const FilaElemento& fila, const QString& referencia)
{
    const EstadosElemento e = Dame_Estados_Elemento(ctx, {fila.grupoElemento, fila.codigoElemento, {}, referencia});
    return (ctx.importar ? e.esta : e.otra) == QLatin1String("M");
}

// A LIKE pattern matching `texto` literally at the start.
QString prefijo(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t + QLatin1Char('%');
}

// A record's name and reference in the ownership rows are both its identifier.
ClaveElemento claveRegistro(const FilaElemento& fila, const QString& clave)
{
    return {fila.grupoElemento, fila.codigoElemento, clave, clave};
}

struct TablaRegistro {
    const char* tabla;
    const char* enlace;         // its column in PRO_RIESGOS_CONTROLES
    const char* tipoDocumento;  // TIPO of the dynamic documents' links to it
};

// Gives record `de` of this machine's side a new identifier free in both databases, and moves what names
// it on that side. Returns the new identifier.
int renumera(const Contexto& ctx, const FilaElemento& fila, const TablaRegistro& t, int de)
{
    const QString tabla = QString::fromLatin1(t.tabla);
    const QString maximo = QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM `%1`").arg(tabla);
    const int nuevo =
        std::max(ctx.origen->consulta(maximo).Fields(0).toInt(), ctx.destino->consulta(maximo).Fields(0).toInt()) + 1;
    Conexion& local = ctx.importar ? *ctx.destino : *ctx.origen;
    local.ejecuta(QStringLiteral("UPDATE `%1` SET ID = ? WHERE ID_PROYECTO = ? AND ID = ?").arg(tabla),
                  {nuevo, ctx.proyecto, de});
    local.ejecuta(QStringLiteral("UPDATE PRO_RIESGOS_CONTROLES SET `%1` = ? WHERE ID_PROYECTO = ? AND `%1` = ?")
                      .arg(QString::fromLatin1(t.enlace)),
                  {nuevo, ctx.proyecto, de});
    local.ejecuta(QStringLiteral("UPDATE PRO_ENLACES_DOCUMENTOS SET ID_DOC = ? WHERE ID_PROYECTO = ? AND TIPO = ? "
                                 "AND ID_DOC = ?"),
                  {QString::number(nuevo), ctx.proyecto, QString::fromLatin1(t.tipoDocumento), QString::number(de)});
    local.ejecuta(
        QStringLiteral("UPDATE PRO_SINCRONIZACION SET NOMBRE_ELEMENTO = ?, REFERENCIA = ? "
                       "WHERE ID_PROYECTO = ? AND GRUPO_ELEMENTO = ? AND COD_ELEMENTO = ? AND REFERENCIA = ?"),
        {QString::number(nuevo), QString::number(nuevo), ctx.proyecto, fila.grupoElemento, fila.codigoElemento,
         QString::number(de)});
    return nuevo;
}

bool traspasaRegistro(Contexto& ctx, const FilaElemento& fila, const TablaRegistro& t)
{
    const QString tabla = QString::fromLatin1(t.tabla);
    bool ok = false;
    int id = fila.referenciaFichero.trimmed().toInt(&ok);
    if (!ok)
        return true;  // not a record's identifier: nothing to move
    const QString identidad = QStringLiteral("SELECT ID_SINC FROM `%1` WHERE ID_PROYECTO = ? AND ID = ?").arg(tabla);
    const Recordset o = ctx.origen->consulta(identidad, {ctx.proyecto, id});
    if (o.Eof())
        return true;  // gone from the origin since the list was read: the destination keeps its own
    const Recordset d = ctx.destino->consulta(identidad, {ctx.proyecto, id});
    // A row without identity is taken for the same record, as the rows were matched before identities.
    if (!d.Eof() && !o.Fields(0).isNull() && !d.Fields(0).isNull() && o.Fields(0) != d.Fields(0)) {
        const int nuevo = renumera(ctx, fila, t, id);
        if (!ctx.importar)
            id = nuevo;  // the record going out is this machine's, now under its new identifier
    }
    const QString clave = QString::number(id);
    const DecisionPropiedad decision =
        decidePropiedad(ctx, fila, estadosRegistrados(ctx, claveRegistro(fila, clave)));
    if (decision.decision == Decision::Rechazar)
        return rechaza(ctx, decision);
    if (decision.decision == Decision::Dejar)
        return true;
    reemplazaFilas(ctx, tabla, QStringLiteral("ID_PROYECTO = ? AND ID = ?"), {ctx.proyecto, id});
    registraMovido(ctx, decision, claveRegistro(fila, clave));
    return true;
}

}  // namespace

bool Sincroniza_Dinamicos(Contexto& ctx, const FilaElemento& pedida, const MarcasEjecucion& marcas)
{
    const std::optional<FilaElemento> permitida = documentoPermitido(ctx, pedida);
    if (!permitida)
        return true;  // refused: the run reports it
    const FilaElemento& fila = *permitida;
    const bool master = destinoEsMaster(ctx, fila, fila.referencia);
    const ColocacionDocumento c = Gestion_Documentos_Ficheros(ctx, fila, fila.referenciaFichero, fila.grupos);
    if (master)
        return true;
    if (!c.idDocDinamico.isEmpty())
        reemplazaFilas(ctx, QStringLiteral("PRO_DATOS_DOCUMENTOS_DINAMICOS"),
                       QStringLiteral("ID_PROYECTO = ? AND DOCUMENTO = ?"), {ctx.proyecto, c.idDocDinamico});
    if (marcas.Referencias_RTF_Copiadas)
        return true;
    // The project's rich-text references as a whole; an origin without any leaves the destination's.
    const QString rtf = QStringLiteral("ID_PROYECTO = ? AND TIPO_DOC = 'RTF_EDIT'");
    if (hayEnOrigen(ctx, QStringLiteral("PRO_REFERENCIAS"), rtf, {ctx.proyecto}))
        reemplazaFilas(ctx, QStringLiteral("PRO_REFERENCIAS"), rtf, {ctx.proyecto});
    return true;
}

bool Sincroniza_Vinculados(Contexto& ctx, const FilaElemento& fila)
{
    // A linked document travels as a stored document does: links and file only with a document placed (a
    // destination holding its master keeps its own links), no conflict copy.
    return Sincroniza_Fisicos(ctx, fila);
}

bool Sincroniza_Programas(Contexto& ctx, const FilaElemento& pedida)
{
    const std::optional<FilaElemento> permitida = documentoPermitido(ctx, pedida);
    if (!permitida)
        return true;  // refused: the run reports it
    const FilaElemento& fila = *permitida;
    if (destinoEsMaster(ctx, fila, fila.referencia))
        return true;
    Gestion_Documentos_Ficheros(ctx, fila, fila.referenciaFichero, fila.grupos);
    const QStringList campos = fila.grupos.split(QLatin1Char('$'));
    const QString grupo = campos.value(0);
    const QString programa = campos.value(1);
    if (programa.isEmpty())
        return true;  // no program named: its rows cannot be told from other programs'
    reemplazaFilas(ctx, QStringLiteral("PRO_PROGRAMAS_SEL"),
                   QStringLiteral("ID_PROYECTO = ? AND COD_GRUPO = ? AND ID_PROGRAMA = ?"),
                   {ctx.proyecto, grupo, programa});
    // A generated task's ID is "TAR(" group "&" program "&" order ")": the "&" ends the program, so program
    // P1 never takes P10's tasks.
    reemplazaFilas(
        ctx, QStringLiteral("PRO_TAREAS"),
        QStringLiteral("PROYECTO = ? AND PROGRAMA IS NOT NULL AND ID LIKE ? ESCAPE '\\\\'"),
        {ctx.proyecto, prefijo(QStringLiteral("TAR(") + grupo + QLatin1Char('&') + programa + QLatin1Char('&'))});
    return true;
}

bool Sincroniza_Tareas_Puntos(Contexto& ctx, const FilaElemento& fila)
{
    const QString id = fila.referenciaFichero;
    const DecisionPropiedad d = decidePropiedad(ctx, fila, estadosRegistrados(ctx, claveRegistro(fila, id)));
    if (d.decision == Decision::Rechazar)
        return rechaza(ctx, d);
    if (d.decision == Decision::Dejar)
        return true;
    const QString condicion = QStringLiteral("PROYECTO = ? AND ID = ? AND PROGRAMA IS NULL");
    if (!hayEnOrigen(ctx, QStringLiteral("PRO_TAREAS"), condicion, {ctx.proyecto, id}))
        return true;  // gone from the origin since the list was read: the destination keeps its own
    reemplazaFilas(ctx, QStringLiteral("PRO_TAREAS"), condicion, {ctx.proyecto, id});
    registraMovido(ctx, d, claveRegistro(fila, id));
    return true;
}

bool Sincroniza_Riesgos(Contexto& ctx, const FilaElemento& fila)
{
    return traspasaRegistro(ctx, fila, {"PRO_RIESGOS", "ID_RIESGO", "RIESGO"});
}

bool Sincroniza_Controles(Contexto& ctx, const FilaElemento& fila)
{
    return traspasaRegistro(ctx, fila, {"PRO_CONTROLES", "ID_CONTROL", "CONTROL"});
}

}  // namespace sinc
