#include "ventana_prueba.h"

#include "app/auditor_prueba.h"

#include "core/configuracion.h"
#include "core/fecha_encargo.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "imports/turno_importacion.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "vista_impresion.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kProyecto_importador = 4104;

class Importador : public VentanaPrueba, public OyenteImportaciones {
protected:
    Importador()
        : VentanaPrueba(kProyecto_importador, {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS"})
    {
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        controlAntes_ = G_Path_Control;
        G_Path_Control = dir_.path();
    }
    void TearDown() override
    {
        delete v_;
        G_Path_Control = controlAntes_;
        VentanaPrueba::TearDown();
    }
    void Carga_Importaciones() override
    {
        ++avisos_;
        eventos_ << "lista";
    }
    void Version_Importada(int agno, int version) override { eventos_ << QString("%1/%2").arg(agno).arg(version); }
    NARO_FR_IMPORTADOR* abre()
    {
        // as the main window's menu entry opens it: by name
        v_ = qobject_cast<NARO_FR_IMPORTADOR*>(WindowRegistry::instance().create("NARO_FR_IMPORTADOR"));
        v_->Llamante = this;
        v_->CBB_TIPO->setCurrentIndex(v_->CBB_TIPO->findData("DIARIO"));
        v_->CBB_MODELO->setCurrentIndex(v_->CBB_MODELO->findData("SEP_TAB"));
        v_->DT_DATOS->setDate(QDate(2009, 12, 31));
        return v_;
    }
    QString fichero(const QByteArray& bytes)
    {
        const QString ruta = dir_.filePath("diario.txt");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return ruta;
    }
    QTemporaryDir dir_;
    NARO_FR_IMPORTADOR* v_ = nullptr;
    int avisos_ = 0;
    QStringList eventos_;  // what the opener was told, in order
    QString controlAntes_;
};

TEST_F(Importador, ImportaConRespuestasPreparadasYMuestraLaVersionNueva)
{
    abre();
    EXPECT_EQ(v_->LB_VER_ACT->text(), "--");
    v_->TB_FICHERO->setText(
        fichero("1\t31/12/2009\t430000001\tFactura\t10,50\t0\tD1\r\n"
                "1\t31/12/2009\t700000001\tVenta\t0\t10,50\tD1\r\n"));
    mensajes::responder(Boton::Si);  // operative
    mensajes::responder(Boton::Si);  // number format
    mensajes::responder(Boton::Aceptar);
    // The models by their descriptions, never by their codes.
    EXPECT_EQ(v_->CBB_MODELO->currentText(), "Diario separado por tabuladores (DD/MM/AAAA)");
    for (int i = 0; i < v_->CBB_MODELO->count(); ++i)
        for (const char* codigo : {"SEP_TAB", "LONG_FIJA"})
            EXPECT_FALSE(v_->CBB_MODELO->itemText(i).contains(codigo)) << v_->CBB_MODELO->itemText(i).toStdString();
    v_->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Fichero Importado correctamente");
    // The number format is asked as a routine question, not with the stop sign.
    const auto formato = std::find_if(mensajes::mostrados().cbegin(), mensajes::mostrados().cend(),
                                      [](const mensajes::Mensaje& m) { return m.texto.contains("formato de los"); });
    ASSERT_NE(formato, mensajes::mostrados().cend());
    EXPECT_EQ(formato->icono, Icono::Pregunta);
    EXPECT_EQ(formato->porDefecto, Boton::Si);
    EXPECT_EQ(v_->LB_VER_ACT->text(), "1");
    EXPECT_EQ(v_->LB_OPERATIVA->text(), "1");
    EXPECT_EQ(filasTexto("SELECT SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                         "WHERE ID_PROYECTO = ? AND VERSION = 1",
                         {kProyecto_importador}),
              QStringList{"10.50 10.50"});
    const int antes = mensajes::textos().size();
    // The main window's close request (another window opened, the viewer's list among them) finds nothing
    // unsaved: the import is stored.
    EXPECT_TRUE(v_->VPF_SEMAFORO.isEmpty());
    v_->CB_CANCELAR->click();
    EXPECT_EQ(avisos_, 2);  // at once after the import, and on leaving
    // the import is stored: leaving asks nothing about unsaved changes
    EXPECT_EQ(mensajes::textos().size(), antes) << mensajes::textos().join("|").toStdString();
    v_ = nullptr;  // closed and deleted on close
}

// A second journal import into a new version made operative ("Sí" to replacing the operative version): the
// register marks it as the year's only operative version, the window shows it so, and the opener is told
// at once to read its list again on it, so that a review opened while the importer stays open is of it.
TEST_F(Importador, SegundaVersionHechaOperativaSeMuestraYListaEnSeguida)
{
    abre();
    const QByteArray diario =
        "1\t31/12/2009\t430000001\tFactura\t10,50\t0\tD1\r\n"
        "1\t31/12/2009\t700000001\tVenta\t0\t10,50\tD1\r\n";
    v_->TB_FICHERO->setText(fichero(diario));
    mensajes::responder(Boton::Si);  // operative
    mensajes::responder(Boton::Si);  // number format
    mensajes::responder(Boton::Aceptar);
    v_->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().last(), "Fichero Importado correctamente");
    ASSERT_EQ(v_->LB_VER_ACT->text() + "/" + v_->LB_OPERATIVA->text(), "1/1");
    EXPECT_EQ(eventos_, (QStringList{"2009/1", "lista"}));

    eventos_.clear();
    mensajes::limpiar();
    v_->TB_FICHERO->setText(fichero(diario));
    v_->OPT_NUEVA->setChecked(true);  // "Añadir nueva versión", "Versión operativa"
    v_->OPT_OPE->setChecked(true);
    mensajes::responder(Boton::Si);  // replace the operative version 1 by version 2
    mensajes::responder(Boton::Si);  // number format
    mensajes::responder(Boton::Aceptar);
    v_->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().last(), "Fichero Importado correctamente")
        << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(mensajes::textos().first().contains("(Versión 1) por la versión 2"))
        << mensajes::textos().first().toStdString();
    EXPECT_EQ(filasTexto("SELECT VERSION, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO' "
                         "ORDER BY VERSION",
                         {kProyecto_importador}),
              (QStringList{"1 0", "2 1"}));
    EXPECT_EQ(v_->LB_VER_ACT->text() + "/" + v_->LB_OPERATIVA->text(), "2/2");
    EXPECT_EQ(eventos_, (QStringList{"2009/2", "lista"}));
}

// An auditor outside the project's team, on her own account: the import is refused by the team rule, said
// in words naming the project, never as the server's CHECK OPTION text; nothing is stored.
TEST_F(Importador, AuditorFueraDelEquipoRecibeLaReglaDelEquipo)
{
    const QString codigo = QStringLiteral("PRUIMPFUERA");
    const int id = 4190;
    quitarCuenta(usuarios::cuentaDe(codigo));
    con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {id});
    const CLS_USUARIO antes = G_Usuario;
    G_Usuario = altaAuditor(con(), id, codigo, QStringLiteral("Fuera.Clave1"));
    Conexion suya;
    suya.abrir(Parametros_Conexion(servidor(), {}, G_Usuario.Codigo_Real, G_Usuario.Password, nombreBase()));
    G_Proyecto.Codigo = QStringLiteral("IMP-4104");
    std::swap(G_Conexion, suya);
    abre();
    v_->TB_FICHERO->setText(fichero("1\t31/12/2009\t430000001\tFactura\t10,50\t0\tD1\r\n"
                                    "1\t31/12/2009\t700000001\tVenta\t0\t10,50\tD1\r\n"));
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    std::swap(G_Conexion, suya);
    const QString todo = mensajes::textos().join("|");
    EXPECT_TRUE(todo.contains("No puede importar en el proyecto IMP-4104: su usuario no está en el equipo del "
                              "proyecto"))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains("CHECK OPTION")) << todo.toStdString();
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS_PENDIENTES", QStringLiteral("ID_PROYECTO = %1").arg(kProyecto_importador)), 0);
    suya.cerrar();
    delete v_;
    v_ = nullptr;
    quitarCuenta(usuarios::cuentaDe(codigo));
    con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {id});
    G_Usuario = antes;
}

TEST_F(Importador, FicheroDanadoSeListaYNoSeCarga)
{
    abre();
    v_->TB_FICHERO->setText(
        fichero("1\t31/12/2009\t430000001\tFactura\t10,50\t0\r\n"
                "1\t31/12/2009\t4300\tVenta\t0\t10,50\r\n"));
    mensajes::responder(Boton::No);  // not operative
    mensajes::responder(Boton::Si);  // number format
    // each list headed by what it holds, before and after a run
    const auto cabeceras = [this] { return QStringList{v_->Grid_->text(0, 0), v_->GRID_ERRORES->text(0, 0)}; };
    EXPECT_EQ(cabeceras(), QStringList({"Descripción del Proceso", "Descripción de errores críticos."}));
    v_->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Se ha producido 1 error crítico. No se importarán los datos");
    EXPECT_EQ(v_->LB_VER_ACT->text(), "--");
    EXPECT_EQ(cabeceras(), QStringList({"Descripción del Proceso", "Descripción de errores críticos."}));
    EXPECT_FALSE(v_->Grid_->horizontalHeader()->isHidden());
    // Each counter is shown beside the caption that says what it counts: the lines read, those read with a
    // warning, those left out.
    v_->show();
    struct Contador {
        QLabel* valor;
        const char* rotulo;
        const char* cuenta;
    };
    for (const Contador& c :
         {Contador{v_->LB_IMP, "Importados:", "2"}, Contador{v_->LB_NO_CRITICOS, "Errores no criticos:", "0"},
          Contador{v_->LB_NO, "Ignorados:", "1"}}) {
        SCOPED_TRACE(c.rotulo);
        EXPECT_EQ(c.valor->text(), c.cuenta);
        const QList<QLabel*> rotulos = v_->findChildren<QLabel*>();
        const auto rotulo =
            std::find_if(rotulos.cbegin(), rotulos.cend(), [&](const QLabel* l) { return l->buddy() == c.valor; });
        ASSERT_NE(rotulo, rotulos.cend());
        EXPECT_EQ((*rotulo)->text(), QString::fromUtf8(c.rotulo));
        const QRect r((*rotulo)->mapTo(v_, QPoint(0, 0)), (*rotulo)->size());
        const QRect n(c.valor->mapTo(v_, QPoint(0, 0)), c.valor->size());
        EXPECT_TRUE((*rotulo)->isVisible());
        EXPECT_LE(r.right(), n.left()) << "the caption stands before its number";
        EXPECT_TRUE(r.top() <= n.center().y() && n.center().y() <= r.bottom()) << "on the same line";
    }
    QFile log(
        QDir(dir_.path()).filePath(G_Usuario.CODIGO.isEmpty() ? "__Import_.LOG" : G_Usuario.CODIGO + "_Import_.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("1\t31/12/2009\t4300\tVenta\t0\t10,50\r\n"));
    EXPECT_EQ(
        filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {kProyecto_importador}),
        QStringList{"0"});
}

// After a refused file both lists can be printed: each through the print service under its own title,
// with the lines the window shows.
TEST_F(Importador, RegistroYErroresSeImprimenBajoSusTitulos)
{
    G_Usuario.ID = "1";  // a print job names its user
    abre();
    v_->TB_FICHERO->setText(
        fichero("1\t31/12/2009\t430000001\tFactura\t10,50\t0\r\n"
                "1\t31/12/2009\t4300\tVenta\t0\t10,50\r\n"));
    mensajes::responder(Boton::No);
    mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    const struct {
        QPushButton* boton;
        Grid* lista;
        QString titulo;
    } casos[] = {{v_->CB_IMPRIMIR, v_->Grid_, "Listado de comprobación de importación."},
                 {v_->CB_IMPRIMIR_ERR, v_->GRID_ERRORES, "Listado de errores en comprobación de importación."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        if (c.lista->rows() <= c.lista->fixedRows())
            continue;  // an empty list prints nothing
        ASSERT_TRUE(c.boton->isEnabled());
        NARO_FR_IMPRESION* vista = vistaDe(c.boton);
        ASSERT_NE(vista, nullptr) << mensajes::textos().join("|").toStdString();
        EXPECT_EQ(vista->trabajo().bloque().Titulo, c.titulo);
        const QStringList textos = textosDe(vista);
        // the cell as printed: the list's column width may cut a long line
        const QString linea = c.lista->text(c.lista->fixedRows(), 0).left(12);
        EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.startsWith(linea); }))
            << textos.join("|").toStdString();
        vista->close();
    }
}

// A log line wider than the page is printed whole, over as many printed lines as it needs.
TEST_F(Importador, LineaLargaDelRegistroSeImprimeEntera)
{
    G_Usuario.ID = "1";
    abre();
    QStringList palabras;
    for (int i = 0; i < 60; ++i)
        palabras << QString("palabra%1").arg(i);
    const QString larga = palabras.join(' ');
    v_->Añade_Lista("corta");
    v_->Añade_Lista(larga, QColor(255, 0, 0));
    v_->CB_IMPRIMIR->setEnabled(true);
    NARO_FR_IMPRESION* vista = vistaDe(v_->CB_IMPRIMIR);
    ASSERT_NE(vista, nullptr) << mensajes::textos().join("|").toStdString();
    const QStringList textos = textosDe(vista);
    const QString impreso = textos.join(' ');
    EXPECT_TRUE(impreso.contains("corta " + larga)) << impreso.toStdString();
    EXPECT_GT(textos.indexOf("corta"), -1);
    vista->close();
}

// While an import runs the window still answers (progress): it cannot be started again or left, and the
// review cannot start; when it ends all is as before.
TEST_F(Importador, UnaImportacionORevisionALaVez)
{
    abre();
    v_->TB_FICHERO->setText(
        fichero("1\t31/12/2009\t430000001\tFactura\t10,50\t0\r\n"
                "1\t31/12/2009\t700000001\tVenta\t0\t10,50\r\n"));
    mensajes::responder(Boton::Si);  // operative
    mensajes::responder(Boton::Si);  // number format
    struct {
        bool visto = false, grabar = true, salir = true, cerrada = true;
    } enMarcha;
    QTimer::singleShot(0, v_, [&] {
        enMarcha.visto = true;
        enMarcha.grabar = v_->CB_GRABAR->isEnabled();
        enMarcha.salir = v_->CB_CANCELAR->isEnabled();
        enMarcha.cerrada = v_->close();
        v_->CB_GRABAR_Click();  // as a second start would
        std::unique_ptr<QWidget> w(WindowRegistry::instance().create("NARO_FR_PROCESOS"));
        auto* revision = qobject_cast<NARO_FR_PROCESOS*>(w.get());
        revision->TB_AÑO->setText("2009");
        revision->TB_VERSION->setText("1");
        revision->TB_FICHERO->setText("diario.txt");
        revision->CB_COMPROBAR->click();
    });
    v_->CB_GRABAR->click();
    ASSERT_TRUE(enMarcha.visto);
    EXPECT_FALSE(enMarcha.grabar);
    EXPECT_FALSE(enMarcha.salir);
    EXPECT_FALSE(enMarcha.cerrada);
    EXPECT_EQ(mensajes::textos().count(kTurnoImportacionOcupado), 2);
    EXPECT_EQ(mensajes::textos().last(), "Fichero Importado correctamente");
    EXPECT_EQ(
        filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {kProyecto_importador}),
        QStringList{"2"});
    EXPECT_TRUE(v_->CB_GRABAR->isEnabled());
    EXPECT_TRUE(v_->CB_CANCELAR->isEnabled());
    EXPECT_FALSE(TurnoImportacion::ocupado());
}

// The data date, which gives the data year, proposes the engagement's closing date; an engagement
// without one gets the engagement's date, which is today only while the engagement runs.
TEST_F(Importador, FechaDeDatosEsLaDeCierreDelEncargo)
{
    G_Proyecto.Fecha_Cierre = "31/12/2023";
    auto* v = qobject_cast<NARO_FR_IMPORTADOR*>(WindowRegistry::instance().create("NARO_FR_IMPORTADOR"));
    EXPECT_EQ(v->DT_DATOS->date(), QDate(2023, 12, 31));
    delete v;
    G_Proyecto.Fecha_Cierre.clear();
    G_Proyecto.Fecha_Emision_INFORME = "15/04/2024";
    v = qobject_cast<NARO_FR_IMPORTADOR*>(WindowRegistry::instance().create("NARO_FR_IMPORTADOR"));
    EXPECT_EQ(v->DT_DATOS->date(), Fecha_Del_Encargo());
    EXPECT_EQ(v->DT_DATOS->date(), qMin(QDate::currentDate(), QDate(2024, 4, 15)));
    delete v;
    G_Proyecto.Fecha_Emision_INFORME.clear();
}

// An account list offers no version choice, no operative choice and no number format: every list of
// the year replaces version 1, which the plan update reads, so a second list's new accounts reach the plan.
TEST_F(Importador, CadaListaDeCuentasReemplazaLaDelAnioYLlegaAlPlan)
{
    borraProyecto(kProyecto_importador, {"PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_CON_CUENTAS_CONTABLES"});
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
        "TIPO_CTA, SALDO_ESPERADO) VALUES ('PI', ?, '430', 'M', 'Clientes', 'A', 1)",
        {kProyecto_importador});
    G_Proyecto.Plan_Contable_Inicial = "PI";
    abre();
    v_->CBB_TIPO->setCurrentIndex(v_->CBB_TIPO->findData("CUENTAS"));
    EXPECT_EQ(v_->CBB_TIPO->currentText(), "Cuentas") << "the kind in words, not its stored code";
    v_->CBB_MODELO->setCurrentIndex(v_->CBB_MODELO->findData("CUENTAS"));
    EXPECT_TRUE(v_->OPT_SOBRE->isChecked());
    EXPECT_FALSE(v_->OPT_SOBRE->isEnabled());
    EXPECT_TRUE(v_->FRM_OPERATIVA->isHidden());
    EXPECT_TRUE(v_->FR_DECIMALES->isHidden());
    EXPECT_FALSE(v_->FRM_PLAN->isHidden());
    EXPECT_TRUE(v_->CK_GRABAR_CTAS->isChecked());
    EXPECT_EQ(v_->LB_VER_ACT->text(), "1");
    for (const QByteArray& lista : {QByteArray("430000001\tCliente uno\r\n"),
                                    QByteArray("430000001\tCliente uno\r\n430000002\tCliente dos\r\n")}) {
        v_->TB_FICHERO->setText(fichero(lista));
        mensajes::responder(Boton::Si);  // replace the accounts
        mensajes::responder(Boton::Aceptar);
        v_->CB_GRABAR->click();
        EXPECT_EQ(mensajes::textos().last(), "Plan de cuentas actualizado");
        EXPECT_EQ(v_->LB_VER_ACT->text(), "1");
    }
    EXPECT_EQ(
        filasTexto("SELECT CODIGO, CTA_PADRE FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? ORDER BY CODIGO",
                   {kProyecto_importador}),
        (QStringList{"430 ", "430000001 430", "430000002 430"}));
    EXPECT_EQ(filasTexto("SELECT TIPO, VERSION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", {kProyecto_importador}),
              QStringList{"CUENTAS 1"});
    borraProyecto(kProyecto_importador, {"PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_CON_CUENTAS_CONTABLES"});
}

// A project without an accounting plan has nowhere to take an account list: the user is told, nothing loaded.
TEST_F(Importador, ListaDeCuentasEnProyectoSinPlanLoDice)
{
    borraProyecto(kProyecto_importador, {"PRO_DATOS_CUENTAS_IMPORTADAS", "PRO_CON_CUENTAS_CONTABLES"});
    G_Proyecto.Plan_Contable_Inicial.clear();
    abre();
    v_->CBB_TIPO->setCurrentIndex(v_->CBB_TIPO->findData("CUENTAS"));
    v_->CBB_MODELO->setCurrentIndex(v_->CBB_MODELO->findData("CUENTAS"));
    ASSERT_TRUE(v_->CK_GRABAR_CTAS->isChecked());
    v_->TB_FICHERO->setText(fichero("430000001\tCliente uno\r\n"));
    mensajes::limpiar();
    v_->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El proyecto no tiene plan contable: asígnele uno antes de importar las cuentas."});
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", {kProyecto_importador}),
              QStringList{"0"});
}

// A journal that as a whole does not follow the model (decimal points read with the default decimal comma,
// fields separated by semicolons, dates in another layout) is refused, and the user is told why.
TEST_F(Importador, DiarioQueNoSigueElModeloSeRechazaConElMotivo)
{
    struct Caso {
        QByteArray fichero;
        QString motivo;
    } casos[] = {
        {"1\t31/12/2009\t430000001\tFactura\t1234.56\t0.00\tD1\r\n"
         "1\t31/12/2009\t700000001\tVenta\t0.00\t1234.56\tD1\r\n",
         importacion::kOtroSeparador},
        {"1;31/12/2009;430000001;Factura;1.234,56;0,00;D1\r\n1;31/12/2009;700000001;Venta;0,00;1.234,56;D1\r\n",
         importacion::kSinTabuladores.arg(" (los separa ';')")},
        {"1\t2009-12-31\t430000001\tFactura\t1.234,56\t0,00\tD1\r\n"
         "1\t2009-12-31\t700000001\tVenta\t0,00\t1.234,56\tD1\r\n",
         importacion::kOtraFecha.arg("DD/MM/YYYY")},
    };
    abre();
    EXPECT_TRUE(v_->OP_DECIMALES_0->isChecked());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        v_->TB_FICHERO->setText(fichero(c.fichero));
        mensajes::responder(Boton::Si);  // operative
        mensajes::responder(Boton::Si);  // number format
        mensajes::responder(Boton::Aceptar);
        v_->CB_GRABAR->click();
        EXPECT_EQ(mensajes::textos().last(),
                  "Se han producido 2 errores críticos. No se importarán los datos\r\n\r\n" + c.motivo);
        EXPECT_EQ(v_->LB_VER_ACT->text(), "--");
        EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                             {kProyecto_importador}),
                  QStringList{"0"});
    }
}

// On a real screen at 1366x768: the refusal of a semicolon-separated journal, the message box with its
// reason over the window's list, each within the screen.
TEST_F(Importador, CapturaEnPantallaReal)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    if (carpeta.isEmpty() || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server";
    abre();
    v_->TB_FICHERO->setText(
        fichero("1;31/12/2009;430000001;Factura;1.234,56;0,00;D1\r\n"
                "1;31/12/2009;700000001;Venta;0,00;1.234,56;D1\r\n"));
    v_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v_));
    // every box is shown for real: the questions answered Yes, the refusal grabbed once on screen
    mensajes::guion(false);
    QRect caja;
    bool capturada = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!mb || !mb->isVisible())
            return;
        if (mb->text().contains("crític")) {
            caja = mb->frameGeometry();
            capturada = QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/importador_rechazo.png");
        }
        QAbstractButton* si = mb->button(QMessageBox::Yes);
        (si ? si : mb->button(QMessageBox::Ok))->click();
    });
    vigia.start(100);
    v_->CB_GRABAR->click();
    vigia.stop();
    mensajes::guion(true);
    const QRect pantalla = v_->screen()->availableGeometry();
    EXPECT_TRUE(capturada);
    EXPECT_TRUE(pantalla.contains(caja)) << caja.width() << "x" << caja.height();
    EXPECT_TRUE(pantalla.contains(v_->frameGeometry()));
    v_->hide();
}

}  // namespace

// The version fields and the replacement question speak of the year of the data date: in a new project
// (empty versions 2022 v1 and v2, 2023 v1) a year with versions shows its own latest one, a year without
// any shows none and offers only a new version.
TEST_F(Importador, VersionesMostradasSonLasDelAnioDeDatos)
{
    for (const auto& [agno, version, operativa] : {std::tuple{2022, 1, 1}, {2022, 2, 0}, {2023, 1, 1}})
        con().ejecuta("INSERT INTO PRO_IMPORT_EXPORT (ID, TIPO, AGNO, VERSION, OPERATIVA, ESTADO, ID_PROYECTO, "
                      "FECHA_DATOS) VALUES (?, 'DIARIO', ?, ?, ?, 1, ?, ?)",
                      {900 + agno % 10 * 10 + version, agno, version, operativa, kProyecto_importador,
                       QDate(agno, 12, 31)});
    // version 2 of 2022 holds a line; 2023's version 1 none (registered, never loaded)
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                  "VALUES (1, ?, 2022, 2, '430000001', 1)",
                  {kProyecto_importador});
    const struct {
        QDate fecha;
        const char* ultima;
        const char* operativa;
        const char* pregunta;  // what the replacement question names; null: none asked
    } casos[] = {
        {QDate(2023, 12, 31), "1", "1", nullptr},
        {QDate(2022, 12, 31), "2", "1", "Se procederá a borrar la versión: 2\r\n\r\n para la fecha: 31/12/2022"},
        {QDate(2024, 12, 31), "--", "--", nullptr},
    };
    abre();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha.toString().toStdString());
        // the last account list left "Reemplazar versión" chosen
        v_->CBB_TIPO->setCurrentIndex(v_->CBB_TIPO->findData("CUENTAS"));
        v_->CBB_TIPO->setCurrentIndex(v_->CBB_TIPO->findData("DIARIO"));
        v_->CBB_MODELO->setCurrentIndex(v_->CBB_MODELO->findData("SEP_TAB"));
        v_->DT_DATOS->setDate(c.fecha);
        EXPECT_EQ(v_->LB_VER_ACT->text(), c.ultima);
        EXPECT_EQ(v_->LB_OPERATIVA->text(), c.operativa);
        v_->OPT_SOBRE->setChecked(true);
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        v_->CB_GRABAR->click();
        const QStringList textos = mensajes::textos();
        if (c.pregunta) {
            ASSERT_FALSE(textos.isEmpty());
            EXPECT_TRUE(textos.first().contains(c.pregunta)) << textos.first().toStdString();
            // a warning that asks, not the stop sign of a fault
            EXPECT_EQ(mensajes::mostrados().first().icono, Icono::Exclamacion);
        } else {
            EXPECT_FALSE(textos.join('|').contains("borrar")) << textos.join('|').toStdString();
            if (QByteArrayView(c.ultima) == "--") {
                EXPECT_TRUE(v_->FRM_VERSION->isHidden()) << "only a new version";
            }
        }
    }
}
