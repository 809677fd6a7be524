#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <map>

// What the xlsx and ods cell readers share: the zip package and a few XML helpers.
namespace spreadsheet::cells {

// Sizes a workbook package may not exceed. A few kilobytes of deflated data can claim or inflate to
// gigabytes, so every entry is checked against these before anything is inflated, and inflating stops
// where the entry said it would end.
inline constexpr qint64 kMaxPartBytes = qint64(1) << 30;     // one part, inflated
inline constexpr qint64 kMaxPackageBytes = qint64(2) << 30;  // every part together, inflated
inline constexpr qint64 kMaxRatio = 200;                     // inflated size over deflated size...
inline constexpr qint64 kRatioFrom = qint64(1) << 20;        // ...for parts larger than this

// The parts of a zip package, read by the component itself. Raises Error when the file is not a zip,
// is encrypted or uses a compression other than deflate, or when its sizes break the limits above.
class Zip {
public:
    explicit Zip(const QString& path);
    ~Zip();
    // Raises Error when the part is damaged (its data or size disagrees with the directory).
    std::optional<QByteArray> entry(const QString& name) const;
    // Raises Error when the part is missing or damaged.
    QByteArray required(const QString& name) const;
    std::vector<QString> names() const;
    bool contains(const QString& name) const { return byName_.count(name) != 0; }
    // The part inflated piece by piece, each piece (at most `piece` bytes) handed to `take` in order, so
    // that a large part is never held whole. Raises Error as entry() does, also after some pieces were
    // handed over (a part damaged towards its end).
    void stream(const QString& name, qsizetype piece, const std::function<void(const char*, qsizetype)>& take) const;

private:
    struct Entry {
        QString name;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 packed = 0, size = 0, header = 0;
    };
    [[noreturn]] void fail(const QString& why) const;
    QString path_;
    QFile file_;
    const uchar* data_ = nullptr;
    qint64 length_ = 0;
    std::vector<Entry> entries_;
    std::map<QString, size_t> byName_;
};

// A zip of stored (uncompressed) entries, in memory.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts);

QString attr(const QXmlStreamReader& x, QLatin1String local);
bool hasAttr(const QXmlStreamReader& x, QLatin1String local);
// Raises Error when the reader met malformed XML in `part`.
void checkXml(const QXmlStreamReader& x, const QString& part);
// `xml` read strictly and written back plainly (UTF-8, no declarations of a document type, no entities
// but the five predefined ones), for handing a part to a parser of another library that must not meet
// malformed or hostile XML. Raises Error naming `part` when `xml` is not well-formed or declares a DTD.
// `adjust`, when given, may change the attributes of each element (named by its local name) on the way,
// or leave the element out with all it holds by returning false.
using AttributeFilter = std::function<bool(QStringView element, QXmlStreamAttributes& attributes)>;
QByteArray plainXml(const QByteArray& xml, const QString& part, const AttributeFilter& adjust = {});
CellValue errorValue(const QString& code);

}  // namespace spreadsheet::cells
