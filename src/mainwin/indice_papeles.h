#pragma once
// The working-paper index "Indice de papeles": one line per node of the project tree, depth first,
// indented six blanks per level, with the node's picture just left of its text and the text in the
// node's colour.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace impresion {
class TrabajoImpresion;
}

namespace indice_papeles {

inline const QString kTitulo = QStringLiteral("Indice de papeles");
inline constexpr int kBlancosPorNivel = 6;
inline constexpr int kLadoIcono = 250;  // twips

struct Linea {
    int nivel = 1;
    QString texto;
    QColor color;  // invalid: black, the colour of folders
    QImage icono;  // null: no picture
};

// Writes the lines into the started job, from its current position, opening pages as needed.
void pinta(impresion::TrabajoImpresion& trabajo, const QList<Linea>& lineas);

}  // namespace indice_papeles
