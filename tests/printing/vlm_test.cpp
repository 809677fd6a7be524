#include "ayudas.h"
#include "core/errores.h"
#include "printing/vlm.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        {"sólo la firma", bytes.left(12)},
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
            EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("dañado"))) << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(doc.paginas(), 4);
    }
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
