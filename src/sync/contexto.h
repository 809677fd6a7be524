#pragma once
// What every step of a synchronisation works on: the two connections of the run (the origin is read,
// the destination written; ownership records are written on both), the project and the direction.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Conexion;

namespace sinc {

// One folder of a project as read from one database. In an origin record `ID_Destino` is the paired
// destination folder (0 while unpaired); in a destination record `ID_Origen` is the paired origin folder.
// `PADRE` is the parent's identifier in the database the record was read from (0: a top folder); a folder
// created at the destination for an origin folder still carries the origin's parent there.
struct Nodo_Carpeta {
    int ID_Origen = 0;
    int ID_Destino = 0;
    int ORDEN = 0;
    QString REFERENCIA;
    int NIVEL = 0;
    QString NOMBRE;
    int PADRE = 0;
    bool creada = false;  // a destination record of a folder this run created
};
using ListaCarpetas = std::vector<Nodo_Carpeta>;

struct Contexto {
    Conexion* origen = nullptr;
    Conexion* destino = nullptr;
    int proyecto = 0;
    bool importar = true;  // import: the server is the origin; export: this machine is
    QString usuario;       // CODIGO of the current user, the owner of new ownership records
    // The project's folders on each side, paired by the run's folder step (Carga_Estructuras_Arboles) and
    // read by every document placement of the same run.
    ListaCarpetas carpetasOrigen = {};
    ListaCarpetas carpetasDestino = {};
    // Where a long step tells the window what it is doing (either may be empty): the text of a step (empty
    // when it ends), and the rows a table copy has moved of the origin's total (total < 0 when it ends).
    std::function<void(const QString& texto)> aviso = {};
    std::function<void(const QString& tabla, long long filas, long long total)> avanceFilas = {};
    // This machine as the ownership rows name it (its database's host and name); the run fills it from its
    // connection to this machine when empty.
    QString maquina = {};
    // The run's identifier once its transaction is open (the server made it): an export marks with it the
    // server's rows whose master it gives back, until this machine has committed.
    QString xid = {};
    // What the run's elements ended as, besides brought as asked: the notices of elements brought as a copy
    // although asked as master, and the refusals. Each names the element and, where it is, its master.
    mutable QStringList comoCopia = {};
    mutable QStringList rechazos = {};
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
