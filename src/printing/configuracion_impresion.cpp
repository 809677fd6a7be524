#include "printing/configuracion_impresion.h"

#include "core/bd_datos.h"

#include <cmath>

namespace impresion {

namespace {
int entero(const Recordset& rs, const char* campo)
{
    return static_cast<int>(std::lround(rs.Fields(QString::fromLatin1(campo)).toDouble()));
}
double real(const Recordset& rs, const char* campo)
{
    return rs.Fields(QString::fromLatin1(campo)).toDouble();
}
}  // namespace

std::optional<ImpresionPredeterminada> Carga_Arr_Impresion_Predeterminada()
{
    Recordset rs = BD_Datos::Abre_Recordset(
        QStringLiteral("SELECT * FROM USU_IMPRESION_CONFIGURACION  WHERE IMP_USUARIO = 0  AND IMP_PREDETERMINADO = 1 "
                       " AND IMP_COD_CONFIGURACION = 'CONFIG_VELMO' "),
        G_Error_SQL, cursor::adOpenKeyset, cursor::adLockReadOnly);
    if (!rs.estaAbierto() || rs.Eof())
        return std::nullopt;
    ImpresionPredeterminada c;
    c.IMP_USUARIO = rs.Fields(QStringLiteral("IMP_USUARIO")).toString();
    c.IMP_TIPO_LETRA = rs.Fields(QStringLiteral("IMP_TIPO_LETRA")).toString();
    c.IMP_TAMAGNO_LETRA = real(rs, "IMP_TAMAGNO_LETRA");
    c.IMP_NEGRITA = entero(rs, "IMP_NEGRITA");
    c.IMP_ITALICA = entero(rs, "IMP_ITALICA");
    c.IMP_SUBRAYADA = entero(rs, "IMP_SUBRAYADA");
    c.IMP_ORIENTACION = entero(rs, "IMP_ORIENTACION");
    c.IMP_BORDE = entero(rs, "IMP_BORDE");
    c.IMP_MARGEN_SUPERIOR = real(rs, "IMP_MARGEN_SUPERIOR");
    c.IMP_MARGEN_INFERIOR = real(rs, "IMP_MARGEN_INFERIOR");
    c.IMP_MARGEN_DERECHO = real(rs, "IMP_MARGEN_DERECHO");
    c.IMP_MARGEN_IZQUIERDO = real(rs, "IMP_MARGEN_IZQUIERDO");
    c.IMP_INDENT_DERECHA = real(rs, "IMP_INDENT_DERECHA");
    c.IMP_INDENT_IZQUIERDA = real(rs, "IMP_INDENT_IZQUIERDA");
    c.IMP_SALIDA_IMPRESORA = real(rs, "IMP_SALIDA_IMPRESORA");
    c.IMP_IMPRESORA = rs.Fields(QStringLiteral("IMP_IMPRESORA")).toString();
    c.IMP_COLOR = entero(rs, "IMP_COLOR");
    c.IMP_TIPO_FECHA = entero(rs, "IMP_TIPO_FECHA");
    c.IMP_OPCION_FECHA = entero(rs, "IMP_OPCION_FECHA");
    c.IMP_PAGINACION = entero(rs, "IMP_PAGINACION");
    c.IMP_TIPO_IMPRESION = entero(rs, "IMP_TIPO_IMPRESION");
    c.IMP_BORRADOR = entero(rs, "IMP_BORRADOR");
    c.IMP_CONFIDENCIAL = entero(rs, "IMP_CONFIDENCIAL");
    rs.Close();
    return c;
}

Orientacion orientacionTrabajo(int gImpOrientacion, int impOrientacion)
{
    if (gImpOrientacion == 0)
        return impOrientacion == 1 ? Orientacion::Vertical : Orientacion::Horizontal;
    return gImpOrientacion == 2 ? Orientacion::Horizontal : Orientacion::Vertical;
}

ModoHoja modoHojaConfigurado(double impSalidaImpresora)
{
    if (impSalidaImpresora == 1)
        return ModoHoja::UnaCara;
    if (impSalidaImpresora == 2)
        return ModoHoja::DobleCaraH;
    return ModoHoja::DobleCaraV;
}

Salida salidaTrabajo(int gImpSalida, double impSalidaImpresora)
{
    if (gImpSalida == 2)
        return impSalidaImpresora == 0 ? Salida::Vista : Salida::ImprimirYa;
    return gImpSalida == 0 ? Salida::Vista : Salida::ImprimirYa;
}

}  // namespace impresion
