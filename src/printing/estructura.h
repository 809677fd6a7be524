#pragma once
// The folder and document structure of a project as one list: each folder, then its documents, then its
// sub-folders with theirs.
#include <QString>
#include <QVector>

namespace estructura {

struct EntradaEstructura {
    int ID = 0;
    QString REFERENCIA;
    QString NOMBRE;
    QString TIPO;  // "C" folder, "F" document
};

// The project's folders from the roots (parent 0) down, in the order the server returns them at each
// level, closed folders included. A folder reached a second time (a cycle in the parents) is not walked
// again.
QVector<EntradaEstructura> Carga_Carpetas_Estructura(int proyecto);

// The text of an entry's row: "REF-NOMBRE" for a folder (a system folder by its name alone), nineteen
// blanks, "REF - NOMBRE" for a document.
QString textoFila(const EntradaEstructura& e);

}  // namespace estructura
