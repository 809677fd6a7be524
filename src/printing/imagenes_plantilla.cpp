#include "printing/imagenes_plantilla.h"

#include "core/errores.h"
#include "printing/salida.h"

#include <QDir>
#include <QFile>

namespace impresion {

namespace {

constexpr int kPuntosPorPulgada = 200;

DocumentoImpresion hojaApaisada(const ContextoPlantilla& c)
{
    DocumentoImpresion d;
    d.setOrientacion(Orientacion::Horizontal);
    d.fuente.nombre = QStringLiteral("Verdana");
    d.fuente.puntos = 8;
    d.colorLinea = c.colorEtiquetas;
    d.colorRelleno = Qt::white;
    d.colorTexto = c.colorEtiquetas;
    d.empezar();
    return d;
}

void dibujarUno(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c)
{
    const int w = d.anchoPagina();
    auto valor = [&](int x, int y, int ancho, const QString& t) {
        d.colorTexto = c.colorDatos;
        d.texto(QRect(x, y, ancho, 1000), t, false);
        d.colorTexto = c.colorEtiquetas;
    };
    d.colorLinea = Qt::white;
    d.caja(QRect(w - 5100, -950, 5000, 3000));
    d.colorLinea = c.colorEtiquetas;
    d.caja(QRect(w - 2600, 80, 2500, 250));
    d.colorTexto = c.colorDatos;
    d.texto(QRect(w - 1800, 130, 2000, 300), QStringLiteral("Referencia"));
    d.caja(QRect(w - 2600, 330, 2500, 600));
    const Qt::Alignment alineacion = d.alineacion;
    d.fuente.negrita = true;
    d.alineacion = Qt::AlignHCenter | Qt::AlignTop;
    d.texto(QRect(w - 2500, 530, 2400, 300), b.Referencia, false);
    d.alineacion = alineacion;
    d.colorTexto = c.colorEtiquetas;
    d.fuente.negrita = false;
    d.caja(QRect(w - 4100, 980, 4000, 1000));
    d.texto(QRect(w - 3950, 1180, 2000, 1000), QStringLiteral("Preparado por: "));
    valor(w - 2600, 1180, 700, b.Ini_Preparado);
    d.texto(QRect(w - 1900, 1180, 2000, 1000), QStringLiteral("Fecha: "));
    valor(w - 1250, 1180, 1000, fechaFirma(b.Fecha_Preparado));
    d.texto(QRect(w - 3950, 1580, 2000, 1000), QStringLiteral("Revisado por: "));
    valor(w - 2600, 1580, 700, b.Ini_Revisado);
    d.texto(QRect(w - 1900, 1580, 2000, 1000), QStringLiteral("Fecha: "));
    valor(w - 1250, 1580, 1000, fechaFirma(b.Fecha_Revisado));
}

void dibujarDos(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c)
{
    const int w = d.anchoPagina();
    const int l = w - 8000;
    auto valor = [&](int x, int y, int ancho, const QString& t) {
        d.colorTexto = c.colorDatos;
        d.texto(QRect(x, y, ancho, 500), t, false);
        d.colorTexto = c.colorEtiquetas;
    };
    d.texto(QRect(0, 780, l - 2000, 500), QStringLiteral("Cliente: "));
    valor(1200, 750, l - 2300, b.Cliente);
    d.linea(0, 950, l, 950);
    d.texto(QRect(0, 1075, l, 500), QStringLiteral("Examen al: "));
    valor(1200, 1050, l - 2300, b.Fecha_Examen);
    d.linea(0, 1250, l, 1250);
    d.texto(QRect(0, 1375, l, 500), QStringLiteral("Título: "));
    valor(1200, 1350, l - 2300, b.Titulo);
    d.linea(0, 1550, l, 1550);
    valor(1200, 1650, l - 2300, b.Titulo_2);
    d.linea(0, 1850, l, 1850);
    d.linea(0, 2100, w, 2100);
    d.linea(0, 2140, w, 2140);
    // Only a job that asked for the logo carries one: never the picture of an earlier job.
    if (b.Con_Logotipo && !c.logotipo.isNull())
        d.imagen(c.logotipo, QRect(QPoint(10, 10), tamanoLogotipo(c.logotipo)));
}

void dibujarTres(DocumentoImpresion& d)
{
    const int w = d.anchoPagina();
    d.linea(0, 100, w, 100);
    d.linea(0, 140, w, 140);
}

// The picture of the part of a page given in twips.
QImage recorte(const DocumentoImpresion& d, const QRect& zona)
{
    return imagenZona(d, 0, zona, kPuntosPorPulgada);
}

void guardar(const QImage& img, const QString& ruta)
{
    if (!img.save(ruta, "PNG"))
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(ruta));
}

}  // namespace

std::array<DocumentoImpresion, 3> documentosPlantillaExcel(const BloqueImpresion& b, const ContextoPlantilla& c)
{
    std::array<DocumentoImpresion, 3> docs{hojaApaisada(c), hojaApaisada(c), hojaApaisada(c)};
    dibujarUno(docs[0], b, c);
    dibujarDos(docs[1], b, c);
    dibujarTres(docs[2]);
    for (auto& d : docs)
        d.terminar();
    return docs;
}

ImagenesCabecera Pintar_Plantilla_EXCEL(const BloqueImpresion& b, const ContextoPlantilla& c, const QString& carpeta)
{
    const QDir dir(carpeta);
    ImagenesCabecera r{dir.filePath(QStringLiteral("UNO.png")), dir.filePath(QStringLiteral("DOS.png")),
                       dir.filePath(QStringLiteral("TRES.png"))};
    if (!b.Con_Cabecera) {
        for (const QString& f : {r.uno, r.dos, r.tres})
            QFile::remove(f);
        return {};
    }
    const auto docs = documentosPlantillaExcel(b, c);
    const int w = docs[0].anchoPagina();
    guardar(recorte(docs[0], QRect(w - 5100, 0, 5100, 2050)), r.uno);
    guardar(recorte(docs[1], QRect(0, 0, w, 2200)), r.dos);
    guardar(recorte(docs[2], QRect(0, 0, w, 240)), r.tres);
    return r;
}

}  // namespace impresion
