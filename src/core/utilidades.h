#pragma once
// The utility operations every area calls: tokens of delimited text, text replacement, SQL date literals,
// folder creation and the settings-file reader and writer.
//
// Failures are raised as ErrorEjecucion (core/errores.h); the calling procedure runs them under trap().
#include <QString>
#include <QVariant>

// Finds the first occurrence of `prefijo` that is followed by a code and hands back the code without the
// prefix. A code is a run of letters, digits and "_"; an occurrence with no code after it is not a token
// (so "@SQL_ " alone never matches and a caller that replaces "@SQL_" + token cannot eat other prefixes).
void Busca_Token(const QString& texto, QString& token, const QString& prefijo, bool& encontrado);

// A complete SQL date literal for `fecha` (a QDate, a QDateTime, or text as dd/mm/yyyy, dd/mm/yyyy hh:mm[:ss],
// yyyy-mm-dd or yyyy-mm-dd hh:mm[:ss]):
//   0  'yyyy-mm-dd hh:mm:ss'   date and time (midnight when the value has no time)
//   1  'yyyy-mm-dd'
//   3  'yyyy-mm-dd'            the whole day, so "today BETWEEN FECHA_INICIO AND FECHA_FIN" holds on the last day
//   4  yyyy-mm-dd hh:mm:ss     no quotes: the value of a DATETIME field or of a bulk-load file column
// An empty or null value gives NULL for 0, 1 and 3, which compares equal to no row. A value that is not a date
// raises ErrorEjecucion 13; any other format code raises ErrorEjecucion 5.
QString Formatea_Fecha_SQL(const QVariant& fecha, int formato);

// `texto` as the literal part of a LIKE pattern: backslash, "%" and "_" escaped with LIKE's default escape
// character (the backslash), so typed text matches itself; the caller adds its own wildcards.
QString Escapa_Like(const QString& texto);

// `texto` without accents and in case-folded form, as the server's case- and accent-blind collation
// compares it ("Conciliación" and "CONCILIACION" fold alike).
QString Pliega_Texto(const QString& texto);

// True when the folder exists afterwards (already there or created with its missing parents).
bool Crea_Directorio(const QString& ruta);

// The n-th field (from 1) of `texto` split at `separador`; empty beyond the last field. Fields are cut at
// non-overlapping occurrences from the left, the same ones Cuenta_Tokens counts.
QString Dame_Token(const QString& texto, int n, const QString& separador);

// The number of separators in `texto`: one less than its fields, so field Cuenta_Tokens + 1 is the last one.
int Cuenta_Tokens(const QString& texto, const QString& separador);

// `texto` with every occurrence of `buscado` replaced; inserted text is not searched again.
QString Reemplaza_Texto(const QString& texto, const QString& buscado, const QString& reemplazo);

// The settings file: "[SECCION]" lines and "clave=valor" lines in UTF-8. Sections and keys are matched
// without regard to case and to surrounding blanks; the first section and the first key of a name win.
//
// Lee_INI returns the key's value, or `defecto` when the key or the file is missing; with `escribir` it also
// stores a missing key with `defecto`. Escribe_INI stores one key, creating the section and the file when
// missing. Both leave every other line as it was and replace the file in one step (a crash leaves the old
// file or the new one, never half of one). A file that cannot be read or is not UTF-8 text raises
// ErrorEjecucion 75 and is never written; so does a file that cannot be written. A section, key or value
// that would break the line structure or the text (control characters other than the tab, "=" or "[" in a
// key, "]" in a section) raises 5 and nothing is written.
QString Lee_INI(const QString& seccion, const QString& clave, const QString& defecto, const QString& ruta,
                bool escribir);
void Escribe_INI(const QString& seccion, const QString& clave, const QString& valor, const QString& ruta);

// Many keys in one reading of the file: the values in the order of `claves`, the missing keys marked
// `escribir` stored with their defaults in one write. Errors as Lee_INI.
struct ClaveINI {
    QString seccion;
    QString clave;
    QString defecto;
    bool escribir = false;
};
QStringList Lee_INI(const QString& ruta, const QList<ClaveINI>& claves);
