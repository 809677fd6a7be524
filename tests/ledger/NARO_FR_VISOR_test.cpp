#include "visor_prueba.h"

#include "core/configuracion.h"
#include "core/interfaces/visor_contable.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "ledger/NARO_FR_VISOR.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include "support/texto_pdf.h"

void registrarVentanas_ledger();
void registrarVentanas_imports();

namespace {

// The journal-entry window as the viewer sees it: records what it was handed and, when told to, reports
// a save to the viewer before it closes.
class VisorAltaAsientosDePrueba : public QWidget, public AperturaAltaAsientos {
public:
    static inline QStringList recibidos;
    static inline bool grabar = false;
    void Prepara_Asiento(const QString& Modelo_Datos, const QString& Año_Datos, qint32 ASIENTO_A_EDITAR) override
    {
        recibidos << QString("%1|%2|%3").arg(Modelo_Datos, Año_Datos).arg(ASIENTO_A_EDITAR);
    }
};

// Sends the print jobs of this test to a PDF and reads its text.
class VisorPdf {
public:
    explicit VisorPdf(QString ruta)
        : ruta_(std::move(ruta))
    {
        enlace_ = QObject::connect(&WindowRegistry::instance(), &WindowRegistry::windowLoaded,
                                   [r = ruta_](QWidget* w, const QString& nombre) {
                                       if (nombre != "NARO_FR_IMPRESION")
                                           return;
                                       static_cast<NARO_FR_IMPRESION*>(w)->crearImpresora = [r] {
                                           auto p = std::make_unique<QPrinter>();
                                           p->setOutputFormat(QPrinter::PdfFormat);
                                           p->setOutputFileName(r);
                                           return p;
                                       };
                                   });
    }
    ~VisorPdf() { QObject::disconnect(enlace_); }
    QString texto() const { return prueba::textoDePdf(ruta_, {"-layout"}); }

private:
    QString ruta_;
    QMetaObject::Connection enlace_;
};

class VisorVentana : public VisorPrueba {
protected:
    void SetUp() override
    {
        VisorPrueba::SetUp();
        registrarVentanas_ledger();
        registrarVentanas_imports();
        G_Proyecto.ID = "4201";
        G_Proyecto.Proyecto_Padre = "4200";
        G_Proyecto.Codigo = "VH";
        G_Proyecto.Descripcion = "Hijo";
        G_Proyecto.Plan_Contable_Inicial = "PV";
        G_Usuario.ID = "1";
        VisorAltaAsientosDePrueba::recibidos.clear();
        VisorAltaAsientosDePrueba::grabar = false;
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        // the stand-ins of the entry windows go; the area's own windows, where it has them, come back
        for (const char* nombre : {"NARO_FR_ALTA_ASIENTOS", "NARO_FR_ASTOS_ESPECIALES"})
            WindowRegistry::instance().registerWindow(nombre, [] { return nullptr; });
        registrarVentanas_ledger();
        VisorPrueba::TearDown();
    }
    NARO_FR_VISOR* abre()
    {
        auto* v = static_cast<NARO_FR_VISOR*>(WindowRegistry::instance().create("NARO_FR_VISOR"));
        v->resize(1366, 768);
        v->show();
        return v;
    }
    static void clicNodo(NARO_FR_VISOR* v, const QString& clave)
    {
        QTreeWidgetItem* n = clave.isEmpty() ? v->Arbol->nodeAt(1) : v->Arbol->node(clave);
        ASSERT_NE(n, nullptr) << clave.toStdString();
        v->Arbol->setCurrentItem(n);
        v->Arbol_NodeClick(n);
    }
    // The grid's rows that are journal lines, its total rows aside.
    static int lineasDelDiario(Grid* g)
    {
        int n = 0;
        for (int r = 1; r < g->rows(); ++r)
            n += g->isSubtotal(r) ? 0 : 1;
        return n;
    }
    static int filasVisibles(Grid* g)
    {
        int n = 0;
        for (int r = 1; r < g->rows(); ++r)
            n += g->isRowShown(r) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(VisorVentana, AbreConLaOperativaYSuResumen)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_PLANES_CONTABLES (CODIGO, NOMBRE, ID_PROYECTO) VALUES ('PV', 'Plan del visor', 4201)");
    NARO_FR_VISOR* v = abre();
    // The project by its code, the chart by its name: no internal number or code on screen.
    EXPECT_EQ(v->windowTitle(), "VISOR ->VH (Hijo) ");
    EXPECT_EQ(v->LB_Plan->text(), "Plan del visor");
    EXPECT_EQ(v->CBB_DATOS->rows(), 3);
    EXPECT_EQ(v->CBB_DATOS->currentIndex(), 2);
    EXPECT_EQ(v->LB_AÑO->text(), "2009");
    EXPECT_EQ(v->LB_VERSION->text(), "1");
    EXPECT_EQ(v->LB_REVISADO->text(), "SI");
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text(), "5");
    EXPECT_EQ(QStringList({v->LB_Apertura->text(), v->LB_REGULARIZACION->text(), v->LB_CIERRE->text()}),
              QStringList({"1", "6", "7"}));
    EXPECT_FALSE(v->CK_ASTO_REG->isHidden());
    EXPECT_EQ(v->LB_DESCUADRADOS->text(), "1");
    EXPECT_EQ(v->LB_DESCUADRADOS->toolTip(), "# 5");
    EXPECT_EQ(v->LB_DESC->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(v->LB_TOTAL_1_5_SUM->text(), "140,00");
    EXPECT_EQ(v->LB_TOTAL_6_7_SUM->text(), "-139,90");
    EXPECT_EQ(v->LB_BENEFICIO_SUM->text(), "Beneficios");
    EXPECT_EQ(v->LB_TOTAL_6_7_REG->text(), "139,90");
    EXPECT_EQ(v->LB_BENEFICIO_REG->text(), "Beneficios");
    EXPECT_EQ(v->CB_SUM_REG->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_EQ(v->LB_TOT_CTAS->text(), "13");
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();

    // "8 y 9" folds groups 8 and 9 into 1 to 5 on screen only
    v->CB_89->click();
    EXPECT_EQ(v->LB_TOTAL_1_5_SUM->text(), "140,00");
    EXPECT_EQ(v->LB_TOTAL_8_9_SUM->text(), "0");

    // the parent's version: its own summary, no special entries, nothing left of the previous one
    v->CBB_DATOS->setCurrentIndex(0);
    emit v->CBB_DATOS->activated(0);
    EXPECT_EQ(v->LB_AÑO->text(), "2008");
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text(), "1");
    EXPECT_EQ(v->LB_Apertura->text() + v->LB_REGULARIZACION->text() + v->LB_CIERRE->text(), "");
    EXPECT_TRUE(v->CK_ASTO_REG->isHidden());
    EXPECT_EQ(v->LB_TOTAL_1_5_SUM->text(), "0,00");
    EXPECT_EQ(v->LB_BENEFICIO_SUM->text(), "=");
    EXPECT_EQ(v->LB_DESCUADRADOS->text(), "0");
    EXPECT_EQ(v->LB_DESC->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    // green: regularisation 6-7 (none, 0) equals accumulated 1-5 (0)
    EXPECT_EQ(v->CB_SUM_REG->palette().color(QPalette::Button), QColor(0, 255, 0));
    EXPECT_EQ(v->Cuenta_Seleccionada, "-1");
    // a version that cannot be summarised (no data date, so no year) shows nothing of the one before
    mensajes::limpiar();
    v->CBB_DATOS->setCurrentIndex(2);
    emit v->CBB_DATOS->activated(2);
    v->CBB_DATOS->setCurrentIndex(1);
    emit v->CBB_DATOS->activated(1);
    EXPECT_EQ(v->LB_AÑO->text(), "");
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text() + v->LB_Apertura->text() + v->LB_REGULARIZACION->text() + v->LB_CIERRE->text(),
              "");
    EXPECT_EQ(mensajes::textos(), QStringList(2, "Seleccione la procedencia de datos"));
}

TEST_F(VisorVentana, RecorridoDeUnaCuentaConOpcionesNivelesYAnalisis)
{
    NARO_FR_VISOR* v = abre();
    clicNodo(v, "43000001");
    Grid* g = v->Grid_;
    // by account: three lines, their sub-account total and the grand total; the lines are counted
    EXPECT_EQ(v->LB_ASTOS_SELECT->text(), "3");
    EXPECT_EQ(v->LB_APUNTES->text(), "3");
    EXPECT_EQ(v->LB_APUNTES->text(), QString::number(lineasDelDiario(v->Grid_)));
    EXPECT_EQ(g->columnKey(g->cols() - 1), "DESCRIPCION");
    const int cAsiento = g->columnIndex("ASIENTO"), cDebe = g->columnIndex("DEBE");
    int filaAjuste = -1;
    for (int r = 1; r < g->rows(); ++r)
        if (!g->isSubtotal(r) && g->text(r, cAsiento) == "4")
            filaAjuste = r;
    ASSERT_GT(filaAjuste, 0);
    EXPECT_EQ(g->cellStyle(filaAjuste, cDebe).fore, QColor(255, 0, 0));
    EXPECT_EQ(g->cellStyle(filaAjuste, cDebe).italic, true);

    // counterparts: every line of entries 2, 3 and 4, a total per entry
    v->CK_VER_CONTRAPARTIDAS->click();
    EXPECT_EQ(g->columnKey(0), "ASIENTO");
    EXPECT_EQ(v->LB_ASTOS_SELECT->text(), "3");
    EXPECT_EQ(v->LB_APUNTES->text(), "7");
    EXPECT_EQ(v->LB_APUNTES->text(), QString::number(lineasDelDiario(g)));
    int acumulado = -1;
    for (int r = 1; r < g->rows(); ++r)
        if (g->isSubtotal(r) && g->subtotalDepth(r) == 0)
            acumulado = r;
    ASSERT_GT(acumulado, 0);
    EXPECT_EQ(g->displayText(acumulado, g->columnIndex("DEBE")), "292,00");
    EXPECT_EQ(g->displayText(acumulado, g->columnIndex("SALDO")), "0,00");

    // level 1: the grand total alone, after the question
    mensajes::responder(Boton::Si);
    v->CBB_NIVEL_SUBTOTALES->setCurrentText("1");
    emit v->CBB_NIVEL_SUBTOTALES->activated(1);
    EXPECT_EQ(mensajes::textos().value(0), "Desea aplicar subtotales con 1 nivel(es)");
    EXPECT_EQ(g->rows(), 9);

    // compress: only the total row stays in view; a double-click on it expands (the grouping left the
    // rows expanded), the next compresses
    v->CK_COMPRIMIR->click();
    EXPECT_EQ(filasVisibles(g), 1);
    v->CK_COMPRIMIR->click();
    EXPECT_EQ(filasVisibles(g), 8);
    v->Agrupar_Grid();
    int total = -1;
    for (int r = 1; r < g->rows(); ++r)
        if (g->isSubtotal(r))
            total = r;
    g->setCurrentCell(total, 0);
    v->Grid_DblClick();
    EXPECT_EQ(filasVisibles(g), 8);
    v->Grid_DblClick();
    EXPECT_EQ(filasVisibles(g), 1);
    v->Grid_DblClick();

    // a journal line opens the entry window for its entry; without the window, the user is told
    mensajes::limpiar();
    g->setCurrentCell(total == 1 ? 2 : 1, 0);
    const QString asiento = g->text(g->row(), g->columnIndex("ASIENTO"));
    ASSERT_FALSE(asiento.isEmpty());
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_ASIENTOS", [] { return nullptr; });
    v->Grid_DblClick();
    EXPECT_EQ(mensajes::textos(), QStringList({"La función «Asientos» no está disponible en esta versión de VELMO."}));
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_ASIENTOS", [] { return new VisorAltaAsientosDePrueba; });
    ventanas_modales::guion([](QWidget*) {
        if (auto* visor = dynamic_cast<VisorContable*>(WindowRegistry::instance().findLoaded("NARO_FR_VISOR")))
            visor->Pon_Recargar_ASTOS(true);
    });
    con().ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_HABER = 60 WHERE ID_PROYECTO = 4201 AND ID = 9");
    // the window also saved a new entry: the version's count of entries beside it follows
    const int totalAntes = v->LB_TOTAL_ASTOS->text().toInt();
    ASSERT_GT(totalAntes, 0);
    linea(90, 90, "57200001", "7.00", "0", "AJU");
    linea(91, 90, "43000001", "0", "7.00", "AJU");
    v->Grid_DblClick();
    EXPECT_EQ(VisorAltaAsientosDePrueba::recibidos, QStringList({"diario09.txt|2009|" + asiento}));
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text(), QString::number(totalAntes + 1));
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 4201 AND NUMERO_ASIENTO = 90");
    // the save reloaded the account's journal
    int fila4 = -1;
    for (int r = 1; r < g->rows(); ++r)
        if (!g->isSubtotal(r) && g->text(r, g->columnIndex("ASIENTO")) == "4" &&
            g->text(r, g->columnIndex("SUBCUENTA")) == "70000001")
            fila4 = r;
    ASSERT_GT(fila4, 0);
    EXPECT_EQ(g->displayText(fila4, g->columnIndex("HABER")), "60,00");

    // the analysis of the group 43 replaces the lines by the patterns
    mensajes::limpiar();
    ventanas_modales::guion({});
    clicNodo(v, "43");
    v->CB_ANALIZAR->click();
    ASSERT_GE(g->columnIndex("REPETICIONES"), 0);
    EXPECT_EQ(g->rows(), 5);  // three patterns and the grand total
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_TRUE(v->CK_VER_CONTRAPARTIDAS->isChecked());
    // the missing sub-accounts scan does not run over an analysis
    v->CK_SUBCTA_SIN_ALTA->click();
    EXPECT_FALSE(v->CK_SUBCTA_SIN_ALTA->isChecked());

    QTemporaryDir dir;
    {
        VisorPdf pdf(dir.filePath("analisis.pdf"));
        v->CB_IMPRIMIR->click();
        const QString texto = pdf.texto();
        EXPECT_TRUE(texto.contains("Listado de análisis de asientos. Grupo 43")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("43 D")) << texto.toStdString();
    }
    v->grab().save("/tmp/visor_analisis.png");
}

TEST_F(VisorVentana, VersionEnteraSubcuentasSinAltaYMayorImpreso)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (ID_PROYECTO, COD_PLAN, CODIGO, CLASE_CTA, DESCRIPCION) "
        "VALUES (4201, 'PV', '477', 'M', 'IVA repercutido')");
    NARO_FR_VISOR* v = abre();
    // the whole version asks first; No loads nothing
    mensajes::responder(Boton::No);
    clicNodo(v, "");
    EXPECT_EQ(v->Grid_->rows(), 1);
    mensajes::responder(Boton::Si);
    clicNodo(v, "");
    EXPECT_EQ(mensajes::mostrados().value(1).porDefecto, Boton::No);
    EXPECT_EQ(v->LB_ASTOS_SELECT->text(), "5");

    // 10000001, 47700001 and 62900001 are not in the plan
    mensajes::limpiar();
    v->CK_SUBCTA_SIN_ALTA->click();
    EXPECT_EQ(v->TB_SUBCTA_SIN_ALTA->text(), "3");
    EXPECT_FALSE(v->CB_ALTA_CTAS->isHidden());
    const int c = v->Grid_->columnIndex("SUBCUENTA");
    for (int r = 1; r < v->Grid_->rows(); ++r)
        if (!v->Grid_->isSubtotal(r) && v->Grid_->text(r, c) == "62900001") {
            EXPECT_EQ(v->Grid_->cellStyle(r, c).back, QColor(255, 0, 0));
        }
    // declining either question creates nothing
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    v->CB_ALTA_CTAS->click();
    EXPECT_TRUE(filas("SELECT CODIGO FROM PRO_CON_CUENTAS_CONTABLES WHERE CODIGO = '47700001'").isEmpty());
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_ALTA_CTAS->click();
    EXPECT_EQ(filas("SELECT CODIGO, CTA_PADRE FROM PRO_CON_CUENTAS_CONTABLES WHERE CODIGO = '47700001'"),
              QStringList({"47700001 477"}));
    ASSERT_EQ(mensajes::textos().size(), 3);
    EXPECT_TRUE(mensajes::textos()[0].contains(
        "Se van a dar de alta 3 subcuentas en el plan contable PV en el proyecto Hijo."));
    EXPECT_TRUE(mensajes::textos()[2].startsWith("ATENCION: Existen 2 cuenta(s) que no ha(n) podido darse de alta"));
    EXPECT_TRUE(v->TB_SUBCTA_SIN_ALTA->isHidden());
    EXPECT_TRUE(v->CB_ALTA_CTAS->isHidden());

    // the ledger of one account, printed
    clicNodo(v, "57200001");
    v->LB_CUENTA->setText("57200001 Banco 1");
    QTemporaryDir dir;
    {
        VisorPdf pdf(dir.filePath("mayor.pdf"));
        v->CB_IMPRIMIR->click();
        const QString texto = pdf.texto();
        EXPECT_TRUE(texto.contains("Mayor de la cuenta 57200001 Banco 1")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("1.000,00")) << texto.toStdString();
    }
    // the plan, every node indented by its level
    {
        VisorPdf pdf(dir.filePath("plan.pdf"));
        v->CB_IMPRIMIR_ARBOL->click();
        const QString texto = pdf.texto();
        EXPECT_TRUE(texto.contains("Listado del plan contable: PV")) << texto.toStdString();
        const QRegularExpressionMatch m = QRegularExpression(
                                              "\\n( *)GRUPO 4\\n+( *)Grupo 43\\n+( *)430 Clientes\\n+( *)4300 Clientes "
                                              "euros\\n+( *)43000001 Cliente A")
                                              .match(texto);
        ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
        EXPECT_LT(m.capturedLength(1), m.capturedLength(2));
        EXPECT_LT(m.capturedLength(2), m.capturedLength(3));
        EXPECT_EQ(m.capturedLength(3), m.capturedLength(4));  // 430 and 4300 are siblings
        EXPECT_LT(m.capturedLength(4), m.capturedLength(5));
    }
    // above 20,000 rows nothing is printed
    mensajes::limpiar();
    v->Grid_->setRows(20001);
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Ha seleccionado imprimir mas de 20.000 registros.\r\n\r\nEjecute una selección "
                           "mas pequeña e imprima."}));
    v->grab().save("/tmp/visor_mayor.png");
}

TEST_F(VisorVentana, OpcionesYSinVersion)
{
    NARO_FR_VISOR* v = abre();
    // adjustments only: the other boxes off, counterparts on, and only adjustment lines
    v->CK_ASTO_APERTURA->setChecked(true);
    clicNodo(v, "430");
    v->CK_VER_AJUSTES->click();
    EXPECT_FALSE(v->CK_ASTO_APERTURA->isChecked());
    EXPECT_TRUE(v->CK_VER_CONTRAPARTIDAS->isChecked());
    EXPECT_EQ(v->LB_APUNTES->text(), "2");  // two lines of entry 4 (its total and the grand total aside)
    // an account with entries but none passing the options
    mensajes::limpiar();
    clicNodo(v, "57200001");
    EXPECT_EQ(mensajes::textos(),
              QStringList({"No existen asientos para la cuenta o grupo de cuentas y la selección solicitada."}));
    EXPECT_EQ(v->LB_APUNTES->text(), "0");
    // the regularisation entries: the special table without the closing entry
    v->CK_VER_AJUSTES->click();
    v->CK_ASTO_REG->click();
    clicNodo(v, "700");
    EXPECT_EQ(v->LB_ASTOS_SELECT->text(), "1");
    // counts in the tree
    v->CK_ASTO_REG->setChecked(false);
    v->CK_MARCAR_SIN_ASTOS->click();
    EXPECT_EQ(v->Arbol->node("43000001")->text(0), "43000001 Cliente A  [3]");
    EXPECT_TRUE(Tree::isStruck(v->Arbol->node("4300")));
    EXPECT_FALSE(Tree::isStruck(v->Arbol->node("43")));
    v->CK_MARCAR_SIN_ASTOS->click();
    EXPECT_EQ(v->Arbol->node("43000001")->text(0), "43000001 Cliente A");
    EXPECT_FALSE(Tree::isStruck(v->Arbol->node("4300")));
    v->CB_NIVEL[0]->click();
    EXPECT_FALSE(v->Arbol->node("4")->isExpanded());
    v->CB_NIVEL[3]->click();
    EXPECT_TRUE(v->Arbol->node("430")->isExpanded());

    // the import window opens over the viewer as a window of its own, whole on the screen: not a panel
    // inside it hiding the viewer's own commands
    v->CB_IMPORTAR->click();
    QWidget* importador = WindowRegistry::instance().findLoaded("NARO_FR_IMPORTADOR");
    ASSERT_NE(importador, nullptr);
    EXPECT_EQ(importador->parentWidget(), v);
    EXPECT_TRUE(importador->isWindow());
    EXPECT_TRUE(importador->isVisible());
    const QRect area = importador->screen()->availableGeometry();
    const QRect ventana = importador->frameGeometry();
    // whole on a screen that can hold it; on a smaller one (the test screen) its top left corner and title
    // bar stay on it
    if (importador->minimumSize().width() <= area.width() && importador->minimumSize().height() < area.height()) {
        EXPECT_TRUE(area.contains(ventana)) << ventana.width() << "x" << ventana.height();
    }
    EXPECT_TRUE(area.contains(ventana.topLeft())) << ventana.x() << "," << ventana.y();
    v->grab().save("/tmp/visor_opciones.png");
    WindowRegistry::instance().unload(importador);
    WindowRegistry::instance().unload(v);

    // a project without versions: the commands that need one say so and open nothing
    G_Proyecto.ID = "4203";
    G_Proyecto.Proyecto_Padre = "0";
    mensajes::limpiar();
    v = abre();
    EXPECT_EQ(v->CBB_DATOS->rows(), 0);
    for (QPushButton* b : {v->CB_REVISAR, v->CB_ASIENTOS, v->CB_ASIENTOS_ESPECIALES})
        b->click();
    EXPECT_EQ(mensajes::textos(), QStringList(3, "Seleccione la procedencia de datos"));
    v->CB_ELIMINAR_IMPORTACIONES->click();
    EXPECT_NE(WindowRegistry::instance().findLoaded("NARO_FR_VISOR_IMPORTACIONES"), nullptr);
    EXPECT_FALSE(WindowRegistry::instance().findLoaded("NARO_FR_PROCESOS"));
}

namespace {

// The special-entries window as the viewer sees it: what it was handed, and the viewer to call back.
class VisorEspecialesDePrueba : public QWidget, public AperturaAsientosEspeciales {
public:
    static inline QStringList recibidos;
    static inline VisorContable* llamante = nullptr;
    void Prepara_Asientos_Especiales(const QString& año, const QString& fichero, const QString& version,
                                     const QString& apertura, const QString& regularizacion, const QString& cierre,
                                     VisorContable* Llamante) override
    {
        recibidos << QStringList{año, fichero, version, apertura, regularizacion, cierre}.join('|');
        llamante = Llamante;
    }
};

}  // namespace

TEST_F(VisorVentana, RevisionYAsientosEspecialesConSuContextoYLlamadas)
{
    NARO_FR_VISOR* v = abre();
    // a later reload selects the first row...
    v->Carga_Importaciones();
    EXPECT_EQ(v->CBB_DATOS->currentIndex(), 0);
    // ...except after the review command, which keeps the version it was opened for
    v->CBB_DATOS->setCurrentIndex(2);
    emit v->CBB_DATOS->activated(2);
    v->CB_REVISAR->click();
    auto* procesos = qobject_cast<NARO_FR_PROCESOS*>(WindowRegistry::instance().findLoaded("NARO_FR_PROCESOS"));
    ASSERT_NE(procesos, nullptr);
    EXPECT_EQ(procesos->parentWidget(), v);
    // a window of its own over the viewer, not a panel inside it
    EXPECT_TRUE(procesos->isWindow());
    EXPECT_TRUE(procesos->isVisible());
    EXPECT_EQ(
        QStringList({procesos->TB_AÑO->text(), procesos->TB_FICHERO->text(), procesos->TB_VERSION->text(),
                     procesos->TB_APERTURA->text(), procesos->TB_REGULARIZACION->text(), procesos->TB_CIERRE->text()}),
        QStringList({"2009", "diario09.txt", "1", "1", "6", "7"}));
    ASSERT_EQ(procesos->Llamante, static_cast<OyenteImportaciones*>(v));
    // a check run reloads the list, and leaving the window reloads it again: both keep the reviewed version
    procesos->Llamante->Busca_Version();
    procesos->Llamante->Carga_Importaciones();
    EXPECT_EQ(v->CBB_DATOS->currentIndex(), 2);
    procesos->CB_SALIR->click();
    EXPECT_FALSE(procesos->isVisible());
    EXPECT_EQ(v->CBB_DATOS->currentIndex(), 2);
    EXPECT_EQ((v->LB_AÑO->text() + "/" + v->LB_VERSION->text()).toStdString(), "2009/1");
    // once the window is gone, a reload selects the first row again
    v->Carga_Importaciones();
    EXPECT_EQ(v->CBB_DATOS->currentIndex(), 0);

    // the special entries: the version and its numbers handed over; a designation writes the labels back
    v->CBB_DATOS->setCurrentIndex(2);
    emit v->CBB_DATOS->activated(2);
    WindowRegistry::instance().registerWindow("NARO_FR_ASTOS_ESPECIALES", [] { return new VisorEspecialesDePrueba; });
    VisorEspecialesDePrueba::recibidos.clear();
    v->CB_ASIENTOS_ESPECIALES->click();
    EXPECT_EQ(VisorEspecialesDePrueba::recibidos, QStringList({"2009|diario09.txt|1|1|6|7"}));
    ASSERT_EQ(VisorEspecialesDePrueba::llamante, static_cast<VisorContable*>(v));
    con().ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET NUMERO_ASIENTO = 8 WHERE ID_PROYECTO = 4201 AND ID IN (8, 9)");
    VisorEspecialesDePrueba::llamante->Pon_Asientos_Especiales("1", "8", "");
    VisorEspecialesDePrueba::llamante->Calcula_15_vs_67();
    EXPECT_EQ(v->LB_REGULARIZACION->text(), "8");
    EXPECT_EQ(v->LB_TOTAL_6_7_REG->text(), "-50,00");
    EXPECT_EQ(v->LB_TOTAL_1_5_SUM->text(), "90,00");

    // a new version: the dialog is told who to call back
    QPointer<NARO_FR_ALTA_VERSIONES> alta;
    ventanas_modales::guion([&alta](QWidget* w) { alta = qobject_cast<NARO_FR_ALTA_VERSIONES*>(w); });
    v->CB_Alta->click();
    ASSERT_TRUE(alta);
    EXPECT_EQ(alta->F_Llamante, static_cast<OyenteImportaciones*>(v));
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

// After an import the list is read again on the version the import stored, so that its review opens on it;
// a later reload goes back to the first row.
TEST_F(VisorVentana, TrasUnaImportacionQuedaElegidaLaVersionImportada)
{
    NARO_FR_VISOR* v = abre();
    v->Carga_Importaciones();
    ASSERT_EQ(v->LB_AÑO->text(), "2008");
    static_cast<OyenteImportaciones*>(v)->Version_Importada(2009, 1);
    v->Carga_Importaciones();
    EXPECT_EQ((v->LB_AÑO->text() + "/" + v->LB_VERSION->text()).toStdString(), "2009/1");
    EXPECT_EQ(v->CBB_DATOS->columnValue(9), "4201");
    v->Carga_Importaciones();
    EXPECT_EQ(v->LB_AÑO->text(), "2008");
}

// The parent's version named, numbered and dated as the project's own operative one: the opening selects
// the operative row itself, not the first row that shares its key.
TEST_F(VisorVentana, LaOperativaSeEligeAunqueOtraCompartaSuClave)
{
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, FICHERO, FECHA_DATOS) "
        "VALUES (942006, 4200, 'E', 'DIARIO', 2009, 1, 0, 'diario09.txt', '2009-12-31')");
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, "
        "IMPORTE_HABER) VALUES (3, 4200, 2009, 1, 1, '57200001', 1, 1)");
    NARO_FR_VISOR* v = abre();
    ASSERT_EQ(v->CBB_DATOS->rows(), 4);
    EXPECT_EQ(v->CBB_DATOS->columnValue(9), "4201");
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text(), "5");
}

// The area's own entry window takes the hand-over: a double-click on a line opens it for that entry, and
// closing it without a save reloads nothing.
TEST_F(VisorVentana, LaVentanaDeAsientosDelAreaRecibeElAsiento)
{
    NARO_FR_VISOR* v = abre();
    clicNodo(v, "57200001");
    Grid* g = v->Grid_;
    int fila = -1;
    for (int r = 1; r < g->rows() && fila < 0; ++r)
        if (!g->isSubtotal(r) && g->text(r, g->columnIndex("ASIENTO")) == "3")
            fila = r;
    ASSERT_GT(fila, 0);
    g->setCurrentCell(fila, 0);
    QString abierta;
    ventanas_modales::guion([&abierta](QWidget* w) { abierta = w->objectName(); });
    mensajes::limpiar();
    const int filas = g->rows();
    v->Grid_DblClick();
    EXPECT_EQ(abierta, "NARO_FR_ALTA_ASIENTOS");
    for (const QString& t : mensajes::textos())
        EXPECT_FALSE(t.contains("no admite") || t.contains("no está disponible")) << t.toStdString();
    EXPECT_FALSE(v->Recargar_ASTOS);
    EXPECT_EQ(g->rows(), filas);
}

// While a load runs, neither a tree click nor an option box starts a second one.
TEST_F(VisorVentana, SinSegundaCargaMientrasUnaCorre)
{
    NARO_FR_VISOR* v = abre();
    clicNodo(v, "43000001");
    ASSERT_EQ(v->LB_APUNTES->text(), "3");
    v->Cargando = true;
    clicNodo(v, "57200001");
    v->CK_VER_CONTRAPARTIDAS->click();
    v->CB_ANALIZAR->click();
    EXPECT_EQ(v->Cuenta_Seleccionada, "43000001");
    EXPECT_EQ(v->LB_APUNTES->text(), "3");
    EXPECT_EQ(v->Grid_->columnKey(0), "SUBCUENTA");
    EXPECT_FALSE(v->CK_VER_CONTRAPARTIDAS->isChecked());
    v->Cargando = false;
    v->CK_VER_CONTRAPARTIDAS->click();
    v->CK_VER_CONTRAPARTIDAS->click();
    EXPECT_EQ(v->Grid_->columnKey(0), "SUBCUENTA");
    EXPECT_EQ(v->LB_APUNTES->text(), "3");
}

// The tree side is never narrower than its labels and boxes, also in the main window's frame, where the
// viewer opens maximised.
TEST_F(VisorVentana, ElLadoDelArbolNoCortaSusEtiquetas)
{
    QMdiArea marco;
    marco.resize(1125, 670);
    marco.show();
    auto* v = static_cast<NARO_FR_VISOR*>(WindowRegistry::instance().create("NARO_FR_VISOR"));
    marco.addSubWindow(v);
    v->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QWidget* izquierdo = v->PN_MOVER->widget(0);
    EXPECT_GE(v->PN_MOVER->sizes().value(0), izquierdo->layout()->minimumSize().width());
    // A class total of hundreds of millions shows whole in its field, its first digits not cut.
    QLineEdit* total = v->LB_TOTAL_1_5_SUM;
    total->setText(QStringLiteral("-999.999.999,99"));
    QApplication::processEvents();
    EXPECT_LE(QFontMetrics(total->font()).horizontalAdvance(total->text()), total->contentsRect().width());
    // The shipped chart's name shows whole in its field, not cut to "PLAN GENERAL DE C".
    QLineEdit* plan = v->LB_Plan;
    plan->setText(QStringLiteral("PLAN GENERAL DE CONTABILIDAD 2007"));
    QApplication::processEvents();
    EXPECT_LE(QFontMetrics(plan->font()).horizontalAdvance(plan->text()), plan->contentsRect().width() - 8);
    // and the entries' count beside the version keeps all its digits
    QLineEdit* asientos = v->LB_TOTAL_ASTOS;
    asientos->setText(QStringLiteral("125000"));
    QApplication::processEvents();
    EXPECT_LE(QFontMetrics(asientos->font()).horizontalAdvance(asientos->text()), asientos->contentsRect().width());
    v->PN_MOVER->setSizes({0, 2000});  // the user drags the splitter all the way
    EXPECT_GE(v->PN_MOVER->sizes().value(0), izquierdo->layout()->minimumSize().width());
    // and the whole viewer still fits a 1366-pixel screen beside the main window's menu
    EXPECT_LE(v->minimumSizeHint().width(), 1366 - 240);
    // Shown as the main window shows it, maximised in its area: "Salir" and the grid's last column are
    // inside the area, not beyond its right edge.
    v->parentWidget()->showMaximized();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QRect area = marco.viewport()->rect();
    for (QWidget* w : {static_cast<QWidget*>(v->CB_SALIR), static_cast<QWidget*>(v->Grid_)}) {
        const QRect r(w->mapTo(&marco, QPoint(0, 0)) - marco.viewport()->pos(), w->size());
        EXPECT_LE(r.right(), area.right()) << w->objectName().toStdString() << " " << r.right() << " > "
                                           << area.right() << " (viewer " << v->width() << ")";
    }
}

// Another window opened in the main window's frame while the viewer is maximised there comes in front of
// it and stays there, as the frame shows a window it opens: the viewer does not take the front back. The
// viewer is maximised again when the user brings it to the front.
TEST_F(VisorVentana, OtraVentanaAbiertaSobreElVisorMaximizadoQuedaDelante)
{
    QMdiArea marco;
    marco.resize(1125, 670);
    marco.show();
    auto* v = static_cast<NARO_FR_VISOR*>(WindowRegistry::instance().create("NARO_FR_VISOR"));
    QMdiSubWindow* delVisor = marco.addSubWindow(v);
    delVisor->show();
    v->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(delVisor->isMaximized());
    auto* otra = new QWidget;
    otra->resize(600, 400);
    QMdiSubWindow* suya = marco.addSubWindow(otra);
    suya->show();
    otra->show();
    marco.setActiveSubWindow(suya);
    suya->raise();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(marco.activeSubWindow(), suya);
    const QList<QMdiSubWindow*> orden = marco.subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(orden.isEmpty());
    EXPECT_EQ(orden.last(), suya) << "the viewer stays in front of the window just opened";
    // brought to the front again by the user, the viewer is maximised again
    marco.setActiveSubWindow(delVisor);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(delVisor->isMaximized());
    EXPECT_EQ(marco.subWindowList(QMdiArea::StackingOrder).last(), delVisor);
}

// Counts of thousands show grouped the Spanish way on every Qt: Qt 6.4's own Spanish data wrote 1,234 as
// "1234" and 1,234,567 as "1234.567". A version of 1,234 entries: its total, and the entries and lines
// loaded for an account.
TEST_F(VisorVentana, LosMilesSeMuestranAgrupados)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, "
        "IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) SELECT 1000 + 2 * seq + lado, 4201, 2009, 1, seq, '2009-03-01', "
        "IF(lado = 0, '57200001', '70000001'), 'Cobro', 1 - lado, lado, 'N', 'NOR' FROM seq_8_to_1236 "
        "JOIN (SELECT 0 AS lado UNION ALL SELECT 1) l");
    NARO_FR_VISOR* v = abre();
    EXPECT_EQ(v->LB_TOTAL_ASTOS->text(), "1.234");
    clicNodo(v, "57200001");
    const QRegularExpression agrupado("^[1-9][0-9]{0,2}(\\.[0-9]{3})+$");
    EXPECT_TRUE(agrupado.match(v->LB_ASTOS_SELECT->text()).hasMatch()) << v->LB_ASTOS_SELECT->text().toStdString();
    EXPECT_TRUE(agrupado.match(v->LB_APUNTES->text()).hasMatch()) << v->LB_APUNTES->text().toStdString();
    EXPECT_EQ(v->LB_APUNTES->text().remove('.').toInt(), lineasDelDiario(v->Grid_));
}

// A journal imported from the viewer while the importer stays open: "Revisión" opens on the version the
// import wrote, not on the one the list had selected before; and on a replace of that version, on the file
// waiting for its review, not on the name of the lines it replaces.
TEST_F(VisorVentana, LaRevisionTrasImportarEsDeLaVersionImportada)
{
    NARO_FR_VISOR* v = abre();
    v->CB_IMPORTAR->click();
    auto* imp = qobject_cast<NARO_FR_IMPORTADOR*>(WindowRegistry::instance().findLoaded("NARO_FR_IMPORTADOR"));
    ASSERT_TRUE(imp);
    QTemporaryDir dir;
    imp->CBB_TIPO->setCurrentIndex(imp->CBB_TIPO->findData("DIARIO"));
    imp->DT_DATOS->setDate(QDate(2009, 12, 31));
    const QString ruta = dir.filePath("diario.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\t31/12/2009\t430000001\tFactura\t10,50\t0\tD1\r\n1\t31/12/2009\t700000001\tVenta\t0\t10,50\tD1\r\n");
    f.close();
    // The importer's "Importar" with the answers its questions get, `preguntas` of them before the result.
    const auto importa = [&](int preguntas) {
        const QString controlAntes = G_Path_Control;
        G_Path_Control = dir.path();
        imp->CBB_MODELO->setCurrentIndex(imp->CBB_MODELO->findData("SEP_TAB"));
        imp->TB_FICHERO->setText(ruta);
        for (int i = 0; i < preguntas; ++i)
            mensajes::responder(Boton::Si);
        mensajes::responder(Boton::Aceptar);
        imp->CB_GRABAR->click();
        G_Path_Control = controlAntes;
        return mensajes::textos().last();
    };
    imp->OPT_NUEVA->setChecked(true);
    ASSERT_EQ(importa(2), "Fichero Importado correctamente") << mensajes::textos().join('|').toStdString();
    Recordset rs = con().consulta(
        "SELECT MAX(VERSION) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = 4201 AND AGNO = 2009 AND TIPO = 'DIARIO'");
    ASSERT_FALSE(rs.Eof());
    const QString escrita = rs.Fields(0).toString();
    ASSERT_GT(escrita.toInt(), 1);
    v->CB_REVISAR->click();
    auto* revision = qobject_cast<NARO_FR_PROCESOS*>(WindowRegistry::instance().findLoaded("NARO_FR_PROCESOS"));
    ASSERT_TRUE(revision);
    EXPECT_EQ(revision->TB_AÑO->text() + "/" + revision->TB_VERSION->text(), "2009/" + escrita);
    revision->close();
    // The same version replaced by another file: its lines wait for their review while the viewer still
    // shows the version's committed ones; the review is of the waiting file, under its description.
    imp->OPT_SOBRE->setChecked(true);
    ASSERT_EQ(imp->LB_VER_ACT->text(), escrita);
    imp->TX_DESCRIPCION->setText(QStringLiteral("Diario definitivo"));
    ASSERT_EQ(importa(3), "Fichero Importado correctamente") << mensajes::textos().join('|').toStdString();
    ASSERT_EQ(con()
                  .consulta("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT_EN_ESPERA WHERE ID_PROYECTO = 4201 AND "
                            "AGNO = 2009 AND VERSION = ?",
                            {escrita})
                  .valor(0, 0)
                  .toInt(),
              1);
    v->CB_REVISAR->click();
    revision = qobject_cast<NARO_FR_PROCESOS*>(WindowRegistry::instance().findLoaded("NARO_FR_PROCESOS"));
    ASSERT_TRUE(revision);
    EXPECT_EQ(revision->TB_VERSION->text(), escrita);
    EXPECT_EQ(revision->TB_FICHERO->text(), "Diario definitivo");
    imp->close();
}
