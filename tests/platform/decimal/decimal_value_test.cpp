#include "platform/decimal/decimal_value.h"

#include <gtest/gtest.h>
#include <QDate>

TEST(ValorDecimal, LeeExactosLosValoresDeQuienLlama)
{
    struct Caso {
        QVariant valor;
        std::optional<std::int64_t> centimos;
    };
    const Caso casos[] = {
        {QString("1.234,56"), 123456},  // typed the Spanish way
        {QString("1234.56"), 123456},   // database text
        {QString("-0,01"), -1},          {QString(" 12 "), 1200},
        {QString("1234.565"), 123457},  // half away from zero
        {QString("-1234.565"), -123457}, {QString("1,2,3"), std::nullopt},
        {QString("12a"), std::nullopt},  {QString(""), std::nullopt},
        {QString("1e3"), 100000},        {QVariant(0.29), 29},  // 0.29 * 100 is 28.999999999999996 in binary
        {QVariant(-1234.56), -123456},   {QVariant(qlonglong(7)), 700},
        {QVariant(), std::nullopt},      {QVariant(QDate(2024, 1, 1)), std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        EXPECT_EQ(decimal_value::toScaled(c.valor, 2), c.centimos);
    }
}

TEST(ValorDecimal, EscribeTextoExacto)
{
    EXPECT_EQ(decimal_value::scaledToText(123456, 2), "1234.56");
    EXPECT_EQ(decimal_value::scaledToText(-5, 2), "-0.05");
    EXPECT_EQ(decimal_value::scaledToText(0, 2), "0.00");
    EXPECT_EQ(decimal_value::scaledToText(42, 0), "42");
}

// Counts and amounts on screen, the same on every Qt (6.4's Spanish data groups neither 1234 nor the last
// thousands of 1234567).
TEST(ValorDecimal, CantidadesEImportesSeMuestranAlModoEspanol)
{
    EXPECT_EQ(decimal_value::formatCount(0), "0");
    EXPECT_EQ(decimal_value::formatCount(999), "999");
    EXPECT_EQ(decimal_value::formatCount(1234), "1.234");
    EXPECT_EQ(decimal_value::formatCount(1234567), "1.234.567");
    EXPECT_EQ(decimal_value::formatCount(-1234567), "-1.234.567");
    EXPECT_EQ(decimal_value::formatCents(123456), "1.234,56");
    EXPECT_EQ(decimal_value::formatCents(-999387648), "-9.993.876,48");
    EXPECT_EQ(decimal_value::formatCents(-5), "-0,05");
}
