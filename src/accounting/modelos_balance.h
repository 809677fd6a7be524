#pragma once
// Balance models: a header (plan, group, code, type 'BTS') and its lines keyed by page, side and line
// ("3207", "10105"), in the project tables (PRO_CON_, at the project's id) or the templates (USU_CON_,
// at -999). Codes reach SQL only as bound parameters; save, copy and delete are each one transaction.
// Also the line numbering and checks of the configurator and the formula evaluator of the working
// balance, all without widgets.
#include "core/errores.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <optional>

class Conexion;

namespace modelos_balance {

inline const QString kTipo = QStringLiteral("BTS");
inline const QString kModeloSistema = QStringLiteral("1990_BALANCE_TRABAJO_VELMO");

// The configurator's scope, fixed when it opens: the project's tables only for the menu parameter
// "PROYECTO" written exactly so.
struct Ambito {
    bool proyecto = false;
    int idProyecto = -999;
    QString planes, sumariasII, grupos, cabecera, lineas;
};
Ambito ambito(const QString& parametroMenu, int idProyectoAbierto);

// One line as the grid holds it: page, side and line as texts, level 0-3 (-1: none chosen), the block
// as "code(block)" or empty, the formula and condition as typed.
struct Linea {
    QString pagina, lado, linea;
    int nivel = -1;
    QString descripcion{}, sumariaBloque{}, formula{}, condicion{};
    bool ctaPyg = false;
    QString concatenado() const { return pagina + lado + linea; }
};

struct Modelo {
    QString codigo;
    QString descripcion;
    int bloqueo = 0;        // BLOQUEO_SISTEMA in the templates; 0 for project models
    QVariant comprimido{};  // NULL where the table has no COMPRIMIDO column
};

// The code as stored: upper case, without blanks at either end.
QString normalizaCodigo(const QString& codigo);
// "410(2)" -> ("410", 2); empty -> ("", 0).
std::pair<QString, int> parteSumariaBloque(const QString& celda);

// Whether the header table has the optional COMPRIMIDO column in this database (another database on
// the same server does not decide it).
bool tieneComprimido(Conexion& con, const QString& tabla);

// Plans of the scope's plan table, every project's in the project scope: distinct year, name and code.
struct PlanDelAmbito {
    QString agno, nombre, codigo;
};
QVector<PlanDelAmbito> planes(Conexion& con, const Ambito& a);
// Sub-schedules of the plan and group, by code and block, and the grid's pick list built from them:
// "code(block)", a tab and the description, each entry ended by "|".
struct SumariaII {
    QString codigo, bloque, descripcion;
};
QVector<SumariaII> sumariasII(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo);
QString listaBloques(const QVector<SumariaII>& sumarias);

// Models of a plan and group in the scope, by code; lines of one model, by page, side and line.
QVector<Modelo> listar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo);
QVector<Linea> lineas(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo);
bool existe(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo);

// The first refusal before a save, in the configurator's order, or an empty string; then two lines
// with one page, side and line; last, a formula operand that names no line of the model or a line of a
// level not above the formula's own (computed after it, so it would count 0).
QString validar(const QVector<Linea>& lineas, const QString& codigo, const QString& plan, const QString& grupo);

// The print of a model as a window loads it: its header row and its lines (huellaFilas); empty when there is
// no such model.
QByteArray huellaModelo(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo,
                        const QString& codigo);

// A save refused before anything was written; the text says why, for the user.
class ModeloRechazado : public ErrorEjecucion {
public:
    using ErrorEjecucion::ErrorEjecucion;
};
// The refusal of a new model whose code another model of the plan and group already has.
QString yaExiste(const QString& codigo);

// Writes the model: a new header (ACTIVO 1) or the stored one rewritten (ACTIVO kept), BLOQUEO_SISTEMA
// 0, COMPRIMIDO only when given and the column exists, and exactly `lineas` as its lines. One
// transaction: a failure (for instance two lines with one key, reported by naming the line) leaves the
// stored model as it was. Raises ErrorEjecucion.
// With `leida`, the model must still stand as the window loaded it, compared with its rows locked: an empty
// print is a new model, refused (ModeloRechazado, yaExiste) when the code exists; another print refuses a
// model another session saved or deleted since, naming who saved it. Nothing is written then.
void guardar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo,
             const QString& descripcion, std::optional<int> comprimido, const QVector<Linea>& lineas,
             const std::optional<QByteArray>& leida = std::nullopt);

// Why the model `codigo` (the typed code) may not be deleted, or an empty string: a locked template
// ("Balance bloqueado por sistema."), or the system model of a project.
QString rechazoEliminar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo,
                        const QString& codigo);
// Deletes header and lines in one transaction; returns the header rows deleted.
long long eliminar(Conexion& con, const Ambito& a, const QString& plan, const QString& grupo, const QString& codigo);

// Models found in the projects for a plan: one row per group and code with the highest project id.
struct ModeloProyecto {
    QString grupo, codigo, descripcion;
    int idProyecto = 0;
};
QVector<ModeloProyecto> modelosDeProyectos(Conexion& con, const QString& plan);
// Copies the project model (plan, group, idProyecto, origen) into the templates as `destino`: header
// and lines with their CTA_PYG, in one transaction. Raises ErrorEjecucion when `destino` exists.
void copiarAPlantillas(Conexion& con, const QString& plan, const QString& grupo, int idProyecto, const QString& origen,
                       const QString& destino);

// "Nueva línea": the numbers of a line added after `anterior` (none: the first line); std::nullopt
// when page 10 is full.
std::optional<Linea> nuevaLinea(const Linea* anterior);
// "Ordenar": by page, side and line, as numbers when both are numeric. `orden` gives the positions of
// the lines in their new order, for callers that move more than the stored fields.
QVector<int> orden(const QVector<Linea>& lineas);
void ordenar(QVector<Linea>& lineas);

// Amounts are exact: integer units of one cent.
using Importe = std::int64_t;
// The sign condition: "+" keeps zero or positive amounts, "-" zero or negative ones, anything else all.
Importe aplicaCondicion(Importe importe, const QString& condicion);
// The formula over line keys joined by "+" and "-" (cut at "+", each piece at "-": first part added,
// the rest subtracted); each operand counts its line's amount after its condition, 0 when no line has
// that key.
struct LineaCalculada {
    Importe importe = 0;
    QString condicion;
};
Importe evaluaFormula(const QString& formula, const QMap<QString, LineaCalculada>& lineas);
// The formula's operands that name no line of `lineas` (an empty operand, a leading "-", is none), in
// the formula's order: each counted 0 by evaluaFormula.
QStringList operandosSinLinea(const QString& formula, const QMap<QString, LineaCalculada>& lineas);

}  // namespace modelos_balance
