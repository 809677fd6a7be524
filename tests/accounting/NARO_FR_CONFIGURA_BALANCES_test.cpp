#include "plan_prueba.h"

#include "accounting/NARO_FR_CONFIGURA_BALANCES.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

void registrarVentanas_accounting();

using namespace modelos_balance;
using V = NARO_FR_CONFIGURA_BALANCES;

namespace {

class Configurador : public PlanPrueba {
protected:
    void SetUp() override
    {
        PlanPrueba::SetUp();
        registrarVentanas_accounting();
        G_Proyecto.Plan_Contable_Inicial = "PT";
    }
    void TearDown() override
    {
        delete ventana_;
        reiniciaSesion();
        PlanPrueba::TearDown();
    }
    V* abrir(const QString& parametro)
    {
        delete ventana_;
        G_Parametros_Menu = parametro;
        ventana_ = qobject_cast<V*>(WindowRegistry::instance().create("NARO_FR_CONFIGURA_BALANCES"));
        return ventana_;
    }
    QStringList filasDelGrid()
    {
        QStringList out;
        for (int r = 1; r < ventana_->GRID_BAL->rows(); ++r) {
            QStringList c;
            for (int k = 0; k < V::kColumnas; ++k)
                c << ventana_->GRID_BAL->text(r, k);
            out << c.join(',');
        }
        return out;
    }
    static Linea linea(const char* p, const char* l, int nivel) { return Linea{p, "1", l, nivel}; }
    V* ventana_ = nullptr;
};

}  // namespace

TEST_F(Configurador, PlantillaComoUnUsuario)
{
    crearPlan(false);
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->op_Generico->isChecked());
    EXPECT_EQ(v->CBB_PLAN->columnValue(2), "PT");
    EXPECT_EQ(v->CBB_GRUPO->columnValue(2), "G1");
    EXPECT_EQ(v->GRID_BAL->gridModel()->column(V::cSumBloque).comboList, "100(1)\tInmovilizado|101(1)\tTesoreria");
    EXPECT_TRUE(v->CB_Copiar_Desde_Proyecto->isEnabled());

    // A new model of two lines, the first from a block, the second a formula over it.
    v->TB_Balance->setText(" bal1 ");
    v->TB_DESCRIPCION->setText("Balance uno");
    v->CB_NUEVA_LINEA->click();
    v->CB_NUEVA_LINEA->click();
    v->GRID_BAL_Click(1, V::cNivel1);
    v->GRID_BAL->setText(1, V::cSumBloque, "100(1)");
    v->GRID_BAL_Click(1, V::cNivel3);  // level 3 keeps the block
    v->GRID_BAL_Click(1, V::cCtaPyG);
    v->GRID_BAL_Click(2, V::cNivel0);
    v->GRID_BAL->setText(2, V::cFormula, "1101");
    const QStringList editadas = filasDelGrid();
    EXPECT_EQ(editadas, QStringList({"1,1,01,0,0,0,1,,100(1),,,-1", "1,1,02,1,0,0,0,,,1101,,"}));
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿Generar nuevo modelo de balance:BAL1?"});
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'BAL1' AND ID_PROYECTO = -999"), 2);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET",
                          "CONCATENADO = '1101' AND SUMARIA_II = '100' AND BLOQUE = 1 "
                          "AND NIVEL = 3 AND CTA_PYG = 1"),
              1);
    EXPECT_EQ(v->CBB_BALANCE->columnValue(2), "BAL1");
    EXPECT_EQ(v->GRID_BAL->rows(), 1);

    // Loading shows the stored lines again.
    v->CBB_Cargar->click();
    EXPECT_EQ(filasDelGrid(), QStringList({"1,1,01,,,,1,,100(1),,,-1", "1,1,02,1,,,,,,1101,,0"}));

    // A system-locked template can be saved only under another code.
    con().ejecuta("UPDATE USU_CON_BALANCES_CAB SET BLOQUEO_SISTEMA = 1 WHERE CODIGO = 'BAL1'");
    v->CBB_GRUPO_Change();
    EXPECT_TRUE(v->chk_Bloqueo->isChecked());
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    v->TB_Balance->setText("bal1  ");
    v->TB_Balance_KeyUp();
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    v->TB_Balance->setText("BAL2");
    v->TB_Balance_KeyUp();
    EXPECT_TRUE(v->CB_GRABAR->isEnabled());
}

TEST_F(Configurador, BorradoMiraElCodigoEscrito)
{
    crearPlan(false);
    const Ambito plantillas = modelos_balance::ambito("", 0);
    guardar(con(), plantillas, "PT", "G1", "FIJO", "", std::nullopt, {linea("1", "01", 0)});
    guardar(con(), plantillas, "PT", "G1", "LIBRE", "", std::nullopt, {linea("1", "01", 0)});
    con().ejecuta("UPDATE USU_CON_BALANCES_CAB SET BLOQUEO_SISTEMA = 1 WHERE CODIGO = 'FIJO'");
    auto* v = abrir("");
    v->CBB_BALANCE->selectByKey("LIBRE");
    v->CBB_BALANCE_Change();
    EXPECT_TRUE(v->CB_EliminarBal->isEnabled());

    struct Caso {
        const char* tecleado;
        bool borra;
        const char* ultimo;
    };
    const Caso casos[] = {{"fijo", false, "Balance bloqueado por sistema."},
                          {"LIBRE", true, "¿Eliminar modelo de balance (genérico) :LIBRE?"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        v->CBB_BALANCE->selectByKey("LIBRE");
        v->TB_Balance->setText(c.tecleado);
        v->CB_EliminarBal->click();
        EXPECT_EQ(mensajes::textos().last(), c.ultimo);
        EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB", "CODIGO = " + con().literal(normalizaCodigo(c.tecleado))),
                  c.borra ? 0 : 1);
    }
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'LIBRE'"), 0);
}

TEST_F(Configurador, ProyectoYCopiaAPlantillas)
{
    crearPlan(false);
    crearPlan(true);
    G_Proyecto.ID = "77";
    G_Proyecto.Descripcion = "Auditoría 2026";
    const Ambito proyecto = modelos_balance::ambito("PROYECTO", 77);
    Linea pyg{"1", "1", "01", 3};
    pyg.sumariaBloque = "100(1)";
    pyg.ctaPyg = true;
    guardar(con(), proyecto, "PT", "G1", "BP", "Del proyecto", std::nullopt, {pyg});
    guardar(con(), proyecto, "PT", "G1", kModeloSistema, "", std::nullopt, {linea("1", "01", 0)});

    auto* v = abrir("PROYECTO");
    EXPECT_TRUE(v->op_Proyecto->isChecked());
    EXPECT_FALSE(v->CB_Copiar_Desde_Proyecto->isEnabled());
    v->CBB_BALANCE->selectByKey(kModeloSistema);
    v->CBB_BALANCE_Change();
    v->CB_EliminarBal->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"No es posible eliminar modelos de balance de sistema."});
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_CAB", "CODIGO = " + con().literal(kModeloSistema)), 1);

    // In the templates, the project's model is copied under a free code with its result line.
    const Ambito plantillas = modelos_balance::ambito("", 0);
    guardar(con(), plantillas, "PT", "G1", "BP", "Ya está", std::nullopt, {linea("1", "01", 0)});
    v = abrir("");
    v->CBB_BAL_PROYECTOS->selectByKey("BP");
    mensajes::limpiar();
    mensajes::responderTexto(QStringLiteral("BP"));
    mensajes::responderTexto(QStringLiteral(" bp2 "));
    v->CB_Copiar_Desde_Proyecto->click();
    EXPECT_EQ(mensajes::preguntas().size(), 2);
    EXPECT_EQ(mensajes::textos().size(), 2);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'BP2' AND ID_PROYECTO = -999 AND CTA_PYG = 1"), 1);
    EXPECT_EQ(v->CBB_BALANCE->columnValue(2), "BP2");
}

TEST_F(Configurador, EscapeVaciaSoloTextoYBloque)
{
    crearPlan(false);
    auto* v = abrir("");
    v->CB_NUEVA_LINEA->click();
    for (int c : {V::cDescripcion, V::cSumBloque, V::cFormula})
        v->GRID_BAL->setText(1, c, "x");
    for (int c : {V::cDescripcion, V::cSumBloque, V::cFormula}) {
        v->GRID_BAL->setCurrentCell(1, c);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(v->GRID_BAL, &escape);
    }
    EXPECT_EQ(filasDelGrid(), QStringList{"1,1,01,,,,,,,x,,"});

    // "Ordenar" sorts pages as numbers; each line takes its cells along.
    v->CB_NUEVA_LINEA->click();
    v->CB_NUEVA_LINEA->click();
    const char* paginas[] = {"10", "9", "2"};
    for (int r = 1; r <= 3; ++r) {
        v->GRID_BAL->setText(r, V::cPagina, paginas[r - 1]);
        v->GRID_BAL_Click(r, V::cNivel0 + r);
    }
    v->CB_Ordenar->click();
    EXPECT_EQ(filasDelGrid(), QStringList({"2,1,03,0,0,0,1,,,,,", "9,1,02,0,0,1,0,,,,,", "10,1,01,0,1,0,0,,,x,,"}));
    v->CB_ELIMINAR_LINEA->click();
    v->CB_ELIMINAR_LINEA->click();
    v->CB_ELIMINAR_LINEA->click();
    EXPECT_EQ(v->GRID_BAL->rows(), 1);
    v->CB_ELIMINAR_LINEA->click();  // nothing left to remove
    mensajes::limpiar();
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Sin lineas de balance."});
}

// With no model chosen the buttons that work on one say what is missing instead of doing nothing.
TEST_F(Configurador, BotonesSinModeloElegidoLoDicen)
{
    crearPlan(false);
    auto* v = abrir("");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->CBB_BALANCE->rows(), 0);
    ASSERT_EQ(v->CBB_BAL_PROYECTOS->rows(), 0);
    const int filas = v->GRID_BAL->rows();
    struct Caso {
        QPushButton* boton;
        const char* mensaje;
    };
    const Caso casos[] = {
        {v->CBB_Cargar, "Seleccione en la lista el modelo de balance que desea cargar."},
        {v->CB_EliminarBal, "Cargue o escriba el código del modelo de balance que desea eliminar."},
        {v->CB_Copiar_Desde_Proyecto, "Seleccione en la lista el modelo de balance de proyecto que desea copiar."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes::limpiar();
        ASSERT_TRUE(c.boton->isEnabled());
        c.boton->click();
        EXPECT_EQ(mensajes::textos(), QStringList({QString::fromUtf8(c.mensaje)}));
        EXPECT_EQ(v->GRID_BAL->rows(), filas);
    }
}

// Lines typed into a model are unsaved until "Guardar": closing, "Salir", choosing another model, loading and
// "Nuevo balance" ask first, No (the default) keeping the lines and the list's choice; a refused save keeps
// the mark, a save clears it.
TEST_F(Configurador, LineasTecleadasNoSePierdenSinPreguntar)
{
    crearPlan(false);
    const Ambito plantillas = modelos_balance::ambito("", 0);
    guardar(con(), plantillas, "PT", "G1", "UNO", "Uno", std::nullopt, {linea("1", "01", 0)});
    guardar(con(), plantillas, "PT", "G1", "DOS", "Dos", std::nullopt, {linea("1", "01", 0)});
    auto* v = abrir("");
    v->show();
    v->CBB_BALANCE->selectByKey("UNO");
    emit v->CBB_BALANCE->activated(v->CBB_BALANCE->currentIndex());
    mensajes::limpiar();
    v->CBB_Cargar->click();
    ASSERT_TRUE(mensajes::textos().isEmpty()) << "nothing typed yet";
    v->CB_NUEVA_LINEA->click();
    v->GRID_BAL->setText(2, V::cDescripcion, "Línea nueva");  // no level: the save's checks refuse it
    const QStringList tecleadas = filasDelGrid();
    const QString cerrar = "Tiene cambios sin grabar, ¿seguro que desea cerrar sin grabar los cambios?";
    const QString otro = "Tiene cambios sin grabar, ¿seguro que desea cambiar de modelo sin grabar los cambios?";
    const int uno = v->CBB_BALANCE->currentIndex();

    struct Caso {
        const char* como;
        std::function<void()> hace;
        QString pregunta;
    };
    const Caso casos[] = {
        {"Salir", [v] { v->CB_SALIR->click(); }, cerrar},
        {"close box", [v] { v->close(); }, cerrar},
        {"main window", [v] { v->Cerrar_Ventana_Pregunta(); }, cerrar},
        {"another model",
         [v] {
             v->CBB_BALANCE->selectByKey("DOS");
             emit v->CBB_BALANCE->activated(v->CBB_BALANCE->currentIndex());
         },
         otro},
        {"Nuevo balance", [v] { v->CB_NuevoBal->click(); }, otro},
        {"Cargar", [v] { v->CBB_Cargar->click(); },
         "Tiene cambios sin grabar, ¿seguro que desea cargar el modelo sin grabar los cambios?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        mensajes::limpiar();
        c.hace();  // unanswered: the box's default button
        QApplication::processEvents();
        ASSERT_EQ(mensajes::textos(), QStringList{c.pregunta});
        EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(filasDelGrid(), tecleadas);
        EXPECT_EQ(v->CBB_BALANCE->currentIndex(), uno);
        EXPECT_EQ(v->TB_Balance->text(), "UNO");
    }

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();  // refused by the checks: still unsaved
    EXPECT_EQ(mensajes::textos().size(), 1);
    mensajes::limpiar();
    v->CB_SALIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{cerrar});
    EXPECT_TRUE(v->isVisible());

    v->GRID_BAL_Click(2, V::cNivel1);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Modificar modelo de balance:UNO?"});
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", "COD_BALANCE = 'UNO'"), 2);
    mensajes::limpiar();
    v->CBB_BALANCE->selectByKey("DOS");
    emit v->CBB_BALANCE->activated(v->CBB_BALANCE->currentIndex());
    EXPECT_TRUE(mensajes::textos().isEmpty()) << "saved: nothing to lose";
    EXPECT_EQ(v->TB_Balance->text(), "DOS");
    v->CB_SALIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(v->isVisible());
}
