#pragma once
// The generated journal (generador_diario.h) loaded by the ledger import with its shipped "SEP_TAB" model
// and committed as a version of `proyecto`, as a user's import and review would leave it. A load or a
// commit that fails ends the benchmark with a message: nothing is measured on a half-made version.
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"

#include <QDate>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace diario_importado {

// The version number the journal at `ruta` became; the rejection log goes to `rutaRechazados`.
inline int importaYGraba(Conexion& c, const QString& ruta, int proyecto, const QString& rutaRechazados,
                         bool operativa = false)
{
    const importacion::Modelo m = importacion::leeModelo(c, "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    p.proyecto = proyecto;
    p.fechaDatos = QDate(2009, 12, 31);
    p.ruta = ruta;
    p.operativa = operativa;
    p.formato = importacion::FormatoNumeros::ComaDecimal;
    p.rutaRechazados = rutaRechazados;
    const auto res = importacion::cargarFichero(c, m, p, sinProgreso());
    QList<importacion::Linea> log;
    if (!res.cargado || !revision_asientos::grabarAsientos(c, {proyecto, 2009, res.version}, {}, log)) {
        std::fprintf(stderr, "ERROR: el diario no quedó importado y grabado: %s\n",
                     qPrintable(mensajes::textos().join(" / ")));
        std::exit(1);
    }
    return res.version;
}

}  // namespace diario_importado
