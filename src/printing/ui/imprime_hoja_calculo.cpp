#include "printing/ui/imprime_hoja_calculo.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "platform/spreadsheet/workbook_io.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "printing/ui/impresora.h"
#include "printing/ui/vista_previa.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

using namespace impresion;

namespace {

// The file the caller handed over is removed however the print ends.
class BorrarAlSalir {
public:
    explicit BorrarAlSalir(QString ruta)
        : ruta_(std::move(ruta))
    {
    }
    ~BorrarAlSalir() { QFile::remove(ruta_); }
    BorrarAlSalir(const BorrarAlSalir&) = delete;
    BorrarAlSalir& operator=(const BorrarAlSalir&) = delete;

private:
    QString ruta_;
};

spreadsheet::Workbook leerLibro(const QString& ruta)
{
    if (!QFileInfo::exists(ruta))
        throw ErrorEjecucion(errores::kFicheroNoEncontrado, QStringLiteral("No existe el documento :%1").arg(ruta));
    try {
        return spreadsheet::loadWorkbook(ruta).workbook;
    } catch (const spreadsheet::Error& e) {
        throw ErrorEjecucion(errores::kTipoNoValido, e.text());
    }
}

// Prints the window's document at once; false when there is no printer (the preview then shows the
// document, without a complaint) or the printer refused it.
bool imprimirYa(NARO_FR_IMPRESION& v)
{
    const auto r = trap([&] {
        Reloj espera;
        std::unique_ptr<QPrinter> impresora = v.crearImpresora ? v.crearImpresora() : nullptr;
        if (!impresora)
            return false;
        const DocumentoImpresion& d = v.trabajo().documento();
        imprimir(d, *impresora, 1, d.paginas(), d.modoHoja());
        QApplication::processEvents();
        return true;
    });
    return r.value_or(false);
}

}  // namespace

bool Imprime_Hoja_F1(NARO_FR_IMPRESION& v, const QString& Nombre_Fich, int Hoja)
{
    Proceso p(QStringLiteral("Imprime_Hoja_F1"));
    BorrarAlSalir borrar(Nombre_Fich);
    const ImagenesCabecera imagenes = v.Pintar_Plantilla_EXCEL();
    const ContextoPlantilla& ctx = v.trabajo().contexto();
    // The busy pointer lives inside the step, so that the handler's question is asked with the normal one.
    std::optional<DocumentoImpresion> documento = trap([&] {
        Reloj espera;
        spreadsheet::Workbook libro = leerLibro(Nombre_Fich);
        DocumentoImpresion d = documentoHojaTrabajo(libro, hojasAImprimir(libro, Hoja), imagenes, ctx.iniciales,
                                                    ctx.programa, ctx.ahora, QFileInfo(Nombre_Fich).fileName());
        // Sheet mode and colour stay those of the job's configuration.
        d.setModoHoja(v.trabajo().documento().modoHoja());
        d.setColor(v.trabajo().documento().color());
        return d;
    });
    if (!documento)
        return false;
    DocumentoImpresion& destino = v.trabajo().documento();
    destino = std::move(*documento);
    v.VS->setDocumento(&destino);
    v.TBR_BARRA_Click(QStringLiteral("PRIMERA"));
    if (!G_Utilizar_Preview && imprimirYa(v)) {
        v.close();
        return true;
    }
    // The preview, and the paper that could not reach a printer, which is kept rather than lost.
    v.show();
    return true;
}

void Imprime_Hoja_Calculo(const QString& ruta, int hoja, const QString& titulo, const FirmasDocumento& firmas)
{
    BorrarAlSalir borrar(ruta);
    NARO_FR_IMPRESION* v = nullptr;
    {
        Reloj espera;
        QApplication::processEvents();
        v = Nueva_Ventana_Impresion();
        Rellena_Bloque_Hoja_Calculo(titulo, firmas);
        QApplication::processEvents();
    }
    if (!v->INICIA_IMPRESION(false)) {
        MsgBox(QStringLiteral("Error al imprimir documento. "), Boton::Aceptar, Icono::Ninguno,
               QGuiApplication::applicationDisplayName());
        v->close();
        return;
    }
    if (!Imprime_Hoja_F1(*v, ruta, hoja))
        v->close();
}
