#pragma once
// The text of a PDF as a reader copies it (pdftotext). Compatibility characters are folded (NFKC): the
// printer's fonts set "fi", "fl"… as one ligature glyph, which pdftotext gives as U+FB01…, so a test
// looking for "confirmación" finds it whatever font the machine has.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace prueba {

// `opciones` go before the file (e.g. -layout, -f 2 -l 2). Empty when pdftotext is missing or fails.
inline QString textoDePdf(const QString& pdf, const QStringList& opciones = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList(opciones) << pdf << QStringLiteral("-"));
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

}  // namespace prueba
