#pragma once
// The journal amounts of a linked-document evaluation, read once per data set: one grouped read of the
// data set's version for the accounts the model names (its auxiliary accounts, the auxiliary accounts of
// its major accounts, the accounts of its lead-schedule blocks), giving per account the debit and credit of
// every line any of the model's option combinations counts, and beside them the sums of the kinds of line
// some combination leaves out, which that combination takes away. Every cell is then filled from memory.
//
// Which lines count, the same for account and lead-schedule values and as the lead schedules' columns
// count them (data set 1 is the current year, 2 the previous year, 3 and 4 the preliminary versions):
//  - proposed entries ("AJP", "REP") never;
//  - posted adjustments and reclassifications ("AJU", "REC") when the assignment asks for adjustments;
//  - every other line always: normal and opening entries ("NOR", "APE"), and an empty, null or unknown
//    mark, as the balances count them (a trial balance from the outside program's file carries no mark);
//  - the import's opening entry only when the assignment asks for it;
//  - lead-schedule values leave out the import's regularisation and closing entries; account values keep them.
//
// A major account (…_MAYOR, or a lead-schedule account of three characters) stands for its auxiliary
// accounts in the open project's plan and for the journal's accounts that begin with its code and that
// the plan does not hold yet: an import whose sub-accounts were not registered gives the same figure as
// after their registration.
#include "linkdocs/calculo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <map>
#include <optional>
#include <vector>

class Conexion;

namespace saldos_vinculados {

// The key under which account codes are compared, as the server's collation compares them (letter case
// and trailing blanks do not count).
QString clave(const QString& cuenta);

class Memoria {
public:
    // Nothing is read here: the plan, the schedules and each data set are read the first time a value
    // needs them, so that a failed read is met by the row that needed it.
    Memoria(Conexion& con, const calculo::Contexto& c, const std::vector<calculo::FilaDet>& filas);

    // Debit, credit or balance of an auxiliary account (…_SUBCTA) or of the auxiliary accounts of a major
    // account (…_MAYOR) in data set `juego`; 0 for another property or an unbound data set.
    calculo::Importe valorCuenta(int juego, const QString& propiedad, const QString& cuenta, bool apertura,
                                 bool ajustes);
    // The balance of a lead-schedule block in data set `juego`: its accounts of three characters stand for
    // their auxiliary accounts in the open project's plan, the others for themselves, each counted once.
    calculo::Importe valorSumaria(int juego, const QString& codigo, const QString& bloque, bool apertura,
                                  bool ajustes);

    // Grouped reads of the journal made so far (one per data set used).
    int lecturas() const { return lecturas_; }

private:
    struct Variante {
        bool apertura = false;
        bool ajustes = false;
        bool sumaria = false;
        auto operator<=>(const Variante&) const = default;
    };
    struct Juego {
        bool leido = false;
        std::vector<QString> sinAlta;  // keys of the accounts read that the plan does not hold
        // Of each combination of options, the pairs of sums it takes from the total (pair 0).
        std::map<Variante, std::vector<int>> variantes;
        QHash<QString, std::vector<calculo::Importe>> sumas;  // by account key: debit, credit of each pair
    };

    // What the model asks of a data set: its combinations of options and the accounts it names.
    struct Necesidad {
        std::map<Variante, std::vector<int>> variantes;
        std::vector<QString> cuentas;
        std::vector<QString> mayores;  // major accounts, whose unregistered accounts are read by their code
    };

    void leePlan();
    void leeSumarias();
    Necesidad necesidad(int n);
    // The grouped read of data set `n` without its account list and grouping; sets the pairs of sums each
    // combination takes from the total.
    QString sentencia(int n, std::map<Variante, std::vector<int>>& variantes) const;
    const Juego& juego(int n);
    // The plan's accounts a source names; its major accounts go to `mayores` when given.
    std::vector<QString> cuentasDe(const QString& propiedad, const QString& valor, const QString& bloque,
                                   std::vector<QString>* mayores = nullptr);
    // The accounts of a source in a data set already read: the plan's and the unregistered ones of its majors.
    std::vector<QString> cuentasLeidas(const Juego& j, const QString& propiedad, const QString& valor,
                                       const QString& bloque);
    std::pair<calculo::Importe, calculo::Importe> suma(const Juego& j, const Variante& v,
                                                       const std::vector<QString>& cuentas) const;

    Conexion& con_;
    const calculo::Contexto& c_;
    const std::vector<calculo::FilaDet>& filas_;
    std::optional<QHash<QString, std::vector<QString>>> hijas_;  // auxiliary accounts by parent key
    QSet<QString> enPlan_;                                        // keys of every account of the plan
    std::optional<QHash<QString, std::vector<QString>>> bloques_;  // schedule accounts by "code|block" key
    std::array<Juego, 4> juegos_;
    int lecturas_ = 0;
};

}  // namespace saldos_vinculados
