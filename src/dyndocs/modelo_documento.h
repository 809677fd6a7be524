#pragma once
// The model of the dynamic document on display: documents hold paragraphs, paragraphs their controls in
// build order, controls their links. Positions count from 1. The model holds every answer as data (check
// state, rich text, grid cells and notes, on/off state and level of a dependent line), so building, saving,
// restoring and the dependent-line rules work without a widget; the window mirrors it on its controls.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

// One link of a control. `Icono` is the number of the picture that shows it (0: none).
struct CLS_Enlaces {
    QString Ultima_Modificacion;
    QString Asignada_A;
    QString Creador;
    QString Estado;
    QString Area;
    QString Referencia;
    QString Fecha;
    int NIVEL = 0;
    QString Tipo;
    qint32 Posicion_Y = 0;
    qint32 Posicion_X = 0;
    QString Nombre;
    int Icono = 0;
    QString DESCRIPCION;
    QString CODIGO;
};

// Keyed collection of links; a key already present raises ErrorEjecucion (duplicate key).
class COL_Enlaces {
public:
    CLS_Enlaces& Add(const QString& codigo, const QString& descripcion, int icono, const QString& nombre,
                     qint32 posicionX, qint32 posicionY, const QString& tipo, const QString& clave);
    CLS_Enlaces& Item(int posicion);
    const CLS_Enlaces& Item(int posicion) const;
    int Count() const { return static_cast<int>(enlaces_.size()); }
    void Remove(int posicion);
    // Position of the link whose code is `codigo` (exact), 0 when none.
    int posicionDe(const QString& codigo) const;

private:
    QVector<CLS_Enlaces> enlaces_;
    QStringList claves_;
};

// What a control shows: the kind marker the build gives it.
enum class ClaseControl { Casilla, LineaTexto, CajaRespuesta, Rejilla };

// A column of a grid frame: its type code, format, drop-down list and width.
struct ColumnaMarco {
    QString tipo;          // "BOL", "CK", "OPT", "IMP", "LONG", "POR", "STR", "CBB" or another code
    QString lista;         // drop-down list text ("#code;shown|...") of a "CBB" column
    int ancho = 0;         // twips, 0: automatic
    QString ayuda;         // help of the header cell
    bool esAyuda = false;  // the header reads "AYUDA": no type, never stored
};

// A grid frame and its cells. Row 0 holds the headings, column 0 the line labels; a cell has a text and a
// note. The definition parts come from the frame set-up; the cells are the answers.
struct MallaGrid {
    int filas = 1;
    int columnas = 1;
    int tamanoLetra = 10;
    int altoCabecera = 0;  // 0: automatic
    bool notas = false;
    bool noEditable = false;
    QString programacion;
    QVector<ColumnaMarco> columna;     // 0 .. columnas-1
    QVector<QString> ayudaFila;        // help of each line, by row (empty: none)
    QVector<QVector<QString>> texto;   // [fila][columna]
    QVector<QVector<QString>> nota;    // [fila][columna]
    QVector<QVector<bool>> marcaNota;  // the note picture in the cell

    void redimensiona(int nFilas, int nColumnas);
    QString cabecera(int c) const { return texto.value(0).value(c); }
    // True when the header of column c, trimmed and in capitals, is "AYUDA".
    bool columnaDeAyuda(int c) const;
    // True when column c is shown and edited as check boxes ("BOL", "CK", "OPT"; never the help column).
    bool columnaDeCasilla(int c) const;
    // The text a ticked check-box cell holds, and whether a cell text reads as ticked ("-1", "1", "True",
    // "S", "Sí", "X"; empty, "0" and "False" are not).
    static QString textoMarcada() { return QStringLiteral("-1"); }
    static bool marcada(const QString& texto);
};

// The look a control takes from the default properties of its kind (APP_PROPIEDADES): font, colours,
// alignment and frame of the whole text ("SEL..." names select the whole text first, so they format all
// of it, as the "FONT..." names do). Unset members leave the control as it is.
struct FormatoControl {
    std::optional<bool> negrita;
    std::optional<bool> cursiva;
    std::optional<bool> subrayado;
    QString fuente;               // empty: unchanged
    double puntos = 0;            // 0: unchanged
    std::optional<QColor> color;  // of the text
    std::optional<QColor> fondo;
    std::optional<int> alineacion;  // 0 left, 1 right, 2 centred
    std::optional<bool> borde;      // a frame round the box
    QString consejo;                // tool tip
    bool vacio() const
    {
        return !negrita && !cursiva && !subrayado && fuente.isEmpty() && puntos <= 0 && !color && !fondo &&
               !alineacion && !borde && consejo.isEmpty();
    }
};

// A Windows colour number (red in the low byte; decimal or "&H...&") as a colour; nothing for a system
// colour (high bit set) or a text that is not a number.
std::optional<QColor> colorWindows(const QString& valor);

// One run-time control of a paragraph (a check box, a text line, an answer box or a grid).
struct CLS_Controles {
    QString Formula;
    QString Afectados;
    qint32 Orden = 0;
    QString CODIGO;
    qint32 Top_Con_Ayuda = 0;
    qint32 Top_Sin_Ayuda = 0;
    int Enlace_Actual = 0;
    QString Key_Padre;
    int Padre = 0;
    QString Propiedades;
    qint32 Alto_Usar = 0;
    COL_Enlaces Enlaces;
    int Indice = 0;
    QString Tipo;    // "CK", "RTF", "GRID"
    QString Objeto;  // "CK_n", "RTF_n", "GRID_n"

    // What the run-time control holds.
    ClaseControl clase = ClaseControl::LineaTexto;
    int numero = 0;          // the build's running count of controls
    QString Caption;         // of a check box
    int Valor = 0;           // check state of a check box: 0 not marked, 1 marked
    QString TextoRTF;        // rich text of a text box (or plain text)
    QString Texto;           // its plain text
    bool Bloqueado = false;  // a locked text box takes no typing and stores no answer
    bool Habilitado = true;
    bool Apagado = false;  // switched off by a dependent-line rule: not printed
    int NivelApagado = 0;  // level of the rule that switched it off; 0: none
    qint32 Top = 0;
    qint32 Left = 100;
    qint32 Height = 0;
    qint32 Width = 0;
    bool Visible = true;               // shown in the current layout (see ReDibuja_Documento)
    FormatoControl formato;            // the default properties applied
    QStringList propiedadesAplicadas;  // "NAME=value" of the default properties applied, in order
    std::shared_ptr<MallaGrid> grid;   // of a grid

    // Sets the rich text (or plain text) and the plain text read from it.
    void ponTexto(const QString& rtfOTexto);
    // The run-time control's tag: the build's count and the kind markers ("$CK"; "$TXT" for an answer box;
    // "$NOTAS$", "$PROGRAMACION:" + name + "$", "$GRID" and "$NO_EDIT" for a grid), then "$NO_IMP" and
    // "$NV:" + level + "$" while a dependent-line rule keeps it off.
    QString tag() const;
};

class COL_Controles {
public:
    CLS_Controles& Add(const QString& objeto, const QString& tipo, int indice, const QString& clave);
    CLS_Controles& Item(int posicion);
    const CLS_Controles& Item(int posicion) const;
    CLS_Controles* Item(const QString& clave);
    int Count() const { return static_cast<int>(controles_.size()); }
    void Remove(int posicion);

private:
    QVector<std::shared_ptr<CLS_Controles>> controles_;
};

struct CLS_Parrafo {
    COL_Controles CONTROLES;
    int Indice = 0;
    qint32 Orden = 0;
    QString CODIGO;
};

class COL_Parrafos {
public:
    CLS_Parrafo& Add(const QString& codigo, qint32 orden, int indice, const QString& clave);
    CLS_Parrafo& Item(int posicion);
    const CLS_Parrafo& Item(int posicion) const;
    CLS_Parrafo* Item(const QString& clave);
    int Count() const { return static_cast<int>(parrafos_.size()); }
    void Remove(int posicion);

private:
    QVector<std::shared_ptr<CLS_Parrafo>> parrafos_;
    QStringList claves_;
};

struct CLS_Documento {
    COL_Parrafos Parrafos;
    QString CODIGO;
};

class COL_Documentos {
public:
    CLS_Documento& Add(const QString& codigo, const QString& clave);
    CLS_Documento& Item(int posicion);
    const CLS_Documento& Item(int posicion) const;
    CLS_Documento* Item(const QString& clave);
    int Count() const { return static_cast<int>(documentos_.size()); }
    void Remove(int posicion);

private:
    QVector<std::shared_ptr<CLS_Documento>> documentos_;
    QStringList claves_;
};

// The value of `clave` (a key with its own terminator, "TIPO:") in a property text: what follows its first
// occurrence up to the next "$" or the end; empty when the key does not occur.
QString Dame_Propiedad(const QString& clave, const QString& texto);

namespace modelo_documento {

// The paragraph on display and its document: the first paragraph of the first document, or null.
struct ParrafoActual {
    CLS_Documento* documento = nullptr;
    CLS_Parrafo* parrafo = nullptr;
};
ParrafoActual parrafoActual(COL_Documentos& docs);

// Lays the paragraph's controls out again. With help every control goes back to where the build put it
// (Top_Con_Ayuda); without it the text boxes that frame an answer box or a grid are hidden and every other
// control takes its place on the running top (Top_Sin_Ayuda), so the answers stand one below the other.
// Returns the content height (twips) the visible controls need.
int ReDibuja_Documento(CLS_Parrafo& parrafo, bool conAyuda);

// Link kinds the editor knows, and the label of each for the picture's tool tip ("Referencia").
bool tipoEnlaceConocido(const QString& tipo);
QString etiquetaEnlace(const QString& tipo);

// Adds a link of kind `tipo` to `control`. Returns its position n; -1 when the control already holds nine
// ("Demasiados enlaces para un párrafo"); 0 for a kind it does not know ("Tipo de enlace desconocido al
// insertar enlace: " and the kind). With `restaurar` the link keeps `codigo`; otherwise it gets a new code,
// written back into `codigo`.
int Agregar_Enlace(CLS_Controles& control, const QString& tipo, bool restaurar, QString& codigo);

// Removes the link with that code from the control at `posicion` of paragraph `parrafo` of document
// `documento`; nothing when the control holds no such link. Returns the picture number it had (0: none).
// Raises ErrorEjecucion when the document, paragraph or control is not in the model.
int Eliminar_Enlace_Control(COL_Documentos& docs, const QString& documento, const QString& parrafo, int posicion,
                            const QString& codigo);

// Commits the note typed for cell (fila, col): a non-empty note is kept; an empty one clears the cell's
// note and its picture.
void Guardar_Nota_Celda(MallaGrid& grid, int fila, int col, const QString& nota);

// Counts of the links of the document by menu item: 0 "Referencia", 1 "Alerta", 2 "Tarea", 3 "Riesgo",
// 4 "Control", 5 "Punto" (kinds "DETALLE" and "PUNTO"). `visibles` is set when a kind of items 0 to 4 is
// present.
struct CuentaEnlaces {
    int cuenta[6] = {0, 0, 0, 0, 0, 0};
    bool visibles = false;
};
CuentaEnlaces cuentaEnlaces(const CLS_Documento* documento);

}  // namespace modelo_documento
