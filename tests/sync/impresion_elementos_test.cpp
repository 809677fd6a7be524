#include "sync/ui/impresion_elementos.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "support/db/base_prueba.h"
#include "sync/NARO_FR_SINCRONIZAR.h"
#include "sync/elementos.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

using ImpresionElementos = BaseDePrueba;

// The printed table is the grid as the user sees it: only its visible columns, groups followed by their
// elements, the ticks as "X", group rows bold; an empty grid prints its captions under the list's title.
TEST_F(ImpresionElementos, TablaComoLaRejilla)
{
    mensajes::guion();
    NARO_FR_SINCRONIZAR v;
    mensajes::limpiar();
    G_Imp_Descripcion = QStringLiteral("Otro listado");
    G_Usuario.ID = QStringLiteral("15");
    v.CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(G_Imp_Descripcion, QStringLiteral("Listado de elementos exportador/importados."));
    auto* impresion = static_cast<NARO_FR_IMPRESION*>(WindowRegistry::instance().findLoaded("NARO_FR_IMPRESION"));
    ASSERT_NE(impresion, nullptr);
    impresion->close();

    auto* grupo = new QTreeWidgetItem(v.GRD, QStringList({"GRUPO_RIESGOS", "Riesgos"}));
    QFont negrita = grupo->font(0);
    negrita.setBold(true);
    grupo->setFont(0, negrita);
    auto* hijo = new QTreeWidgetItem(
        grupo, QStringList({"Fraude", "5", {}, {}, "0", "GRUPO_RIESGOS", "RIESGOS", "5", "C", "ANA", "01/02/2025"}));
    hijo->setCheckState(sinc::Columna::COPIA, Qt::Checked);
    hijo->setCheckState(sinc::Columna::ORIGINAL, Qt::Unchecked);
    new QTreeWidgetItem(v.GRD, QStringList({"GRUPO_CONTROLES", "Controles"}));

    const impresion::TablaImpresion t = sinc::tablaDeElementos(*v.GRD);
    QStringList titulos;
    for (const auto& c : t.columnas)
        titulos << c.titulo;
    EXPECT_EQ(titulos, QStringList({"Grupos exportables e importables", "Ref./Desc.", "Copia", "Master", "Estado",
                                    "Propietario", "Fecha mov."}));
    ASSERT_EQ(t.filas.size(), 3);
    QStringList elemento;
    for (const auto& c : t.filas[1])
        elemento << c.texto;
    EXPECT_EQ(elemento, QStringList({"Fraude", "5", "X", "", "C", "ANA", "01/02/2025"}));
    EXPECT_TRUE(t.filas[0][0].negrita);
    EXPECT_EQ(t.filas[2][0].texto, QStringLiteral("GRUPO_CONTROLES"));
    mensajes::guion(false);
}

}  // namespace
