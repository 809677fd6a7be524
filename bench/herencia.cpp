// Time of the inheritance of all papers (option 3) from a parent project with 5,000 documents, each with
// a stored file of 64 KB, and of deleting the child project afterwards.
//   VELMO_TEST_SOCKET=... build/bench/herencia [repetitions=3]
// Ours (herencia::Copia_Herencia in one transaction, then borrado_proyecto::Borra_Proyecto) and the
// reference (the same copy as literal statements with a numbering query, an insert and an update per
// file; the deletion as the same statements each committed on its own) alternate, three times each (or as
// many as given).
// Every run's documents, files and file bytes are counted, and the deletion is checked to leave nothing.
// Prints min and median of each side, the peak memory and how much the process grew during our
// inheritance (the files are never read into the program, so it does not grow with their size), then
// herencia=<our median> and borrado=<our median>, in seconds.
#include "projects/herencia.h"
#include "base_bench.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "medidas.h"
#include "projects/borrado_proyecto.h"

#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDocumentos = 5000;
constexpr int kBytesFichero = 65536;
constexpr int kPadre = 1;

// Folders, documents (every one with a file in its first code), files of 64 KB made inside the server.
void preparar(Conexion& c)
{
    c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (?, 'PADRE')", {kPadre});
    c.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, PADRE, CLAVE) "
        "SELECT seq, ?, seq, CONCAT('R', seq), 1, CONCAT('CARPETA ', seq), 0, seq FROM seq_1_to_100",
        {kPadre});
    c.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, TIPO, NOMBRE, CARPETA, ESTADO, "
        "ID_PREPARADO, INI_PREPARADO, COD_FICHERO_1, COD_FICHERO_2, CATEGORIA) "
        "SELECT seq, ?, seq, CONCAT('R', seq % 100 + 1, '.', seq), 6, CONCAT('DOC ', seq), seq % 100 + 1, 2, 1, "
        "'AB', seq, 0, 1 FROM seq_1_to_5000",
        {kPadre});
    for (int desde = 1; desde <= kDocumentos; desde += 500)
        c.ejecuta(
            "INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) SELECT seq, ?, CONCAT('f', seq, '.doc'), "
            "REPEAT(MD5(seq), ?) FROM seq_1_to_5000 WHERE seq BETWEEN ? AND ?",
            {kPadre, kBytesFichero / 32, desde, desde + 499});
}

long long valor(Conexion& c, const QString& sql, int proyecto)
{
    return c.consulta(sql, QVector<QVariant>(sql.count('?'), proyecto)).Fields(0).toLongLong();
}

bool comprueba(Conexion& c, int p, const char* lado)
{
    const long long docs = valor(c, "SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", p);
    const long long ficheros = valor(c, "SELECT COUNT(*) FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", p);
    const long long bytes = valor(c, "SELECT SUM(LENGTH(FICHERO)) FROM PRO_FICHEROS WHERE ID_PROYECTO = ?", p);
    const long long enlazados =
        valor(c,
              "SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_FICHEROS F ON "
              "F.ID_PROYECTO = D.ID_PROYECTO AND F.ID = D.COD_FICHERO_1 WHERE D.ID_PROYECTO = ?",
              p);
    if (docs == kDocumentos && ficheros == kDocumentos && bytes == 1LL * kDocumentos * kBytesFichero &&
        enlazados == kDocumentos)
        return true;
    std::fprintf(stderr, "%s: documentos %lld, ficheros %lld, bytes %lld, enlazados %lld\n", lado, docs, ficheros,
                 bytes, enlazados);
    return false;
}

bool vacio(Conexion& c, int p, const char* lado)
{
    const long long quedan = valor(c,
                                   "SELECT (SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?) + "
                                   "(SELECT COUNT(*) FROM PRO_FICHEROS WHERE ID_PROYECTO = ?) + "
                                   "(SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ?)",
                                   p) +
                             valor(c, "SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = ?", p);
    if (quedan == 0)
        return true;
    std::fprintf(stderr, "%s: quedan %lld filas del proyecto borrado\n", lado, quedan);
    return false;
}

// The copy as a straightforward implementation writes it: literal statements, and per file code the
// next number asked of the table, the duplicate and the document's update.
void referencia(Conexion& c, int p)
{
    const QString hijo = QString::number(p), padre = QString::number(kPadre);
    c.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, "
        "CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, ORIGINAL, SISTEMA, USUARIO, FEULTMOD) SELECT ID, " +
        hijo +
        ", ORDEN, REFERENCIA, NIVEL, NOMBRE, ESTADO, COLOR, CODIGO_GRUPO, FECHA_INICIO, FECHA_FIN, PADRE, CLAVE, "
        "ORIGINAL, SISTEMA, USUARIO, FEULTMOD FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = " +
        padre);
    c.ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, ORDEN, REFERENCIA, BIS, TIPO, IDDOC_DINAMICO, NOMBRE, "
        "DETALLE, CARPETA, ESTADO, ID_PREPARADO, INI_PREPARADO, FECHA_PREPARADO, ID_REVISADO, INI_REVISADO, "
        "FECHA_REVISADO, COLOR, CODIGO, FECHA_INICIO, FECHA_FIN, COD_FICHERO_1, COD_FICHERO_2, PROPIEDADES, "
        "ORIGINAL, CATEGORIA, IDIOMA, ORIGEN, USUARIO, FEULTMOD) SELECT ID, " +
        hijo +
        ", ORDEN, REFERENCIA, BIS, TIPO, IDDOC_DINAMICO, NOMBRE, DETALLE, CARPETA, 0, 0, NULL, NULL, 0, NULL, NULL, "
        "COLOR, CODIGO, FECHA_INICIO, FECHA_FIN, 0, 0, PROPIEDADES, ORIGINAL, CATEGORIA, IDIOMA, ORIGEN, USUARIO, "
        "FEULTMOD FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = " +
        padre);
    for (Recordset rs =
             c.consulta("SELECT ID, COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = " + padre);
         !rs.Eof(); rs.MoveNext()) {
        const QString n = c.consulta("SELECT IFNULL(MAX(ID), 0) + 1 FROM PRO_FICHEROS WHERE ID_PROYECTO = " + hijo)
                              .Fields(0)
                              .toString();
        c.ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO, USUARIO, FEULTMOD) SELECT " + n + ", " +
                  hijo + ", NOMBRE, FICHERO, USUARIO, FEULTMOD FROM PRO_FICHEROS WHERE ID = " +
                  rs.Fields(1).toString() + " AND ID_PROYECTO = " + padre);
        c.ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = " + n + " WHERE ID = " + rs.Fields(0).toString() +
                  " AND ID_PROYECTO = " + hijo);
    }
}

void borraReferencia(Conexion& c, int p)
{
    const QString id = QString::number(p);
    for (const char* t : {"PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_FICHEROS"})
        c.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ").arg(t) + id);
    c.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = " + id);
}

long residenteKb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).split(' ').value(1).toLong() * 4;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString socket = base_bench::socket();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion(true);
    const QString base = "velmo_bench_herencia";
    Conexion c = base_bench::abrirBase(socket, base);
    preparar(c);

    std::vector<double> herencias, borrados, refHerencias, refBorrados;
    long crecimiento = 0;
    QElapsedTimer t;
    // the repetitions of each side: 3 unless given
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    for (int n = 0; n < repeticiones; ++n) {
        const int hijo = 10 + n;
        c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE) VALUES (?, ?, ?)",
                  {hijo, QString("HIJO%1").arg(n), kPadre});
        const long antes = residenteKb();
        t.start();
        {
            Transaccion tr(c);
            if (!herencia::Copia_Herencia(c, 3, hijo, kPadre)) {
                std::fprintf(stderr, "la herencia ha fallado: %s\n", qPrintable(mensajes::textos().join(" | ")));
                return 1;
            }
            tr.commit();
        }
        herencias.push_back(t.nsecsElapsed() / 1e9);
        crecimiento = std::max(crecimiento, residenteKb() - antes);
        if (!comprueba(c, hijo, "nuestro"))
            return 1;
        mensajes::responder(Boton::Si);
        mensajes::responder(Boton::Si);
        t.restart();
        const bool borrado = borrado_proyecto::Borra_Proyecto(c, hijo);
        borrados.push_back(t.nsecsElapsed() / 1e9);
        if (!borrado || !vacio(c, hijo, "nuestro"))
            return 1;

        const int ref = 20 + n;
        c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE) VALUES (?, ?, ?)",
                  {ref, QString("REF%1").arg(n), kPadre});
        t.restart();
        c.BeginTrans();
        referencia(c, ref);
        c.CommitTrans();
        refHerencias.push_back(t.nsecsElapsed() / 1e9);
        if (!comprueba(c, ref, "referencia"))
            return 1;
        t.restart();
        borraReferencia(c, ref);
        refBorrados.push_back(t.nsecsElapsed() / 1e9);
        if (!vacio(c, ref, "referencia"))
            return 1;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("herencia nuestra: min %.3f s, mediana %.3f s; referencia: min %.3f s, mediana %.3f s\n",
                medidas::minimo(herencias), medidas::mediana(herencias), medidas::minimo(refHerencias),
                medidas::mediana(refHerencias));
    std::printf("borrado nuestro: min %.3f s, mediana %.3f s; referencia: min %.3f s, mediana %.3f s\n",
                medidas::minimo(borrados), medidas::mediana(borrados), medidas::minimo(refBorrados),
                medidas::mediana(refBorrados));
    std::printf("memoria pico %ld KB; crecimiento durante la herencia %ld KB (ficheros copiados %lld KB)\n",
                uso.ru_maxrss, crecimiento, 1LL * kDocumentos * kBytesFichero / 1024);
    std::printf("herencia=%.3f\nborrado=%.3f\n", medidas::mediana(herencias), medidas::mediana(borrados));
    c.ejecuta("DROP DATABASE `" + base + "`");
    return 0;
}
