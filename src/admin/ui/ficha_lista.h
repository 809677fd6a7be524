#pragma once
// The list ⇄ record-panel pattern of the master-data windows: a read-only list grid and a record panel
// in the same place, exactly one of them shown; the list filled from a recordset with the column
// catalogue's captions (key columns hidden); a one-shot hand-over that lets the menu's statement or the
// query builder's result fill the next load instead of the default list.
#include "admin/filas_hijas.h"
#include "core/catalogo_columnas.h"
#include "core/recordset.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class Grid;
class GridFilasHijas;
class MultiColumnCombo;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class Ventana;

class FichaLista {
public:
    // The text a list cell shows for a column (named as the recordset names it) and its value.
    using TextoCelda = std::function<QString(const QString& columna, const QVariant& valor)>;

    FichaLista(QStackedWidget* pila, Grid* lista, QWidget* ficha, QString tabla, TextoCelda texto);

    // The menu parameter's statement (its text before the first "$") fills the next load; empty: the
    // default list. Returns the quoted column list ("'ID', 'CODIGO'") the captions are read for.
    QString tomaParametroMenu(const QString& parametro, const QString& columnasPorDefecto);

    // Shows the query builder over the table and keeps its result for the next load; a builder closed
    // without a result leaves an unopened hand-over, so that load keeps the list as it is.
    void filtra();

    // Reloads the list: from the hand-over when there is one (once), else from `porDefecto`. Selects the
    // row whose ID column holds `idSeleccion` when given. False when the hand-over was unopened.
    bool carga(const std::function<Recordset()>& porDefecto, const QString& idSeleccion);

    // Fills the grid from the recordset: one column per field, caption from the catalogue.
    void cargaGrid(Recordset& rs);

    // The ID text of the list's current row ("" with no data row).
    QString idActual() const;
    bool hayFilas() const;
    int colId() const { return colId_; }

    void muestraLista();
    void muestraFicha();
    bool fichaVisible() const;

    // Prints the list grid on the list page (kind 2, landscape) with the open project's auditor's logo.
    // Each failed step shows `error` (or "Error al imprimir tabla." for the grid) and the job goes on.
    void imprime(const QString& titulo, const QString& error, const QString& tituloMensajes);

    DescripcionesColumnas descripciones;

private:
    void preparaGrid();

    QStackedWidget* pila_;
    Grid* lista_;
    QWidget* ficha_;
    QString tabla_;
    TextoCelda texto_;
    std::optional<Recordset> entrega_;  // RS_Lista: the one-shot hand-over
    int colId_ = 0;
};

// Pieces the master-data windows build their panels from.
namespace ficha_lista {

QPushButton* boton(const QString& nombre, const QString& texto);

template <class T>
T* campo(const QString& nombre)
{
    auto* c = new T;
    c->setObjectName(nombre);
    c->setFont(QFont(QStringLiteral("Verdana"), 9));
    return c;
}

// A label in the panels' font; a field the record must have has its label in dark red.
QLabel* etiqueta(const QString& texto, bool obligatoria = false);
void pintaObligatoria(QLabel* etiqueta, bool obligatoria);

// A row of buttons: `izquierda` from the left edge, `derecha` at the right edge.
QHBoxLayout* filaBotones(const QList<QPushButton*>& izquierda, const QList<QPushButton*>& derecha);

// A tab holding a child-row grid with its "Nuevo" and "Eliminar" buttons under it.
void pestana(QTabWidget* tabs, const QString& titulo, GridFilasHijas* grid, QPushButton* nuevo, QPushButton* eliminar);

// Fills a combo with the rows of an (ID, CODIGO, DESCRIPCION) statement, showing the description only and
// selecting nothing. Errors go to the handler under the running procedure.
void llenaCombo(MultiColumnCombo* combo, const QString& sql);
// Selects the first row whose column holds the value; none when no row does.
void seleccionaPorColumna(MultiColumnCombo* combo, int columna, const QString& valor);

// The frame of a master-data window: the panel FR_PRINCIPAL with the top row of buttons, the list and the
// record panel in one place, and the bottom row of buttons. `capas` is the panel's layout, for what a
// window adds under them.
struct Marco {
    QWidget* FR_PRINCIPAL;
    QPushButton* CB_FILTRAR;
    QPushButton* CB_EMAIL;
    QPushButton* CB_IMPRIMIR;
    QPushButton* CB_Ayuda;
    QStackedWidget* pila;
    Grid* lista;
    QPushButton* CB_NUEVO;
    QPushButton* CB_Baja;
    QPushButton* CB_ELIMINAR;
    QPushButton* CB_Detalle;
    QPushButton* CB_GRABAR;
    QPushButton* CB_SALIR;
    QVBoxLayout* capas;
};
// Builds the frame into `ventana` with the panel `tamano` big (never resized); "Ayuda" sends F1 to the window.
Marco creaMarco(QWidget* ventana, QSize tamano, const QString& nombreLista, QWidget* ficha, const QString& textoAlta,
                const QString& textoBaja);

// Where the fixed panel goes in a resized window: centred across when the window is wider, and 600 twips
// above the middle when it is higher, never above the window's top edge; in a direction where the window is
// not larger it stays where it is.
QPoint colocaPanel(QSize ventana, QSize panel, QPoint actual);

// The unsaved-changes question when the window has changes ("No", keeping them, by default); true when
// they may go (the list is emptied).
bool descartaCambios(Ventana& ventana, const QString& titulo);
// The close asked for from outside: the same question, leaving the change list as it is; true when closed.
bool cierraPreguntando(Ventana& ventana, const QString& titulo);

// The refusal of a card's save over a record another session saved (or deleted) after this card read it;
// `registro` names it as the sentence needs ("este cliente", "este auditor"); the refusal names who saved
// it last when the server knows him.
QString textoFichaCambiada(const QString& registro, const filas_hijas::MaestroCambiado& cambio);

// A child row changed (or anything else the card's fields do not show): the window counts as changed until
// a save, a question answered Yes or a new load, and its save button shows it (Ventana::Marca_Edicion).
void marcaTecleado(Ventana& ventana);

// A cell typed into a child grid counts as a change of the window, like a typed field: leaving the card or
// closing the window asks before the row goes.
void vigilaHijas(Ventana& ventana, const QList<GridFilasHijas*>& grids);

// Deletes the current row of a card's child grid (master `id`): a row never stored leaves the grid (after
// the questions when `preguntaSiNueva`); a stored one is deleted after every question of `preguntas` is
// answered Yes, only while it still holds what the card read (else the user is told, in boxes titled
// `titulo`, and nothing is deleted). Only that row leaves the grid: what was typed in the others stays.
void eliminaFilaHija(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla, int id, const QStringList& preguntas,
                     bool preguntaSiNueva, const std::function<bool(const QString&)>& pregunta, const QString& titulo);

}  // namespace ficha_lista
