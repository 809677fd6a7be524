#pragma once
// Import files of the tests: written into a temporary folder, and the load's parameters for them.
#include "core/progreso.h"
#include "imports/importacion.h"

#include <QFile>
#include <QTemporaryDir>

// A journal line of a client's file: its date, and its amounts in cents.
struct ApunteCliente {
    int asiento;
    QDate fecha;
    const char* cuenta;
    const char* concepto;  // UTF-8 here; written in the file's own encoding
    qint64 debe, haber;
};

// The progress of a load that the user cancels as soon as the rows go to the database (the load asks
// every 1,024 records).
struct CancelaAlGrabar : Progreso {
    void inicio(const QString& t, qint64) override { cargando = t.startsWith("Grabando"); }
    bool paso(qint64) override { return !cargando; }
    void fin() override {}
    bool cargando = false;
};

class FicherosDePrueba {
public:
    // A new file of `bytes` in the folder.
    QString fichero(const QByteArray& bytes)
    {
        const QString ruta = dir_.filePath(QString("f%1.txt").arg(++n_));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return ruta;
    }
    // The load of `ruta` into `proyecto` as the year 2009's data, its rejection log in the folder.
    importacion::ParametrosCarga parametrosDe(int proyecto, const QString& ruta, const QString& quien)
    {
        importacion::ParametrosCarga p;
        p.proyecto = proyecto;
        p.fechaDatos = QDate(2009, 12, 31);
        p.ruta = ruta;
        p.importadoPor = quien;
        p.rutaRechazados = dir_.filePath("rechazados.log");
        return p;
    }
    QTemporaryDir dir_;

private:
    int n_ = 0;
};
