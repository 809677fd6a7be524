#include "printing/configuracion_impresion.h"

namespace impresion {

std::optional<ImpresionPredeterminada> configuracionPredeterminada()
{
    // The row's IMP_USUARIO is never empty, so an empty one after the load means there was no row.
    const ImpresionPredeterminada anterior = G_Impresion_Predeterminada;
    G_Impresion_Predeterminada = ImpresionPredeterminada{};
    Carga_Arr_Impresion_Predeterminada();
    if (G_Impresion_Predeterminada.IMP_USUARIO.isEmpty()) {
        G_Impresion_Predeterminada = anterior;
        return std::nullopt;
    }
    return G_Impresion_Predeterminada;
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
