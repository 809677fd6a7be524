#include "platform/rtf/codepage.h"

#include <QStringDecoder>

namespace rtf {

namespace {

// 0x80..0x9F of Windows-1252; zero where the page leaves the byte undefined (kept as the C1 control).
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const char* icuName(int codePage)
{
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 852:
            return "IBM852";
        case 866:
            return "IBM866";
        case 874:
            return "windows-874";
        case 932:
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1250:
            return "windows-1250";
        case 1251:
            return "windows-1251";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        case 10000:
            return "macintosh";
        case 28591:
            return "ISO-8859-1";
        case 28592:
            return "ISO-8859-2";
        case 28605:
            return "ISO-8859-15";
        default:
            return nullptr;
    }
}

}  // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

QString decodeCp1252(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && cp1252High[b - 0x80] != 0)
            s.append(QChar(cp1252High[b - 0x80]));
        else
            s.append(QChar(b));
    }
    return s;
}

int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

QString Decoder::decode(int codePage, const QByteArray& bytes)
{
    if (codePage == Utf8CodePage)
        return QString::fromUtf8(bytes);
    if (codePage == 1252 || codePage == 0)
        return decodeCp1252(bytes);
    auto it = decoders_.find(codePage);
    if (it == decoders_.end()) {
        std::unique_ptr<QStringDecoder> d;
        if (const char* name = icuName(codePage)) {
            d = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
            if (!d->isValid())
                d.reset();
        }
        it = decoders_.emplace(codePage, std::move(d)).first;
    }
    if (!it->second)
        return decodeCp1252(bytes);
    return (*it->second)(bytes);
}

}  // namespace rtf
