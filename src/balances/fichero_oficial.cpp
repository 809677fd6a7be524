#include "balances/fichero_oficial.h"

#include "core/errores.h"
#include "platform/rtf/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fichero_oficial {

QString texto(const QString& valor, int ancho)
{
    return valor.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

QString digitos(const QString& valor, int ancho)
{
    return valor.right(ancho).rightJustified(ancho, QLatin1Char('0'));
}

QString cabecera(const Cliente& c, int agno)
{
    QString r;
    r.reserve(276);
    r += QLatin1Char('1');
    r += texto(c.nif, 9);
    r += digitos(QString::number(agno), 4);
    r += QLatin1String("000000") + QLatin1String("02");
    r += QString(16, QLatin1Char(' '));
    r += digitos(c.codigoProvincia, 2);
    r += texto(c.razonSocial, 50);
    r += texto(c.domicilio, 40);
    r += texto(c.municipio, 30);
    r += digitos(c.cp, 5);
    r += QLatin1String("000");
    r += digitos(c.telefono, 7);
    r += QLatin1String("000000");
    r += QString(80, QLatin1Char(' '));
    r += QLatin1String("0000000000") + QLatin1String("00000");
    return r;
}

QString campoCodigo(const QString& codigo)
{
    return digitos(codigo.trimmed(), 6);
}

QString campoImporte(Centimos importe)
{
    const QChar signo = importe < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The magnitude as unsigned, so the most negative value still has one.
    const auto magnitud =
        importe < 0 ? 0ull - static_cast<unsigned long long>(importe) : static_cast<unsigned long long>(importe);
    return signo + digitos(QString::number(magnitud), 15);
}

QString detalle(const Cliente& c, int agno, const QString& codigo, Centimos actual, Centimos anterior)
{
    return QLatin1Char('2') + texto(c.nif, 9) + digitos(QString::number(agno), 4) + campoCodigo(codigo) +
           campoImporte(actual) + campoImporte(anterior);
}

QString nombre(const QString& prefijo, int idProyecto, const QString& agno, const QString& plan, int version,
               const QDate& fecha, const QString& extension)
{
    QString limpio = plan;
    for (QChar& ch : limpio) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch == QLatin1Char('*') ||
            ch == QLatin1Char('?') || ch == QLatin1Char('"') || ch == QLatin1Char('<') || ch == QLatin1Char('>') ||
            ch == QLatin1Char('|') || ch.unicode() < 0x20)
            ch = QLatin1Char('_');
    }
    if (limpio == QLatin1String("..") || limpio == QLatin1String("."))
        limpio = QStringLiteral("_");
    return prefijo + QLatin1Char('_') + QString::number(idProyecto).rightJustified(10, QLatin1Char('0')) +
           QLatin1Char('_') + agno + QLatin1Char('_') + limpio + QLatin1Char('_') +
           QString::number(version).rightJustified(2, QLatin1Char('0')) + QLatin1Char('_') +
           fecha.toString(QStringLiteral("ddMMyyyy")) + extension;
}

QString carpeta(const QString& pathLocal)
{
    QString base = QDir::fromNativeSeparators(pathLocal);
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Exportacion/");
}

namespace {

QByteArray ficheroOficialBytes(const QStringList& lineas)
{
    QByteArray bytes;
    for (const QString& l : lineas) {
        for (const QChar ch : l) {
            const int b = rtf::cp1252Byte(ch.unicode());
            bytes += b < 0 ? '?' : static_cast<char>(b);
        }
        bytes += "\r\n";
    }
    return bytes;
}

[[noreturn]] void ficheroOficialFallo(const QString& ruta, const QString& motivo)
{
    throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se pudo escribir %1: %2").arg(ruta, motivo));
}

}  // namespace

void escribe(const QString& ruta, const QStringList& lineas)
{
    const QFileInfo info(ruta);
    if (!QDir().mkpath(info.absolutePath()))
        ficheroOficialFallo(ruta, QStringLiteral("no se pudo crear la carpeta"));
    QSaveFile f(ruta);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        ficheroOficialFallo(ruta, f.errorString());
    const QByteArray bytes = ficheroOficialBytes(lineas);
    if (f.write(bytes) != bytes.size())
        ficheroOficialFallo(ruta, f.errorString());
    if (!f.commit())
        ficheroOficialFallo(ruta, f.errorString());
}

}  // namespace fichero_oficial
