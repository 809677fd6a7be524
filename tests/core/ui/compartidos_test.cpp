#include "core/ui/compartidos.h"
#include "core/mensajes.h"
#include "platform/widgets/col_nodes.h"
#include "platform/widgets/tree.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QInputDialog>
#include <QTimer>

namespace {

// A (kA) with children B and C, C with child D; E elsewhere. B, D and E share the caption "Carpeta".
class CopiaNodos : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        a = arbol.addNode(QString(), "kA", "Raíz", 1, 2);
        b = arbol.addNode("kA", "kB", "Carpeta", 3, 4);
        c = arbol.addNode("kA", "kC", "Otra");
        d = arbol.addNode("kC", "kD", "Carpeta");
        e = arbol.addNode(QString(), "kE", "Carpeta");
        f = arbol.addNode(QString(), "kF", "Suelta");
        Tree::setTag(b, "etiqueta B");
    }
    void TearDown() override { mensajes::limpiar(); }
    static QStringList claves(COL_Nodes& col)
    {
        QStringList out;
        for (const CLS_Node& n : col)
            out << n.KEY + "<" + n.Parent;
        return out;
    }
    Tree arbol;
    QTreeWidgetItem *a, *b, *c, *d, *e, *f;
};

TEST_F(CopiaNodos, SubarbolCompletoAunqueSeRepitanLosTextos)
{
    COL_Nodes col;
    EXPECT_TRUE(Copia_Nodos(&arbol, a, e, col));
    EXPECT_EQ(claves(col), (QStringList{"kA<", "kB<kA", "kC<kA", "kD<kC"}));
    const CLS_Node& nb = col.Item("kB");
    EXPECT_EQ(nb.Text, "Carpeta");
    EXPECT_EQ(nb.Tag, "etiqueta B");
    EXPECT_EQ(nb.Image, 3);
    EXPECT_EQ(nb.Selectedimage, 4);
    EXPECT_EQ(nb.Index, arbol.nodeIndex(b));

    COL_Nodes sola;
    EXPECT_TRUE(Copia_Nodos(&arbol, f, a, sola));
    EXPECT_EQ(claves(sola), QStringList{"kF<"});
}

TEST_F(CopiaNodos, NoSeMueveDebajoDeSiMismo)
{
    COL_Nodes col;
    EXPECT_FALSE(Copia_Nodos(&arbol, a, d, col));
    EXPECT_EQ(claves(col), (QStringList{"kA<", "kB<kA", "kC<kA"}));
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(CopiaNodos, ClaveRepetidaDetieneLaCopia)
{
    COL_Nodes col;
    col.Add("previo", 0, "", "", "kC", 0, 0, "kC");
    EXPECT_FALSE(Copia_Nodos(&arbol, a, e, col));  // incomplete: the caller must not move it
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados()[0].texto.startsWith("ERROR n°457\r\n"));
    EXPECT_EQ(mensajes::mostrados()[0].icono, Icono::Critico);
}

TEST(CodigoOculto, SeEscribeSinMostrarse)
{
    // The real dialogue once: what is typed is masked.
    mensajes::guion(false);
    bool oculto = false;
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        oculto = dialogo->textEchoMode() == QLineEdit::Password;
        dialogo->setTextValue("KRET");
        dialogo->accept();
    });
    bool aceptado = false;
    EXPECT_EQ(Pide_Codigo_Oculto(nullptr, "Código de acceso", aceptado), "KRET");
    EXPECT_TRUE(aceptado);
    EXPECT_TRUE(oculto);

    // Scripted, as every other test asks: a cancelled question gives no code.
    mensajes::guion(true);
    mensajes::limpiar();
    EXPECT_EQ(Pide_Codigo_Oculto(nullptr, "Código de acceso", aceptado), "");
    EXPECT_FALSE(aceptado);
    ASSERT_EQ(mensajes::preguntas().size(), 1);
    EXPECT_EQ(mensajes::preguntas()[0].texto, "Código de acceso");
    EXPECT_TRUE(mensajes::textos().isEmpty());
    mensajes::limpiar();
    mensajes::guion(false);
}

TEST(PreguntasDelServicio, TextoYFicheroSeContestanPorGuion)
{
    mensajes::guion(true);
    mensajes::limpiar();
    mensajes::responderTexto(QStringLiteral("Mi filtro"));
    mensajes::responderFichero(QStringLiteral("/tmp/libro.xlsx"));
    mensajes::responderFichero(std::nullopt);
    EXPECT_EQ(PideTexto("Nombre"), "Mi filtro");
    EXPECT_EQ(PideTexto("Otro nombre"), std::nullopt);  // nothing queued: cancelled
    EXPECT_EQ(PideFichero("Guardar libro", "Libros (*.xlsx)", true), "/tmp/libro.xlsx");
    EXPECT_EQ(PideFichero("Abrir libro", "Libros (*.xlsx)", false), std::nullopt);
    QStringList preguntas;
    for (const auto& p : mensajes::preguntas())
        preguntas << p.texto;
    EXPECT_EQ(preguntas, QStringList({"Nombre", "Otro nombre", "Guardar libro", "Abrir libro"}));
    EXPECT_EQ(mensajes::preguntas()[2].filtro, "Libros (*.xlsx)");
    EXPECT_TRUE(mensajes::textos().isEmpty());
    mensajes::limpiar();
    mensajes::guion(false);
}

// The file question on screen opens wide enough for its list's columns (Qt's own size, about 620 pixels,
// cut its size and type columns), within the screen; cancelling it answers nothing.
TEST(PreguntasDelServicio, ElDialogoDeFicherosAbreAnchoDentroDeLaPantalla)
{
    mensajes::guion(false);
    int ancho = 0, alto = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ancho = d->width();
        alto = d->height();
        d->reject();
    });
    EXPECT_EQ(PideFichero("Abrir libro", "Libros (*.xlsx)", false, QDir::tempPath()), std::nullopt);
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(ancho, std::min(960, libre.width() * 9 / 10));
    EXPECT_LE(ancho, libre.width());
    EXPECT_LE(alto, libre.height());
}

}  // namespace
