#pragma once
// The two official balance generators. Both write the file of fichero_oficial.h for one journal version
// of a project: the normal and abridged kinds take their codes and amounts from the stored statements
// "SEL_SALDOS_BALANCE_OFICIAL_NORMAL" / "..._ABREVIADO"; the first generator sums the stored account
// balances of PRO_CON_DATOS_CUENTAS per official code of the plan's accounts. The previous-year column
// comes from the parent project's operative journal version. Widget-free: the window shows the messages.
#include "balances/fichero_oficial.h"

#include <QDate>
#include <QString>
#include <optional>

class Conexion;
class Progreso;

namespace balances_oficiales {

// The one version the user ticked, as the version list shows it.
struct VersionElegida {
    int idProyecto = 0;
    QString plan;
    QString agno;  // the year as listed
    int version = 0;
    QString descripcion;
    int padre = 0;  // the parent project of idProyecto; 0 when none
};

// The client of the project with the first address that names a province; std::nullopt when the
// project has no client row. The province code is looked up by name, "00" when not found.
std::optional<fichero_oficial::Cliente> cliente(Conexion& con, int idProyecto);
QString codigoProvincia(Conexion& con, const QString& provincia);

// The parent project's journal version for the previous-year column: its operative version (the
// latest when none is marked), with the parent's plan. Empty plan and zeros when the parent has none.
struct VersionPadre {
    QString plan;
    int agno = 0;
    int version = 0;
};
VersionPadre versionPadre(Conexion& con, int padre);

// The accounting framework the version's plan follows ("1990", "2007"): the year of the project's plan
// row; empty when the plan has no row or another year, and then its codes are taken for either framework.
QString marcoDelPlan(Conexion& con, int idProyecto, const QString& plan);

// Which framework's boxes write a file for a plan of framework `marco`: the files carry the plan's own
// official codes, so only the plan's framework (either one when it is not known) can give them.
inline bool marcoAdmitido(const QString& marco, const QString& casilla)
{
    return marco.isEmpty() || marco == casilla;
}

enum class Tipo { Normal, Abreviado, Primero };

struct Resultado {
    bool sinCliente = false;  // no client row: nothing was written
    QString ruta;             // the file written
    int detalles = 0;         // detail records written
};

// Writes the file of `tipo` for `v` into fichero_oficial::carpeta(pathLocal), dated `hoy`. The whole
// file is built first and then written under its name in one step (fichero_oficial::escribe). Reports
// one step per code to `progreso`. Raises ErrorEjecucion (database or file).
Resultado generar(Conexion& con, const VersionElegida& v, Tipo tipo, const QString& pathLocal, const QDate& hoy,
                  Progreso& progreso);

}  // namespace balances_oficiales
