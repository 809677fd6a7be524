#include "printing/ui/impresora.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "printing/salida.h"

#include <QPainter>
#include <QPrinterInfo>

namespace impresion {

void imprimir(const DocumentoImpresion& doc, QPrinter& impresora, int desde, int hasta, ModoHoja modo)
{
    if (desde < 1 || hasta > doc.paginas() || desde > hasta)
        throw ErrorEjecucion(9, QStringLiteral("Las páginas %1 a %2 no están en el documento.").arg(desde).arg(hasta));
    impresora.setPageLayout(disposicion(doc));
    impresora.setFullPage(true);
    impresora.setCopyCount(1);
    impresora.setColorMode(doc.color() ? QPrinter::Color : QPrinter::GrayScale);
    impresora.setDuplex(duplexImpresora(modo));
    QPainter p;
    if (!p.begin(&impresora))
        throw ErrorEjecucion(482, QStringLiteral("La impresora no acepta el documento."));
    pintarEn(p, doc, desde - 1, hasta - 1, impresora.resolution(), [&] { return impresora.newPage(); });
    if (!p.end())
        throw ErrorEjecucion(482, QStringLiteral("La impresora no acepta el documento."));
}

std::unique_ptr<QPrinter> impresoraDelSistema()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return nullptr;
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

void avisarSinImpresora()
{
    MsgBox(QStringLiteral("No hay ninguna impresora disponible."), Boton::Aceptar, Icono::Exclamacion);
}

QPrinter::DuplexMode duplexImpresora(ModoHoja modo)
{
    switch (modo) {
        case ModoHoja::UnaCara:
            return QPrinter::DuplexNone;
        case ModoHoja::DobleCaraH:
            return QPrinter::DuplexShortSide;
        case ModoHoja::DobleCaraV:
            break;
    }
    return QPrinter::DuplexLongSide;
}

}  // namespace impresion
