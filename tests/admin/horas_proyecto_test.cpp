// The project hours grid: the days of the year it lays out and the check of each cell left.
#include "admin/horas_proyecto.h"

#include <gtest/gtest.h>

namespace {

TEST(HorasProyecto, DiasDeUnAno)
{
    struct Caso {
        QDate inicio;
        qsizetype dias;
        QDate ultimo;
    };
    const Caso casos[] = {{QDate(2011, 1, 1), 365, QDate(2011, 12, 31)},
                          {QDate(2011, 3, 1), 366, QDate(2012, 2, 29)},
                          {QDate(2012, 2, 29), 365, QDate(2013, 2, 27)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString());
        const QVector<QDate> d = horas_proyecto::dias(c.inicio);
        ASSERT_EQ(d.size(), c.dias);
        EXPECT_EQ(d.front(), c.inicio);
        EXPECT_EQ(d.back(), c.ultimo);
    }
}

// The year shown is the open engagement's audited year, not the calendar's.
TEST(HorasProyecto, AnoDelEncargoAbierto)
{
    const QDate hoy(2026, 12, 15);
    EXPECT_EQ(horas_proyecto::inicioDelAno(QDate(2023, 12, 31), hoy), QDate(2023, 1, 1));
    EXPECT_EQ(horas_proyecto::inicioDelAno(QDate(2024, 6, 30), hoy), QDate(2023, 7, 1));
    EXPECT_EQ(horas_proyecto::inicioDelAno(QDate(2024, 2, 29), hoy), QDate(2023, 3, 1));
    EXPECT_EQ(horas_proyecto::inicioDelAno(QDate(), hoy), QDate(2026, 1, 1));
}

TEST(HorasProyecto, CeldasQueSeAceptan)
{
    struct Caso {
        const char* texto;
        bool aceptada;
    };
    const Caso horas[] = {{"", true},    {"24", true},    {" 8 ", true},  {"1 ", true}, {"0", false},
                          {"25", false}, {"ocho", false}, {"7,5", false}, {"-3", false}};
    for (const Caso& c : horas) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(horas_proyecto::horasValidas(c.texto), c.aceptada);
    }
    const QStringList proyectos{"Auditoría 2024", "Revisión  "};
    const Caso celdas[] = {{"", true},         {"Auditoría 2024", true},  {"Auditoría 2024   ", true},
                           {"Revisión", true}, {"auditoría 2024", false}, {" Auditoría 2024", false},
                           {"Otro", false}};
    for (const Caso& c : celdas) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(horas_proyecto::proyectoValido(QString::fromUtf8(c.texto), proyectos), c.aceptada);
    }
    EXPECT_FALSE(horas_proyecto::proyectoValido("Otro", {}));
    EXPECT_TRUE(horas_proyecto::listaHoras().startsWith("|1 |2 |3 "));
    EXPECT_TRUE(horas_proyecto::listaHoras().endsWith("|24 "));
    EXPECT_EQ(horas_proyecto::listaProyectos({"A", "B"}), "|A |B | ");
}

}  // namespace
