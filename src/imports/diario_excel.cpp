#include "imports/diario_excel.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/progreso.h"
#include "imports/asientos_pendientes.h"
#include "imports/hoja_excel.h"
#include "platform/decimal/decimal_value.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace diario_excel {

using hoja_excel::Celda;
using importacion::FormatoNumeros;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Sizes of the journal columns a converted value must fit.
constexpr int kLargoCuenta = 50;
constexpr int kLargoConcepto = 255;
constexpr int kLargoMarca = 3;
constexpr int kLargoTexto = 50;
// DECIMAL(18,2): sixteen integer digits.
constexpr std::int64_t kMaxCentimos = 9999999999999999LL * 100 + 99;

const char* const kNombresCampo[] = {"",
                                     "Número de asiento",
                                     "Fecha",
                                     "Cuenta",
                                     "Contrapartida",
                                     "Concepto",
                                     "Importe al debe",
                                     "Importe al haber",
                                     "Manual",
                                     "Número de factura",
                                     "Serie de factura",
                                     "Punteo",
                                     "Marca",
                                     "Número de documento",
                                     "Columna D/H"};

// The columns of a converted row, in this order.
enum Salida {
    sAsiento,
    sFecha,
    sCuenta,
    sContrapartida,
    sConcepto,
    sDebe,
    sHaber,
    sManual,
    sFactura,
    sSerie,
    sDocumento,
    sPunteo,
    sMarca,
    kSalidas
};

// A number as plain text: whole numbers without decimals, others with every digit a double keeps and
// the chosen decimal mark, as a user would have typed it.
QString textoDeNumero(double v, FormatoNumeros f)
{
    if (std::abs(v) < 1e15 && v == std::floor(v))
        return QString::number(static_cast<long long>(v));
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (f == FormatoNumeros::ComaDecimal)
        s.replace(u'.', u',');
    return s;
}

// Cents of a numeric cell: the double's nearest cent when it differs from it only by binary noise.
std::optional<std::int64_t> centimosDeNumero(double v)
{
    if (!std::isfinite(v) || std::abs(v) * 100 > double(kMaxCentimos))
        return std::nullopt;
    const double x = v * 100;
    const double r = std::round(x);
    if (std::abs(x - r) > std::max(1e-6, std::abs(x) * 1e-13))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// Cents of a number as its format shows it with `decimales` (0 to 2) decimals: rounded half away from
// zero on its first fifteen significant digits, as a spreadsheet shows it, so that 1.005 under "0.00"
// is 1,01 and a VAT of 2.1105 is 2,11.
std::optional<std::int64_t> centimosMostrados(double v, int decimales)
{
    if (!std::isfinite(v) || std::abs(v) * 100 > double(kMaxCentimos))
        return std::nullopt;
    if (v == 0)
        return 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.14e", std::abs(v));  // "d.dddddddddddddde+XX"
    std::int64_t digitos = b[0] - '0';
    for (int i = 2; i < 16; ++i)
        digitos = digitos * 10 + (b[i] - '0');
    const int exponente = std::atoi(b + 17);
    // |v| = digitos x 10^(exponente - 14); in units of the last decimal shown:
    const int corte = exponente - 14 + decimales;
    std::int64_t unidades = digitos;
    if (corte >= 0) {
        for (int i = 0; i < corte; ++i)
            unidades *= 10;
    } else if (corte < -15) {
        unidades = 0;
    } else {
        std::int64_t divisor = 1;
        for (int i = 0; i < -corte; ++i)
            divisor *= 10;
        unidades = digitos / divisor + (digitos % divisor * 2 >= divisor ? 1 : 0);
    }
    for (int i = decimales; i < 2; ++i)
        unidades *= 10;
    return v < 0 ? -unidades : unidades;
}

// Cents of a plain decimal text ("-1234.5"); none with more than two decimals or too many digits.
std::optional<std::int64_t> centimosDeTexto(const QString& plano)
{
    if (plano.isEmpty())
        return std::nullopt;
    const qsizetype punto = plano.indexOf(u'.');
    const QString entero = punto < 0 ? plano : plano.left(punto);
    QString dec = punto < 0 ? QString() : plano.mid(punto + 1);
    if (dec.size() > 2)
        return std::nullopt;
    while (dec.size() < 2)
        dec += u'0';
    const bool negativo = entero.startsWith(u'-');
    const QString digitos = negativo ? entero.mid(1) : entero;
    if (digitos.size() > 16)
        return std::nullopt;
    const std::int64_t c = digitos.toLongLong() * 100 + dec.toLongLong();
    return negativo ? -c : c;
}

// A date typed in the chosen format: day and month of one or two digits, the format's separator and
// year width; two-digit years are 1950 to 2049.
QDate fechaDeTexto(const QString& texto, int formato)
{
    const QChar sep = formato == 2 || formato == 4 ? u'-' : u'/';
    const int anchoAgno = formato == 3 || formato == 4 ? 2 : 4;
    const QStringList p = texto.trimmed().split(sep);
    if (p.size() != 3)
        return {};
    const auto digitos = [](const QString& s, int min, int max) {
        if (s.size() < min || s.size() > max)
            return false;
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        return true;
    };
    if (!digitos(p[0], 1, 2) || !digitos(p[1], 1, 2) || !digitos(p[2], anchoAgno, anchoAgno))
        return {};
    int agno = p[2].toInt();
    if (anchoAgno == 2)
        agno += agno < 50 ? 2000 : 1900;
    return QDate(agno, p[1].toInt(), p[0].toInt());
}

// A date in a number cell written without a date format: 20091231, or the spreadsheet's serial.
QDate fechaDeNumero(double v)
{
    if (v != std::floor(v))
        return hoja_excel::fechaDeSerie(v);
    if (v >= 19000101 && v <= 99991231) {
        const long long n = static_cast<long long>(v);
        return QDate(int(n / 10000), int(n / 100 % 100), int(n % 100));
    }
    return hoja_excel::fechaDeSerie(v);
}

template <class Lista>
void anadeLimitado(Lista& lista, qint64& omitidos, const QString& texto)
{
    if (lista.size() < importacion::kMensajesGuardados)
        lista << texto;
    else
        ++omitidos;
}

}  // namespace

Asignacion asignacionDeFilas(const QList<FilaAsignacion>& filas, int campos)
{
    Asignacion a;
    a.fill(-1);
    for (int r = 0; r < filas.size(); ++r)
        if (!filas[r].nombre.isEmpty() && filas[r].campo > 0 && filas[r].campo <= campos)
            a[size_t(filas[r].campo)] = r;
    return a;
}

ComprobacionAsignacion compruebaAsignacion(const QString& tipo, const Asignacion& a, const Opciones& o)
{
    ComprobacionAsignacion r;
    const auto falta = [&](int k) { return a[size_t(k)] < 0; };
    if (tipo == QLatin1String("DIARIO")) {
        if (falta(kCuenta))
            r.errores += "El campo 'Código de cuenta' no tiene equivalencia y es obligatorio." + CRLF;
        if (!o.columnaDH && !o.signo) {
            if (falta(kDebe))
                r.errores += "El campo 'Debe' no tiene equivalencia y es obligatorio." + CRLF;
            if (falta(kHaber))
                r.errores += "El campo 'Haber' no tiene equivalencia y es obligatorio." + CRLF;
        }
        if (o.signo && falta(kDebe) && falta(kHaber))
            r.errores +=
                "El campo 'Debe' o el campo 'Haber' han de tener equivalencia si se han de distinguir por signo." +
                CRLF;
        if (o.columnaDH && falta(kDebe) && falta(kHaber))
            r.errores +=
                "El campo 'Debe' o el campo 'Haber' han de tener equivalencia si se han de distinguir por "
                "columna (D/H)." +
                CRLF;
        // One signed column carries the amount; a second one would give a row two debits or two credits.
        if (o.signo && !falta(kDebe) && !falta(kHaber))
            r.errores += "Si distingue debe y haber por el signo, asigne una sola columna de importe." + CRLF;
        if (!falta(kColumnaDH) && !o.columnaDH)
            r.errores += QStringLiteral("Si asigna una columna como distinción de Debe y Haber, ") +
                         "tiene que activar la opción de distinguir debe y haber por columna D/H";
        if (falta(kColumnaDH) && o.columnaDH)
            r.errores += QStringLiteral("Si activa la opción de distinguir debe y haber por columna (D/H), ") +
                         "tiene que asignar la una columa que indica (D/H)";
        if (!r.errores.isEmpty())
            return r;
        if (falta(kAsiento))
            r.avisos += "El campo 'Número de asiento' no tiene equivalencia. Se establecerá a 1." + CRLF;
        if (falta(kFecha))
            r.avisos += "El campo 'Fecha' no tiene equivalencia. Se establecerá a " +
                        o.fechaDefecto.toString("dd/MM/yyyy") + "." + CRLF;
        if (falta(kContrapartida))
            r.avisos += "El campo 'Contrapartida' no tiene equivalencia. Se establecerá a nulo." + CRLF;
        if (falta(kConcepto))
            r.avisos += "El campo 'Concepto' no tiene equivalencia. Se establecerá a 'Concepto #registro'." + CRLF;
        if (!r.avisos.isEmpty())
            r.avisos += CRLF + "¿Desea continuar con la revisión del fichero? " + CRLF;
        return r;
    }
    if (tipo == QLatin1String("SUBCUENTAS")) {
        if (falta(1))
            r.errores += "El campo 'Código de cuenta' no tiene equivalencia y es obligatorio." + CRLF;
        if (falta(2))
            r.errores += "El campo 'Descripción de la cuenta' no tiene equivalencia y es obligatorio." + CRLF;
        return r;
    }
    r.errores = "Tipo : " + tipo + " no definido";
    return r;
}

const QStringList& columnasConvertidas()
{
    static const QStringList c = {"NUMERO_ASIENTO",   "FECHA",         "CUENTA", "CONTRAPARTIDA",  "CONCEPTO",
                                  "IMPORTE_DEBE",     "IMPORTE_HABER", "MANUAL", "NUMERO_FACTURA", "SERIE_FACTURA",
                                  "NUMERO_DOCUMENTO", "PUNTEO",        "MARCA"};
    return c;
}

QStringList Convertido::columnasEnviadas() const
{
    QStringList out;
    for (int k : enviadas_)
        out << columnasConvertidas()[k];
    return out;
}

namespace {

// A field of a held row: its length plus one (0: null) as a base-128 number, then its bytes.
void anadeCampo(QByteArray& datos, const char* p, qint32 largo)
{
    hoja_excel::anadeLargo(datos, largo < 0 ? 0 : quint32(largo) + 1);
    if (largo > 0)
        datos.append(p, largo);
}

// The field at `p`, moving `p` past it; largo -1 for null.
const char* leeCampo(const char*& p, qint32& largo)
{
    largo = qint32(hoja_excel::leeLargo(p)) - 1;
    const char* datos = p;
    if (largo > 0)
        p += largo;
    return datos;
}

}  // namespace

void Convertido::valores(qint64 i, QVector<QVariant>& out, int desde) const
{
    const char* campos[kSalidas];
    qint32 largos[kSalidas];
    const char* p = datos_.constData() + inicios_[size_t(i)];
    for (int k = 0; k < kSalidas; ++k)
        campos[k] = leeCampo(p, largos[k]);
    for (size_t j = 0; j < enviadas_.size(); ++j) {
        const int k = enviadas_[j];
        out[desde + int(j)] = largos[k] < 0 ? QVariant() : QVariant(QByteArray::fromRawData(campos[k], largos[k]));
    }
}

QVector<QVariant> Convertido::fila(qint64 i) const
{
    QVector<QVariant> out(kSalidas);
    const char* p = datos_.constData() + inicios_[size_t(i)];
    for (int k = 0; k < kSalidas; ++k) {
        qint32 largo = 0;
        const char* campo = leeCampo(p, largo);
        if (largo >= 0)
            out[k] = QByteArray(campo, largo);
    }
    return out;
}

class Conversor {
public:
    Conversor(const Asignacion& a, const Opciones& o, Convertido& out)
        : a_(a),
          o_(o),
          out_(out)
    {
        // Fields no column feeds stay null, and the load does not send them; the journal keeps no invoice
        // series nor ticking, which are checked and not sent.
        const std::pair<int, Salida> opcionales[] = {
            {kContrapartida, sContrapartida}, {kNumeroFactura, sFactura}, {kNumeroDocumento, sDocumento}};
        out.enviadas_ = {sAsiento, sFecha, sCuenta, sConcepto, sDebe, sHaber, sMarca};
        for (const auto& [campo, salida] : opcionales)
            if (a[size_t(campo)] >= 0)
                out.enviadas_.push_back(salida);
    }

    void fila(int r, const std::vector<Celda>& celdas)
    {
        r_ = r;
        celdas_ = &celdas;
        critico_ = false;
        fila_.clear();
        actual_.fill(Trozo{});
        asiento();
        fecha();
        cuentaYContrapartida();
        concepto();
        importes();
        textoLibre(kNumeroFactura, sFactura, kLargoTexto, nullptr);
        textoLibre(kSerieFactura, sSerie, kLargoTexto, nullptr);
        textoLibre(kNumeroDocumento, sDocumento, kLargoTexto, nullptr);
        textoLibre(kPunteo, sPunteo, kLargoTexto, nullptr);
        textoLibre(kMarca, sMarca, kLargoMarca, "NOR");
        if (critico_) {
            ++out_.criticos;
            return;
        }
        ++out_.escritas;
        out_.inicios_.push_back(out_.datos_.size());
        for (const Trozo& t : actual_)
            anadeCampo(out_.datos_, fila_.constData() + t.inicio, t.largo);
    }

    // The held rows take no more memory than they fill.
    void termina() { out_.datos_.squeeze(); }

private:
    // The cell of target k in this row: none when no column feeds k; an empty one beyond the row's last.
    const Celda* celda(int k) const
    {
        static const Celda vacia;
        const int c = a_[size_t(k)];
        return c < 0 ? nullptr : size_t(c) < celdas_->size() ? &(*celdas_)[size_t(c)] : &vacia;
    }
    void marca(int k, Marca m) { out_.marcas.push_back({r_, a_[size_t(k)], m}); }
    // The row's values gather in one buffer; an accepted row's go to the held rows at its end.
    void pon(int salida, const char* p, qsizetype n)
    {
        actual_[size_t(salida)] = {qint32(fila_.size()), qint32(n)};
        fila_.append(p, n);
    }
    void ponTexto(int salida, QStringView s)
    {
        const qsizetype desde = fila_.size();
        qsizetype i = 0;
        for (; i < s.size() && s[i].unicode() < 0x80; ++i)
            fila_.append(char(s[i].unicode()));
        if (i < s.size())
            fila_.append(s.mid(i).toUtf8());
        actual_[size_t(salida)] = {qint32(desde), qint32(fila_.size() - desde)};
    }
    void ponNumero(int salida, long long n)
    {
        char b[24];
        const int largo = std::snprintf(b, sizeof b, "%lld", n);
        pon(salida, b, largo);
    }
    void ponCentimos(int salida, std::int64_t c)
    {
        char b[32];
        const std::uint64_t a = c < 0 ? std::uint64_t(-(c + 1)) + 1 : std::uint64_t(c);
        const int largo = std::snprintf(b, sizeof b, "%s%llu.%02u", c < 0 ? "-" : "",
                                        static_cast<unsigned long long>(a / 100), unsigned(a % 100));
        pon(salida, b, largo);
    }
    void falla(int k, const QString& motivo)
    {
        critico_ = true;
        marca(k, Marca::Roja);
        anadeLimitado(out_.errores, out_.erroresOmitidos,
                      "Fila " + QString::number(r_ + 1) + ", columna " +
                          hoja_excel::Dame_Letra_Columna(a_[size_t(k)] + 1) + " (" +
                          QString::fromUtf8(kNombresCampo[k]) + "): " + motivo);
    }
    static QString cita(const Celda& c)
    {
        return "'" + (c.tipo == Celda::Tipo::Texto ? c.texto : QString::number(c.numero, 'g', 15)) + "'";
    }
    QString textoDe(const Celda& c) const
    {
        return c.tipo == Celda::Tipo::Texto ? c.texto : textoDeNumero(c.numero, o_.formato);
    }

    void asiento()
    {
        const Celda* c = celda(kAsiento);
        if (!c) {
            pon(sAsiento, "1", 1);
            return;
        }
        if (c->vacia()) {
            marca(kAsiento, Marca::Roja);  // no number: the review shows the line without an entry
            return;
        }
        std::optional<long long> n;
        if (c->tipo == Celda::Tipo::Texto) {
            QString t = c->texto.trimmed();
            t.remove(u'.').remove(u',');
            bool ok = !t.isEmpty();
            for (QChar ch : t)
                ok = ok && ch.unicode() < 128 && ch.isDigit();
            if (ok && t.size() <= 10)
                n = t.toLongLong();
        } else if (c->numero == std::floor(c->numero) && std::abs(c->numero) < 1e10) {
            n = static_cast<long long>(c->numero);
        }
        if (!n || *n > std::numeric_limits<qint32>::max() || *n < std::numeric_limits<qint32>::min()) {
            falla(kAsiento, "no es un número de asiento válido: " + cita(*c));
            return;
        }
        ponNumero(sAsiento, *n);
    }

    void fecha()
    {
        const Celda* c = celda(kFecha);
        QDate d;
        if (!c) {
            d = o_.fechaDefecto;
        } else if (c->vacia()) {
            marca(kFecha, Marca::Roja);
            out_.fechasPorDefecto = true;
            d = o_.fechaDefecto;
        } else {
            d = c->tipo == Celda::Tipo::Texto ? fechaDeTexto(c->texto, o_.formatoFechas) : fechaDeNumero(c->numero);
            if (!d.isValid()) {
                static const char* const formatos[] = {"", "dd/mm/yyyy", "dd-mm-yyyy", "dd/mm/yy", "dd-mm-yy"};
                const int f = o_.formatoFechas >= 1 && o_.formatoFechas <= 4 ? o_.formatoFechas : 1;
                falla(kFecha, "no es una fecha con el formato " + QString::fromLatin1(formatos[f]) + ": " + cita(*c));
                return;
            }
        }
        char b[16];
        const int largo = std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        pon(sFecha, b, largo);
    }

    void cuentaYContrapartida()
    {
        const Celda* c = celda(kCuenta);
        if (!c || c->vacia()) {
            if (c)
                falla(kCuenta, "la cuenta está vacía");
            else
                critico_ = true;
            return;
        }
        // the usual account: digits only, taken as they stand
        if (c->tipo == Celda::Tipo::Texto && c->texto.size() >= 5 && c->texto.size() <= kLargoCuenta &&
            std::all_of(c->texto.begin(), c->texto.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
            ponTexto(sCuenta, c->texto);
            contrapartida();
            return;
        }
        QString t = textoDe(*c).trimmed();
        if (o_.decimalesCtas) {
            const QChar marcaDecimal = o_.formato == FormatoNumeros::ComaDecimal ? u',' : u'.';
            const qsizetype i = t.indexOf(marcaDecimal);
            if (i > 0)
                t.truncate(i);
        }
        t.remove(u'.').remove(u',');
        if (t.size() < 5) {
            out_.marcas.push_back({r_, -1, Marca::Plata});
            falla(kCuenta, "la cuenta '" + t + "' tiene menos de 5 dígitos");
            return;
        }
        if (t.size() > kLargoCuenta) {
            falla(kCuenta, "la cuenta tiene más de " + QString::number(kLargoCuenta) + " caracteres");
            return;
        }
        ponTexto(sCuenta, t);
        contrapartida();
    }

    void contrapartida()
    {
        if (const Celda* x = celda(kContrapartida); x && !x->vacia()) {
            const QString s = textoDe(*x);
            if (s.size() > kLargoCuenta)
                falla(kContrapartida, "la contrapartida tiene más de " + QString::number(kLargoCuenta) + " caracteres");
            else
                ponTexto(sContrapartida, s);
        }
    }

    void concepto()
    {
        const Celda* c = celda(kConcepto);
        if (!c || c->vacia()) {
            if (c)
                marca(kConcepto, Marca::Azul);
            const QByteArray t = "Concepto" + QByteArray::number(r_);
            pon(sConcepto, t.constData(), t.size());
            return;
        }
        const QString s = textoDe(*c);
        if (s.size() > kLargoConcepto) {
            falla(kConcepto, "el concepto tiene más de " + QString::number(kLargoConcepto) + " caracteres");
            return;
        }
        ponTexto(sConcepto, s);
    }

    // The amount of target k in cents: 0 for an empty cell, none (a fault given) when it is no amount.
    std::optional<std::int64_t> importe(int k)
    {
        const Celda& c = *celda(k);
        if (c.vacia())
            return 0;
        std::optional<std::int64_t> v;
        if (c.tipo == Celda::Tipo::Texto) {
            const QString plano = importacion::numeroExacto(c.texto, o_.formato);
            v = centimosDeTexto(plano);
            if (!v) {
                falla(k, plano.isEmpty() ? "no es un importe con el formato de números elegido: " + cita(c)
                                         : "el importe tiene más de dos decimales o no cabe: " + cita(c));
                return std::nullopt;
            }
        } else {
            v = c.decimales >= 0 && c.decimales <= 2 ? centimosMostrados(c.numero, c.decimales)
                                                     : centimosDeNumero(c.numero);
            if (!v) {
                falla(k, "el importe tiene más de dos decimales o no cabe: " + cita(c));
                return std::nullopt;
            }
        }
        return v;
    }

    void importes()
    {
        const bool hayDebe = celda(kDebe) != nullptr, hayHaber = celda(kHaber) != nullptr;
        std::optional<std::int64_t> debe = hayDebe ? importe(kDebe) : std::optional<std::int64_t>(0);
        std::optional<std::int64_t> haber = hayHaber ? importe(kHaber) : std::optional<std::int64_t>(0);
        if (!debe || !haber)
            return;
        if (o_.signo) {
            const std::int64_t v = hayDebe ? *debe : *haber;
            debe = v < 0 ? 0 : v;
            haber = v < 0 ? -v : 0;
        } else if (o_.columnaDH) {
            const Celda* ind = celda(kColumnaDH);
            const QString dh = ind ? textoDe(*ind).trimmed().toUpper() : QString();
            // One column may carry the amount of both sides: the indicator says which.
            const std::int64_t importeD = hayDebe ? *debe : *haber, importeH = hayHaber ? *haber : *debe;
            if (dh == QLatin1String("D")) {
                if (hayDebe && hayHaber && *haber != 0) {
                    falla(kHaber, "hay importe al haber en una línea marcada D");
                    return;
                }
                debe = importeD;
                haber = 0;
            } else if (dh == QLatin1String("H")) {
                if (hayDebe && hayHaber && *debe != 0) {
                    falla(kDebe, "hay importe al debe en una línea marcada H");
                    return;
                }
                debe = 0;
                haber = importeH;
            } else if (importeD != 0 || importeH != 0) {
                falla(kColumnaDH, "el indicador no es D ni H: '" + dh + "'");
                return;
            } else {
                debe = haber = 0;
            }
        }
        ponCentimos(sDebe, *debe);
        ponCentimos(sHaber, *haber);
    }

    void textoLibre(int k, int salida, int largo, const char* siVacio)
    {
        const Celda* c = celda(k);
        if (!c || c->vacia()) {
            if (siVacio)
                pon(salida, siVacio, qsizetype(std::strlen(siVacio)));
            return;
        }
        const QString s = textoDe(*c);
        if (s.size() > largo) {
            falla(k, "el valor tiene más de " + QString::number(largo) + " caracteres: " + cita(*c));
            return;
        }
        ponTexto(salida, s);
    }

    struct Trozo {
        qint32 inicio = 0;
        qint32 largo = -1;  // -1: null
    };
    const Asignacion& a_;
    const Opciones& o_;
    Convertido& out_;
    const std::vector<Celda>* celdas_ = nullptr;
    int r_ = 0;
    bool critico_ = false;
    QByteArray fila_;
    std::array<Trozo, kSalidas> actual_;
};

namespace {

// The conversion of the rows `recorrido` visits; `filas` is their count when known (for the progress).
Convertido convierteFilas(const std::function<void(const hoja_excel::VisitaFila&)>& recorrido, qint64 filas,
                          const Asignacion& a, const Opciones& o, Progreso& progreso)
{
    Convertido out;
    Conversor conv(a, o, out);
    const int primera = o.primeraFila ? 1 : 0;
    progreso.inicio(QStringLiteral("Revisando el fichero Excel"), std::max<qint64>(filas - primera, 0));
    int ultima = -1, visitadas = 0;
    recorrido([&](int r, const std::vector<Celda>& celdas) {
        if ((++visitadas & 1023) == 0)
            progreso.avanza(r - primera);
        ultima = r;
        if (r < primera)
            return;
        // A row whose cells hold only blanks is not written and is no fault.
        if (std::all_of(celdas.begin(), celdas.end(), [](const Celda& c) { return c.vacia(); }))
            return;
        conv.fila(r, celdas);
    });
    // every row from the first data row to the last with a value is examined, empty ones included
    out.examinadas = std::max(ultima + 1 - primera, 0);
    progreso.fin();
    if (out.erroresOmitidos > 0)
        out.errores << "... y " + QString::number(out.erroresOmitidos) + " errores más que no se listan.";
    conv.termina();
    return out;
}

}  // namespace

Convertido convierte(const hoja_excel::Hoja& hoja, const Asignacion& a, const Opciones& o, Progreso& progreso)
{
    return convierteFilas([&](const hoja_excel::VisitaFila& v) { hoja_excel::recorre(hoja, v); }, hoja.filas(), a, o,
                          progreso);
}

Convertido convierteLibro(const QString& ruta, int hoja, const Asignacion& a, const Opciones& o, Progreso& progreso)
{
    try {
        return convierteFilas([&](const hoja_excel::VisitaFila& v) { hoja_excel::recorreXlsx(ruta, hoja, v); }, 0, a, o,
                              progreso);
    } catch (const spreadsheet::Error&) {
        // Not an xlsx package, or a formula whose result the file did not store: the workbook is read
        // whole and computed, which also names what is wrong with a damaged file.
    }
    return convierte(hoja_excel::leeHoja(spreadsheet::loadWorkbook(ruta).workbook, hoja), a, o, progreso);
}

ResultadoCarga carga(Conexion& con, const Convertido& c, const ParametrosCarga& p, Progreso& progreso)
{
    if (c.criticos > 0)
        throw importacion::ErrorImportacion(importacion::erroresCriticos(c.criticos) + " al importar el fichero.");
    if (!p.fechaDatos.isValid())
        throw importacion::ErrorImportacion("Seleccione la fecha de los datos.");
    // A version without lines would stand in the register as data of the year.
    if (c.escritas == 0)
        throw importacion::ErrorImportacion(QStringLiteral("La hoja no tiene ninguna fila con datos que importar."));
    // The lines go straight into the journal, where they wait for the review and the commit out of every
    // reader's view (asientos_pendientes.h): the commit then moves none of them.
    const QString tabla = asientos_pendientes::kDiario;
    const int agno = p.fechaDatos.year();
    // one import of the project at a time; the transaction locks no gap other projects' imports need
    asientos_pendientes::ImportacionDeProyecto enCurso(con, p.proyecto, p.importadoPor, progreso);
    asientos_pendientes::quitaRestos(con, p.proyecto, agno);
    asientos_pendientes::AislamientoDeCarga aislamiento(con);
    Transaccion t(con);
    ResultadoCarga r;
    r.version = importacion::reservaVersion(con, p.proyecto, QStringLiteral("DIARIO"), agno);
    // lines an earlier load of this version number left waiting (its register row deleted since) go
    asientos_pendientes::descarta(con, p.proyecto, agno, r.version);
    const QStringList columnas = QStringList{"ID", "ID_PROYECTO", "VERSION", "AGNO"} + c.columnasEnviadas();
    // numbered as the journal's own lines of the project, so that none meets a line already there
    const qint64 primerId =
        identificadores::reservaRango(con, tabla, QString::number(p.proyecto), true, int(c.escritas));
    qint64 siguienteId = primerId;
    progreso.inicio(QStringLiteral("Grabando datos en base de datos..."), c.escritas);
    qint64 i = 0;
    // the right proved once for the load's lines (which then carry it as their load), taken off after
    const asientos_pendientes::PruebaCarga prueba(con, p.proyecto, agno, r.version, primerId,
                                                  primerId + c.escritas - 1);
    const bool probada = prueba.probada();
    const qint64 cargadas =
        con.cargaMasiva(asientos_pendientes::destinoDeCarga(tabla, probada),
                        asientos_pendientes::columnasDeCarga(columnas, probada), [&](QVector<QVariant>& fila) {
                            if (i >= c.escritas)
                                return false;
                            if ((i & 1023) == 0)
                                progreso.avanza(i);
                            fila.resize(columnas.size());
                            fila[0] = siguienteId++;
                            fila[1] = p.proyecto;
                            fila[2] = r.version;
                            fila[3] = agno;
                            c.valores(i++, fila, 4);
                            if (probada)
                                fila << primerId;
                            return true;
                        });
    progreso.fin();
    if (cargadas != c.escritas)
        throw importacion::ErrorImportacion("Se han cargado " + QString::number(cargadas) +
                                            " registros de un total de " + QString::number(c.escritas));
    const QString camino = p.libro.trimmed();
    const qsizetype corte = std::max(camino.lastIndexOf(u'\\'), camino.lastIndexOf(u'/'));
    importacion::RegistroVersion reg;
    reg.proyecto = p.proyecto;
    reg.tipo = QStringLiteral("DIARIO");
    reg.agno = agno;
    reg.version = r.version;
    reg.importadoPor = p.importadoPor;
    reg.descripcion = p.descripcion;
    reg.carpeta = camino.left(corte + 1);
    reg.fichero = camino.mid(corte + 1);
    reg.fechaDatos = p.fechaDatos;
    reg.fechaFichero = QDateTime(p.fechaDatos, QTime());
    reg.estado = 0;
    reg.tamagno = QFileInfo(camino).size();
    reg.registros = c.escritas;
    const int registro = importacion::registraVersion(con, reg);
    // from the commit of this transaction on, the readers leave the lines out until the version's commit;
    // the lines commit with their mark
    asientos_pendientes::marca(con, p.proyecto, agno, r.version,
                               {primerId, primerId + cargadas - 1, cargadas, registro, false, probada});
    t.commit();
    r.filas = cargadas;
    return r;
}

QString textoConfirmacion(const Convertido& c, const QString& proyecto, int version, int agno)
{
    const auto n = [](qint64 v) { return decimal_value::formatCount(v); };
    QString s = "Importación de Excel en el proyecto : " + proyecto + CRLF + CRLF + "ATENCION: " + CRLF + CRLF +
                "Se van a importar " + n(c.escritas) + " registros, de un total de " + n(c.examinadas) + CRLF + CRLF +
                "Parámetros de la importación: " + CRLF + CRLF + "\t Nº de registros : " + n(c.escritas) + CRLF +
                "\t Nº de registros sin datos: " + n(c.examinadas - c.escritas) + CRLF +
                "\t Versión de datos: " + QString::number(version) + CRLF +
                "\t Año de datos: " + QString::number(agno) + CRLF + CRLF;
    if (c.escritas != c.examinadas)
        s += "El número total de registros no coincide con los resgistros a importar." + CRLF + CRLF +
             "Es posible que existan resgistros sin datos." + CRLF + CRLF +
             "Es aconsejable limpiar la hoja Excel de filas vacias antes de importar." + CRLF + CRLF;
    if (c.fechasPorDefecto)
        s += "ATENCIÓN: Existen registros con fechas erroneas." + CRLF + CRLF +
             "Estas fechas se han moodificado por la fecha por defecto." + CRLF + CRLF;
    return s + "¿Está seguro de continuar con la importación?";
}

}  // namespace diario_excel
