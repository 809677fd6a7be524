// Reading and writing times for large and hostile RTF: long formatted documents, long tables,
// a paragraph whose format changes at every character. Built and run by bench.sh.

#include "platform/rtf/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QByteArray paragraphs(int n)
{
    QByteArray r = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\n";
    for (int i = 0; i < n; ++i)
        r += "\\pard\\qj Texto normal con \\b negrita\\b0 , {\\i cursiva} y {\\cf1 color} espa\\'f1ol \\u8364? \\par\n";
    return r + "}";
}

QByteArray table(int rows)
{
    QByteArray r = "{\\rtf1 ";
    for (int i = 0; i < rows; ++i) {
        r += "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000\n";
        for (int c = 0; c < 5; ++c)
            r += "\\pard\\intbl c\\cell";
        r += "\\row\n";
    }
    return r + "}";
}

QByteArray formatEveryCharacter(int n)
{
    QByteArray r = "{\\rtf1 ";
    for (int i = 1; i <= n; ++i)
        r += "\\fs" + QByteArray::number(i % 3000 + 2) + " a";
    return r + "}";
}

void read(benchmark::State& state, const QByteArray& rtf)
{
    for (auto _ : state) {
        QTextDocument doc;
        rtf::read(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void BM_ReadParagraphs(benchmark::State& s)
{
    read(s, paragraphs(static_cast<int>(s.range(0))));
}
void BM_ReadTableRows(benchmark::State& s)
{
    read(s, table(static_cast<int>(s.range(0))));
}
void BM_ReadFormatEveryCharacter(benchmark::State& s)
{
    read(s, formatEveryCharacter(static_cast<int>(s.range(0))));
}

void BM_WriteParagraphs(benchmark::State& state)
{
    QTextDocument doc;
    rtf::read(paragraphs(static_cast<int>(state.range(0))), doc);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += rtf::write(doc).size();
    state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_ReadParagraphs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTableRows)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFormatEveryCharacter)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteParagraphs)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
