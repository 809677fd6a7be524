#include "sync/confirmacion.h"

#include "sync/propiedad.h"

#include "core/conexion.h"
#include "core/direccion_servidor.h"
#include "core/mensajes.h"

#include <QStringList>

namespace sinc {
namespace {

const QString kFinDeLinea = QStringLiteral("\r\n");
// Elements listed by name in the export's question; the rest are counted.
constexpr qsizetype kElementosNombrados = 15;

// Whether the run will refuse to send the element, as the ownership rows of both sides read now: refused
// elements are no part of what the server's rows are replaced by.
bool seRechazara(const Contexto& ctx, const FilaElemento& f)
{
    const bool plan = f.codigoElemento == QLatin1String("PLAN_CONTABLE");
    const bool porClave = f.codigoElemento == QLatin1String("ASIENTOS") || f.codigoElemento == QLatin1String("RIESGOS") ||
                          f.codigoElemento == QLatin1String("CONTROLES") ||
                          f.codigoElemento == QLatin1String("TAREAS_PUNTOS");
    const ClaveElemento clave{f.grupoElemento, f.codigoElemento, plan ? QStringLiteral("PLAN_CONTABLE") : f.grupos,
                              porClave ? f.referenciaFichero : f.referencia};
    const EstadosRegistrados e = estadosRegistrados(ctx, clave, plan);
    // Both sides master: a document's placement keeps both (a conflict copy), not a refusal.
    if (e.local == QLatin1String("M") && e.servidor == QLatin1String("M") && !porClave && !plan)
        return false;
    return decidePropiedad(ctx, f, e).decision == Decision::Rechazar;
}

QString lista(QStringList elementos)
{
    const qsizetype todos = elementos.size();
    if (todos > kElementosNombrados) {
        elementos = elementos.mid(0, kElementosNombrados);
        elementos << QStringLiteral("   ... y %1 más.").arg(todos - kElementosNombrados);
    }
    return elementos.join(kFinDeLinea);
}

}  // namespace

Extremo extremoDe(Conexion& c)
{
    const Recordset r = c.consulta(QStringLiteral("SELECT @@hostname, @@port, @@datadir, DATABASE()"));
    const QString host = r.Fields(0).toString().trimmed().toUpper();
    const int puerto = r.Fields(1).toInt();
    // A server reached over the network is named by the address this machine reaches it at: the server's
    // own host name may be one this machine does not know.
    const std::optional<ParametrosConexion> p = c.parametros();
    const QString nombre = p && p->socket.isEmpty() && !p->host.trimmed().isEmpty()
                               ? direccion_servidor::escrita(p->host.trimmed(), p->port)
                           : puerto > 0 ? host + QLatin1Char(':') + QString::number(puerto)
                                        : host;
    return {host + QLatin1Char('|') + r.Fields(2).toString(), nombre, r.Fields(3).toString().toUpper()};
}

QString textoSincronizacion(const Extremo& servidor, const Extremo& local, bool importar, const QString& proyecto,
                            const QString& detalle)
{
    // Two servers of one machine answer with the same host name: this machine's side says so, so that the
    // two sides never read alike.
    const QString estaMaquina = servidor.servidor == local.servidor
                                    ? local.servidor + QStringLiteral(" (otro servidor de la misma máquina)")
                                    : local.servidor;
    const QString delServidor = servidor.servidor + QStringLiteral(" y base de datos: ") + servidor.baseDatos;
    const QString deEstaMaquina = estaMaquina + QStringLiteral(" y base de datos local: ") + local.baseDatos;
    QString texto = QStringLiteral("Se va a realizar la siguiente sincronización : ") + kFinDeLinea + kFinDeLinea;
    if (!proyecto.isEmpty())
        texto += QStringLiteral(" Proyecto: ") + proyecto + kFinDeLinea + kFinDeLinea;
    texto += importar ? QStringLiteral(" del servidor: ") + delServidor + kFinDeLinea + kFinDeLinea +
                            QStringLiteral(" a esta máquina: ") + deEstaMaquina
                      : QStringLiteral(" de esta máquina: ") + deEstaMaquina + kFinDeLinea + kFinDeLinea +
                            QStringLiteral(" al servidor: ") + delServidor;
    texto += kFinDeLinea + kFinDeLinea;
    if (!detalle.isEmpty())
        texto += detalle + kFinDeLinea + kFinDeLinea;
    return texto + QStringLiteral("¿Está seguro de realizar la sincronización?");
}

bool confirmaExportacion(const Contexto& ctx, const Filas& filas, const QString& textoProyecto)
{
    QStringList elementos;
    QStringList rechazados;
    QString grupo;
    for (const FilaElemento& f : filas) {
        if (f.tipo == TipoFila::Grupo)
            grupo = f.referencia.isEmpty() ? f.grupos : f.referencia;
        else if (f.tipo == TipoFila::Elemento && f.marcada())
            (seRechazara(ctx, f) ? rechazados : elementos)
                << QStringLiteral("   ") + grupo + QStringLiteral(": ") + nombreElemento(f);
    }
    QString detalle;
    if (!elementos.isEmpty())
        detalle = QStringLiteral("Lo que el servidor tenga de estos elementos del proyecto se sustituirá por lo de "
                                 "esta máquina:") +
                  kFinDeLinea + lista(elementos);
    if (!rechazados.isEmpty())
        detalle += (detalle.isEmpty() ? QString() : kFinDeLinea + kFinDeLinea) +
                   QStringLiteral("Estos no se enviarán (al terminar se dirá por qué y quién tiene su master):") +
                   kFinDeLinea + lista(rechazados);
    const QString texto =
        textoSincronizacion(extremoDe(*ctx.destino), extremoDe(*ctx.origen), false, textoProyecto, detalle);
    return MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) == Boton::Si;
}

}  // namespace sinc
