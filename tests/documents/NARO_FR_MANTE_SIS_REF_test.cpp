#include "datos_sistemas.h"

#include "core/mensajes.h"
#include "documents/NARO_FR_MANTE_SIS_REF.h"
#include "documents/sistemas_referencia.h"
#include "platform/widgets/grid.h"

#include <QAction>
#include <QPushButton>

namespace {

class EditorCarpetas : public SistemasDePrueba {
protected:
    void SetUp() override
    {
        SistemasDePrueba::SetUp();
        s = sistemaVacio("EDITADO");
        sistemas_referencia::crearCarpetasSistema(con(), s);
        carpeta(s, 9001, 1, 0, "A", "Activo", 1);
        carpeta(s, 9002, 2, 9001, "A.1", "Uno", 1);
        carpeta(s, 9003, 3, 9002, "A.1.1", "Uno uno", 1);
        carpeta(s, 9004, 1, 0, "B", "Banco", 2);
        carpeta(s, 9005, 2, 8999, "H", "Huerfana");
        w.L_ID_SIS_REF = s;
        w.L_DES_SIS_REF = "Sistema EDITADO";
        w.Form_Load();
    }
    // "name|order|reference|mark" per data row.
    QStringList rejilla() const
    {
        QStringList r;
        for (int f = 1; f < w.GRID_SISTEMAS->rows(); ++f)
            r << QStringList{w.GRID_SISTEMAS->text(f, 0), w.GRID_SISTEMAS->text(f, 1), w.GRID_SISTEMAS->text(f, 2),
                             w.GRID_SISTEMAS->text(f, 5)}
                     .join('|');
        return r;
    }
    // Edits a cell the way the grid reports it.
    void editar(int fila, int col, const QString& texto)
    {
        w.GRID_SISTEMAS->setCurrentCell(fila, col);
        emit w.GRID_SISTEMAS->startEdit(fila, col);
        w.GRID_SISTEMAS->setText(fila, col, texto);
        emit w.GRID_SISTEMAS->afterEdit(fila, col);
    }
    void en(int fila) { w.GRID_SISTEMAS->setCurrentCell(fila, 0); }
    void escape()
    {
        int tecla = Qt::Key_Escape;
        emit w.GRID_SISTEMAS->keyDown(tecla, Qt::NoModifier);
    }
    int s = 0;
    NARO_FR_MANTE_SIS_REF w;
};

TEST_F(EditorCarpetas, CargaSinCarpetasDelSistemaNiHuerfanas)
{
    EXPECT_EQ(w.GRID_SISTEMAS->text(0, 0), "Sistema EDITADO");
    EXPECT_EQ(rejilla(), (QStringList{"Activo|1|A|", "Uno|1|A.1|", "Uno uno|1|A.1.1|", "Banco|2|B|"}));
    for (int c = 3; c < 8; ++c)
        EXPECT_TRUE(w.GRID_SISTEMAS->colHidden(c));
    // The tree shows as an outline: each level further right, the deepest name still fitting its column.
    const Grid& g = *w.GRID_SISTEMAS;
    EXPECT_EQ(g.outlineIndent(1, 0), 0);
    EXPECT_GT(g.outlineIndent(2, 0), 0);
    EXPECT_EQ(g.outlineIndent(3, 0), 2 * g.outlineIndent(2, 0));
    EXPECT_EQ(g.outlineIndent(4, 0), 0);
    EXPECT_EQ(g.outlineIndent(3, 1), 0);
    EXPECT_GE(g.columnWidth(0), g.outlineIndent(3, 0) + g.fontMetrics().horizontalAdvance("Uno uno"));
}

TEST_F(EditorCarpetas, AnadirEditarEscapeYBorrarUnSubarbol)
{
    editar(4, 0, "Bancos");
    editar(1, 2, "A");  // retyped unchanged: no mark
    EXPECT_EQ(w.GRID_SISTEMAS->cellStyle(4, 0).back, QColor(192, 255, 255));

    en(1);
    w.mnuSubcarpeta->trigger();  // first child of Activo, current and new
    EXPECT_EQ(w.GRID_SISTEMAS->row(), 2);
    EXPECT_EQ(w.GRID_SISTEMAS->cellStyle(2, 0).back, QColor(255, 255, 192));
    escape();  // a new row goes
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 5);
    en(2);
    escape();  // a stored row stays
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 5);

    w.mnuRaiz->trigger();
    editar(5, 0, "Caja");
    editar(5, 1, "3");
    editar(5, 2, "C");
    en(5);
    w.mnuSubcarpeta->trigger();
    editar(6, 0, "Arqueo");
    editar(6, 1, "1");
    editar(6, 2, "C.1");
    en(2);
    w.mnuEliminar->trigger();  // Uno with Uno uno
    EXPECT_EQ(rejilla(), (QStringList{"Activo|1|A|", "Uno|1|A.1|B", "Uno uno|1|A.1.1|B", "Bancos|2|B|M", "Caja|3|C|N",
                                      "Arqueo|1|C.1|N"}));

    w.CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    const QStringList guardada{"Activo|1|A|", "Bancos|2|B|", "Caja|3|C|", "Arqueo|1|C.1|"};
    EXPECT_EQ(rejilla(), guardada);
    w.CB_RECARGAR->click();
    EXPECT_EQ(rejilla(), guardada);
    con().ejecuta("DELETE FROM USU_DOCUMENTOS_CARPETAS WHERE ID = 9005");  // the fixture's orphan
    EXPECT_EQ(sistemas_referencia::faltas(con(), s), QStringList());
}

TEST_F(EditorCarpetas, NoHaySubcarpetaBajoElNivelOcho)
{
    w.mnuRaiz->trigger();
    for (int fila = 5; fila < 12; ++fila) {
        en(fila);
        w.mnuSubcarpeta->trigger();
    }
    ASSERT_EQ(w.GRID_SISTEMAS->text(12, 6), "8");
    en(12);
    w.mnuSubcarpeta->trigger();
    EXPECT_EQ(mensajes::textos(), QStringList{"No es posible crear más de 9 niveles."});
    EXPECT_EQ(w.GRID_SISTEMAS->rows(), 13);
}

TEST_F(EditorCarpetas, UnGrabadoRechazadoConservaMarcasYTabla)
{
    struct Caso {
        const char* referencia;
        const char* orden;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"a.1", "1", "Esa referencia ya esta en uso en este sistema:\r\nLinea:0005/ Ref: a.1"},
        {"$%&", "1", "Esa referencia ya esta en uso en este sistema:\r\nLinea:0005/ Ref: $%&"},
        {"[X", "1", "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias"},
        {"X", "", "Debe completar los campos orden y nombre de sistema de la tabla"},
        {"X", "uno", "El campo orden debe ser un dato numérico."},
    };
    const QStringList tabla = filasCarpetas();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.referencia);
        mensajes::limpiar();
        w.CB_RECARGAR->click();
        editar(4, 0, "Bancos");
        w.mnuRaiz->trigger();
        editar(5, 0, "Nueva");
        editar(5, 1, QString::fromUtf8(c.orden));
        editar(5, 2, QString::fromUtf8(c.referencia));
        en(3);
        w.mnuEliminar->trigger();
        const QStringList antes = rejilla();
        w.CB_GRABAR->click();
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(rejilla(), antes);
        EXPECT_EQ(w.GRID_SISTEMAS->row(), 5);
        EXPECT_EQ(filasCarpetas(), tabla);
    }
}

}  // namespace
