#pragma once
// Paragraph templates of the dynamic documents and the build of one paragraph into the model: the
// documents and paragraphs valid on a date, the default control properties, and for each template row of
// a paragraph its control (check box, text line, answer box, grid frame) with its composed text, size and
// position. Nothing is stored; the answers come afterwards (almacen_parrafos).
#include "dyndocs/modelo_documento.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Conexion;
struct DatosProyecto;

namespace plantillas {

struct Propiedad_Control {
    QString TIPO;
    qint32 ORDEN = 0;
    QString PROPIEDAD;
    QString VALOR;
};

// The documents that have a template row valid on `hoy`, in code order.
QStringList Carga_Combo_Documentos(Conexion& con, const QDate& hoy);

// The name shown for the project document row (id, bis) of the project: its NOMBRE, or "Documento --> " and
// the document code when NOMBRE is NULL; nothing when there is no such row.
std::optional<QString> nombreDocumento(Conexion& con, const QString& proyecto, long long idFichero, int bis,
                                       const QString& documento);

// The bis of the project document row `idFichero`, 0 when there is none.
int bisDocumento(Conexion& con, const QString& proyecto, long long idFichero);

// Every default property row, in TIPO then ORDEN order; a NULL VALOR reads as empty.
QVector<Propiedad_Control> Carga_Propiedades(Conexion& con);

// The paragraph codes of `documento` that have a row valid on `hoy`, one per paragraph, ascending.
QStringList Carga_Parrafos_Documento(Conexion& con, const QString& documento, const QDate& hoy);

// Applies to the control the default properties of kind `tipo`: the run of rows of that kind (which
// Carga_Propiedades keeps together): the lock, the enabled state, place and size into the control, the
// font, colours, alignment, frame and tool tip into its `formato` for the window. A name or value a text
// box does not take is skipped with a warning; every row is listed in propiedadesAplicadas.
bool Ajusta_Control(CLS_Controles& control, const QString& tipo, const QVector<Propiedad_Control>& propiedades);

// Height in twips of a text laid out at `anchoTwips`: plain, or rich text when `rico`.
using Medidor = std::function<int(const QString& texto, bool rico)>;
// A measurer over QTextDocument in the font given.
Medidor medidorTexto(int anchoTwips, const QString& fuente = QStringLiteral("Arial"), double puntos = 10);

// What the build needs besides the database.
struct Construccion {
    QString proyecto;                      // the open project's identifier
    const DatosProyecto* datos = nullptr;  // client, year and team of the project
    QVector<Propiedad_Control> propiedades;
    bool mostrarCodigo = false;  // "Mostrar códigos"
    int anchoParrafo = 9000;     // twips
    QDate hoy;
    Medidor medidor;
};

// Builds paragraph `parrafo` of document `documento` (already in `docs`) from its template rows valid on
// `hoy`. Adds the paragraph with its controls when it has a row; returns the content height the
// controls need (0 when no row). Messages: "Falta Frame: " / "Fallo en Frame: " and the frame type.
int Cargar_Parrafo(Conexion& con, const Construccion& c, COL_Documentos& docs, const QString& documento,
                   const QString& parrafo);

// Registers the document and builds the paragraph; false (nothing done) when either code is empty.
bool Carga_Parrafo(Conexion& con, const Construccion& c, COL_Documentos& docs, const QString& documento,
                   const QString& parrafo, int* altoContenido = nullptr);

// Kind word, parameter and data source of a "TIPO:" value (kind word up to the first ":", parameter up
// to the second, data source after "TABLA=").
struct TipoLinea {
    QString palabra;
    QString parametro;
    QString origen;
};
TipoLinea leeTipo(const QString& valor);

}  // namespace plantillas
