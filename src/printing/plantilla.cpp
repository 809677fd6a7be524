#include "printing/plantilla.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace impresion {

namespace {

// The frame's reference value is centred in its box.
constexpr Qt::Alignment kAlineacionReferencia = Qt::AlignHCenter | Qt::AlignTop;

void textoPlantilla(DocumentoImpresion& d, int x, int y, int ancho, int alto, const QString& t, bool ajuste = true)
{
    d.texto(QRect(x, y, ancho, alto), t, ajuste);
}

void cabeceraPapelTrabajo(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c, int lm, int tm,
                          int r)
{
    const int l = r - 5000;
    auto valor = [&](int x, int y, int ancho, int alto, const QString& t) {
        d.colorTexto = c.colorDatos;
        textoPlantilla(d, x, y, ancho, alto, t, false);
        d.colorTexto = c.colorEtiquetas;
    };

    const QRect caja1(r - 2500, tm - 920, 2500, 250);
    d.caja(caja1);
    d.colorTexto = c.colorDatos;
    textoPlantilla(d, caja1.left() + 800, caja1.top() + 50, 2000, 300, QStringLiteral("Referencia"));
    const QRect caja3(r - 2500, tm - 670, 2500, 600);
    d.caja(caja3);
    d.colorTexto = c.colorDatos;
    d.fuente.negrita = true;
    const Qt::Alignment alineacion = d.alineacion;
    d.alineacion = kAlineacionReferencia;
    textoPlantilla(d, caja3.left() + 100, caja3.top() + 200, 2400, 300, b.Referencia, false);
    d.alineacion = alineacion;
    d.fuente.negrita = false;
    d.colorTexto = c.colorEtiquetas;

    const QRect caja5(r - 4000, tm - 20, 4000, 1000);
    d.caja(caja5);
    const int x5 = caja5.left(), y5 = caja5.top();
    textoPlantilla(d, x5 + 150, y5 + 200, 2000, 1000, QStringLiteral("Preparado por: "));
    valor(x5 + 1500, y5 + 200, 700, 1000, b.Ini_Preparado);
    textoPlantilla(d, x5 + 2200, y5 + 200, 2000, 1000, QStringLiteral("Fecha: "));
    valor(x5 + 2850, y5 + 200, 1000, 1000, fechaFirma(b.Fecha_Preparado));
    textoPlantilla(d, x5 + 150, y5 + 600, 2000, 1000, QStringLiteral("Revisado por: "));
    valor(x5 + 1500, y5 + 600, 700, 1000, b.Ini_Revisado);
    textoPlantilla(d, x5 + 2200, y5 + 600, 2000, 1000, QStringLiteral("Fecha: "));
    valor(x5 + 2850, y5 + 600, 1000, 1000, fechaFirma(b.Fecha_Revisado));

    textoPlantilla(d, lm, tm - 120, l - 2000, 500, QStringLiteral("Cliente: "));
    valor(lm + 1200, tm - 150, l - 2300, 500, b.Cliente);
    d.linea(lm, tm + 50, l, tm + 50);
    textoPlantilla(d, lm, tm + 175, l, 500, QStringLiteral("Examen al: "));
    valor(lm + 1200, tm + 150, l - 2300, 500, b.Fecha_Examen);
    d.linea(lm, tm + 350, l, tm + 350);
    textoPlantilla(d, lm, tm + 475, l, 500, QStringLiteral("Título: "));
    valor(lm + 1200, tm + 450, l - 2300, 500, b.Titulo);
    d.linea(lm, tm + 650, l, tm + 650);
    valor(lm + 1200, tm + 750, l - 2300, 500, b.Titulo_2);
    d.linea(lm, tm + 950, l, tm + 950);
    d.linea(lm, tm + 1200, r, tm + 1200);
    d.linea(lm, tm + 1240, r, tm + 1240);
}

void cabeceraListado(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c, int lm, int tm, int r)
{
    const int l2 = r - lm - 1000;
    textoPlantilla(d, lm, tm + 200, l2, 500, QStringLiteral("Título:  "), false);
    d.colorTexto = c.colorDatos;
    textoPlantilla(d, lm + 800, tm + 160, l2, 500, QStringLiteral("  ") + b.Descripcion, true);
    d.colorTexto = c.colorEtiquetas;
    d.linea(lm, tm + 500, r, tm + 500);
    d.linea(lm, tm + 540, r, tm + 540);
}

void pie(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c, int lm, int r, int h)
{
    const int bmc = c.margenInferiorConfigurado;
    d.linea(lm, h - bmc + 50, r, h - bmc + 50);
    d.linea(lm, h - bmc + 90, r, h - bmc + 90);
    d.colorTexto = c.colorEtiquetas;
    if (b.Con_Fecha)
        textoPlantilla(d, lm, h - 1150, 4000, 1000,
                       c.ahora.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                           c.ahora.time().toString(QStringLiteral("HH:mm:ss")));
    if (b.Con_Usuario)
        textoPlantilla(d, lm, h - 1000, 4000, 1000, QStringLiteral("Usuario: ") + c.iniciales);
    if (b.Con_Version)
        textoPlantilla(d, lm, h - 850, 4000, 1000, c.programa);
}

}  // namespace

void Pintar_Plantilla(DocumentoImpresion& d, const BloqueImpresion& b, const ContextoPlantilla& c)
{
    const QColor colorEntrada = d.colorTexto;
    const double tamanoEntrada = d.fuente.puntos;
    d.colorLinea = c.colorEtiquetas;
    d.colorRelleno = Qt::white;
    d.colorTexto = c.colorEtiquetas;
    d.fuente.puntos = 8;

    const int w = d.anchoPagina(), h = d.altoPagina();
    const int lm = d.margenIzquierdo, tm = d.margenSuperior, r = w - d.margenDerecho;

    // A job without a logo of its own draws none: never the picture of an earlier job.
    if (b.Con_Logotipo && !c.logotipo.isNull())
        d.imagen(c.logotipo, QRect(QPoint(1150, 300), tamanoLogotipo(c.logotipo)));

    if (b.Con_Cabecera) {
        d.fuente.puntos = 8;
        if (b.Tipo == 1)
            cabeceraPapelTrabajo(d, b, c, lm, tm, r);
        else if (b.Tipo == 2)
            cabeceraListado(d, b, c, lm, tm, r);
    }
    if (b.Con_Pie) {
        d.fuente.puntos = 8;
        pie(d, b, c, lm, r, h);
    }
    d.colorRelleno = Qt::white;
    d.colorLinea = c.colorEtiquetas;
    d.colorTexto = colorEntrada;
    d.fuente.puntos = tamanoEntrada;
}

QImage Pintar_Logotipo(const QString& auditor, int tipo)
{
    bool numerico = false;
    const qlonglong id = auditor.trimmed().toLongLong(&numerico);
    if (!numerico)
        return {};
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT * FROM USU_AUDITORES_LOGOTIPOS WHERE ID= ? AND TIPO_PLANTILLA= ?"), {id, tipo});
    if (!rs.estaAbierto() || rs.Eof())
        return {};
    const QByteArray bytes = rs.Fields(QStringLiteral("LOGOTIPO")).toByteArray();
    const QString formato = rs.Fields(QStringLiteral("FORMATO")).toString().trimmed();
    rs.Close();
    if (bytes.isEmpty())
        return {};
    QImage logo;
    // The stored format names the picture's kind; the bytes decide when it is missing or wrong.
    if (!logo.loadFromData(bytes, formato.toLatin1().toUpper().constData()) && !logo.loadFromData(bytes))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("El logotipo del auditor %1 no es una imagen legible.").arg(id));
    return logo;
}

QSize tamanoLogotipo(QSize natural)
{
    if (natural.height() > 700) {
        const float ancho = float(natural.width()) * 700.0f / float(natural.height());
        return QSize(qRound(ancho), 700);
    }
    return natural;
}

QSize tamanoLogotipo(const QImage& logo)
{
    // A picture without a resolution of its own is taken at 96 dots per inch, 15 twips to the dot.
    const double dpiX = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = logo.dotsPerMeterY() > 0 ? logo.dotsPerMeterY() * 0.0254 : 96.0;
    return tamanoLogotipo(QSize(qRound(logo.width() * 1440.0 / dpiX), qRound(logo.height() * 1440.0 / dpiY)));
}

QString fechaFirma(const QString& texto)
{
    static const char* const meses[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                        "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    const QString t = texto.trimmed();
    QDate f;
    for (const char* patron : {"d/M/yyyy", "dd/MM/yyyy", "yyyy-MM-dd", "d-M-yyyy"}) {
        f = QDate::fromString(t, QString::fromLatin1(patron));
        if (f.isValid())
            break;
    }
    if (!f.isValid())
        return texto;
    return QString::fromLatin1(meses[f.month() - 1]) + QLatin1Char('/') + QString::number(f.year());
}

QString nombreYVersion()
{
    const QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString version = G_Version.isEmpty() ? QString::fromLatin1(velmo::kVersion) : G_Version;
    QStringList partes;
    for (const QString& n : version.split(QLatin1Char('.')))
        partes << QString::number(n.toInt());
    return nombre + QStringLiteral(" V.") + partes.join(QLatin1Char('.'));
}

}  // namespace impresion
