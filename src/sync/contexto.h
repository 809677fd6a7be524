#pragma once
// What every step of a synchronisation works on: the two connections of the run (the origin is read,
// the destination written; ownership records are written on both), the project and the direction.
#include <QString>
#include <vector>

class Conexion;

namespace sinc {

struct Contexto {
    Conexion* origen = nullptr;
    Conexion* destino = nullptr;
    int proyecto = 0;
    bool importar = true;  // import: the server is the origin; export: this machine is
    QString usuario;       // CODIGO of the current user, the owner of new ownership records
};

// Kinds of the rows of the element grid.
enum class TipoFila { Grupo, Elemento, Usuarios };

// One row of the element grid, with the cells the engine and the state loader read (the grid's columns
// 0 to 10 in order).
struct FilaElemento {
    TipoFila tipo = TipoFila::Elemento;
    QString grupos;                              // 0: group code, or the element's display name
    QString referencia;                          // 1
    bool copia = false;                          // 2
    bool master = false;                         // 3
    QString seleccionado = QStringLiteral("0");  // 4: linked documents: the model's code
    QString grupoElemento;                       // 5
    QString codigoElemento;                      // 6
    QString referenciaFichero;                   // 7: the element's key in its table
    QString estado;                              // 8
    QString propietario;                         // 9
    QString fecha;                               // 10

    bool marcada() const { return copia || master; }
};

using Filas = std::vector<FilaElemento>;

}  // namespace sinc
