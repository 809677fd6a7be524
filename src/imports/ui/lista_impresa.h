#pragma once
// A process log of the import windows through the print service.
#include <QString>

class Grid;

namespace lista_impresa {

// Prints the one-column `lista` to the preview under `titulo` with the working-paper header of the open
// project (`orientacion` is the page set-up mode), each line whole: a line wider than the page goes on
// over as many printed lines as it needs, in its colour. An empty list prints nothing.
void imprime(Grid* lista, const QString& titulo, int orientacion);

}  // namespace lista_impresa
