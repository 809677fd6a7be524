#pragma once
// The working-paper page frame drawn on every page of a print job: the auditor's logo, the header band
// (working paper or listing) and the footer. Positions are twips on the page, from the job's block.
#include "printing/bloque_impresion.h"
#include "printing/documento.h"

#include <QColor>
#include <QDateTime>
#include <QImage>

namespace impresion {

inline const QColor kColorEtiquetas{0x40, 0x40, 0x40};
inline const QColor kColorDatos{0, 0, 0};

struct ContextoPlantilla {
    QColor colorEtiquetas = kColorEtiquetas;
    QColor colorDatos = kColorDatos;
    int margenInferiorConfigurado = 0;  // the configuration's bottom margin, not the document's (300 more)
    QImage logotipo;                    // this job's logo; null when the job has none
    QString iniciales;                  // of the user printing
    QDateTime ahora;
    QString programa;  // "VELMO V.1.0.65"
};

// Draws the frame on the document's current page. Leaves the line colour at the label colour, the fill
// colour white, bold off after a working-paper header, and the text colour and font size as it found them.
void Pintar_Plantilla(DocumentoImpresion& doc, const BloqueImpresion& b, const ContextoPlantilla& c);

// The auditor's logo for a header kind, from USU_AUDITORES_LOGOTIPOS. Null when the auditor is not a
// number or has no logo for that kind. A stored picture that cannot be read raises ErrorEjecucion.
QImage Pintar_Logotipo(const QString& auditor, int tipo);

// The logo's size on the page in twips: its natural size, shrunk to 700 high (width in proportion) when
// it is taller.
QSize tamanoLogotipo(const QImage& logo);
QSize tamanoLogotipo(QSize natural);

// A sign-off date as the frame shows it: a date becomes "Mar/2010"; any other text stays as it is.
QString fechaFirma(const QString& texto);

// The program's name and version for the footer: executable name without extension, " V.", version.
QString nombreYVersion();

}  // namespace impresion
