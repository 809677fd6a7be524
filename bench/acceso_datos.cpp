// Reads and bulk loads of journal-like rows through our database layer, interleaved with the mariadb
// client doing the same on the same server. Needs the private server of scripts/db.
//   VELMO_TEST_SOCKET=... build/bench/acceso_datos [filas[,filas...]] [repeticiones] [lecturas]
// With `lecturas` only the reads are measured (no bulk loads).
// Each read is a whole process, as the client is: this program started again with `--lectura <modo>`,
// timed from its start to its end, its peak memory its own; the client writes its output to /dev/null,
// as its users send it somewhere. Every value is read and summed; the sums must equal those of the
// client's output (written to a file once per size, outside the timing), or the run fails. Prints min and
// median per side and
//   razon_fetch=      forward-only read-only Abre_Recordset, row by row with every value read through
//                     Fields(i) and converted as callers do / client --quick (medians)
//   razon_flujo=      the raw stream under it (Conexion::recorre, values read from the column store)
//                     / client --quick
//   razon_recordset=  client-side recordset (Abre_Recordset), row by row with every value read through
//                     Fields(i) and converted as callers do / client --quick
//   razon_carga=      bulk load from memory / client LOAD DATA LOCAL INFILE from a file (medians;
//                     razon_carga_min= the best pair)
//   memoria_fetch_mb= memoria_flujo_mb= memoria_recordset_mb= peak memory of the forward-only
//                     recordset's, the raw stream's and the client-side recordset's processes, and
//                     recordset_mb_por_millon= what holding the rows adds: the client-side recordset's
//                     peak over the stream's (the same program holding one block), per million rows
// The four reads run in an order rotated every repetition.
// With several sizes, crecimiento_<side>= is the time per row at the largest size over that at the
// smallest (1 is linear). The loaded table is checked against the client's load: count, sums and a
// CRC of every row.
#include "core/bd_datos.h"
#include "medidas.h"
#include "proceso.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

QString g_socket;
bool g_cargas = true;  // the bulk loads are measured too
const QString kBase = QStringLiteral("velmo_bench_datos");
const QString kSql = QStringLiteral("SELECT ID, ID_PROYECTO, AGNO, CUENTA, CONCEPTO, FECHA, DEBE, HABER FROM LINEAS");

struct Suma {
    long long filas = 0, ids = 0, centimos = 0, letras = 0, resto = 0;
    bool operator==(const Suma&) const = default;
};

// "123.45" -> 12345, as every side reads an amount.
long long centimos(const char* p, qsizetype n)
{
    long long v = 0;
    bool negativo = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '-')
            negativo = true;
        else if (p[i] >= '0' && p[i] <= '9')
            v = v * 10 + (p[i] - '0');
    }
    return negativo ? -v : v;
}

// An amount of a DECIMAL(18,2) column as the column store keeps it (whole cents, or the text).
long long centimosDe(const mariadb::ColumnData& d, size_t fila)
{
    if (d.decimalInUnits())
        return d.unitsAt(fila);
    qsizetype n = 0;
    const char* p = d.bytesAt(fila, n);
    return centimos(p, n);
}

struct Medida {
    double segundos = 0;
    double cpu = 0;  // user + system seconds of the process
    long memoriaKb = 0;
    Suma suma;
};

// Runs `trabajo` in a child process; its time, peak memory and sums come back through a pipe (the bulk
// loads, whose work is on the server).
template <class F>
Medida enHijo(F&& trabajo)
{
    int p[2];
    if (pipe(p) != 0)
        std::abort();
    std::fflush(stdout);  // a child must not write out the parent's buffered lines again
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        Medida m;
        QElapsedTimer t;
        t.start();
        m.suma = trabajo();
        m.segundos = t.nsecsElapsed() / 1e9;
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        m.memoriaKb = r.ru_maxrss;
        m.cpu = r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
        if (write(p[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m))
            _exit(1);
        _exit(0);
    }
    close(p[1]);
    Medida m;
    const bool leida = read(p[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
    close(p[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (!leida || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "una medida ha fallado\n");
        std::exit(1);
    }
    return m;
}

// The client as a separate program.
Medida cliente(const QStringList& argumentos, const QString& salida)
{
    std::vector<std::string> a{"mariadb"};
    for (const QString& x : argumentos)
        a.push_back(x.toStdString());
    const medidas::Proceso p = medidas::ejecuta(a, salida);
    Medida m;
    m.segundos = p.segundos;
    m.cpu = p.cpu;
    m.memoriaKb = p.memoriaKb;
    return m;
}

QStringList conexionCliente()
{
    return {"--no-defaults", "-S", g_socket, "-uroot", kBase};
}

Suma sumaSalidaCliente(const QString& fichero)
{
    QFile f(fichero);
    f.open(QIODevice::ReadOnly);
    Suma s;
    f.readLine();  // column names
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        const QList<QByteArray> c = l.split('\t');
        ++s.filas;
        s.ids += c[0].toLongLong();
        s.centimos += centimos(c[6].constData(), c[6].size());
        s.letras += c[4].size();
        s.resto += c[1].toLongLong() + c[2].toLongLong() +
                   QDate::fromString(QString::fromLatin1(c[5]), Qt::ISODate).toJulianDay() + c[3].size() +
                   centimos(c[7].constData(), c[7].size() - 1);
    }
    return s;
}

Conexion conecta()
{
    Conexion c;
    c.abrir(Parametros_Conexion(g_socket, {}, "root", {}, kBase));
    return c;
}

// Every value of a block of LINEAS rows, into the sums.
void sumaFilas(const mariadb::Result& b, Suma& s)
{
    for (size_t i = 0; i < b.rowCount(); ++i) {
        qsizetype n = 0;
        s.ids += b.data[0].intAt(i);
        s.resto += b.data[1].intAt(i) + b.data[2].intAt(i) + b.data[5].intAt(i);
        b.data[3].bytesAt(i, n);
        s.resto += n;
        b.data[4].bytesAt(i, n);
        s.letras += n;
        s.centimos += centimosDe(b.data[6], i);
        s.resto += centimosDe(b.data[7], i);
    }
    s.filas += static_cast<long long>(b.rowCount());
}

Suma leeFlujo()
{
    Conexion c = conecta();
    Suma s;
    c.recorre(kSql, {}, 4096, [&](const mariadb::Result& b) {
        sumaFilas(b, s);
        return true;
    });
    return s;
}

// UTF-8 length of a text, as the client's output counts it.
long long bytesUtf8(const QString& t)
{
    long long n = 0;
    for (const QChar c : t)
        n += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return n;
}

long long centimos(const QString& t)
{
    const QByteArray b = t.toLatin1();
    return centimos(b.constData(), b.size());
}

// A recordset as callers use it: row by row, every value read as a field.
Suma sumaCampos(Recordset& rs)
{
    Suma s;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++s.filas;
        s.ids += rs.Fields(0).toLongLong();
        s.resto += rs.Fields(1).toLongLong() + rs.Fields(2).toLongLong() + rs.Fields(5).toDate().toJulianDay() +
                   rs.Fields(3).toString().size() + centimos(rs.Fields(7).toString());
        s.letras += bytesUtf8(rs.Fields(4).toString());
        s.centimos += centimos(rs.Fields(6).toString());
    }
    return s;
}

// The forward-only recordset, read through Fields.
Suma leeAvance()
{
    G_Conexion = conecta();
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(kSql, error, cursor::adOpenForwardOnly, cursor::adLockReadOnly);
    if (error != 0 || !rs.enFlujo())
        std::abort();
    return sumaCampos(rs);
}

// The client-side recordset, read through Fields.
Suma leeRecordset()
{
    G_Conexion = conecta();
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(kSql, error);
    if (error != 0)
        std::abort();
    return sumaCampos(rs);
}

QString g_programa;  // this program, started again for each read

// A read in a process of its own: this program with --lectura <modo>, which prints its sums.
Medida lectura(const char* modo)
{
    QByteArray sumas;
    const medidas::Proceso p = medidas::ejecuta({g_programa.toStdString(), "--lectura", modo}, {}, &sumas);
    Medida m;
    m.segundos = p.segundos;
    m.cpu = p.cpu;
    m.memoriaKb = p.memoriaKb;
    const QList<QByteArray> v = sumas.trimmed().split(' ');
    if (v.size() != 5) {
        std::fprintf(stderr, "la lectura %s no dio sus sumas\n", modo);
        std::exit(1);
    }
    m.suma = {v[0].toLongLong(), v[1].toLongLong(), v[2].toLongLong(), v[3].toLongLong(), v[4].toLongLong()};
    return m;
}

// The read of a --lectura process: its sums on standard output.
int leeEnEsteProceso(const char* modo)
{
    Suma s;
    if (std::strcmp(modo, "flujo") == 0)
        s = leeFlujo();
    else if (std::strcmp(modo, "avance") == 0)
        s = leeAvance();
    else if (std::strcmp(modo, "recordset") == 0)
        s = leeRecordset();
    else
        return 2;
    std::printf("%lld %lld %lld %lld %lld\n", s.filas, s.ids, s.centimos, s.letras, s.resto);
    return 0;
}

Suma sumaTablaCarga(Conexion& c)
{
    const Recordset r = c.consulta(
        "SELECT COUNT(*), SUM(ID), SUM(DEBE * 100), SUM(LENGTH(CONCEPTO)), "
        "SUM(CRC32(CONCAT_WS('|', ID, ID_PROYECTO, AGNO, CUENTA, CONCEPTO, FECHA, DEBE, HABER))) FROM CARGA");
    return {r.valor(0, 0).toLongLong(), r.valor(0, 1).toLongLong(), r.valor(0, 2).toLongLong(),
            r.valor(0, 3).toLongLong(), r.valor(0, 4).toLongLong()};
}

QVector<QVariant> filaCarga(long long i)
{
    const long long c = i % 100000;
    return {i,
            7,
            2024,
            QStringLiteral("5720") + QString::number(i % 1000),
            QStringLiteral("Asiento de prueba número ") + QString::number(i),
            QDate(2024, 1, 1).addDays(i % 365),
            QString::number(c / 100) + (c % 100 < 10 ? QStringLiteral(".0") : QStringLiteral(".")) +
                QString::number(c % 100),
            QStringLiteral("0.00")};
}

void informa(const char* nombre, const std::vector<Medida>& m)
{
    std::vector<double> t, cpu;
    long mem = 0;
    for (const auto& x : m) {
        t.push_back(x.segundos);
        cpu.push_back(x.cpu);
        mem = std::max(mem, x.memoriaKb);
    }
    std::printf("  %-28s min=%.3fs mediana=%.3fs cpu=%.3fs memoria_pico=%.1fMB\n", nombre,
                *std::min_element(t.begin(), t.end()), medidas::mediana(t), medidas::mediana(cpu), mem / 1024.0);
}

double med(const std::vector<Medida>& m)
{
    std::vector<double> t;
    for (const auto& x : m)
        t.push_back(x.segundos);
    return medidas::mediana(t);
}

long pico(const std::vector<Medida>& m)
{
    long mem = 0;
    for (const auto& x : m)
        mem = std::max(mem, x.memoriaKb);
    return mem;
}

// Per size: medians of the client's read, the stream, the forward-only and client-side recordsets, the load.
struct Tamano {
    long long filas;
    std::vector<double> medianas;
};
std::vector<Tamano> g_porFila;

void comprueba(const char* que, const Suma& a, const Suma& b)
{
    if (!(a == b)) {
        std::fprintf(stderr, "%s: las sumas no coinciden (%lld/%lld filas, %lld/%lld ids, %lld/%lld centimos)\n", que,
                     a.filas, b.filas, a.ids, b.ids, a.centimos, b.centimos);
        std::exit(1);
    }
}

void mide(long long filas, int repeticiones)
{
    Conexion admin = conecta();
    admin.ejecuta("DROP TABLE IF EXISTS LINEAS");
    admin.ejecuta(
        "CREATE TABLE LINEAS (ID INT PRIMARY KEY, ID_PROYECTO INT, AGNO INT, CUENTA VARCHAR(20), "
        "CONCEPTO VARCHAR(60), FECHA DATE, DEBE DECIMAL(18,2), HABER DECIMAL(18,2))");
    admin.ejecuta(QString("INSERT INTO LINEAS SELECT seq, 7, 2024, CONCAT('5720', seq % 1000), "
                          "CONCAT('Asiento de prueba número ', seq), DATE '2024-01-01' + INTERVAL (seq % 365) DAY, "
                          "(seq % 100000) / 100, (seq % 777) / 100 FROM seq_1_to_%1")
                      .arg(filas));
    admin.ejecuta("DROP TABLE IF EXISTS CARGA");
    admin.ejecuta("CREATE TABLE CARGA LIKE LINEAS");

    QTemporaryDir dir;
    const QString salida = dir.filePath("salida.tsv");
    const QString fichero = dir.filePath("carga.tsv");
    {
        QFile f(fichero);
        f.open(QIODevice::WriteOnly);
        QByteArray linea;
        for (long long i = 1; i <= filas; ++i) {
            linea.clear();
            const QVector<QVariant> v = filaCarga(i);
            for (int c = 0; c < v.size(); ++c) {
                if (c)
                    linea += '\t';
                mariadb::appendLoadField(linea, v[c]);
            }
            linea += '\n';
            f.write(linea);
        }
    }

    std::vector<Medida> mCliente, mFlujo, mAvance, mRecordset, mCarga, mCargaCliente, mCargaBytes;
    QStringList a = conexionCliente();
    a << "--quick"
      << "--batch"
      << "-e" << kSql;
    cliente(a, salida);  // once to a file, for the sums every read must give
    const Suma esperada = sumaSalidaCliente(salida);
    for (int r = 0; r < repeticiones; ++r) {
        for (int k = 0; k < 4; ++k) {
            switch ((r + k) % 4) {
                case 0:
                    mCliente.push_back(cliente(a, "/dev/null"));
                    break;
                case 1:
                    mFlujo.push_back(lectura("flujo"));
                    comprueba("lectura en flujo", mFlujo.back().suma, esperada);
                    break;
                case 2:
                    mAvance.push_back(lectura("avance"));
                    comprueba("Abre_Recordset solo avance", mAvance.back().suma, esperada);
                    break;
                default:
                    mRecordset.push_back(lectura("recordset"));
                    comprueba("Abre_Recordset", mRecordset.back().suma, esperada);
            }
        }

        if (!g_cargas)
            continue;
        admin.ejecuta("TRUNCATE TABLE CARGA");
        mCarga.push_back(enHijo([filas] {
            Conexion c = conecta();
            long long i = 0;
            c.cargaMasiva("CARGA", {"ID", "ID_PROYECTO", "AGNO", "CUENTA", "CONCEPTO", "FECHA", "DEBE", "HABER"},
                          [&](QVector<QVariant>& fila) {
                              if (++i > filas)
                                  return false;
                              fila = filaCarga(i);
                              return true;
                          });
            return Suma{};
        }));
        const Suma nuestra = sumaTablaCarga(admin);
        admin.ejecuta("TRUNCATE TABLE CARGA");
        mCargaBytes.push_back(enHijo([&fichero] {
            mariadb::Connection m;
            m.open(Parametros_Conexion(g_socket, {}, "root", {}, kBase));
            QFile f(fichero);
            f.open(QIODevice::ReadOnly);
            m.loadLocal("LOAD DATA LOCAL INFILE 'x' INTO TABLE CARGA CHARACTER SET utf8mb4",
                        [&](QByteArray& b) { b = f.read(256 * 1024); });
            return Suma{};
        }));
        comprueba("carga de bytes", nuestra, sumaTablaCarga(admin));
        admin.ejecuta("TRUNCATE TABLE CARGA");
        QStringList b = conexionCliente();
        b << "--local-infile=1"
          << "-e"
          << "LOAD DATA LOCAL INFILE '" + fichero + "' INTO TABLE CARGA CHARACTER SET utf8mb4";
        mCargaCliente.push_back(cliente(b, {}));
        comprueba("carga masiva", nuestra, sumaTablaCarga(admin));
    }
    std::printf("filas=%lld repeticiones=%d\n", filas, repeticiones);
    informa("cliente mariadb --quick", mCliente);
    informa("Conexion::recorre (flujo)", mFlujo);
    informa("Abre_Recordset solo avance", mAvance);
    informa("Abre_Recordset", mRecordset);
    std::printf(
        "filas=%lld razon_fetch=%.2f razon_flujo=%.2f razon_recordset=%.2f memoria_fetch_mb=%.1f "
        "memoria_flujo_mb=%.1f memoria_recordset_mb=%.1f recordset_mb_por_millon=%.1f\n",
        filas, med(mAvance) / med(mCliente), med(mFlujo) / med(mCliente), med(mRecordset) / med(mCliente),
        pico(mAvance) / 1024.0, pico(mFlujo) / 1024.0, pico(mRecordset) / 1024.0,
        (pico(mRecordset) - pico(mFlujo)) / 1024.0 * 1e6 / filas);
    if (g_cargas) {
        informa("cliente LOAD DATA fichero", mCargaCliente);
        informa("Conexion::cargaMasiva", mCarga);
        informa("loadLocal bytes del fichero", mCargaBytes);
        std::vector<double> pares;
        for (size_t k = 0; k < mCarga.size(); ++k)
            pares.push_back(mCarga[k].segundos / mCargaCliente[k].segundos);
        std::printf("filas=%lld razon_carga=%.2f razon_carga_min=%.2f\n", filas, med(mCarga) / med(mCargaCliente),
                    *std::min_element(pares.begin(), pares.end()));
    }
    g_porFila.push_back(
        {filas, {med(mCliente), med(mFlujo), med(mAvance), med(mRecordset), g_cargas ? med(mCarga) : 0.0}});
    admin.ejecuta("DROP TABLE LINEAS");
    admin.ejecuta("DROP TABLE CARGA");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_socket = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    if (g_socket.isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "--lectura") == 0)
        return leeEnEsteProceso(argv[2]);
    g_programa = QCoreApplication::applicationFilePath();
    const QStringList tamanos = QString(argc > 1 ? argv[1] : "1000000").split(',');
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 5;
    g_cargas = !(argc > 3 && std::strcmp(argv[3], "lecturas") == 0);
    {
        Conexion admin;
        admin.abrir(Parametros_Conexion(g_socket, {}, "root", {}, {}));
        admin.ejecuta("CREATE DATABASE IF NOT EXISTS " + kBase);
    }
    for (const QString& n : tamanos)
        mide(n.toLongLong(), repeticiones);
    if (g_porFila.size() > 1) {
        const Tamano& a = g_porFila.front();
        const Tamano& b = g_porFila.back();
        const char* lados[] = {"cliente", "flujo", "fetch", "recordset", "carga"};
        std::printf("crecimiento de %lld a %lld filas (tiempo por fila, 1 = lineal):", a.filas, b.filas);
        for (size_t k = 0; k < std::size(lados) - (g_cargas ? 0 : 1); ++k)
            std::printf(" crecimiento_%s=%.2f", lados[k], (b.medianas[k] / b.filas) / (a.medianas[k] / a.filas));
        std::printf("\n");
    }
    Conexion admin;
    admin.abrir(Parametros_Conexion(g_socket, {}, "root", {}, {}));
    admin.ejecuta("DROP DATABASE " + kBase);
    return 0;
}
