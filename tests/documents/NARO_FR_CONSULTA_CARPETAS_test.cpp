#include "datos_sistemas.h"

#include "documents/NARO_FR_CONSULTA_CARPETAS.h"
#include "documents/globales_carpeta.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The opener as the picker sees it: the three named controls.
struct Abridor : QWidget {
    Abridor()
    {
        TX_CARPETA->setObjectName("TX_CARPETA");
        LB_ID_CARPETA->setObjectName("LB_ID_CARPETA");
        LST_SISTEMAS->setObjectName("LST_SISTEMAS");
        LST_SISTEMAS->setCols(7);
        for (int i = 0; i < 3; ++i)
            LST_SISTEMAS->addRow({"", "", "", "", "vacia", "", ""});
        NARO_FR_CONSULTA_CARPETAS::enlazaCarpeta(TX_CARPETA, LB_ID_CARPETA);
    }
    QLineEdit* TX_CARPETA = new QLineEdit(this);
    QLabel* LB_ID_CARPETA = new QLabel(this);
    Grid* LST_SISTEMAS = new Grid(this);
};

class SelectorCarpetas : public SistemasDePrueba {
protected:
    // "parent key > key: text" per node, in the order they were added.
    static QStringList nodos(const Tree& t)
    {
        QStringList r;
        for (int i = 1; i <= t.nodeCount(); ++i) {
            const QTreeWidgetItem* n = t.nodeAt(i);
            r << (n->parent() ? Tree::key(n->parent()) : QString()) + ">" + Tree::key(n) + ": " + n->text(0);
        }
        return r;
    }
    static NARO_FR_CONSULTA_CARPETAS* abrir(Abridor& a)
    {
        auto* p = new NARO_FR_CONSULTA_CARPETAS;
        p->Padre = &a;
        p->Form_Load();
        return p;
    }
};

TEST_F(SelectorCarpetas, SistemaDeUsuarioGuardadoConLosHijosPrimero)
{
    const int s = sistemaVacio("ELEGIR");
    // Stored children first: the deepest folder has the lowest number.
    carpeta(s, 30, 3, 31, "A.1.1", "Nieta");
    carpeta(s, 31, 2, 32, "A.1", "Hija");
    carpeta(s, 32, 1, 0, "A", "Madre");
    carpeta(s, 33, 1, 0, "$%&", "SIN CLASIFICAR");
    carpeta(s, 34, 2, 33, "S.1", "Bajo el sistema");
    Abridor a;
    G_Carpeta_Modo = kModoCarpetaSistemas;
    G_Carpeta_Origen = QString::number(s);
    G_Carpeta_Seleccion = "2";
    auto* p = abrir(a);
    EXPECT_EQ(nodos(*p->TV), (QStringList{">C32: [A] - Madre", "C32>C31: [A.1] - Hija", "C31>C30: [A.1.1] - Nieta"}));

    p->TV->setCurrentItem(p->TV->node("C30"));
    p->BN_SELECCIONAR->click();
    EXPECT_EQ(a.LST_SISTEMAS->text(2, 4), "[A.1.1] - Nieta");
    EXPECT_EQ(a.LST_SISTEMAS->text(2, 6), "30");
    EXPECT_EQ(a.LST_SISTEMAS->text(1, 4), "vacia");
    EXPECT_TRUE(a.TX_CARPETA->text().isEmpty());
}

TEST_F(SelectorCarpetas, CarpetaDelSistemaIncorporado)
{
    Abridor a;
    a.TX_CARPETA->setText("antes");
    G_Carpeta_Modo = kModoCarpetaVelmo;

    auto* salir = abrir(a);
    EXPECT_EQ(salir->TV->nodeCount(), 19);  // the shipped tree without its two system folders
    salir->TV->setCurrentItem(salir->TV->node("C18"));
    salir->BN_SALIR->click();
    EXPECT_EQ(a.TX_CARPETA->text(), "antes");

    auto* p = abrir(a);
    p->BN_SELECCIONAR->click();  // no node chosen: nothing happens
    EXPECT_EQ(a.TX_CARPETA->text(), "antes");
    p->TV->setCurrentItem(p->TV->node("C18"));
    p->BN_SELECCIONAR->click();
    EXPECT_EQ(a.TX_CARPETA->text(), QString::fromUtf8("[A.2] - MEMORÁNDUM DE PLANIFICACIÓN"));
    EXPECT_EQ(a.LB_ID_CARPETA->text(), "18");
    a.TX_CARPETA->setText("escrita a mano");
    EXPECT_TRUE(a.LB_ID_CARPETA->text().isEmpty());
}

}  // namespace
