// The project tree viewer on a project of 500 folders and 5,000 documents: the window built and its tree
// filled, against the same three statements read by the mariadb command-line client, interleaved, seven
// rounds each. Prints min and median of both sides and visor_docs=<median seconds of the viewer>.
//   VELMO_TEST_SOCKET=... build/bench/visor_docs
#include "base_bench.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/aplicacion.h"
#include "documents/NARO_FR_CONSULTA_DOCUMENTOS.h"
#include "medidas.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProyecto = 7;
constexpr int kCarpetas = 500;
constexpr int kDocumentos = 5000;
constexpr int kRondas = 7;

// 50 top-level folders, each with 9 below it on levels 2 to 4; then documents spread over the folders.
void llenar(Conexion& con)
{
    con.ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto});
    con.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, ID_SISTEMA_REF) VALUES (?, 'BENCH', 0)", {kProyecto});
    QStringList filas;
    for (int i = 1; i <= kCarpetas; ++i) {
        const int grupo = (i - 1) / 10;  // 0..49
        const int pos = (i - 1) % 10;    // 0 is the top-level folder of the group
        const int nivel = pos == 0 ? 1 : 2 + (pos - 1) / 3;
        const int padre = pos == 0 ? 0 : (pos <= 3 ? grupo * 10 + 1 : i - 3);
        filas << QString("(%1, %2, %3, 'R%1', %4, 'Carpeta %1', 0, %5, %1)")
                     .arg(i)
                     .arg(kProyecto)
                     .arg(pos)
                     .arg(nivel)
                     .arg(padre);
    }
    con.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, CODIGO_GRUPO, "
        "PADRE, CLAVE) VALUES " +
        filas.join(','));
    for (int lote = 0; lote < kDocumentos; lote += 1000) {
        QStringList docs;
        for (int i = lote + 1; i <= lote + 1000; ++i)
            docs << QString("(%1, %2, %3, 'D%4', %5, %6, 'Documento %1', %7, %8, %9)")
                        .arg(i)
                        .arg(kProyecto)
                        .arg(i % 17)
                        .arg(i % 2500)
                        .arg(i / 2500)
                        .arg(6 + i % 3)
                        .arg(1 + i % kCarpetas)
                        .arg(i % 5)
                        .arg(i % 2);
        con.ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, BIS, TIPO, NOMBRE, "
            "CARPETA, ESTADO, ORIGINAL) VALUES " +
            docs.join(','));
    }
}

// Every node of the viewer: its count, and each document's parent, text and picture.
bool compruebaVisor(const NARO_FR_CONSULTA_DOCUMENTOS& v)
{
    if (v.TV->nodeCount() != kCarpetas + kDocumentos)
        return false;
    for (int i = 1; i <= kDocumentos; ++i) {
        const QTreeWidgetItem* n = v.TV->node("F" + QString::number(i));
        const int bis = i / 2500;
        const QString texto = QString("[D%1]").arg(i % 2500) + (bis > 0 ? QString("/B%1").arg(bis) : QString()) +
                              QString(" - Documento %1").arg(i);
        if (!n || !n->parent() || Tree::key(n->parent()) != "C" + QString::number(1 + i % kCarpetas) ||
            n->text(0) != texto || Tree::image(n) != 2 * (6 + i % 3) + 3)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString socket = base_bench::socket();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionVelmo app(argc, argv);
    mensajes::guion(true);
    const QString base = "velmo_bench_visor";
    G_Conexion = base_bench::abrirBase(socket, base, true);
    llenar(G_Conexion);
    G_Proyecto.ID = QString::number(kProyecto);

    const QString sql =
        QString(
            "SELECT * FROM PRO_DOCUMENTOS_CARPETAS WHERE NIVEL = 1 AND ID_PROYECTO = %1 ORDER BY ORDEN;"
            "SELECT * FROM PRO_DOCUMENTOS_CARPETAS WHERE NIVEL > 1 AND ID_PROYECTO = %1 ORDER BY NIVEL, ORDEN;"
            "SELECT * FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = %1 ORDER BY ORDEN")
            .arg(kProyecto);
    std::vector<double> visor, cliente;
    for (int r = 0; r < kRondas; ++r) {
        QElapsedTimer t;
        t.start();
        {
            NARO_FR_CONSULTA_DOCUMENTOS v;
            const double s = t.nsecsElapsed() / 1e9;
            if (!compruebaVisor(v)) {
                std::fprintf(stderr, "el visor no muestra el arbol esperado (%d nodos)\n", v.TV->nodeCount());
                return 1;
            }
            visor.push_back(s);
        }
        QProcess p;
        t.restart();
        p.start("mariadb", {"-S", socket, "-uroot", "--batch", "--skip-column-names", base, "-e", sql});
        p.waitForFinished(60000);
        const QByteArray salida = p.readAllStandardOutput();
        cliente.push_back(t.nsecsElapsed() / 1e9);
        if (p.exitCode() != 0 || salida.count('\n') != kCarpetas + kDocumentos) {
            std::fprintf(stderr, "el cliente no ha leido las filas esperadas\n");
            return 1;
        }
    }
    std::printf(
        "visor: min %.3f s, mediana %.3f s; cliente mariadb (las mismas tres consultas): min %.3f s, mediana %.3f s\n",
        medidas::minimo(visor), medidas::mediana(visor), medidas::minimo(cliente), medidas::mediana(cliente));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("visor_docs=%.3f\n", medidas::mediana(visor));
    return 0;
}
