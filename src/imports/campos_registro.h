#pragma once
// One record of an import file as bytes. The file is single-byte Windows-1252, so a character is a byte:
// a field is cut, trimmed, tested and converted without decoding the whole record, and only a value that
// goes to the database as text or into a message is decoded. The fast tests here accept only the plain
// forms (digits, a sign, the one decimal mark; digits and separators of a date); whatever they refuse is
// judged again by the full readings (numeroExacto, the date formats), so both always agree.
#include <QByteArray>
#include <QString>

namespace importacion::campos {

struct Trozo {
    const char* p = nullptr;
    qsizetype n = 0;
};

// Without the blanks that trimming the decoded text removes (tab to CR, space, no-break space).
Trozo recorta(Trozo t);
// The decoded text.
QString texto(Trozo t);
// The value as UTF-8, appended to `out`.
void aUtf8(Trozo t, QByteArray& out);
bool esAscii(Trozo t);

// A trimmed amount made only of an optional sign, digits and `marca` followed by digits, appended to
// `out` (when given) as plain text ("-1234.5"); false, with `out` unchanged, for any other form.
bool numeroSimple(Trozo t, char marca, QByteArray* out);
// The date of a trimmed value at the mask's positions (from 0) of YYYY, MM and DD, appended to `out`
// (when given) as YYYY-MM-DD; false when the digits are missing or the date is not in the calendar.
bool fechaMascara(Trozo t, int posAgno, int posMes, int posDia, QByteArray* out);
// A trimmed date written day, month and year of four digits with one separator ('/', '-' or '.').
bool fechaDiaMesAgno(Trozo t);

}  // namespace importacion::campos
