#include "sync/traspasos.h"

namespace sinc {

void registraTraspasosContables(Procedimientos&) {}

}  // namespace sinc
