#pragma once
// Fixture of the project-tree tests: project 7 on reference system 3 with its "SIN CLASIFICAR" and
// "CONFLICTOS" folders (IDs 1 and 2) and one ordinary folder "A" (ID 10); every test leaves the project
// tables as it found them.
#include "support/db/base_prueba.h"

#include <QByteArray>
#include <QString>

class ProyectoDePrueba : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 7;
    static constexpr int kSistema = 3;
    static constexpr int kCarpetaA = 10;

    void SetUp() override;
    void TearDown() override;

    static void carpeta(int id, int nivel, int padre, const QString& referencia, const QString& nombre,
                        int grupo = kSistema, int proyecto = kProyecto);
    static void documento(int id, const QString& referencia, int bis, int carpeta, int tipo = 6, int orden = 0,
                          int original = 0, int proyecto = kProyecto);
    // A template of the catalogue with its stored file; returns the template's ID.
    static int plantilla(int id, const QString& referencia, int tipo, const QByteArray& bytes,
                         const QString& nombreFichero = "papel.xlsx");
    // "ID|NIVEL|PADRE|CLAVE|CODIGO_GRUPO|ORDEN|REFERENCIA|NOMBRE" of a folder, "" when missing.
    static QString filaCarpeta(int id);
    static QByteArray binario(int n = 700);
};
