#pragma once
// The calculation of a linked-document model: the journal imports a data set can read, the project's
// balance parameters and the binding of the four data sets, the account and lead-schedule amounts, and
// the evaluation that writes every assignment into its cell of the template. Widget-free: the window
// hands in the workbook and hooks for progress, messages and the stop request.
//
// Amounts are exact decimals from the journal to the cell: the server's DECIMAL sums are read as text,
// multiplied by the assignment's multiplier and the currency rate as decimals, and written into the
// cell's formula as decimal text. The journal is read once per data set (linkdocs/saldos_vinculados.h).
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Conexion;
namespace spreadsheet {
class Workbook;
}

namespace calculo {

// An exact decimal: `unidades` × 10^-escala.
struct Importe {
    __int128 unidades = 0;
    int escala = 0;
    // Database text ("-1234.50"); nullopt for anything else (empty, letters, exponent).
    static std::optional<Importe> deTexto(QStringView texto);
    // A typed number with a decimal comma or point and no thousands separators ("0,85", "1.5").
    static std::optional<Importe> deTecleado(QStringView texto);
    static Importe entero(long long n) { return {n, 0}; }
    Importe operator*(const Importe& o) const { return {unidades * o.unidades, escala + o.escala}; }
    Importe operator+(const Importe& o) const;
    bool operator==(const Importe& o) const;
    // The shortest decimal text: "1500", "-250,5" (the separator given).
    QString texto(QChar separador = u',') const;
    // Rounded half away from zero to cents.
    long long centimos() const;
};

// The stored multiplier, exact: 0.21 is 0.21. Empty (NULL) is 1.
Importe multiplicador(const QVariant& v);
// A constant as the user typed it, by the one rule for typed numbers ("1.500" is 1500, "1.000,50" is
// 1000.5); nullopt when it is text.
std::optional<Importe> leeConstante(const QString& valor);

// One journal import a data set can read: the thirteen columns the data combos show, and its keys.
struct Importacion {
    QStringList columnas;  // FICHERO ... PROYECTO, as the combo shows them
    int proyecto = 0;
    int agno = 0;
    int version = 0;
    QVariant apertura;  // ASTO_APERTURA (NULL when the import has none)
    QVariant regularizacion;
    QVariant cierre;
    QString concatenado() const { return columnas.value(8); }
};
// The journal imports of the project and of its ancestors by year, file and version. An ancestor's
// import is listed only when it holds journal lines; the climb stops at a project without a parent, one
// that does not exist, or one already visited.
std::vector<Importacion> Carga_Importaciones(Conexion& con, int proyecto);

// One data set: the project, year and version it reads and the entries the lead-schedule amounts leave
// out (regularisation and closing, after "-1").
struct JuegoDatos {
    int proyecto = 0;
    int agno = 0;
    int version = 0;
    QVariant apertura;
    QString asientos = QStringLiteral("-1");
    bool ligado = false;
};
struct Parametros_Balance {
    QString Cod_Plan;
    QString Cod_Grupo;
    std::array<JuegoDatos, 4> juegos;  // the parameters (not bound yet)
};

// The default lead-schedule group of the project's plan; "No existe grupo activo de sumarias." and empty
// when there is none.
QString Dame_Grupo_Plan(Conexion& con, int proyecto, const QString& plan);
// "-1", then the regularisation and the closing entry of the import when they are 0 or more.
QString Dame_Asientos_Regularizacion(Conexion& con, int proyecto, int agno, int version);
// The project's active 'BTS' parameters; false (and "No tiene ningún proyecto seleccionado" without a
// project) when there is no project or no current-year source.
bool Carga_Parametros_Balance(Conexion& con, int proyecto, const QString& plan, Parametros_Balance& p);
// The import a data set's parameters name: the first listed import of that project (when the parameters
// name one), year and version; nullopt when the year or version is 0 or none matches.
std::optional<std::size_t> Asigna_Juegos_de_Datos(const std::vector<Importacion>& lista, const JuegoDatos& j);
// The data set an import gives, bound, with its own entry list.
JuegoDatos juegoDe(Conexion& con, const Importacion& i);

// What the evaluation reads besides the assignments: the open project, its plan and schedule group, the
// four data sets and the currency rate.
struct Contexto {
    int proyecto = 0;  // the open project: its plan's accounts
    QString plan;
    QString grupo;
    std::array<JuegoDatos, 4> juegos;
    Importe cambio = Importe::entero(1);
};

// One stored assignment as the table holds it.
struct FilaDet {
    QVariant hoja, fila, columna, orden, propiedad, valor, bloque, juego, multiplicador, moneda, apertura, ajustes;
};
std::vector<FilaDet> leerAsignaciones(Conexion& con, int modelo);

// The definition lines of the cells an evaluation filled.
struct Definicion_Celda {
    QString Clave;
    int Hoja = 0;
    long long Fila = 0;
    QString Columna;
    long long Orden = 0;
    QString Texto;
};
class Definiciones {
public:
    void limpiar()
    {
        celdas_.clear();
        indice_.clear();
    }
    // Records the assignment's line under its cell and returns it.
    QString Carga_Definicion_Celda(const FilaDet& f);
    // The lines of a cell; empty when none.
    QString texto(int hoja, const QString& columna, long long fila) const;
    const std::vector<Definicion_Celda>& celdas() const { return celdas_; }

private:
    std::vector<Definicion_Celda> celdas_;
    QHash<QString, std::size_t> indice_;  // by Clave: a model of thousands of cells is not searched row by row
};
QString lineaDefinicion(const FilaDet& f);

// The hooks of an evaluation: `detener` is asked before each row (after `ceder` let the window breathe),
// `progreso` gets the percentage and the row's definition line, `aviso` the text of a skipped row.
struct Ganchos {
    std::function<void()> ceder;
    std::function<bool()> detener;
    std::function<void(int, const QString&)> progreso;
    std::function<void(const QString&)> aviso;
};
struct Resultado {
    bool completa = true;  // false when a stop request ended it or the error handler skipped a row
    int omitidas = 0;      // rows skipped by the error handler
    int filas = 0;
    int leidas = 0;
};
// Writes every assignment into `libro` (sheets counted from 1 in HOJA). A numeric amount is added to
// what the cell holds: "=" and the amount into an empty cell, else the entry (made a formula) "+" the
// amount. Text and formula assignments replace the cell's content. A failing row goes to the error
// handler as a step of its own: retried, it is written once; skipped, the cell keeps what it held and
// the result is not complete.
Resultado Carga_Grid(Conexion& con, const Contexto& c, const std::vector<FilaDet>& filas, spreadsheet::Workbook& libro,
                     Definiciones& def, const Ganchos& g);

// The locale in which amounts and formulas are written into the cells.
const QLocale& localeHoja();

}  // namespace calculo
