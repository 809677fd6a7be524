#include "platform/spreadsheet/number_format.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

TEST(FormatoNumerico, PresentaLosCodigosDeExcel)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Caso {
        double v;
        const char* code;
        const QLocale* locale;
        const char* text;
    };
    const Caso casos[] = {
        {1234.5, "General", &es, "1234,5"},
        {1.0 / 3, "", &en, "0.3333333333"},
        {1234.567, "#,##0.00", &es, "1.234,57"},
        {1234.567, "#,##0.00", &en, "1,234.57"},
        {-1234.567, "#,##0.00", &es, "-1.234,57"},
        {-1234.567, "#,##0.00;(#,##0.00)", &es, "(1.234,57)"},
        {0, "#,##0.00;-#,##0.00;", &es, ""},
        {-0.001, "#,##0.00", &es, "0,00"},
        {0.256, "0.0%", &es, "25,6%"},
        {1234567, "#,##0,", &es, "1.235"},
        {5, "0000", &es, "0005"},
        {3.5, "0.00 \"€\"", &es, "3,50 €"},
        {3, "#,##0.##", &es, "3"},
        {3.1, "#,##0.##", &es, "3,1"},
        {45292, "dd/mm/yyyy", &es, "01/01/2024"},
        {45292.75, "dd/mm/yyyy hh:mm", &es, "01/01/2024 18:00"},
        {-2, "0;[Red]-0", &es, "-2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.code), *c.locale).text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(formatNumber(-2, QStringLiteral("0;[Red]-0"), es).color, QColor(Qt::red));
    EXPECT_EQ(formatText(QStringLiteral("abc"), QStringLiteral("0;0;0;\"<\"@\">\"")), "<abc>");
}
