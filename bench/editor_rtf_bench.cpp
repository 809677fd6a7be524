// A 5 MB rich-text working paper (34,000 formatted paragraphs and a table of 2,000 rows) opened in the
// editor from its stored file, shown, and stored back over it, against `unrtf --text` reading the same file,
// interleaved, five rounds each. Every round checks what it read: the editor's text and the stored file
// hold the first and last paragraph and the last table row; unrtf's text holds the last paragraph.
// Prints min and median of both sides, peak memory and razon_rtf=<median ours / median unrtf>.
//   VELMO_TEST_SOCKET=... build/bench/editor_rtf_bench
#include "base_bench.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/ui/aplicacion.h"
#include "documents/NARO_FR_EDITOR_RTF.h"
#include "medidas.h"
#include "platform/rtf/rtf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProyecto = 7;
constexpr int kParrafos = 34000;
constexpr int kFilas = 2000;
constexpr int kRondas = 5;

QByteArray papelGrande()
{
    QByteArray r =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}{\\f1 Arial;}{\\f2 Courier New;}}"
        "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;\\red128\\green0\\blue128;}\n";
    const char* estilos[] = {"\\b", "\\i", "\\ul", "\\cf3\\up5", "\\cf2\\b\\ul", "\\f1\\fs24", "\\f2\\fs18"};
    for (int i = 0; i < kParrafos; ++i) {
        r += "\\pard";
        r += i % 5 == 0 ? "\\qc" : i % 7 == 0 ? "\\qr" : "";
        r += "\\f0\\fs20\\cf1 Parrafo " + QByteArray::number(i) + " del papel de trabajo: saldo conciliado con ";
        r += "{";
        r += estilos[i % 7];
        r += " el extracto bancario " + QByteArray::number(i * 37 % 10007) + "}";
        r += " y revisado por el auditor, sin diferencias.\\par\n";
    }
    for (int f = 0; f < kFilas; ++f) {
        r += "\\trowd\\cellx2000\\cellx4500\\cellx7000\\cellx9000\\pard\\intbl Cuenta 43" + QByteArray::number(f) +
             "\\cell Cliente " + QByteArray::number(f) + "\\cell {\\b " + QByteArray::number(f * 13) + ",50}\\cell " +
             QByteArray::number(f % 3 ? f : -f) + ",00\\cell\\row\n";
    }
    r += "\\pard Fin del papel\\par}";
    return r;
}

bool compruebaTexto(const QString& t)
{
    return t.startsWith("Parrafo 0 del papel") && t.contains(QString("Parrafo %1 del papel").arg(kParrafos - 1)) &&
           t.contains(QString("Cliente %1").arg(kFilas - 1)) && t.contains("Fin del papel");
}

}  // namespace

int main(int argc, char** argv)
{
    const QString socket = base_bench::socket();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionVelmo app(argc, argv);
    mensajes::guion(true);
    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    if (unrtf.isEmpty()) {
        std::printf("unrtf no está instalado (scripts/setup): sin referencia, nada medido\n");
        return 0;
    }
    G_Conexion = base_bench::abrirBase(socket, "velmo_bench_rtf");
    G_Proyecto.ID = QString::number(kProyecto);
    const QByteArray papel = papelGrande();
    G_Conexion.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, CARPETA, "
        "COD_FICHERO_1, IDDOC_DINAMICO) VALUES (1, ?, 'B.3', 0, 12, 'Grande', 0, 1, 'REF: EXC-57')",
        {kProyecto});
    G_Conexion.ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (1, ?, 'g.Rtf', ?)",
                       {kProyecto, papel});
    QTemporaryDir dir;
    const QString ruta = dir.filePath("papel.rtf");
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(papel);
    }

    std::vector<double> nuestro, referencia;
    for (int r = 0; r < kRondas; ++r) {
        QElapsedTimer t;
        t.start();
        {
            NARO_FR_EDITOR_RTF e;
            e.Abrir_Papel("1");
            e.show();
            QApplication::processEvents();  // shown and laid out, as the user gets it
            if (!e.CB_GUARGAR_ORIGINAL_Click()) {
                std::fprintf(stderr, "el editor no ha grabado el papel\n");
                return 1;
            }
            nuestro.push_back(t.nsecsElapsed() / 1e9);
            if (!compruebaTexto(e.RTF->toPlainText()) || e.enlaces() != QStringList{"REF: EXC-57"}) {
                std::fprintf(stderr, "el editor no muestra el papel entero\n");
                return 1;
            }
        }
        const QByteArray guardado =
            G_Conexion.consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 1 AND ID_PROYECTO = ?", {kProyecto})
                .valor(0, 0)
                .toByteArray();
        if (!compruebaTexto(rtf::plainText(guardado))) {
            std::fprintf(stderr, "el fichero grabado no tiene el papel entero\n");
            return 1;
        }
        QProcess p;
        t.restart();
        p.start(unrtf, {"--text", ruta});
        p.waitForFinished(300000);
        const QByteArray salida = p.readAllStandardOutput();
        referencia.push_back(t.nsecsElapsed() / 1e9);
        if (p.exitCode() != 0 || !salida.contains("Fin del papel") ||
            !salida.contains(QByteArray("Parrafo ") + QByteArray::number(kParrafos - 1))) {
            std::fprintf(stderr, "unrtf no ha leido el papel entero\n");
            return 1;
        }
    }
    std::printf("papel_bytes=%lld\n", static_cast<long long>(papel.size()));
    std::printf("editor (abrir y grabar): min %.3f s, mediana %.3f s; unrtf --text: min %.3f s, mediana %.3f s\n",
                medidas::minimo(nuestro), medidas::mediana(nuestro), medidas::minimo(referencia),
                medidas::mediana(referencia));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("razon_rtf=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(referencia));
    return 0;
}
