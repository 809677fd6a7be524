#include "printing/vlm.h"
#include "ayudas.h"
#include "core/errores.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace impresion;

namespace {

DocumentoImpresion documentoDePrueba()
{
    DocumentoImpresion d;
    d.setOrientacion(Orientacion::Horizontal);
    d.setModoHoja(ModoHoja::DobleCaraH);
    d.margenSuperior = 1440;
    d.margenIzquierdo = 1000;
    d.empezar();
    QImage img(20, 10, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30));
    for (int p = 0; p < 4; ++p) {
        if (p > 0)
            d.nuevaPagina();
        d.fuente.negrita = p % 2;
        d.colorTexto = QColor(p * 40, 0, 0);
        d.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        d.texto(QRect(100, 200, 3000, 400), QStringLiteral("Página %1 – Müller & Cía ñ").arg(p + 1), p == 0);
        d.linea(0, 10 * p, 500, 10 * p);
        d.colorRelleno = QColor(1, 2, 3);
        d.caja(QRect(5, 6, 7, 8));
        d.imagen(img, QRect(1150, 300, 980, 700));
    }
    d.terminar();
    return d;
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

}  // namespace

TEST(Vlm, GuardarYAbrirDaLasMismasPaginas)
{
    QTemporaryDir dir;
    const DocumentoImpresion original = documentoDePrueba();
    const QString ruta = dir.filePath(QStringLiteral("informe.vlm"));
    guardarVLM(original, ruta, 1, original.paginas());

    DocumentoImpresion leido;
    leerVLM(ruta, leido);
    ASSERT_EQ(leido.paginas(), 4);
    EXPECT_EQ(leido.todas(), original.todas());
    EXPECT_EQ(leido.orientacion(), Orientacion::Horizontal);
    EXPECT_EQ(leido.modoHoja(), ModoHoja::DobleCaraH);
    EXPECT_EQ(leido.margenIzquierdo, 1000);

    // A page range keeps only those pages, in order.
    guardarVLM(original, ruta, 2, 3);
    leerVLM(ruta, leido);
    ASSERT_EQ(leido.paginas(), 2);
    EXPECT_EQ(leido.pagina(0), original.pagina(1));
    EXPECT_EQ(leido.pagina(1), original.pagina(2));
}

TEST(Vlm, FicheroDanadoSeRechazaSinTocarElDocumento)
{
    QTemporaryDir dir;
    const QString buena = dir.filePath(QStringLiteral("bueno.vlm"));
    guardarVLM(documentoDePrueba(), buena, 1, 4);
    const QByteArray bytes = leer(buena);

    QByteArray alterado = bytes;
    alterado[bytes.size() / 2] = char(alterado[bytes.size() / 2] ^ 0x5a);
    // A changed letter inside a text still reads as a document: only the checksum tells.
    QByteArray texto = bytes;
    const qsizetype letra = texto.indexOf(QByteArrayLiteral("Cía"));
    ASSERT_GE(letra, 0);
    texto[letra] = 'X';
    QByteArray version = bytes;
    version[13] = char(9);  // format version field, checksum left wrong as well
    const std::pair<const char*, QByteArray> casos[] = {
        {"vacío", QByteArray()},
        {"cortado", bytes.left(bytes.size() - 100)},
        {"sólo la cabecera", bytes.left(12)},
        {"un byte cambiado", alterado},
        {"texto alterado", texto},
        {"versión", version},
        {"otro formato", QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n")},
        {"basura", QByteArray(5000, '\x7f')},
    };
    for (const auto& [nombre, datos] : casos) {
        SCOPED_TRACE(nombre);
        const QString ruta = dir.filePath(QStringLiteral("malo.vlm"));
        escribir(ruta, datos);
        DocumentoImpresion doc = documentoDePrueba();
        try {
            leerVLM(ruta, doc);
            ADD_FAILURE() << "aceptado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, kErrorFormatoFichero);
            EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("dañado")))
                << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(doc.paginas(), 4);
    }
}

// A file of another kind is refused on its first bytes: one of the largest size a document may have is
// not read into memory before its header is looked at (a sparse file: it takes no disk).
TEST(Vlm, OtroTipoSeRechazaPorSuCabeceraSinLeerloEntero)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("grande.vlm"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    rusage antes{};
    getrusage(RUSAGE_SELF, &antes);
    DocumentoImpresion doc;
    try {
        leerVLM(ruta, doc);
        ADD_FAILURE() << "aceptado";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("no es un documento de impresión")))
            << e.error().descripcion.toStdString();
    }
    rusage despues{};
    getrusage(RUSAGE_SELF, &despues);
    EXPECT_LT(despues.ru_maxrss - antes.ru_maxrss, 64 * 1024) << "KiB more at the peak";
}

TEST(Vlm, RecuentosImposiblesConSumaCorrectaNoReservanMemoria)
{
    // A file made to pass the checksum with a page count far beyond its bytes.
    QByteArray cuerpo = QByteArrayLiteral("VELMO-VLM\n");
    // version 1, portrait, one-sided, colour, four margins of 0
    const char cabecera[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cuerpo.append(cabecera, sizeof cabecera);
    cuerpo.append("\x7f\xff\xff\xff", 4);
    cuerpo.append(QCryptographicHash::hash(cuerpo, QCryptographicHash::Sha256));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("enorme.vlm"));
    escribir(ruta, cuerpo);
    DocumentoImpresion doc;
    EXPECT_THROW(leerVLM(ruta, doc), ErrorEjecucion);
}

namespace {

// A one-page file written field by field, with its checksum recomputed as anyone editing a file can.
struct OperacionCruda {
    quint8 tipo = 3;
    qint32 rect[4] = {100, 100, 500, 500};
    qint32 linea[4] = {0, 0, 10, 10};
    qint32 alineacion = 0x21;
    QByteArray png;
};

QByteArray ficheroCrudo(const OperacionCruda& op, qint32 margen = 0)
{
    QByteArray d = QByteArrayLiteral("VELMO-VLM\n");
    const auto u32 = [&d](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        d.append(b, 4);
    };
    const auto texto = [&](const QByteArray& t) {
        u32(quint32(t.size()));
        d.append(t);
    };
    u32(1);
    d.append(char(0)).append(char(0)).append(char(1));
    for (int i = 0; i < 4; ++i)
        u32(quint32(margen));
    u32(1);  // pages
    u32(1);  // operations
    d.append(char(op.tipo));
    for (qint32 v : op.rect)
        u32(quint32(v));
    for (qint32 v : op.linea)
        u32(quint32(v));
    texto("hola");
    texto("Arial");
    const double puntos = 10;
    quint64 bits;
    std::memcpy(&bits, &puntos, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    d.append(b, 8);
    d.append(char(0));
    u32(0xff000000);
    u32(0xff000000);
    u32(0xffffffff);
    u32(quint32(op.alineacion));
    d.append(char(1));
    texto(op.png);
    d.append(QCryptographicHash::hash(d, QCryptographicHash::Sha256));
    return d;
}

// A PNG that is only its signature and header chunk: it says how large it is without holding the pixels.
QByteArray cabeceraPng(quint32 ancho, quint32 alto)
{
    QByteArray ihdr("IHDR");
    char b[4];
    qToBigEndian(ancho, b);
    ihdr.append(b, 4);
    qToBigEndian(alto, b);
    ihdr.append(b, 4);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), b);
    png.append(b, 4).append(ihdr);
    quint32 crc = 0xffffffff;
    for (char c : ihdr) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    qToBigEndian(~crc, b);
    return png.append(b, 4);  // no pixel data follows: the size alone must be refused
}

}  // namespace

// Values that no document of ours holds, in a file whose checksum is right: each refused with its reason
// before it reaches arithmetic or an allocation.
TEST(Vlm, ValoresHostilesConSumaCorrectaSeRechazan)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("hostil.vlm"));
    {
        SCOPED_TRACE("sano");
        escribir(ruta, ficheroCrudo({}));
        DocumentoImpresion doc;
        leerVLM(ruta, doc);
        ASSERT_EQ(doc.paginas(), 1);
        EXPECT_EQ(doc.pagina(0)[0].rect, QRect(100, 100, 500, 500));
    }
    const auto conRect = [](qint32 x, qint32 w) {
        OperacionCruda op;
        op.rect[0] = x;
        op.rect[2] = w;
        return op;
    };
    OperacionCruda lineaLejana;
    lineaLejana.linea[3] = std::numeric_limits<qint32>::min();
    OperacionCruda alineacion;
    alineacion.alineacion = 0x7fffffff;
    OperacionCruda enorme;
    enorme.tipo = 4;
    enorme.png = cabeceraPng(20000, 20000);
    OperacionCruda sinPixeles;
    sinPixeles.tipo = 4;
    sinPixeles.png = cabeceraPng(0, 10);
    struct Caso {
        const char* nombre;
        QByteArray datos;
        const char* motivo;
    };
    const Caso casos[] = {
        {"x + ancho desborda", ficheroCrudo(conRect(std::numeric_limits<qint32>::max(), 10)), "coordenada"},
        {"ancho negativo enorme", ficheroCrudo(conRect(0, std::numeric_limits<qint32>::min())), "coordenada"},
        {"línea", ficheroCrudo(lineaLejana), "coordenada"},
        {"margen", ficheroCrudo({}, std::numeric_limits<qint32>::max()), "coordenada"},
        {"alineación", ficheroCrudo(alineacion), "alineación"},
        {"operación", ficheroCrudo(OperacionCruda{9, {100, 100, 500, 500}, {0, 0, 10, 10}, 0x21, {}}),
         "operación desconocida"},
        {"imagen de 400 millones de píxeles", ficheroCrudo(enorme), "demasiado grande"},
        {"imagen sin píxeles", ficheroCrudo(sinPixeles), "imagen ilegible"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribir(ruta, c.datos);
        DocumentoImpresion doc;
        try {
            leerVLM(ruta, doc);
            ADD_FAILURE() << "aceptado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, kErrorFormatoFichero);
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(c.motivo)))
                << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(doc.paginas(), 0);
    }
}

TEST(Vlm, FicheroInexistente)
{
    DocumentoImpresion doc;
    try {
        leerVLM(QStringLiteral("/no/existe/plan.vlm"), doc);
        ADD_FAILURE();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, 53);
    }
}

// What is not a regular file is refused before its first byte: an endless device named .vlm never grows the
// program's memory, and a pipe with no writer does not hold the program.
TEST(Vlm, DispositivoOTuberiaNoSeLeen)
{
    QTemporaryDir dir;
    const QString dispositivo = dir.filePath(QStringLiteral("cero.vlm"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dispositivo));
    const QString tuberia = dir.filePath(QStringLiteral("tuberia.vlm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    for (const QString& ruta : {dispositivo, tuberia}) {
        SCOPED_TRACE(ruta.toStdString());
        DocumentoImpresion doc = documentoDePrueba();
        const int paginas = doc.paginas();
        try {
            leerVLM(ruta, doc);
            ADD_FAILURE() << "read";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("no es un fichero normal")))
                << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(doc.paginas(), paginas);
    }
}
