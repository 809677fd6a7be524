#pragma once
// The data sources of a project's lead schedules and working balance (PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS):
// per balance model one row of four imported journal versions, at most one row of the project active.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class Conexion;

namespace fuentes_datos {

inline const QString kTipoBTS = QStringLiteral("BTS");

// One source as the generator window shows it: five texts, all empty when the source is not chosen.
struct Fuente {
    QString proyecto;
    QString descripcion;
    QString agno;
    QString version;
    QString fechaCierre;  // dd/mm/yyyy or yyyy-mm-dd
    bool vacia() const { return proyecto.isEmpty(); }
    friend bool operator==(const Fuente&, const Fuente&) = default;
};

// In the window's order: current year final, current year preliminary, previous year final, previous year
// preliminary. The current-year final source is always the owning project's.
enum IndiceFuente { kActualFinal = 0, kActualPreliminar = 1, kAnteriorFinal = 2, kAnteriorPreliminar = 3 };
using Fuentes = std::array<Fuente, 4>;

struct Configuracion {
    QString codBalance;
    Fuentes fuentes;
};

// A column of a source as the window shows it: NULL as "", a date as dd/mm/yyyy, a text trimmed.
QString textoDeCampo(const QVariant& v);

// The configuration in force of the project (the first active "BTS" row); nullopt when it has none.
// NULL columns read as empty texts; dates as dd/mm/yyyy.
std::optional<Configuracion> leeActiva(Conexion& con, int proyecto);

// Stores the sources for `modelo` when the current-year final source is chosen, else removes the model's
// configuration. Either way the model's old row goes, every row of the project stops being active and
// `modelo` becomes the project's only active "BTS" balance model; a store then inserts the new active row
// with empty values as NULL. All of it in one transaction: a failure leaves the configuration as it was.
// Raises ErrorEjecucion for a database failure, a value that is not a number or a date, or a current-year
// final source of another project.
void guarda(Conexion& con, int proyecto, const QString& modelo, const Fuentes& fuentes);

}  // namespace fuentes_datos
