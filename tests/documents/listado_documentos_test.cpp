#include "datos_proyecto.h"

#include "documents/listado_documentos.h"

namespace ld = listado_documentos;

namespace {

using ListadoDocumentos = ProyectoDePrueba;

// The project's documents with states and marks decoded, only its own although another project has
// folders with the same IDs, and the two views.
TEST_F(ListadoDocumentos, DocumentosDelProyectoConSusEstados)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (8, 'P8')");
    carpeta(kCarpetaA, 1, 0, "A", "Carpeta ajena", kSistema, 8);
    documento(90, "Z9", 0, kCarpetaA, 6, 0, 0, 8);
    struct Caso {
        int id;
        const char* referencia;
        QVariant estado, original;
        const char* fila;  // as listed in the load view, without the ID
    };
    const QVariant nulo;
    const Caso casos[] = {
        {1, "A1", 0, 0, "A1|Doc 1|WORD|Activo|Sin tocar|Original|AA|02/03/2026||"},
        {2, "A2", 1, 1, "A2|Doc 2|WORD|Activo|En curso|Copia|AA|02/03/2026||"},
        {3, "A3", 2, 2, "A3|Doc 3|WORD|Activo|Preparado||AA|02/03/2026||"},
        {4, "A4", 3, 0, "A4|Doc 4|WORD|Activo||Original|AA|02/03/2026||"},
        {5, "A5", 4, 0, "A5|Doc 5|WORD|Activo|Revisado|Original|AA|02/03/2026||"},
        {6, "A6", nulo, 0, "A6|Doc 6|WORD|Activo||Original|AA|02/03/2026||"},
        {7, "A0", -1, 0, "A0|Doc 7|WORD|Activo||Original|AA|02/03/2026||"},
    };
    for (const Caso& c : casos) {
        documento(c.id, c.referencia, 0, kCarpetaA);
        con().ejecuta(
            "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = ?, ORIGINAL = ?, INI_PREPARADO = 'AA', "
            "FECHA_PREPARADO = '2026-03-02' WHERE ID = ?",
            {c.estado, c.original, c.id});
    }
    documento(8, "B1", 0, 1, 999);
    documento(9, "B2", 0, 77);  // no such folder in the project: not listed
    QStringList esperado;
    for (const Caso& c : casos)
        esperado << c.fila;
    std::sort(esperado.begin(), esperado.end());
    esperado << "B1|Doc 8|DOCUMENTO FISICO|SIN CLASIFICAR|Sin tocar|Original||||";
    std::sort(esperado.begin(), esperado.end());

    const auto sinId = [](const QList<QStringList>& filas) {
        QStringList s;
        for (const QStringList& f : filas)
            s << f.mid(1).join('|');
        return s;
    };
    EXPECT_EQ(sinId(ld::filas(con(), kProyecto, ld::kTodos, true)), esperado) << "by reference";
    const QStringList fisicos = sinId(ld::filas(con(), kProyecto, "999", false));
    EXPECT_EQ(fisicos, QStringList{"B1|Doc 8|DOCUMENTO FISICO|SIN CLASIFICAR|Sin tocar|Original"});
    EXPECT_EQ(ld::filas(con(), kProyecto, ld::kTodos, false).size(), esperado.size());
    EXPECT_EQ(sinId(ld::filas(con(), kProyecto, ld::kTodos, true, " AND A.ESTADO = 4 ORDER BY A.NOMBRE")),
              QStringList{"A5|Doc 5|WORD|Activo|Revisado|Original|AA|02/03/2026||"});
    EXPECT_TRUE(ld::filas(con(), 8, "2", true).isEmpty());
    EXPECT_EQ(ld::tipos(con()).first().first, "XXX");
}

}  // namespace
