#include "describe.h"

#include "platform/rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Converts a file with LibreOffice headless into outDir; its own profile keeps runs apart.
QString convert(const QString& soffice, const QString& file, const QString& target, const QStringList& filter,
                const QString& outDir)
{
    QProcess p;
    QStringList args{"-env:UserInstallation=file://" + outDir + "/profile", "--headless"};
    args += filter;
    args += {"--convert-to", target, "--outdir", outDir, file};
    p.start(soffice, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString out = outDir + "/" + QFileInfo(file).completeBaseName() + "." + target.section(':', 0, 0);
    return QFile::exists(out) ? out : QString();
}

QByteArray leerEntero(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool esNegrita(const QTextCharFormat& f)
{
    return f.fontWeight() >= QFont::DemiBold;
}

QTextCharFormat formatoDe(QTextDocument& doc, const QString& text)
{
    QTextCursor c(&doc);
    c.setPosition(static_cast<int>(doc.toPlainText().indexOf(text)) + 1);
    return c.charFormat();
}

}  // namespace

TEST(RtfConLibreOffice, LeeLoQueEscribeLibreOfficeYAlReves)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The spreadsheet alone (Debian's libreoffice-calc-nogui) converts no text documents.
    if (!QFile::exists(QFileInfo(soffice).canonicalPath() + "/libswlo.so"))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // LibreOffice's RTF of an HTML page made here.
    const QString html = dir.filePath("origen.html");
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write(
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<p>Normal <b>negrita</b> y <i>cursiva</i> con año y 100 €</p>"
        "<p align=\"center\">Centrado</p></body></html>");
    h.close();
    const QString rtfFile = convert(soffice, html, "rtf", {"--infilter=HTML (StarWriter)"}, dir.path());
    ASSERT_FALSE(rtfFile.isEmpty()) << "soffice failed to convert to rtf";
    QTextDocument doc;
    rtf::read(leerEntero(rtfFile), doc);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Normal negrita y cursiva con año y 100 €"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Centrado")) << text.toStdString();
    EXPECT_TRUE(esNegrita(formatoDe(doc, "negrita")));
    EXPECT_FALSE(esNegrita(formatoDe(doc, "Normal")));
    EXPECT_TRUE(formatoDe(doc, "cursiva").fontItalic());
    EXPECT_FALSE(formatoDe(doc, " y ").fontItalic());

    // Our RTF as LibreOffice reads it, seen through its HTML export.
    QTextDocument ours;
    QTextCursor c(&ours);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QString::fromUtf8("Señal "));
    c.insertText("fuerte", bold);
    c.insertText(QString::fromUtf8(" de 5 €"), QTextCharFormat());
    const QString oursFile = dir.filePath("nuestro.rtf");
    QFile o(oursFile);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(rtf::write(ours));
    o.close();
    const QString back = convert(soffice, oursFile, "html:HTML (StarWriter)", {}, dir.path());
    ASSERT_FALSE(back.isEmpty()) << "soffice failed to read our rtf";
    const QString page = QString::fromUtf8(leerEntero(back));
    EXPECT_TRUE(page.contains(QRegularExpression("<b>\\s*fuerte\\s*</b>|<strong>\\s*fuerte"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QString::fromUtf8("Señal")) || page.contains("Se&ntilde;al")) << page.toStdString();
}
