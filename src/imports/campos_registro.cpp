#include "imports/campos_registro.h"

#include "imports/importacion.h"
#include "platform/files/regular_file.h"

#include <QDate>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace importacion {

namespace {

const char16_t kCamposAlto1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char16_t camposDecodifica(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? kCamposAlto1252[b - 0x80] : char16_t(b);
}

bool camposBlanco(unsigned char b)
{
    return b == ' ' || (b >= '\t' && b <= '\r') || b == 0xA0;
}

bool camposDigito(char c)
{
    return c >= '0' && c <= '9';
}

// The number of `n` digits at `p`, or -1.
int camposDigitos(const char* p, qsizetype n)
{
    int v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (!camposDigito(p[i]))
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The Windows-1252 byte of a character, '?' for one the code page lacks.
char camposCodifica(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kCamposAlto1252[i] == c && c != 0xFFFD)
            return char(0x80 + i);
    return '?';
}

// How many continuation bytes follow a UTF-8 lead byte `b` (at least 0x80); -1 when no character starts so.
int camposSiguenUtf8(unsigned char b)
{
    return b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
}

// A record written in UTF-8 as Windows-1252 bytes into `out`; false when the bytes are not UTF-8 (a
// record of a Windows-1252 file), and then `out` is to be ignored.
bool camposDesdeUtf8(const char* p, qsizetype n, QByteArray& out)
{
    out.resize(0);
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        const int siguen = camposSiguenUtf8(b);
        if (siguen < 0 || i + siguen >= n)
            return false;
        char32_t c = b & (0x3F >> siguen);
        for (int k = 1; k <= siguen; ++k) {
            const unsigned char t = static_cast<unsigned char>(p[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        // overlong forms and surrogates are no UTF-8
        if ((siguen == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (siguen == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        out += camposCodifica(c);
        i += 1 + siguen;
    }
    return true;
}

// Whether the bytes of the file from `desde` to `hasta` are UTF-8 with at least one character beyond
// ASCII: a Windows-1252 text with accented letters almost never is, and the reading stops at its first
// byte that cannot be UTF-8.
bool camposFicheroUtf8(int fd, qint64 desde, qint64 hasta)
{
    QByteArray buf(1 << 20, Qt::Uninitialized);
    int faltan = 0;  // continuation bytes still due
    bool multibyte = false;
    for (qint64 pos = desde; pos < hasta;) {
        const ssize_t n = ::pread(fd, buf.data(), size_t(std::min<qint64>(buf.size(), hasta - pos)), pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pos += n;
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned char b = static_cast<unsigned char>(buf.constData()[i]);
            if (faltan > 0) {
                if ((b & 0xC0) != 0x80)
                    return false;
                --faltan;
            } else if (b >= 0x80) {
                faltan = camposSiguenUtf8(b);
                if (faltan < 0)
                    return false;
                multibyte = true;
            }
        }
    }
    return multibyte && faltan == 0;
}

}  // namespace

QString decodificaWindows1252(const QByteArray& bytes)
{
    return campos::texto({bytes.constData(), bytes.size()});
}

namespace campos {

Trozo recorta(Trozo t)
{
    while (t.n > 0 && camposBlanco(static_cast<unsigned char>(t.p[0]))) {
        ++t.p;
        --t.n;
    }
    while (t.n > 0 && camposBlanco(static_cast<unsigned char>(t.p[t.n - 1])))
        --t.n;
    return t;
}

QString texto(Trozo t)
{
    QString s(t.n, Qt::Uninitialized);
    QChar* o = s.data();
    for (qsizetype i = 0; i < t.n; ++i)
        *o++ = QChar(camposDecodifica(static_cast<unsigned char>(t.p[i])));
    return s;
}

bool esAscii(Trozo t)
{
    for (qsizetype i = 0; i < t.n; ++i)
        if (static_cast<unsigned char>(t.p[i]) >= 0x80)
            return false;
    return true;
}

void aUtf8(Trozo t, QByteArray& out)
{
    for (qsizetype i = 0; i < t.n; ++i) {
        const char16_t c = camposDecodifica(static_cast<unsigned char>(t.p[i]));
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

bool numeroSimple(Trozo t, char marca, QByteArray* out)
{
    const char* p = t.p;
    const char* const fin = t.p + t.n;
    bool negativo = false;
    if (p < fin && (*p == '-' || *p == '+'))
        negativo = *p++ == '-';
    const char* entera = p;
    while (p < fin && camposDigito(*p))
        ++p;
    const char* finEntera = p;
    const char* decimales = nullptr;
    if (p < fin && *p == marca) {
        decimales = ++p;
        while (p < fin && camposDigito(*p))
            ++p;
        if (p == decimales)
            return false;
    }
    if (p != fin || finEntera == entera)
        return false;
    if (!out)
        return true;
    while (finEntera - entera > 1 && *entera == '0')  // leading zeros go, as the exact reading drops them
        ++entera;
    bool cero = true;
    for (const char* q = entera; q < finEntera; ++q)
        cero = cero && *q == '0';
    for (const char* q = decimales; q && q < fin; ++q)
        cero = cero && *q == '0';
    if (negativo && !cero)
        *out += '-';
    out->append(entera, finEntera - entera);
    if (decimales) {
        *out += '.';
        out->append(decimales, fin - decimales);
    }
    return true;
}

bool fechaMascara(Trozo t, int posAgno, int posMes, int posDia, QByteArray* out)
{
    if (posAgno < 0 || posMes < 0 || posDia < 0 || posAgno + 4 > t.n || posMes + 2 > t.n || posDia + 2 > t.n)
        return false;
    const int y = camposDigitos(t.p + posAgno, 4), m = camposDigitos(t.p + posMes, 2),
              d = camposDigitos(t.p + posDia, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return false;
    if (out) {
        out->append(t.p + posAgno, 4);
        *out += '-';
        out->append(t.p + posMes, 2);
        *out += '-';
        out->append(t.p + posDia, 2);
    }
    return true;
}

bool fechaDiaMesAgno(Trozo t)
{
    qsizetype i = 0;
    const auto grupo = [&](int minimo, int maximo) {
        const qsizetype desde = i;
        while (i < t.n && camposDigito(t.p[i]) && i - desde < maximo)
            ++i;
        return i - desde >= minimo ? camposDigitos(t.p + desde, i - desde) : -1;
    };
    const int d = grupo(1, 2);
    if (d < 0 || i >= t.n)
        return false;
    const char sep = t.p[i++];
    if (sep != '/' && sep != '-' && sep != '.')
        return false;
    const int m = grupo(1, 2);
    if (m < 0 || i >= t.n || t.p[i++] != sep)
        return false;
    const int y = grupo(4, 4);
    return y > 0 && i == t.n && QDate::isValid(y, m, d);
}

}  // namespace campos

struct LectorRegistros::Impl {
    int fd = -1;
    qint64 tamagno = 0;         // the file's size when it was opened: nothing past it is read
    qint64 tamagnoFichero = 0;  // the same, with an end-of-file mark
    qint64 consumidos = 0;
    QByteArray buf;
    qsizetype pos = 0;
    bool fin = false;
    // A file that opens with the UTF-16 byte order mark is read as Windows-1252 bytes, two bytes a
    // character (a character the code page lacks becomes '?'); `utf16Grande` for the big-endian order.
    bool utf16 = false, utf16Grande = false;
    QByteArray crudo;          // UTF-16 bytes read and not yet converted (half a character at most)
    QByteArray utf8;           // the last record converted from UTF-8
    qint64 inicio = 0;         // the first byte after the byte order mark
    bool utf8Fichero = false;  // written in UTF-8: it has the mark, or reads as UTF-8 throughout
    qint64 leeCrudo(char* destino, qint64 n)
    {
        n = std::min<qint64>(n, tamagno - consumidos);
        if (n <= 0)
            return 0;
        for (;;) {
            const ssize_t r = ::read(fd, destino, size_t(n));
            if (r < 0 && errno == EINTR)
                continue;
            if (r > 0)
                consumidos += r;
            return r;
        }
    }
    // Up to `n` bytes of the file as Windows-1252 text.
    qint64 lee(char* destino, qint64 n)
    {
        if (!utf16)
            return leeCrudo(destino, n);
        for (;;) {
            const qsizetype antes = crudo.size();
            crudo.resize(antes + 2 * n);
            const qint64 r = leeCrudo(crudo.data() + antes, 2 * n - antes);
            crudo.resize(antes + std::max<qint64>(r, 0));
            if (r <= 0)
                return r;
            qint64 escritos = 0;
            qsizetype i = 0;
            for (; i + 1 < crudo.size(); i += 2) {
                const unsigned char a = static_cast<unsigned char>(crudo[i]),
                                    b = static_cast<unsigned char>(crudo[i + 1]);
                const char16_t u = utf16Grande ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
                // the second half of a pair outside the basic plane stands for the one character
                if (u >= 0xDC00 && u <= 0xDFFF)
                    continue;
                destino[escritos++] = u >= 0xD800 && u <= 0xDBFF ? '?' : camposCodifica(u);
            }
            crudo.remove(0, i);
            if (escritos > 0)
                return escritos;
        }
    }
    bool rellena()
    {
        if (fin)
            return false;
        buf.remove(0, pos);
        pos = 0;
        const qsizetype antes = buf.size();
        buf.resize(antes + (1 << 20));
        const qint64 n = lee(buf.data() + antes, 1 << 20);
        buf.resize(antes + std::max<qint64>(n, 0));
        if (n <= 0) {
            fin = true;
            return false;
        }
        return true;
    }
};

LectorRegistros::LectorRegistros(const QString& ruta)
    : d_(new Impl)
{
    // Only a regular file is read, judged on the opened file: a device, a pipe or a folder named by the
    // path is refused before the first byte, and a pipe with no writer does not block the open.
    const files::RegularFile f = files::openRegular(ruta);
    especial_ = f.special;
    d_->fd = f.fd;
    d_->tamagno = d_->tamagnoFichero = f.size;
    // A byte order mark is no part of the first record: it says the file is UTF-8, or UTF-16 and in which
    // byte order. Without one, the file is UTF-8 when it reads as UTF-8 throughout.
    char marca[3] = {};
    const qint64 n = d_->fd >= 0 ? d_->leeCrudo(marca, 3) : 0;
    qint64 saltar = 0;
    if (n == 3 && marca[0] == '\xEF' && marca[1] == '\xBB' && marca[2] == '\xBF') {
        saltar = 3;
        d_->utf8Fichero = true;
    } else if (n >= 2 && ((marca[0] == '\xFF' && marca[1] == '\xFE') || (marca[0] == '\xFE' && marca[1] == '\xFF'))) {
        saltar = 2;
        d_->utf16 = true;
        d_->utf16Grande = marca[0] == '\xFE';
    }
    // The end-of-file mark (Ctrl-Z) that programs of the DOS era write after the last line is no data.
    char ultimo = 0;
    if (d_->fd >= 0 && !d_->utf16 && d_->tamagno > saltar && ::pread(d_->fd, &ultimo, 1, d_->tamagno - 1) == 1 &&
        ultimo == '\x1A')
        --d_->tamagno;
    if (d_->fd >= 0 && !d_->utf16 && !d_->utf8Fichero)
        d_->utf8Fichero = camposFicheroUtf8(d_->fd, saltar, d_->tamagno);
    if (d_->fd >= 0) {
        ::lseek(d_->fd, saltar, SEEK_SET);
        d_->consumidos = saltar;
        d_->inicio = saltar;
    }
}

LectorRegistros::~LectorRegistros()
{
    if (d_->fd >= 0)
        ::close(d_->fd);
    delete d_;
}

bool LectorRegistros::abierto() const
{
    return d_->fd >= 0;
}

qint64 LectorRegistros::tamagno() const
{
    return d_->tamagnoFichero;
}

bool LectorRegistros::siguienteBruto(const char*& datos, qsizetype& largo)
{
    if (!siguienteLinea(datos, largo))
        return false;
    // A record of a file written in UTF-8 is read as the same characters in Windows-1252, so a character
    // is a byte again for the field widths and the cuts (a record that is no UTF-8 stays as it is).
    if (!d_->utf8Fichero)
        return true;
    for (qsizetype i = 0; i < largo; ++i)
        if (static_cast<unsigned char>(datos[i]) >= 0x80) {
            if (camposDesdeUtf8(datos, largo, d_->utf8)) {
                datos = d_->utf8.constData();
                largo = d_->utf8.size();
            }
            break;
        }
    return true;
}

bool LectorRegistros::siguienteLinea(const char*& datos, qsizetype& largo)
{
    if (!abierto())
        return false;
    largoReal_ = -1;
    qint64 descartados = 0;  // bytes of an over-long record already dropped from the buffer
    for (;;) {
        const char* const base = d_->buf.constData();
        const qsizetype n = d_->buf.size();
        qsizetype i = d_->pos;
        while (i < n && base[i] != '\r' && base[i] != '\n')
            ++i;
        const bool crFinal = i < n;  // a line end was found: only a CR that may pair with what follows
        // a CR at the end of what was read may still have its LF in the next piece
        if (i < n && !(base[i] == '\r' && i + 1 == n && !d_->fin)) {
            int salto = 1;
            if (base[i] == '\r' && i + 1 < n && base[i + 1] == '\n')
                salto = 2;
            datos = base + d_->pos;
            largo = i - d_->pos;
            leidos_ += largo + salto;
            d_->pos = i + salto;
            if (descartados > 0)
                cierraLargo(largo, descartados);
            return true;
        }
        // Longer than any record may be: only its first `largoMaximo_` bytes are kept, the rest is
        // counted and dropped, so a file without line ends never fills the memory.
        if (i - d_->pos > largoMaximo_) {
            const qsizetype sobra = (i - d_->pos) - largoMaximo_;
            d_->buf.remove(d_->pos + largoMaximo_, sobra);
            descartados += sobra;
            i -= sobra;
        }
        if (!d_->rellena()) {
            if (d_->pos >= d_->buf.size())
                return false;
            if (crFinal)
                continue;  // a CR that ends the file: now known to stand alone
            datos = d_->buf.constData() + d_->pos;
            largo = d_->buf.size() - d_->pos;
            d_->pos = d_->buf.size();
            leidos_ += largo;
            if (descartados > 0)
                cierraLargo(largo, descartados);
            return true;
        }
    }
}

void LectorRegistros::cierraLargo(qsizetype guardados, qint64 descartados)
{
    largoReal_ = guardados + descartados;
    leidos_ += descartados;
}

qint64 LectorRegistros::cuenta()
{
    if (!abierto())
        return 0;
    const off_t donde = ::lseek(d_->fd, 0, SEEK_CUR);
    const qint64 consumidosAntes = d_->consumidos;
    const QByteArray crudoAntes = d_->crudo;
    ::lseek(d_->fd, d_->inicio, SEEK_SET);
    d_->consumidos = d_->inicio;
    d_->crudo.clear();
    QByteArray buf(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    bool crPendiente = false;  // the last piece ended in CR: an LF opening the next one is its pair
    bool abierto = false;      // bytes read since the last line end
    for (;;) {
        const qint64 leidos = d_->lee(buf.data(), buf.size());
        if (leidos <= 0)
            break;
        const char* p = buf.constData();
        const char* const fin = p + leidos;
        if (crPendiente && *p == '\n')
            ++p;
        crPendiente = false;
        const char* cr = nullptr;  // the next CR at or after p, searched again only once passed
        bool sinCr = false;
        while (p < fin) {
            if (!sinCr && (!cr || cr < p)) {
                cr = static_cast<const char*>(std::memchr(p, '\r', fin - p));
                sinCr = !cr;
            }
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', (cr ? cr : fin) - p));
            const char* salto = lf ? lf : cr;
            if (!salto) {
                abierto = true;
                break;
            }
            ++n;
            abierto = false;
            p = salto + 1;
            if (salto == cr) {
                if (p == fin)
                    crPendiente = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }
    ::lseek(d_->fd, donde, SEEK_SET);
    d_->consumidos = consumidosAntes;
    d_->crudo = crudoAntes;
    return n + (abierto ? 1 : 0);
}

qint64 LectorRegistros::posicion() const
{
    if (!abierto() || d_->utf16)
        return -1;
    // the buffer holds the file's bytes as they are, up to the last byte read
    return d_->consumidos - (d_->buf.size() - d_->pos);
}

void LectorRegistros::situa(qint64 posicion)
{
    if (!abierto() || d_->utf16 || posicion < d_->inicio)
        return;
    ::lseek(d_->fd, posicion, SEEK_SET);
    d_->consumidos = posicion;
    d_->buf.clear();
    d_->pos = 0;
    d_->fin = false;
    largoReal_ = -1;
}

bool LectorRegistros::siguiente(QString& registro, QByteArray* bruto)
{
    const char* p;
    qsizetype n;
    if (!siguienteBruto(p, n))
        return false;
    registro = campos::texto({p, n});
    if (bruto)
        *bruto = QByteArray(p, n);
    return true;
}

qint64 cuentaRegistros(const QString& ruta)
{
    LectorRegistros l(ruta);
    return l.cuenta();
}

}  // namespace importacion
