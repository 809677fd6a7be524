#include "printing/vlm.h"

#include "core/errores.h"
#include "platform/files/regular_file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

#include <unistd.h>

namespace impresion {

namespace {

const QByteArray kCabecera = QByteArrayLiteral("VELMO-VLM\n");
constexpr quint32 kVersion = 1;
constexpr int kLongitudHash = 32;
// Larger files are refused before they are read: a print document of this size is not one we wrote.
constexpr qint64 kTamanoMaximo = qint64(1) << 30;
// Coordinates and sizes in twips, about 11,000 inches either way: far beyond any page, and small enough
// that x + width and every later sum in the renderer stay inside an int.
constexpr qint32 kCoordenadaMaxima = qint32(1) << 24;
// Pixels of all pictures of one document together (a gigabyte decoded), counted from their headers before
// any is decoded: a small file of many small pictures must not unpack into gigabytes.
constexpr qint64 kPixelesMaximos = qint64(1) << 28;

class Escritor {
public:
    void u8(quint8 v) { datos.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToBigEndian(v, b);
        datos.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToBigEndian(bits, b);
        datos.append(b, 8);
    }
    void bytes(const QByteArray& b)
    {
        u32(quint32(b.size()));
        datos.append(b);
    }
    void texto(const QString& t) { bytes(t.toUtf8()); }
    void rect(const QRect& r)
    {
        i32(r.x());
        i32(r.y());
        i32(r.width());
        i32(r.height());
    }
    QByteArray datos;
};

[[noreturn]] void danado(const QString& ruta, const QString& motivo)
{
    throw ErrorEjecucion(
        kErrorFormatoFichero,
        QStringLiteral("El fichero %1 no es un documento VELMO válido o está dañado (%2).").arg(ruta, motivo));
}

// Every read checks that the bytes are there; a length or count never reaches an allocation unchecked.
class Lector {
public:
    Lector(const QByteArray& d, const QString& ruta)
        : datos_(d),
          ruta_(ruta)
    {
    }
    qsizetype quedan() const { return datos_.size() - pos_; }
    void necesita(qsizetype n)
    {
        if (n < 0 || n > quedan())
            danado(ruta_, QStringLiteral("datos incompletos"));
    }
    quint8 u8()
    {
        necesita(1);
        return quint8(datos_[pos_++]);
    }
    quint32 u32()
    {
        necesita(4);
        const quint32 v = qFromBigEndian<quint32>(datos_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    double f64()
    {
        necesita(8);
        const quint64 bits = qFromBigEndian<quint64>(datos_.constData() + pos_);
        pos_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        necesita(qsizetype(n));
        QByteArray b = datos_.mid(pos_, n);
        pos_ += n;
        return b;
    }
    QString texto() { return QString::fromUtf8(bytes()); }
    // A coordinate or size, checked before any arithmetic is done with it.
    qint32 coordenada()
    {
        const qint32 v = i32();
        if (v < -kCoordenadaMaxima || v > kCoordenadaMaxima)
            danado(ruta_, QStringLiteral("coordenada fuera de la página"));
        return v;
    }
    QRect rect()
    {
        const int x = coordenada(), y = coordenada(), w = coordenada(), h = coordenada();
        return QRect(x, y, w, h);
    }
    // A count of items that each take at least `minimo` bytes cannot exceed what is left.
    quint32 cuenta(qsizetype minimo)
    {
        const quint32 n = u32();
        if (qsizetype(n) > quedan() / minimo)
            danado(ruta_, QStringLiteral("recuento imposible"));
        return n;
    }
    [[noreturn]] void error(const QString& motivo) { danado(ruta_, motivo); }

    // Decodes a PNG once its header says it fits in what is left of the document's picture budget.
    QImage imagen(const QByteArray& png)
    {
        QBuffer b;
        b.setData(png);
        b.open(QIODevice::ReadOnly);
        QImageReader lector(&b, "PNG");
        const QSize tam = lector.size();
        // Qt's reader gives no size for a header it cannot read or a picture past its own allocation limit.
        if (!tam.isValid() || tam.isEmpty())
            error(QStringLiteral("imagen ilegible o demasiado grande"));
        const qint64 pixeles = qint64(tam.width()) * tam.height();
        if (pixeles > pixelesLibres_)
            error(QStringLiteral("imágenes demasiado grandes"));
        pixelesLibres_ -= pixeles;
        QImage img;
        if (!lector.read(&img) || img.size() != tam)
            error(QStringLiteral("imagen ilegible"));
        return img;
    }

private:
    const QByteArray& datos_;
    QString ruta_;
    qsizetype pos_ = 0;
    qint64 pixelesLibres_ = kPixelesMaximos;
};

constexpr qsizetype kMinimoOperacion = 1 + 16 + 16 + 4 + 4 + 8 + 1 + 12 + 4 + 1 + 4;

void escribirOperacion(Escritor& e, const Operacion& op)
{
    e.u8(op.tipo);
    e.rect(op.rect);
    e.i32(op.linea.x1());
    e.i32(op.linea.y1());
    e.i32(op.linea.x2());
    e.i32(op.linea.y2());
    e.texto(op.texto);
    e.texto(op.fuente.nombre);
    e.f64(op.fuente.puntos);
    e.u8(quint8((op.fuente.negrita ? 1 : 0) | (op.fuente.cursiva ? 2 : 0) | (op.fuente.subrayada ? 4 : 0)));
    e.u32(op.colorTexto);
    e.u32(op.colorLinea);
    e.u32(op.colorRelleno);
    e.i32(op.alineacion);
    e.u8(op.ajuste ? 1 : 0);
    QByteArray png;
    if (!op.imagen.isNull()) {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        op.imagen.save(&b, "PNG");
    }
    e.bytes(png);
}

Operacion leerOperacion(Lector& l)
{
    Operacion op;
    const quint8 tipo = l.u8();
    if (tipo < Operacion::Texto || tipo > Operacion::Imagen)
        l.error(QStringLiteral("operación desconocida"));
    op.tipo = Operacion::Tipo(tipo);
    op.rect = l.rect();
    const int x1 = l.coordenada(), y1 = l.coordenada(), x2 = l.coordenada(), y2 = l.coordenada();
    op.linea = QLine(x1, y1, x2, y2);
    op.texto = l.texto();
    op.fuente.nombre = l.texto();
    op.fuente.puntos = l.f64();
    if (!(op.fuente.puntos > 0 && op.fuente.puntos < 1000))
        l.error(QStringLiteral("tamaño de letra imposible"));
    const quint8 estilo = l.u8();
    op.fuente.negrita = estilo & 1;
    op.fuente.cursiva = estilo & 2;
    op.fuente.subrayada = estilo & 4;
    op.colorTexto = l.u32();
    op.colorLinea = l.u32();
    op.colorRelleno = l.u32();
    op.alineacion = l.i32();
    if (op.alineacion & ~int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))
        l.error(QStringLiteral("alineación desconocida"));
    op.ajuste = l.u8() != 0;
    const QByteArray png = l.bytes();
    if (!png.isEmpty())
        op.imagen = l.imagen(png);
    if (op.tipo == Operacion::Imagen && op.imagen.isNull())
        l.error(QStringLiteral("imagen ausente"));
    return op;
}

}  // namespace

void guardarVLM(const DocumentoImpresion& doc, const QString& ruta, int desde, int hasta)
{
    if (desde < 1 || hasta > doc.paginas() || desde > hasta)
        throw ErrorEjecucion(9, QStringLiteral("Las páginas %1 a %2 no están en el documento.").arg(desde).arg(hasta));
    Escritor e;
    e.datos = kCabecera;
    e.u32(kVersion);
    e.u8(doc.orientacion() == Orientacion::Horizontal ? 1 : 0);
    e.u8(quint8(doc.modoHoja()));
    e.u8(doc.color() ? 1 : 0);
    e.i32(doc.margenSuperior);
    e.i32(doc.margenInferior);
    e.i32(doc.margenIzquierdo);
    e.i32(doc.margenDerecho);
    e.u32(quint32(hasta - desde + 1));
    for (int i = desde - 1; i < hasta; ++i) {
        const Pagina& p = doc.pagina(i);
        e.u32(quint32(p.size()));
        for (const Operacion& op : p)
            escribirOperacion(e, op);
    }
    e.datos.append(QCryptographicHash::hash(e.datos, QCryptographicHash::Sha256));

    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(e.datos) != e.datos.size() || !f.commit())
        throw ErrorEjecucion(75, QStringLiteral("No se puede escribir el fichero %1: %2").arg(ruta, f.errorString()));
}

void leerVLM(const QString& ruta, DocumentoImpresion& doc)
{
    // Only a regular file is read, judged on the opened file: a device or a pipe named .vlm is refused
    // before its first byte, and the read stops past the largest size a document may have whatever the
    // file says of itself.
    const files::RegularFile abierto = files::openRegular(ruta);
    if (abierto.special)
        throw ErrorEjecucion(75, QStringLiteral("El fichero %1 no es un fichero normal (es una carpeta, un "
                                                "dispositivo o una tubería) y no se lee")
                                     .arg(ruta));
    if (abierto.fd < 0) {
        if (!QFileInfo::exists(ruta))
            throw ErrorEjecucion(53, QStringLiteral("El fichero no existe: %1").arg(ruta));
        throw ErrorEjecucion(75, QStringLiteral("No se puede leer el fichero %1").arg(ruta));
    }
    QFile f;
    if (!f.open(abierto.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(abierto.fd);
        throw ErrorEjecucion(75, QStringLiteral("No se puede leer el fichero %1: %2").arg(ruta, f.errorString()));
    }
    if (abierto.size > kTamanoMaximo)
        danado(ruta, QStringLiteral("tamaño excesivo"));
    // The header mark first: a file of another kind is refused on its first bytes, not once it has been
    // read whole.
    QByteArray todo = f.read(kCabecera.size());
    if (todo != kCabecera)
        danado(ruta, QStringLiteral("no es un documento de impresión"));
    todo += f.read(kTamanoMaximo + 1 - todo.size());
    if (todo.size() > kTamanoMaximo)
        danado(ruta, QStringLiteral("tamaño excesivo"));
    if (todo.size() < kCabecera.size() + 4 + kLongitudHash)
        danado(ruta, QStringLiteral("datos incompletos"));
    const QByteArray cuerpo = todo.left(todo.size() - kLongitudHash);
    if (QCryptographicHash::hash(cuerpo, QCryptographicHash::Sha256) != todo.right(kLongitudHash))
        danado(ruta, QStringLiteral("el contenido no coincide con su suma de control"));
    // The checksum finds damage, not editing: it holds no key, so what follows reads the body as
    // untrusted and checks every value before it is used.

    Lector l(cuerpo, ruta);
    for (qsizetype i = 0; i < kCabecera.size(); ++i)
        l.u8();
    if (l.u32() != kVersion)
        l.error(QStringLiteral("versión de formato desconocida"));
    const quint8 orientacion = l.u8();
    const quint8 modo = l.u8();
    if (orientacion > 1 || modo > 2)
        l.error(QStringLiteral("página desconocida"));
    const bool color = l.u8() != 0;
    const int ms = l.coordenada(), mi = l.coordenada(), mz = l.coordenada(), md = l.coordenada();
    const quint32 npag = l.cuenta(4);
    QVector<Pagina> paginas;
    paginas.reserve(npag);
    for (quint32 p = 0; p < npag; ++p) {
        const quint32 nops = l.cuenta(kMinimoOperacion);
        Pagina pagina;
        pagina.reserve(nops);
        for (quint32 o = 0; o < nops; ++o)
            pagina.append(leerOperacion(l));
        paginas.append(std::move(pagina));
    }
    if (l.quedan() != 0)
        l.error(QStringLiteral("datos sobrantes"));
    if (paginas.isEmpty())
        l.error(QStringLiteral("sin páginas"));

    doc.setOrientacion(orientacion ? Orientacion::Horizontal : Orientacion::Vertical);
    doc.setModoHoja(ModoHoja(modo));
    doc.setColor(color);
    doc.margenSuperior = ms;
    doc.margenInferior = mi;
    doc.margenIzquierdo = mz;
    doc.margenDerecho = md;
    doc.ponerPaginas(std::move(paginas));
}

}  // namespace impresion
