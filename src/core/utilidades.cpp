#include "core/utilidades.h"

#include "core/errores.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>

namespace {

constexpr long kArgumentoNoValidoUtilidades = 5;
constexpr long kAccesoFicheroUtilidades = 75;

// ---- dates -----------------------------------------------------------------------------------------------

struct FechaHora {
    QDate fecha;
    QTime hora;  // null when the text had no time
};

[[noreturn]] void noEsFecha(const QString& texto)
{
    throw ErrorEjecucion(errores::kTipoNoValido,
                         QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha").arg(texto));
}

FechaHora leerFecha(const QString& texto)
{
    // dd/mm/yyyy as the screens show it, or ISO as the server and the files write it; both with an optional time.
    static const QRegularExpression dma(
        QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    const QString t = texto.trimmed();
    int d = 0, m = 0, a = 0;
    QRegularExpressionMatch r = dma.match(t);
    if (r.hasMatch()) {
        d = r.captured(1).toInt();
        m = r.captured(2).toInt();
        a = r.captured(3).toInt();
    } else {
        r = iso.match(t);
        if (!r.hasMatch())
            noEsFecha(texto);
        a = r.captured(1).toInt();
        m = r.captured(2).toInt();
        d = r.captured(3).toInt();
    }
    FechaHora f{QDate(a, m, d), QTime()};
    if (!f.fecha.isValid())
        noEsFecha(texto);
    if (r.hasCaptured(4)) {
        f.hora = QTime(r.captured(4).toInt(), r.captured(5).toInt(), r.captured(6).toInt());
        if (!f.hora.isValid())
            noEsFecha(texto);
    }
    return f;
}

}  // namespace

void Busca_Token(const QString& texto, QString& token, const QString& prefijo, bool& encontrado)
{
    token.clear();
    encontrado = false;
    if (prefijo.isEmpty())
        return;
    for (qsizetype i = texto.indexOf(prefijo); i >= 0; i = texto.indexOf(prefijo, i + 1)) {
        qsizetype fin = i + prefijo.size();
        while (fin < texto.size() && (texto[fin].isLetterOrNumber() || texto[fin] == u'_'))
            ++fin;
        if (fin > i + prefijo.size()) {
            token = texto.mid(i + prefijo.size(), fin - i - prefijo.size());
            encontrado = true;
            return;
        }
    }
}

QString Escapa_Like(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}

QString Pliega_Texto(const QString& texto)
{
    QString d = texto.normalized(QString::NormalizationForm_KD);
    d.removeIf([](QChar ch) { return ch.category() == QChar::Mark_NonSpacing; });
    return d.toCaseFolded();
}

QString Formatea_Fecha_SQL(const QVariant& fecha, int formato)
{
    if (formato != 0 && formato != 1 && formato != 3 && formato != 4)
        throw ErrorEjecucion(kArgumentoNoValidoUtilidades,
                             QStringLiteral("Formato de fecha no válido: %1").arg(formato));

    FechaHora f;
    const int tipo = fecha.typeId();
    if (tipo == QMetaType::QDate) {
        f.fecha = fecha.toDate();
    } else if (tipo == QMetaType::QDateTime) {
        const QDateTime dt = fecha.toDateTime();
        f = {dt.date(), dt.time()};
    } else {
        const QString texto = fecha.isNull() ? QString() : fecha.toString();
        if (texto.trimmed().isEmpty()) {
            if (formato == 4)
                noEsFecha(texto);
            return QStringLiteral("NULL");
        }
        f = leerFecha(texto);
    }
    if (!f.fecha.isValid())
        noEsFecha(fecha.toString());

    const QString dia = f.fecha.toString(Qt::ISODate);
    const QString diaHora = dia + u' ' + (f.hora.isValid() ? f.hora : QTime(0, 0)).toString(Qt::ISODate);
    switch (formato) {
        case 0:
            return u'\'' + diaHora + u'\'';
        case 4:
            return diaHora;
        default:
            return u'\'' + dia + u'\'';
    }
}

bool Crea_Directorio(const QString& ruta)
{
    if (ruta.trimmed().isEmpty())
        return false;
    QDir().mkpath(ruta);
    return QFileInfo(ruta).isDir();
}

QString Dame_Token(const QString& texto, int n, const QString& separador)
{
    if (n < 1)
        return {};
    if (separador.isEmpty())
        return n == 1 ? texto : QString();
    const QStringList campos = texto.split(separador, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return n <= campos.size() ? campos[n - 1] : QString();
}

int Cuenta_Tokens(const QString& texto, const QString& separador)
{
    if (separador.isEmpty())
        return 0;
    int cuenta = 0;
    for (qsizetype i = texto.indexOf(separador); i >= 0; i = texto.indexOf(separador, i + separador.size()))
        ++cuenta;
    return cuenta;
}

QString Reemplaza_Texto(const QString& texto, const QString& buscado, const QString& reemplazo)
{
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo, Qt::CaseSensitive);
}

// ---- settings file ---------------------------------------------------------------------------------------

namespace {

// The file as lines, kept as they were so that a write changes only the line it must.
struct FicheroIni {
    QStringList lineas;
    QString finLinea = QStringLiteral("\n");
    bool bom = false;
};

bool esTexto(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    return true;
}

FicheroIni cargar(const QString& ruta)
{
    FicheroIni ini;
    QFile f(ruta);
    if (!f.exists())
        return ini;
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(
            kAccesoFicheroUtilidades,
            QStringLiteral("No se puede leer el fichero de configuración %1: %2").arg(ruta, f.errorString()));
    QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ErrorEjecucion(
            kAccesoFicheroUtilidades,
            QStringLiteral("No se puede leer el fichero de configuración %1: %2").arg(ruta, f.errorString()));
    if (datos.startsWith("\xEF\xBB\xBF")) {
        ini.bom = true;
        datos.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(datos);
    if (utf8.hasError() || !esTexto(texto))
        throw ErrorEjecucion(
            kAccesoFicheroUtilidades,
            QStringLiteral("El fichero de configuración %1 no es un fichero de texto UTF-8.").arg(ruta));
    if (texto.isEmpty())
        return ini;
    if (texto.contains(QStringLiteral("\r\n")))
        ini.finLinea = QStringLiteral("\r\n");
    ini.lineas = texto.split(u'\n');
    if (texto.endsWith(u'\n'))
        ini.lineas.removeLast();
    for (QString& l : ini.lineas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return ini;
}

void guardar(const FicheroIni& ini, const QString& ruta)
{
    QByteArray datos = ini.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& l : ini.lineas)
        datos += (l + ini.finLinea).toUtf8();
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw ErrorEjecucion(
            kAccesoFicheroUtilidades,
            QStringLiteral("No se puede escribir el fichero de configuración %1: %2").arg(ruta, f.errorString()));
}

// The name of a "[SECCION]" line, or a null string for any other line.
QString nombreSeccion(const QString& linea)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype cierre = t.indexOf(u']');
    return cierre > 0 ? t.mid(1, cierre - 1).trimmed() : QString();
}

bool esComentario(const QString& t)
{
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Where a section's lines are: its header and the line after its last line.
struct Tramo {
    qsizetype cabecera = -1;
    qsizetype fin = -1;
};

Tramo buscarSeccion(const FicheroIni& ini, const QString& seccion)
{
    const QString buscada = seccion.trimmed();
    Tramo t;
    for (qsizetype i = 0; i < ini.lineas.size(); ++i) {
        const QString nombre = nombreSeccion(ini.lineas[i]);
        if (nombre.isNull())
            continue;
        if (t.cabecera >= 0) {
            t.fin = i;
            return t;
        }
        if (nombre.compare(buscada, Qt::CaseInsensitive) == 0)
            t.cabecera = i;
    }
    if (t.cabecera >= 0)
        t.fin = ini.lineas.size();
    return t;
}

// The line of the key inside the section, or -1.
qsizetype buscarClave(const FicheroIni& ini, const Tramo& t, const QString& clave, QString* valor = nullptr,
                      QString* escrita = nullptr)
{
    const QString buscada = clave.trimmed();
    for (qsizetype i = t.cabecera + 1; i < t.fin; ++i) {
        const QString& l = ini.lineas[i];
        const qsizetype igual = l.indexOf(u'=');
        if (igual < 0 || esComentario(l.trimmed()))
            continue;
        const QString nombre = l.left(igual).trimmed();
        if (nombre.compare(buscada, Qt::CaseInsensitive) != 0)
            continue;
        if (valor)
            *valor = l.mid(igual + 1).trimmed();
        if (escrita)
            *escrita = nombre;
        return i;
    }
    return -1;
}

// Line breaks would split the line; any other control character but the tab makes the file unreadable
// as settings text (see cargar), so the next start of the program could not read any setting.
bool tieneControl(const QString& t)
{
    for (const QChar c : t)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return true;
    return false;
}

void comprobarEscritura(const QString& seccion, const QString& clave, const QString& valor)
{
    const QString s = seccion.trimmed();
    const QString c = clave.trimmed();
    QString falta;
    if (s.isEmpty() || tieneControl(s) || s.contains(u']'))
        falta = QStringLiteral("sección \"%1\"").arg(seccion);
    else if (c.isEmpty() || tieneControl(c) || c.contains(u'=') || c.startsWith(u'[') || esComentario(c))
        falta = QStringLiteral("clave \"%1\"").arg(clave);
    else if (tieneControl(valor))
        falta = QStringLiteral("valor de la clave %1").arg(clave);
    if (!falta.isEmpty())
        throw ErrorEjecucion(
            kArgumentoNoValidoUtilidades,
            QStringLiteral("No se puede guardar en el fichero de configuración: %1 no válido").arg(falta));
}

void escribir(FicheroIni& ini, const QString& seccion, const QString& clave, const QString& valor)
{
    const Tramo t = buscarSeccion(ini, seccion);
    if (t.cabecera < 0) {
        if (!ini.lineas.isEmpty() && !ini.lineas.last().trimmed().isEmpty())
            ini.lineas << QString();
        ini.lineas << u'[' + seccion.trimmed() + u']' << clave.trimmed() + u'=' + valor;
        return;
    }
    QString escrita;
    const qsizetype i = buscarClave(ini, t, clave, nullptr, &escrita);
    if (i >= 0) {
        ini.lineas[i] = escrita + u'=' + valor;
        return;
    }
    qsizetype despues = t.fin;  // after the section's last non-blank line
    while (despues - 1 > t.cabecera && ini.lineas[despues - 1].trimmed().isEmpty())
        --despues;
    ini.lineas.insert(despues, clave.trimmed() + u'=' + valor);
}

}  // namespace

QString Lee_INI(const QString& seccion, const QString& clave, const QString& defecto, const QString& ruta,
                bool escribirDefecto)
{
    FicheroIni ini = cargar(ruta);
    const Tramo t = buscarSeccion(ini, seccion);
    QString valor;
    if (t.cabecera >= 0 && buscarClave(ini, t, clave, &valor) >= 0)
        return valor;
    if (escribirDefecto) {
        comprobarEscritura(seccion, clave, defecto);
        escribir(ini, seccion, clave, defecto);
        guardar(ini, ruta);
    }
    return defecto;
}

QStringList Lee_INI(const QString& ruta, const QList<ClaveINI>& claves)
{
    FicheroIni ini = cargar(ruta);
    // Where each section starts and ends, from one pass over the lines (the first of a name wins); built
    // again only after a missing key has been added.
    QHash<QString, Tramo> secciones;
    auto indexar = [&] {
        secciones.clear();
        QString actual;
        for (qsizetype i = 0; i < ini.lineas.size(); ++i) {
            const QString nombre = nombreSeccion(ini.lineas[i]);
            if (nombre.isNull())
                continue;
            if (!actual.isNull())
                secciones[actual].fin = i;
            actual = nombre.trimmed().toUpper();
            if (secciones.contains(actual)) {
                actual = QString();
                continue;
            }
            secciones.insert(actual, Tramo{i, ini.lineas.size()});
        }
    };
    indexar();
    QStringList valores;
    bool cambiado = false;
    for (const ClaveINI& k : claves) {
        const Tramo t = secciones.value(k.seccion.trimmed().toUpper());
        QString valor;
        if (t.cabecera >= 0 && buscarClave(ini, t, k.clave, &valor) >= 0) {
            valores << valor;
            continue;
        }
        if (k.escribir) {
            comprobarEscritura(k.seccion, k.clave, k.defecto);
            escribir(ini, k.seccion, k.clave, k.defecto);
            cambiado = true;
            indexar();
        }
        valores << k.defecto;
    }
    if (cambiado)
        guardar(ini, ruta);
    return valores;
}

void Escribe_INI(const QString& seccion, const QString& clave, const QString& valor, const QString& ruta)
{
    comprobarEscritura(seccion, clave, valor);
    FicheroIni ini = cargar(ruta);
    escribir(ini, seccion, clave, valor);
    guardar(ini, ruta);
}
