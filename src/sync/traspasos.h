#pragma once
// The transfers of each element kind, added to the run's procedures by the files of each kind.
#include "sync/ejecucion.h"

namespace sinc {

// The project copy that an import runs when the project is missing at the destination (copia_proyecto.cpp).
void registraCopiaProyecto(Procedimientos& p);
// The folder structure, stored documents and the project's record elements (traspasos_documentos.cpp).
void registraTraspasosDocumentos(Procedimientos& p);
// The accounting plan, journal entries, data sets, balances and lead schedules (traspasos_contables.cpp).
void registraTraspasosContables(Procedimientos& p);

}  // namespace sinc
