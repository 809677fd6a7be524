#include "sync/carpetas.h"
#include "sync/documentos_sinc.h"
#include "sync/registros_sinc.h"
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
    p.traspasos[QStringLiteral("DOCUMENTOS_DINAMICOS")] = [](Contexto& ctx, const FilaElemento& f, MarcasEjecucion& m) {
        return Sincroniza_Dinamicos(ctx, f, m);
    };
    const std::pair<const char*, bool (*)(Contexto&, const FilaElemento&)> registros[] = {
        {"DOCUMENTOS_VINCULADOS", &Sincroniza_Vinculados},
        {"TAREAS_PROGRAMAS", &Sincroniza_Programas},
        {"TAREAS_PUNTOS", &Sincroniza_Tareas_Puntos},
        {"RIESGOS", &Sincroniza_Riesgos},
        {"CONTROLES", &Sincroniza_Controles},
    };
    for (const auto& [codigo, traspaso] : registros)
        p.traspasos[QString::fromLatin1(codigo)] = [traspaso](Contexto& ctx, const FilaElemento& f, MarcasEjecucion&) {
            return traspaso(ctx, f);
        };
}

}  // namespace sinc
