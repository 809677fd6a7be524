// Compound files (the container of the older Office documents) built byte by byte for tests that need a
// real one: the document checks read their directory, so a bare signature is not a document.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <vector>

namespace compuesto_prueba {

inline void pon32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// An entry of a compound file: a stream (2) or a storage (1).
struct Entrada {
    QString nombre;
    QByteArray datos;
    int tipo = 2;
};

// A compound file as the older Office documents are, 512-byte sectors: streams under 4096 bytes in the
// root's mini stream, larger ones in sectors of their own.
inline QByteArray compuesto(const std::vector<Entrada>& entradas)
{
    constexpr quint32 kFin = 0xFFFFFFFE, kLibre = 0xFFFFFFFF, kSectorFat = 0xFFFFFFFD;
    QByteArray cuerpo;
    std::vector<quint32> fat;
    const auto cadena = [](std::vector<quint32>& tabla, QByteArray& destino, const QByteArray& datos, int bloque) {
        if (datos.isEmpty())
            return kFin;
        const auto inicio = quint32(tabla.size());
        const int n = int((datos.size() + bloque - 1) / bloque);
        for (int i = 0; i < n; ++i)
            tabla.push_back(i + 1 < n ? inicio + quint32(i) + 1 : kFin);
        QByteArray d = datos;
        d.resize(qsizetype(n) * bloque, '\0');
        destino += d;
        return inicio;
    };
    QByteArray mini;
    std::vector<quint32> miniFat, inicios;
    for (const Entrada& e : entradas)
        inicios.push_back(e.tipo == 2 && e.datos.size() < 4096 ? cadena(miniFat, mini, e.datos, 64)
                                                                : cadena(fat, cuerpo, e.datos, 512));
    QByteArray miniFatBytes(qsizetype(miniFat.size()) * 4, '\0');
    for (size_t i = 0; i < miniFat.size(); ++i)
        pon32(miniFatBytes, int(i * 4), miniFat[i]);
    const quint32 inicioMiniFat = cadena(fat, cuerpo, miniFatBytes, 512);
    const quint32 inicioMini = cadena(fat, cuerpo, mini, 512);
    QByteArray directorio;
    const auto entrada = [&](const QString& nombre, int tipo, quint32 inicio, qint64 tamano, quint32 hijo,
                             quint32 derecha) {
        QByteArray d(128, '\0');
        for (int i = 0; i < nombre.size(); ++i)
            qToLittleEndian(quint16(nombre[i].unicode()), d.data() + 2 * i);
        qToLittleEndian(quint16((nombre.size() + 1) * 2), d.data() + 64);
        d[66] = char(tipo);
        pon32(d, 68, kLibre);
        pon32(d, 72, derecha);
        pon32(d, 76, hijo);
        pon32(d, 116, inicio);
        pon32(d, 120, quint32(tamano));
        directorio += d;
    };
    entrada("Root Entry", 5, inicioMini, mini.size(), entradas.empty() ? kLibre : 1, kLibre);
    for (size_t i = 0; i < entradas.size(); ++i)
        entrada(entradas[i].nombre, entradas[i].tipo, entradas[i].tipo == 2 ? inicios[i] : 0,
                entradas[i].datos.size(), kLibre, i + 1 < entradas.size() ? quint32(i + 2) : kLibre);
    const quint32 inicioDirectorio = cadena(fat, cuerpo, directorio, 512);
    const auto sectoresFat = quint32((fat.size() + 127) / 128 + 1);
    const auto primerFat = quint32(fat.size());
    for (quint32 i = 0; i < sectoresFat; ++i)
        fat.push_back(kSectorFat);
    QByteArray fatBytes(qsizetype(sectoresFat) * 512, '\xFF');
    for (size_t i = 0; i < fat.size(); ++i)
        pon32(fatBytes, int(i * 4), fat[i]);
    cuerpo += fatBytes;
    QByteArray cabecera(512, '\0');
    cabecera.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian(quint16(0x3E), cabecera.data() + 0x18);
    qToLittleEndian(quint16(3), cabecera.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), cabecera.data() + 0x1C);
    qToLittleEndian(quint16(9), cabecera.data() + 0x1E);
    qToLittleEndian(quint16(6), cabecera.data() + 0x20);
    pon32(cabecera, 0x2C, sectoresFat);
    pon32(cabecera, 0x30, inicioDirectorio);
    pon32(cabecera, 0x38, 4096);
    pon32(cabecera, 0x3C, inicioMiniFat);
    pon32(cabecera, 0x40, quint32((miniFatBytes.size() + 511) / 512));
    pon32(cabecera, 0x44, kFin);
    for (int i = 0; i < 109; ++i)
        pon32(cabecera, 0x4C + 4 * i, quint32(i) < sectoresFat ? primerFat + quint32(i) : kLibre);
    return cabecera + cuerpo;
}

}  // namespace compuesto_prueba
