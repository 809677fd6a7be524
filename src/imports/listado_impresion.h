#pragma once
// The process logs of the import windows on paper: a log line is printed whole, wrapped onto as many
// printed lines as it needs, never cut at the column's edge.
#include <QString>
#include <QStringList>

#include <functional>

namespace listado_impresion {

// `texto` in pieces no wider than `ancho` by `mide`: broken after blanks where it can, inside a word that
// alone is wider. Every character but the blanks at a break is kept, in order; an empty text is one
// empty piece.
QStringList partirLinea(const QString& texto, int ancho, const std::function<int(const QString&)>& mide);

}  // namespace listado_impresion
