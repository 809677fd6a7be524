#pragma once
// The conventions of the project tree, shared by every window that shows the open project's folders and
// documents: node keys, texts, pictures, colours and italics, and the load of the whole tree from the
// database, parents before children.
//
// Node keys: "C" followed by the folder's ID, "F" followed by the document's ID. The rest of the key,
// from its second character on, is the row's ID; every reader of a key goes through claveCarpeta,
// claveDocumento, claseNodo and idNodo.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Conexion;

namespace nodos_proyecto {
inline const QString kReferenciaSistema = QStringLiteral("$%&");
inline const QString kSinClasificar = QStringLiteral("SIN CLASIFICAR");
inline const QString kConflictos = QStringLiteral("CONFLICTOS");
inline constexpr int kTipoFisico = 999;
inline constexpr int kMaxNiveles = 9;

// Fixed pictures of the tree's picture list; the file types' pictures follow from 5.
inline constexpr int kImagenCarpeta = 1;
inline constexpr int kImagenSubcarpeta = 2;
inline constexpr int kImagenSinClasificar = 3;
inline constexpr int kImagenSistema = 4;

QString claveCarpeta(const QVariant& id);
QString claveDocumento(const QVariant& id);
// 'C', 'F', or a null character for an empty key.
QChar claseNodo(const QString& clave);
// The row's ID of a key ("" for an empty key).
QString idNodo(const QString& clave);
// The ID as a number; nothing when the key does not end in a whole number.
std::optional<int> idNumerico(const QString& clave);

// Document work states (ESTADO).
QString nombreEstado(int estado);                           // "" for a value that is not a state
std::optional<QColor> colorEstado(const QVariant& estado);  // none: the tree's default colour

// Text of a document node: "[REF]" (with "/B" BIS when BIS > 0), " - " and the name.
QString textoDocumento(const QVariant& referencia, const QVariant& bis, const QVariant& nombre);
QString textoCarpeta(const QVariant& referencia, const QVariant& nombre);

// The pictures of the file types: the k-th type in ID order (from 1) shows 2k+3 and, with open tasks,
// 2k+4. With type IDs 1, 2, 3, ... and 999 last this is the rule 2·TIPO+3, and 999 takes the
// second-to-last picture; a gap in the IDs no longer shifts the pictures of the types after it.
class ImagenesTipos {
public:
    void anadir(int tipo);
    int normal(const QVariant& tipo) const;  // 0: a type without pictures (NULL or unknown)
    int alerta(const QVariant& tipo) const;  // 0 for type 999 and unknown types
private:
    QHash<int, int> posicion_;
};

// The file types with their pictures as stored (NULL: an empty array), in ID order.
struct IconosTipo {
    int tipo = 0;
    QByteArray icono;
    QByteArray alerta;
};
QList<IconosTipo> iconosTipos(Conexion& con);

struct Nodo {
    QString clave;
    QString padre;  // "" for a top-level node
    QString texto;
    int imagen = 0;
    std::optional<QColor> color;
    std::optional<bool> cursiva;  // none: the font is left as it is
    bool documento = false;
};

// The tree of the project, parents before children: top-level folders by ORDEN, deeper folders under
// their parent by NIVEL then ORDEN, then the documents by ORDEN, each the last child of its folder or at
// the top level when CARPETA is NULL or 0. A folder whose parent is missing (or that lies on a loop of
// parents) and a document whose folder is missing go under "SIN CLASIFICAR"; without that folder they go
// to the top level. `conAlertas`: a document with tasks linked to it shows its type's alert picture.
// Reads only; raises ErrorEjecucion.
QList<Nodo> cargaArbol(Conexion& con, int proyecto, const ImagenesTipos& imagenes, bool conAlertas = true);

}  // namespace nodos_proyecto
