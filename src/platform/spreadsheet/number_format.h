#pragma once

#include <QColor>
#include <QLocale>
#include <QString>
#include <optional>

namespace spreadsheet {

struct FormattedText {
    QString text;
    std::optional<QColor> color;  // a section colour such as [Red]
};

// Renders a number with an Excel number format code: up to four sections (positive; negative; zero; text),
// digit placeholders 0 # ?, grouping and scaling commas, percent, quoted and escaped literals, colours, and the
// usual date and time codes. Separators are those of `locale`, as a workstation shows them.
FormattedText formatNumber(double value, const QString& code, const QLocale& locale = QLocale());

// Text through the text section of a code ("@" stands for the text); the text unchanged when there is none.
QString formatText(const QString& text, const QString& code);

// Days since 1899-12-30 as spreadsheets count them.
QDateTime dateTimeFromSerial(double serial);
double serialFromDateTime(const QDateTime& dt);

}  // namespace spreadsheet
