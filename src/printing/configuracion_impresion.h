#pragma once
// The installation's default print configuration (USU_IMPRESION_CONFIGURACION, the row of user 0 marked
// default with the code 'CONFIG_VELMO') and the decisions the print job takes from it.
#include "printing/documento.h"

#include <QString>
#include <optional>

namespace impresion {

struct ImpresionPredeterminada {
    QString IMP_USUARIO;
    QString IMP_TIPO_LETRA;
    double IMP_TAMAGNO_LETRA = 0;
    int IMP_NEGRITA = 0;
    int IMP_ITALICA = 0;
    int IMP_SUBRAYADA = 0;
    int IMP_ORIENTACION = 0;
    int IMP_BORDE = 0;
    double IMP_MARGEN_SUPERIOR = 0;
    double IMP_MARGEN_INFERIOR = 0;
    double IMP_MARGEN_IZQUIERDO = 0;
    double IMP_MARGEN_DERECHO = 0;
    double IMP_INDENT_DERECHA = 0;
    double IMP_INDENT_IZQUIERDA = 0;
    double IMP_SALIDA_IMPRESORA = 0;
    QString IMP_IMPRESORA;
    int IMP_COLOR = 0;
    int IMP_TIPO_FECHA = 0;
    int IMP_OPCION_FECHA = 0;
    int IMP_PAGINACION = 0;
    int IMP_TIPO_IMPRESION = 0;
    int IMP_BORRADOR = 0;
    int IMP_CONFIDENCIAL = 0;
};

inline const QString kFaltaConfiguracion =
    QStringLiteral("No existe la configuración de impresión predeterminada (CONFIG_VELMO); no se puede imprimir.");

// Reads the default row on the global connection; nothing when the installation has none. Failures of the
// statement go to the error handler under the running procedure.
std::optional<ImpresionPredeterminada> Carga_Arr_Impresion_Predeterminada();

// Orientation of a job: the job's own (1 portrait, 2 landscape, other portrait) or, for 0, the configuration's.
Orientacion orientacionTrabajo(int gImpOrientacion, int impOrientacion);

// Sheet option of a configured printer output: 1 one-sided, 2 two-sided (H), anything else two-sided (V).
ModoHoja modoHojaConfigurado(double impSalidaImpresora);

enum class Salida { Vista, ImprimirYa };
// Where FINALIZA_IMPRESION sends the document: 0 preview, 2 as the configuration says (0 preview, else
// print), anything else print at once.
Salida salidaTrabajo(int gImpSalida, double impSalidaImpresora);

}  // namespace impresion
