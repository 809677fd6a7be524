#include "platform/widgets/cell_format.h"

#include <gtest/gtest.h>
#include <QDate>

TEST(FormatoDeCelda, MuestraNumerosFechasYTextoAlModoEspanol)
{
    struct Caso {
        QVariant valor;
        const char* formato;
        const char* texto;
    };
    const Caso casos[] = {
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {-0.004, "#,##0.00", "0,00"},  // no "-0,00"
        {1234.5, "#,##0", "1.235"},
        {QString("1234.565"), "#,##0.00", "1.234,57"},
        {QString("1,5"), "#,##0.00", "1,50"},
        {QString("9999999999999999.99"), "#,##0.00", "9.999.999.999.999.999,99"},
        {12.5, "0.000", "12,500"},
        {1234.5, "#,##0.00,", "1.234,50"},  // the totals' format: not scaled by a thousand
        {QString("abc"), "#,##0.00", "abc"},
        {QDate(2024, 3, 5), "dd/mm/yyyy", "05/03/2024"},
        {QString("2024-03-05"), "dd/mm/yyyy", "05/03/2024"},
        {2.5, "", "2,5"},
        {QVariant(), "#,##0.00", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.formato) + " " + c.valor.toString().toStdString());
        EXPECT_EQ(cell_format::format(c.valor, c.formato), QString::fromUtf8(c.texto));
    }
}
