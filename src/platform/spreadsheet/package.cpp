#include "platform/spreadsheet/package.h"

#include <QFile>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <array>

namespace spreadsheet::cells {

Zip::Zip(const QString& path) : path_(path)
{
    try {
        stream_ = std::make_unique<orcus::zip_archive_stream_fd>(QFile::encodeName(path).constData());
        archive_ = std::make_unique<orcus::zip_archive>(stream_.get());
        archive_->load();
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("No se puede leer el fichero %1: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

Zip::~Zip() = default;

std::optional<QByteArray> Zip::entry(const QString& name) const
{
    std::vector<unsigned char> buf;
    try {
        if (!archive_->read_file_entry(name.toStdString(), buf))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // orcus ends the buffer with a NUL for its own parsers; an XML reader takes it as content.
    while (!buf.empty() && buf.back() == 0)
        buf.pop_back();
    return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

std::vector<QString> Zip::names() const
{
    std::vector<QString> out;
    for (size_t i = 0; i < archive_->get_file_entry_count(); ++i) {
        const std::string_view n = archive_->get_file_entry_name(i);
        out.push_back(QString::fromUtf8(n.data(), qsizetype(n.size())));
    }
    return out;
}

QByteArray Zip::required(const QString& name) const
{
    auto e = entry(name);
    if (!e)
        throw Error(QStringLiteral("No se puede leer el fichero %1: falta la parte %2").arg(path_, name));
    return *e;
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

namespace {

quint32 crc32Of(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QByteArray out, directory;
    auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, v & 0xFFFF); put16(b, v >> 16); };
    for (const auto& [name, data] : parts) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32Of(data);
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800);   // names in UTF-8
        put16(out, 0);        // stored
        put32(out, 0);        // time and date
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

} // namespace spreadsheet::cells
