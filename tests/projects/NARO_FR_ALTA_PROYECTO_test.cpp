#include "projects/NARO_FR_ALTA_PROYECTO.h"

#include "admin/administradores_prueba.h"
#include "core/interfaces/miembros_proyecto.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "datos_proyectos.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "projects/alta_proyecto.h"
#include "projects/proyectos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

// The main window as the project window reaches it: by name, through its VentanaPrincipal.
class PrincipalDePrueba : public QWidget, public VentanaPrincipal {
    Q_OBJECT
public:
    QStringList llamadas;
    void Carga_Proyecto_Completo(int p) override { llamadas << QString("Carga_Proyecto_Completo(%1)").arg(p); }
    void Carga_Proyectos_Usuario(int p) override { llamadas << QString("Carga_Proyectos_Usuario(%1)").arg(p); }
    void Recarga_Menu() override { llamadas << "Recarga_Menu"; }
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override { llamadas << "Cargar_Sistema_Referencia"; }
};

namespace {

class VentanaProyecto : public BaseProyectos {
protected:
    void SetUp() override
    {
        BaseProyectos::SetUp();
        sesionDeVentana();
        principal = new PrincipalDePrueba;
        WindowRegistry::instance().track(principal, "NARO_FR_MENU");
    }
    void TearDown() override
    {
        delete principal;
        G_Id_Seleccionado.clear();
        BaseProyectos::TearDown();
    }

    static void elige(MultiColumnCombo* c, const QString& clave)
    {
        c->setCurrentIndex(c->findKey(clave));
        emit c->activated(c->currentIndex());
    }
    static void cierraPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PrincipalDePrueba* principal = nullptr;
};

TEST_F(VentanaProyecto, NuevoProyectoComoLoHaceUnUsuario)
{
    // The current-project entry with no project current creates one.
    G_Parametros_Menu = "ABRIR_ACTIVO";
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    EXPECT_EQ(v->LB_ID_PROYECTO->text(), "");
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(v->DT_CIERRE->date(), QDate(hoy.month() <= 7 ? hoy.year() - 1 : hoy.year(), 12, 31));
    EXPECT_FALSE(NARO_FR_ALTA_PROYECTO::tieneFecha(v->DT_EMISION_INFORME));
    EXPECT_EQ(v->CBB_DOC_DINAMICOS->value(), "1");
    EXPECT_EQ(v->CBB_ESTADO->value(), "0");
    EXPECT_EQ(v->CBB_PROYECTOS->currentText(), "Sin proyecto padre");
    EXPECT_EQ(v->CBB_SIS_REF->value(), "0");
    EXPECT_TRUE(v->CBB_SIS_REF->isEnabled());
    // the installation's own 2007 chart is proposed: no plan carries the conventional code "2007_GENERAL"
    EXPECT_EQ(v->CBB_PLAN_CONTABLE->value(), "PGC2007");
    EXPECT_EQ(v->CB_ANIO_AUDITADO->rows(), 51);
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());

    QTest::keyClicks(v->TB_PROYECTO, "ventana1");
    QTest::keyClicks(v->TB_HONORARIOS, "1.234,50");
    EXPECT_EQ(v->TB_HONORARIOS->text(), "1234,50");
    elige(v->CB_ANIO_AUDITADO, "2009");
    elige(v->CBB_AUDITOR, "901");
    elige(v->CBB_CLIENTE, "901");
    elige(v->CBB_PLAN_CONTABLE, "PRU_PLAN");
    elige(v->CBB_DOC_DINAMICOS, "0");
    EXPECT_EQ(v->CBB_CLIENTE->currentText(), "CLIENTE SA");

    // A member as the picker appends him: green, permitted; double-clicks cycle the three states.
    v->MGR_PERMISOS->addItem("901\tUsu901 Prueba\tSOCIO\t \t0\t3");
    v->MGR_PERMISOS->addItem("902\tUsu902 Prueba\tGERENTE\t \t0\t4");
    EXPECT_EQ(v->MGR_PERMISOS->cellStyle(0, 3).back.value_or(QColor()), QColor(0, 160, 0));
    for (int c : {1, 2})  // name and profile read whole, the longest profile's name included
        EXPECT_LE(v->MGR_PERMISOS->fontMetrics().horizontalAdvance("ADMINISTRADOR") + 8,
                  v->MGR_PERMISOS->columnWidthTwips(c) / 15);
    v->MGR_PERMISOS->setCurrentCell(1, 1);
    QStringList estados;
    for (int i = 0; i < 3; ++i) {
        emit v->MGR_PERMISOS->dblClick();
        estados << v->MGR_PERMISOS->text(1, 4);
    }
    EXPECT_EQ(estados, (QStringList{"1", "2", "0"}));
    EXPECT_TRUE(v->Hay_Cambios());
    emit v->MGR_PERMISOS->dblClick();
    emit v->MGR_PERMISOS->dblClick();
    EXPECT_EQ(v->MGR_PERMISOS->cellStyle(1, 3).back.value_or(QColor()), QColor(200, 0, 0));

    v->CB_GRABAR->click();
    cierraPendientes();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(mensajes::textos(), QStringList{"El proyecto se ha grabado."}) << "the save says so";
    const QString id = G_Id_Seleccionado;
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', CODIGO, FACT_EUROS, EJERCICIO_AUDITADO, AUDITOR, CLIENTE, "
                    "USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, USUARIOS_PERMITIDOS_PERFIL) FROM USU_PROYECTOS "
                    "WHERE ID = ?",
                    {id}),
              "VENTANA1|1234.50|2009|901|901|901$902|0$2$|3$4");
    EXPECT_EQ(menusDe(id.toInt(), "901"), (QSet<int>{99001, 99002}));
    EXPECT_TRUE(menusDe(id.toInt(), "902").isEmpty());
    // The fixture's two dynamic documents and the shipped ones of the built-in reference system.
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = " + id),
              contarFilas("USU_DOCUMENTOS", "TIPO_DOC = 2 AND SISTEMA = 1"));
    EXPECT_EQ(principal->llamadas, (QStringList{"Carga_Proyecto_Completo(0)", "Recarga_Menu"}));

    // Reopened, the card says the dynamic documents were generated, as they were.
    G_Parametros_Menu.clear();
    G_Id_Seleccionado = id;
    QPointer<NARO_FR_ALTA_PROYECTO> otra = new NARO_FR_ALTA_PROYECTO;
    EXPECT_EQ(otra->CBB_DOC_DINAMICOS->value(), "0");
    EXPECT_EQ(otra->CBB_DOC_DINAMICOS->currentText(), "SI");
    EXPECT_FALSE(otra->CBB_DOC_DINAMICOS->isEnabled());
    delete otra;
}

TEST_F(VentanaProyecto, AbiertoDesdeElMenuEditaElProyectoActual)
{
    alta_proyecto::Alta a = altaNueva("ACTIVO");
    a.equipo = {miembro("901", "1")};
    a.ficha.memo1 = "nota";
    const int id = alta_proyecto::grabar(con(), a).id;
    ASSERT_GT(id, 0);
    G_Proyecto.ID = QString::number(id);
    G_Parametros_Menu = "ABRIR_ACTIVO";
    G_Id_Seleccionado = "77";
    // A project without closing date opens with none shown and is saved without one.
    con().ejecuta("UPDATE USU_PROYECTOS SET FECHA_CIERRE = NULL WHERE ID = ?", {id});

    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    EXPECT_EQ(G_Id_Seleccionado, QString::number(id));
    EXPECT_EQ(v->LB_ID_PROYECTO->text(), QString::number(id));
    EXPECT_EQ(v->TB_PROYECTO->text(), "ACTIVO");
    EXPECT_EQ(v->CB_ANIO_AUDITADO->value(), "2009");
    EXPECT_EQ(v->CBB_CLIENTE->value(), "901");
    EXPECT_FALSE(v->CBB_SIS_REF->isEnabled());
    EXPECT_FALSE(v->CBB_DOC_DINAMICOS->isEnabled());
    EXPECT_EQ(v->CBB_DOC_DINAMICOS->value(), "1") << "created without its dynamic documents";
    ASSERT_EQ(v->MGR_PERMISOS->rows(), 1);
    EXPECT_EQ(v->MGR_PERMISOS->text(0, 4), "1");
    EXPECT_EQ(v->MGR_PERMISOS->cellStyle(0, 3).back.value_or(QColor()), QColor(230, 200, 0));
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());

    v->TB_DESCRIPCION->setText("otra descripción");
    v->TB_MEMO_1->clear();
    v->CB_GRABAR->click();
    cierraPendientes();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(
        campo("SELECT CONCAT_WS('|', DESCRIPCION, MEMO1, USUARIOS_PERMITIDOS_TIPO) FROM USU_PROYECTOS WHERE ID = ?",
              {id}),
        "OTRA DESCRIPCIÓN||1$");
    EXPECT_EQ(campo("SELECT COALESCE(FECHA_CIERRE, 'sin fecha') FROM USU_PROYECTOS WHERE ID = ?", {id}), "sin fecha");
    EXPECT_EQ(principal->llamadas, (QStringList{QString("Carga_Proyectos_Usuario(%1)").arg(id), "Recarga_Menu"}));
}

// Two users on one project card, Ana in the window and Eva in her own session, each on the account her
// login opens: the window saves only over the card it read. Eva's save in between is kept, nothing of this
// window is written, the window stays open with what was typed and the refusal names Eva.
TEST_F(VentanaProyecto, LaFichaQueOtraSesionGraboNoSeSobrescribe)
{
    Conexion ana = administradores_prueba::alta(907, "PRUPANA", "Ana");
    Conexion otra = administradores_prueba::alta(908, "PRUPEVA", "Eva");
    std::swap(G_Conexion, ana);  // the window is Ana's
    struct Vuelta {
        Conexion& ana;
        ~Vuelta()
        {
            std::swap(G_Conexion, ana);
            administradores_prueba::retira(G_Conexion, 907, 908);
        }
    } vuelta{ana};
    alta_proyecto::Alta a = altaNueva("ACTIVO");
    a.equipo = {miembro("901", "1")};
    const int id = alta_proyecto::grabar(con(), a).id;
    ASSERT_GT(id, 0);
    G_Proyecto.ID = QString::number(id);
    G_Parametros_Menu = "ABRIR_ACTIVO";

    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    ASSERT_EQ(v->TB_PROYECTO->text(), "ACTIVO");
    v->TB_DESCRIPCION->setText("descripción de esta ventana");

    // Eva's card, read and saved in her own session.
    const std::optional<proyectos::Cargado> suya = proyectos::cargar(otra, id);
    ASSERT_TRUE(suya);
    alta_proyecto::Alta b = altaNueva("ACTIVO");
    b.ficha = suya->ficha;
    b.ficha.memo1 = "nota del gerente";
    b.equipo = {miembro("901", "1")};
    b.idProyecto = QString::number(id);
    b.usuariosIniciales = suya->usuariosIniciales;
    b.leida = suya->huella;
    ASSERT_EQ(alta_proyecto::grabar(otra, b).fin, alta_proyecto::Fin::Grabado);

    mensajes::limpiar();
    v->CB_GRABAR->click();
    cierraPendientes();
    ASSERT_FALSE(v.isNull()) << "the window stays with what was typed";
    EXPECT_EQ(mensajes::textos(), QStringList{alta_proyecto::textoProyectoCambiado("El usuario Eva Prueba (PRUPEVA)")});
    EXPECT_EQ(v->TB_DESCRIPCION->text(), "descripción de esta ventana");
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', DESCRIPCION, MEMO1) FROM USU_PROYECTOS WHERE ID = ?", {id}),
              campo("SELECT CONCAT_WS('|', ?, 'nota del gerente')", {suya->ficha.descripcion}));

    // Opened again, the card shows the other's save and saves over it.
    v->VPF_SEMAFORO.clear();
    delete v;
    v = new NARO_FR_ALTA_PROYECTO;
    v->TB_DESCRIPCION->setText("descripción de esta ventana");
    mensajes::limpiar();
    v->CB_GRABAR->click();
    cierraPendientes();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', DESCRIPCION, MEMO1) FROM USU_PROYECTOS WHERE ID = ?", {id}),
              "DESCRIPCIÓN DE ESTA VENTANA|nota del gerente");
}

// The team picker reaches the window only through MiembrosProyecto: a member it adds is painted as
// permitted and makes the window ask before closing; the member ids are what it checks for repeats.
TEST_F(VentanaProyecto, MiembrosQueAnadeElSelectorDeEquipo)
{
    NARO_FR_ALTA_PROYECTO v;
    MiembrosProyecto& equipo = v;
    EXPECT_FALSE(equipo.esMiembro("901"));
    equipo.anadeMiembro("901\tUsu901 Prueba\tSOCIO\t \t0\t3");
    EXPECT_TRUE(equipo.esMiembro("901"));
    EXPECT_FALSE(equipo.esMiembro("90"));
    ASSERT_EQ(v.MGR_PERMISOS->rows(), 1);
    EXPECT_EQ(v.MGR_PERMISOS->text(0, 5), "3");
    EXPECT_EQ(v.MGR_PERMISOS->cellStyle(0, 3).back.value_or(QColor()), QColor(0, 160, 0));
    EXPECT_TRUE(v.Hay_Cambios());
}

// Removing a member ("Borrar") is an unsaved change as adding one is: closing the window must ask.
TEST_F(VentanaProyecto, MiembroQuitadoEsUnCambio)
{
    NARO_FR_ALTA_PROYECTO v;
    MiembrosProyecto& equipo = v;
    equipo.anadeMiembro("901\tUsu901 Prueba\tSOCIO\t \t0\t3");
    equipo.anadeMiembro("902\tUsu902 Prueba\tGERENTE\t \t1\t4");
    v.VPF_SEMAFORO.clear();
    v.MGR_PERMISOS->setCurrentCell(0, 1);
    v.CB_BORRAR->click();
    ASSERT_EQ(v.MGR_PERMISOS->rows(), 1);
    EXPECT_EQ(v.MGR_PERMISOS->text(0, 0), "902");
    EXPECT_EQ(v.MGR_PERMISOS->text(0, 4), "1");
    EXPECT_TRUE(v.Hay_Cambios());
}

// A main window that cannot take the refresh is reported, not skipped in silence; the save stands.
TEST_F(VentanaProyecto, PrincipalSinLaInterfazLoDice)
{
    delete principal;
    principal = nullptr;
    QWidget otra;
    WindowRegistry::instance().track(&otra, "NARO_FR_MENU");
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->TB_PROYECTO->setText("SININTERFAZ");
    elige(v->CB_ANIO_AUDITADO, "2009");
    elige(v->CBB_AUDITOR, "901");
    elige(v->CBB_CLIENTE, "901");
    elige(v->CBB_PLAN_CONTABLE, "PRU_PLAN");
    v->CB_GRABAR->click();
    cierraPendientes();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "CODIGO = 'SININTERFAZ'"), 1);
    EXPECT_TRUE(mensajes::textos().contains("La ventana NARO_FR_MENU no admite esta operación."));
}

TEST_F(VentanaProyecto, MarcasDeCambioYCierre)
{
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    const QColor gris(0xDD, 0xDD, 0xDD);

    QTest::keyClicks(v->TB_PROYECTO, "x");
    EXPECT_EQ(v->VPF_SEMAFORO, "$TB_PROYECTO$#");
    EXPECT_EQ(v->colorGrabar(), kColorGrabarConCambios);
    QTest::keyClick(v->TB_PROYECTO, Qt::Key_Backspace);
    EXPECT_EQ(v->VPF_SEMAFORO, "");
    EXPECT_EQ(v->colorGrabar(), gris);

    const QDate cierre = v->DT_CIERRE->date();
    v->DT_CIERRE->setDate(cierre.addDays(-1));
    EXPECT_EQ(v->VPF_SEMAFORO, "$DT_CIERRE$#");
    v->DT_CIERRE->setDate(cierre);
    EXPECT_EQ(v->VPF_SEMAFORO, "");
    EXPECT_EQ(v->colorGrabar(), kColorGrabarSinCambios);

    // Passing through a list without choosing, an empty one included, changes nothing; a chosen value
    // marks it until the list shows its loaded value again.
    const QColor normal = v->CBB_CLIENTE->palette().color(QPalette::Base);
    v->Perder_Foco(v->CBB_CLIENTE);
    v->Perder_Foco(v->CBB_PROVINCIA);
    EXPECT_EQ(v->VPF_SEMAFORO, "");
    EXPECT_EQ(v->CBB_CLIENTE->palette().color(QPalette::Base), normal);
    const int cliente = v->CBB_CLIENTE->currentIndex();
    elige(v->CBB_CLIENTE, "901");
    v->Perder_Foco(v->CBB_CLIENTE);
    EXPECT_EQ(v->VPF_SEMAFORO, "$CBB_CLIENTE$#");
    EXPECT_EQ(v->CBB_CLIENTE->palette().color(QPalette::Base), kColorCampoCambiado);
    v->CBB_CLIENTE->setCurrentIndex(cliente);
    v->Perder_Foco(v->CBB_CLIENTE);
    EXPECT_EQ(v->VPF_SEMAFORO, "");
    EXPECT_EQ(v->CBB_CLIENTE->palette().color(QPalette::Base), normal);
    elige(v->CBB_CLIENTE, "901");
    v->Perder_Foco(v->CBB_CLIENTE);
    EXPECT_EQ(v->VPF_SEMAFORO, "$CBB_CLIENTE$#");

    // Amount fields never take a typed full stop.
    QTest::keyClicks(v->TB_NEGOCIO_ENTIDAD, "1.000,5");
    EXPECT_EQ(v->TB_NEGOCIO_ENTIDAD->text(), "1000,5");

    mensajes::responder(Boton::No);
    EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    ASSERT_FALSE(v.isNull());
    mensajes::responder(Boton::Si);
    v->CB_SALIR->click();
    cierraPendientes();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(mensajes::textos(), (QStringList{kPreguntaCerrarSinGrabar, kPreguntaCerrarSinGrabar}));
    EXPECT_EQ(contarFilas("USU_PROYECTOS"), 0);
}

// Leaving a filled-in new project whose save was just refused (no auditor), by the exit button or by the
// close button of the window's frame in the main window: nothing is checked, the close question alone is
// asked, with No preselected; No keeps the window with what was typed, Yes closes it, nothing stored.
TEST_F(VentanaProyecto, SalirDeUnProyectoNuevoSoloPregunta)
{
    struct Caso {
        const char* via;
        void (*sal)(NARO_FR_ALTA_PROYECTO*);
        Boton respuesta;
        bool sigueAbierta;
    };
    const auto salir = [](NARO_FR_ALTA_PROYECTO* v) { v->CB_SALIR->click(); };
    const auto barraDeTitulo = [](NARO_FR_ALTA_PROYECTO* v) {
        qobject_cast<QMdiSubWindow*>(v->parentWidget())->close();
    };
    const Caso casos[] = {
        {"Salir", salir, Boton::No, true},
        {"Salir", salir, Boton::Si, false},
        {"barra de titulo", barraDeTitulo, Boton::No, true},
        {"barra de titulo", barraDeTitulo, Boton::Si, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.via) + (c.respuesta == Boton::Si ? " / Si" : " / No"));
        QMdiArea mdi;
        QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
        mdi.addSubWindow(v);
        mdi.show();
        QTest::keyClicks(v->TB_PROYECTO, "AUD25");
        QTest::keyClicks(v->TB_DESCRIPCION, "Auditoria 2025");
        elige(v->CBB_CLIENTE, "901");
        elige(v->CB_ANIO_AUDITADO, "2025");
        v->CB_GRABAR->click();
        ASSERT_FALSE(v.isNull());
        ASSERT_FALSE(mensajes::textos().isEmpty());  // the refused save said why

        mensajes::limpiar();
        mensajes::responder(c.respuesta);
        c.sal(v);
        cierraPendientes();
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].texto, kPreguntaCerrarSinGrabar);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
        EXPECT_EQ(!v.isNull(), c.sigueAbierta);
        if (v) {
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(v->TB_PROYECTO->text(), "AUD25");
            EXPECT_EQ(v->CBB_CLIENTE->value(), "901");
        }
        mensajes::limpiar();
    }
    EXPECT_EQ(contarFilas("USU_PROYECTOS"), 0);

    // Nothing typed: either way closes at once.
    for (const Caso& c : casos) {
        QMdiArea mdi;
        QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
        mdi.addSubWindow(v);
        mdi.show();
        c.sal(v);
        cierraPendientes();
        EXPECT_TRUE(v.isNull()) << c.via;
    }
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(VentanaProyecto, BloqueosAlCargar)
{
    const int padre = alta_proyecto::grabar(con(), altaNueva("PADRE")).id;
    alta_proyecto::Alta hijo = altaNueva("HIJO");
    hijo.ficha.padre = QString::number(padre);
    const int id = alta_proyecto::grabar(con(), hijo).id;
    ASSERT_GT(id, padre);

    G_Id_Seleccionado = QString::number(id);
    G_Servidor_Activo = "SERVIDOR_LOCAL";
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    G_Servidor_Activo.clear();
    EXPECT_EQ(v->CBB_PROYECTOS->value(), QString::number(padre));
    for (QWidget* w : std::initializer_list<QWidget*>{v->CBB_PROYECTOS, v->CBB_SIS_REF, v->CBB_DOC_DINAMICOS,
                                                      v->CB_GRABAR, v->CB_ANADIR, v->CB_BORRAR, v->MGR_PERMISOS})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(v->TB_DESCRIPCION->isEnabled());
    delete v;
}

}  // namespace

#include "NARO_FR_ALTA_PROYECTO_test.moc"

// The project's code and description are cut to what their columns hold: a longer one reached the user
// as the server's English refusal.
TEST_F(VentanaProyecto, ElCodigoYLaDescripcionNoPasanDeSuColumna)
{
    G_Parametros_Menu.clear();
    G_Id_Seleccionado.clear();
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    v->TB_PROYECTO->setText(QString(400, u'p'));
    v->TB_DESCRIPCION->setText(QString(400, u'd'));
    EXPECT_EQ(v->TB_PROYECTO->text().size(), 50);
    EXPECT_EQ(v->TB_DESCRIPCION->text().size(), 255);
    delete v;
}

// A missing field is told once, by its own message; nothing is written and the window stays open.
TEST_F(VentanaProyecto, CampoObligatorioSeDiceUnaVez)
{
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->TB_PROYECTO->setText("SINAUDITOR");
    elige(v->CB_ANIO_AUDITADO, "2009");
    v->CB_GRABAR->click();
    cierraPendientes();
    ASSERT_FALSE(v.isNull());
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Para dar de alta un proyecto es imprescindible que complete el campo Auditor"});
    EXPECT_EQ(contarFilas("USU_PROYECTOS"), 0);
    delete v;
}

// On an installation without clients or auditors the two lists say why they are empty and whom to ask;
// once another session has added them, opening the list offers them, and what was typed and chosen stays.
TEST_F(VentanaProyecto, ListasVaciasDicenPorQueYSeRefrescanAlAbrirlas)
{
    con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 901");
    con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = 901");
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    ASSERT_EQ(v->CBB_CLIENTE->rows(), 0) << "a fresh installation has no clients";
    ASSERT_EQ(v->CBB_AUDITOR->rows(), 0);
    v->TB_PROYECTO->setText("NUEVO");
    const struct {
        MultiColumnCombo* lista;
        const char* aviso;
        const char* alta;
    } casos[] = {
        {v->CBB_CLIENTE, "No hay clientes dados de alta",
         "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
         "VALUES (%1, 'C%1', 'S', NULL, NULL, 'CLIENTE %1 SA', '2000-01-01', '2222-12-31')"},
        {v->CBB_AUDITOR, "No hay auditores dados de alta",
         "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
         "VALUES (%1, 'A%1', 'S', NULL, NULL, 'AUDITOR %1 SL', '2000-01-01', '2222-12-31')"},
    };
    for (const auto& c : casos) {
        mensajes::limpiar();
        c.lista->showPopup();
        ASSERT_EQ(mensajes::textos().size(), 1) << c.aviso;
        EXPECT_TRUE(mensajes::textos().first().startsWith(c.aviso)) << mensajes::textos().first().toStdString();
        // What is typed is kept only while this card stays open, and opening a window from the menu closes
        // it: the message says so rather than promising what the menu does not keep.
        EXPECT_TRUE(mensajes::textos().first().contains("desde el menú cierra esta ficha"))
            << mensajes::textos().first().toStdString();
        EXPECT_FALSE(c.lista->view()->isVisible());

        con().ejecuta(QString(c.alta).arg(901));
        mensajes::limpiar();
        c.lista->showPopup();
        EXPECT_TRUE(mensajes::textos().isEmpty());
        EXPECT_GE(c.lista->findKey("901"), 0) << c.aviso;
        c.lista->hidePopup();
        elige(c.lista, "901");

        // Another row added meanwhile: offered too, the choice kept.
        con().ejecuta(QString(c.alta).arg(902));
        c.lista->showPopup();
        c.lista->hidePopup();
        EXPECT_EQ(c.lista->rows(), 2);
        EXPECT_EQ(c.lista->value(), "901");
    }
    EXPECT_EQ(v->TB_PROYECTO->text(), "NUEVO");
    delete v;
    con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 902");
    con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = 902");
}

// Every closed list shows its entries whole ("SISTEMA DE REFERENCIAS VELMO" in "Sistema de referencia:"),
// whichever is chosen, up to a bound that keeps the window within the screen.
TEST_F(VentanaProyecto, LasListasMuestranSusTextosEnteros)
{
    G_Parametros_Menu.clear();
    G_Id_Seleccionado.clear();
    auto* v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    QCoreApplication::processEvents();
    ASSERT_GT(v->CBB_SIS_REF->rows(), 0);
    int vistas = 0;
    for (MultiColumnCombo* c : v->findChildren<MultiColumnCombo*>()) {
        const QFontMetrics fm(c->font());
        QString larga;
        for (int r = 0; r < c->rows(); ++r)
            if (const QString t = c->cell(r, c->modelColumn()); t.size() > larga.size())
                larga = t;
        if (larga.isEmpty() || larga.size() > 40)
            continue;
        QStyleOptionComboBox opcion;
        opcion.initFrom(c);
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c);
        EXPECT_GE(campo.width(), fm.horizontalAdvance(larga))
            << c->objectName().toStdString() << ": " << larga.toStdString();
        ++vistas;
    }
    EXPECT_GE(vistas, 3);
    mensajes::responder(Boton::Si);
    delete v;
}

// In the frame of a 1366x768 screen every field can be reached and "Grabar" and "Salir" are in sight; a
// closing date is typed after a click as well as after the tab key.
TEST_F(VentanaProyecto, CabeEnLaPantallaYLaFechaSeEscribe)
{
    G_Parametros_Menu.clear();
    G_Id_Seleccionado.clear();
    QMdiArea mdi;
    mdi.resize(1366, 600);  // what the main window leaves for its windows under its bars
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    QMdiSubWindow* marco = mdi.addSubWindow(v);
    mdi.show();
    marco->resize(mdi.viewport()->size());
    mdi.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
    QCoreApplication::processEvents();
    EXPECT_LE(v->width(), mdi.viewport()->width());
    EXPECT_LE(v->height(), mdi.viewport()->height());
    for (QPushButton* b : {v->CB_GRABAR, v->CB_SALIR})
        EXPECT_TRUE(v->rect().contains(QRect(b->mapTo(v, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    auto* desplazable = v->findChild<QScrollArea*>();
    ASSERT_NE(desplazable, nullptr);
    for (QWidget* campo : std::initializer_list<QWidget*>{v->TB_PROYECTO, v->DT_CIERRE, v->CBB_PLAN_CONTABLE, v->CBB_JEFE,
                                                          v->TB_MEMO_2, v->MGR_PERMISOS, v->CB_ANADIR, v->CB_BORRAR}) {
        desplazable->ensureWidgetVisible(campo, 0, 0);
        const QRect visto = desplazable->viewport()->rect();
        const QRect donde(campo->mapTo(desplazable->viewport(), QPoint(0, 0)), campo->size());
        EXPECT_TRUE(visto.intersects(donde)) << campo->objectName().toStdString();
        EXPECT_LE(donde.left(), visto.right()) << campo->objectName().toStdString();
    }

    struct Caso {
        const char* via;
        Qt::FocusReason razon;
        QString tecleado;
    };
    for (const Caso& c : {Caso{"clic", Qt::MouseFocusReason, "30062023"}, Caso{"clic", Qt::MouseFocusReason, "30/06/2023"},
                          Caso{"clic", Qt::MouseFocusReason, "30/6/2023"}, Caso{"tabulador", Qt::TabFocusReason, "30062023"},
                          Caso{"tabulador", Qt::TabFocusReason, "30/06/2023"}}) {
        SCOPED_TRACE(std::string(c.via) + " " + c.tecleado.toStdString());
        v->DT_CIERRE->setDate(QDate(2026, 12, 31));
        v->TB_PROYECTO->setFocus();
        auto* linea = v->DT_CIERRE->findChild<QLineEdit*>();
        if (c.razon == Qt::MouseFocusReason)
            QTest::mouseClick(linea, Qt::LeftButton, {}, linea->rect().center());
        else
            v->DT_CIERRE->setFocus(c.razon);
        QCoreApplication::processEvents();
        ASSERT_TRUE(v->DT_CIERRE->hasFocus());
        QTest::keyClicks(v->DT_CIERRE, c.tecleado);
        EXPECT_EQ(v->DT_CIERRE->date(), QDate(2023, 6, 30));
    }
    mensajes::responder(Boton::Si);
    delete v;
}

// However the user entered the closing date, a date typed whole from the day replaces it. Before, a
// double-click on the month followed by 31122023 gave 30/03/2026, typing after select-all changed nothing,
// and a 31st typed over a June became the 30th.
TEST_F(VentanaProyecto, LaFechaTecleadaEnteraEntraComoSeEntreEnElCampo)
{
    G_Id_Seleccionado.clear();
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    auto* linea = v->DT_CIERRE->findChild<QLineEdit*>();
    ASSERT_NE(linea, nullptr);
    // The point of the text line where the cursor falls at a given character.
    const auto punto = [linea](int caracter) {
        for (int x = 0; x < linea->width(); ++x)
            if (linea->cursorPositionAt(QPoint(x, linea->height() / 2)) == caracter)
                return QPoint(x + 1, linea->height() / 2);
        return QPoint();
    };
    enum Entrada { ClicDia, ClicMes, ClicAnio, DobleClicMes, DobleClicAnio, ClicYTodo, Tabulador };
    const std::pair<Entrada, const char*> entradas[] = {
        {ClicDia, "clic en el día"},           {ClicMes, "clic en el mes"},
        {ClicAnio, "clic en el año"},          {DobleClicMes, "doble clic en el mes"},
        {DobleClicAnio, "doble clic en el año"}, {ClicYTodo, "clic y Ctrl+A"},
        {Tabulador, "tabulador"}};
    struct Caso {
        QDate antes;
        QString tecleado;
        QDate despues;
    };
    const Caso casos[] = {{QDate(2026, 12, 31), "31122023", QDate(2023, 12, 31)},
                          {QDate(2021, 6, 30), "31/12/2023", QDate(2023, 12, 31)},
                          {QDate(2026, 12, 31), "3/6/2023", QDate(2023, 6, 3)},
                          {QDate(2026, 12, 31), "30-06-2023", QDate(2023, 6, 30)},
                          // No such day: the box keeps its date, to be typed again.
                          {QDate(2026, 12, 31), "30022023", QDate(2026, 12, 31)}};
    for (const auto& [entrada, nombre] : entradas) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(nombre) + " " + c.tecleado.toStdString());
            v->DT_CIERRE->setDate(c.antes);
            v->TB_PROYECTO->setFocus();
            QCoreApplication::processEvents();
            switch (entrada) {
            case ClicDia:
            case ClicMes:
            case ClicAnio:
            case ClicYTodo:
                QTest::mouseClick(linea, Qt::LeftButton, {}, punto(entrada == ClicDia ? 1 : entrada == ClicAnio ? 8 : 4));
                break;
            case DobleClicMes:
            case DobleClicAnio:
                // The second click comes after the box has shown the first one, as a user's does.
                QTest::mouseClick(linea, Qt::LeftButton, {}, punto(entrada == DobleClicMes ? 4 : 8));
                QCoreApplication::processEvents();
                QTest::mouseDClick(linea, Qt::LeftButton, {}, punto(entrada == DobleClicMes ? 4 : 8));
                break;
            case Tabulador:
                v->DT_CIERRE->setFocus(Qt::TabFocusReason);
                break;
            }
            QCoreApplication::processEvents();
            if (entrada == ClicYTodo)
                QTest::keyClick(v->DT_CIERRE, Qt::Key_A, Qt::ControlModifier);
            ASSERT_TRUE(v->DT_CIERRE->hasFocus());
            QTest::keyClicks(v->DT_CIERRE, c.tecleado);
            EXPECT_EQ(v->DT_CIERRE->date().toString("dd/MM/yyyy").toStdString(),
                      c.despues.toString("dd/MM/yyyy").toStdString());
        }
    }
    // The empty report date shows the day and month as they are typed, over this year until the year comes.
    ASSERT_FALSE(NARO_FR_ALTA_PROYECTO::tieneFecha(v->DT_EMISION_INFORME));
    v->DT_EMISION_INFORME->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(v->DT_EMISION_INFORME, "1503");
    EXPECT_EQ(v->DT_EMISION_INFORME->text().toStdString(), "15/03/" + std::to_string(QDate::currentDate().year()));
    QTest::keyClicks(v->DT_EMISION_INFORME, "2024");
    EXPECT_EQ(v->DT_EMISION_INFORME->date(), QDate(2024, 3, 15));
    mensajes::responder(Boton::Si);
    delete v;
}

// A new project proposes the closing date of the last year closed; choosing the audited year moves it into
// that year until the user sets a date of his own, which the year no longer moves. A stored project keeps
// its stored date whatever year is chosen.
TEST_F(VentanaProyecto, ElEjercicioAuditadoLlevaLaFechaDeCierrePropuesta)
{
    G_Id_Seleccionado.clear();
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    elige(v->CB_ANIO_AUDITADO, "2023");
    EXPECT_EQ(v->DT_CIERRE->date(), QDate(2023, 12, 31));
    elige(v->CB_ANIO_AUDITADO, "2022");
    EXPECT_EQ(v->DT_CIERRE->date(), QDate(2022, 12, 31));
    v->DT_CIERRE->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(v->DT_CIERRE, "30062022");
    elige(v->CB_ANIO_AUDITADO, "2024");
    EXPECT_EQ(v->DT_CIERRE->date(), QDate(2022, 6, 30));
    mensajes::responder(Boton::Si);
    delete v;

    alta_proyecto::Alta a = altaNueva("GUARDADO");
    a.ficha.fechaCierre = QDate(2020, 6, 30);
    const int id = alta_proyecto::grabar(con(), a).id;
    ASSERT_GT(id, 0);
    G_Id_Seleccionado = QString::number(id);
    v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    elige(v->CB_ANIO_AUDITADO, "2023");
    EXPECT_EQ(v->DT_CIERRE->date(), QDate(2020, 6, 30));
    mensajes::responder(Boton::Si);
    delete v;
}

namespace {

// A save the server refuses keeps the card open with everything typed and its mark, and says why: the step's
// message with the server's own reason, then that the project is not saved. Nothing is stored.
TEST_F(VentanaProyecto, GrabadoFallidoConservaLaVentanaYDiceElMotivo)
{
    QPointer<NARO_FR_ALTA_PROYECTO> v = new NARO_FR_ALTA_PROYECTO;
    v->show();
    QTest::keyClicks(v->TB_PROYECTO, "fallido");
    elige(v->CB_ANIO_AUDITADO, "2009");
    elige(v->CBB_AUDITOR, "901");
    elige(v->CBB_CLIENTE, "901");
    elige(v->CBB_PLAN_CONTABLE, "PRU_PLAN");
    // More figures than the column holds: the server refuses the row.
    v->TB_NEGOCIO_ENTIDAD->setText("999999999999999999999999");
    v->Marca_Edicion();
    mensajes::limpiar();
    v->CB_GRABAR->click();
    cierraPendientes();
    ASSERT_FALSE(v.isNull()) << "the window stays with what was typed";
    ASSERT_EQ(mensajes::textos().size(), 2) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(mensajes::textos().first().startsWith("Error generando proyecto (1.2).\r\n\r\n"));
    EXPECT_TRUE(mensajes::textos().first().contains("NEGOCIO_ENTIDAD")) << mensajes::textos().first().toStdString();
    EXPECT_EQ(mensajes::textos().last(), alta_proyecto::kErrorNoGuardado);
    EXPECT_EQ(v->TB_PROYECTO->text(), "fallido");
    EXPECT_TRUE(v->Hay_Cambios());
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "CODIGO = 'FALLIDO'"), 0);
    v->Sin_Cambios();
    delete v;
}

// Saving the current project's card asks each other open card of it before closing it: a card with typed
// work answered No stays open with its text and its mark.
TEST_F(VentanaProyecto, GrabarElProyectoActivoNoBorraLoTecleadoEnOtraFicha)
{
    alta_proyecto::Alta a = altaNueva("ACTIVO");
    a.equipo = {miembro("901", "1")};
    const int id = alta_proyecto::grabar(con(), a).id;
    ASSERT_GT(id, 0);
    G_Proyecto.ID = QString::number(id);
    G_Parametros_Menu = "ABRIR_ACTIVO";
    QPointer<NARO_FR_ALTA_PROYECTO> una = new NARO_FR_ALTA_PROYECTO;
    WindowRegistry::instance().track(una, "NARO_FR_ALTA_PROYECTO");
    QPointer<NARO_FR_ALTA_PROYECTO> otra = new NARO_FR_ALTA_PROYECTO;
    WindowRegistry::instance().track(otra, "NARO_FR_ALTA_PROYECTO");
    otra->TB_MEMO_1->setText("nota tecleada");
    otra->Marca_Edicion();

    una->TB_DESCRIPCION->setText("desde la primera");
    mensajes::limpiar();
    mensajes::responder(Boton::No);       // the other card's question
    mensajes::responder(Boton::Aceptar);  // "El proyecto se ha grabado."
    una->CB_GRABAR->click();
    cierraPendientes();
    EXPECT_TRUE(una.isNull());
    ASSERT_FALSE(otra.isNull());
    EXPECT_TRUE(mensajes::textos().contains(kPreguntaCerrarSinGrabar)) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(otra->TB_MEMO_1->text(), "nota tecleada");
    EXPECT_TRUE(otra->Hay_Cambios());
    otra->Sin_Cambios();
    delete otra;
}

// Members added by the picker mark the card, and leaving a field that holds its loaded value does not take
// that mark away.
TEST_F(VentanaProyecto, MiembroAnadidoSigueMarcadoTrasPasarPorLosCampos)
{
    NARO_FR_ALTA_PROYECTO v;
    v.show();
    QApplication::setActiveWindow(&v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    MiembrosProyecto& equipo = v;
    equipo.anadeMiembro("901\tUsu901 Prueba\tSOCIO\t \t0\t3");
    ASSERT_TRUE(v.Hay_Cambios());
    v.TB_PROYECTO->setFocus();
    v.TB_DESCRIPCION->setFocus();
    v.TB_PROYECTO->setFocus();
    EXPECT_TRUE(v.Hay_Cambios());
    EXPECT_EQ(v.colorGrabar(), kColorGrabarConCambios);
    v.Sin_Cambios();
}

}  // namespace
