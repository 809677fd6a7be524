#include "printing/impresion_hojas.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "printing/bloque_impresion.h"
#include "printing/paginas_hoja.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace impresion {

namespace {

constexpr int kNumerosTemporales = 10000;

// Margins of a printed working paper in inches, as the spreadsheet's page set-up takes them.
constexpr double kMargenLateral = 0.511811023622047;   // 1.3 cm
constexpr double kMargenSuperior = 2.08661417322835;   // 5.3 cm, room for the frame's header band
constexpr double kMargenInferior = 0.984251968503937;  // 2.5 cm
constexpr double kMargenCabecera = 0.511811023622047;  // 1.3 cm
constexpr double kMargenPie = 0.393700787401575;       // 1.0 cm

const QString kFuentePie = QStringLiteral("&\"Verdana,Normal\"&8");

QString codigoSeguro(const QString& codigo)
{
    QString r;
    for (const QChar c : codigo)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c != QLatin1Char(':') && c.isPrint())
            r += c;
    return r;
}

}  // namespace

QString nombreTemporal(const QString& codigoUsuario, const QString& carpeta)
{
    const QString base = codigoSeguro(codigoUsuario) + QStringLiteral("_Temp_");
    const QDir dir(carpeta);
    const int inicio = int(QRandomGenerator::global()->bounded(kNumerosTemporales));
    for (int i = 0; i < kNumerosTemporales; ++i) {
        const QString nombre = base + QString::number((inicio + i) % kNumerosTemporales);
        if (!QFileInfo::exists(dir.filePath(nombre + kExtensionLibroTemporal)))
            return nombre;
    }
    throw ErrorEjecucion(58, QStringLiteral("No queda ningún nombre libre para el libro temporal en %1").arg(carpeta));
}

QString Dame_Nombre_Temporal()
{
    return nombreTemporal(G_Usuario.CODIGO, G_Path_Exportacion);
}

QString Dame_Nombre_Cliente()
{
    Proceso p(QStringLiteral("Dame_Nombre_Cliente"));
    bool numero = false;
    const qlonglong proyecto = G_Proyecto.ID.trimmed().toLongLong(&numero);
    if (!numero || proyecto == 0)
        return {};
    Recordset rs = Consulta_Controlada(QStringLiteral("select nombre,apellidos,razon_social from usu_clientes a, "
                                                      "usu_proyectos b  where a.id = b.cliente and b.id=?"),
                                       {proyecto});
    if (!rs.estaAbierto() || rs.Eof())
        return {};
    const QVariant razon = rs.Fields(QStringLiteral("razon_social"));
    if (!razon.isNull())
        return razon.toString().toUpper();
    return (rs.Fields(QStringLiteral("nombre")).toString() + QLatin1Char(' ') +
            rs.Fields(QStringLiteral("apellidos")).toString())
        .toUpper();
}

void Rellena_Bloque_Hoja_Calculo(const QString& titulo, const FirmasDocumento& firmas)
{
    Rellena_Bloque_Papel_Proyecto(titulo);
    G_Imp_Salida = 2;
    G_Imp_Cliente = Dame_Nombre_Cliente();
    G_Imp_Referencia = firmas.Referencia;
    G_Imp_Ini_Revisado = firmas.Ini_Revisado;
    G_Imp_Fecha_Revisado = firmas.Fecha_Revisado;
    G_Imp_Ini_Preparado = firmas.Ini_Preparado;
    G_Imp_Fecha_Preparado = firmas.Fecha_Preparado;
}

QVector<int> hojasAImprimir(const spreadsheet::Workbook& libro, int hoja)
{
    if (hoja == 0) {
        QVector<int> todas;
        for (int s = 0; s < libro.sheetCount(); ++s)
            todas.append(s);
        return todas;
    }
    if (hoja < 0 || hoja > libro.sheetCount())
        throw ErrorEjecucion(9, QStringLiteral("El libro no tiene la hoja %1.").arg(hoja));
    return {hoja - 1};
}

spreadsheet::PageSetup paginaHojaTrabajo(const spreadsheet::PageSetup& actual, const ImagenesCabecera& imagenes,
                                         const QString& iniciales, const QString& programa)
{
    spreadsheet::PageSetup p;
    p.landscape = actual.landscape;
    const QString imagen = QStringLiteral("&G");
    p.leftHeader = imagen;
    p.rightHeader = imagen;
    p.leftHeaderPicture = imagenes.dos;
    p.rightHeaderPicture = imagenes.uno;
    p.centerFooterPicture = imagenes.tres;
    p.leftMargin = kMargenLateral;
    p.rightMargin = kMargenLateral;
    p.topMargin = kMargenSuperior;
    p.bottomMargin = kMargenInferior;
    p.headerMargin = kMargenCabecera;
    p.footerMargin = kMargenPie;
    p.centerHeader.clear();
    const QChar lf(10);
    p.leftFooter =
        kFuentePie + lf + QStringLiteral("&D &T") + lf + QStringLiteral("Usuario: ") + iniciales + lf + programa;
    p.centerFooter = kFuentePie + imagen + lf + lf + lf;
    p.rightFooter = kFuentePie + QStringLiteral("Pág.: &P/&N") + lf + lf;
    return p;
}

DocumentoImpresion documentoHojaTrabajo(spreadsheet::Workbook& libro, const QVector<int>& hojas,
                                        const ImagenesCabecera& imagenes, const QString& iniciales,
                                        const QString& programa, const QDateTime& ahora, const QString& fichero)
{
    for (int s : hojas)
        libro.setPageSetup(s, paginaHojaTrabajo(libro.pageSetup(s), imagenes, iniciales, programa));
    return documentoDeHojas(libro, hojas, ContextoHojas{ahora, fichero});
}

}  // namespace impresion
