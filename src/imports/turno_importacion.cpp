#include "imports/turno_importacion.h"

namespace {
bool turnoImportacionOcupado = false;  // the user-interface thread is the only one that runs imports
}

TurnoImportacion::TurnoImportacion()
    : tomado_(!turnoImportacionOcupado)
{
    if (tomado_)
        turnoImportacionOcupado = true;
}

TurnoImportacion::~TurnoImportacion()
{
    if (tomado_)
        turnoImportacionOcupado = false;
}

bool TurnoImportacion::ocupado()
{
    return turnoImportacionOcupado;
}
