#pragma once
// Writes small Access (Jet 4) database files for tests: the tables a test describes, with their rows, in
// the page layout mdbtools reads (the same layout Access writes, without indexes, properties or the
// system tables mdbtools does not need). Nothing in the program writes Access files; this exists so the
// reading and importing code can be tried on real files whose every value the test knows.
//
// Layout: page 0 the database header; page 1 a data page holding each table's page-usage maps; page 2
// the catalogue's table definition (MSysObjects), then each table's definition, data pages and long-value
// pages. Memo values up to kMemoEnFila bytes live in the row; longer ones in a chain of long-value rows.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtEndian>
#include <optional>
#include <stdexcept>
#include <utility>

namespace escritor_mdb {

enum class Tipo { SiNo, Entero, Largo, Doble, Moneda, Fecha, Texto, Memo };

struct Columna {
    QString nombre;
    Tipo tipo;
    int caracteres = 50;  // text columns only
};

// Values by column order: an invalid QVariant is NULL; yes/no a bool; whole numbers an integer; doubles a
// double; currency its decimal text ("-1234.56", up to four decimals, stored exactly); dates a QDateTime;
// text and memo a QString.
struct Tabla {
    QString nombre;
    QList<Columna> columnas;
    QList<QVector<QVariant>> filas;
};

// Page 0: the Jet signature and version (0 Jet 3, 1 Jet 4) and the header block Access obfuscates with RC4
// under a fixed key, stored as the bare key stream so that it reads back as zeros: no page key, no
// password, default code page.
inline QByteArray paginaCabecera(int version = 1, int tamPagina = 4096)
{
    QByteArray f(tamPagina, '\0');
    f.replace(0, 4, QByteArray("\0\1\0\0", 4));
    f.replace(4, 15, "Standard Jet DB");
    f[0x14] = char(version);
    const quint8 clave[4] = {0xC7, 0xDA, 0x39, 0x6B};
    quint8 estado[256];
    for (int i = 0; i < 256; ++i)
        estado[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + estado[i] + clave[i % 4]) % 256;
        std::swap(estado[i], estado[j]);
    }
    for (int k = 0, i = 0, j = 0; k < 128; ++k) {
        i = (i + 1) % 256;
        j = (j + estado[i]) % 256;
        std::swap(estado[i], estado[j]);
        f[0x18 + k] = char(estado[(estado[i] + estado[j]) % 256]);
    }
    return f;
}

namespace detalle {

constexpr int kPagina = 4096;
constexpr int kCabeceraDatos = 14;  // page type, free space, owner, unknown, row count
constexpr int kMemoEnFila = 1024;
constexpr int kTramoMemo = 4000;

inline void pon16(QByteArray& b, int pos, quint32 v)
{
    qToLittleEndian(quint16(v), b.data() + pos);
}
inline void pon32(QByteArray& b, int pos, quint32 v)
{
    qToLittleEndian(v, b.data() + pos);
}
inline void anade16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void anade32(QByteArray& b, quint32 v)
{
    anade16(b, v & 0xffff);
    anade16(b, v >> 16);
}
inline QByteArray ucs2(const QString& s)
{
    QByteArray r;
    for (QChar c : s)
        anade16(r, c.unicode());
    return r;
}

inline int codigo(Tipo t)
{
    switch (t) {
        case Tipo::SiNo:
            return 0x01;
        case Tipo::Entero:
            return 0x03;
        case Tipo::Largo:
            return 0x04;
        case Tipo::Moneda:
            return 0x05;
        case Tipo::Doble:
            return 0x07;
        case Tipo::Fecha:
            return 0x08;
        case Tipo::Texto:
            return 0x0a;
        case Tipo::Memo:
            return 0x0c;
    }
    return 0;
}
inline int tamanoFijo(Tipo t)  // -1: variable length
{
    switch (t) {
        case Tipo::SiNo:
            return 0;  // its value is its bit in the null mask
        case Tipo::Entero:
            return 2;
        case Tipo::Largo:
            return 4;
        case Tipo::Moneda:
        case Tipo::Doble:
        case Tipo::Fecha:
            return 8;
        case Tipo::Texto:
        case Tipo::Memo:
            return -1;
    }
    return -1;
}

// Currency is a 64-bit count of ten-thousandths.
inline qint64 diezmilesimas(const QString& texto)
{
    QString s = texto.trimmed();
    const bool negativo = s.startsWith(u'-');
    if (negativo || s.startsWith(u'+'))
        s.remove(0, 1);
    const qsizetype punto = s.indexOf(u'.');
    QString entera = punto < 0 ? s : s.left(punto);
    QString decimales = punto < 0 ? QString() : s.mid(punto + 1);
    bool ok1 = true, ok2 = true;
    if (decimales.size() > 4 || entera.isEmpty())
        throw std::invalid_argument("importe de moneda no válido: " + texto.toStdString());
    const qint64 e = entera.toLongLong(&ok1);
    const qint64 d = decimales.isEmpty() ? 0 : decimales.leftJustified(4, u'0').toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw std::invalid_argument("importe de moneda no válido: " + texto.toStdString());
    return (negativo ? -1 : 1) * (e * 10000 + d);
}

// Date/time: days since 30 December 1899, the time as the fraction of a day.
inline double diasFecha(const QDateTime& f)
{
    const qint64 dias = QDate(1899, 12, 30).daysTo(f.date());
    return double(dias) + f.time().msecsSinceStartOfDay() / 86400000.0;
}

// A data page (or a long-value page) filling rows from its end towards its row-offset table.
class Pagina {
public:
    Pagina(quint32 dueno, bool valoresLargos)
        : b_(kPagina, '\0')
    {
        b_[0] = 0x01;
        b_[1] = 0x01;
        if (valoresLargos)
            b_.replace(4, 4, "LVAL");
        else
            pon32(b_, 4, dueno);
        actualiza();
    }
    bool cabe(int largo) const { return kCabeceraDatos + 2 * (filas_ + 1) <= fin_ - largo; }
    int anade(const QByteArray& fila)  // the row's number on the page
    {
        if (!cabe(int(fila.size())))
            throw std::length_error("fila mayor que una página");
        fin_ -= int(fila.size());
        b_.replace(fin_, fila.size(), fila);
        pon16(b_, kCabeceraDatos + 2 * filas_, quint32(fin_));
        ++filas_;
        actualiza();
        return filas_ - 1;
    }
    const QByteArray& bytes() const { return b_; }

private:
    void actualiza()
    {
        pon16(b_, 2, quint32(fin_ - kCabeceraDatos - 2 * filas_));
        pon16(b_, 12, quint32(filas_));
    }
    QByteArray b_;
    int filas_ = 0;
    int fin_ = kPagina;
};

// The whole file as pages; each long value and each table's rows are placed as they are written.
class Fichero {
public:
    Fichero() { paginas_.resize(3); }

    int nuevaPagina()
    {
        paginas_.append(QByteArray());
        return int(paginas_.size()) - 1;
    }
    void pon(int numero, const QByteArray& pagina) { paginas_[numero] = pagina; }

    // A row in the long-value pages; its page and row as a row pointer.
    quint32 valorLargo(const QByteArray& fila)
    {
        if (!lval_ || !lval_->second.cabe(int(fila.size()))) {
            cierraLval();
            lval_.emplace(nuevaPagina(), Pagina(0, true));
        }
        const int n = lval_->second.anade(fila);
        return (quint32(lval_->first) << 8) | quint32(n);
    }
    void cierraLval()
    {
        if (lval_)
            pon(lval_->first, lval_->second.bytes());
        lval_.reset();
    }
    quint32 filaMapa(const QByteArray& fila) { return (1u << 8) | quint32(mapas_.anade(fila)); }
    QByteArray bytes()
    {
        cierraLval();
        paginas_[0] = paginaCabecera();
        paginas_[1] = mapas_.bytes();
        QByteArray r;
        for (const QByteArray& p : paginas_)
            r += p.isEmpty() ? QByteArray(kPagina, '\0') : p;
        return r;
    }

private:
    QList<QByteArray> paginas_;
    Pagina mapas_{0, false};
    std::optional<std::pair<int, Pagina>> lval_;
};

// A memo value: its 12-byte reference, followed by the text itself when it is short.
inline QByteArray memo(Fichero& f, const QString& texto)
{
    const QByteArray datos = ucs2(texto);
    QByteArray r;
    if (datos.size() <= kMemoEnFila) {
        anade32(r, quint32(datos.size()) | 0x80000000u);
        anade32(r, 0);
        anade32(r, 0);
        return r + datos;
    }
    // A chain of long-value rows, each the pointer to the next (0 at the end) and a piece of the text;
    // written from the last piece so that each knows the one after it.
    quint32 siguiente = 0;
    for (qsizetype fin = datos.size(); fin > 0;) {
        const qsizetype inicio = ((fin - 1) / kTramoMemo) * kTramoMemo;
        QByteArray fila;
        anade32(fila, siguiente);
        fila += datos.mid(inicio, fin - inicio);
        siguiente = f.valorLargo(fila);
        fin = inicio;
    }
    anade32(r, quint32(datos.size()));
    anade32(r, siguiente);
    anade32(r, 0);
    return r;
}

inline QByteArray fijo(Tipo t, const QVariant& v)
{
    QByteArray r;
    switch (t) {
        case Tipo::Entero:
            anade16(r, quint32(v.toInt()));
            break;
        case Tipo::Largo:
            anade32(r, quint32(qint32(v.toLongLong())));
            break;
        case Tipo::Moneda: {
            const qint64 n = v.typeId() == QMetaType::QString ? diezmilesimas(v.toString()) : v.toLongLong() * 10000;
            anade32(r, quint32(quint64(n) & 0xffffffffu));
            anade32(r, quint32(quint64(n) >> 32));
            break;
        }
        case Tipo::Doble:
        case Tipo::Fecha: {
            const double d = t == Tipo::Doble ? v.toDouble() : diasFecha(v.toDateTime());
            char b[8];
            qToLittleEndian(d, b);
            r.append(b, 8);
            break;
        }
        default:
            break;
    }
    return r;
}

// One row as Jet 4 stores it: column count, fixed values, variable values, end of data, the variable
// values' offsets last to first, their count, and the null mask (which also holds yes/no values).
inline QByteArray fila(Fichero& f, const QList<Columna>& columnas, const QVector<QVariant>& valores)
{
    if (valores.size() != columnas.size())
        throw std::invalid_argument("la fila no tiene un valor por columna");
    const int n = int(columnas.size());
    QByteArray r;
    anade16(r, quint32(n));
    QByteArray mascara((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i) {
        const Tipo t = columnas[i].tipo;
        const QVariant& v = valores[i];
        const bool marcado = t == Tipo::SiNo ? v.toBool() : v.isValid();
        if (marcado)
            mascara[i / 8] = char(mascara[i / 8] | (1 << (i % 8)));
        const int tam = tamanoFijo(t);
        if (tam > 0)
            r += v.isValid() ? fijo(t, v) : QByteArray(tam, '\0');
    }
    QList<int> desplazamientos;
    for (int i = 0; i < n; ++i) {
        const Tipo t = columnas[i].tipo;
        if (tamanoFijo(t) >= 0)
            continue;
        desplazamientos.append(int(r.size()));
        if (valores[i].isValid())
            r += t == Tipo::Memo ? memo(f, valores[i].toString()) : ucs2(valores[i].toString());
    }
    if (!desplazamientos.isEmpty()) {
        anade16(r, quint32(r.size()));
        for (qsizetype i = desplazamientos.size(); i > 0; --i)
            anade16(r, quint32(desplazamientos[i - 1]));
        anade16(r, quint32(desplazamientos.size()));
    }
    return r + mascara;
}

// A table definition page: the counts, the pointers to the page-usage maps, the column descriptors and
// the column names; no indexes.
inline QByteArray definicion(const Tabla& t, qsizetype filas, quint32 mapaUso, quint32 mapaLibre, bool sistema)
{
    QByteArray b(kPagina, '\0');
    b[0] = 0x02;
    b[1] = 0x01;
    int variables = 0;
    for (const Columna& c : t.columnas)
        variables += tamanoFijo(c.tipo) < 0;
    const int n = int(t.columnas.size());
    pon32(b, 16, quint32(filas));
    b[40] = char(sistema ? 0x53 : 0x4e);
    pon16(b, 41, quint32(n));
    pon16(b, 43, quint32(variables));
    pon16(b, 45, quint32(n));
    pon32(b, 55, mapaUso);
    pon32(b, 59, mapaLibre);
    int pos = 63, fijoEn = 0, variable = 0;
    for (int i = 0; i < n; ++i, pos += 25) {
        const Columna& c = t.columnas[i];
        const int tam = tamanoFijo(c.tipo);
        b[pos] = char(codigo(c.tipo));
        pon16(b, pos + 5, quint32(i));
        pon16(b, pos + 7, quint32(tam < 0 ? variable++ : 0));
        pon16(b, pos + 9, quint32(i));
        if (c.tipo == Tipo::Texto || c.tipo == Tipo::Memo)
            pon16(b, pos + 11, 0x409);  // general sort order
        b[pos + 15] = char((tam >= 0 ? 0x01 : 0x00) | 0x02);
        pon16(b, pos + 21, quint32(tam >= 0 ? fijoEn : 0));
        pon16(b, pos + 23, quint32(c.tipo == Tipo::Texto ? 2 * c.caracteres : tam > 0 ? tam : 0));
        if (tam > 0)
            fijoEn += tam;
    }
    for (const Columna& c : t.columnas) {
        const QByteArray nombre = ucs2(c.nombre);
        pon16(b, pos, quint32(nombre.size()));
        b.replace(pos + 2, nombre.size(), nombre);
        pos += 2 + int(nombre.size());
    }
    if (pos > kPagina)
        throw std::length_error("definición de tabla mayor que una página");
    pon32(b, 8, quint32(pos - 8));
    pon16(b, 2, quint32(kPagina - pos - 8));
    return b;
}

// A table's definition, rows and usage maps; the definition's page number.
inline int escribeTabla(Fichero& f, const Tabla& t, bool sistema, int definicionEn = -1)
{
    const int pagina = definicionEn >= 0 ? definicionEn : f.nuevaPagina();
    QList<QByteArray> filas;
    for (const auto& v : t.filas)
        filas.append(fila(f, t.columnas, v));
    f.cierraLval();
    QList<int> datos;
    std::optional<Pagina> actual;
    for (const QByteArray& r : filas) {
        if (!actual || !actual->cabe(int(r.size()))) {
            if (actual)
                f.pon(datos.last(), actual->bytes());
            datos.append(f.nuevaPagina());
            actual.emplace(quint32(pagina), false);
        }
        actual->anade(r);
    }
    if (actual)
        f.pon(datos.last(), actual->bytes());
    // Type 0 usage map: the first page it covers, then one bit per page from there.
    QByteArray uso(1, '\0');
    const int primera = datos.isEmpty() ? 0 : datos.first();
    anade32(uso, quint32(primera));
    QByteArray bits(datos.isEmpty() ? 1 : (datos.last() - primera) / 8 + 1, '\0');
    for (int p : datos)
        bits[(p - primera) / 8] = char(bits[(p - primera) / 8] | (1 << ((p - primera) % 8)));
    uso += bits;
    QByteArray libre(1, '\0');
    anade32(libre, 0);
    const quint32 mapaUso = f.filaMapa(uso);
    const quint32 mapaLibre = f.filaMapa(libre);
    f.pon(pagina, definicion(t, t.filas.size(), mapaUso, mapaLibre, sistema));
    return pagina;
}

}  // namespace detalle

// The file's bytes: the catalogue on page 2 names each table, in the order given.
inline QByteArray jet4(const QList<Tabla>& tablas)
{
    using namespace detalle;
    Fichero f;
    Tabla catalogo{QStringLiteral("MSysObjects"),
                   {{QStringLiteral("Id"), Tipo::Largo},
                    {QStringLiteral("ParentId"), Tipo::Largo},
                    {QStringLiteral("Name"), Tipo::Texto, 255},
                    {QStringLiteral("Type"), Tipo::Entero},
                    {QStringLiteral("Flags"), Tipo::Largo},
                    {QStringLiteral("LvProp"), Tipo::Memo}},
                   {}};
    constexpr qint64 kSistema = qint64(qint32(0x80000002u));
    catalogo.filas.append({2, QVariant(), QStringLiteral("MSysObjects"), 1, kSistema, QVariant()});
    for (const Tabla& t : tablas) {
        const int pagina = escribeTabla(f, t, false);
        catalogo.filas.append({pagina, QVariant(), t.nombre, 1, 0, QVariant()});
    }
    escribeTabla(f, catalogo, true, 2);
    return f.bytes();
}

inline void escribe(const QString& ruta, const QList<Tabla>& tablas)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichero.write(jet4(tablas)) < 0)
        throw std::runtime_error("no se puede escribir " + ruta.toStdString());
}

}  // namespace escritor_mdb
