#include "core/ui/aplicacion.h"

#include <gtest/gtest.h>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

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

// Qt's file dialogue and calendars show Spanish names on a machine whose locale is C.
TEST(Aplicacion, DialogoDeFicherosYFechasEnEspanol)
{
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    Pon_Idioma_Espanol(*QCoreApplication::instance());
    EXPECT_EQ(QLocale().monthName(1), "enero");
    EXPECT_EQ(QLocale().dayName(1), "lunes");
    const QTemporaryDir carpeta;
    const QAbstractFileIconProvider iconos;
    EXPECT_EQ(iconos.type(QFileInfo(carpeta.path())), "Carpeta");
    EXPECT_EQ(iconos.type(QFileInfo("/")), "Unidad");
    QFileSystemModel modelo;
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal).toString(), "Nombre");
    QLocale::setDefault(antes);
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
