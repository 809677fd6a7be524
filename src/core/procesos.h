#pragma once
// Console programs the program starts and waits for (database dumps and loads, transfer scripts).
//
// A program is started directly with its argument list, never through a command interpreter, so an
// argument reaches it exactly as given (blanks, quotes and shell characters included). Each launch
// gives back its record, which keeps the program's exit once it ends: Correcto() is true only for a
// normal end with exit code 0, and the caller checks it after the wait.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QProcess;

// What to start: the program (a path, or a name looked up in PATH), its arguments, and optionally a
// file read as its standard input and a file that receives its standard output (replaced).
struct OrdenDOS {
    QString programa;
    QStringList argumentos;
    QString entrada;
    QString salida;
};

// One launched program.
class CLS_Ventana_DOS {
public:
    CLS_Ventana_DOS(const OrdenDOS& orden, const QVariant& datos);
    ~CLS_Ventana_DOS();
    CLS_Ventana_DOS(const CLS_Ventana_DOS&) = delete;
    CLS_Ventana_DOS& operator=(const CLS_Ventana_DOS&) = delete;

    QString KEY;           // position in G_Ventanas_DOS when it was added, from "1"
    QString Cadena_Shell;  // the command as shown to the user: program and arguments, quoted where needed
    QVariant Datos;        // the caller's data kept with the process
    qint64 hWnd = 0;       // the process identifier; 0 when it did not start

    const OrdenDOS& orden() const { return orden_; }
    bool Activo() const;  // started and not yet ended
    bool Terminado() const { return terminado_; }
    bool Correcto() const;                         // ended normally with exit code 0
    int Codigo_Salida() const { return codigo_; }  // -1 while running, when it crashed or did not start
    QString Descripcion_Fallo() const;             // empty when Correcto()

    // Starts the program; false (with the reason in Descripcion_Fallo) when it cannot be started.
    bool iniciar();

private:
    OrdenDOS orden_;
    QProcess* proceso_ = nullptr;
    bool terminado_ = false;
    int codigo_ = -1;
    QString fallo_;
};

using VentanaDOS = std::shared_ptr<CLS_Ventana_DOS>;

// The list of launched programs the program waits for, in launch order, with an optional unique key.
// Item and Remove with a position (from 1) or key that names no record raise ErrorEjecucion 5; Add with
// a key already present raises 457.
class CLS_Ventanas_DOS {
public:
    void RemoveAll();
    // Adds at the end, under `claveColeccion` when it is not empty; returns the record.
    VentanaDOS Add(VentanaDOS registro, const QString& claveColeccion = {});
    VentanaDOS Item(int posicion) const;
    VentanaDOS Item(const QString& clave) const;
    int Count() const { return static_cast<int>(registros_.size()); }
    void Remove(int posicion);
    void Remove(const QString& clave);

    QList<VentanaDOS>::const_iterator begin() const { return registros_.cbegin(); }
    QList<VentanaDOS>::const_iterator end() const { return registros_.cend(); }

private:
    int indiceDeClave(const QString& clave) const;
    void comprobarPosicion(int posicion) const;

    QList<VentanaDOS> registros_;
    QList<QString> claves_;
};

extern CLS_Ventanas_DOS G_Ventanas_DOS;

// Starts a program. With `registrar` the record is added to G_Ventanas_DOS under KEY = its count plus
// one and the collection key " " + process identifier, and Espera_Ventanas_DOS waits for it. A program
// that cannot be started goes to the error handler under "Lanzar_SHELL"; when the handler lets the
// caller go on, the record comes back ended with Correcto() false. Never null.
VentanaDOS Lanzar_SHELL(const OrdenDOS& orden, const QVariant& datos = {}, bool registrar = true);
VentanaDOS Lanzar_SHELL(const QString& programa, const QStringList& argumentos, const QVariant& datos = {},
                        bool registrar = true);

// Waits, handling window events meanwhile, until every program of G_Ventanas_DOS has ended, checking
// every `segundos` seconds for at most 200 checks. True when none is left. `anotar`, when given, receives
// "Envios comprobados " at the end whatever the outcome. The ended records leave the list; their
// results stay with the records Lanzar_SHELL handed back.
bool Espera_Ventanas_DOS(const std::function<void(const QString&)>& anotar, int& segundos);

// Drops the ended programs from G_Ventanas_DOS and returns how many remain.
int Quedan_Ventanas_DOS();

// True while the program at that position (from 1) of G_Ventanas_DOS runs; false beyond the list.
bool Proceso_DOS_Activo(int posicion);

namespace procesos {
// The command line as shown to a user: each argument with blanks, quotes or shell characters in single quotes.
QString textoOrden(const QString& programa, const QStringList& argumentos);
}  // namespace procesos
