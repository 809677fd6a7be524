#pragma once
// Import from the outside audit program OBX: its Access database lists clients and their audits, holds
// each audit's trial balance (CUENTAS) and the index of its working papers (IGADET), whose files lie in a
// folder beside the database named "Cli" + client code + "Aud" + year.
//
// The database is read only through the Access reader (core/access.h). Amounts are kept in cents from
// the moment they are read. Paths made from the file's contents (the client code, a paper's file name)
// are refused when they would leave the folder beside the database or name no file the disk can hold.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class BaseAccess;
class Conexion;

namespace obx {

// True when the path ends in ".mdb", in any case.
bool esFicheroAccess(const QString& ruta);

inline const QString kNoEsAccess = QStringLiteral("El fichero seleccionado no es una base de datos Access");

// The message for a database that does not open, with the reader's reason (missing, damaged, not Access).
QString mensajeNoSeAbre(const QString& ruta, const QString& motivo);
// The message for a database that opened but fails while it is read (damaged or cut short).
QString mensajeIlegible(const QString& motivo);

// The index of each named column of an outside table (names compared without case); a missing column
// raises ErrorEjecucion naming it.
QVector<int> columnasObx(const BaseAccess& bd, const QString& tabla, const QStringList& nombres);

struct ClienteAuditoria {
    QString codigo;
    QString razon;
    QString cif;
    int anio = 0;
    QString cierre;  // dd/MM/yyyy, empty when the audit has no closing date
};

// Every client with each of its audits of years after 2001, by client code (as numbers when both codes
// are) and year; a client whose code is empty is left out. Raises ErrorEjecucion (the reader's, naming
// the file) when the database cannot be read or lacks the tables.
QList<ClienteAuditoria> clientes(const BaseAccess& bd);

// An amount of the outside database exactly, in millionths: its currency columns hold four decimals and
// its double columns what they were typed or converted with (a balance converted from pesetas has many
// decimals), so that the balances sum as the outside program sums them. Nothing for NULL or a value that
// is no number.
inline constexpr int kEscalaObx = 6;
std::optional<qint64> importeObx(const QVariant& v);

struct CuentaObx {
    QString codigo;
    QVariant nombre;              // NULL when the outside account has none
    std::optional<qint64> saldo;  // millionths
    std::optional<qint64> ajuste;
    bool auxiliar = false;  // CUEAUX = "S"
};

// The client-year's accounts by code.
QList<CuentaObx> cuentas(const BaseAccess& bd, const QString& cliente, int anio);

struct CuentaPlan {
    QString codigo;
    QString descripcion;
    QVariant tipo;
    QVariant saldoEsperado;
};

// Every account of the project's plan, by code.
QList<CuentaPlan> planCuentas(Conexion& con, const QString& plan, const QString& proyecto);

// Colours of the process list as 0xRRGGBB.
inline constexpr quint32 kRojo = 0xFF0000, kMarino = 0x000080, kVerdeAzulado = 0x008080, kMorado = 0x800080,
                         kSinColor = 0xFFFFFFFF;

struct LineaProceso {
    QString texto;  // cells separated by tabs
    quint32 color = kSinColor;
};

struct OpcionesBalance {
    bool ajustes = false;       // the balance is CUESAL + CUEAJUSAL
    bool verTruncadas = false;  // list truncated accounts
    bool verCuentas = false;    // list exact accounts
};

// One journal line to write: the balance of an outside account under its five-character account.
struct LineaBalance {
    QString cuenta;  // five-character code
    QString padre;
    QString descripcion;
    QVariant tipo;
    QVariant saldoEsperado;
    qint64 saldo = 0;  // cents as written; > 0 debit, otherwise credit
};

struct Comprobacion {
    QList<LineaProceso> lineas;
    int registros = 0;
    int importables = 0;
    int truncadas = 0;
    int erroneas = 0;
    int noImportadas = 0;
    // The exact sums rounded to the cent; the importable one is also the sum of the lines as written, so
    // the entry written balances exactly when it is 0.
    qint64 sumaImportable = 0;
    qint64 sumaTotal = 0;
    QList<LineaBalance> aImportar;
};

// The cents each exact amount (millionths) is written with: each within a cent of its own amount, and
// together the exact sum rounded to the cent. Rounded one by one, amounts of more than two decimals that
// balance would be written out of balance (100,005 + 200,005 - 300,01 as 100,01 + 200,01 - 300,01); the
// amounts rounded furthest the other way move by a cent instead, the first of equals first.
QList<qint64> enCentimos(const QList<qint64>& exactos);

// Classifies every outside account against the plan (not imported, exact, truncated or erroneous), with
// the process-list lines of a check pass (`escritura` false) or of a write pass, the counts and the sums.
// The list shows each importable account's amount as it is written.
Comprobacion comprueba(const QList<CuentaObx>& cuentas, const QList<CuentaPlan>& plan, const OpcionesBalance& o,
                       bool escritura);

struct DatosBalance {
    QString proyecto;
    QString plan;
    QString usuario;
    int anio = 0;
    QString descripcion;  // client code and company name
    QString cierre;       // dd/MM/yyyy or empty
    int registros = 0;    // every outside account of the client-year
    // The journal lines of the year's version 1 the user agreed to replace (what versionUno counted when
    // the question was asked); 0 when it held none.
    long long sustituye = 0;
};

// What the year's data version 1 holds before a trial balance takes its place: its journal lines and the
// register of the load that wrote them.
struct VersionUno {
    long long lineas = 0;
    QString descripcion;
    QString importadoPor;
    QDate fecha;
};
VersionUno versionUno(Conexion& con, const QString& proyecto, int anio);

// The question asked before a trial balance replaces a version 1 that holds lines, naming what goes; its
// answer defaults to No.
QString preguntaSustituir(const VersionUno& v, int anio);

// Writes the trial balance as data version 1 of the year, in one transaction: the year's earlier version
// 1 journal and its register go, the year's other journal registers stop being operative, a new operative
// register is added, the auxiliary accounts the lines need and the plan lacks are added, and one journal
// line per account. The earlier version 1 goes only when it holds exactly the d.sustituye lines the user
// agreed to lose: otherwise (a load or a commit in between, or no question asked) nothing is written and
// ErrorEjecucion says why. Every statement's result is checked; any failure raises ErrorEjecucion and
// leaves the project as it was.
void escribeBalance(Conexion& con, const DatosBalance& d, const QList<LineaBalance>& lineas);

// The folder of a client-year's papers: beside the database, "Cli" + client + "Aud" + year. Empty, with
// the reason in `motivo`, when the client code would make it anything but one folder there.
QString carpetaCliente(const QString& rutaBd, const QString& cliente, int anio, QString* motivo = nullptr);

// The reason a paper's file name cannot be used (a folder in it, a name the disk cannot hold), or "" when
// it is a plain file name.
QString nombreFicheroNoValido(const QString& nombre);

struct Papel {
    QString referencia;  // heading code and number, run together
    QString descripcion;
    QString fichero;     // as the index names it
    QString tipoNombre;  // kind of APP_TIPOS_FICHEROS by the last three characters, or "VARIOS"
    int tipo = 0;        // its identifier, 0 when none
    QString problema;    // "" when the file is there; otherwise why it cannot be imported
};

// The papers of a client-year by description, each checked against its folder (`carpeta` empty: every
// paper reports the folder's problem). Raises ErrorEjecucion when the database cannot be read.
QList<Papel> papeles(const BaseAccess& bd, Conexion& con, const QString& cliente, int anio, const QString& carpeta,
                     const QString& problemaCarpeta = {});

// A paper decided for import: the bis it takes.
struct PapelAImportar {
    Papel papel;
    int bis = 0;
};

// The largest bis of a reference in the project, or nothing when no document has it.
std::optional<int> maximoBis(Conexion& con, const QString& proyecto, const QString& referencia);

// The project's "SIN CLASIFICAR" folder of its reference system, or nothing.
std::optional<int> carpetaSinClasificar(Conexion& con, const QString& proyecto, int sistemaReferencia);

// Stores every paper (the file's bytes and its document row in `carpetaDestino`) in one transaction.
// The files are read first: one that cannot be read, or that is not inside `carpeta`, raises
// ErrorEjecucion before anything is written; a failed statement raises and nothing is kept.
void importaPapeles(Conexion& con, const QString& proyecto, int carpetaDestino, const QString& carpeta,
                    const QList<PapelAImportar>& papeles, const std::function<void(int)>& avance = {});

}  // namespace obx
