#pragma once
// How GoogleTest prints Qt values in a failure message: a string as its text, bytes as text with the
// unprintable ones escaped, a variant as its type and value. Without these a QString prints as a dump of
// its QChars' bytes. Every test program gets this header before its own (cmake/velmo.cmake), so every file
// of a program prints these types the same way.
#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"';
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            *os << c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            *os << escape;
        }
    }
    *os << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    QString texto;
    QDebug(&texto).nospace() << v;
    *os << texto.toStdString();
}

QT_END_NAMESPACE
