#pragma once

#include <QByteArray>

#include <cstdint>
#include <string_view>

namespace rtf {

// Splits RTF bytes into tokens. Never reads past the end: a truncated control word or hex
// escape ends the input, and parameters saturate instead of overflowing.
struct Token {
    enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Hex, Text };
    Kind kind = End;
    std::string_view word;  // Word: the letters; Text: the run of plain bytes
    int param = 0;
    bool hasParam = false;
    char symbol = 0;         // Symbol: the character after the backslash
    unsigned char byte = 0;  // Hex: the escaped byte
};

// The value of a hexadecimal digit, -1 for any other character.
int hexValue(char c);

class Lexer {
public:
    explicit Lexer(const QByteArray& data);
    Token next();
    // The next n bytes as they stand (for \binN), clamped to what is left.
    std::string_view take(std::int64_t n);
    bool atEnd() const { return pos_ >= size_; }

private:
    Token controlWord();
    const char* data_;
    std::int64_t size_;
    std::int64_t pos_ = 0;
};

}  // namespace rtf
