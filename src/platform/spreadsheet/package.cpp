#include "platform/spreadsheet/package.h"

#include "platform/files/regular_file.h"

#include <QXmlStreamWriter>

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

namespace spreadsheet::cells {

namespace {

quint16 u16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 u32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

quint32 crcOf(const char* data, qint64 size)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data), size_t(size)));
}

// A sheet part of many megabytes, inflated into `data`, lies in memory the kernel may back with huge
// pages: its reading then takes a few page faults rather than one for every 4 KB.
void adviseHugePages(char* data, qsizetype size)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

Zip::Zip(const QString& path)
    : path_(path)
{
    const files::RegularFile opened = files::openRegular(path);
    if (opened.special)
        throw Error(QStringLiteral("El fichero %1 no es un fichero normal (es una carpeta, un dispositivo o una "
                                   "tubería) y no se lee")
                        .arg(path));
    if (opened.fd < 0 || !file_.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (opened.fd >= 0)
            ::close(opened.fd);
        throw Error(QStringLiteral("No se puede abrir el fichero %1").arg(path));
    }
    length_ = opened.size;
    data_ = length_ >= 22 ? file_.map(0, length_) : nullptr;
    if (!data_)
        fail(QStringLiteral("no es un fichero zip"));
    // The directory's end record sits in the last 22 bytes, or before a comment of up to 65,535.
    qint64 end = -1;
    for (qint64 at = length_ - 22; at >= 0 && at >= length_ - 22 - 65535; --at)
        if (u32(data_ + at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        fail(QStringLiteral("no es un fichero zip"));
    const int count = u16(data_ + end + 10);
    const qint64 dirSize = u32(data_ + end + 12), dirAt = u32(data_ + end + 16);
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF)
        fail(QStringLiteral("usa el formato zip64, que ningún libro necesita"));
    if (dirAt + dirSize > end)
        fail(QStringLiteral("el directorio del zip está dañado"));
    qint64 at = dirAt, total = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > dirAt + dirSize || u32(data_ + at) != 0x02014b50)
            fail(QStringLiteral("el directorio del zip está dañado"));
        const uchar* d = data_ + at;
        const int nameLength = u16(d + 28);
        const qint64 next = at + 46 + nameLength + u16(d + 30) + u16(d + 32);
        if (next > dirAt + dirSize)
            fail(QStringLiteral("el directorio del zip está dañado"));
        Entry e{QString::fromUtf8(reinterpret_cast<const char*>(d + 46), nameLength),
                u16(d + 10),
                u32(d + 16),
                u32(d + 20),
                u32(d + 24),
                u32(d + 42)};
        const quint16 flags = u16(d + 8);
        at = next;
        if (flags & 1)
            fail(QStringLiteral("la parte %1 está cifrada").arg(e.name));
        if (e.method != 0 && e.method != 8)
            fail(QStringLiteral("la parte %1 usa una compresión desconocida (%2)").arg(e.name).arg(e.method));
        if (e.method == 0 && e.packed != e.size)
            fail(QStringLiteral("la parte %1 está dañada").arg(e.name));
        if (e.size > kMaxPartBytes)
            fail(QStringLiteral("la parte %1 dice ocupar %2 MB descomprimida, más de los %3 MB que se admiten")
                     .arg(e.name, megabytes(e.size), megabytes(kMaxPartBytes)));
        if (e.size > kRatioFrom && e.size > e.packed * kMaxRatio)
            fail(QStringLiteral("la parte %1 se descomprime a más de %2 veces su tamaño (%3 MB de %4 KB); se rechaza "
                                "por seguridad")
                     .arg(e.name)
                     .arg(kMaxRatio)
                     .arg(megabytes(e.size))
                     .arg((e.packed + 1023) / 1024));
        total += e.size;
        if (total > kMaxPackageBytes)
            fail(QStringLiteral("sus partes descomprimidas suman más de %1 MB").arg(megabytes(kMaxPackageBytes)));
        const uchar* local = data_ + e.header;
        if (e.header + 30 > length_ || u32(local) != 0x04034b50)
            fail(QStringLiteral("la parte %1 está dañada").arg(e.name));
        // Without a data descriptor the part's own header repeats the sizes: both must agree.
        if (!(flags & 8) && (u32(local + 18) != e.packed || u32(local + 22) != e.size))
            fail(QStringLiteral("la parte %1 declara dos tamaños distintos").arg(e.name));
        e.header += 30 + u16(local + 26) + u16(local + 28);
        if (e.header + e.packed > length_)
            fail(QStringLiteral("la parte %1 está cortada").arg(e.name));
        byName_.emplace(e.name, entries_.size());
        entries_.push_back(std::move(e));
    }
}

Zip::~Zip() = default;

void Zip::fail(const QString& why) const
{
    throw Error(QStringLiteral("No se puede leer el fichero %1: %2").arg(path_, why));
}

std::optional<QByteArray> Zip::entry(const QString& name) const
{
    const auto it = byName_.find(name);
    if (it == byName_.end())
        return std::nullopt;
    const Entry& e = entries_[it->second];
    const char* packed = reinterpret_cast<const char*>(data_ + e.header);
    QByteArray out;
    if (e.method == 0) {
        out = QByteArray(packed, qsizetype(e.size));
    } else {
        // Inflated into exactly the size the directory gives: a part that would run longer stops there.
        out.resize(qsizetype(e.size));
        adviseHugePages(out.data(), out.size());
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            fail(QStringLiteral("sin memoria para descomprimir %1").arg(name));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
        z.avail_in = uInt(e.packed);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(e.size);
        const int rc = inflate(&z, Z_FINISH);
        const bool longer = rc != Z_STREAM_END && z.avail_out == 0;
        inflateEnd(&z);
        if (longer)
            fail(QStringLiteral("la parte %1 ocupa descomprimida más de lo que declara").arg(name));
        if (rc != Z_STREAM_END || z.avail_out != 0)
            fail(QStringLiteral("la parte %1 está dañada").arg(name));
    }
    if (crcOf(out.constData(), out.size()) != e.crc)
        fail(QStringLiteral("la parte %1 está dañada (su suma de control no coincide)").arg(name));
    return out;
}

void Zip::stream(const QString& name, qsizetype piece, const std::function<void(const char*, qsizetype)>& take) const
{
    const auto it = byName_.find(name);
    if (it == byName_.end())
        fail(QStringLiteral("falta la parte %1").arg(name));
    const Entry& e = entries_[it->second];
    const char* packed = reinterpret_cast<const char*>(data_ + e.header);
    quint32 crc = 0;
    if (e.method == 0) {
        for (qint64 at = 0; at < e.size; at += piece) {
            const qsizetype n = qsizetype(std::min<qint64>(piece, e.size - at));
            crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(packed + at), size_t(n)));
            take(packed + at, n);
        }
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            fail(QStringLiteral("sin memoria para descomprimir %1").arg(name));
        struct End {
            z_stream& z;
            ~End() { inflateEnd(&z); }
        } end{z};
        QByteArray out(piece, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
        z.avail_in = uInt(e.packed);
        qint64 total = 0;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            // never more than the directory gives: a part that would run longer stops there
            z.avail_out = uInt(std::min<qint64>(piece, e.size - total + 1));
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END)
                fail(QStringLiteral("la parte %1 está dañada").arg(name));
            const qsizetype n = qsizetype(reinterpret_cast<char*>(z.next_out) - out.data());
            total += n;
            if (total > e.size)
                fail(QStringLiteral("la parte %1 ocupa descomprimida más de lo que declara").arg(name));
            if (rc == Z_OK && n == 0 && z.avail_in == 0)
                fail(QStringLiteral("la parte %1 está dañada").arg(name));
            crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(out.constData()), size_t(n)));
            if (n > 0)
                take(out.constData(), n);
        }
        if (total != e.size)
            fail(QStringLiteral("la parte %1 está dañada").arg(name));
    }
    if (crc != e.crc)
        fail(QStringLiteral("la parte %1 está dañada (su suma de control no coincide)").arg(name));
}

std::vector<QString> Zip::names() const
{
    std::vector<QString> out;
    for (const Entry& e : entries_)
        out.push_back(e.name);
    return out;
}

QByteArray Zip::required(const QString& name) const
{
    auto e = entry(name);
    if (!e)
        fail(QStringLiteral("falta la parte %1").arg(name));
    return *e;
}

QByteArray plainXml(const QByteArray& xml, const QString& part, const AttributeFilter& adjust)
{
    QXmlStreamReader in(xml);
    QByteArray out;
    out.reserve(xml.size());
    QXmlStreamWriter w(&out);
    while (!in.atEnd()) {
        in.readNext();
        if (in.tokenType() == QXmlStreamReader::DTD)
            throw Error(QStringLiteral("Parte %1 del libro no válida: declara un tipo de documento (DTD), que un "
                                       "libro no lleva")
                            .arg(part));
        if (in.tokenType() == QXmlStreamReader::EntityReference)
            throw Error(QStringLiteral("Parte %1 del libro no válida: usa la entidad &%2;, que no existe")
                            .arg(part, in.name().toString()));
        if (in.hasError())
            break;
        if (adjust && in.isStartElement()) {
            QXmlStreamAttributes attributes = in.attributes();
            if (!adjust(in.name(), attributes)) {
                in.skipCurrentElement();  // still read strictly
                continue;
            }
            w.writeStartElement(in.namespaceUri().toString(), in.name().toString());
            for (const auto& d : in.namespaceDeclarations())
                w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            w.writeAttributes(attributes);
        } else {
            w.writeCurrentToken(in);
        }
    }
    checkXml(in, part);
    return out;
}

QString attr(const QXmlStreamReader& x, QLatin1String local)
{
    for (const auto& a : x.attributes())
        if (a.name() == local)
            return a.value().toString();
    return {};
}

bool hasAttr(const QXmlStreamReader& x, QLatin1String local)
{
    for (const auto& a : x.attributes())
        if (a.name() == local)
            return true;
    return false;
}

void checkXml(const QXmlStreamReader& x, const QString& part)
{
    if (x.hasError())
        throw Error(QStringLiteral("Parte %1 del libro no válida: %2").arg(part, x.errorString()));
}

CellValue errorValue(const QString& code)
{
    return CellValue{CellKind::Error, 0, code, false};
}

QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QByteArray out, directory;
    auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](QByteArray& b, quint32 v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    for (const auto& [name, data] : parts) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crcOf(data.constData(), data.size());
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800);  // names in UTF-8
        put16(out, 0);       // stored
        put32(out, 0);       // time and date
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint32(n.size()));
        put16(out, 0);
        out += n;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(data.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint32(n.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += n;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

}  // namespace spreadsheet::cells
