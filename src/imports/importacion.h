#pragma once
// Ledger import: a client's journal or account file, laid out as a stored import model, becomes one
// numbered data version of a project and year, registered in PRO_IMPORT_EXPORT: a journal's lines go
// straight into the journal table, where they wait for the review and the commit out of the readers'
// views (asientos_pendientes.h); an account list goes to its staging table. The check reads the file
// against the model; the load validates every record, then (only when no record is rejected) replaces
// the version's waiting lines or staging rows, bulk-loads the accepted records and writes the register
// row in one transaction, so a failed or cancelled load leaves the old version intact.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Conexion;
class Progreso;

namespace importacion {

inline const QString kTablaAsientos = QStringLiteral("PRO_DATOS_ASIENTOS_IMPORTADOS");
inline const QString kTablaCuentas = QStringLiteral("PRO_DATOS_CUENTAS_IMPORTADAS");

struct CampoModelo {
    QString DESCRIPCION;
    QString TIPO;
    int TAMAGNO = 0;
    short DECIMALES = 0;
    bool OBLIGATORIO = false;
    QString RANGOS;
    QString VALORES_POSIBLES;
    QString CAMPO_DESTINO;
};

struct Modelo {
    QString codigo;
    QString tipo;          // "DIARIO" or "CUENTAS"
    QString tablaDestino;  // one of the two staging tables
    QString tipoFichero;   // "LONG_FIJA" or "SEP_TAB"
    QList<CampoModelo> campos;
    int anchura() const;
};

// A model that cannot be used, or a load that cannot start; the text is the message for the user.
class ErrorImportacion : public std::runtime_error {
public:
    explicit ErrorImportacion(const QString& texto)
        : std::runtime_error(texto.toStdString()),
          texto_(texto)
    {
    }
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// Reads the model `codigo` (kind `tipo` only for the messages). Raises ErrorImportacion with the user's
// message when the header or the fields are missing, a fixed-width field has no width, the layout is
// unknown, the destination is not a staging table, or a date field's mask lacks YYYY, MM or DD.
Modelo leeModelo(Conexion& con, const QString& tipo, const QString& codigo);

// The records of an import file: one per line, a line ending at CR or CR LF (a lone LF too), one byte per
// character decoded as Windows-1252. A file written in UTF-8 (with its byte order mark, or reading as UTF-8
// throughout) or in UTF-16 (with its mark) is read as the same characters in Windows-1252; a byte order mark is no part
// of the data, nor an end-of-file mark (Ctrl-Z) as the file's last byte. Streams the file; never holds it whole. Only a
// regular file is opened (judged on the opened file, so a device or a pipe is refused without blocking), and it is read
// up to the size it had when opened.
class LectorRegistros {
public:
    explicit LectorRegistros(const QString& ruta);
    ~LectorRegistros();
    LectorRegistros(const LectorRegistros&) = delete;
    LectorRegistros& operator=(const LectorRegistros&) = delete;
    bool abierto() const;
    // The path names something that is not a regular file (a device, a pipe, a folder).
    bool especial() const { return especial_; }
    qint64 tamagno() const;
    // A record longer than this keeps only its first `n` bytes; the rest is skipped up to its line end.
    void limitaLargo(qsizetype n) { largoMaximo_ = n; }
    // The next record without its terminator, and its raw bytes; false at the end.
    bool siguiente(QString& registro, QByteArray* bruto = nullptr);
    // The next record's bytes without decoding them: valid until the next call.
    bool siguienteBruto(const char*& datos, qsizetype& largo);
    // The whole length of the last record when it was cut by the limit; -1 when it came whole.
    qint64 largoCortado() const { return largoReal_; }
    qint64 bytesLeidos() const { return leidos_; }
    // The number of records of the whole file (line ends counted on the bytes, nothing decoded); the
    // reading position is kept.
    qint64 cuenta();
    // Where the next record starts, as a byte of the file, for `situa` on another reader of the same file;
    // -1 for a file read as UTF-16, whose records are not where their bytes are.
    qint64 posicion() const;
    // Reads on from byte `posicion`, the start of a record another reader of the same file gave.
    void situa(qint64 posicion);

private:
    bool siguienteLinea(const char*& datos, qsizetype& largo);
    void cierraLargo(qsizetype guardados, qint64 descartados);
    struct Impl;
    Impl* d_;
    qint64 leidos_ = 0;
    qint64 largoReal_ = -1;
    qsizetype largoMaximo_ = qsizetype(1) << 24;
    bool especial_ = false;
};
QString decodificaWindows1252(const QByteArray& bytes);

// "Se ha producido 1 error crítico" / "Se han producido N errores críticos" (N with thousands points), as
// the logs and errors of a load say it.
QString erroresCriticos(qint64 n);
// The number of records (line ends counted on the bytes, nothing decoded); 0 for a file that cannot be read.
qint64 cuentaRegistros(const QString& ruta);

// Each list of messages keeps its first lines up to this many; past it the rest are counted, and a last
// line says how many were left out.
constexpr int kMensajesGuardados = 1000;
// The longest record a tab-separated model reads (a fixed-width model also allows its own width).
constexpr qsizetype kLargoMaximoRegistro = qsizetype(1) << 16;

inline const QString kNoEsFicheroNormal = QStringLiteral(
    "El fichero indicado no es un fichero de datos (es un dispositivo, una tubería o una carpeta). No se importará.");
inline const QString kOtroSeparador = QStringLiteral(
    "Los importes del fichero están escritos con el separador decimal contrario al elegido. Elija el otro formato "
    "de números e importe de nuevo.");

// The file's fields are not separated by tabs (%1: what separates them, or nothing).
inline const QString kSinTabuladores = QStringLiteral(
    "Los campos del fichero no están separados por tabuladores%1, como pide el modelo. Guarde el fichero como texto "
    "delimitado por tabulaciones e importe de nuevo.");
// The dates are written in another layout than the model's mask (%1).
inline const QString kOtraFecha = QStringLiteral(
    "Las fechas del fichero no están escritas con el formato del modelo (%1). Guarde el fichero con las fechas en "
    "ese formato e importe de nuevo.");

// The only refused record is the first, a row of column titles.
inline const QString kFilaTitulos = QStringLiteral(
    "La primera línea del fichero contiene los títulos de las columnas, no un apunte. Quítela del fichero e importe "
    "de nuevo.");

struct Comprobacion {
    bool correcto = true;
    QStringList criticos;  // wrong length, missing obligatory value, wrong field kind
    QStringList posibles;  // not numeric, wrong date, short account
    qint64 criticosOmitidos = 0, posiblesOmitidos = 0;
    qint64 registros = 0;
};
// The file check: at most one message per record; possible errors leave the result true.
Comprobacion comprobarFichero(const Modelo& modelo, const QString& ruta, Progreso& progreso);

enum class FormatoNumeros { ComaDecimal, PuntoDecimal };

// An amount as exact plain text ("1234.56") in the chosen format, or empty when it is not a number in it:
// comma-decimal takes "." only as thousands grouping, point-decimal takes "," only as grouping; a minus
// sign may stand after the amount ("1.234,56-"), a negative amount may be in brackets ("(1.234,56)"), and
// the euro sign may stand before or after it.
QString numeroExacto(const QString& valor, FormatoNumeros formato);
// A value laid out as `mascara` (YYYY, MM, DD) as a calendar date; invalid when it is none.
QDate fechaSegunMascara(const QString& valor, const QString& mascara);

struct Linea {
    QString texto;
    bool roja = false;
};

struct ParametrosCarga {
    int proyecto = 0;
    QDate fechaDatos;
    QString ruta;
    QString descripcion;
    QString importadoPor;
    int versionSobrescrita = 0;  // 0: a new version, numbered from the register
    bool operativa = false;      // account lists are always operative
    FormatoNumeros formato = FormatoNumeros::ComaDecimal;
    QString rutaRechazados;  // the rejection log: each rejected record as read
    // Asked when more than 50 faults were repaired; false cancels the load.
    std::function<bool(qint64 noCriticos)> confirmarNoCriticos;
};

struct ResultadoCarga {
    bool cargado = false;
    int version = 0;
    qint64 lineas = 0;
    qint64 aceptados = 0;
    qint64 criticos = 0;
    qint64 noCriticos = 0;
    QList<Linea> mensajes;
    qint64 mensajesOmitidos = 0;
    int sesiones = 1;            // the server sessions that loaded the rows side by side
    bool otroSeparador = false;  // refused because the amounts read only in the other decimal format
    // Why the records were refused when the file as a whole does not follow the model (the decimal
    // separator, the field separator, the dates' layout): also the last lines of `mensajes`.
    QStringList motivos;
};

// The load pass. Nothing is written to the database unless every record is accepted; then the rows of
// an overwritten version, the bulk load and the register row are one transaction. A failure of any of
// them raises (ErrorEjecucion) with nothing changed; Cancelado from `progreso` likewise.
ResultadoCarga cargarFichero(Conexion& con, const Modelo& modelo, const ParametrosCarga& p, Progreso& progreso);

struct ResultadoImportacion {
    Comprobacion comprobacion;
    ResultadoCarga carga;  // empty when the check failed: the load did not count
};

// The check and the load pass in one reading of the file: each record is read and converted once, and
// the accepted rows stream into the staging table inside the load's transaction while the rest is still
// being read. From the first record the check or the load refuses, nothing more is sent and the
// transaction is rolled back at the end; the reading goes on so that every fault is listed and logged.
// When the check fails its messages are the result and the rejection log is left as it was. Otherwise
// as cargarFichero (same messages, same register row, same errors raised).
ResultadoImportacion importarFichero(Conexion& con, const Modelo& modelo, const ParametrosCarga& p, Progreso& progreso);

// The version a load writes: the next number after every version of the project, kind and year in the
// register. The register's rows of the year stay locked until the caller's transaction ends, so two
// sessions loading the same project and year never get the same number; no other project's row is
// locked. Call inside a Transaccion.
int reservaVersion(Conexion& con, int proyecto, const QString& tipo, int agno);

// The register row of a loaded version (PRO_IMPORT_EXPORT), written with the load in its transaction.
struct RegistroVersion {
    int proyecto = 0;
    QString tipo;
    int agno = 0;
    int version = 0;
    QString importadoPor;
    QString descripcion;  // empty: no description
    QString carpeta;      // the loaded file's folder with its last separator
    QString fichero;      // the loaded file's name
    QDate fechaDatos;
    QDateTime fechaFichero;
    int estado = 1;
    qint64 tamagno = 0;
    qint64 registros = 0;
    qint64 noCriticos = 0;
    bool operativa = false;
};
// Replaces the register row of the version with `r`; the row gets the register's next identifier, which
// is returned. With `enEspera` the row waits in kRegistroEnEspera instead, the version's row staying as it
// is: a journal loaded over a version the readers still see is registered only by the commit of its lines
// (registraEnEspera), so that the register describes what the journal holds whether or not that commit
// ever comes.
inline const QString kRegistroEnEspera = QStringLiteral("PRO_IMPORT_EXPORT_EN_ESPERA");
int registraVersion(Conexion& con, const RegistroVersion& r, bool enEspera = false);
// Puts the waiting register row `registro` of the journal version in the register, in place of the
// version's row, inside the caller's transaction (the commit of the version's lines). False, with nothing
// changed, when the version has no such waiting row.
bool registraEnEspera(Conexion& con, int proyecto, int agno, int version, int registro);
// Whether the journal version has a register row.
bool registrada(Conexion& con, int proyecto, int agno, int version);

// Latest version (0 when none) and operative version (0 when none) of a project, kind and year.
int ultimaVersion(Conexion& con, int proyecto, const QString& tipo, int agno);
int versionOperativa(Conexion& con, int proyecto, const QString& tipo, int agno);

}  // namespace importacion
