#include "dyndocs/plantillas.h"

#include <gtest/gtest.h>

namespace {

using plantillas::Propiedad_Control;

// One default property row of kind "CAJATEX" and what it leaves on a fresh answer box.
TEST(PropiedadesPorDefecto, CadaPropiedadLlegaAlControl)
{
    struct Caso {
        const char* propiedad;
        const char* valor;
        std::function<bool(const CLS_Controles&)> comprueba;
    };
    const auto f = [](const CLS_Controles& c) { return c.formato; };
    const Caso casos[] = {
        {"Locked", "True", [](const CLS_Controles& c) { return c.Bloqueado; }},
        {" locked ", "-1", [](const CLS_Controles& c) { return c.Bloqueado; }},
        {"Locked", "Falso", [](const CLS_Controles& c) { return !c.Bloqueado; }},
        {"Enabled", "0", [](const CLS_Controles& c) { return !c.Habilitado; }},
        {"SelBold", "True", [&](const CLS_Controles& c) { return f(c).negrita == true; }},
        {"FontBold", "False", [&](const CLS_Controles& c) { return f(c).negrita == false; }},
        {"SelItalic", "1", [&](const CLS_Controles& c) { return f(c).cursiva == true; }},
        {"SelUnderline", "True", [&](const CLS_Controles& c) { return f(c).subrayado == true; }},
        {"SelFontName", "Verdana", [&](const CLS_Controles& c) { return f(c).fuente == QLatin1String("Verdana"); }},
        {"FontSize", "11,5", [&](const CLS_Controles& c) { return f(c).puntos == 11.5; }},
        {"SelFontSize", "x", [&](const CLS_Controles& c) { return f(c).puntos == 0; }},
        // Windows colours hold red in the low byte.
        {"SelColor", "255", [&](const CLS_Controles& c) { return f(c).color == QColor(255, 0, 0); }},
        {"BackColor", "&H00FF0000&", [&](const CLS_Controles& c) { return f(c).fondo == QColor(0, 0, 255); }},
        {"BackColor", "&H8000000F&", [&](const CLS_Controles& c) { return !f(c).fondo; }},  // a system colour
        {"SelAlignment", "2", [&](const CLS_Controles& c) { return f(c).alineacion == 2; }},
        {"BorderStyle", "0", [&](const CLS_Controles& c) { return f(c).borde == false; }},
        {"ToolTipText", "Escriba aquí",
         [&](const CLS_Controles& c) { return f(c).consejo == QString::fromUtf8("Escriba aquí"); }},
        {"Height", "1234.5", [](const CLS_Controles& c) { return c.Height == 1235; }},
        {"Inventada", "1", [](const CLS_Controles& c) { return c.formato.vacio() && !c.Bloqueado; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.propiedad) + "=" + caso.valor);
        CLS_Controles c;
        const QVector<Propiedad_Control> filas{
            {QStringLiteral("CAJATEX"), 1, QLatin1String(caso.propiedad), QString::fromUtf8(caso.valor)}};
        EXPECT_TRUE(plantillas::Ajusta_Control(c, QStringLiteral("CAJATEX"), filas));
        EXPECT_TRUE(caso.comprueba(c));
        EXPECT_EQ(c.propiedadesAplicadas.size(), 1);
    }
}

// The rows of one kind are a run: the walk stops at the first row of another kind after it.
TEST(PropiedadesPorDefecto, SoloLaSerieDeSuTipo)
{
    const QVector<Propiedad_Control> filas{
        {"CAJATEX", 1, "SelBold", "True"}, {"CAJATIT", 1, "SelItalic", "True"}, {"CAJATIT", 2, "SelColor", "255"},
        {"CAJAZZZ", 1, "Locked", "True"},  {"CAJATIT", 3, "Locked", "True"},  // out of its run: never reached
    };
    CLS_Controles c;
    plantillas::Ajusta_Control(c, QStringLiteral("CAJATIT"), filas);
    EXPECT_FALSE(c.formato.negrita);
    EXPECT_EQ(c.formato.cursiva, true);
    EXPECT_EQ(c.formato.color, QColor(255, 0, 0));
    EXPECT_FALSE(c.Bloqueado);
}

}  // namespace
