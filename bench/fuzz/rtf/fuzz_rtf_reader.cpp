// libFuzzer target for the RTF reader: any input must read without a crash, a sanitizer report
// or a hang, and what the writer makes of the result must read back to the same text.

#include "platform/rtf/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);  // fonts and images need a GUI application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    rtf::read(input, doc);
    const QByteArray written = rtf::write(doc);
    QTextDocument again;
    rtf::read(written, again);
    if (again.toPlainText() != doc.toPlainText())
        std::abort();  // the writer lost or changed text the reader produced
    return 0;
}
