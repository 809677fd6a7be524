#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QStringDecoder;

namespace rtf {

// Code page numbers as RTF names them (\ansicpgN, \cpgN); 65001 marks raw UTF-8 text.
constexpr int Utf8CodePage = 65001;

// Code page a font's \fcharsetN stands for; 0 when the charset defers to the document's code page.
int codePageForCharset(int charset);

// Decodes bytes of one code page. Windows-1252 is built in so that the common case needs no
// conversion library; other pages go through Qt's ICU-backed decoders and fall back to 1252.
class Decoder {
public:
    Decoder();
    ~Decoder();
    QString decode(int codePage, const QByteArray& bytes);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

QString decodeCp1252(const QByteArray& bytes);

// The Windows-1252 byte for a character, or -1 when the page has none.
int cp1252Byte(char16_t c);

}  // namespace rtf
