#include "core/ui/aplicacion.h"

#include <gtest/gtest.h>
#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMap>
#include <QProcess>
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

// On a machine whose locale is C or English, the file dialogue's list shows its dates and sizes the
// Spanish way, while the C library still reads numbers as the machine does and the environment handed
// to other programs is the machine's.
TEST(Aplicacion, ListaDeFicherosEnEspanolSinTocarLosNumerosDeLaMaquina)
{
    const QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath("diario.txt");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
        f.close();
    }
    const QDateTime cuando(QDate(2023, 3, 7), QTime(9, 5));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    }
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const struct {
        const char* lang;
        const char* lcAll;  // nullptr: not set
        const char* numerico;
    } casos[] = {{"C", nullptr, "C"}, {"en_US.UTF-8", nullptr, "C"}, {"C.UTF-8", "C.UTF-8", "C.UTF-8"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("LANG=") + c.lang + " LC_ALL=" + (c.lcAll ? c.lcAll : "(ninguno)"));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
            entorno.remove(v);
        entorno.insert("LANG", c.lang);
        if (c.lcAll)
            entorno.insert("LC_ALL", c.lcAll);
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess sonda;
        sonda.setProcessEnvironment(entorno);
        sonda.start(VELMO_PRUEBA_IDIOMA, {ruta});
        ASSERT_TRUE(sonda.waitForFinished(60000));
        ASSERT_EQ(sonda.exitCode(), 0) << sonda.readAllStandardError().toStdString();
        QMap<QString, std::string> salida;
        for (const QString& linea : QString::fromUtf8(sonda.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            salida.insert(linea.section('=', 0, 0), linea.section('=', 1).toStdString());
        EXPECT_EQ(salida["fecha"], es.toString(cuando, QLocale::ShortFormat).toStdString());
        EXPECT_EQ(salida["tamano"], "1,95 KiB");
        EXPECT_EQ(salida["punto"], "15");
        EXPECT_EQ(salida["coma"], "10");
        EXPECT_EQ(salida["numerico"], c.numerico);
        EXPECT_EQ(salida["lc_all"], c.lcAll ? c.lcAll : "(ninguno)");
    }
}
