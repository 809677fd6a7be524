// A dynamic-document paragraph of 300 lines (check boxes, text lines, answer boxes) with a 20x8 grid
// frame, every line answered: the window rebuilding and restoring it (a paragraph-button click), and
// saving it, against the mariadb command-line client reading the same template and answer rows, and
// writing the same rows in one transaction. Interleaved, seven rounds each; every round checks what it
// built, restored or stored. Prints min and median of both sides, the peak memory and
// parrafo_carga=<median seconds>, grabacion=<median seconds>.
//   VELMO_TEST_SOCKET=... build/bench/dyndocs_bench
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/aplicacion.h"
#include "core/usuario.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "medidas.h"

#include "platform/widgets/grid.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextEdit>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProyectoBench = 9931;
constexpr int kLineas = 300;
constexpr int kFilasGrid = 20;
constexpr int kColsGrid = 8;
constexpr int kRondasBench = 7;
const QString kDocBench = QStringLiteral("TBENCH");

// Lines of three kinds in turn; line 150 is the grid frame. Every line is answered.
void llenarBench(Conexion& con)
{
    con.ejecuta("DELETE FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS WHERE DOCUMENTO = ?", {kDocBench});
    con.ejecuta("DELETE FROM APP_FRAMES WHERE TIPO = 'FR_BENCH'");
    con.ejecuta("DELETE FROM APP_FRAMES_DETALLE WHERE CODIGO = 'D_BENCH'");
    con.ejecuta("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?", {kProyectoBench});
    con.ejecuta("DELETE FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ?", {kProyectoBench});
    con.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {kProyectoBench});
    QStringList filas;
    for (int i = 1; i <= kLineas; ++i) {
        const QString codigo = QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
        QString tipo = i % 3 == 0 ? "TIPO:CAJACHECK" : i % 3 == 1 ? "TIPO:CAJATEX" : "TIPO:CAJATIT";
        if (i == 150)
            tipo = "TIPO:CAJAFRAME:FR_BENCH";
        filas << QStringLiteral(
                     "('%1', 1, '%2', 1, 'Pregunta %3 del cuestionario de existencias y su valoración', '%4')")
                     .arg(kDocBench, codigo)
                     .arg(i)
                     .arg(tipo);
    }
    con.ejecuta(
        "INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES) VALUES " +
        filas.join(','));
    QStringList marco{QStringLiteral("('FR_BENCH', 1, 'DETALLE:D_BENCH', 'Pregunta$A$B$C$D$E$F$G$H')")};
    for (int f = 1; f <= kFilasGrid; ++f)
        marco << QStringLiteral("('FR_BENCH', %1, NULL, 'Fila %2')").arg(9 + f).arg(f);
    con.ejecuta("INSERT INTO APP_FRAMES (TIPO, ORDEN, PROPIEDADES, TEXTO) VALUES " + marco.join(','));
    con.ejecuta(
        "INSERT INTO APP_FRAMES_DETALLE (CODIGO, PROPIEDAD, ELEMENTO, APLICA_A, VALOR) VALUES "
        "('D_BENCH', 'COLS', 0, 'GRID', '8'), ('D_BENCH', 'TIPO_COLS', 0, 'GRID', 'STR'), "
        "('D_BENCH', 'NOTAS', 0, 'GRID', 'S')");
}

// The number of answered values the restored window shows; -1 at the first wrong one.
int compruebaVentana(NARO_FR_PARRAFOS& v)
{
    CLS_Parrafo* p = v.Documentos.Count() ? &v.Documentos.Item(1).Parrafos.Item(1) : nullptr;
    if (!p)
        return -1;
    int vistos = 0;
    for (int i = 1; i <= p->CONTROLES.Count(); ++i) {
        const CLS_Controles& c = p->CONTROLES.Item(i);
        if (c.clase == ClaseControl::Casilla) {
            if (c.Valor != 1 || !v.CK.value(c.Indice) || !v.CK[c.Indice]->isChecked())
                return -1;
            ++vistos;
        } else if (c.clase == ClaseControl::CajaRespuesta) {
            if (c.Texto != "Respuesta " + c.CODIGO || v.RTF.value(c.Indice)->toPlainText() != c.Texto)
                return -1;
            ++vistos;
        } else if (c.clase == ClaseControl::Rejilla) {
            for (int r = 1; r <= kFilasGrid; ++r)
                for (int k = 1; k <= kColsGrid; ++k) {
                    if (c.grid->texto[r][k] != QStringLiteral("%1-%2").arg(r).arg(k))
                        return -1;
                    ++vistos;
                }
        }
    }
    return vistos;
}

// Fills every answer of the model on display.
void respondeTodo(NARO_FR_PARRAFOS& v)
{
    CLS_Parrafo& p = v.Documentos.Item(1).Parrafos.Item(1);
    for (int i = 1; i <= p.CONTROLES.Count(); ++i) {
        CLS_Controles& c = p.CONTROLES.Item(i);
        if (c.clase == ClaseControl::Casilla)
            v.CK[c.Indice]->setChecked(true);
        else if (c.clase == ClaseControl::CajaRespuesta)
            v.RTF[c.Indice]->setPlainText("Respuesta " + c.CODIGO);
        else if (c.clase == ClaseControl::Rejilla)
            for (int r = 1; r <= kFilasGrid; ++r)
                for (int k = 1; k <= kColsGrid; ++k)
                    v.GridCtl[c.Indice]->setText(r, k, QStringLiteral("%1-%2").arg(r).arg(k));
    }
}

double cliente(const QString& socket, const QString& base, const QString& sql, int filasEsperadas)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start("mariadb", {"-S", socket, "-uroot", "--batch", "--skip-column-names", base, "-e", sql});
    p.waitForFinished(60000);
    const double s = t.nsecsElapsed() / 1e9;
    const QByteArray salida = p.readAllStandardOutput();
    if (p.exitCode() != 0 || (filasEsperadas >= 0 && salida.count('\n') != filasEsperadas)) {
        std::fprintf(stderr, "el cliente no ha hecho lo esperado: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString socket = base_bench::socket();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionVelmo app(argc, argv);
    mensajes::guion(true);
    const QString base = "velmo_bench_dyndocs";
    G_Conexion = base_bench::abrirBase(socket, base, true);
    llenarBench(G_Conexion);
    G_Proyecto.ID = QString::number(kProyectoBench);
    G_Usuario.CODIGO = "BENCH";

    NARO_FR_PARRAFOS v;
    v.ID_Documento = kDocBench;
    v.ID_fichero = "1";
    v.resize(1366, 720);
    v.show();
    respondeTodo(v);
    v.Graba_Documento();
    const long respuestas =
        G_Conexion
            .consulta("SELECT COUNT(*) FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?", {kProyectoBench})
            .valor(0, 0)
            .toLongLong();
    // The client's side of the save: the same rows, deleted and inserted in one transaction.
    QStringList valores;
    for (Recordset rs = G_Conexion.consulta("SELECT ID_PROYECTO, VERSION, DOCUMENTO, PARRAFO, OBJETO, PROPIEDAD, "
                                            "ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN FROM PRO_DATOS_DOCUMENTOS_DINAMICOS "
                                            "WHERE ID_PROYECTO = ?",
                                            {kProyectoBench});
         !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i)
            f << G_Conexion.literal(rs.Fields(i).toString());
        valores << "(" + f.join(',') + ")";
    }
    const QString sqlGraba = QStringLiteral(
                                 "START TRANSACTION; DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE "
                                 "ID_PROYECTO = %1 AND VERSION = '1' AND DOCUMENTO = '%2' AND PARRAFO = 1; "
                                 "INSERT INTO PRO_DATOS_DOCUMENTOS_DINAMICOS (ID_PROYECTO, VERSION, DOCUMENTO, "
                                 "PARRAFO, OBJETO, PROPIEDAD, ORDEN_PROPIEDAD, VALOR, CODIGO, ORDEN) VALUES %3; "
                                 "COMMIT; SELECT COUNT(*) FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = %1")
                                 .arg(kProyectoBench)
                                 .arg(kDocBench, valores.join(','));
    const QString sqlCarga = QStringLiteral(
                                 "SELECT * FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS WHERE DOCUMENTO = '%1' AND "
                                 "PARRAFO = 1 AND CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY CODIGO, ORDEN; "
                                 "SELECT * FROM APP_FRAMES WHERE TIPO = 'FR_BENCH' ORDER BY ORDEN; "
                                 "SELECT * FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = %2 AND "
                                 "DOCUMENTO = '%1' AND PARRAFO = 1 ORDER BY OBJETO, PROPIEDAD, ORDEN_PROPIEDAD")
                                 .arg(kDocBench)
                                 .arg(kProyectoBench);
    const int filasCarga = kLineas + kFilasGrid + 1 + static_cast<int>(respuestas);

    std::vector<double> carga, cargaCliente, graba, grabaCliente;
    // Every check box, answer box and grid cell: a third of the lines each, the grid in place of one check box.
    const int esperados = kLineas / 3 - 1 + kLineas / 3 + kFilasGrid * kColsGrid;
    for (int r = 0; r < kRondasBench; ++r) {
        QElapsedTimer t;
        t.start();
        v.CB_Parrafo_Click(1);
        carga.push_back(t.nsecsElapsed() / 1e9);
        if (compruebaVentana(v) != esperados) {
            std::fprintf(stderr, "la ventana no muestra las %d respuestas guardadas (%d)\n", esperados,
                         compruebaVentana(v));
            return 1;
        }
        cargaCliente.push_back(cliente(socket, base, sqlCarga, filasCarga));

        mensajes::limpiar();
        t.restart();
        v.Graba_Documento();
        graba.push_back(t.nsecsElapsed() / 1e9);
        const long guardadas =
            G_Conexion
                .consulta("SELECT COUNT(*) FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ?", {kProyectoBench})
                .valor(0, 0)
                .toLongLong();
        if (mensajes::textos() != QStringList{"Cambios grabados correctamente"} || guardadas != respuestas) {
            std::fprintf(stderr, "la grabación no ha dejado las %ld filas\n", respuestas);
            return 1;
        }
        grabaCliente.push_back(cliente(socket, base, sqlGraba, 1));
    }
    std::printf("respuestas por ronda: %ld\n", respuestas);
    std::printf(
        "carga (ventana, %d lineas y rejilla %dx%d): min %.3f s, mediana %.3f s; cliente mariadb (las mismas "
        "filas): min %.3f s, mediana %.3f s\n",
        kLineas, kFilasGrid, kColsGrid, medidas::minimo(carga), medidas::mediana(carga), medidas::minimo(cargaCliente),
        medidas::mediana(cargaCliente));
    std::printf(
        "grabacion: min %.3f s, mediana %.3f s; cliente mariadb (las mismas filas en una transaccion): min %.3f s, "
        "mediana %.3f s\n",
        medidas::minimo(graba), medidas::mediana(graba), medidas::minimo(grabaCliente), medidas::mediana(grabaCliente));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("parrafo_carga=%.3f\n", medidas::mediana(carga));
    std::printf("grabacion=%.3f\n", medidas::mediana(graba));
    return 0;
}
