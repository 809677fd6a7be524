#include "libro_prueba.h"
#include "ventana_prueba.h"

#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

constexpr int kProyecto_ventana_excel = 5703;

class VentanaExcel : public VentanaPrueba {
protected:
    VentanaExcel()
        : VentanaPrueba(kProyecto_ventana_excel,
                        {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                         "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_CON_CUENTAS_CONTABLES"})
    {
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        G_Proyecto.Ejercicio_Auditado = 2009;
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = 'PRUEBA VENTANA'");
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = 'PRUEBA VENTANA'");
    }
    void TearDown() override
    {
        delete v_;
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto_ventana_excel});
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = 'PRUEBA VENTANA'");
        con().ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = 'PRUEBA VENTANA'");
        VentanaPrueba::TearDown();
    }
    NARO_FR_EXCEL_IMPORTA_V2* abre()
    {
        v_ = qobject_cast<NARO_FR_EXCEL_IMPORTA_V2*>(WindowRegistry::instance().create("NARO_FR_EXCEL_IMPORTA_V2"));
        return v_;
    }
    // A journal with a title row: account, concept, debit, credit.
    QString diario()
    {
        return libros.libro({{{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")},
                              {T("43000001"), T("Factura | 1"), N(121), V()},
                              {T("70000001"), T("Venta"), V(), T("100,00")},
                              {T("47700001"), V(), V(), N(21)}}});
    }
    void eligeTipo(const QString& tipo)
    {
        v_->CBB_TIPOS->setCurrentIndex(v_->CBB_TIPOS->findData(tipo));
        v_->CBB_TIPOS_Click();
    }
    void asigna(std::initializer_list<const char*> campos)
    {
        int fila = 1;
        for (const char* c : campos)
            v_->GRID_ASIG->setText(fila++, 1, QString::fromUtf8(c));
    }
    LibrosDePrueba libros;
    NARO_FR_EXCEL_IMPORTA_V2* v_ = nullptr;
};

TEST_F(VentanaExcel, ReglasDelTipoYOpcionesDebeHaber)
{
    // Without an audited year the data date is the engagement's closing date, not today.
    const QString cierre = G_Proyecto.Fecha_Cierre;
    G_Proyecto.Ejercicio_Auditado = 0;
    G_Proyecto.Fecha_Cierre = "30/06/2008";
    abre();
    EXPECT_EQ(v_->DT_FECHA->date(), QDate(2008, 6, 30));
    delete v_;
    G_Proyecto.Fecha_Cierre = cierre;
    G_Proyecto.Ejercicio_Auditado = 2009;
    abre();
    EXPECT_EQ(v_->DT_FECHA->date(), QDate(2009, 12, 31));
    EXPECT_EQ(v_->CBB_TIPOS->currentData(), "SUBCUENTAS");
    EXPECT_EQ(v_->CBB_TIPOS->currentText(), "Subcuentas") << "the kind in words, not its stored code";
    EXPECT_FALSE(v_->CK_DEBE_HABER_SIGNO->isEnabled());
    EXPECT_FALSE(v_->CBB_FORMATO_FECHAS->isEnabled());
    EXPECT_FALSE(v_->CB_IMPORTAR->isEnabled());
    EXPECT_FALSE(v_->GRID_LOG->isVisible());
    eligeTipo("DIARIO");
    EXPECT_TRUE(v_->OP_DECIMALES_1->isEnabled());
    v_->CK_DEBE_HABER_SIGNO->setChecked(true);
    v_->CK_DEBE_HABER_COLUMNA->setChecked(true);
    EXPECT_FALSE(v_->CK_DEBE_HABER_SIGNO->isChecked());
    eligeTipo("SUBCUENTAS");
    EXPECT_FALSE(v_->CK_DEBE_HABER_COLUMNA->isChecked());
    EXPECT_FALSE(v_->CK_DEBE_HABER_COLUMNA->isEnabled());
}

TEST_F(VentanaExcel, CargaAsignaImportaYAbreLaRevision)
{
    abre();
    v_->TB_FICHERO->setText(diario());
    v_->CB_COMPROBAR_Click();
    EXPECT_EQ(v_->Grid_->rows(), 4);
    EXPECT_EQ(v_->Grid_->cols(), 4);
    EXPECT_EQ(v_->GRID_ASIG->rows(), 5);
    EXPECT_EQ(v_->GRID_ASIG->text(1, 0), "Columna 1");
    v_->CK_PRIMERA->setChecked(true);
    EXPECT_EQ(v_->GRID_ASIG->text(2, 0), "Concepto");
    v_->Grid_->setCurrentCell(1, 2);
    EXPECT_EQ(v_->LB_COLUMNA_ACTUAL->text(), "3");

    eligeTipo("DIARIO");
    asigna({"Cuenta", "Descripción de movimiento", "Importe al debe", "Importe al haber"});
    // without a description nothing is imported
    v_->CB_IMPORTAR->click();
    EXPECT_EQ(mensajes::textos().value(0), "Teclee una descripción para el juego de datos a importar");
    mensajes::limpiar();

    v_->TB_DESCRIPCION_IMPORTACION->setText("Diario desde Excel");
    mensajes::responder(Boton::Si);  // the defaults of entry number and date
    mensajes::responder(Boton::Si);  // the confirmation
    v_->CB_IMPORTAR->click();
    const QStringList textos = mensajes::textos();
    ASSERT_GE(textos.size(), 4) << textos.join(" / ").toStdString();
    EXPECT_TRUE(textos[1].contains("Se van a importar 3 registros, de un total de 3")) << textos[1].toStdString();
    EXPECT_TRUE(textos[2].startsWith("Se han cargado 3 registros de un total de 3")) << textos[2].toStdString();
    EXPECT_TRUE(v_->CB_REVISAR->isEnabled());
    EXPECT_EQ(v_->Version_Cargada, 1);
    EXPECT_EQ(filasTexto("SELECT CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                         "WHERE ID_PROYECTO = ? ORDER BY CUENTA",
                         {kProyecto_ventana_excel}, '/'),
              (QStringList{"43000001/Factura | 1/121.00/0.00", "47700001/Concepto3/0.00/21.00",
                           "70000001/Venta/0.00/100.00"}));
    // the concept filled by default is marked in the preview
    EXPECT_EQ(v_->Grid_->cellStyle(3, 1).back, QColor(0, 0, 128));

    v_->CB_REVISAR->click();
    ASSERT_TRUE(v_->revision);
    EXPECT_EQ(v_->revision->TB_VERSION->text(), "1");
    EXPECT_EQ(v_->revision->TB_AÑO->text(), "2009");
    EXPECT_EQ(v_->revision->TB_FICHERO->text(), "Diario desde Excel");
    // Its own window above the importer, wide enough for its title, which the frame would otherwise cut.
    EXPECT_TRUE(v_->revision->isWindow());
    EXPECT_EQ(v_->revision->parentWidget(), v_);
    EXPECT_GE(v_->revision->width(), v_->revision->fontMetrics().horizontalAdvance(v_->revision->windowTitle()) * 2);
    EXPECT_TRUE(v_->revision->screen()->availableGeometry().contains(v_->revision->frameGeometry()));
}

// Every field left without a column is named in one question, asked once; "No" to it loads nothing and
// registers no version.
TEST_F(VentanaExcel, LosCamposSinColumnaSePreguntanUnaVez)
{
    abre();
    v_->TB_FICHERO->setText(diario());
    v_->CB_COMPROBAR_Click();
    v_->CK_PRIMERA->setChecked(true);
    eligeTipo("DIARIO");
    asigna({"Cuenta", "No aplica", "Importe al debe", "Importe al haber"});
    v_->TB_DESCRIPCION_IMPORTACION->setText("Diario sin asiento, fecha ni concepto");
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v_->CB_IMPORTAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1) << mensajes::textos().join(" / ").toStdString();
    const mensajes::Mensaje& m = mensajes::mostrados().first();
    for (const char* campo : {"'Número de asiento'", "'Fecha'", "'Contrapartida'", "'Concepto'"})
        EXPECT_TRUE(m.texto.contains(QString::fromUtf8(campo))) << campo;
    EXPECT_TRUE(m.texto.contains("¿Desea continuar con la revisión del fichero?"));
    EXPECT_EQ(m.botones, Boton::Si | Boton::No);
    EXPECT_FALSE(v_->CB_REVISAR->isEnabled());
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?",
                         {kProyecto_ventana_excel}),
              QStringList{"0"});
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", {kProyecto_ventana_excel}),
              QStringList{"0"});
}

// The sheet chosen in the list is the one the preview shows and the one each import reads again from the
// file: the journal and the sub-account list of the second sheet, never the first sheet's rows.
TEST_F(VentanaExcel, LaHojaElegidaEsLaQueSeMuestraYSeImporta)
{
    G_Proyecto.Plan_Contable_Inicial = "PI";
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
        "TIPO_CTA, SALDO_ESPERADO) VALUES ('PI', ?, '430', 'M', 'Clientes', 'ACT', 1)",
        {kProyecto_ventana_excel});
    const FilasLibro primera = {{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")},
                                {T("99900001"), T("De la primera hoja"), N(1), V()}};
    const FilasLibro segunda = {{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")},
                                {T("43000009"), T("Cliente nueve"), N(12.34), V()},
                                {T("43000008"), T("Cliente ocho"), V(), T("12,34")}};
    abre();
    v_->TB_FICHERO->setText(libros.libro({primera, segunda}));
    v_->CB_COMPROBAR_Click();
    ASSERT_EQ(v_->CBB_HOJA->count(), 2);
    EXPECT_EQ(v_->Grid_->text(1, 0), "99900001");
    v_->CBB_HOJA->setCurrentIndex(1);
    v_->CBB_HOJA_Click();
    ASSERT_EQ(v_->Grid_->rows(), 3);
    EXPECT_EQ(v_->Grid_->text(2, 1), "Cliente ocho");
    EXPECT_EQ(v_->Grid_->text(1, 2), "12,34");
    v_->CK_PRIMERA->setChecked(true);

    eligeTipo("DIARIO");
    asigna({"Cuenta", "Descripción de movimiento", "Importe al debe", "Importe al haber"});
    v_->TB_DESCRIPCION_IMPORTACION->setText("Segunda hoja");
    mensajes::responder(Boton::Si);  // the defaults of entry number and date
    mensajes::responder(Boton::Si);  // the confirmation
    v_->CB_IMPORTAR->click();
    ASSERT_EQ(v_->Version_Cargada, 1) << mensajes::textos().join(" / ").toStdString();
    EXPECT_EQ(filasTexto("SELECT CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES "
                         "WHERE ID_PROYECTO = ? ORDER BY CUENTA",
                         {kProyecto_ventana_excel}, '/'),
              (QStringList{"43000008/Cliente ocho/0.00/12.34", "43000009/Cliente nueve/12.34/0.00"}));
    mensajes::limpiar();

    eligeTipo("SUBCUENTAS");
    asigna({"Código de Subcuenta", "Descripción"});
    mensajes::responder(Boton::Si);  // the sub-accounts into the plan
    v_->CB_IMPORTAR->click();
    EXPECT_EQ(filasTexto("SELECT CODIGO, DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND "
                         "LENGTH(CODIGO) > 4 ORDER BY CODIGO",
                         {kProyecto_ventana_excel}, '/'),
              (QStringList{"43000008/Cliente ocho", "43000009/Cliente nueve"}))
        << mensajes::textos().join(" / ").toStdString();
}

// The journal of diario() loaded as version 1 of 2009, with its title row and the columns assigned.
void cargaDiario(NARO_FR_EXCEL_IMPORTA_V2* v, const QString& ruta)
{
    v->TB_FICHERO->setText(ruta);
    v->CB_COMPROBAR_Click();
    v->CK_PRIMERA->setChecked(true);
    v->CBB_TIPOS->setCurrentIndex(v->CBB_TIPOS->findData("DIARIO"));
    v->CBB_TIPOS_Click();
    int fila = 1;
    for (const char* c : {"Cuenta", "Descripción de movimiento", "Importe al debe", "Importe al haber"})
        v->GRID_ASIG->setText(fila++, 1, QString::fromUtf8(c));
    v->TB_DESCRIPCION_IMPORTACION->setText("Diario desde Excel");
}

TEST_F(VentanaExcel, LaRevisionActivaLaVersionDelAnoEnQueSeCargo)
{
    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto_ventana_excel});
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, 'P5703', 'PI')",
                  {kProyecto_ventana_excel});
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, SALDO_ESPERADO) VALUES "
        "('PI', ?, '430', 'M', 1), ('PI', ?, '477', 'M', 1), ('PI', ?, '700', 'M', -1)",
        {kProyecto_ventana_excel, kProyecto_ventana_excel, kProyecto_ventana_excel});
    abre();
    // one balanced entry: 121 to the customer against 100 of sales and 21 of VAT
    cargaDiario(v_, libros.libro({{{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")},
                                   {T("43000001"), T("Factura 1"), N(121), V()},
                                   {T("70000001"), T("Venta"), V(), N(100)},
                                   {T("47700001"), T("IVA"), V(), N(21)}}}));
    mensajes::responder(Boton::Si);  // the defaults of entry number and date
    mensajes::responder(Boton::Si);  // the confirmation
    v_->CB_IMPORTAR->click();
    ASSERT_EQ(v_->Version_Cargada, 1) << mensajes::textos().join(" / ").toStdString();
    mensajes::limpiar();

    // the default date changed after the load does not move the version to another year
    v_->DT_FECHA->setDate(QDate(2010, 12, 31));
    v_->CB_REVISAR->click();
    ASSERT_TRUE(v_->revision);
    EXPECT_EQ(v_->revision->TB_AÑO->text(), "2009");
    // the VAT account's credit balance is unexpected in this plan: a fault that is not critical, after which
    // "Sí" to going on with the incorporation of the data puts the loaded version in use
    mensajes::responder(Boton::Si);  // go on with the incorporation
    mensajes::responder(Boton::Si);  // update the version
    v_->revision->CB_COMPROBAR->click();
    EXPECT_TRUE(mensajes::textos().value(0).endsWith("¿Desea continuar con el proceso de incorporación de datos?"))
        << mensajes::textos().join(" / ").toStdString();
    EXPECT_EQ(filasTexto("SELECT AGNO, VERSION, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM "
                         "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? GROUP BY AGNO, VERSION",
                         {kProyecto_ventana_excel}, '/'),
              QStringList{"2009/1/3/121.00/121.00"})
        << mensajes::textos().join(" / ").toStdString();
}

TEST_F(VentanaExcel, UnaHojaSinFilasDeDatosNoCreaVersion)
{
    abre();
    cargaDiario(v_, libros.libro({{{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")}}}));
    mensajes::responder(Boton::Si);  // the defaults of entry number and date
    mensajes::responder(Boton::Si);  // a confirmation, were one asked
    v_->CB_IMPORTAR->click();
    EXPECT_EQ(mensajes::textos().value(1),
              "La hoja no tiene ninguna fila con datos que importar.\r\n\r\nNo se ha creado ninguna versión de "
              "datos.")
        << mensajes::textos().join(" / ").toStdString();
    EXPECT_EQ(v_->Version_Cargada, 0);
    EXPECT_FALSE(v_->CB_REVISAR->isEnabled());
    EXPECT_EQ(filasTexto("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?", {kProyecto_ventana_excel}),
              QStringList{"0"});
}

// One row with two faults, and another with one: the refusal counts the faults it lists, the words agreeing
// with the count.
TEST_F(VentanaExcel, LosErroresCriticosSeCuentanUnoPorUno)
{
    struct Caso {
        FilasLibro filas;
        const char* inicio;
    };
    const Caso casos[] = {
        {{{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")}, {T("43000001"), T("Factura"), T("x"), T("y")}},
         "Se han producido 2 errores críticos al importar el fichero."},
        {{{T("Cuenta"), T("Concepto"), T("Debe"), T("Haber")}, {T("43000001"), T("Factura"), T("x"), N(1)}},
         "Se ha producido 1 error crítico al importar el fichero."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio);
        delete v_;
        abre();
        cargaDiario(v_, libros.libro({c.filas}));
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // the defaults of entry number and date
        mensajes::responder(Boton::Si);  // a confirmation, were one asked
        v_->CB_IMPORTAR->click();
        const QStringList textos = mensajes::textos();
        const auto refusal = std::find_if(textos.begin(), textos.end(),
                                          [](const QString& t) { return t.contains(QStringLiteral("crític")); });
        ASSERT_NE(refusal, textos.end()) << textos.join(" / ").toStdString();
        EXPECT_TRUE(refusal->startsWith(QString::fromUtf8(c.inicio))) << refusal->toStdString();
    }
}

TEST_F(VentanaExcel, UnLibroAntiguoCortadoSeDiceDanado)
{
    abre();
    const QString entero =
        libros.xlsGuardado({{{CeldaGuardada::Compartida, "Cuenta"}}, {{CeldaGuardada::Compartida, "43000001"}}});
    QFile f(entero);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    v_->TB_FICHERO->setText(entero);
    v_->CB_COMPROBAR_Click();
    EXPECT_TRUE(mensajes::textos().value(0).contains("está dañado o incompleto"))
        << mensajes::textos().join(" / ").toStdString();
    EXPECT_EQ(v_->Grid_->rows(), 0);
    EXPECT_FALSE(v_->CB_IMPORTAR->isEnabled());
}

TEST_F(VentanaExcel, UnModeloGuardadoVuelveAAsignarLasColumnas)
{
    abre();
    v_->TB_FICHERO->setText(diario());
    v_->CB_COMPROBAR_Click();
    eligeTipo("DIARIO");
    v_->CK_PRIMERA->setChecked(true);
    v_->OP_DECIMALES_1->setChecked(true);
    asigna({"Cuenta", "No aplica", "Importe al debe", "Importe al haber"});
    v_->CBB_MODELO->setEditText(" prueba ventana ");
    v_->CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos().value(0), "Modelo PRUEBA VENTANA guardado");
    // a new reading empties the assignment; the model brings it back with its options
    v_->CB_COMPROBAR_Click();
    EXPECT_TRUE(v_->GRID_ASIG->text(1, 1).isEmpty());
    v_->OP_DECIMALES_0->setChecked(true);
    v_->CBB_MODELO->setCurrentText("PRUEBA VENTANA");
    v_->CBB_MODELO_Click();
    EXPECT_EQ(v_->GRID_ASIG->text(1, 1), "Cuenta");
    EXPECT_EQ(v_->GRID_ASIG->text(2, 1), "No aplica");
    EXPECT_EQ(v_->GRID_ASIG->text(4, 1), "Importe al haber");
    EXPECT_TRUE(v_->OP_DECIMALES_1->isChecked());
    EXPECT_TRUE(v_->CK_PRIMERA->isChecked());
    // deleting asks, with No as the default
    mensajes::limpiar();
    v_->CB_ELIMINAR_MODELO->click();
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_FALSE(con().consulta("SELECT 1 FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = 'PRUEBA VENTANA'").Eof());
}

// At 1366x768 the assignment grid shows both its columns whole: the name of the sheet's column and the
// longest target, even when the preview's current cell is in its last column (which makes the assignment
// of that column the current row); it never scrolls its names out to the left.
TEST_F(VentanaExcel, LaAsignacionSeVeEnteraA1366x768)
{
    abre();
    v_->TB_FICHERO->setText(
        libros.libro({{{T("Asiento"), T("Fecha"), T("Cuenta"), T("Contrapartida"), T("Concepto"), T("Debe"), T("Haber"),
                        T("Documento")},
                       {N(1), N(2), T("43000001"), T("57200001"), T("Cobro"), N(1), V(), T("D")}}}));
    v_->CB_COMPROBAR_Click();
    eligeTipo("DIARIO");
    v_->CK_PRIMERA->setChecked(true);
    asigna({"Número de asiento", "Fecha", "Cuenta", "Contrapartida", "Descripción de movimiento", "Importe al debe",
            "Importe al haber", "Número de documento"});
    v_->show();  // at the size it opens with, inside the main window's area at 1366x768
    QCoreApplication::processEvents();
    v_->Grid_->setCurrentCell(1, 7);
    QCoreApplication::processEvents();
    ASSERT_EQ(v_->GRID_ASIG->row(), 8);
    EXPECT_EQ(v_->GRID_ASIG->columnViewportPosition(0), 0) << "the sheet's column names scrolled out";
    EXPECT_EQ(v_->GRID_ASIG->horizontalScrollBar()->maximum(), 0) << "the grid is wider than its view";
    const int visible = v_->GRID_ASIG->viewport()->width();
    EXPECT_LE(v_->GRID_ASIG->columnViewportPosition(1) + v_->GRID_ASIG->columnWidth(1), visible);
    const QFontMetrics fm(v_->GRID_ASIG->font());
    EXPECT_GE(v_->GRID_ASIG->columnWidth(1), fm.horizontalAdvance("Descripción de movimiento"));
    EXPECT_GE(v_->GRID_ASIG->columnWidth(0), fm.horizontalAdvance("Contrapartida"));
    v_->hide();
}

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS names the folder): the window with
// a journal read and its columns assigned, whole on the screen.
TEST_F(VentanaExcel, CapturaEnPantallaReal)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    if (carpeta.isEmpty() || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server";
    abre();
    v_->TB_FICHERO->setText(diario());
    v_->CB_COMPROBAR_Click();
    eligeTipo("DIARIO");
    v_->CK_PRIMERA->setChecked(true);
    asigna({"Cuenta", "Descripción de movimiento", "Importe al debe", "Importe al haber"});
    v_->TB_DESCRIPCION_IMPORTACION->setText("Diario 2009");
    v_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v_));
    QTest::qWait(500);
    const QRect pantalla = v_->screen()->availableGeometry();
    EXPECT_TRUE(pantalla.contains(v_->frameGeometry()))
        << v_->frameGeometry().width() << "x" << v_->frameGeometry().height();
    for (QPushButton* b : v_->findChildren<QPushButton*>()) {
        const QRect boton(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(!b->isVisible() || pantalla.contains(boton)) << b->objectName().toStdString();
    }
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/importador_excel.png"));
    // read with the decimal point, "100,00" is no amount: the list of faults opens under the options
    v_->OP_DECIMALES_1->setChecked(true);
    mensajes::responder(Boton::Si);
    v_->CB_IMPORTAR->click();
    EXPECT_TRUE(v_->GRID_LOG->isVisible());
    QTest::qWait(300);
    EXPECT_TRUE(pantalla.contains(v_->frameGeometry()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/importador_excel_errores.png"));
    v_->hide();
}

}  // namespace

// A path typed into "Fichero:" enables "Cargar" once it names a workbook that exists, as a choice with
// "Buscar fichero" does; the preview of an earlier workbook can no longer be imported under another name.
TEST_F(VentanaExcel, UnaRutaEscritaHabilitaCargar)
{
    const QString libro = diario();
    const QString texto = QFileInfo(libro).dir().filePath("diario.txt");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("43000001;Factura;121\n");
    f.close();
    abre();
    const struct {
        QString ruta;
        bool cargar;
    } casos[] = {
        {QFileInfo(libro).dir().filePath("no_existe.xlsx"), false},
        {texto, false},
        {QFileInfo(libro).dir().path(), false},
        {libro, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        v_->TB_FICHERO->clear();
        QTest::keyClicks(v_->TB_FICHERO, c.ruta);
        EXPECT_EQ(v_->CB_COMPROBAR->isEnabled(), c.cargar);
    }
    v_->CB_COMPROBAR->click();
    EXPECT_EQ(v_->Grid_->rows(), 4);
    EXPECT_TRUE(v_->CB_IMPORTAR->isEnabled());
    QTest::keyClick(v_->TB_FICHERO, Qt::Key_Backspace);
    EXPECT_FALSE(v_->CB_IMPORTAR->isEnabled());
    EXPECT_FALSE(v_->CB_COMPROBAR->isEnabled());
}

// The column assignment is typed work until it is saved as a model (or imported): another kind, another
// model, "Salir" and the close box ask first, No by default, and No keeps the window with the assignment and
// the kind as they were.
TEST_F(VentanaExcel, LaAsignacionTecleadaPreguntaAntesDePerderse)
{
    abre();
    v_->show();
    v_->TB_FICHERO->setText(diario());
    v_->CB_COMPROBAR_Click();
    eligeTipo("DIARIO");
    v_->CK_PRIMERA->setChecked(true);
    asigna({"Cuenta", "No aplica", "Importe al debe", "Importe al haber"});
    v_->CBB_MODELO->setEditText("PRUEBA VENTANA");
    v_->CB_GUARDAR->click();
    ASSERT_EQ(mensajes::textos().value(0), "Modelo PRUEBA VENTANA guardado");
    v_->GRID_ASIG->setText(2, 1, "Concepto");
    const int diario = v_->CBB_TIPOS->findData("DIARIO");

    struct Salida {
        const char* como;
        QString pregunta;
        std::function<void()> sale;
    };
    const Salida salidas[] = {
        {"otro tipo", Pregunta_Descarte("cambiar de tipo"),
         [this] {
             const int i = v_->CBB_TIPOS->findData("SUBCUENTAS");
             v_->CBB_TIPOS->setCurrentIndex(i);
             emit v_->CBB_TIPOS->activated(i);
         }},
        {"otro modelo", Pregunta_Descarte("cambiar de modelo"),
         [this] {
             const int i = v_->CBB_MODELO->findText("PRUEBA VENTANA");
             v_->CBB_MODELO->setCurrentIndex(i);
             emit v_->CBB_MODELO->activated(i);
         }},
        {"Salir", kPreguntaCerrarSinGrabar, [this] { v_->CB_SALIR->click(); }},
        {"close box", kPreguntaCerrarSinGrabar, [this] { v_->close(); }},
    };
    for (const Salida& s : salidas) {
        SCOPED_TRACE(s.como);
        mensajes::limpiar();
        s.sale();  // unanswered: the question's default
        QCoreApplication::processEvents();
        ASSERT_EQ(mensajes::textos(), QStringList{s.pregunta});
        EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
        EXPECT_TRUE(v_->isVisible());
        EXPECT_EQ(v_->CBB_TIPOS->currentIndex(), diario);
        EXPECT_EQ(v_->GRID_ASIG->text(1, 1), "Cuenta");
        EXPECT_EQ(v_->GRID_ASIG->text(2, 1), "Concepto");
    }
    // Saved as the model again, nothing is lost by leaving.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // replace the stored model
    v_->CB_GUARDAR->click();
    mensajes::limpiar();
    const QPointer<NARO_FR_EXCEL_IMPORTA_V2> ventana(v_);
    v_->CB_SALIR->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
    v_ = ventana;  // gone when the close deleted it
}
