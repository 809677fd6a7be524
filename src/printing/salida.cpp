#include "printing/salida.h"

#include "core/errores.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace impresion {

QPageLayout disposicion(const DocumentoImpresion& doc)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       doc.orientacion() == Orientacion::Horizontal ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void pintarEn(QPainter& p, const DocumentoImpresion& doc, int desde, int hasta, double puntosPorPulgada,
              const std::function<bool()>& nueva)
{
    const double escala = puntosPorPulgada / 1440.0;
    for (int i = desde; i <= hasta; ++i) {
        if (i > desde && !nueva())
            throw ErrorEjecucion(75, QStringLiteral("No se puede empezar la página %1 de la salida.").arg(i + 1));
        p.save();
        p.scale(escala, escala);
        pintarPagina(p, doc.pagina(i));
        p.restore();
    }
}

void escribirPDF(const DocumentoImpresion& doc, const QString& ruta)
{
    if (doc.paginas() == 0)
        throw ErrorEjecucion(5, QStringLiteral("El documento no tiene páginas."));
    // The pages go to a temporary file of its own beside the chosen one, which replaces the file of that
    // name only once the whole document is written: a failed write leaves any earlier file as it was, and
    // no other file of the folder is touched.
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(ruta));
    {
        QPdfWriter pdf(&fichero);
        pdf.setResolution(1200);
        pdf.setPageLayout(disposicion(doc));
        pdf.setCreator(QStringLiteral("VELMO"));
        QPainter p;
        if (!p.begin(&pdf))
            throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(ruta));
        pintarEn(p, doc, 0, doc.paginas() - 1, pdf.resolution(), [&] { return pdf.newPage(); });
        p.end();
    }
    if (!fichero.commit())
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(ruta));
}

QImage imagenPagina(const DocumentoImpresion& doc, int pagina, int puntosPorPulgada)
{
    return imagenZona(doc, pagina, QRect(0, 0, doc.anchoPagina(), doc.altoPagina()), puntosPorPulgada);
}

QImage imagenZona(const DocumentoImpresion& doc, int pagina, const QRect& zona, int puntosPorPulgada)
{
    const double escala = puntosPorPulgada / 1440.0;
    QImage img(qCeil(zona.width() * escala), qCeil(zona.height() * escala), QImage::Format_ARGB32);
    img.setDotsPerMeterX(qRound(puntosPorPulgada / 0.0254));
    img.setDotsPerMeterY(qRound(puntosPorPulgada / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(escala, escala);
    p.translate(-zona.topLeft());
    pintarPagina(p, doc.pagina(pagina));
    return img;
}

namespace {

// Writes the workbook of `t` to `ruta`, a file of a private folder.
void escribeLibro(const TablaImpresion& t, const QString& ruta, const QString& destino)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    lxw_workbook* libro = workbook_new(nombre.constData());
    if (!libro)
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(destino));
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Hoja1");
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    QHash<QString, lxw_format*> formatos;
    auto formatoNumero = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty())
            return nullptr;
        if (!formatos.contains(f)) {
            lxw_format* x = workbook_add_format(libro);
            format_set_num_format(x, f.toUtf8().constData());
            formatos.insert(f, x);
        }
        return formatos.value(f);
    };
    lxw_row_t fila = 0;
    if (t.conCabecera) {
        for (int c = 0; c < t.columnas.size(); ++c)
            worksheet_write_string(hoja, fila, lxw_col_t(c), t.columnas[c].titulo.toUtf8().constData(), negrita);
        ++fila;
    }
    for (const auto& celdas : t.filas) {
        for (int c = 0; c < celdas.size() && c < t.columnas.size(); ++c) {
            const CeldaTabla& celda = celdas[c];
            const QVariant& v = celda.valor;
            bool numero = false;
            const int tipo = v.typeId();
            if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double ||
                tipo == QMetaType::UInt || tipo == QMetaType::ULongLong || tipo == QMetaType::Float) {
                worksheet_write_number(hoja, fila, lxw_col_t(c), v.toDouble(), formatoNumero(t.columnas[c].formato));
                numero = true;
            } else if ((tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) && v.toDate().year() >= 1900) {
                // A date stays a date of the workbook (it sorts and counts as one), shown day first; the
                // workbook has none before 1900, which stay the text shown.
                const QDateTime m = v.toDateTime();
                lxw_datetime fecha{m.date().year(), m.date().month(),  m.date().day(),
                                   m.time().hour(), m.time().minute(), double(m.time().second())};
                const bool conHora = tipo == QMetaType::QDateTime && m.time() != QTime(0, 0);
                worksheet_write_datetime(
                    hoja, fila, lxw_col_t(c), &fecha,
                    formatoNumero(conHora ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy")));
                numero = true;
            }
            if (!numero && !celda.texto.isEmpty())
                worksheet_write_string(hoja, fila, lxw_col_t(c), celda.texto.toUtf8().constData(),
                                       celda.negrita ? negrita : nullptr);
        }
        ++fila;
    }
    for (int c = 0; c < t.columnas.size(); ++c)
        worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), qMax(4.0, t.columnas[c].ancho / 120.0), nullptr);
    if (workbook_close(libro) != LXW_NO_ERROR)
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1").arg(destino));
}

}  // namespace

void escribirXlsx(const TablaImpresion& t, const QString& ruta)
{
    // The workbook library writes to a name of its own choosing only: it is built in a private folder and
    // replaces the chosen file whole, as the PDF does.
    const QString fallo = QStringLiteral("No se puede escribir el fichero %1").arg(ruta);
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        throw ErrorEjecucion(75, fallo);
    const QString temporal = carpeta.filePath(QStringLiteral("libro.xlsx"));
    escribeLibro(t, temporal, ruta);
    QFile origen(temporal);
    QSaveFile fichero(ruta);
    if (!origen.open(QIODevice::ReadOnly) || !fichero.open(QIODevice::WriteOnly))
        throw ErrorEjecucion(75, fallo);
    const QByteArray bytes = origen.readAll();
    if (fichero.write(bytes) != bytes.size() || !fichero.commit())
        throw ErrorEjecucion(75, fallo);
}

QString nombreBase(const QString& ruta)
{
    // A name that ends with a point has no suffix: the points go, or the file would end in "..pdf".
    if (ruta.endsWith(QLatin1Char('.')) && !QFileInfo(ruta).fileName().startsWith(QLatin1Char('.'))) {
        QString r = ruta;
        while (r.endsWith(QLatin1Char('.')))
            r.chop(1);
        return r;
    }
    const QString nombre = QFileInfo(ruta).fileName();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto <= 0)
        return ruta;
    const int sufijo = nombre.size() - punto - 1;
    const bool libro = nombre.mid(punto + 1).compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    if ((sufijo < 1 || sufijo > 3) && !libro)
        return ruta;
    return ruta.left(ruta.size() - sufijo - 1);
}

RangoPaginas Dame_Rango_Paginas(Rango r, int paginaMostrada, int paginas, const QString& desde, const QString& hasta)
{
    switch (r) {
        case Rango::Todo:
            return {1, paginas};
        case Rango::PaginaActual:
            return {paginaMostrada, paginaMostrada};
        case Rango::HastaActual:
            return {1, paginaMostrada};
        case Rango::DesdeActual:
            return {paginaMostrada, paginas};
        case Rango::Seleccion:
            break;
    }
    bool ok1 = false, ok2 = false;
    const int d = desde.trimmed().toInt(&ok1);
    const int h = hasta.trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || d < 1 || h > paginas || d > h)
        throw ErrorEjecucion(9,
                             QStringLiteral("Indique las páginas a imprimir con números entre 1 y %1.").arg(paginas));
    return {d, h};
}

}  // namespace impresion
