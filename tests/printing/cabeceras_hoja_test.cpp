#include "printing/cabeceras_hoja.h"

#include <gtest/gtest.h>

using namespace impresion;

TEST(CabecerasHoja, CodigosDeCabeceraYPie)
{
    const ContextoHojas ctx{QDateTime(QDate(2026, 3, 9), QTime(8, 5)), QStringLiteral("libro.xlsx")};
    struct Caso {
        QString codigo;
        QStringList lineas;
        QString fuente;
        bool negrita;
        int conImagen;  // the line that carries the picture, -1 none
    };
    const Caso casos[] = {
        {QStringLiteral("&\"Verdana,Normal\"&8\n&D &T\nUsuario: AB\nVELMO V.1.0.65"),
         {"", "09/03/2026 08:05", "Usuario: AB", "VELMO V.1.0.65"},
         "Verdana",
         false,
         -1},
        {QStringLiteral("&\"Verdana,Normal\"&8Pág.: &P/&N\n\n"), {"Pág.: 3/7", "", ""}, "Verdana", false, -1},
        {QStringLiteral("&\"Verdana,Normal\"&8&G\n\n\n"), {"", "", "", ""}, "Verdana", false, 0},
        {QStringLiteral("&\"Courier,Negrita\"D.4 && &A, &F"), {"D.4 & Balance, libro.xlsx"}, "Courier", true, -1},
        {QString(), {}, "", false, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        const auto lineas = lineasSeccion(c.codigo, 3, 7, QStringLiteral("Balance"), ctx);
        QStringList textos;
        for (const auto& l : lineas)
            textos << l.texto;
        EXPECT_EQ(textos, c.lineas);
        for (int i = 0; i < lineas.size(); ++i) {
            EXPECT_EQ(lineas[i].fuente.nombre, c.fuente);
            EXPECT_EQ(lineas[i].fuente.negrita, c.negrita);
            EXPECT_EQ(lineas[i].imagen, i == c.conImagen);
        }
        if (c.fuente == QLatin1String("Verdana")) {
            EXPECT_EQ(lineas.last().fuente.puntos, 8);
        }
    }
}
