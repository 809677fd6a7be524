#pragma once
// Adding and changing one element of a plan: a lead schedule, a sub-schedule (code and block), a ledger
// account or an auxiliary account. A save either refuses with the user's message and writes nothing,
// or writes every row of the element (header and link rows) in one transaction.
#include "accounting/arbol_plan.h"

#include <QVariant>
#include <optional>

namespace elementos_plan {

enum class Tipo { Sumaria, SumariaII, Mayor, Auxiliar };

// The kind added under the node of `clave` (by its second character: "1" a sub-schedule, "2" a ledger
// account, "3"/"4" an auxiliary account, anything else a lead schedule), and the kind of the node itself.
Tipo tipoAlta(const QString& clave);
Tipo tipoModificacion(const QString& clave);

struct Elemento {
    QString codigo{};       // trimmed
    QString descripcion{};  // trimmed
    QString bloque{};       // sub-schedules only
    QVariant tipoCta{};     // a code of APP_TIPO_CUENTAS, or NULL
    int saldoEsperado = 1;
    friend bool operator==(const Elemento&, const Elemento&) = default;
};

inline const QString kYaExiste = QStringLiteral("La Cta./Ref ya existe en el plan contable de este proyecto.");

// The first refusal of the typed values, in the order the window checks them, or an empty string.
QString validar(Tipo tipo, const Elemento& e);

// Adds the element under the node of `claveSeleccionada`. Refusals (returned, nothing written): the
// fields of `validar`, a code already in the plan (lead schedule per group, sub-schedule per group and
// block, account per class), and for a ledger account another ledger account whose code begins with
// the new one or is a beginning of it of two characters or more (572 blocks 57 and 5; 57 blocks 572).
// A new lead schedule also clears link rows left under its code in the group.
QString alta(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& claveSeleccionada,
             const Elemento& e);

// The node of an element just added: key from the level's counter (raised), text with the name as typed.
arbol_plan::Nodo nodoAlta(Tipo tipo, const QString& claveSeleccionada, const Elemento& e, const QString& nombreTecleado,
                          arbol_plan::Contadores& c);

// The stored values of the element of `clave` (parent node key `clavePadre`), or none when its row is gone.
std::optional<Elemento> leer(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& clave,
                             const QString& clavePadre);

// Rewrites the element of `clave` with the values of `e`: a lead schedule's header and its links; a
// sub-schedule's header, its account links and its link to the parent; a ledger account's row, its link
// row in the current group and the CTA_PADRE of its auxiliary accounts; an auxiliary account's row.
// Refuses (returned, nothing written) a new code that another element of the kind already has, and, with
// `leido` (the element as the window read it), an element another session changed since: its row, locked,
// no longer holds those values; the refusal names who saved it. Raises ErrorEjecucion when the element's row
// is gone.
QString modificar(Conexion& con, const planes_contables::Contexto& ctx, Tipo tipo, const QString& clave,
                  const QString& clavePadre, const Elemento& e, const std::optional<Elemento>& leido = std::nullopt);

// The journal lines of the project that a ledger account's new code takes out of the group's lead
// schedules: a schedule reaches the journal's accounts by its ledger codes as their start, so the lines of
// accounts that begin with `viejo` and not with `nuevo` stop counting there. 0 for a template plan, an
// unchanged code, or a ledger account no sub-schedule of the group holds. Raises ErrorEjecucion.
long long apuntesFueraDeSumarias(Conexion& con, const planes_contables::Contexto& ctx, const QString& viejo,
                                 const QString& nuevo);

// The key of the changed node: the code (and block) piece of the old key replaced by the new one.
QString claveModificada(Tipo tipo, const QString& clave, const Elemento& e);
QString textoNodo(Tipo tipo, const Elemento& e);

// The account types as (code, description), in code order.
QVector<std::pair<QString, QString>> tiposCuenta(Conexion& con);

}  // namespace elementos_plan
