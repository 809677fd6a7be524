#include "projects/NARO_FR_ALTA_PROYECTO_2.h"

#include "core/catalogo_columnas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/combos.h"
#include "core/usuario.h"
#include "datos_proyectos.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/alta_proyecto.h"
#include "projects/herencia_proyecto.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

void registrarVentanas_projects();

namespace {

// Parents of the client 901: 980 with the user reference system 77, 981 without reference system, 982
// deleted once the project window has listed it.
class OpcionesPadre : public BaseProyectos {
protected:
    void SetUp() override
    {
        BaseProyectos::SetUp();
        sesionDeVentana();
        con().ejecuta(
            "INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, CODIGO, DESCRIPCION) VALUES (77, 'S77', 'SISTEMA 77')");
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, ID_SISTEMA_REF) VALUES "
            "(980, 'CON', 901, 77), (981, 'SIN', 901, NULL), (982, 'BORRADO', 901, 0)");
        ventana = new NARO_FR_ALTA_PROYECTO;
        ventana->show();
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 982");
    }
    void TearDown() override
    {
        delete ventana;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM USU_SISTEMAS_REFERENCIAS WHERE ID = 77");
        BaseProyectos::TearDown();
    }

    // Chooses the parent as the window's combo holds it and answers the dialog.
    QPointer<NARO_FR_ALTA_PROYECTO_2> dialogo(const QString& padre)
    {
        ventana->CBB_PROYECTOS->setCurrentIndex(ventana->CBB_PROYECTOS->findKey(padre));
        QPointer<NARO_FR_ALTA_PROYECTO_2> d = new NARO_FR_ALTA_PROYECTO_2(ventana);
        d->show();
        return d;
    }
    static bool abierto(const QPointer<NARO_FR_ALTA_PROYECTO_2>& d) { return d && d->isVisible(); }

    QPointer<NARO_FR_ALTA_PROYECTO> ventana;
};

TEST_F(OpcionesPadre, AceptarSegunOpcionYRespuesta)
{
    struct Caso {
        const char* padre;
        int opcion;
        bool plan;
        std::optional<Boton> respuesta;
        bool sigueAbierto;
        int tipo;
        int traerPlan;
        QString sistema, dinamicos;
        bool bloqueados;
        QStringList mensajes;
    };
    const QString pregunta =
        "Si activa esta opcion se desactivara el sistema de referencia del proyecto ¿Desea continuar?";
    const Caso casos[] = {
        {"980", 3, false, Boton::Si, false, 3, 0, "77", "0", true, {pregunta}},
        {"980", 4, true, Boton::Si, false, 4, -1, "77", "1", true, {pregunta}},
        {"980", 1, false, Boton::Si, false, 1, 0, "77", "1", true, {pregunta}},
        {"980", 2, false, Boton::No, true, 0, 0, "0", "1", false, {pregunta}},
        {"980", 0, true, std::nullopt, false, 0, 0, "0", "1", false, {}},
        {"982", 1, false, Boton::Si, true, 0, 0, "0", "1", false, {pregunta, "No se ha localizado el proyecto :982"}},
        {"981", 1, true, Boton::Si, false, 0, 0, "0", "1", false, {pregunta}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.padre << " opcion " << c.opcion);
        mensajes::limpiar();
        Pon_Valor_Combo(ventana->CBB_SIS_REF, "0");
        Pon_Valor_Combo(ventana->CBB_DOC_DINAMICOS, "1");
        ventana->Tipo_Herencia = 0;
        ventana->Traer_Plan = 0;
        QPointer<NARO_FR_ALTA_PROYECTO_2> d = dialogo(c.padre);
        d->OPT[c.opcion]->setChecked(true);
        d->opt_Plan_Contable->setChecked(c.plan);
        if (c.respuesta)
            mensajes::responder(*c.respuesta);
        d->CB_Aceptar->click();
        EXPECT_EQ(abierto(d), c.sigueAbierto);
        EXPECT_EQ(ventana->Tipo_Herencia, c.tipo);
        EXPECT_EQ(ventana->Traer_Plan, c.traerPlan);
        EXPECT_EQ(ventana->CBB_SIS_REF->value(), c.sistema);
        EXPECT_EQ(ventana->CBB_DOC_DINAMICOS->value(), c.dinamicos);
        EXPECT_EQ(ventana->CBB_SIS_REF->isEnabled(), !c.bloqueados);
        EXPECT_EQ(ventana->CBB_DOC_DINAMICOS->isEnabled(), !c.bloqueados);
        EXPECT_EQ(mensajes::textos(), c.mensajes);
        delete d;
    }
}

// The parent's read failing (a connection on no database) goes to the error handler; answered "Ignorar",
// the dialogue stays open with nothing inherited and never claims the parent is missing.
TEST_F(OpcionesPadre, LecturaFallidaDelPadreNoHereda)
{
    QPointer<NARO_FR_ALTA_PROYECTO_2> d = dialogo("980");
    d->OPT[1]->setChecked(true);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);  // not every error of the kind
    Conexion sinBase;
    sinBase.abrir(parametrosServidor());
    std::swap(G_Conexion, sinBase);
    d->CB_Aceptar->click();
    std::swap(G_Conexion, sinBase);
    EXPECT_TRUE(abierto(d));
    EXPECT_EQ(ventana->Tipo_Herencia, 0);
    EXPECT_TRUE(ventana->CBB_SIS_REF->isEnabled());
    ASSERT_EQ(mensajes::mostrados().size(), 3) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(mensajes::mostrados()[1].titulo, "Control de Errores ");
    EXPECT_TRUE(mensajes::mostrados()[1].texto.contains("1046")) << mensajes::textos()[1].toStdString();
    EXPECT_TRUE(mensajes::mostrados()[1].texto.contains("CB_Aceptar_Click"));
    delete d;
}

TEST_F(OpcionesPadre, OpcionesEnPantallaEnSuOrden)
{
    QPointer<NARO_FR_ALTA_PROYECTO_2> d = dialogo("980");
    EXPECT_EQ(d->windowTitle(), "Traer sistema de carpetas");
    EXPECT_TRUE(d->OPT[0]->isChecked());
    QList<int> orden{0, 1, 2, 3, 4};
    std::sort(orden.begin(), orden.end(), [&](int a, int b) { return d->OPT[a]->y() < d->OPT[b]->y(); });
    EXPECT_EQ(orden, (QList<int>{0, 1, 4, 2, 3}));
    EXPECT_LT(d->OPT[3]->y(), d->opt_Plan_Contable->y());
    delete d;
}

// Cancel after an acceptance gives up the parent and its plan: the new project gets the chosen template plan.
TEST_F(OpcionesPadre, CancelarTrasAceptarDejaElPlanDeLaPlantilla)
{
    QPointer<NARO_FR_ALTA_PROYECTO_2> d = dialogo("980");
    d->OPT[4]->setChecked(true);
    d->opt_Plan_Contable->setChecked(true);
    mensajes::responder(Boton::Si);
    d->CB_Aceptar->click();
    ASSERT_EQ(ventana->Traer_Plan, -1);

    d = dialogo("980");
    d->CB_CANCELAR->click();
    EXPECT_FALSE(abierto(d));
    EXPECT_EQ(ventana->CBB_PROYECTOS->value(), "");
    EXPECT_EQ(ventana->Tipo_Herencia, 0);
    EXPECT_EQ(ventana->Traer_Plan, 0);
    EXPECT_FALSE(ventana->CBB_SIS_REF->isEnabled());  // the acceptance's lock stays

    QTest::keyClicks(ventana->TB_PROYECTO, "hijo");
    for (auto [combo, clave] : {std::pair{ventana->CB_ANIO_AUDITADO, "2009"},
                                {ventana->CBB_AUDITOR, "901"},
                                {ventana->CBB_CLIENTE, "901"},
                                {ventana->CBB_PLAN_CONTABLE, "PRU_PLAN"}}) {
        combo->setCurrentIndex(combo->findKey(clave));
        emit combo->activated(combo->currentIndex());
    }
    ventana->CB_GRABAR->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString id = G_Id_Seleccionado;
    ASSERT_FALSE(id.isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(
        campo("SELECT CONCAT_WS('|', U.PROYECTO_PADRE, P.CODIGO) FROM PRO_CON_PLANES_CONTABLES P JOIN USU_PROYECTOS U "
              "ON U.ID = P.ID_PROYECTO WHERE U.ID = ?",
              {id}),
        "0|PRU_PLAN");
}

// Bringing the parent's plan shows the parent's plan in the window, fixed: it is the plan the project will
// hold. A parent whose team the user is not in is refused before anything is asked, the dialogue open.
TEST_F(OpcionesPadre, PlanDelPadreYEquipoDelPadre)
{
    con().ejecuta("UPDATE USU_PROYECTOS SET PLAN_CONTABLE_INICIAL = 'PRU_OTRO', SOCIO = 902 WHERE ID = 980");
    Pon_Valor_Combo(ventana->CBB_PLAN_CONTABLE, "PRU_PLAN");
    QPointer<NARO_FR_ALTA_PROYECTO_2> d = dialogo("980");
    d->OPT[4]->setChecked(true);
    d->opt_Plan_Contable->setChecked(true);
    mensajes::responder(Boton::Si);
    d->CB_Aceptar->click();
    EXPECT_FALSE(abierto(d));
    EXPECT_EQ(ventana->CBB_PLAN_CONTABLE->value(), "PRU_OTRO");
    EXPECT_FALSE(ventana->CBB_PLAN_CONTABLE->isEnabled());

    d = dialogo("980");
    d->CB_Aceptar->click();  // nothing from the parent: the plan is the user's to choose again
    EXPECT_TRUE(ventana->CBB_PLAN_CONTABLE->isEnabled());
    EXPECT_EQ(ventana->Traer_Plan, 0);

    const CLS_USUARIO antes = G_Usuario;
    G_Usuario.ID = "901";
    G_Usuario.NIVEL = 3;
    mensajes::limpiar();
    d = dialogo("980");
    d->OPT[3]->setChecked(true);
    d->CB_Aceptar->click();
    G_Usuario = antes;
    EXPECT_TRUE(abierto(d));
    EXPECT_EQ(mensajes::textos(), QStringList{alta_proyecto::kPadreDeOtroEquipo});
    EXPECT_EQ(ventana->Tipo_Herencia, 0);
    EXPECT_TRUE(ventana->CBB_SIS_REF->isEnabled());
    delete d;
}

// Opened by name, the dialogue belongs to the project window that asks for it.
TEST_F(OpcionesPadre, PorNombreSobreLaVentanaDelProyecto)
{
    registrarVentanas_projects();
    herencia_proyecto::ponCopiaHerencia({});
    WindowRegistry::instance().track(ventana, "NARO_FR_ALTA_PROYECTO");
    QPointer<QWidget> d = WindowRegistry::instance().create("NARO_FR_ALTA_PROYECTO_2");
    ASSERT_NE(qobject_cast<NARO_FR_ALTA_PROYECTO_2*>(d.data()), nullptr);
    EXPECT_EQ(d->parentWidget(), ventana.data());
    EXPECT_TRUE(qobject_cast<QDialog*>(d.data())->isModal());
    delete d;
}

TEST_F(OpcionesPadre, AyudaDelProyectoPadre)
{
    ventana->BN_AYUDA_PRO_PADRE->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const mensajes::Mensaje m = mensajes::mostrados().first();
    EXPECT_EQ(m.texto.split("\r\n"),
              (QStringList{"Herramienta para auditorias sucesivas.",
                           " Si el proyecto que ahora esta creando tiene un antecesor del que quiere traer datos,",
                           " señale aqui el nombre de ese proyecto y los datos que quiere traer."}));
    EXPECT_EQ(m.icono, Icono::Informacion);
    EXPECT_EQ(m.titulo, TITULO_VELMO);
}

}  // namespace
