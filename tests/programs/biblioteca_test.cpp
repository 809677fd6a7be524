// The marking rules of the library tree, the checks the deletion relies on, and the library and selection
// that the tree reads on the server, shipped library included.
#include "support/db/base_prueba.h"

#include "platform/rtf/rtf.h"
#include "programs/biblioteca.h"

using programas::FilaPrograma;

namespace {

// A: title, block 10 with two procedures, block 20 with one, block 30 with none; B: title, block, procedure.
QVector<FilaPrograma> arbolDePrueba()
{
    const struct {
        const char* id;
        const char* tipo;
        int orden;
    } filas[] = {{"A", "TITULO", 1}, {"A", "BLOQUE", 10}, {"A", "PROC1", 11}, {"A", "PROC1", 12},  {"A", "BLOQUE", 20},
                 {"A", "PROC1", 21}, {"A", "BLOQUE", 30}, {"B", "TITULO", 1}, {"B", "BLOQUE", 10}, {"B", "PROC1", 11}};
    QVector<FilaPrograma> v;
    for (const auto& f : filas) {
        FilaPrograma p;
        p.id = f.id;
        p.tipo = f.tipo;
        p.orden = f.orden;
        v.append(p);
    }
    return v;
}

QString marcas(const QVector<FilaPrograma>& filas)
{
    QString s;
    for (const FilaPrograma& f : filas)
        s += f.marcada ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace

TEST(MarcasPrograma, SeExtiendenComoElArbolDice)
{
    const struct {
        const char* caso;
        std::vector<std::pair<int, bool>> clics;
        const char* esperado;
    } casos[] = {
        {"título: todo su programa", {{0, true}}, "1111111000"},
        {"título desmarcado: nada de su programa", {{0, true}, {0, false}}, "0000000000"},
        {"bloque: sus procedimientos y el título", {{1, true}}, "1111000000"},
        {"último procedimiento desmarcado: bloque y título fuera", {{2, true}, {2, false}}, "0000000000"},
        {"otro bloque con marca: el título sigue", {{2, true}, {5, true}, {2, false}}, "1000110000"},
        {"bloque sin procedimientos: bloque y título", {{6, true}}, "1000001000"},
        {"bloque desmarcado con otro procedimiento marcado", {{5, true}, {1, true}, {1, false}}, "1000110000"},
        {"otro programa no se toca", {{9, true}}, "0000000111"},
    };
    for (const auto& c : casos) {
        QVector<FilaPrograma> filas = arbolDePrueba();
        for (const auto& [r, v] : c.clics) {
            filas[r].marcada = v;
            programas::marca(filas, r, v);
        }
        EXPECT_EQ(marcas(filas), QString::fromLatin1(c.esperado)) << c.caso;
    }
}

TEST(MarcasPrograma, ComprobacionesDelBorradoYProgramasAVer)
{
    QVector<FilaPrograma> filas = arbolDePrueba();
    filas[2].generada = filas[3].generada = filas[5].generada = true;
    filas[2].marcada = filas[3].marcada = true;
    // Block 10 keeps nothing generated; block 20 and so program A keep procedure 21.
    EXPECT_TRUE(programas::eliminarItemsBloque(filas, "A", 2));
    EXPECT_FALSE(programas::eliminarItemsBloque(filas, "A", 5));
    EXPECT_FALSE(programas::eliminarItemsMenu(filas, "A"));
    filas[5].marcada = true;
    EXPECT_TRUE(programas::eliminarItemsMenu(filas, "A"));
    EXPECT_TRUE(programas::eliminarItemsMenu(filas, "B"));

    // A, then B, then A again further down: A twice; titles and blocks alone count for nothing.
    QVector<FilaPrograma> v = arbolDePrueba();
    v.append(v.mid(0, 4));
    for (int r : {0, 1, 2, 9, 12})
        v[r].marcada = true;
    EXPECT_EQ(programas::programasMarcados(v), QStringList({"A", "B", "A"}));
    for (FilaPrograma& f : v)
        f.marcada = false;
    // Rows of B between that are not marked do not separate.
    v[2].marcada = v[12].marcada = true;
    v[1].marcada = true;
    EXPECT_EQ(programas::programasMarcados(v), QStringList({"A"}));
    v[2].marcada = v[12].marcada = false;
    EXPECT_TRUE(programas::programasMarcados(v).isEmpty()) << "a block alone counts for nothing";
}

TEST(MarcasPrograma, IdentificadoresDeTarea)
{
    EXPECT_EQ(programas::claveTarea("G_X", "P", 5), "G_X&P&005");
    EXPECT_EQ(programas::idTarea("G_X", "P", 1000), "TAR(G_X&P&1000)");
    EXPECT_NE(programas::idTarea("G_X", "P", 7), programas::idTarea("G_Y", "P", 7));
}

class BibliotecaServidor : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borra();
        con().ejecuta(
            "INSERT INTO USU_PROGRAMAS_GRUPOS (COD_GRUPO, DES_GRUPO, BLOQUEO_SISTEMA) VALUES ('G_BT', 'Prueba', 0)");
        for (const char* tabla : {"USU_PROGRAMAS", "APP_PROGRAMAS"})
            con().ejecuta(
                QStringLiteral(
                    "INSERT INTO %1 (COD_GRUPO, ID, ORDEN, TIPO, REFERENCIA, DESCRIPCION, TEXTO) VALUES "
                    "('G_BT', 'P', 1, 'TITULO', 'R1', ?, 'Titulo'), ('G_BT', 'P', 2, 'OBJETIVO', 'R1', 'o', 'o'), "
                    "('G_BT', 'P', 10, 'BLOQUE', 'R1', 'b', 'b'), "
                    "('G_BT', 'P', 11, 'PROC1', 'R1', 'p11', 'a\tb'), ('G_BT', 'P', 12, 'PROC1', 'R1', 'p12', 'x'), "
                    "('G_BT', 'P', 13, 'PROC1', 'R1', 'p13', 'x')")
                    .arg(QLatin1String(tabla)),
                {QString::fromLatin1(tabla)});
        con().ejecuta(
            "INSERT INTO PRO_PROGRAMAS_SEL (ID_PROYECTO, COD_GRUPO, ID_PROGRAMA, ORDEN) VALUES "
            "(9951, 'G_BT', 'P', 11), (9952, 'G_BT', 'P', 12), (9951, 'G_OTRO', 'P', 13)");
    }
    void TearDown() override
    {
        borra();
        BaseDePrueba::TearDown();
    }
    static void borra()
    {
        con().ejecuta("DELETE FROM USU_PROGRAMAS_GRUPOS WHERE COD_GRUPO = 'G_BT'");
        con().ejecuta("DELETE FROM USU_PROGRAMAS WHERE COD_GRUPO = 'G_BT'");
        con().ejecuta("DELETE FROM APP_PROGRAMAS WHERE COD_GRUPO = 'G_BT'");
        con().ejecuta("DELETE FROM PRO_PROGRAMAS_SEL WHERE ID_PROYECTO IN (9951, 9952)");
    }
};

TEST_F(BibliotecaServidor, LaTablaLaEligeElBloqueoYLaSeleccionEsDelProyectoYGrupo)
{
    EXPECT_EQ(programas::tablaDelGrupo("G_PRO_VELMO"), "APP_PROGRAMAS");
    EXPECT_EQ(programas::tablaDelGrupo("G_PRO_VELMOX"), "USU_PROGRAMAS");
    // The tree: by the lock flag, titles, blocks and procedures only, in order.
    const QVector<FilaPrograma> usu = programas::arbol(con(), "G_BT", 0, 9951);
    const QVector<FilaPrograma> app = programas::arbol(con(), "G_BT", 1, 9951);
    ASSERT_EQ(usu.size(), 5);
    ASSERT_EQ(app.size(), 5);
    EXPECT_EQ(usu[0].descripcion, "USU_PROGRAMAS");
    EXPECT_EQ(app[0].descripcion, "APP_PROGRAMAS");
    EXPECT_EQ(usu[2].texto, "ab") << "tabs leave a procedure's text";
    // Grey only where both program and order match a row of this project and group.
    QString generadas;
    for (const FilaPrograma& f : usu)
        generadas += f.generada ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(generadas, "00100");
    for (const FilaPrograma& f : usu)
        EXPECT_FALSE(f.marcada);
    EXPECT_TRUE(programas::arbol(con(), "G_NINGUNO", 0, 9951).isEmpty());
}

TEST_F(BibliotecaServidor, LaBibliotecaInstaladaSirveDesdeElPrimerDia)
{
    bool velmo = false;
    for (const programas::Grupo& g : programas::grupos(con()))
        if (g.codigo == "G_PRO_VELMO")
            velmo = g.bloqueo == 1;
    ASSERT_TRUE(velmo) << "the shipped group reads the shipped table";
    const QVector<FilaPrograma> filas = programas::arbol(con(), "G_PRO_VELMO", 1, 9951);
    QStringList titulos;
    int procedimientos = 0;
    for (const FilaPrograma& f : filas) {
        if (f.tipo == "TITULO")
            titulos << rtf::plainText(f.texto).trimmed();
        procedimientos += f.tipo == "PROC1";
        EXPECT_FALSE(rtf::plainText(f.texto).contains("rtf")) << f.id.toStdString() << " " << f.orden;
    }
    EXPECT_GE(titulos.size(), 3);
    EXPECT_TRUE(titulos.contains(QStringLiteral("Programa de trabajo: Tesorería"))) << titulos.join("|").toStdString();
    EXPECT_GE(procedimientos, 10);
    ASSERT_EQ(filas.value(0).tipo, "TITULO") << "each program starts with its title";
    // Each shipped program has the header and objectives the generation records.
    EXPECT_EQ(contarFilas("APP_PROGRAMAS", "COD_GRUPO = 'G_PRO_VELMO' AND TIPO IN ('CABPROC1', 'OBJETIVO')"),
              2 * titulos.size());
}
