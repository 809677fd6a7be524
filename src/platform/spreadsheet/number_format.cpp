#include "platform/spreadsheet/number_format.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace spreadsheet {

namespace {

struct Section {
    QString body;  // the code with colour and condition brackets removed
    std::optional<QColor> color;
};

// Splits at ';' outside quotes, brackets and escapes.
QStringList splitSections(const QString& code)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\' && !quoted && i + 1 < code.size()) {
            cur += c;
            cur += code[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            --bracket;
        else if (!quoted && bracket == 0 && c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

std::optional<QColor> namedColor(const QString& name)
{
    static const QHash<QString, QColor> colors{{"black", Qt::black}, {"red", Qt::red},       {"green", Qt::green},
                                               {"blue", Qt::blue},   {"yellow", Qt::yellow}, {"magenta", Qt::magenta},
                                               {"cyan", Qt::cyan},   {"white", Qt::white}};
    const auto it = colors.find(name.toLower());
    if (it == colors.end())
        return std::nullopt;
    return *it;
}

Section parseSection(const QString& raw)
{
    Section s;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c == u'[') {
            const qsizetype end = raw.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inner = raw.mid(i + 1, end - i - 1);
            if (auto col = namedColor(inner))
                s.color = col;
            else if (inner.startsWith(u'h', Qt::CaseInsensitive) || inner.startsWith(u'm', Qt::CaseInsensitive) ||
                     inner.startsWith(u's', Qt::CaseInsensitive))
                s.body += inner;  // elapsed time: shown as its plain unit
            i = end;
            continue;
        }
        s.body += c;
    }
    return s;
}

// True when the section has date or time codes outside quoted literals.
bool isDateSection(const QString& body)
{
    bool quoted = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (quoted)
            continue;
        const char16_t l = c.toLower().unicode();
        if (l == u'0' || l == u'#' || l == u'?')
            return false;
        if (l == u'd' || l == u'y' || l == u'h' || l == u's' || l == u'm')
            return true;
    }
    return false;
}

QString generalText(double v, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    if (v == 0)
        return QStringLiteral("0");
    return l.toString(v, 'g', std::fabs(v) >= 1e11 ? 6 : 10);
}

QString formatDate(double serial, const QString& body)
{
    const QDateTime dt = dateTimeFromSerial(serial);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const bool ampm = body.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < body.size();) {
        const QChar c = body[i];
        const QChar l = c.toLower();
        qsizetype n = 1;
        while (i + n < body.size() && body[i + n].toLower() == l)
            ++n;
        if (c == u'"') {
            const qsizetype end = body.indexOf(u'"', i + 1);
            out += body.mid(i + 1, (end < 0 ? body.size() : end) - i - 1);
            i = end < 0 ? body.size() : end + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < body.size()) {
            out += body[i + 1];
            i += 2;
            continue;
        }
        if (body.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        // "m" after an hour or before seconds is minutes.
        const bool minutes = l == u'm' && (lastWasHour || body.mid(i + n).trimmed().startsWith(u':') ||
                                           body.mid(i + n).contains(u's', Qt::CaseInsensitive));
        if (l == u'y')
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
        else if (l == u'd')
            out += n == 1   ? QString::number(d.day())
                   : n == 2 ? QString::number(d.day()).rightJustified(2, u'0')
                   : n == 3 ? QLocale().dayName(d.dayOfWeek(), QLocale::ShortFormat)
                            : QLocale().dayName(d.dayOfWeek());
        else if (l == u'm' && minutes)
            out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
        else if (l == u'm')
            out += n == 1   ? QString::number(d.month())
                   : n == 2 ? QString::number(d.month()).rightJustified(2, u'0')
                   : n == 3 ? QLocale().monthName(d.month(), QLocale::ShortFormat)
                            : QLocale().monthName(d.month());
        else if (l == u'h') {
            int h = t.hour();
            if (ampm)
                h = h % 12 == 0 ? 12 : h % 12;
            out += n == 1 ? QString::number(h) : QString::number(h).rightJustified(2, u'0');
        } else if (l == u's')
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
        else
            out += body.mid(i, n);
        if (l != u':' && l != u' ')
            lastWasHour = l == u'h';
        i += n;
    }
    return out;
}

// Where the number sits in a numeric section and how it is written.
struct NumberShape {
    int intZeros = 0;  // integer digits always shown
    int decZeros = 0;  // decimals always shown
    int decAll = 0;    // decimals shown at most
    int scale = 0;     // thousands dropped by trailing commas
    bool grouping = false;
    bool percent = false;
    qsizetype first = -1;  // first and last character of the number's placeholders
    qsizetype last = -1;
};

NumberShape shapeOf(const QString& body)
{
    NumberShape n;
    bool inDecimals = false, seenDigit = false, quoted = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'?') {
            if (n.first < 0)
                n.first = i;
            n.last = i;
            seenDigit = true;
            if (inDecimals) {
                ++n.decAll;
                if (c != u'#')
                    n.decZeros = n.decAll;
            } else if (c == u'0')
                ++n.intZeros;
        } else if (c == u'.' && seenDigit) {
            inDecimals = true;
            n.last = i;
        } else if (c == u',' && seenDigit) {
            // A comma followed by a placeholder groups thousands; after the last one it scales by 1000.
            qsizetype j = i + 1;
            while (j < body.size() && body[j] == u',')
                ++j;
            if (j < body.size() && (body[j] == u'0' || body[j] == u'#' || body[j] == u'?') && !inDecimals)
                n.grouping = true;
            else
                n.scale += int(j - i);
            n.last = j - 1;
            i = j - 1;
        } else if (c == u'%')
            n.percent = true;
    }
    return n;
}

QString digitsOf(double v, const NumberShape& n, const QLocale& locale)
{
    const double factor = std::pow(10.0, n.decAll);
    const QString digits = QString::number(std::round(std::fabs(v) * factor) / factor, 'f', n.decAll);
    QString intPart = digits.section(u'.', 0, 0);
    QString decPart = n.decAll > 0 ? digits.section(u'.', 1, 1) : QString();
    while (decPart.size() > n.decZeros && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && n.intZeros == 0)
        intPart.clear();
    while (intPart.size() < n.intZeros)
        intPart.prepend(u'0');
    if (n.grouping) {
        const QString sep = locale.groupSeparator();
        for (qsizetype k = intPart.size() - 3; k > 0; k -= 3)
            intPart.insert(k, sep);
    }
    return decPart.isEmpty() ? intPart : intPart + locale.decimalPoint() + decPart;
}

QString formatDigits(double v, const QString& body, const QLocale& locale)
{
    const NumberShape n = shapeOf(body);
    if (n.percent)
        v *= 100;
    v /= std::pow(1000.0, n.scale);
    const QString number = n.first >= 0 ? digitsOf(v, n, locale) : QString();

    // The literals around the number, in place.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (i == n.first)
            out += number;
        if (n.first >= 0 && i >= n.first && i <= n.last)
            continue;
        if (c == u'\\' && i + 1 < body.size())
            out += body[++i];
        else if (c == u'_' && i + 1 < body.size()) {
            out += u' ';
            ++i;
        } else if (c == u'*' && i + 1 < body.size())
            ++i;
        else if (c != u',' && c != u'@')
            out += c;
    }
    return out;
}

}  // namespace

QDateTime dateTimeFromSerial(double serial)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    return base.addMSecs(ms);
}

double serialFromDateTime(const QDateTime& dt)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), dt.timeSpec());
    return double(base.msecsTo(dt)) / 86400000.0;
}

FormattedText formatNumber(double value, const QString& code, const QLocale& locale)
{
    if (!std::isfinite(value))
        return {QStringLiteral("#NUM!"), std::nullopt};
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return {generalText(value, locale), std::nullopt};

    const QStringList raw = splitSections(code);
    int index = 0;
    bool dropSign = false;
    if (value < 0 && raw.size() >= 2) {
        index = 1;
        dropSign = true;
    } else if (value == 0 && raw.size() >= 3)
        index = 2;
    const Section s = parseSection(raw[index]);
    if (s.body.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return {generalText(dropSign ? -value : value, locale), s.color};
    if (isDateSection(s.body))
        return {formatDate(value, s.body), s.color};

    QString text = formatDigits(dropSign ? -value : value, s.body, locale);
    if (!dropSign && value < 0) {
        // A single section shows the sign itself, unless the number rounds to zero.
        const bool allZero = std::all_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
        if (!allZero)
            text.prepend(u'-');
    }
    return {text, s.color};
}

QString formatText(const QString& text, const QString& code)
{
    const QStringList raw = splitSections(code);
    if (raw.size() < 4 && !(raw.size() == 1 && raw[0].contains(u'@')))
        return text;
    const Section s = parseSection(raw.size() >= 4 ? raw[3] : raw[0]);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < s.body.size(); ++i) {
        const QChar c = s.body[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            out += c;
        else if (c == u'@')
            out += text;
        else if (c == u'\\' && i + 1 < s.body.size())
            out += s.body[++i];
        else
            out += c;
    }
    return out;
}

}  // namespace spreadsheet
