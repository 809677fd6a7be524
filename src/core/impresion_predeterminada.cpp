#include "core/impresion_predeterminada.h"

#include "core/conexion.h"
#include "core/errores.h"

#include <cmath>

ImpresionPredeterminada G_Impresion_Predeterminada;

namespace {

constexpr long kUsoNoValidoDeNull = 94;
constexpr long kDesbordamiento = 6;

QVariant obligatorio(const Recordset& rs, const char* columna)
{
    const QVariant v = rs.Fields(QLatin1String(columna));
    if (v.isNull())
        throw ErrorEjecucion(kUsoNoValidoDeNull,
                             QStringLiteral("Uso no válido de Null (%1)").arg(QLatin1String(columna)));
    return v;
}

double comoDoble(const Recordset& rs, const char* columna)
{
    const QVariant v = obligatorio(rs, columna);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ErrorEjecucion(
            errores::kTipoNoValido,
            QStringLiteral("No coinciden los tipos (%1: \"%2\")").arg(QLatin1String(columna), v.toString()));
    return d;
}

// Codes are rounded as the stored number reads, halves to even.
int comoEnteroImpresionPredeterminada(const Recordset& rs, const char* columna)
{
    const double d = std::nearbyint(comoDoble(rs, columna));
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        throw ErrorEjecucion(kDesbordamiento, QStringLiteral("Desbordamiento (%1)").arg(QLatin1String(columna)));
    return static_cast<int>(d);
}

}  // namespace

void Carga_Arr_Impresion_Predeterminada()
{
    Proceso p(QStringLiteral("Carga_Arr_Impresion_Predeterminada"));
    Recordset rs =
        Consulta_Controlada(QStringLiteral("SELECT * FROM USU_IMPRESION_CONFIGURACION "
                                           " WHERE IMP_USUARIO = 0 "
                                           " AND IMP_PREDETERMINADO = 1 "
                                           " AND IMP_COD_CONFIGURACION = 'CONFIG_VELMO' "));
    if (!rs.estaAbierto() || rs.Eof())
        return;
    ImpresionPredeterminada& g = G_Impresion_Predeterminada;
    const auto texto = [&](const char* c, QString& campo) { trap([&] { campo = obligatorio(rs, c).toString(); }); };
    const auto doble = [&](const char* c, double& campo) { trap([&] { campo = comoDoble(rs, c); }); };
    const auto entero = [&](const char* c, int& campo) {
        trap([&] { campo = comoEnteroImpresionPredeterminada(rs, c); });
    };
    texto("IMP_USUARIO", g.IMP_USUARIO);
    texto("IMP_TIPO_LETRA", g.IMP_TIPO_LETRA);
    doble("IMP_TAMAGNO_LETRA", g.IMP_TAMAGNO_LETRA);
    entero("IMP_NEGRITA", g.IMP_NEGRITA);
    entero("IMP_ITALICA", g.IMP_ITALICA);
    entero("IMP_SUBRAYADA", g.IMP_SUBRAYADA);
    entero("IMP_ORIENTACION", g.IMP_ORIENTACION);
    entero("IMP_BORDE", g.IMP_BORDE);
    doble("IMP_MARGEN_SUPERIOR", g.IMP_MARGEN_SUPERIOR);
    doble("IMP_MARGEN_INFERIOR", g.IMP_MARGEN_INFERIOR);
    doble("IMP_MARGEN_DERECHO", g.IMP_MARGEN_DERECHO);
    doble("IMP_MARGEN_IZQUIERDO", g.IMP_MARGEN_IZQUIERDO);
    doble("IMP_INDENT_DERECHA", g.IMP_INDENT_DERECHA);
    doble("IMP_INDENT_IZQUIERDA", g.IMP_INDENT_IZQUIERDA);
    doble("IMP_SALIDA_IMPRESORA", g.IMP_SALIDA_IMPRESORA);
    texto("IMP_IMPRESORA", g.IMP_IMPRESORA);
    entero("IMP_COLOR", g.IMP_COLOR);
    entero("IMP_TIPO_FECHA", g.IMP_TIPO_FECHA);
    entero("IMP_OPCION_FECHA", g.IMP_OPCION_FECHA);
    entero("IMP_PAGINACION", g.IMP_PAGINACION);
    entero("IMP_TIPO_IMPRESION", g.IMP_TIPO_IMPRESION);
    entero("IMP_BORRADOR", g.IMP_BORRADOR);
    entero("IMP_CONFIDENCIAL", g.IMP_CONFIDENCIAL);
}
