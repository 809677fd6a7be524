#include "core/ajustes_controles.h"
#include "core/mensajes.h"
#include "platform/widgets/multi_column_combo.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

// A window with one control of each kind the set-up knows, a multi-line edit it leaves alone, and a
// second text box.
class AjustesControles : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Ajustes_Controles.clear();
        texto = nueva<QLineEdit>("TB_NOMBRE");
        otro = nueva<QLineEdit>("TB_CODIGO");
        etiqueta = nueva<QLabel>("LB_NOMBRE");
        combo = nueva<MultiColumnCombo>("CBB_TIPO");
        fecha = nueva<QDateEdit>("DT_FECHA");
        notas = nueva<QPlainTextEdit>("TB_NOTAS");
    }
    void TearDown() override
    {
        G_Ajustes_Controles.clear();
        mensajes::limpiar();
    }
    template <class T>
    T* nueva(const char* nombre)
    {
        auto* w = new T(&ventana);
        w->setObjectName(QLatin1String(nombre));
        return w;
    }

    QWidget ventana;
    QLineEdit* texto;
    QLineEdit* otro;
    QLabel* etiqueta;
    MultiColumnCombo* combo;
    QDateEdit* fecha;
    QPlainTextEdit* notas;
};

TEST_F(AjustesControles, SinAjustesNadaCambia)
{
    const int largo = texto->maxLength();
    EXPECT_TRUE(Configura_Controles_Pantalla("NORMAL", "", &ventana, nullptr));
    EXPECT_TRUE(Ajusta_Control("NORMAL", kAjusteTextBox, texto));
    EXPECT_EQ(texto->maxLength(), largo);
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(AjustesControles, CadaTipoRecibeLosDeSuClaveYModo)
{
    G_Ajustes_Controles = {
        {kAjusteTextBox, "NORMAL", "maxLength", "20"},  // a number stored as text becomes a number
        {kAjusteTextBox, "NORMAL", "toolTip", "Texto"},      {kAjusteLabel, "NORMAL", "toolTip", "Etiqueta"},
        {kAjusteCombo, "NORMAL", "toolTip", "Combo"},        {kAjusteFecha, "NORMAL", "toolTip", "Fecha"},
        {kAjusteTextBox, "CONSULTA", "toolTip", "Consulta"},
    };
    ASSERT_TRUE(Configura_Controles_Pantalla("NORMAL", "  ", &ventana, nullptr));
    EXPECT_EQ(texto->maxLength(), 20);
    EXPECT_EQ(otro->maxLength(), 20);
    EXPECT_EQ(texto->toolTip(), "Texto");
    EXPECT_EQ(etiqueta->toolTip(), "Etiqueta");
    EXPECT_EQ(combo->toolTip(), "Combo");
    EXPECT_EQ(fecha->toolTip(), "Fecha");
    EXPECT_EQ(notas->toolTip(), QString());  // multi-line: not a kind of the set-up
    // The edits inside the combo and the date picker are parts of them, not text boxes.
    for (QLineEdit* e : ventana.findChildren<QLineEdit*>()) {
        if (e != texto && e != otro) {
            EXPECT_NE(e->maxLength(), 20) << e->parent()->objectName().toStdString();
        }
    }
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(AjustesControles, SoloElPrimerTramoContiguoSeAplica)
{
    G_Ajustes_Controles = {
        {kAjusteLabel, "NORMAL", "toolTip", "Etiqueta"},        {kAjusteTextBox, "NORMAL", "toolTip", "Primero"},
        {kAjusteTextBox, "NORMAL", "maxLength", "12"},          {kAjusteTextBox, "CONSULTA", "maxLength", "5"},
        {kAjusteTextBox, "NORMAL", "toolTip", "Segundo tramo"},
    };
    EXPECT_TRUE(Ajusta_Control("NORMAL", kAjusteTextBox, texto));
    EXPECT_EQ(texto->toolTip(), "Primero");
    EXPECT_EQ(texto->maxLength(), 12);
}

TEST_F(AjustesControles, UnControlPorSuNombre)
{
    G_Ajustes_Controles = {{"TB_CODIGO", "NORMAL", "maxLength", "8"}, {kAjusteTextBox, "NORMAL", "maxLength", "30"}};
    EXPECT_TRUE(Configura_Controles_Pantalla("NORMAL", " TB_CODIGO ", &ventana, otro));
    EXPECT_EQ(otro->maxLength(), 8);
    EXPECT_NE(texto->maxLength(), 30);  // with a name, the window's other controls are left alone
}

TEST_F(AjustesControles, PropiedadQueElControlNoTieneSeNombra)
{
    struct Caso {
        const char* propiedad;
        const char* valor;
    };
    const Caso casos[] = {{"noExiste", "1"}, {"maxLength", "veinte"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.propiedad);
        mensajes::limpiar();
        G_Ajustes_Controles = {{kAjusteTextBox, "NORMAL", c.propiedad, c.valor},
                               {kAjusteLabel, "NORMAL", "toolTip", "Etiqueta"}};
        EXPECT_FALSE(Ajusta_Control("NORMAL", kAjusteTextBox, texto));
        EXPECT_FALSE(texto->dynamicPropertyNames().contains(c.propiedad));
        EXPECT_FALSE(Configura_Controles_Pantalla("NORMAL", "", &ventana, nullptr));
        EXPECT_EQ(etiqueta->toolTip(), "Etiqueta");  // the other controls are still set
        EXPECT_TRUE(mensajes::textos().contains("Error ajustando control de pantalla: TB_NOMBRE"));
        EXPECT_TRUE(mensajes::textos().contains("Error ajustando control de pantalla: TB_CODIGO"));
    }
}

}  // namespace
