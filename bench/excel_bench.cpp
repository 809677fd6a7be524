// Journal import from a workbook of a client's size, up to the lines the readers see: our whole import
// (the sheet's rows streamed from the xlsx file, converted and checked, then bulk-loaded from memory as a
// registered version in one transaction) and the version's commit, against LibreOffice converting the
// same workbook to csv followed by the server's own bulk load of that csv into the journal table by the
// `mariadb` client, both as a user would run them, interleaved in one run with the order of the two sides
// rotated every repetition.
//   VELMO_TEST_SOCKET=... build/bench/excel_bench [lines=200000] [repetitions=3]
// The workbook is written by libxlsxwriter as a client's program writes it, with shared strings: entry,
// date (a date cell), account, concept (accents, "|", line breaks and backslashes in some), debit and
// credit as numbers under "#,##0.00", as Spanish texts ("1234,56") and as formulas over a base column
// ("=G5*1.21", stored with their unrounded results and shown to the cent). Every load is checked: rows =
// lines and the debit and credit totals equal to those the generator works out, to the cent.
// Without LibreOffice (libreoffice-calc-nogui) only our side runs and the reference is said to be absent.
// Prints min and median of each side (ours also split into reading, load and commit), each side's peak memory (ours:
// this process; the reference: the larger of its two processes), razon_excel= (median ours over median reference) and,
// for the goal, pico_memoria_mb= with pico_kb_por_linea= (the memory our import adds per line, for its linearity).
//   build/bench/excel_bench [lines] [repetitions] ventana
// measures instead the import window's whole path as a user runs it: the workbook read into the preview,
// the columns assigned, the import and the commit, with this process's peak memory
// (pico_memoria_ventana_mb=, the goal's figure) and the time of the preview and of the whole path.
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"
#include "imports/diario_excel.h"
#include "imports/revision_asientos.h"
#include "medidas.h"
#include "platform/widgets/grid.h"
#include "proceso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kProyectoExcel = 1;
constexpr int kVersionReferencia = 900;

struct Totales {
    qint64 lineas = 0;
    qint64 debe = 0, haber = 0;  // cents
};

// Line i's amount: the side it goes to, how the workbook holds it and its cents as the sheet shows them.
struct Importe {
    bool alDebe = true;
    enum Forma { Numero, Texto, Formula } forma = Numero;
    qint64 base = 0;      // cents of the base column, for a formula
    qint64 centimos = 0;  // the shown amount
};

Importe importe(qint64 i)
{
    Importe m;
    m.alDebe = i % 2 == 0;
    m.forma = Importe::Forma(i % 3);
    m.base = 1 + (i * 7919) % 9999999;
    // a formula's result, 1.21 times the base, shown to the cent (half up)
    m.centimos = m.forma == Importe::Formula ? (m.base * 121 + 50) / 100 : m.base;
    return m;
}

Totales totales(qint64 n)
{
    Totales t;
    for (qint64 i = 0; i < n; ++i) {
        const Importe m = importe(i);
        (m.alDebe ? t.debe : t.haber) += m.centimos;
    }
    t.lineas = n;
    return t;
}

QByteArray euros(qint64 centimos, char marca)
{
    return QByteArray::number(centimos / 100) + marca + QByteArray::number(centimos % 100).rightJustified(2, '0');
}

// The workbook, written by a child process so that the writer's memory never counts in this one's peak.
void genera(qint64 n, const QString& ruta)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        lxw_workbook* wb = workbook_new(QFile::encodeName(ruta).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Diario");
        lxw_format* fecha = workbook_add_format(wb);
        format_set_num_format(fecha, "dd/mm/yyyy");
        lxw_format* moneda = workbook_add_format(wb);
        format_set_num_format(moneda, "#,##0.00");
        const char* titulos[] = {"Asiento", "Fecha", "Cuenta", "Concepto", "Debe", "Haber", "Base"};
        for (int c = 0; c < 7; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), titulos[c], nullptr);
        const QDate inicio(2009, 1, 1);
        for (qint64 i = 0; i < n; ++i) {
            const lxw_row_t r = lxw_row_t(i + 1);
            const Importe m = importe(i);
            const QDate d = inicio.addDays(int(i % 365));
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_number(ws, r, 0, double(1 + i / 2), nullptr);
            worksheet_write_datetime(ws, r, 1, &dt, fecha);
            worksheet_write_string(ws, r, 2, QString("4300%1").arg(i % 500, 4, 10, QChar('0')).toUtf8().constData(),
                                   nullptr);
            const QByteArray concepto = i % 10 == 0
                                            ? QString("Cobro nº %1 | Peña\r\nsegunda línea \\ fin").arg(i).toUtf8()
                                            : QString("Factura %1 de López").arg(i).toUtf8();
            worksheet_write_string(ws, r, 3, concepto.constData(), nullptr);
            const lxw_col_t columna = m.alDebe ? 4 : 5;
            switch (m.forma) {
                case Importe::Numero:
                    worksheet_write_number(ws, r, columna, double(m.centimos) / 100, moneda);
                    break;
                case Importe::Texto:
                    worksheet_write_string(ws, r, columna, euros(m.centimos, ',').constData(), nullptr);
                    break;
                case Importe::Formula: {
                    worksheet_write_number(ws, r, 6, double(m.base) / 100, moneda);
                    const QByteArray f = "=G" + QByteArray::number(qint64(r) + 1) + "*1.21";
                    worksheet_write_formula_num(ws, r, columna, f.constData(), moneda, double(m.base) / 100 * 1.21);
                    break;
                }
            }
        }
        _exit(workbook_close(wb) == LXW_NO_ERROR ? 0 : 1);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "ERROR: no se ha podido escribir el libro\n");
        std::exit(1);
    }
}

void verifica(Conexion& c, int version, const Totales& t)
{
    Recordset rs = c.consulta(
        "SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ?",
        {version});
    const qint64 filas = rs.Fields(0).toLongLong();
    const qint64 debe = medidas::centimosTexto(rs.Fields(1).toString());
    const qint64 haber = medidas::centimosTexto(rs.Fields(2).toString());
    if (filas != t.lineas || debe != t.debe || haber != t.haber) {
        std::fprintf(stderr, "ERROR v%d: %lld filas de %lld, debe %lld de %lld, haber %lld de %lld\n", version, filas,
                     t.lineas, debe, t.debe, haber, t.haber);
        std::exit(1);
    }
}

// Starts the peak-memory count again (the kernel's "5" of clear_refs), so that each run's peak is its own.
void reiniciaPico()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The server's bulk load of LibreOffice's csv into the journal table of schema `datos`: its columns in the sheet's
// order, amounts either as the sheet shows numbers ("1,234.56") or as the Spanish texts ("1234,56"), dates as shown.
QString cargaCsv(const QString& csv, const QString& datos)
{
    const QString importe =
        QStringLiteral("IF(%1 = '', 0, IF(LOCATE('.', %1) > 0, REPLACE(%1, ',', ''), REPLACE(%1, ',', '.')))");
    return QStringLiteral(
               "SET @n = 0; LOAD DATA LOCAL INFILE '%1' INTO TABLE `%6`.PRO_CON_DATOS_ASIENTOS CHARACTER SET "
               "utf8mb4 FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' LINES TERMINATED BY "
               "'\\n' IGNORE 1 LINES (@a, @f, CUENTA, CONCEPTO, @d, @h, @b) SET ID = (@n := @n + 1), ID_PROYECTO = "
               "%2, VERSION = %3, AGNO = 2009, NUMERO_ASIENTO = @a, FECHA = STR_TO_DATE(@f, '%d/%m/%Y'), "
               "IMPORTE_DEBE = %4, IMPORTE_HABER = %5, MARCA = 'NOR'")
        .arg(csv)
        .arg(kProyectoExcel)
        .arg(kVersionReferencia)
        .arg(importe.arg("@d"), importe.arg("@h"), datos);
}

void vacia(Conexion& c)
{
    for (const char* tabla : {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_ASIENTOS_PENDIENTES", "PRO_CON_DATOS_ASIENTOS",
                              "PRO_CON_DATOS_ASIENTOS_ESPECIALES"})
        base_bench::vaciaTabla(c, QString::fromLatin1(tabla));
    c.ejecuta("DELETE FROM PRO_IMPORT_EXPORT");
}

// The import window's path, `reps` times after one round that is not counted.
int rutaVentana(Conexion& c, const QString& libro, const Totales& tot, int reps)
{
    G_Proyecto.ID = QString::number(kProyectoExcel);
    G_Proyecto.Descripcion = QStringLiteral("bench");
    G_Proyecto.Ejercicio_Auditado = 2009;
    G_Usuario.CODIGO = QStringLiteral("BENCH");
    std::vector<double> vista, total;
    long pico = 0;
    malloc_trim(0);
    const long base_kb = medidas::picoMemoriaKb();
    for (int r = -1; r < reps; ++r) {
        vacia(c);
        malloc_trim(0);
        reiniciaPico();
        QElapsedTimer t;
        t.start();
        auto* v = new NARO_FR_EXCEL_IMPORTA_V2();
        v->TB_FICHERO->setText(libro);
        v->CB_COMPROBAR_Click();
        const double tVista = t.elapsed() / 1000.0;
        if (v->Grid_->rows() != tot.lineas + 1) {
            std::fprintf(stderr, "ERROR: la vista tiene %d filas\n", v->Grid_->rows());
            return 1;
        }
        v->CK_PRIMERA->setChecked(true);
        // the list shows each kind by its name and keeps its code as the entry's data
        v->CBB_TIPOS->setCurrentIndex(v->CBB_TIPOS->findData(QStringLiteral("DIARIO")));
        if (v->CBB_TIPOS->currentData().toString() != QLatin1String("DIARIO")) {
            std::fprintf(stderr, "ERROR: la lista de tipos no ofrece el diario\n");
            return 1;
        }
        v->CBB_TIPOS_Click();
        int fila = 1;
        for (const char* campo : {"Número de asiento", "Fecha", "Cuenta", "Descripción de movimiento",
                                  "Importe al debe", "Importe al haber"})
            v->GRID_ASIG->setText(fila++, 1, QString::fromUtf8(campo));
        v->DT_FECHA->setDate(QDate(2009, 12, 31));
        v->TB_DESCRIPCION_IMPORTACION->setText("bench");
        mensajes::responder(Boton::Si);  // the defaults of the fields not assigned
        mensajes::responder(Boton::Si);  // the confirmation
        v->CB_IMPORTAR->click();
        const int version = v->Version_Cargada;
        QList<importacion::Linea> log;
        if (version <= 0 || !revision_asientos::grabarAsientos(c, {kProyectoExcel, 2009, version}, {}, log)) {
            std::fprintf(stderr, "ERROR: importación no hecha: %s\n", qPrintable(mensajes::textos().join(" / ")));
            return 1;
        }
        const double tTotal = t.elapsed() / 1000.0;
        pico = std::max(pico, medidas::picoMemoriaKb());
        delete v;
        mensajes::limpiar();
        verifica(c, version, tot);
        if (r < 0)
            continue;
        vista.push_back(tVista);
        total.push_back(tTotal);
        std::printf("rep %d: vista %.2f s, vista + importacion + grabacion %.2f s\n", r + 1, tVista, tTotal);
    }
    std::printf("lineas=%lld\n", tot.lineas);
    std::printf("ventana_vista_med_s=%.2f\nventana_med_s=%.2f\nventana_min_s=%.2f\n", medidas::mediana(vista),
                medidas::mediana(total), medidas::minimo(total));
    std::printf("pico_memoria_ventana_mb=%ld\n", pico / 1024);
    std::printf("pico_ventana_kb_por_linea=%.3f\n", double(pico - base_kb) / double(std::max<qint64>(tot.lineas, 1)));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString socket = base_bench::socket();
    const QString base = QStringLiteral("velmo_bench_excel");
    G_Conexion = base_bench::abrirBase(socket, base);
    Conexion& c = G_Conexion;
    QTemporaryDir dir;
    const QString libro = dir.filePath("diario.xlsx");
    QElapsedTimer t;
    t.start();
    genera(lineas, libro);
    const Totales tot = totales(lineas);
    std::printf("generado: %lld lineas en %.1f s, libro de %lld KB\n", tot.lineas, t.elapsed() / 1000.0,
                QFileInfo(libro).size() / 1024);
    if (argc > 3 && QByteArray(argv[3]) == "ventana")
        return rutaVentana(c, libro, tot, reps);
    QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        office = QStandardPaths::findExecutable("libreoffice");
    if (office.isEmpty())
        std::printf("LibreOffice no está instalado (libreoffice-calc-nogui): solo se mide nuestra importación\n");
    const QString perfil = QUrl::fromLocalFile(dir.filePath("perfil")).toString();
    const QString csv = dir.filePath("diario.csv");

    diario_excel::Asignacion a;
    a.fill(-1);
    a[diario_excel::kAsiento] = 0;
    a[diario_excel::kFecha] = 1;
    a[diario_excel::kCuenta] = 2;
    a[diario_excel::kConcepto] = 3;
    a[diario_excel::kDebe] = 4;
    a[diario_excel::kHaber] = 5;
    diario_excel::Opciones o;
    o.primeraFila = true;
    o.fechaDefecto = QDate(2009, 12, 31);
    std::vector<double> nuestro, referencia, conversion, carga, grabacion, lo, servidor;
    long picoNuestro = 0, picoReferencia = 0;
    malloc_trim(0);
    const long base_kb = medidas::picoMemoriaKb();  // this process before any import
    // round 0 warms the server's pages of the staging table, the reader's code and LibreOffice's profile;
    // it is not counted
    for (int r = -1; r < reps; ++r) {
        for (int lado = 0; lado < 2; ++lado) {
            // the two sides take turns at going first
            const bool ours = (lado == 0) == (r % 2 == 0);
            const bool cuenta = r >= 0;
            if (!ours && office.isEmpty())
                continue;
            vacia(c);
            if (ours) {
                malloc_trim(0);
                reiniciaPico();
                t.restart();
                const diario_excel::Convertido conv = diario_excel::convierteLibro(libro, 0, a, o, sinProgreso());
                const double tConversion = t.elapsed() / 1000.0;
                if (conv.criticos > 0) {
                    std::fprintf(stderr, "ERROR: %s\n", qPrintable(conv.errores.join(" / ")));
                    return 1;
                }
                diario_excel::ParametrosCarga p;
                p.proyecto = kProyectoExcel;
                p.fechaDatos = o.fechaDefecto;
                p.descripcion = "bench";
                p.importadoPor = "BENCH";
                p.libro = libro;
                const diario_excel::ResultadoCarga res = diario_excel::carga(c, conv, p, sinProgreso());
                const double tCarga = t.elapsed() / 1000.0;
                QList<importacion::Linea> log;
                if (!revision_asientos::grabarAsientos(c, {kProyectoExcel, 2009, res.version}, {}, log)) {
                    std::fprintf(stderr, "ERROR: grabación no hecha: %s\n", qPrintable(log.last().texto));
                    return 1;
                }
                const double total = t.elapsed() / 1000.0;
                picoNuestro = std::max(picoNuestro, medidas::picoMemoriaKb());
                if (cuenta) {
                    nuestro.push_back(total);
                    conversion.push_back(tConversion);
                    carga.push_back(tCarga - tConversion);
                    grabacion.push_back(total - tCarga);
                }
                verifica(c, res.version, tot);
            } else {
                QFile::remove(csv);
                const medidas::Proceso p1 = medidas::ejecuta(
                    {office.toStdString(), ("-env:UserInstallation=" + perfil).toStdString(), "--headless",
                     "--convert-to", "csv", "--outdir", dir.path().toStdString(), libro.toStdString()},
                    "/dev/null");
                if (!QFileInfo::exists(csv)) {
                    std::fprintf(stderr, "ERROR: LibreOffice no ha escrito %s\n", qPrintable(csv));
                    return 1;
                }
                const medidas::Proceso p2 = medidas::ejecuta(
                    {"mariadb", "--no-defaults", "--local-infile=1", "-S", socket.toStdString(), "-uroot",
                     base.toStdString(), "-e", cargaCsv(csv, esquema::baseDeDatos(base)).toStdString()},
                    "/dev/null");
                picoReferencia = std::max({picoReferencia, p1.memoriaKb, p2.memoriaKb});
                if (cuenta) {
                    referencia.push_back(p1.segundos + p2.segundos);
                    lo.push_back(p1.segundos);
                    servidor.push_back(p2.segundos);
                }
                verifica(c, kVersionReferencia, tot);
            }
        }
        if (r < 0)
            continue;
        std::printf("rep %d (%s primero): nuestro %.2f s (lectura y conversion %.2f, carga %.2f, grabacion %.2f)",
                    r + 1, r % 2 == 0 ? "nuestro" : "referencia", nuestro.back(), conversion.back(), carga.back(),
                    grabacion.back());
        if (!referencia.empty())
            std::printf(", LibreOffice a csv + carga %.2f s (%.2f + %.2f)", referencia.back(), lo.back(),
                        servidor.back());
        std::printf("\n");
    }
    if (!mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::printf("lineas=%lld\n", tot.lineas);
    std::printf("nuestro_min_s=%.2f\nnuestro_med_s=%.2f\n", medidas::minimo(nuestro), medidas::mediana(nuestro));
    std::printf("carga_med_s=%.2f\ngrabacion_min_s=%.3f\ngrabacion_med_s=%.3f\n", medidas::mediana(carga),
                medidas::minimo(grabacion), medidas::mediana(grabacion));
    std::printf("pico_memoria_mb=%ld\n", picoNuestro / 1024);
    std::printf("pico_kb_por_linea=%.3f\n", double(picoNuestro - base_kb) / double(std::max<qint64>(tot.lineas, 1)));
    if (!referencia.empty()) {
        std::printf("referencia_min_s=%.2f\nreferencia_med_s=%.2f\n", medidas::minimo(referencia),
                    medidas::mediana(referencia));
        std::printf("pico_memoria_referencia_mb=%ld\n", picoReferencia / 1024);
        std::printf("razon_excel=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(referencia));
        std::printf("razon_memoria_excel=%.2f\n", double(picoNuestro) / double(picoReferencia));
    }
    return 0;
}
