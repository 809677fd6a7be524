#pragma once
// Ownership of a project's elements in each database (PRO_SINCRONIZACION: 'M' master, 'C' copy) as the
// synchronisation reads and writes it on the two connections of a run.
//
// A missing row reads as the direction of the run suggests (the origin of a run gives, the destination
// receives), with one exception that keeps an element from being master on both sides: a missing row
// never reads 'M' when the other database holds the element's row as 'M'.
//
// Across the server and any number of machines an element has at most one master: a machine takes it from
// the server only while the server holds it (its row 'M', or no row), and gives it back (or sends its
// content as a copy) only while it holds it itself. A copy taken stays a copy on the side that took it.
#include "sync/contexto.h"

#include <QString>

namespace sinc {

// The element's key fields.
struct ClaveElemento {
    QString grupo;
    QString codigo;
    QString nombre;
    QString referencia;
};

// Who holds an element's master, as an ownership row names it: the user and the machine (its database's host
// and name, when that database was made and its own identity); no machine is the server's own database.
struct Titular {
    QString usuario;
    QString maquina;
    bool esServidor() const { return maquina.isEmpty(); }
    // "el servidor central", or the user and the machine as the user reads them. Given this machine's own
    // name (`propia`), a holder that is another database of this same host and name reads as a former one.
    QString texto(const QString& propia = {}) const;
};

// A notice of a run is one line naming the element and its holder, then, after this separator, what to do:
// the run's closing message lists the lines of one remedy together and gives the remedy once.
inline const QString kAntesDelRemedio = QStringLiteral("\n");

// An element row as the user reads it in messages: its name and, when it has one, its reference; never an
// internal key, never parentheses within parentheses.
QString nombreElemento(const FilaElemento& f);

// A machine's name split for the texts: host and database as the user reads them, when that database was
// made, and its identity (both empty in rows written before databases had one).
struct NombreMaquina {
    QString legible;
    QString creada;
    QString identidad;
};
NombreMaquina partesMaquina(const QString& maquina);
// Whether two machine names are one database: the same identity, or the same host and name when either row
// was written before databases had an identity.
bool mismaBase(const QString& a, const QString& b);

struct EstadoOrigen {
    QString estado;       // "M" or "C"
    QString propietario;  // empty when unknown
    QString fecha;        // dd/mm/yyyy, empty when unknown
    QString maquina;      // empty: the server's database
    QString pendiente;    // on the server: the export that gives its master back, not yet committed where
                          // it came from (the row stays a copy naming that machine until then)
};

// This machine as the ownership rows name it: the host and the database of connection `c`, with the date and
// the identity that database got when it was made (VELMO_IDENTIDAD_BASE), so that a database made again
// under the same name is never the same holder as the one it replaced.
QString maquinaDe(Conexion& c);

// State of an element at the origin for the grid (looked up by group, code and name).
EstadoOrigen Es_Master(const Contexto& ctx, const QString& nombre, const QString& grupo, const QString& codigo);

struct EstadosElemento {
    QString otra;  // the server's database
    QString esta;  // this machine's database
};

// State of an element in the server's database and in this machine's, looked up by group, code and
// reference (`porNombre`: by name instead, as the accounting plan is).
EstadosElemento Dame_Estados_Elemento(const Contexto& ctx, const ClaveElemento& clave, bool porNombre = false);

// Records the element's state on one side ('O' origin, anything else destination): inserts the row (today's
// date, the folder) or changes its state, with the holder of its master now in both cases: the server when
// the server's row is 'M' or the server's row says nothing else, this machine's user and machine when this
// machine takes or keeps the master, the holder the server records when this machine takes a copy of an
// element another machine holds. The master an export gives back to the server (a run's 'M' on the
// server's side, with the run's identifier in `ctx.xid`) is written as the copy this machine holds, marked
// with the run: the server's once this machine has committed (confirmaPendientes). With `protegeMaster`, a balance
// or lead schedule (`codigoFila` "BALANCES" or "SUMARIAS") already 'M' there is left alone. A copy of an
// element of a document group sets that side's document of the reference, when not yet begun (state 0), to
// state 1 "in progress" (a prepared or reviewed document keeps its state). Raises
// ErrorEjecucion on failure.
void Actualiza_Estado(const Contexto& ctx, QChar lado, const QString& estado, const ClaveElemento& clave, int carpeta,
                      bool protegeMaster = false, const QString& codigoFila = {});

// Next identifier of `tabla` on one side ('O' origin, else destination), below 2,000,000; PRO_FICHEROS
// within the project. Never the same one twice on that database.
int Dame_Max_Id_Sinc(const Contexto& ctx, QChar lado, const QString& tabla);

// The element's rows as recorded on the server's database and on this machine's (empty: no row).
struct EstadosRegistrados {
    QString servidor;
    QString local;
    Titular titularServidor;  // the holder the server's row names (the server itself when 'M' or no row)
    // The server's row is the copy an export of another run left until its machine commits: it names that
    // machine as holder, and nobody takes it as master meanwhile. A row this very run marked reads as the
    // master it gives back.
    bool pendiente = false;
};
EstadosRegistrados estadosRegistrados(const Contexto& ctx, const ClaveElemento& clave, bool porNombre = false);

// Whether the row asks for the element as a copy (its copy tick); otherwise it asks for the master.
bool comoCopia(const FilaElemento& fila);

// What a run does with an element row, by the rows recorded on both sides and what the row asks (copy
// or master): move it, leave it (the destination holds its master: nothing to bring), or refuse it.
// An import asked for the master of an element whose master another machine holds (the server records
// only a copy: a laptop took it, perhaps this one before its database was made again) brings the server's
// content as a copy and says so, naming the user and the machine that hold the master and what to do;
// with `copiaSiOtraMaquina` false it is refused, saying the same.
enum class Decision { Mover, Dejar, Rechazar };
struct DecisionPropiedad {
    Decision decision = Decision::Mover;
    QString motivo;      // a refusal, or why an element asked as master comes as a copy: what the user reads
    bool copia = false;  // moved: the destination records a copy
};
DecisionPropiedad decidePropiedad(const Contexto& ctx, const FilaElemento& fila, const EstadosRegistrados& e,
                                  bool copiaSiOtraMaquina = true);

// The ownership rows after an element was moved: taken as a copy, the destination records a copy and the
// origin keeps its row; taken as master, the origin records a copy and the destination the master (the
// server's row first, so that this machine's names the holder the server records). Keeps the decision's
// notice, when it has one, for the run's final message.
void registraMovido(const Contexto& ctx, const DecisionPropiedad& d, const ClaveElemento& clave);

// Keeps the refusal of an element for the run's final message (the run undoes whatever the element's
// transfer wrote and goes on with the next) and answers true: a refusal is no failure of the run.
bool rechaza(const Contexto& ctx, const DecisionPropiedad& d);

// Turns the server's rows marked by export `xid` into the server's masters, naming nobody: the machine that
// sent them has committed its side. Returns how many rows.
int confirmaPendientes(Conexion& servidor, const QString& xid);

// Fills the state, owner and date of every element row (and the users row) from both databases.
void Carga_Estados(const Contexto& ctx, Filas& filas);

}  // namespace sinc
