#pragma once
// Which journal lines an account balance of a version counts, the same for the lead schedules, the
// working balance and the official balance files:
//  - proposed entries (marks "AJP" and "REP") count nowhere: they are the auditor's proposals, not
//    part of the client's books;
//  - the version's regularisation and closing entries (their numbers are in the version's import row)
//    count nowhere: they empty the profit-and-loss and balance-sheet accounts the balances are about;
//  - every other line counts, whatever its mark (normal, opening, posted adjustment or reclassification,
//    an empty, null or unknown mark). Posted adjustments and reclassifications ("AJU", "REC") are only
//    shown apart, in the current year's adjustments column of the lead schedule.
// The stored statements of db/data carry the SQL form below as text; the program's own reads use it.
#include <QString>
#include <QVariant>

namespace reglas_saldo {

inline QString marcaNormalizada(const QVariant& marca)
{
    return marca.isNull() || !marca.isValid() ? QString() : marca.toString().trimmed().toUpper();
}

// A proposed adjustment or reclassification.
inline bool esPropuesta(const QVariant& marca)
{
    const QString m = marcaNormalizada(marca);
    return m == QLatin1String("AJP") || m == QLatin1String("REP");
}

// A posted adjustment or reclassification.
inline bool esAjuste(const QVariant& marca)
{
    const QString m = marcaNormalizada(marca);
    return m == QLatin1String("AJU") || m == QLatin1String("REC");
}

// The condition on the mark in SQL, for the journal table under `alias` (empty: no alias). The column's
// collation ignores letter case and trailing spaces, as marcaNormalizada does.
inline QString condicionMarca(const QString& alias = {})
{
    const QString c = alias.isEmpty() ? QStringLiteral("MARCA") : alias + QStringLiteral(".MARCA");
    return QStringLiteral("(%1 IS NULL OR %1 NOT IN ('AJP', 'REP'))").arg(c);
}

}  // namespace reglas_saldo
