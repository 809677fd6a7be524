#include "dyndocs/afectados.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "dyndocs/modelo_documento.h"
#include "dyndocs/paso_controlado.h"

#include <QVector>
#include <optional>

namespace afectados {

namespace {

struct ReglaAfectado {
    QString campo;
    qint32 desde = 0;
    qint32 hasta = 0;
    QVariant forma;
};

void afectadosAjustaLinea(CLS_Controles& c, bool encendida, int nivel)
{
    c.NivelApagado = 0;
    c.Apagado = !encendida;
    if (!encendida)
        c.NivelApagado = nivel;
    switch (c.clase) {
        case ClaseControl::CajaRespuesta:
            c.Habilitado = encendida;
            if (!encendida)
                c.ponTexto(QString());
            break;
        case ClaseControl::Rejilla:
            c.Habilitado = encendida;
            if (!encendida && c.grid) {
                for (int r = 1; r < c.grid->filas; ++r)
                    for (int k = 1; k < c.grid->columnas; ++k) {
                        c.grid->texto[r][k].clear();
                        c.grid->nota[r][k].clear();
                    }
            }
            break;
        case ClaseControl::Casilla:
            c.Habilitado = encendida;
            if (!encendida)
                c.Valor = 0;
            break;
        case ClaseControl::LineaTexto:
            break;
    }
}

bool afectadosTieneRespuesta(const CLS_Controles& c)
{
    switch (c.clase) {
        case ClaseControl::CajaRespuesta:
            return !c.Texto.trimmed().isEmpty();
        case ClaseControl::Rejilla:
            if (c.grid)
                for (int r = 1; r < c.grid->filas; ++r)
                    for (int k = 1; k < c.grid->columnas; ++k)
                        if (!c.grid->texto[r][k].trimmed().isEmpty() || !c.grid->nota[r][k].trimmed().isEmpty())
                            return true;
            return false;
        case ClaseControl::Casilla:
            return c.Valor == 1;
        case ClaseControl::LineaTexto:
            break;
    }
    return false;
}

// What the rules of the controlling line at `posicion` do to the lines of its paragraph, in the order
// they are applied: the line's position and whether it is switched on. std::nullopt when the rules
// could not be read.
struct CambioLinea {
    int posicion;
    bool encendida;
};
std::optional<QVector<CambioLinea>> afectadosCambios(Conexion& con, const modelo_documento::ParrafoActual& actual,
                                                     int posicion, int nivel)
{
    const COL_Controles& controles = actual.parrafo->CONTROLES;
    const CLS_Controles& ctl = controles.Item(posicion);
    const QString respuesta = ctl.Valor == 1 ? QStringLiteral("S") : QStringLiteral("N");
    QVector<ReglaAfectado> reglas;
    const auto leido = pasoControlado([&] {
        reglas.clear();
        Recordset rs = con.consulta(
            QStringLiteral(
                "SELECT CAMPO_AFECTADO, ORDEN_AFECTADO_INI, ORDEN_AFECTADO_FIN, FORMA_AFECTAR "
                "FROM APP_AFECTADOS_DINAMICOS WHERE DOCUMENTO = ? AND PARRAFO = ? AND CODIGO = ? AND ORDEN = ? "
                "ORDER BY CAMPO_AFECTADO, ORDEN_AFECTADO_INI"),
            {actual.documento->CODIGO, actual.parrafo->CODIGO.toLongLong(), ctl.CODIGO, ctl.Orden});
        for (; !rs.Eof(); rs.MoveNext()) {
            ReglaAfectado r{rs.Fields(0).toString(), rs.Fields(1).toInt(), rs.Fields(2).toInt(), rs.Fields(3)};
            if (r.hasta == 0)
                r.hasta = r.desde;
            reglas.push_back(r);
        }
    });
    if (leido != ResultadoPaso::Hecho)
        return std::nullopt;
    // A line a rule switches takes this controller's level or none, so a later rule of the same
    // controller never skips it: the level test on the lines as they are now decides for every rule.
    QVector<CambioLinea> cambios;
    QString forma;
    const int n = controles.Count();
    for (const ReglaAfectado& r : reglas) {
        if (!r.forma.isNull())
            forma = r.forma.toString();
        for (int i = 1; i <= n; ++i) {
            const CLS_Controles& c = controles.Item(i);
            if (c.CODIGO != r.campo || c.Orden < r.desde || c.Orden > r.hasta)
                continue;
            if (c.NivelApagado > 0 && nivel > c.NivelApagado)
                continue;
            cambios.push_back({i, respuesta == forma});
        }
    }
    return cambios;
}

}  // namespace

int nivelDe(const QString& afectados)
{
    const QString s = afectados.trimmed();
    int i = 0;
    while (i < s.size() && s[i].isDigit())
        ++i;
    return s.left(i).toInt();
}

void Reajusta_Afectados(Conexion& con, COL_Documentos& docs, int posicion, const QString& tipo)
{
    Proceso p(QStringLiteral("Reajusta_Afectados"));
    const auto actual = modelo_documento::parrafoActual(docs);
    if (!actual.parrafo)
        return;
    const QString nivelTexto = actual.parrafo->CONTROLES.Item(posicion).Afectados;
    if (nivelTexto.isEmpty())
        return;
    if (tipo != QLatin1String("CK")) {
        MsgBox(QStringLiteral("Reajuste de afectados no programado para tipo:") + tipo, Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    const int nivel = nivelDe(nivelTexto);
    const auto cambios = afectadosCambios(con, actual, posicion, nivel);
    if (!cambios)
        return;
    for (const CambioLinea& c : *cambios)
        afectadosAjustaLinea(actual.parrafo->CONTROLES.Item(c.posicion), c.encendida, nivel);
}

bool Vaciaria_Respuestas(Conexion& con, COL_Documentos& docs, int posicion)
{
    Proceso p(QStringLiteral("Reajusta_Afectados"));
    const auto actual = modelo_documento::parrafoActual(docs);
    if (!actual.parrafo || actual.parrafo->CONTROLES.Item(posicion).Afectados.isEmpty() ||
        actual.parrafo->CONTROLES.Item(posicion).Tipo != QLatin1String("CK"))
        return false;
    const auto cambios =
        afectadosCambios(con, actual, posicion, nivelDe(actual.parrafo->CONTROLES.Item(posicion).Afectados));
    if (!cambios)
        return false;
    for (const CambioLinea& c : *cambios)
        if (!c.encendida && afectadosTieneRespuesta(actual.parrafo->CONTROLES.Item(c.posicion)))
            return true;
    return false;
}

void Reajusta_Afectados_Parrafo(Conexion& con, COL_Documentos& docs)
{
    const auto actual = modelo_documento::parrafoActual(docs);
    if (!actual.parrafo)
        return;
    const int n = actual.parrafo->CONTROLES.Count();
    for (int i = 1; i <= n; ++i) {
        const CLS_Controles& c = actual.parrafo->CONTROLES.Item(i);
        if (!c.Afectados.isEmpty())
            Reajusta_Afectados(con, docs, i, c.Tipo);
    }
}

}  // namespace afectados
