#pragma once
// The quarterly audit-fee tax return of one auditor on the official form "Modelo 02": the reports the
// auditor issued in the quarter counted in two fee bands, priced per report, and the texts of the form at
// their positions on the pre-printed page.
#include "printing/documento.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace tasa_auditoria {

// Fee per report in cents, by band: fees up to 30000 euros, and above.
inline constexpr qint64 kTasaTramo1 = 8832;
inline constexpr qint64 kTasaTramo2 = 17565;

struct Auditor {
    QString id;
    QString nombre;  // an individual's name and surnames, a firm's company name
};

// The auditors valid on the server's date, in the order the server returns them.
QVector<Auditor> auditoresVigentes();

struct Periodo {
    QDate desde;
    QDate hasta;
};
// First and last day of quarter 1..4 of the year.
Periodo periodoTrimestre(int anio, int trimestre);

struct DatosTasa {
    QString nif, roac;
    QString domicilio, numero, escalera, puerta, piso, telefono, municipio, provincia, cp;
    int c1 = 0;
    int c2 = 0;
    qint64 a1 = 0;  // cents
    qint64 a2 = 0;
};

// Counts the reports of the auditor's projects issued in the quarter (a project whose fee is unknown
// counts in no band) and reads the auditor's identification and the first of the auditor's own addresses.
DatosTasa calcular(int auditor, int anio, int trimestre);

struct EntradaTasa {
    QString nombreAuditor;
    QString textoTrimestre;  // "2º Trimestre"
    QDate fechaFirma;
    QString firmante;
    QString cuenta[4];
    bool efectivo = true;
};

// "##,##0.00" with the Spanish separators: 1234567 cents gives "12.345,67".
QString importe(qint64 centimos);
// "3 de Mayo de 2010".
QString fechaEnLetra(const QDate& f);

// The form: 27 texts at their positions, font size 8, no wrap.
impresion::DocumentoImpresion documento(const EntradaTasa& e, const DatosTasa& d);

}  // namespace tasa_auditoria
