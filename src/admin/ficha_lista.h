#pragma once
// The list ⇄ record-panel pattern of the master-data windows: a read-only list grid and a record panel
// in the same place, exactly one of them shown; the list filled from a recordset with the column
// catalogue's captions (key columns hidden); a one-shot hand-over that lets the menu's statement or the
// query builder's result fill the next load instead of the default list.
#include "core/catalogo_columnas.h"
#include "core/recordset.h"

#include <QString>
#include <functional>
#include <optional>

class Grid;
class QStackedWidget;
class QWidget;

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
