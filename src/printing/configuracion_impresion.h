#pragma once
// The installation's default print configuration (core/impresion_predeterminada.h) as a print job takes it,
// and the decisions the job takes from it.
#include "core/impresion_predeterminada.h"
#include "printing/documento.h"

#include <QString>
#include <optional>

namespace impresion {

inline const QString kFaltaConfiguracion =
    QStringLiteral("No existe la configuración de impresión predeterminada (CONFIG_VELMO); no se puede imprimir.");

// Loads G_Impresion_Predeterminada again and hands back a copy of it, or nothing when the installation has no
// default row (the record then keeps the values it had).
std::optional<ImpresionPredeterminada> configuracionPredeterminada();

// Orientation of a job: the job's own (1 portrait, 2 landscape, other portrait) or, for 0, the configuration's.
Orientacion orientacionTrabajo(int gImpOrientacion, int impOrientacion);

// Sheet option of a configured printer output: 1 one-sided, 2 two-sided (H), anything else two-sided (V).
ModoHoja modoHojaConfigurado(double impSalidaImpresora);

enum class Salida { Vista, ImprimirYa };
// Where FINALIZA_IMPRESION sends the document: 0 preview, 2 as the configuration says (0 preview, else
// print), anything else print at once.
Salida salidaTrabajo(int gImpSalida, double impSalidaImpresora);

}  // namespace impresion
