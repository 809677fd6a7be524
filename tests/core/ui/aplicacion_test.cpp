#include "core/ui/aplicacion.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

// Standard buttons and dialogues speak Spanish once the program has loaded Qt's translation.
TEST(Aplicacion, BotonesEstandarEnEspanol)
{
    QTranslator* t = Carga_Traduccion_Qt(*QCoreApplication::instance());
    ASSERT_NE(t, nullptr) << "qt6-translations-l10n is not installed (scripts/setup installs it)";
    QDialogButtonBox botones(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Open);
    EXPECT_EQ(botones.button(QDialogButtonBox::Yes)->text().remove('&'), "Sí");
    EXPECT_EQ(botones.button(QDialogButtonBox::No)->text().remove('&'), "No");
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
    EXPECT_EQ(botones.button(QDialogButtonBox::Open)->text().remove('&'), "Abrir");
    QCoreApplication::removeTranslator(t);
    delete t;
}
