// Text typed longer than its column in the plans, plan element and balance model windows: each box
// stops at the column's length as the server's catalogue gives it, the save goes through without a
// server error, and the stored value is the typed one cut to that length. Also the names the user
// reads in those windows' lists.
#include "support/db/textos_largos.h"
#include "plan_prueba.h"

#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_CONFIGURA_BALANCES.h"
#include "accounting/NARO_FR_MODIF_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_PLANES_CONTABLES.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

void registrarVentanas_accounting();

namespace {

class TextosLargos : public PlanPrueba {
protected:
    void SetUp() override
    {
        PlanPrueba::SetUp();
        registrarVentanas_accounting();
        G_Usuario.Perfil = "1";
        G_Proyecto.Plan_Contable_Inicial = "PT";
    }
    void TearDown() override
    {
        delete balances_;
        delete planes_;
        reiniciaSesion();
        PlanPrueba::TearDown();
    }

    NARO_FR_PLANES_CONTABLES* abrePlanes(const QString& parametro)
    {
        G_Parametros_Menu = parametro;
        planes_ =
            qobject_cast<NARO_FR_PLANES_CONTABLES*>(WindowRegistry::instance().create("NARO_FR_PLANES_CONTABLES"));
        return planes_;
    }
    NARO_FR_CONFIGURA_BALANCES* abreBalances()
    {
        G_Parametros_Menu.clear();
        balances_ =
            qobject_cast<NARO_FR_CONFIGURA_BALANCES*>(WindowRegistry::instance().create("NARO_FR_CONFIGURA_BALANCES"));
        return balances_;
    }

    NARO_FR_PLANES_CONTABLES* planes_ = nullptr;
    NARO_FR_CONFIGURA_BALANCES* balances_ = nullptr;
};

}  // namespace

// A new plan with its first group, every field typed too long.
TEST_F(TextosLargos, PlanNuevoConSuGrupo)
{
    crearPlan(false);
    mensajes::responder(Boton::No);  // no review of the fixture's tree
    auto* v = abrePlanes("");
    ASSERT_NE(v, nullptr);
    v->CB_Nuevo_Plan->click();
    const CampoDeColumna campos[] = {{v->TB_Codigo_Plan, "USU_CON_PLANES_CONTABLES", "CODIGO"},
                                     {v->TB_Agno_Plan, "USU_CON_PLANES_CONTABLES", "AGNO"},
                                     {v->TB_Descripcion_Plan, "USU_CON_PLANES_CONTABLES", "NOMBRE"},
                                     {v->TB_Codigo_Grupo, "USU_CON_SUMARIA_GRUPOS", "CODIGO"}};
    for (const CampoDeColumna& c : campos)
        escribeDeMas(c, c.caja == v->TB_Agno_Plan ? u'9' : u'P');
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // a year of no general plan: go on
    mensajes::responder(Boton::No);  // no review of the new plan's tree
    v->CB_GRABAR_Plan->click();
    sinErrorDelServidor();
    const QString plan = v->TB_Codigo_Plan->text();
    EXPECT_EQ(contarFilas("USU_CON_PLANES_CONTABLES", "CODIGO = '" + plan + "' AND ID_PROYECTO = -999"), 1);
    for (const CampoDeColumna& c : campos) {
        const QString donde =
            QString(c.tabla).endsWith("GRUPOS") ? "COD_PLAN = '" + plan + "'" : "CODIGO = '" + plan + "'";
        EXPECT_EQ(largoGuardado(c.tabla, c.columna, donde), largoColumna(c.tabla, c.columna)) << c.columna;
    }
}

// Code and name of an element added or changed in the tree, in each of the three tables they go to.
TEST_F(TextosLargos, ElementosDelPlan)
{
    crearPlan(false);
    mensajes::responder(Boton::No);
    auto* v = abrePlanes("");
    ASSERT_NE(v, nullptr);
    const struct {
        const char* nodo;  // the node selected in the tree ("" the root)
        bool modifica;
        char16_t letra;  // of the code typed
        const char* tabla;
        const char* donde;  // the row the window wrote
    } casos[] = {
        {"", false, u'S', "USU_CON_SUMARIA_CAB", "CODIGO LIKE 'S%'"},
        {"C1|10|1", false, u'D', "USU_CON_SUMARIA_II_CAB", "CODIGO LIKE 'D%'"},
        {"C2|101|1|2", false, u'9', "USU_CON_CUENTAS_CONTABLES", "CODIGO LIKE '9%'"},
        {"C1|10|1", true, u'-', "USU_CON_SUMARIA_CAB", "CODIGO = '10'"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabla) + (caso.modifica ? " (modificada)" : ""));
        QTreeWidgetItem* nodo = *caso.nodo ? v->Arbol_MenuPlan->node(caso.nodo) : v->Arbol_MenuPlan->nodeAt(1);
        ASSERT_NE(nodo, nullptr);
        v->Arbol_MenuPlan->setCurrentItem(nodo);
        ventanas_modales::guion([&](QWidget* ventana) {
            auto* w = qobject_cast<VentanaElementoPlan*>(ventana);
            ASSERT_NE(w, nullptr);
            if (!caso.modifica)
                escribeDeMas({w->TB_Cuenta_Cta, caso.tabla, "CODIGO"}, caso.letra);
            escribeDeMas({w->TX_NOMBRE, caso.tabla, "DESCRIPCION"}, u'n');
            if (w->TB_Cuenta_Blq->isEnabled())
                w->TB_Cuenta_Blq->setText("1");
            mensajes::limpiar();
            mensajes::responder(Boton::Si);  // a lead schedule's change is asked first
            w->CB_GRABAR->click();
        });
        if (caso.modifica)
            v->MNU_Modificar_Click();
        else
            v->MNU_Agregar_Click();
        sinErrorDelServidor();
        if (!caso.modifica) {
            EXPECT_EQ(largoGuardado(caso.tabla, "CODIGO", caso.donde), largoColumna(caso.tabla, "CODIGO"));
        }
        EXPECT_EQ(largoGuardado(caso.tabla, "DESCRIPCION", caso.donde), largoColumna(caso.tabla, "DESCRIPCION"));
    }
}

// A new balance model: code, description and a line's description typed in its grid cell.
TEST_F(TextosLargos, ModeloDeBalance)
{
    crearPlan(false);
    auto* v = abreBalances();
    ASSERT_NE(v, nullptr);
    escribeDeMas({v->TB_Balance, "USU_CON_BALANCES_CAB", "CODIGO"}, u'B');
    escribeDeMas({v->TB_DESCRIPCION, "USU_CON_BALANCES_CAB", "DESCRIPCION"}, u'd');
    v->CB_NUEVA_LINEA->click();
    v->GRID_BAL_Click(1, NARO_FR_CONFIGURA_BALANCES::cNivel0);
    v->show();
    v->GRID_BAL->setCurrentCell(1, NARO_FR_CONFIGURA_BALANCES::cDescripcion);
    v->GRID_BAL->edit(v->GRID_BAL->currentIndex());
    QApplication::processEvents();
    auto* editor = v->GRID_BAL->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const int cabe = largoColumna("USU_CON_BALANCES_DET", "DESCRIPCION");
    QTest::keyClicks(editor, QString(cabe + 40, u'l'));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the grid commits the edit through a queued call
    EXPECT_EQ(v->GRID_BAL->text(1, NARO_FR_CONFIGURA_BALANCES::cDescripcion).size(), cabe);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    sinErrorDelServidor();
    const QString donde = "CODIGO LIKE 'BBB%' AND ID_PROYECTO = -999";
    EXPECT_EQ(largoGuardado("USU_CON_BALANCES_CAB", "CODIGO", donde), largoColumna("USU_CON_BALANCES_CAB", "CODIGO"));
    EXPECT_EQ(largoGuardado("USU_CON_BALANCES_CAB", "DESCRIPCION", donde),
              largoColumna("USU_CON_BALANCES_CAB", "DESCRIPCION"));
    EXPECT_EQ(largoGuardado("USU_CON_BALANCES_DET", "DESCRIPCION", "COD_BALANCE LIKE 'BBB%' AND ID_PROYECTO = -999"),
              cabe);
}

// Lists headed by column names and boxes showing plan and model codes as their names: the user reads
// names, with the code in brackets where the list shows it; deleting a model is asked with "No" first.
TEST_F(TextosLargos, ListasEnPalabrasDelUsuario)
{
    crearPlan(false);
    con().ejecuta(
        "INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, COD_GRUPO, CODIGO, ID_PROYECTO, TIPO, ACTIVO, "
        "DESCRIPCION, BLOQUEO_SISTEMA) VALUES ('PT', 'G1', 'BAL_TRABAJO', -999, 'BTS', 1, "
        "'Balance de trabajo', 0), ('PT', 'G1', 'SIN_NOMBRE', -999, 'BTS', 1, NULL, 0)");
    auto* b = abreBalances();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CBB_PLAN->currentText(), "Plan de prueba (PT)");
    ASSERT_TRUE(b->CBB_BALANCE->selectByKey("BAL_TRABAJO"));
    EXPECT_EQ(b->CBB_BALANCE->currentText(), "Balance de trabajo (BAL_TRABAJO)");
    ASSERT_TRUE(b->CBB_BALANCE->selectByKey("SIN_NOMBRE"));
    EXPECT_EQ(b->CBB_BALANCE->currentText(), "SIN_NOMBRE");  // no name: the code alone, never blank

    // Every header the user can see in a list is a word of his, never a field name.
    const QRegularExpression nombreInterno("^[A-Z0-9_]+$");
    auto cabecerasVisibles = [](QAbstractItemView* vista) {
        QStringList out;
        auto* tabla = qobject_cast<QTableView*>(vista);
        for (int c = 0; tabla && c < tabla->model()->columnCount(); ++c)
            if (!tabla->isColumnHidden(c))
                out << tabla->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    QStringList vistas;
    for (MultiColumnCombo* c : {b->CBB_PLAN, b->CBB_GRUPO, b->CBB_BALANCE, b->CBB_BAL_PROYECTOS})
        vistas += cabecerasVisibles(c->view());
    mensajes::responder(Boton::No);
    auto* p = abrePlanes("");
    ASSERT_NE(p, nullptr);
    for (int c = 0; c < 3; ++c)
        vistas << p->GRD_Planes->text(0, c);
    p->Arbol_MenuPlan->setCurrentItem(p->Arbol_MenuPlan->node("C2|101|1|2"));
    QString tipoMostrado;
    ventanas_modales::guion([&](QWidget* ventana) {
        auto* w = qobject_cast<VentanaElementoPlan*>(ventana);
        ASSERT_NE(w, nullptr);
        vistas += cabecerasVisibles(w->CBB_Tipo_Ctas->view());
        tipoMostrado = w->CBB_Tipo_Ctas->currentText();
        tipoMostrado += u'|' + w->CBB_Tipo_Ctas->columnValue(1);
        w->CB_SALIR->click();
    });
    p->MNU_Agregar_Click();
    for (const QString& h : vistas)
        EXPECT_FALSE(nombreInterno.match(h).hasMatch()) << h.toStdString();
    EXPECT_TRUE(vistas.contains("Descripción"));
    // The account type's box shows its description, not its one-letter code.
    ASSERT_FALSE(tipoMostrado.isEmpty());
    EXPECT_EQ(tipoMostrado.section(u'|', 0, 0), tipoMostrado.section(u'|', 1));

    // Deleting a model: the question's default answer is "No".
    b->CBB_BALANCE->selectByKey("BAL_TRABAJO");
    b->CBB_BALANCE_Change();
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    b->CB_EliminarBal->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB", "CODIGO = 'BAL_TRABAJO'"), 1);
}
