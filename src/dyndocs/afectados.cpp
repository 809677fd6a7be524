#include "dyndocs/afectados.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "dyndocs/modelo_documento.h"
#include "dyndocs/paso_controlado.h"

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
    COL_Controles& controles = actual.parrafo->CONTROLES;
    const CLS_Controles& ctl = controles.Item(posicion);
    const QString nivelTexto = ctl.Afectados;
    if (nivelTexto.isEmpty())
        return;
    if (tipo != QLatin1String("CK")) {
        MsgBox(QStringLiteral("Reajuste de afectados no programado para tipo:") + tipo, Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    const QString respuesta = ctl.Valor == 1 ? QStringLiteral("S") : QStringLiteral("N");
    const int nivel = nivelDe(nivelTexto);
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
        return;
    QString forma;
    const int n = controles.Count();
    for (const ReglaAfectado& r : reglas) {
        if (!r.forma.isNull())
            forma = r.forma.toString();
        for (int i = 1; i <= n; ++i) {
            CLS_Controles& c = controles.Item(i);
            if (c.CODIGO != r.campo || c.Orden < r.desde || c.Orden > r.hasta)
                continue;
            if (c.NivelApagado > 0 && nivel > c.NivelApagado)
                continue;
            afectadosAjustaLinea(c, respuesta == forma, nivel);
        }
    }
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
