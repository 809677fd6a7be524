#include "dyndocs/importancia_relativa.h"

#include <gtest/gtest.h>

TEST(ImportanciaRelativa, EscalasPorBandas)
{
    struct Caso {
        const char* escala;
        const char* importe;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"V", "0", 0},
        {"V", "", 0},
        {"B", "importe", 0},
        {"V", "-101", -4},      // -3.03 rounds down, away from zero
        {"B", "-101", -16},     // -15.15
        {"V", "333332", 9999},  // one below the first threshold
        {"B", "66665", 9999},
        {"V", "333333", 10000},  // a threshold falls into the higher band
        {"B", "66666", 10000},
        {"V", "30000000", 300000},
        {"B", "3000000", 300000},
        {"B", "2999999", 300001},  // the second bands do not join
        {"V", "29999999", 299991},
        {"V", "999999999", 5000000 - 351},  // the third threshold steps to T3 x R4
        {"B", "99999999", 5000000 + 37},
        {"V", "2000000000", 10000000},  // proportional above the third threshold
        {"V", "4000000000", 20000000},
        {"B", "250000000", 12500000},
        {"B", "500000000", 25000000},
        {"V", "333.333,00", 10000},              // typed with thousands and a decimal comma
        {"V", "100000000000000", 500000000000},  // no overflow on very large amounts
        {"V", "333332,99", 9999},                // 9999.9897: exact, never 10000
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.escala) + " " + c.importe);
        EXPECT_EQ(importancia_relativa::Dame_Importancia_Relativa(QString::fromLatin1(c.escala),
                                                                  QString::fromUtf8(c.importe)),
                  c.esperado);
    }
}
