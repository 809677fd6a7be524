#include "salida_pdf.h"

#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QPrinter>
#include <QProcess>
#include "support/texto_pdf.h"

namespace {
QString ejecuta(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

SalidaPdf::SalidaPdf(QString ruta)
    : ruta_(std::move(ruta))
{
    enlace_ = QObject::connect(&WindowRegistry::instance(), &WindowRegistry::windowLoaded,
                               [this](QWidget* w, const QString& nombre) {
                                   if (nombre != QLatin1String("NARO_FR_IMPRESION"))
                                       return;
                                   static_cast<NARO_FR_IMPRESION*>(w)->crearImpresora = [r = ruta_] {
                                       auto p = std::make_unique<QPrinter>();
                                       p->setOutputFormat(QPrinter::PdfFormat);
                                       p->setOutputFileName(r);
                                       return p;
                                   };
                               });
}

SalidaPdf::~SalidaPdf()
{
    QObject::disconnect(enlace_);
}

QString SalidaPdf::texto() const
{
    return prueba::textoDePdf(ruta_);
}

QStringList SalidaPdf::imagenes() const
{
    // Two header lines come before the images.
    return ejecuta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ruta_})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}
