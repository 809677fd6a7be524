#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <vector>

namespace orcus {
class zip_archive;
class zip_archive_stream_fd;
}

// What the xlsx and ods cell readers share: the zip package and a few XML helpers.
namespace spreadsheet::cells {

// The parts of a zip package. Raises Error when the file is not a zip.
class Zip {
public:
    explicit Zip(const QString& path);
    ~Zip();
    std::optional<QByteArray> entry(const QString& name) const;
    // Raises Error when the part is missing.
    QByteArray required(const QString& name) const;
    std::vector<QString> names() const;

private:
    QString path_;
    std::unique_ptr<orcus::zip_archive_stream_fd> stream_;
    std::unique_ptr<orcus::zip_archive> archive_;
};

// A zip of stored (uncompressed) entries, in memory.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts);

QString attr(const QXmlStreamReader& x, QLatin1String local);
bool hasAttr(const QXmlStreamReader& x, QLatin1String local);
// Raises Error when the reader met malformed XML in `part`.
void checkXml(const QXmlStreamReader& x, const QString& part);
CellValue errorValue(const QString& code);

} // namespace spreadsheet::cells
