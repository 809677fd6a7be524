#include "plan_prueba.h"

#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_MODIF_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_PLANES_CONTABLES.h"
#include "accounting/elementos_plan.h"
#include "accounting/modelos_balance.h"
#include "accounting/revision_plan.h"
#include "admin/administradores_prueba.h"
#include "core/conexion.h"
#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

void registrarVentanas_accounting();

namespace {

class VentanaPlanes : public PlanPrueba {
protected:
    void SetUp() override
    {
        PlanPrueba::SetUp();
        registrarVentanas_accounting();
        G_Usuario.Perfil = "1";
    }

    void TearDown() override
    {
        delete ventana_;
        reiniciaSesion();
        PlanPrueba::TearDown();
    }

    NARO_FR_PLANES_CONTABLES* abrir(const QString& parametro)
    {
        G_Parametros_Menu = parametro;
        ventana_ =
            qobject_cast<NARO_FR_PLANES_CONTABLES*>(WindowRegistry::instance().create("NARO_FR_PLANES_CONTABLES"));
        return ventana_;
    }

    // The template plans "PS" and "PT", the window shown on the first by code ("PS"), its review declined.
    NARO_FR_PLANES_CONTABLES* abrirConDosPlanes();

    QTreeWidgetItem* nodo(const QString& clave) { return ventana_->Arbol_MenuPlan->node(clave); }

    // The tree as "parent text > text" lines, without the review folders and what they hold.
    QStringList estructura()
    {
        QStringList out;
        Tree* t = ventana_->Arbol_MenuPlan;
        for (int i = 1; i <= t->nodeCount(); ++i) {
            QTreeWidgetItem* n = t->nodeAt(i);
            QTreeWidgetItem* arriba = n;
            while (arriba->parent())
                arriba = arriba->parent();
            const QString raiz = Tree::key(arriba);
            if (raiz == "C8888" || raiz == "C7777")
                continue;
            out << (n->parent() ? n->parent()->text(0) : QString()) + " > " + n->text(0);
        }
        out.sort();
        return out;
    }

    // Fills the element window that the menu handler is about to show, then saves it.
    template <class V>
    void alAbrir(const QString& codigo, const QString& nombre)
    {
        ventanas_modales::guion([=](QWidget* ventana) {
            auto* w = qobject_cast<V*>(ventana);
            ASSERT_NE(w, nullptr);
            w->TB_Cuenta_Cta->setText(codigo);
            w->TX_NOMBRE->setText(nombre);
            w->CB_GRABAR->click();
        });
    }

    NARO_FR_PLANES_CONTABLES* ventana_ = nullptr;
};

}  // namespace

TEST_F(VentanaPlanes, PlantillasComoUnUsuario)
{
    const auto c = crearPlan(false);
    crearPlan(true);  // the project's copy never shows among the templates
    mayor(c, "", 0, "600", "Ventas");
    auxiliar(c, "600", "60000001", "Venta uno");
    mensajes::responder(Boton::Si);  // review the plan
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GRD_Planes->rows(), 2);
    EXPECT_EQ(v->LB_Plan->text(), "PT");
    EXPECT_EQ(v->TB_Codigo_Grupo->text(), "G1");
    EXPECT_EQ(mensajes::textos().count(revision_plan::kConProblemas), 1);
    ASSERT_NE(nodo("C3|600|1"), nullptr);
    EXPECT_EQ(nodo("C3|600|1")->parent(), nodo("C8888"));

    // Drag the unclassified ledger account onto a sub-schedule: its link row is stored, its auxiliary
    // account moves with it.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->Arbol_MenuPlan_DragDrop(nodo("C3|600|1"), nodo("C2|100|1|1"));
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_DET", "CUENTA = '600' AND CODIGO = '100' AND BLOQUE = 1"), 1);
    EXPECT_EQ(nodo("C3|600|1")->parent(), nodo("C2|100|1|1"));
    EXPECT_EQ(nodo("F4|60000001|1")->parent(), nodo("C3|600|1"));

    // A refused move says why and writes nothing.
    mensajes::limpiar();
    v->Arbol_MenuPlan_DragDrop(nodo("F4|43000001|1"), nodo("C2|101|1|2"));
    EXPECT_EQ(mensajes::textos(), QStringList{"Las cuentas auxiliares solo se pueden incluir en cuentas de mayor"});

    // Add a ledger account under a sub-schedule from the context menu, then re-code it.
    v->Arbol_MenuPlan->setCurrentItem(nodo("C2|101|1|2"));
    alAbrir<NARO_FR_ALTA_SIS_CUEN_EN_PROY>("610", "Nueva's 10%");
    v->MNU_Agregar_Click();
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "CODIGO = '610' AND DESCRIPCION = 'Nueva''s 10%'"), 1);
    const QString clave610 = "C3|610|" + QString::number(v->Cont_Nod_Mayor);
    ASSERT_NE(nodo(clave610), nullptr);
    v->Arbol_MenuPlan->setCurrentItem(nodo(clave610));
    alAbrir<NARO_FR_MODIF_SIS_CUEN_EN_PROY>("611", "Cambiada");
    v->MNU_Modificar_Click();
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_DET", "CUENTA = '611'"), 1);
    EXPECT_NE(nodo("C3|611|" + clave610.section('|', 2)), nullptr);

    // Delete an auxiliary account; a lead schedule with children is refused.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->Arbol_MenuPlan->setCurrentItem(nodo("F4|43000002|2"));
    v->MNU_ELIMINAR_Click();
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "CODIGO = '43000002'"), 0);
    EXPECT_EQ(nodo("F4|43000002|2"), nullptr);
    v->Arbol_MenuPlan->setCurrentItem(nodo("C1|10|1"));
    v->MNU_ELIMINAR_Click();
    EXPECT_TRUE(
        mensajes::textos().contains("Esta sumaria no se puede borrar ya que tiene cuentas relacionadas, "
                                    "borre dichas cuentas antes de eliminarla"));

    // Reloading from the tables gives the tree the user built.
    const QStringList antes = estructura();
    mensajes::responder(Boton::No);
    v->Carga_Cuentas();
    EXPECT_EQ(estructura().join('\n').toStdString(), antes.join('\n').toStdString());
    EXPECT_TRUE(antes.contains("101(1) Tesoreria > 611 Cambiada"));
    EXPECT_TRUE(antes.contains("100(1) Inmovilizado > 600 Ventas"));
}

TEST_F(VentanaPlanes, ProyectoConSuPlanYLosBloqueos)
{
    crearPlan(false);
    const auto c = crearPlan(true);
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Plan_Contable_Inicial = "PT";
    mensajes::responder(Boton::No);
    auto* v = abrir("PROYECTO");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->Modo_Proyecto());
    EXPECT_TRUE(v->CB_EMAIL->isHidden());
    EXPECT_EQ(v->LB_Plan->text(), "PT");
    EXPECT_EQ(v->TB_Codigo_Plan->text(), "PT");
    EXPECT_EQ(v->TB_Agno_Plan->text(), "2007");
    EXPECT_EQ(v->TB_Descripcion_Plan->text(), "Plan de prueba");
    EXPECT_EQ(v->LB_TOT_CTAS->text(), "8");
    EXPECT_EQ(v->contexto().tablas.cuentas, "PRO_CON_CUENTAS_CONTABLES");

    // Clicking the ACTIVO mark of the default group leaves the plan without one.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // review the reloaded tree: nothing to file
    v->GRD_Grupos_Click(1, 1);
    EXPECT_EQ(mensajes::textos().last(), revision_plan::kSinProblemas);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_GRUPOS", "ID_PROYECTO = 77 AND POR_DEFECTO = 1"), 0);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS", "ID_PROYECTO = -999 AND POR_DEFECTO = 1"), 1);

    // The project's copy carries the project lock, and the system lock of the template it came from:
    // neither refuses a change to the project's own plan (the deletion is asked and declined here).
    con().ejecuta(
        "UPDATE PRO_CON_PLANES_CONTABLES SET BLOQUEO_PROYECTO = 1, BLOQUEO_SISTEMA = 1 WHERE ID_PROYECTO = 77");
    delete ventana_;
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v = abrir("PROYECTO");
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v->Arbol_MenuPlan->setCurrentItem(nodo("F4|43000001|1"));
    v->MNU_ELIMINAR_Click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().startsWith("¿Seguro que desea borrar la "))
        << mensajes::textos().first().toStdString();

    // A plan locked by a user refuses every tree change.
    con().ejecuta("UPDATE PRO_CON_PLANES_CONTABLES SET BLOQUEO_USU_TODOS = 1 WHERE ID_PROYECTO = 77");
    delete ventana_;
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v = abrir("PROYECTO");
    const auto antes = estado(c);
    v->Arbol_MenuPlan->setCurrentItem(nodo("F4|43000001|1"));
    v->MNU_ELIMINAR_Click();
    v->Arbol_MenuPlan_DragDrop(nodo("F4|43000001|1"), nodo("C3|572|3"));
    v->MNU_Agregar_Click();
    EXPECT_EQ(mensajes::textos().count("Este plan contable esta bloqueado para cualquier modificación"), 3);
    EXPECT_EQ(estado(c), antes);
}

// A ledger account of a project plan re-coded so that the journal's accounts no longer begin with it: the
// lead schedules would lose those lines, so the window asks first, with No as the default.
TEST_F(VentanaPlanes, RecodificarUnMayorQueSacaApuntesDeLasSumariasPreguntaAntes)
{
    crearPlan(false);
    const auto c = crearPlan(true);
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Plan_Contable_Inicial = "PT";
    int id = 0;
    for (const auto& [proyecto, cuenta] :
         {std::pair{77, "43000001"}, {77, "43000001"}, {77, "4310001"}, {77, "5720001"}, {78, "43000009"}})
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
            "VALUES (?, ?, 2009, 1, ?, 10.00)",
            {++id, proyecto, cuenta});
    mensajes::responder(Boton::No);
    auto* v = abrir("PROYECTO");
    ASSERT_NE(v, nullptr);
    const auto antes = estado(c);
    const QString pregunta =
        "Hay 2 apuntes del diario de este proyecto en cuentas que empiezan por 430 y no por 431: "
        "con el nuevo código dejarán de contar en las sumarias del grupo. ¿Modificar la cuenta "
        "igualmente?";

    // Declined, nothing is written; the window then asks before the typed code goes with it.
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    mensajes::responder(Boton::Si);
    v->Arbol_MenuPlan->setCurrentItem(nodo("C3|430|1"));
    alAbrir<NARO_FR_MODIF_SIS_CUEN_EN_PROY>("431", "Clientes");
    v->MNU_Modificar_Click();
    ASSERT_EQ(mensajes::mostrados().size(), 2);
    EXPECT_EQ(mensajes::mostrados().first().texto, pregunta);
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
    EXPECT_EQ(mensajes::mostrados().last().texto, kPreguntaCerrarSinGrabar);
    EXPECT_EQ(mensajes::mostrados().last().porDefecto, Boton::No);
    EXPECT_EQ(estado(c), antes);

    // Yes re-codes it.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    alAbrir<NARO_FR_MODIF_SIS_CUEN_EN_PROY>("431", "Clientes");
    v->MNU_Modificar_Click();
    EXPECT_EQ(mensajes::textos(), QStringList({pregunta, "La Cta./Ref ha sido modificada."}));
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_II_DET", "ID_PROYECTO = 77 AND CUENTA = '431'"), 1);

    // A shorter code the lines still begin with asks nothing.
    mensajes::limpiar();
    v->Arbol_MenuPlan->setCurrentItem(nodo("C3|572|3"));
    alAbrir<NARO_FR_MODIF_SIS_CUEN_EN_PROY>("57", "Bancos");
    v->MNU_Modificar_Click();
    EXPECT_EQ(mensajes::textos(), QStringList{"La Cta./Ref ha sido modificada."});
}

// A plan element typed and not saved: "Salir" and the close box ask first, No (the default) keeping the
// window with what was typed; nothing typed, they close at once.
TEST_F(VentanaPlanes, ElementoTecleadoNoSePierdeSinPreguntar)
{
    crearPlan(false);
    crearPlan(true);
    G_Proyecto.ID = QString::number(kProyecto);
    G_Proyecto.Plan_Contable_Inicial = "PT";
    mensajes::responder(Boton::No);
    NARO_FR_PLANES_CONTABLES* v = abrir("PROYECTO");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(nodo("C3|430|1"), nullptr);
    v->Arbol_MenuPlan->setCurrentItem(nodo("C3|430|1"));
    for (const bool tecleado : {false, true}) {
        SCOPED_TRACE(tecleado ? "typed" : "as loaded");
        QPointer<NARO_FR_MODIF_SIS_CUEN_EN_PROY> w = qobject_cast<NARO_FR_MODIF_SIS_CUEN_EN_PROY*>(
            WindowRegistry::instance().create("NARO_FR_MODIF_SIS_CUEN_EN_PROY"));
        ASSERT_TRUE(w && w->Cargada());
        w->show();
        ASSERT_EQ(w->TX_NOMBRE->text(), "Clientes");
        mensajes::limpiar();
        if (tecleado) {
            w->TX_NOMBRE->setText("Clientes nacionales");
            for (const auto cierra : {+[](QWidget* x) { x->findChild<QPushButton*>("CB_SALIR")->click(); },
                                      +[](QWidget* x) { x->close(); }}) {
                mensajes::limpiar();
                cierra(w);
                ASSERT_TRUE(w);
                EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
                EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->TX_NOMBRE->text(), "Clientes nacionales");
            }
            mensajes::limpiar();
            mensajes::responder(Boton::Si);
        }
        w->CB_SALIR->click();
        EXPECT_EQ(mensajes::textos().size(), tecleado ? 1 : 0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << "closed";
    }
    EXPECT_EQ(contarFilas("PRO_CON_CUENTAS_CONTABLES", "DESCRIPCION = 'Clientes nacionales'"), 0);
}

TEST_F(VentanaPlanes, CopiaYBorraDesdeLosBotones)
{
    crearPlan(false);
    mensajes::responder(Boton::No);
    auto* v = abrir("proyecto");  // only the exact word chooses the project's tables
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->Modo_Proyecto());
    v->chk_Copia_Plan->click();
    EXPECT_EQ(v->TB_Agno_Plan->text(), "2007");
    v->TB_Codigo_Plan->setText("PC");
    v->TB_Descripcion_Plan->setText("Copia");
    mensajes::responder(Boton::No);  // the copied plan's review
    v->CB_GRABAR_Plan->click();
    EXPECT_EQ(v->GRD_Planes->rows(), 3);
    EXPECT_EQ(v->LB_Plan->text(), "PC");
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PC'"), 5);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // delete the copy
    mensajes::responder(Boton::No);  // the next plan's review
    v->CB_Eliminar_Plan->click();
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PC'"), 0);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PT'"), 5);
    EXPECT_EQ(v->GRD_Planes->rows(), 2);
}

TEST_F(VentanaPlanes, AuxiliarAbreConElCodigoDelMayor)
{
    crearPlan(false);
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    v->Arbol_MenuPlan->setCurrentItem(nodo("C3|572|3"));
    NARO_FR_ALTA_SIS_CUEN_EN_PROY alta;
    EXPECT_TRUE(alta.Cargada());
    EXPECT_EQ(alta.tipo(), elementos_plan::Tipo::Auxiliar);
    EXPECT_EQ(alta.TB_Cuenta_Cta->text(), "572");
    alta.TB_Cuenta_Cta->setFocus();
    alta.TB_Cuenta_Cta->end(false);
    QKeyEvent borrar(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(alta.TB_Cuenta_Cta, &borrar);
    EXPECT_EQ(alta.TB_Cuenta_Cta->text(), "572");

    // The root names no element to modify.
    v->Arbol_MenuPlan->setCurrentItem(v->Arbol_MenuPlan->nodeAt(1));
    mensajes::limpiar();
    v->MNU_Modificar_Click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Primero deberá seleccionar una cuenta con el botón izquierdo del ratón"});
}

TEST_F(VentanaPlanes, LosCambiosVanAlGrupoQueMuestraElArbol)
{
    const auto c = crearPlan(false);
    con().ejecuta("UPDATE USU_CON_SUMARIA_GRUPOS SET POR_DEFECTO = 0 WHERE ID_PROYECTO = -999");
    planes_contables::guardarGrupo(con(), c.tablas, "PT", planes_contables::kIdPlantillas, "G2");
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    // In template mode a click on another group shows its code but keeps the tree of the first one.
    v->GRD_Grupos_Click(2, 0);
    EXPECT_EQ(v->TB_Codigo_Grupo->text(), "G2");
    ASSERT_NE(nodo("C1|10|1"), nullptr);
    v->Arbol_MenuPlan->setCurrentItem(v->Arbol_MenuPlan->nodeAt(1));
    alAbrir<NARO_FR_ALTA_SIS_CUEN_EN_PROY>("20", "Pasivo");
    v->MNU_Agregar_Click();
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_CAB", "CODIGO = '20' AND COD_GRUPO = 'G1'"), 1);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_CAB", "CODIGO = '20' AND COD_GRUPO = 'G2'"), 0);
}

TEST_F(VentanaPlanes, MovimientoQueNoSeGrabaNoMueveElArbol)
{
    crearPlan(false);
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    // The auxiliary account went away behind the window's back: its move cannot be stored.
    con().ejecuta("DELETE FROM USU_CON_CUENTAS_CONTABLES WHERE CODIGO = '43000001'");
    const QStringList antes = estructura();
    mensajes::limpiar();
    mensajes::responder(Boton::Si);       // move it
    mensajes::responder(Boton::Ignorar);  // the error handler's answer
    v->Arbol_MenuPlan_DragDrop(nodo("F4|43000001|1"), nodo("C3|572|3"));
    ASSERT_GE(mensajes::textos().size(), 2);
    EXPECT_TRUE(mensajes::textos()[1].contains("Grabar_Nodo"));
    EXPECT_EQ(estructura(), antes);
    EXPECT_EQ(nodo("F4|43000001|1")->parent(), nodo("C3|430|1"));
}

// The group typed in "Nom. grupo:" along with a new plan is saved with it, as the plan's active group;
// a plan saved without one gets none.
TEST_F(VentanaPlanes, GrupoEscritoConUnPlanNuevoSeGraba)
{
    struct Caso {
        const char* plan;
        const char* grupo;
        long grupos;
    };
    const Caso casos[] = {{"PN", "GN", 1}, {"PS", "", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.plan);
        delete ventana_;
        auto* v = abrir("");
        ASSERT_NE(v, nullptr);
        v->CB_Nuevo_Plan->click();
        ASSERT_TRUE(v->TB_Codigo_Grupo->isEnabled());
        v->TB_Codigo_Plan->setText(c.plan);
        v->TB_Agno_Plan->setText("2007");
        v->TB_Descripcion_Plan->setText("Plan nuevo");
        v->TB_Codigo_Grupo->setText(c.grupo);
        v->CB_GRABAR_Plan->click();
        const QString donde = QStringLiteral("COD_PLAN = '%1' AND ID_PROYECTO = -999").arg(c.plan);
        EXPECT_EQ(
            contarFilas("USU_CON_PLANES_CONTABLES", QStringLiteral("CODIGO = '%1' AND ID_PROYECTO = -999").arg(c.plan)),
            1);
        EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS", donde), c.grupos);
        EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS",
                              donde + QStringLiteral(" AND CODIGO = '%1' AND POR_DEFECTO = 1").arg(c.grupo)),
                  c.grupos);
    }
}

namespace {

// A second template plan "PS", so that another plan can be chosen in the list.
void segundoPlan()
{
    G_Conexion.ejecuta(
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO) VALUES "
        "('PS', '2007', 'Segundo plan', -999)");
}

QString nombreGuardado(const QString& codigo)
{
    const Recordset rs = G_Conexion.consulta(
        "SELECT NOMBRE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO = ? AND AGNO = '2007' AND ID_PROYECTO = -999",
        {codigo});
    return rs.Eof() ? QString() : rs.Fields(0).toString();
}

}  // namespace

NARO_FR_PLANES_CONTABLES* VentanaPlanes::abrirConDosPlanes()
{
    crearPlan(false);
    segundoPlan();
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    if (v)
        v->show();
    return v;
}

// Every field of the plan is typed work (the user lock too): each way out of the plan asks first, with No by
// default, and No keeps the window on the same plan with what was typed.
TEST_F(VentanaPlanes, LoTecleadoEnElPlanPreguntaAntesDePerderse)
{
    auto* v = abrirConDosPlanes();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->LB_Plan->text(), "PS");  // the first plan by code
    ASSERT_TRUE(v->VPF_SEMAFORO.isEmpty()) << "loading marks nothing";
    struct Salida {
        const char* como;
        QString pregunta;
        std::function<void()> sale;
    };
    const Salida salidas[] = {
        {"Salir", kPreguntaCerrarSinGrabar, [v] { v->CB_SALIR->click(); }},
        {"close box", kPreguntaCerrarSinGrabar, [v] { v->close(); }},
        {"otro plan", Pregunta_Descarte("cambiar de plan"), [v] { v->GRD_Planes->setCurrentCell(2, 0); }},
        {"Nuevo", Pregunta_Descarte("empezar uno nuevo"), [v] { v->CB_Nuevo_Plan->click(); }},
    };
    const std::pair<const char*, std::function<void()>> ediciones[] = {
        {"descripción", [v] { v->TB_Descripcion_Plan->setText("Descripción tecleada"); }},
        {"bloqueo", [v] { v->opt_Usuario_Plan->click(); }},
    };
    for (const auto& [que, edita] : ediciones) {
        edita();
        const QString descripcion = v->TB_Descripcion_Plan->text();
        const bool bloqueo = v->opt_Usuario_Plan->isChecked();
        for (const Salida& s : salidas) {
            SCOPED_TRACE(std::string(que) + " / " + s.como);
            mensajes::limpiar();
            s.sale();  // unanswered: the question's default
            QApplication::processEvents();
            ASSERT_EQ(mensajes::textos(), QStringList{s.pregunta});
            EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(v->LB_Plan->text(), "PS");
            EXPECT_EQ(v->GRD_Planes->row(), 1);
            EXPECT_EQ(v->TB_Descripcion_Plan->text(), descripcion);
            EXPECT_EQ(v->opt_Usuario_Plan->isChecked(), bloqueo);
        }
        v->TB_Descripcion_Plan->setText("Segundo plan");
        if (v->opt_Usuario_Plan->isChecked())
            v->opt_Usuario_Plan->click();
        EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty()) << "back to what was read";
    }
    // Yes lets the other plan come, and what was typed goes.
    v->TB_Descripcion_Plan->setText("Descripción tecleada");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);  // the next plan's review
    v->GRD_Planes->setCurrentCell(2, 0);
    EXPECT_EQ(v->LB_Plan->text(), "PT");
    EXPECT_EQ(v->TB_Descripcion_Plan->text(), "Plan de prueba");
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(nombreGuardado("PS"), "Segundo plan");
}

// Another plan clicked with the mouse over typed work, and No: the list shows chosen the plan whose fields
// are on screen, not the one clicked, so the buttons act on the plan the user sees.
TEST_F(VentanaPlanes, OtroPlanConElRatonYNoDejaElegidoElPlanQueSeEdita)
{
    auto* v = abrirConDosPlanes();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->LB_Plan->text(), "PS");
    v->TB_Descripcion_Plan->setText("Descripción tecleada");
    Grid* g = v->GRD_Planes;
    const QRect otra = g->visualRect(g->model()->index(2 - g->fixedRows(), 0));
    ASSERT_TRUE(otra.isValid());
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, otra.center());
    EXPECT_EQ(mensajes::textos(), QStringList{Pregunta_Descarte("cambiar de plan")});
    EXPECT_EQ(v->LB_Plan->text(), "PS");
    EXPECT_EQ(v->TB_Descripcion_Plan->text(), "Descripción tecleada");
    EXPECT_EQ(g->row(), 1);
    const auto elegida = [g](int fila) {
        return g->selectionModel()->isSelected(g->model()->index(fila - g->fixedRows(), 0));
    };
    EXPECT_TRUE(elegida(1));
    EXPECT_FALSE(elegida(2)) << "the plan clicked looks chosen while the fields show the other";
}

// "Nuevo" with the code and year of a stored plan refuses the save: the stored plan keeps its name and
// locks, and the window keeps what was typed, marked.
TEST_F(VentanaPlanes, NuevoConElCodigoDeOtroPlanNoLoReemplaza)
{
    crearPlan(false);
    con().ejecuta("UPDATE USU_CON_PLANES_CONTABLES SET BLOQUEO_USU_TODOS = 1 WHERE CODIGO = 'PT'");
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    v->CB_Nuevo_Plan->click();
    v->TB_Codigo_Plan->setText("PT");
    v->TB_Agno_Plan->setText("2007");
    v->TB_Descripcion_Plan->setText("Plan que pisaría");
    mensajes::limpiar();
    v->CB_GRABAR_Plan->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Ya existe el plan contable PT (2007): no se ha grabado nada.\r\n\r\n"
                                              "Para cambiarlo, selecciónelo en la lista."});
    EXPECT_EQ(nombreGuardado("PT"), "Plan de prueba");
    EXPECT_EQ(contarFilas("USU_CON_PLANES_CONTABLES", "CODIGO = 'PT' AND BLOQUEO_USU_TODOS = 1"), 1);
    EXPECT_EQ(v->TB_Descripcion_Plan->text(), "Plan que pisaría");
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
}

// A plan locked by the system (the shipped general plans every project takes its plan from) is refused by
// "Eliminar" at once, with no question whose "Sí" would then be refused: it stays with its accounts. The
// server's check refuses it too, to a caller that never asked the window.
TEST_F(VentanaPlanes, UnPlanBloqueadoPorVelmoNoSeElimina)
{
    const auto c = crearPlan(false);
    con().ejecuta("UPDATE USU_CON_PLANES_CONTABLES SET BLOQUEO_SISTEMA = 1 WHERE CODIGO = 'PT' AND ID_PROYECTO = -999");
    mensajes::responder(Boton::No);
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->opt_Sistema_Plan->isChecked());
    const auto antes = estado(c);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_Eliminar_Plan->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El plan contable PT (2007) está bloqueado por Velmo y no se puede eliminar."});
    EXPECT_EQ(nombreGuardado("PT"), "Plan de prueba");
    EXPECT_EQ(estado(c), antes);
    EXPECT_THROW(planes_contables::eliminarPlan(con(), c.tablas, planes_contables::kIdPlantillas, "PT", "2007"),
                 planes_contables::PlanRechazado);
    EXPECT_EQ(estado(c), antes);
}

// Two administrators, each on his own account, on one plan: Ana's window read it, Eva saved it since. Ana's
// save of the plan, of one of its elements and of one of its balance models is refused naming Eva, with
// nothing written; Ana's window keeps what she typed.
TEST_F(VentanaPlanes, DosUsuariosSobreElMismoPlan)
{
    const auto c = crearPlan(false);
    modelos_balance::guardar(con(), modelos_balance::ambito({}, 0), "PT", "G1", "BM", "Modelo", std::nullopt,
                             {{"1", "1", "01", 0, "Activo", "", "", ""}});
    Conexion ana = administradores_prueba::alta(941, "PRUNANA", "Ana");
    Conexion eva = administradores_prueba::alta(942, "PRUNEVA", "Eva");
    const administradores_prueba::EnSesion sesionDeAna(ana, 941, 942);  // the windows are Ana's
    const QString eva_ = "El usuario Eva Prueba (PRUNEVA) ha grabado cambios en ";

    mensajes::responder(Boton::No);
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->LB_Plan->text(), "PT");
    // What Ana's element window and her balance configurator read.
    const elementos_plan::Elemento mayorLeido =
        *elementos_plan::leer(G_Conexion, c, elementos_plan::Tipo::Mayor, "C3|430|1", "C2|100|1|1");
    const modelos_balance::Ambito plantillas = modelos_balance::ambito({}, 0);
    const QByteArray modeloLeido = modelos_balance::huellaModelo(G_Conexion, plantillas, "PT", "G1", "BM");

    // Eva saves the three.
    planes_contables::guardarPlanConGrupo(eva, c.tablas, {"PT", "2007", "Plan de Eva"}, {},
                                          planes_contables::huellaPlan(eva, c.tablas, -999, "PT", "2007"));
    elementos_plan::Elemento deEva = mayorLeido;
    deEva.descripcion = "Clientes de Eva";
    ASSERT_EQ(
        elementos_plan::modificar(eva, c, elementos_plan::Tipo::Mayor, "C3|430|1", "C2|100|1|1", deEva, mayorLeido),
        QString());
    modelos_balance::guardar(eva, plantillas, "PT", "G1", "BM", "Modelo de Eva", std::nullopt,
                             {{"1", "1", "01", 0, "Activo", "", "1101", ""}}, modeloLeido);

    // Ana's plan, through her window.
    v->TB_Descripcion_Plan->setText("Plan de Ana");
    mensajes::limpiar();
    v->CB_GRABAR_Plan->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_EQ(mensajes::textos().first(),
              eva_ +
                  "el plan contable PT (2007) después de que usted lo abriera.\r\n\r\nNo se ha grabado nada: "
                  "vuelva a seleccionarlo para ver lo que hay ahora.");
    EXPECT_EQ(nombreGuardado("PT"), "Plan de Eva");
    EXPECT_EQ(v->TB_Descripcion_Plan->text(), "Plan de Ana");
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());

    // Ana's element and model, as her windows save them.
    elementos_plan::Elemento deAna = mayorLeido;
    deAna.descripcion = "Clientes de Ana";
    EXPECT_EQ(elementos_plan::modificar(G_Conexion, c, elementos_plan::Tipo::Mayor, "C3|430|1", "C2|100|1|1", deAna,
                                        mayorLeido),
              eva_ +
                  "esta Cta./Ref después de que usted la abriera.\r\n\r\nNo se ha grabado nada: cierre la ventana "
                  "y vuelva a abrirla para ver lo que hay ahora.");
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "CODIGO = '430' AND DESCRIPCION = 'Clientes de Eva'"), 1);
    try {
        modelos_balance::guardar(G_Conexion, plantillas, "PT", "G1", "BM", "Modelo de Ana", std::nullopt,
                                 {{"1", "1", "01", 0, "Activo", "", "", ""}}, modeloLeido);
        ADD_FAILURE() << "el modelo de Eva se ha pisado";
    } catch (const modelos_balance::ModeloRechazado& e) {
        EXPECT_EQ(e.error().descripcion, eva_ +
                                             "el modelo de balance BM después de que usted lo cargara.\r\n\r\n"
                                             "No se ha grabado nada: vuelva a cargarlo para ver lo que hay ahora.");
    }
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'BM' AND FORMULA = '1101'"), 1);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB", "CODIGO = 'BM' AND DESCRIPCION = 'Modelo de Eva'"), 1);
}
