#pragma once
// A client's journal read from a workbook sheet: the column assignment and its check, the conversion of
// every row into the columns of the journal, and the load of the accepted rows as a new data version
// through the ledger import's bulk load and register, its lines waiting in the journal for their commit.
//
// Every value is converted to the type and size of its import column. A number is read as its format
// shows it (a VAT of 2.1105 under "#,##0.00" is 2,11, as the client sees it). A value that cannot be (a
// text where a number or a date goes, an amount that shows more than two decimals, a text longer than its
// column) is a critical fault named by its row and column, and a sheet with any critical fault loads
// nothing.
// Texts go in as they stand: "|", backslashes, line breaks and characters outside Latin-1 included.
#include "imports/hoja_excel.h"
#include "imports/importacion.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

class Conexion;
class Progreso;

namespace diario_excel {

// Target fields of a journal, as the assignment grid numbers them.
enum Campo {
    kAsiento = 1,
    kFecha,
    kCuenta,
    kContrapartida,
    kConcepto,
    kDebe,
    kHaber,
    kManual,
    kNumeroFactura,
    kSerieFactura,
    kPunteo,
    kMarca,
    kNumeroDocumento,
    kColumnaDH,
};
constexpr int kCamposDiario = 14;

// Columnas_Asignadas: entry k holds the sheet column (from 0) that feeds target k, or -1; entry 0 is unused.
using Asignacion = std::array<int, kCamposDiario + 1>;

// A row of the assignment grid: the sheet column's name and the target chosen for it (0 or -1: none).
struct FilaAsignacion {
    QString nombre;
    int campo = 0;
};
// The assignment of the grid's rows (row i for sheet column i); of two rows naming one target the later wins.
Asignacion asignacionDeFilas(const QList<FilaAsignacion>& filas, int campos = kCamposDiario);

struct Opciones {
    bool primeraFila = false;  // the first row holds titles and is not converted
    importacion::FormatoNumeros formato = importacion::FormatoNumeros::ComaDecimal;
    int formatoFechas = 1;   // 1 dd/mm/yyyy, 2 dd-mm-yyyy, 3 dd/mm/yy, 4 dd-mm-yy
    QDate fechaDefecto;      // the data date: its year is the data's year
    bool signo = false;      // one signed amount column gives the debit or the credit
    bool columnaDH = false;  // a D/H column says whether the amount is a debit or a credit
    bool decimalesCtas = false;
};

// Dame_Fichero_Excel without its questions: `errores` refuses the import; `avisos` lists the defaults of
// unassigned fields, which the user accepts or not.
struct ComprobacionAsignacion {
    QString errores;
    QString avisos;
};
ComprobacionAsignacion compruebaAsignacion(const QString& tipo, const Asignacion& a, const Opciones& o);

enum class Marca { Roja, Plata, Azul };
struct MarcaCelda {
    int fila = 0;
    int columna = -1;  // -1: every cell of the row
    Marca marca = Marca::Roja;
};

// The columns a converted row fills, in the order of its values.
const QStringList& columnasConvertidas();

// The rows of a sheet converted for the journal: every accepted row's values held once in one
// buffer, so a large journal costs little more than its text.
class Convertido {
public:
    qint64 examinadas = 0;          // rows visited
    qint64 escritas = 0;            // rows accepted for the load
    qint64 criticos = 0;            // rows with a critical fault
    bool fechasPorDefecto = false;  // an empty date cell took the default date
    QStringList errores;            // the critical faults, each naming its row and column (the first ones)
    qint64 erroresOmitidos = 0;
    std::vector<MarcaCelda> marcas;

    // The values of accepted row `i` in the order of columnasConvertidas(): QByteArray (UTF-8 text or
    // plain number) or null.
    QVector<QVariant> fila(qint64 i) const;
    // The journal columns the load sends: those the assignment feeds, and those that always get a value.
    QStringList columnasEnviadas() const;
    // The values of row `i` for columnasEnviadas(), into `out` from position `desde`.
    void valores(qint64 i, QVector<QVariant>& out, int desde) const;

private:
    friend class Conversor;
    // The accepted rows one after another, each field as its length and its bytes (see anadeCampo), about
    // the size of the load's own text; where each row starts.
    QByteArray datos_;
    std::vector<qint64> inicios_;
    std::vector<int> enviadas_;  // positions in columnasConvertidas()
};

// Examina_Excel's pass over the sheet: every row from the first data row, converted and checked. A row
// whose cells are all empty is not written and not a fault. Raises Cancelado from `progreso`.
Convertido convierte(const hoja_excel::Hoja& hoja, const Asignacion& a, const Opciones& o, Progreso& progreso);
// The same over sheet `hoja` of the workbook at `ruta`, its rows streamed from the file as it is read
// (an xlsx whose formulas carry their results); any other workbook is read whole and computed first.
// Raises spreadsheet::Error when the file cannot be read.
Convertido convierteLibro(const QString& ruta, int hoja, const Asignacion& a, const Opciones& o, Progreso& progreso);

struct ParametrosCarga {
    int proyecto = 0;
    QDate fechaDatos;
    QString descripcion;
    QString importadoPor;
    QString libro;  // the workbook's path, recorded in the register
};

struct ResultadoCarga {
    int version = 0;
    qint64 filas = 0;
};

// Carga_Fichero: the accepted rows become the next journal version of the project and year, numbered
// under the register's lock, bulk-loaded from memory into the journal, registered (not operative) and
// marked as waiting for their commit (asientos_pendientes.h) in one transaction. A failure, a cancel, or
// a count of loaded rows other than the accepted ones, raises with nothing written. A converted sheet
// with critical faults is refused (ErrorImportacion).
ResultadoCarga carga(Conexion& con, const Convertido& c, const ParametrosCarga& p, Progreso& progreso);

// The confirmation question of the conversion (counts, version, year and the notes that apply).
QString textoConfirmacion(const Convertido& c, const QString& proyecto, int version, int agno);

}  // namespace diario_excel
