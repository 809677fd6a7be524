#include "ventana_prueba.h"

#include "core/mensajes.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <QCheckBox>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kProyecto_procesos = 4106;

class Procesos : public VentanaPrueba, public OyenteImportaciones {
protected:
    Procesos()
        : VentanaPrueba(kProyecto_procesos,
                        {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                         "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES"})
    {
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto_procesos});
        con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, 'P4106', 'PI')",
                      {kProyecto_procesos});
        con().ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, SALDO_ESPERADO) "
            "VALUES ('PI', ?, '430', 'M', 1), ('PI', ?, '700', 'M', -1)",
            {kProyecto_procesos, kProyecto_procesos});
        con().ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION) VALUES "
            "(930001, ?, 'E', 'DIARIO', 2009, 1)",
            {kProyecto_procesos});
        v_ = qobject_cast<NARO_FR_PROCESOS*>(WindowRegistry::instance().create("NARO_FR_PROCESOS"));
        v_->Llamante = this;
        v_->TB_AÑO->setText("2009");
        v_->TB_VERSION->setText("1");
        v_->TB_FICHERO->setText("diario.txt");
        v_->TB_APERTURA->setText("1");
        v_->TB_REGULARIZACION->setText("2");
        v_->TB_CIERRE->setText("3");
        v_->CK_GRABAR->setChecked(true);
    }
    void TearDown() override
    {
        delete v_;
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto_procesos});
        VentanaPrueba::TearDown();
    }
    void Carga_Importaciones() override { llamadas_ << "Carga_Importaciones"; }
    void Busca_Version() override { llamadas_ << "Busca_Version"; }
    static void linea(int id, int asiento, const char* cuenta, const char* debe, const char* haber)
    {
        con().ejecuta(
            "INSERT INTO PRO_DATOS_ASIENTOS_IMPORTADOS (ID, ID_PROYECTO, VERSION, AGNO, NUMERO_ASIENTO, "
            "CUENTA, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) VALUES (?, ?, 1, 2009, ?, ?, ?, ?, 'N', 'NOR')",
            {id, kProyecto_procesos, asiento, cuenta, debe, haber});
    }
    // The review opened over a window that covers the screen's free area but for the main window's menu
    // and bars; the free area is returned.
    QRect abreSobre(QWidget& llamante)
    {
        const QRect area = llamante.screen()->availableGeometry();
        llamante.setGeometry(area.adjusted(area.width() / 6, 40, 0, 0));
        llamante.show();
        v_->abreSobre(&llamante);
        return area;
    }
    NARO_FR_PROCESOS* v_ = nullptr;
    QStringList llamadas_;
};

TEST_F(Procesos, VersionRevisadaSeConfirmaYSeAvisaAQuienAbrio)
{
    int id = 0;
    for (int a : {1, 2, 3}) {
        linea(++id, a, "430000001", "10", "0");
        linea(++id, a, "700000001", "0", "10");
    }
    mensajes::responder(Boton::Si);  // commit
    v_->CB_COMPROBAR->click();
    EXPECT_EQ(llamadas_, (QStringList{"Busca_Version", "Carga_Importaciones"}));
    EXPECT_EQ(filasTexto("SELECT REVISADO FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"SI"});
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"2"});
    EXPECT_FALSE(v_->CB_IMPRIMIR->isEnabled());
}

// A version with no lines, waiting or committed, has nothing to review: the review says so and reports no
// critical fault of its accounts.
TEST_F(Procesos, VersionVaciaLoDiceSinFalloCritico)
{
    v_->CB_COMPROBAR->click();
    const QStringList t = mensajes::textos();
    ASSERT_EQ(t.size(), 1) << t.join("|").toStdString();
    EXPECT_TRUE(t[0].startsWith("La versión 1 del año 2009 no tiene asientos importados: no hay nada que revisar."))
        << t[0].toStdString();
    EXPECT_TRUE(llamadas_.isEmpty());
    EXPECT_TRUE(v_->CB_COMPROBAR->isEnabled());
}

// Checks that pass without "Activar la versión al finalizar" ticked commit nothing, and say so.
TEST_F(Procesos, SinMarcaDeActivacionLasComprobacionesDicenQueNadaSeConfirmo)
{
    linea(1, 1, "430000001", "10", "0");
    linea(2, 1, "700000001", "0", "10");
    v_->CK_GRABAR->setChecked(false);
    mensajes::responder(Boton::Aceptar);
    v_->CB_COMPROBAR->click();
    EXPECT_EQ(mensajes::textos().last(), kSinActivar) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"0"});
    EXPECT_TRUE(llamadas_.isEmpty());
}

TEST_F(Procesos, CuentaDesconocidaParaAntesDeConfirmar)
{
    linea(1, 1, "999000001", "10", "0");
    linea(2, 1, "700000001", "0", "10");
    v_->CB_COMPROBAR->click();
    EXPECT_TRUE(mensajes::textos().last().startsWith("Se han producido errores CRÍTICOS durante la comprobación."));
    EXPECT_TRUE(v_->CB_IMPRIMIR->isEnabled());
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"0"});
    EXPECT_TRUE(llamadas_.isEmpty());
}

// Faults of three later checks: one question names the three (not the same question three times), and
// the version's register counts the faults the log listed as its non-critical ones.
TEST_F(Procesos, FallosNoCriticosSePreguntanUnaVezYSeCuentanEnElRegistro)
{
    // entry 1 does not balance, entry 2 is missing, and so groups 1-5 and 6-7 differ
    linea(1, 1, "430000001", "10", "0");
    linea(2, 1, "700000001", "0", "9");
    linea(3, 3, "430000001", "5", "0");
    linea(4, 3, "700000001", "0", "5");
    v_->TB_APERTURA->setText("0");
    v_->TB_REGULARIZACION->setText("0");
    v_->TB_CIERRE->setText("0");
    mensajes::responder(Boton::Si);  // go on with the incorporation
    mensajes::responder(Boton::Si);  // update the version
    v_->CB_COMPROBAR->click();
    const QStringList textos = mensajes::textos();
    ASSERT_EQ(textos.size(), 2) << textos.join(" | ").toStdString();
    EXPECT_EQ(textos[0].toStdString(),
              "Se han producido errores no críticos durante la comprobación:\r\n\r\n - Errores cuadre de diario\r\n"
              " - Los grupos 1-5 vs 6,7 están descuadrados\r\n - Hay huecos en los asientos\r\n\r\nVerifique la "
              "lista antes de actualizar los datos\r\n\r\n¿Desea continuar con el proceso de incorporación de datos?");
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_TRUE(textos[1].startsWith("Se actualizará la versión"));
    // "Asiento descuadrado:1", "Grupos 1 a 5 vs 6 y 7 no cuadran", "Faltan:1 asientos"
    EXPECT_EQ(filasTexto("SELECT REVISADO, NO_CRITICOS FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?",
                         {kProyecto_procesos}, '/'),
              QStringList{"SI/3"});
}

// The later checks run under the progress bar; stopping there commits nothing.
TEST_F(Procesos, ComprobacionesPosterioresMuestranProgresoYSePuedenDetener)
{
    linea(1, 1, "430000001", "10", "0");
    linea(2, 1, "700000001", "0", "10");
    QStringList etapas;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = v_->findChild<QProgressDialog*>("DialogoProgreso");
        if (!d || (!etapas.isEmpty() && etapas.last() == d->labelText()))
            return;
        etapas << d->labelText();
        if (d->labelText() == "Comprobando cuadre del diario...")
            d->cancel();
    });
    vigia.start();
    v_->CB_COMPROBAR->click();
    vigia.stop();
    EXPECT_TRUE(etapas.contains("Comprobando cuadre del diario...")) << etapas.join('|').toStdString();
    QStringList lineas;
    for (int r = 0; r < v_->Grid_->rows(); ++r)
        lineas << v_->Grid_->text(r, 0);
    EXPECT_TRUE(lineas.contains("Comprobación cancelada por el usuario")) << lineas.join('|').toStdString();
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"0"});
    EXPECT_TRUE(v_->CB_COMPROBAR->isEnabled());
    EXPECT_TRUE(v_->CB_SALIR->isEnabled());
}

// Without "Validar cuentas" the other checks still run and report; the version is not committed, and
// no critical account error is claimed for a check that did not run.
TEST_F(Procesos, SinComprobacionDeCuentasCorrenLasDemasYNadaSeConfirma)
{
    linea(1, 1, "999000001", "10", "0");
    linea(2, 1, "700000001", "0", "9");
    v_->CK_VALIDAR[0]->setChecked(false);
    mensajes::responder(Boton::Si);  // go on with a check unticked
    v_->CB_COMPROBAR->click();
    QStringList lineas;
    for (int r = 0; r < v_->Grid_->rows(); ++r)
        lineas << v_->Grid_->text(r, 0);
    EXPECT_TRUE(lineas.contains("Asiento descuadrado:1 --> Saldo:1,00")) << lineas.join('|').toStdString();
    EXPECT_TRUE(lineas.contains("Errores cuadre de diario"));
    EXPECT_FALSE(lineas.contains("Errores en cuentas o faltan datos."));
    EXPECT_TRUE(mensajes::textos().last().startsWith("No se han validado las cuentas"))
        << mensajes::textos().join('|').toStdString();
    // Asked whether to go on, the user is warned, not shown the stop sign.
    for (const mensajes::Mensaje& m : mensajes::mostrados()) {
        if (m.botones.testFlag(Boton::No)) {
            EXPECT_EQ(m.icono, Icono::Exclamacion) << m.texto.toStdString();
        }
    }
    EXPECT_TRUE(v_->CB_IMPRIMIR->isEnabled());
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_procesos}),
              QStringList{"0"});
    EXPECT_TRUE(llamadas_.isEmpty());
}

}  // namespace

// Opened from a window, the review is a window of its own above it: framed, with its title whole, inside
// the screen's free area and centred over its opener; shown again, it stays where the user moved it.
TEST_F(Procesos, SeAbreComoVentanaPropiaSobreQuienLaAbre)
{
    QWidget llamante;
    const QRect area = abreSobre(llamante);
    ASSERT_TRUE(v_->isVisible());
    EXPECT_TRUE(v_->isWindow());
    EXPECT_EQ(v_->parentWidget(), &llamante);
    EXPECT_FALSE(v_->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(v_->windowTitle(), "Revisión de asientos importados");
    EXPECT_GE(v_->width(), v_->fontMetrics().horizontalAdvance(v_->windowTitle()) * 2);
    const QRect ventana = v_->frameGeometry();
    EXPECT_TRUE(area.contains(ventana)) << ventana.x() << "," << ventana.y() << " " << ventana.width() << "x"
                                        << ventana.height();
    const QRect sobre = llamante.frameGeometry();
    EXPECT_LE(std::abs(ventana.center().x() - sobre.center().x()), 2) << ventana.x();
    // the log list keeps most of the window's height for the review's lines
    EXPECT_GE(v_->Grid_->height(), v_->height() / 4);
    v_->hide();
    v_->move(area.topLeft() + QPoint(7, 9));
    v_->abreSobre(&llamante);
    EXPECT_EQ(v_->pos(), area.topLeft() + QPoint(7, 9));
    v_->setParent(nullptr);  // the fixture's window outlives this opener
}

// The version viewer is held once: a second press brings the open one forward. It opens over the review,
// inside the screen, not at the screen's corner over the main window's bars, and outlives the review.
TEST_F(Procesos, VisorDeVersionesSeAbreUnaVezSobreLaRevision)
{
    QWidget llamante;
    const QRect area = abreSobre(llamante);
    v_->CB_ELIMINAR_IMPORTACIONES->click();
    v_->CB_ELIMINAR_IMPORTACIONES->click();
    const QList<QWidget*> abiertas = WindowRegistry::instance().findAllLoaded("NARO_FR_VISOR_IMPORTACIONES");
    ASSERT_EQ(abiertas.size(), 1);
    QPointer<QWidget> visor = abiertas.first();
    EXPECT_TRUE(visor->isVisible());
    EXPECT_TRUE(visor->isWindow());
    const QRect ventana = visor->frameGeometry();
    EXPECT_TRUE(area.contains(ventana)) << ventana.x() << "," << ventana.y() << " " << ventana.width() << "x"
                                        << ventana.height();
    EXPECT_LE(std::abs(ventana.center().x() - v_->frameGeometry().center().x()), 2) << ventana.x();
    v_->setParent(nullptr);
    v_->close();
    v_ = nullptr;
    EXPECT_TRUE(visor && visor->isVisible());
    delete visor;
}

TEST_F(Procesos, LineaLargaDelRegistroSeVeEnteraAlTamanoIncrustado)
{
    // a window narrowed by the user to its least width leaves the log list narrow
    v_->resize(v_->minimumSizeHint());
    v_->show();
    const int ancho = v_->Grid_->columnWidth(0) - 8;  // the cell's own margins
    QString texto = "La cuenta 430000002 tiene un saldo inesperado.";
    while (v_->Grid_->fontMetrics().horizontalAdvance(texto) <= ancho)
        texto += " Saldo: -1.630,92";
    v_->Añade_Lista(texto);
    const int fila = v_->Grid_->rows() - 1;
    ASSERT_LT(v_->Grid_->fontMetrics().horizontalAdvance(texto), ancho * 2) << "the case needs a line that wraps";
    ASSERT_GT(v_->Grid_->fontMetrics().horizontalAdvance(texto), ancho) << "the case needs a line that wraps";
    const QRect necesario = v_->Grid_->fontMetrics().boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, texto);
    EXPECT_GE(v_->Grid_->rowHeight(fila), necesario.height());
}
