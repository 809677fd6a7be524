#pragma once
// A journal import's load spread over several sessions for a test, whatever the file's size.
#include <QByteArray>
#include <QtGlobal>

// The journal's load spread over `sesiones` sessions (0: as many as the server's processors give) from
// record `desde` on, while it lives.
struct CargaRepartidaDePrueba {
    explicit CargaRepartidaDePrueba(int sesiones, qint64 desde = 1)
    {
        qputenv("VELMO_CARGA_REPARTIDA_DESDE", QByteArray::number(desde));
        if (sesiones > 0)
            qputenv("VELMO_CARGA_SESIONES", QByteArray::number(sesiones));
        else
            qunsetenv("VELMO_CARGA_SESIONES");
    }
    ~CargaRepartidaDePrueba()
    {
        qunsetenv("VELMO_CARGA_REPARTIDA_DESDE");
        qunsetenv("VELMO_CARGA_SESIONES");
    }
    CargaRepartidaDePrueba(const CargaRepartidaDePrueba&) = delete;
    CargaRepartidaDePrueba& operator=(const CargaRepartidaDePrueba&) = delete;
};
