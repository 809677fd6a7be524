#pragma once
// The official balance files: one header record (type 1, 276 characters) naming the client and the year,
// then one detail record (type 2, 52 characters) per official code with the chosen and the previous
// year's amounts in whole cents. Fixed width, one byte per character (Windows-1252), CR LF after every
// line. Widget-free.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace fichero_oficial {

// Amounts are exact: integer cents.
using Centimos = std::int64_t;

// The client's identification as the header carries it; empty values become the fill of their field.
struct Cliente {
    QString nif, razonSocial, domicilio, municipio, cp, telefono;
    QString codigoProvincia = QStringLiteral("00");
};

// Field rules: text left-aligned cut to the width; digits right-aligned, zero-filled, keeping the
// rightmost characters.
QString texto(const QString& valor, int ancho);
QString digitos(const QString& valor, int ancho);

// The 276-character header record.
QString cabecera(const Cliente& c, int agno);
// The code field (six characters); "000000" means the code yields no detail record.
QString campoCodigo(const QString& codigo);
// Sign ("-" below zero, "+" otherwise) and fifteen digits of the absolute amount in cents.
QString campoImporte(Centimos importe);
// The 52-character detail record of a code whose field is not "000000".
QString detalle(const Cliente& c, int agno, const QString& codigo, Centimos actual, Centimos anterior);

// The file name: prefix ("BO_NORMAL", "BO_ABREVIADO", "BOA"), project as 10 digits, the year as listed,
// the plan code, the version as 2 digits and the date as DDMMYYYY, joined by "_", then the extension
// (".asc", ".txt"). Characters a file name cannot hold ("/", "\", ":" and the like) in the plan code
// become "_", so a plan code never moves the file out of its folder.
QString nombre(const QString& prefijo, int idProyecto, const QString& agno, const QString& plan, int version,
               const QDate& fecha, const QString& extension);

// The export folder under the local data folder: `pathLocal` + "Exportacion/".
QString carpeta(const QString& pathLocal);

// Writes `lineas` to `ruta` whole: the folder is created, the lines go to a temporary file beside it
// (Windows-1252, a character the page lacks as "?", CR LF after each line) that then replaces `ruta`,
// so a failure never leaves a half-written file under the announced name and an earlier file of that
// name stays until the new one is complete. Raises ErrorEjecucion (path not valid) on failure.
void escribe(const QString& ruta, const QStringList& lineas);

}  // namespace fichero_oficial
