#pragma once
// Fixture of the reference-system tests: every test starts from the shipped built-in system alone and
// leaves the tables as it found them.
#include "support/db/base_prueba.h"

#include <QStringList>

class SistemasDePrueba : public BaseDePrueba {
protected:
    void SetUp() override;
    void TearDown() override;

    // A user system with no folder; returns its ID.
    static int sistemaVacio(const QString& codigo);
    // Inserts one folder of a user system (CLAVE = ID, SISTEMA 0).
    static void carpeta(int sistema, int id, int nivel, int padre, const QString& referencia, const QString& nombre,
                        int orden = 1);
    // Inserts one folder of the built-in tree (its ids from 1000 are removed after the test).
    static void carpetaIncorporada(int id, int nivel, int padre, const QString& referencia, const QString& nombre);
    // The tree as one "REF/REF/REF" path per folder, sorted; system folders and what hangs from them out.
    static QStringList rutas(const QString& tabla, int sistema);
    static QStringList rutas(int sistema);
    static void proyectoCon(int id, int sistema);
};

// Every folder row of the user systems as "ID|CODIGO_GRUPO|NIVEL|PADRE|ORDEN|REFERENCIA|NOMBRE", by ID.
QStringList filasCarpetas();
