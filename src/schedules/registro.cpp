#include "platform/widgets/window_registry.h"

void registrarVentanas_schedules()
{
}
