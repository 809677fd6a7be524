#include "sync/traspasos.h"

namespace sinc {

void registraCopiaProyecto(Procedimientos&) {}

}  // namespace sinc
