// A 5 MB rich-text working paper (34,000 formatted paragraphs and a table of 2,000 rows) opened in the
// editor from its stored file, shown, and stored back over it, against `unrtf --text` reading the same file,
// interleaved, five rounds each (or the rounds given). Every round checks what it read: the editor's text
// and the stored file hold the first and last paragraph and the last table row; unrtf's text holds the last
// paragraph.
// Prints min and median of both sides, peak memory and razon_rtf=<median ours / median unrtf>.
// Then a file of 1,000,000 one-letter paragraphs (6 MB) read into a document by our reader, beside
// `unrtf --text` and beside the least Qt's document takes for the same paragraphs (their text inserted
// at once, one paragraph separator between each two), each a process of its own, the order of the three
// rotated every round: the reader's time from its start to the document read, the other two whole; each
// side's paragraphs are checked (their number and the sum of their letters). Prints min and median and
// peak memory of each side, razon_rtf_parrafos=<median ours / median unrtf> and
// razon_rtf_parrafos_qt=<median ours / median Qt's least>.
//   VELMO_TEST_SOCKET=... build/bench/editor_rtf_bench [parrafos] [rondas]
#include "base_bench.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/ui/aplicacion.h"
#include "documents/NARO_FR_EDITOR_RTF.h"
#include "medidas.h"
#include "platform/rtf/rtf.h"
#include "proceso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kProyecto = 7;
constexpr int kParrafos = 34000;
constexpr int kFilas = 2000;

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

// The short-paragraph file: paragraph i is the letter 'a' + i % 26.
QByteArray parrafosCortos(int n)
{
    QByteArray r = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    r.reserve(r.size() + 6 * qsizetype(n) + 1);
    for (int i = 0; i < n; ++i) {
        r += char('a' + i % 26);
        r += "\\par\n";
    }
    r += '}';
    return r;
}

// The paragraphs' number and the sum of their letters, as every side must give them.
struct Cuenta {
    long long parrafos = 0, suma = 0;
    bool operator==(const Cuenta&) const = default;
};

Cuenta esperada(int n)
{
    Cuenta c{n, 0};
    for (int i = 0; i < n; ++i)
        c.suma += 'a' + i % 26;
    return c;
}

Cuenta cuentaLineas(QStringView texto)
{
    Cuenta c;
    for (QStringView l : texto.split(u'\n')) {
        if (l.isEmpty())
            continue;
        ++c.parrafos;
        for (QChar ch : l)
            c.suma += ch.unicode();
    }
    return c;
}

// A side of the short-paragraph case in this process: the file read into a document by our reader
// ("lector"), or its paragraphs' text inserted by Qt at once ("qt"). Prints the seconds from the start
// of the process to the document built, then the count of what the document holds.
int parrafosEnEsteProceso(const char* modo, const char* ruta, const QElapsedTimer& desdeInicio)
{
    QFile f(QString::fromLocal8Bit(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray datos = f.readAll();
    QTextDocument doc;
    if (std::strcmp(modo, "lector") == 0) {
        rtf::read(datos, doc);
    } else {
        // What the least a document takes: the letters between the file's \par, as one text.
        QString texto;
        const qsizetype inicio = datos.indexOf("}}\n") + 3;
        for (qsizetype i = inicio; i + 5 < datos.size(); i += 6) {
            if (i > inicio)
                texto += QChar::ParagraphSeparator;
            texto += QLatin1Char(datos[i]);
        }
        doc.setUndoRedoEnabled(false);
        QTextCursor c(&doc);
        c.beginEditBlock();
        c.insertText(texto, QTextCharFormat());
        c.endEditBlock();
    }
    const double segundos = desdeInicio.nsecsElapsed() / 1e9;
    const Cuenta c = cuentaLineas(doc.toPlainText());
    std::printf("%.6f %lld %lld %ld\n", segundos, c.parrafos, c.suma, medidas::picoMemoriaKb());
    return 0;
}

struct Lado {
    const char* nombre;
    std::vector<double> segundos;
    long memoriaKb = 0;
};

void informaLado(const Lado& l)
{
    std::printf("  %-34s min=%.3fs mediana=%.3fs memoria_pico=%.1fMB\n", l.nombre, medidas::minimo(l.segundos),
                medidas::mediana(l.segundos), l.memoriaKb / 1024.0);
}

// The short-paragraph case: our reader, Qt's least and unrtf, each a whole process, rotated.
int mideParrafos(const QString& programa, const QString& unrtf, int n, int rondas)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("parrafos.rtf");
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(parrafosCortos(n));
    }
    const Cuenta debe = esperada(n);
    const QString tiempo = QStandardPaths::findExecutable("time", {"/usr/bin"});
    Lado lados[] = {{"lector rtf (documento)", {}, 0}, {"qt insertText (minimo)", {}, 0}, {"unrtf --text", {}, 0}};
    for (int r = 0; r < rondas; ++r) {
        for (int k = 0; k < 3; ++k) {
            const int lado = (r + k) % 3;
            QByteArray salida;
            std::vector<std::string> args;
            // A child's peak as the system counts it includes this process's size at the fork: unrtf's is
            // taken by `time`, a small process in between; ours report their own.
            const QString pico = dir.filePath("pico");
            if (lado == 2 && !tiempo.isEmpty())
                args = {tiempo.toStdString(), "-f", "%M", "-o", pico.toStdString(), unrtf.toStdString(), "--text",
                        ruta.toStdString()};
            else if (lado == 2)
                args = {unrtf.toStdString(), "--text", ruta.toStdString()};
            else
                args = {programa.toStdString(), "--parrafos", lado == 0 ? "lector" : "qt", ruta.toStdString()};
            const medidas::Proceso p = medidas::ejecuta(args, {}, &salida);
            Cuenta c;
            double segundos = p.segundos;
            long memoriaKb = p.memoriaKb;
            if (lado == 2) {
                const qsizetype cabecera = salida.indexOf("-----------------\n");
                c = cuentaLineas(QString::fromLatin1(salida.mid(cabecera < 0 ? 0 : cabecera + 18)));
                QFile f(pico);
                if (!tiempo.isEmpty() && f.open(QIODevice::ReadOnly))
                    memoriaKb = f.readAll().trimmed().split('\n').last().toLong();
            } else {
                const QList<QByteArray> v = salida.trimmed().split(' ');
                if (v.size() == 4) {
                    segundos = v[0].toDouble();
                    c = {v[1].toLongLong(), v[2].toLongLong()};
                    memoriaKb = v[3].toLong();
                }
            }
            if (!(c == debe)) {
                std::fprintf(stderr, "%s: %lld parrafos (suma %lld), se esperaban %lld (suma %lld)\n",
                             lados[lado].nombre, c.parrafos, c.suma, debe.parrafos, debe.suma);
                return 1;
            }
            lados[lado].segundos.push_back(segundos);
            lados[lado].memoriaKb = std::max(lados[lado].memoriaKb, memoriaKb);
        }
    }
    std::printf("parrafos=%d bytes=%lld rondas=%d\n", n, static_cast<long long>(QFileInfo(ruta).size()), rondas);
    for (const Lado& l : lados)
        informaLado(l);
    const double nuestro = medidas::mediana(lados[0].segundos);
    std::printf(
        "parrafos=%d razon_rtf_parrafos=%.2f razon_rtf_parrafos_min=%.2f razon_rtf_parrafos_qt=%.2f "
        "memoria_lector_mb=%.1f memoria_unrtf_mb=%.1f\n",
        n, nuestro / medidas::mediana(lados[2].segundos),
        medidas::minimo(lados[0].segundos) / medidas::minimo(lados[2].segundos),
        nuestro / medidas::mediana(lados[1].segundos), lados[0].memoriaKb / 1024.0, lados[2].memoriaKb / 1024.0);
    return 0;
}

bool compruebaTexto(const QString& t)
{
    return t.startsWith("Parrafo 0 del papel") && t.contains(QString("Parrafo %1 del papel").arg(kParrafos - 1)) &&
           t.contains(QString("Cliente %1").arg(kFilas - 1)) && t.contains("Fin del papel");
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer desdeInicio;
    desdeInicio.start();
    if (argc == 4 && std::strcmp(argv[1], "--parrafos") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return parrafosEnEsteProceso(argv[2], argv[3], desdeInicio);
    }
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
    const int rondas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;  // of both files
    for (int r = 0; r < rondas; ++r) {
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
    return mideParrafos(QCoreApplication::applicationFilePath(), unrtf, argc > 1 ? std::atoi(argv[1]) : 1000000,
                        argc > 2 ? std::atoi(argv[2]) : 5);
}
