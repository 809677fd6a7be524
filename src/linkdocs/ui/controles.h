#pragma once
// Small builders and helpers the linked-document windows share: named buttons and labels, showing a
// window of this area on screen within the available area, and finding or making one by name.
#include "linkdocs/modelos.h"

#include <QString>
#include <functional>

class Grid;
class QEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace vinculados_ui {

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = {});
QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto);
// The loaded window of that name, or a new one; nullptr (with the registry's message) when none is made.
QWidget* abreVentana(const QString& nombre);
// Shows a top-level window of this area at a size that fits the screen, in front.
void muestra(QWidget* w);
// On a mouse move over the grid's rows with the left button held, drags its current row under `mime`
// (the row number as data); true when the drag ran.
bool arrastraFila(Grid* g, QEvent* e, const QString& mime);
// Marks the model viewer `visor` for a reload at its next activation, when it is open.
void refrescaVisor(const QString& visor = QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR"));

// The close of a model's "Alta" window holding what was typed (`cambios`): Yes saves it and closes only when
// the save went through, No closes without it, Cancel (the default) keeps the window with what was typed.
// True when the window may close.
bool dejaCerrarAlta(bool cambios, const std::function<bool()>& grabar);

// Runs a model window's save `graba`: a model another user saved since the window read it is told, his save
// kept; any other failure goes to the error handler, then `fallo` is said. True when it saved; otherwise the
// window keeps what was typed, still unsaved.
bool grabaModelo(const std::function<void()>& graba, const QString& fallo);

// Empties a model viewer's grid and gives it one heading row and its first `columnas` columns (9 for the
// linked models, 10 for the merged ones, whose last column is the protected document).
void preparaGridModelos(Grid* g, int columnas);
// The retirement's refusals and its question about other projects, in order; true when it goes on.
bool sigueLaBaja(const modelos::Baja& b);

}  // namespace vinculados_ui
