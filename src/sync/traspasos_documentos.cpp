#include "sync/traspasos.h"

namespace sinc {

void registraTraspasosDocumentos(Procedimientos&) {}

}  // namespace sinc
