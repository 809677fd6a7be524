#include "core/tipos_documento.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace tipos_documento {

namespace {

const QByteArray kZip("PK\x03\x04", 4);
const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

quint32 le32(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The entries of a compound file (the container of the older Office documents), read through its
// allocation tables.
class Compuesto {
public:
    struct Entrada {
        QString nombre;
        int tipo = 0;  // 1 storage, 2 stream, 5 root
        quint32 inicio = 0;
        qint64 tamano = 0;
    };

    explicit Compuesto(const QByteArray& c) : c_(c) {}

    // Reads the allocation tables and the directory; false when the container cannot be read.
    bool leer()
    {
        if (c_.size() < 512 || !c_.startsWith(kOle) || le16(c_, 0x1C) != 0xFFFE)
            return false;
        const int potencia = le16(c_, 0x1E);
        if (potencia != 9 && potencia != 12)
            return false;
        sector_ = qint64(1) << potencia;
        const quint32 sectoresFat = le32(c_, 0x2C);
        if (qint64(sectoresFat) > c_.size() / sector_)
            return false;
        // The allocation table, from the sectors the header lists and those its extension chain lists.
        std::vector<quint32> fatEn;
        for (quint32 i = 0; i < std::min<quint32>(sectoresFat, 109); ++i)
            fatEn.push_back(le32(c_, 0x4C + 4 * qint64(i)));
        for (quint32 sig = le32(c_, 0x44), vueltas = 0; fatEn.size() < sectoresFat && sig < kFin; ++vueltas) {
            if (vueltas > sectoresFat || !dentro(sig))
                return false;
            const qint64 en = (qint64(sig) + 1) * sector_;
            for (qint64 i = 0; i + 4 < sector_ && fatEn.size() < sectoresFat; i += 4)
                fatEn.push_back(le32(c_, en + i));
            sig = le32(c_, en + sector_ - 4);
        }
        if (fatEn.size() < sectoresFat)
            return false;
        for (const quint32 s : fatEn) {
            if (!dentro(s))
                return false;
            fat_ += sectorDe(s);
        }
        const auto directorio = cadena(le32(c_, 0x30));
        if (!directorio || directorio->size() < 128)
            return false;
        for (qint64 at = 0; at + 128 <= directorio->size(); at += 128) {
            const int bytesNombre = std::min<int>(le16(*directorio, at + 64), 64);
            Entrada e;
            e.nombre = QString::fromUtf16(reinterpret_cast<const char16_t*>(directorio->constData() + at),
                                          std::max(0, bytesNombre / 2 - 1));
            e.tipo = directorio->at(at + 66);
            e.inicio = le32(*directorio, at + 116);
            e.tamano = le32(*directorio, at + 120);
            entradas_.push_back(e);
        }
        corte_ = le32(c_, 0x38);
        return entradas_.front().tipo == 5;
    }

    const std::vector<Entrada>& entradas() const { return entradas_; }

    // The data of a stream; nullopt when its chain leaves the file.
    std::optional<QByteArray> flujo(const Entrada& e) const
    {
        std::optional<QByteArray> datos;
        if (e.tamano < corte_) {
            // A small stream lives in the root entry's mini stream, by the mini allocation table.
            const auto mini = cadena(entradas_.front().inicio);
            const auto miniFat = cadena(le32(c_, 0x3C));
            if (!mini || !miniFat)
                return std::nullopt;
            datos = cadena(e.inicio, *miniFat, 64, [&](quint32 n) {
                return qint64(n) * 64 + 64 <= mini->size() ? mini->mid(qint64(n) * 64, 64) : QByteArray();
            });
        } else {
            datos = cadena(e.inicio);
        }
        if (!datos || datos->size() < e.tamano)
            return std::nullopt;
        return datos->left(e.tamano);
    }

private:
    static constexpr quint32 kFin = 0xFFFFFFFA;  // the marks of a chain's end and of free sectors are above

    bool dentro(quint32 n) const { return (qint64(n) + 2) * sector_ <= c_.size(); }
    QByteArray sectorDe(quint32 n) const
    {
        return dentro(n) ? c_.mid((qint64(n) + 1) * sector_, sector_) : QByteArray();
    }
    std::optional<QByteArray> cadena(quint32 inicio) const
    {
        return cadena(inicio, fat_, sector_, [this](quint32 n) { return sectorDe(n); });
    }
    // The blocks of the chain from `inicio` in allocation table `tabla`, joined; nullopt for a chain that
    // leaves the file or loops.
    template <class Leer>
    std::optional<QByteArray> cadena(quint32 inicio, const QByteArray& tabla, qint64 tamano, Leer leer) const
    {
        QByteArray out;
        for (quint32 n = inicio; n < kFin; n = le32(tabla, qint64(n) * 4)) {
            const QByteArray s = leer(n);
            if (s.size() != tamano || qint64(n) * 4 + 4 > tabla.size() || out.size() > c_.size())
                return std::nullopt;
            out += s;
        }
        return out;
    }

    const QByteArray& c_;
    qint64 sector_ = 512;
    qint64 corte_ = 4096;
    QByteArray fat_;
    std::vector<Entrada> entradas_;
};

// A legacy workbook stream holds an Excel 4 macro sheet: a sheet of macro type in its list of sheets
// (BOUNDSHEET) or a sheet stream that begins as one (BOF).
bool hojaDeMacros(const QByteArray& libro)
{
    constexpr quint16 kHoja = 0x0085, kInicio = 0x0809, kInicioMacros = 0x0040;
    constexpr quint8 kTipoMacros = 0x01;
    for (qint64 at = 0; at + 4 <= libro.size();) {
        const quint16 tipo = le16(libro, at), largo = le16(libro, at + 2);
        if (at + 4 + largo > libro.size())
            break;
        if (tipo == kHoja && largo >= 6 && quint8(libro.at(at + 4 + 5)) == kTipoMacros)
            return true;
        if (tipo == kInicio && largo >= 4 && le16(libro, at + 6) == kInicioMacros)
            return true;
        at += 4 + largo;
    }
    return false;
}

// A document that carries macros. A zip package names the parts that hold them (Basic and scripts of the
// open formats, the VBA project of Office's, the Excel 4 macro sheets of a workbook), in any case, as the
// programs that run them find them so. A compound file holds them in storages of known names, and a
// legacy workbook in macro sheets, which no name gives away. nullopt when a compound file cannot be
// read, so nothing in it can be looked at.
std::optional<bool> conMacros(const QByteArray& c)
{
    if (c.startsWith(kZip)) {
        const QByteArray minusculas = c.toLower();
        for (const char* m : {"vbaproject.bin", "vbaprojectsignature", "basic/", "scripts/", "xl/macrosheets/",
                              "macrosheet+xml"})
            if (minusculas.contains(m))
                return true;
        return false;
    }
    Compuesto compuesto(c);
    if (!compuesto.leer())
        return std::nullopt;
    for (const Compuesto::Entrada& e : compuesto.entradas()) {
        const QString n = e.nombre.toUpper();
        if (n.startsWith(QLatin1String("_VBA_PROJECT")) || n == QLatin1String("VBA") || n == QLatin1String("MACROS"))
            return true;
        if (e.tipo == 2 && (n == QLatin1String("WORKBOOK") || n == QLatin1String("BOOK"))) {
            const auto libro = compuesto.flujo(e);
            if (!libro)
                return std::nullopt;
            if (hojaDeMacros(*libro))
                return true;
        }
    }
    return false;
}

bool texto(const QByteArray& c)
{
    return !c.contains('\0') && !c.startsWith("MZ") && !c.startsWith("#!") && !c.startsWith("\x7f" "ELF");
}

}  // namespace

namespace {

enum class Falta { Ninguna, Tipo, Contenido, Macros };

Falta falta(const QByteArray& c, const QString& nombre)
{
    // The name as the desktop reads it: a trailing dot or space, or a name of no kind, is no document.
    if (nombre.isEmpty() || nombre != nombre.trimmed() || nombre.endsWith(u'.'))
        return Falta::Tipo;
    const int punto = nombre.lastIndexOf(u'.');
    if (punto <= 0)
        return Falta::Tipo;
    const QString tipo = nombre.mid(punto + 1).toLower();
    const auto firma = [](bool cumple) { return cumple ? Falta::Ninguna : Falta::Contenido; };
    // Office documents in either container: the program names a spreadsheet's or a text's copy by its
    // type (".XLS", ".DOC") whatever format the stored file has, and the desktop's programs read both.
    if (QStringList{"xlsx", "docx", "pptx", "ods", "odt", "odp", "xls", "doc", "ppt"}.contains(tipo)) {
        if (!c.startsWith(kZip) && !c.startsWith(kOle))
            return Falta::Contenido;
        const std::optional<bool> macros = conMacros(c);
        if (!macros)
            return Falta::Contenido;
        return *macros ? Falta::Macros : Falta::Ninguna;
    }
    if (tipo == "pdf")
        return firma(c.startsWith("%PDF-"));
    if (tipo == "rtf")
        return firma(c.startsWith("{\\rtf"));
    if (tipo == "png")
        return firma(c.startsWith("\x89PNG\r\n\x1a\n"));
    if (tipo == "jpg" || tipo == "jpeg")
        return firma(c.startsWith("\xFF\xD8\xFF"));
    if (tipo == "gif")
        return firma(c.startsWith("GIF87a") || c.startsWith("GIF89a"));
    if (tipo == "bmp")
        return firma(c.startsWith("BM"));
    if (tipo == "tif" || tipo == "tiff")
        return firma(c.startsWith(QByteArray("II*\0", 4)) || c.startsWith(QByteArray("MM\0*", 4)));
    if (tipo == "txt" || tipo == "csv")
        return firma(texto(c));
    return Falta::Tipo;
}

}  // namespace

bool conocido(const QByteArray& contenido, const QString& nombre)
{
    return falta(contenido, nombre) == Falta::Ninguna;
}

QString rechazo(const QByteArray& contenido, const QString& nombre)
{
    const QString inicio = QStringLiteral("El fichero \"%1\" no se abre: ").arg(nombre);
    switch (falta(contenido, nombre)) {
        case Falta::Ninguna:
            return {};
        case Falta::Tipo:
            return inicio + QStringLiteral("su nombre no es de ninguno de los tipos de documento que el programa abre "
                                           "(hojas de cálculo, textos, presentaciones, PDF, RTF, imágenes, TXT y CSV).");
        case Falta::Contenido:
            return inicio + QStringLiteral("su contenido no es un documento del tipo que indica su nombre.");
        case Falta::Macros:
            return inicio + QStringLiteral("es un documento con macros, que el programa no abre.");
    }
    return {};
}

}  // namespace tipos_documento
