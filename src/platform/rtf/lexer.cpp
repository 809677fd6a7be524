#include "platform/rtf/lexer.h"

#include <algorithm>
#include <climits>

namespace rtf {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Lexer::Lexer(const QByteArray& data)
    : data_(data.constData()),
      size_(data.size())
{
}

Token Lexer::next()
{
    Token t;
    while (pos_ < size_) {
        const char c = data_[pos_];
        if (c == '{') {
            ++pos_;
            t.kind = Token::GroupOpen;
            return t;
        }
        if (c == '}') {
            ++pos_;
            t.kind = Token::GroupClose;
            return t;
        }
        if (c == '\\')
            return controlWord();
        if (c == '\r' || c == '\n' || c == 0) {
            ++pos_;
            continue;
        }
        const std::int64_t start = pos_;
        while (pos_ < size_) {
            const char d = data_[pos_];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == 0)
                break;
            ++pos_;
        }
        t.kind = Token::Text;
        t.word = std::string_view(data_ + start, static_cast<size_t>(pos_ - start));
        return t;
    }
    return t;
}

Token Lexer::controlWord()
{
    Token t;
    ++pos_;  // the backslash
    if (pos_ >= size_) {
        t.kind = Token::End;
        return t;
    }
    const char c = data_[pos_];
    if (!isLetter(c)) {
        ++pos_;
        if (c == '\'') {
            if (pos_ + 2 > size_) {
                pos_ = size_;
                t.kind = Token::End;
                return t;
            }
            const int hi = hexValue(data_[pos_]);
            const int lo = hexValue(data_[pos_ + 1]);
            pos_ += 2;
            if (hi < 0 || lo < 0) {
                t.kind = Token::Symbol;  // a broken escape is dropped, not read as text
                return t;
            }
            t.kind = Token::Hex;
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return t;
        }
        t.kind = Token::Symbol;
        t.symbol = (c == '\r' || c == '\n') ? '\n' : c;
        return t;
    }
    const std::int64_t start = pos_;
    while (pos_ < size_ && isLetter(data_[pos_]))
        ++pos_;
    // Words longer than any RTF keyword are still consumed whole but never match one.
    t.kind = Token::Word;
    t.word = std::string_view(data_ + start, static_cast<size_t>(std::min<std::int64_t>(pos_ - start, 64)));
    bool negative = false;
    if (pos_ < size_ && data_[pos_] == '-' && pos_ + 1 < size_ && isDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size_ && isDigit(data_[pos_])) {
        std::int64_t value = 0;
        while (pos_ < size_ && isDigit(data_[pos_])) {
            if (value <= INT_MAX)
                value = value * 10 + (data_[pos_] - '0');
            ++pos_;
        }
        value = std::min<std::int64_t>(value, INT_MAX);
        t.param = static_cast<int>(negative ? -value : value);
        t.hasParam = true;
    }
    if (pos_ < size_ && data_[pos_] == ' ')
        ++pos_;
    return t;
}

std::string_view Lexer::take(std::int64_t n)
{
    n = std::clamp<std::int64_t>(n, 0, size_ - pos_);
    std::string_view v(data_ + pos_, static_cast<size_t>(n));
    pos_ += n;
    return v;
}

}  // namespace rtf
