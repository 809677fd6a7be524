#include "sync/documentos_sinc.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "sync/carpetas.h"
#include "sync/copia_filas.h"
#include "sync/propiedad.h"

#include <optional>

namespace sinc {
namespace {

const QString kDocumentos = QStringLiteral("PRO_DOCUMENTOS_FICHEROS");

// A document identifier given as text; 0 (no document) when it is not a whole number.
int idDocumento(const QString& texto)
{
    bool ok = false;
    const int id = texto.trimmed().toInt(&ok);
    return ok ? id : 0;
}

ErrorEjecucion ambiguo(const QString& referencia)
{
    return ErrorEjecucion(errores::kErrorProveedor,
                          QStringLiteral("El documento %1 está más de una vez en el proyecto de destino; "
                                         "no se sabe cuál de ellos actualizar.")
                              .arg(referencia));
}

// The destination document of reference-and-bis `clave`: the one in `carpeta`, else the only one of the
// project (moved there since the last run). 0 when none.
int documentoEnDestino(const Contexto& ctx, const QString& clave, int carpeta)
{
    const Recordset r =
        ctx.destino->consulta(QStringLiteral("SELECT ID, CARPETA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? "
                                             "AND CONCAT(CONCAT(REFERENCIA, '/'), BIS) = ? ORDER BY ID"),
                              {ctx.proyecto, clave});
    std::vector<int> enCarpeta;
    std::vector<int> otras;
    for (long i = 0; i < r.RecordCount(); ++i)
        (r.valor(i, 1).toInt() == carpeta ? enCarpeta : otras).push_back(r.valor(i, 0).toInt());
    const std::vector<int>& v = enCarpeta.empty() ? otras : enCarpeta;
    if (v.size() > 1)
        throw ambiguo(clave);
    return v.empty() ? 0 : v.front();
}

// The bis of the conflict copy of `referencia` (the origin's bis `bisOrigen`): the first above it that no
// paper of the destination holds, unless one below that is held only by a document of the "SIN
// CLASIFICAR" folder `sinClasificar`: the copy an earlier run left, named then in `previa`.
int bisDeCopia(const Contexto& ctx, const QVariant& referencia, int bisOrigen, int sinClasificar,
               std::optional<int>& previa)
{
    const Recordset r = ctx.destino->consulta(
        QStringLiteral("SELECT BIS, ID, CARPETA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? "
                       "AND REFERENCIA <=> ? AND BIS > ? ORDER BY BIS, ID"),
        {ctx.proyecto, referencia, bisOrigen});
    int bis = bisOrigen + 1;
    for (long i = 0; i < r.RecordCount() && r.valor(i, 0).toInt() == bis; ++bis) {
        const long primera = i;
        while (i < r.RecordCount() && r.valor(i, 0).toInt() == bis)
            ++i;
        if (i - primera == 1 && r.valor(primera, 2).toInt() == sinClasificar) {
            previa = r.valor(primera, 1).toInt();
            return bis;
        }
    }
    return bis;
}

// The stored document as a conflict copy in the destination's "SIN CLASIFICAR" folder, under a reference
// and bis no other paper there holds. A copy left there by an earlier run is brought up to date rather than
// added again.
ColocacionDocumento copiaConflicto(const Contexto& ctx, const FilaElemento& fila, const QString& idOrigen,
                                   ColocacionDocumento c)
{
    const Recordset s = ctx.destino->consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE "
                                                             "ID_PROYECTO = ? AND REFERENCIA = '$%&' AND "
                                                             "NOMBRE = 'SIN CLASIFICAR' ORDER BY ID LIMIT 1"),
                                              {ctx.proyecto});
    if (s.Eof())
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("El proyecto de destino no tiene la carpeta \"SIN CLASIFICAR\", donde se "
                                            "deja la copia de un documento modificado en los dos lados."));
    const int carpeta = s.Fields(0).toInt();
    const Recordset o = ctx.origen->consulta(
        QStringLiteral("SELECT REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
        {ctx.proyecto, idDocumento(idOrigen)});
    if (o.Eof())
        return c;
    std::optional<int> previa;
    const int bis = bisDeCopia(ctx, o.Fields(0), o.Fields(1).toInt(), carpeta, previa);
    if (previa) {
        c.idDestino = *previa;
        const Sobrescritura w = Sobreescribir_Documento_Existente(ctx, c.idDestino, idOrigen, carpeta);
        ctx.destino->ejecuta(
            QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET BIS = ? WHERE ID_PROYECTO = ? AND ID = ?"),
            {bis, ctx.proyecto, c.idDestino});
        c.codFicheroDestino = w.codFicheroDestino;
    } else {
        const DocumentoCreado d = Crea_Archivo_En_Carpeta(ctx, fila, idOrigen, carpeta, 0, true);
        c.idDestino = d.id;
        c.codFicheroDestino = d.codFichero;
    }
    c.colocacion = Colocacion::CopiaConflicto;
    return c;
}

}  // namespace

Sobrescritura Sobreescribir_Documento_Existente(const Contexto& ctx, int idDestino, const QString& idOrigen,
                                                int carpetaDestino)
{
    Sobrescritura w;
    const QStringList columnas = columnasComunes(ctx, kDocumentos);
    const Recordset o =
        ctx.origen->consulta(QStringLiteral("SELECT `%1` FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?")
                                 .arg(columnas.join(QStringLiteral("`, `"))),
                             {ctx.proyecto, idDocumento(idOrigen)});
    if (o.Eof())
        return w;
    const Recordset d = ctx.destino->consulta(
        QStringLiteral("SELECT COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
        {ctx.proyecto, idDestino});
    w.codFicheroDestino = d.Eof() ? 0 : d.Fields(0).toInt();
    w.referencia = o.Fields(QStringLiteral("REFERENCIA")).toString() + QLatin1Char('/') +
                   o.Fields(QStringLiteral("BIS")).toString();
    QStringList asignaciones;
    QVector<QVariant> valores;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString n = columnas[i].toUpper();
        if (n == QLatin1String("ID") || n == QLatin1String("ID_PROYECTO") || n == QLatin1String("COD_FICHERO_1"))
            continue;  // the destination's own identifier and stored file
        asignaciones << QStringLiteral("`%1` = ?").arg(columnas[i]);
        valores << (n == QLatin1String("CARPETA") ? QVariant(carpetaDestino) : o.Fields(i));
    }
    valores << ctx.proyecto << idDestino;
    ctx.destino->ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET %1 WHERE ID_PROYECTO = ? AND ID = ?")
                             .arg(asignaciones.join(QStringLiteral(", "))),
                         valores);
    w.hecha = true;
    return w;
}

ColocacionDocumento Gestion_Documentos_Ficheros(Contexto& ctx, const FilaElemento& fila,
                                                const QString& idDocumentoOrigen, const QString& nombreElemento)
{
    ColocacionDocumento c;
    const DocumentoOrigen o = Busca_Carpeta_En_Donde_Se_Encuentra(ctx, fila, ctx.carpetasDestino, idDocumentoOrigen);
    if (o.carpetaAmbigua)
        throw ambiguo(fila.referencia);
    c.nombreElemento = o.encontrado ? o.texto : nombreElemento;
    c.idDocDinamico = o.idDinamico;
    c.codFicheroOrigen = o.codFichero;
    const auto estado = [&](QChar lado, const char* valor, const QString& referencia) {
        Actualiza_Estado(ctx, lado, QString::fromLatin1(valor),
                         {fila.grupoElemento, fila.codigoElemento, c.nombreElemento, referencia},
                         lado == QLatin1Char('O') ? o.carpetaOrigen : o.carpetaDestino);
    };
    // Ownership of a document placed, or of one the origin no longer holds: a copy asked for stays a copy;
    // otherwise the origin keeps a copy and the destination takes the row's state.
    const auto propiedad = [&](const QString& referencia) {
        if (fila.copia) {
            estado('D', "C", referencia);
        } else {
            estado('O', "C", referencia);
            estado('D', fila.estado == QLatin1String("M") ? "M" : "C", referencia);
        }
    };

    const int encontrado = o.encontrado ? documentoEnDestino(ctx, fila.referencia, o.carpetaDestino) : 0;
    if (!o.encontrado) {
        propiedad(fila.referencia);
        return c;
    }
    if (encontrado == 0) {
        const DocumentoCreado d = Crea_Archivo_En_Carpeta(ctx, fila, idDocumentoOrigen, o.carpetaDestino, 0, false);
        if (!d.creado)
            return c;
        c.colocacion = Colocacion::Creado;
        c.idDestino = d.id;
        c.codFicheroDestino = d.codFichero;
        propiedad(d.clave);
        return c;
    }

    const EstadosElemento e =
        Dame_Estados_Elemento(ctx, {fila.grupoElemento, fila.codigoElemento, c.nombreElemento, fila.referencia});
    const bool servidorC = e.otra == QLatin1String("C");
    const bool localC = e.esta == QLatin1String("C");
    const bool localM = e.esta == QLatin1String("M");
    enum class Accion { Nada, Copia, Master, Conflicto };
    Accion a;
    if (ctx.importar)
        a = servidorC ? (localC ? Accion::Copia : Accion::Nada)
                      : (localC ? (fila.copia ? Accion::Copia : Accion::Master) : Accion::Conflicto);
    else
        a = servidorC ? (localM && !fila.copia ? Accion::Master : Accion::Copia)
                      : (localC ? Accion::Nada : Accion::Conflicto);
    if (a == Accion::Nada)
        return c;
    if (a == Accion::Conflicto)
        return fila.codigoElemento == QLatin1String("DOCUMENTOS_FISICOS")
                   ? copiaConflicto(ctx, fila, idDocumentoOrigen, c)
                   : c;
    const Sobrescritura w = Sobreescribir_Documento_Existente(ctx, encontrado, idDocumentoOrigen, o.carpetaDestino);
    if (!w.hecha)
        return c;
    c.colocacion = Colocacion::Sobrescrito;
    c.idDestino = encontrado;
    c.codFicheroDestino = w.codFicheroDestino;
    if (a == Accion::Copia) {
        estado('D', "C", w.referencia);
    } else {
        estado('O', "C", w.referencia);
        estado('D', "M", w.referencia);
    }
    return c;
}

std::optional<FilaElemento> documentoPermitido(const Contexto& ctx, const FilaElemento& fila)
{
    const EstadosRegistrados e =
        estadosRegistrados(ctx, {fila.grupoElemento, fila.codigoElemento, fila.grupos, fila.referencia});
    const DecisionPropiedad d = decidePropiedad(ctx, fila, e);
    if (d.decision == Decision::Rechazar && !(e.local == QLatin1String("M") && e.servidor == QLatin1String("M"))) {
        rechaza(ctx, d);
        return std::nullopt;
    }
    // Asked as master of a document another machine holds: placed as the copy it comes as, and said so.
    if (d.decision == Decision::Mover && d.copia && !fila.copia) {
        ctx.comoCopia << d.motivo;
        FilaElemento comoCopia = fila;
        comoCopia.copia = true;
        comoCopia.master = false;
        return comoCopia;
    }
    return fila;
}

bool Sincroniza_Fisicos(Contexto& ctx, const FilaElemento& pedida)
{
    const std::optional<FilaElemento> permitida = documentoPermitido(ctx, pedida);
    if (!permitida)
        return true;  // refused: the run reports it
    const FilaElemento& fila = *permitida;
    const ColocacionDocumento c = Gestion_Documentos_Ficheros(ctx, fila, fila.referenciaFichero, fila.grupos);
    if (c.colocacion == Colocacion::Ninguna)
        return true;
    if (!c.idDocDinamico.isEmpty() && c.colocacion != Colocacion::CopiaConflicto)
        reemplazaFilas(ctx, QStringLiteral("PRO_ENLACES_DOCUMENTOS"),
                       QStringLiteral("ID_PROYECTO = ? AND DOCUMENTO = ?"), {ctx.proyecto, c.idDocDinamico});
    if (c.codFicheroOrigen != 0 && c.codFicheroDestino != 0) {
        ctx.destino->ejecuta(QStringLiteral("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
                             {ctx.proyecto, c.codFicheroDestino});
        copiaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ? AND ID = ?"),
                   {ctx.proyecto, c.codFicheroOrigen}, {{QStringLiteral("ID"), c.codFicheroDestino}});
    }
    return true;
}

}  // namespace sinc
