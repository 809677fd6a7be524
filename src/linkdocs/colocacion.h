#pragma once
// Placing a document of a linked-document model in the open project's folder tree: one row of
// PRO_DOCUMENTOS_FICHEROS of type 13 (15 for a merged model), category 9, whose CODIGO names the model, filed in a
// folder.
#include <QString>
#include <optional>

class Conexion;

namespace colocacion {

// The model row of the viewer's list that the document is made from.
struct Modelo {
    int id = 0;
    QString codigo;
    QString descripcion;  // short description
    QString referencia;
    int idDocumento = 0;  // the template's stored file (a merged model: its linked model)
    int tipo = 13;        // 13 a linked document, 15 a merged one
    int protegido = 0;    // a merged model: its protected document; 0 for a linked one
};

// The BIS number a new document of `referencia` takes when the project already has documents of that
// reference (of any type): the highest BIS plus one; nullopt when it has none, or only NULL BIS numbers.
std::optional<int> siguienteBis(Conexion& con, int proyecto, const QString& referencia);

// True when the project has a folder named "SIN CLASIFICAR" in its reference system.
bool tieneSinClasificar(Conexion& con, int proyecto, int sistema);

// Name, reference and detail of the new document: the template's placement in the project's reference
// system (USU_DOCUMENTOS_SISTEMAS) when it names both, else the model's code, reference and description.
struct Datos {
    QString nombre;
    QString referencia;
    QString detalle;
};
Datos datosDocumento(Conexion& con, const Modelo& m, int sistema);

// Writes the document row in folder `carpeta` with `bis` (0 when it is not a BIS) and returns its id. The
// folder must be a folder of the project; a missing one raises ErrorEjecucion and writes nothing.
int colocar(Conexion& con, int proyecto, int carpeta, const Modelo& m, const Datos& d, int bis);

// Text of the new node: "[REF] - CODE", or "[REF]/Bn - CODE" for a BIS.
QString textoNodo(const Modelo& m, int bis);

inline constexpr int kTipoVinculado = 13;
inline constexpr int kImagenVinculado = kTipoVinculado * 2 + 3;
inline constexpr int kColorSinTocar = 16576;
inline constexpr int kTipoFusionado = 15;
inline constexpr int kImagenFusionado = kTipoFusionado * 2 + 3;

}  // namespace colocacion
