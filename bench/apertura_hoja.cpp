// Opening a stored spreadsheet working paper of 20,000 cells with 1,000 cross-references marked: the
// window from its working copy to shown with its marks, against the spreadsheet component reading the
// same file alone, interleaved, seven rounds each. Prints min and median of both sides, the peak memory
// and apertura_hoja=<median seconds of the window>.
//   VELMO_TEST_SOCKET=... build/bench/apertura_hoja
#include "base_bench.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/aplicacion.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL.h"
#include "medidas.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

void registrarVentanas_documents();

namespace {

constexpr int kProyecto = 7;
constexpr int kFichero = 57;
constexpr int kFilas = 1000;
constexpr int kColumnas = 20;
constexpr int kReferencias = 1000;
constexpr int kRondas = 7;

QString valor(int f, int c)
{
    return QString("%1,%2").arg(f * 7 + c).arg(c % 10);
}

QByteArray libro(const QString& ruta)
{
    spreadsheet::SpreadsheetView v;
    for (int f = 1; f <= kFilas; ++f)
        for (int c = 1; c <= kColumnas; ++c) {
            v.select(f, c, f, c);
            v.setText(valor(f, c));
        }
    v.write(ruta);
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void llenar(Conexion& con, const QByteArray& bytes)
{
    con.ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_REFERENCIAS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {kProyecto});
    con.ejecuta("INSERT INTO PRO_FICHEROS (ID_PROYECTO, ID, NOMBRE, FICHERO) VALUES (?, ?, 'PAPEL.XLSX', ?)",
                {kProyecto, kFichero, bytes});
    QStringList filas;
    for (int i = 0; i < kReferencias; ++i)
        filas << QString("(%1, 'EXC', '%2', 1, %3, %4, 'r%5')")
                     .arg(kProyecto)
                     .arg(kFichero)
                     .arg(1 + i % kFilas)
                     .arg(1 + (i * 7) % kColumnas)
                     .arg(i);
    con.ejecuta(
        "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, FILA_DOC, COL_DOC, REFERENCIA) "
        "VALUES " +
        filas.join(','));
}

void copia(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

bool compruebaCeldas(spreadsheet::SpreadsheetView& v)
{
    for (int f = 1; f <= kFilas; f += 37)
        for (int c = 1; c <= kColumnas; c += 3) {
            v.select(f, c, f, c);
            if (v.text() != valor(f, c))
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
    registrarVentanas_documents();
    G_Conexion = base_bench::abrirBase(socket, "velmo_bench_hoja", true);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath("PAPEL.XLSX");
    const QByteArray bytes = libro(carpeta.filePath("origen.xlsx"));
    llenar(G_Conexion, bytes);
    G_Proyecto.ID = QString::number(kProyecto);
    G_Usuario.CODIGO = "BENCH";
    G_Path_Exportacion = carpeta.path() + "/";

    std::vector<double> ventana, componente;
    for (int r = 0; r < kRondas; ++r) {
        copia(ruta, bytes);
        QElapsedTimer t;
        t.start();
        auto* w = static_cast<NARO_FR_ABRIR_EXCEL*>(WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL"));
        w->Abrir_Documento_Excel(kFichero, ruta, false);
        QApplication::processEvents();
        ventana.push_back(t.nsecsElapsed() / 1e9);
        if (!w->isVisible() || w->marcas().size() != kReferencias || !compruebaCeldas(*w->F1) ||
            !mensajes::textos().isEmpty()) {
            std::fprintf(stderr, "la ventana no muestra el libro esperado (%zu marcas)\n", w->marcas().size());
            return 1;
        }
        delete w;

        t.restart();
        {
            spreadsheet::SpreadsheetView v;
            v.read(carpeta.filePath("origen.xlsx"));
            v.show();
            QApplication::processEvents();
            componente.push_back(t.nsecsElapsed() / 1e9);
            if (!compruebaCeldas(v)) {
                std::fprintf(stderr, "el componente no ha leido el libro esperado\n");
                return 1;
            }
        }
    }
    std::printf("ventana: min %.3f s, mediana %.3f s; componente solo: min %.3f s, mediana %.3f s\n",
                medidas::minimo(ventana), medidas::mediana(ventana), medidas::minimo(componente),
                medidas::mediana(componente));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("apertura_hoja=%.3f\n", medidas::mediana(ventana));
    return 0;
}
