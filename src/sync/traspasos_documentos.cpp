#include "sync/carpetas.h"
#include "sync/documentos_sinc.h"
#include "sync/traspasos.h"

namespace sinc {

void registraTraspasosDocumentos(Procedimientos& p)
{
    p.estructuraCarpetas = [](Contexto& ctx) {
        Carga_Estructuras_Arboles(ctx);
        return true;
    };
    p.traspasos[QStringLiteral("DOCUMENTOS_FISICOS")] = [](Contexto& ctx, const FilaElemento& f, MarcasEjecucion&) {
        return Sincroniza_Fisicos(ctx, f);
    };
}

}  // namespace sinc
