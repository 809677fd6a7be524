#include "platform/decimal/typed_amount.h"

#include <gtest/gtest.h>

namespace {

// One table for both readers: the plain text and the cents must agree on every case.
TEST(ImporteTecleado, UnaSolaReglaParaTextoYCentimos)
{
    struct Caso {
        const char* texto;
        std::optional<QString> plano;
        std::optional<std::int64_t> centimos;
    };
    const Caso casos[] = {
        {"1.234,56", "1234.56", 123456},
        {"1.234", "1234", 123400},  // full stops group thousands ...
        {"12.500", "12500", 1250000},
        {"1.234.567,891", "1234567.891", 123456789},
        {"1.5", {}, {}},  // ... and nothing else
        {"12.50", {}, {}},
        {"1.23,4", {}, {}},
        {"1234.567", {}, {}},
        {".500", {}, {}},
        {"1..234", {}, {}},
        {"-0,01", "-0.01", -1},
        {"-0,005", "-0.005", -1},  // half away from zero
        {"0,005", "0.005", 1},
        {"0,0049", "0.0049", 0},
        {",5", "0.5", 50},
        {" +12 ", "12", 1200},
        {"007", "7", 700},
        {"-0", "0", 0},
        {"1,", {}, {}},
        {"1,2,3", {}, {}},
        {"", {}, {}},
        {"-", {}, {}},
        {"1e5", {}, {}},
        {"12a", {}, {}},
        {"1 234", {}, {}},
        {"1 OR 1=1", {}, {}},
        {"92233720368547758,07", "92233720368547758.07", 9223372036854775807},
        {"92233720368547758,08", "92233720368547758.08", {}},  // past 64 bits: no wrap-around
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(decimal::plainFromTyped(QString::fromUtf8(c.texto)), c.plano);
        EXPECT_EQ(decimal::scaledFromTyped(QString::fromUtf8(c.texto), 2), c.centimos);
    }
}

TEST(ImporteTecleado, EscalaDeLaColumna)
{
    EXPECT_EQ(decimal::scaledFromTyped(u"1.234,5678", 0), 1235);
    EXPECT_EQ(decimal::scaledFromTyped(u"1,2", 4), 12000);
    EXPECT_EQ(decimal::scaledFromTyped(u"1", 19), std::nullopt);
}

}  // namespace
