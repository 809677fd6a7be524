#include "asientos_prueba.h"

#include "core/interfaces/entrega.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "ledger/NARO_FR_ALTA_ASIENTOS.h"
#include "ledger/NARO_FR_ASTOS_ESPECIALES.h"
#include "ledger/asientos_especiales.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

void registrarVentanas_ledger();

namespace {

// Stands for the ledger viewer: it opens the entry windows by name as the viewer does and keeps what
// they tell it. Its totals are the debit of the version's ordinary lines.
class VisorDePrueba : public QWidget, public VisorContable {
public:
    VisorDePrueba() { WindowRegistry::instance().track(this, "NARO_FR_VISOR"); }
    void Pon_Recargar_ASTOS(bool r) override { recargar = r; }
    void Calcula_15_vs_67() override
    {
        ++calculos;
        totalDebe = G_Conexion
                        .consulta(
                            "SELECT COALESCE(SUM(IMPORTE_DEBE), 0) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? "
                            "AND AGNO = 2020 AND VERSION = 1",
                            {kProyectoAsientos})
                        .valor(0, 0)
                        .toString();
    }
    void Pon_Asientos_Especiales(const QString& a, const QString& r, const QString& c) override
    {
        especiales = QStringList{a, r, c};
    }
    // The entry command (-1) or a double-click on an entry: the window is shown modally and `accion`
    // drives it as the user would.
    void abreAsiento(qint32 numero, const std::function<void(NARO_FR_ALTA_ASIENTOS*)>& accion)
    {
        recargar = false;
        QWidget* w = WindowRegistry::instance().create("NARO_FR_ALTA_ASIENTOS");
        auto* apertura = interfazDe<AperturaAltaAsientos>(w, "NARO_FR_ALTA_ASIENTOS");
        ASSERT_NE(apertura, nullptr);
        apertura->Prepara_Asiento("Diario 2020", "2020", numero);
        ventanas_modales::guion([&](QWidget* v) {
            v->resize(1100, 640);
            QApplication::setActiveWindow(v);
            accion(static_cast<NARO_FR_ALTA_ASIENTOS*>(v));
        });
        Muestra_Modal(w, this);
        ventanas_modales::guion({});
    }
    bool recargar = false;
    int calculos = 0;
    QString totalDebe;
    QStringList especiales;
};

void pulsa(int tecla)
{
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, static_cast<Qt::Key>(tecla));
}

void teclea(const QString& texto)
{
    for (QChar ch : texto) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, ch.toLatin1());
    }
}

// Types 20 as the debit of the first line and the credit of the second.
void cuadraAVeinte(NARO_FR_ALTA_ASIENTOS* w)
{
    w->Grid->setFocus();
    w->Grid->setCurrentCell(2, 3);
    teclea("20");
    pulsa(Qt::Key_Return);
    w->Grid->setCurrentCell(3, 4);
    teclea("20");
    pulsa(Qt::Key_Return);
}

QStringList filaDelGrid(const ::Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->text(r, c);
    return out;
}

}  // namespace

class AltaAsientos : public ConAsientos {
protected:
    void SetUp() override
    {
        ConAsientos::SetUp();
        registrarVentanas_ledger();
        visor = std::make_unique<VisorDePrueba>();
    }
    void TearDown() override
    {
        visor.reset();
        ConAsientos::TearDown();
    }
    std::unique_ptr<VisorDePrueba> visor;
};

TEST_F(AltaAsientos, UnAsientoTecleadoSeCuadraYSeGraba)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(w->LB_ASIENTO->text(), "1");
        EXPECT_EQ(w->CBB_DATOS->columnValue(1), "1");
        EXPECT_EQ(w->LB_FECHA_DATOS->text(), "31/12/2020");
        EXPECT_EQ(w->CBB_TIPO_ASIENTO->value(), "NOR");
        w->DT_FECHA_ASIENTO->setDate(QDate(2020, 5, 4));
        w->Grid->setFocus();
        ASSERT_EQ(w->Grid->row(), 2);
        teclea("43000001");
        pulsa(Qt::Key_Tab);  // the description is filled and passed over
        EXPECT_EQ(w->Grid->text(2, 1), "Cliente 100% 'Gómez'");
        EXPECT_EQ(w->Grid->col(), 2);
        EXPECT_EQ(w->Grid->rows(), 4);  // a new input line below
        teclea("Cobro factura");
        pulsa(Qt::Key_Tab);
        teclea("12.5");  // the full stop is typed as a comma
        pulsa(Qt::Key_Return);
        EXPECT_EQ(filaDelGrid(w->Grid, 2).mid(0, 5),
                  QStringList({"43000001", "Cliente 100% 'Gómez'", "Cobro factura", "12,50", "0,00"}));
        EXPECT_EQ(w->Grid->text(1, 3), "12,50");
        for (int i = 0; i < 3; ++i)
            pulsa(Qt::Key_Return);  // Enter moves on, to the next line's account
        EXPECT_EQ(w->Grid->row(), 3);
        EXPECT_EQ(w->Grid->col(), 0);
        teclea("57000001");
        pulsa(Qt::Key_Return);
        EXPECT_EQ(w->Grid->col(), 2);
        EXPECT_EQ(w->Grid->text(3, 2), "Cobro factura");  // copied from the line above
        pulsa(Qt::Key_Return);
        pulsa(Qt::Key_Return);  // through the empty debit, which takes 0
        EXPECT_EQ(w->Grid->col(), 4);
        teclea("12.4");
        pulsa(Qt::Key_Return);
        EXPECT_EQ(w->Grid->text(1, 4), "12,40");

        mensajes::responder(Boton::No);
        w->CB_GUARDAR->click();
        EXPECT_EQ(mensajes::textos(),
                  QStringList({"El asiento está descuadrado.\n\n¿Desea grabar el asiento estando descuadrado?"}));
        EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1").arg(kProyectoAsientos)), 0);
        EXPECT_EQ(w->Grid->text(3, 4), "12,40");  // the lines stay for the user to mend

        pulsa(Qt::Key_Escape);
        pulsa(Qt::Key_Left);
        teclea("12,5");
        pulsa(Qt::Key_Return);
        mensajes::limpiar();
        w->CB_GUARDAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        EXPECT_EQ(w->LB_ASIENTO->text(), "2");
        EXPECT_EQ(w->TB_ULTIMO_ASIENTO->text(), "1");
        EXPECT_EQ(w->TB_ULTIMO_DEBE->text(), "12,50");
        EXPECT_FALSE(w->FR_ULTIMO->isHidden());
        EXPECT_EQ(w->Grid->rows(), 3);  // laid out afresh for the next entry
        EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
        w->CB_SALIR->click();  // nothing unsaved: no question
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(filas("SELECT NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA FROM "
                    "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? ORDER BY ID"),
              QStringList({"1 2020-05-04 43000001 Cobro factura 12.50 0.00 S NOR",
                           "1 2020-05-04 57000001 Cobro factura 0.00 12.50 S NOR"}));
    EXPECT_TRUE(visor->recargar);
    EXPECT_EQ(visor->calculos, 1);
    EXPECT_EQ(visor->totalDebe, "12.50");
}

TEST_F(AltaAsientos, UnAjusteDescuadradoSeRechazaSinPreguntar)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->CBB_TIPO_ASIENTO->selectByKey("AJU");
        emit w->CBB_TIPO_ASIENTO->activated(w->CBB_TIPO_ASIENTO->currentIndex());
        w->Grid->setFocus();
        teclea("43000001");
        pulsa(Qt::Key_Tab);
        teclea("Ajuste de cobro");
        pulsa(Qt::Key_Tab);
        teclea("12.5");
        pulsa(Qt::Key_Return);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // were the question asked, Yes would save it
        w->CB_GUARDAR->click();
        EXPECT_EQ(mensajes::textos(),
                  QStringList({"El asiento está descuadrado: el debe suma 12,50 y el haber 0,00.\n\n"
                               "Un asiento de ajuste o de reclasificación no se graba descuadrado."}));
        EXPECT_EQ(w->Grid->text(2, 3), "12,50");  // the line stays for the user to mend
        EXPECT_TRUE(w->FR_ULTIMO->isHidden());
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        w->CB_SALIR->click();
    });
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1").arg(kProyectoAsientos)), 0);
}

TEST_F(AltaAsientos, UnAsientoManualSeReabreSeCorrigeYConservaSuNumero)
{
    asientos::Graba_Asiento(
        con(), asiento("NOR", {{"43000001", "Venta", 1000, 0, {}, {}}, {"57000001", "Venta", 0, 1000, {}, {}}}));
    asientos::Graba_Asiento(con(),
                            asiento("NOR", {{"43000001", "Otra", 1, 0, {}, {}}, {"57000001", "Otra", 0, 1, {}, {}}}));
    visor->abreAsiento(1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(w->LB_ASIENTO->text(), "1");
        EXPECT_FALSE(w->CBB_DATOS->isEnabled());
        EXPECT_FALSE(w->DT_FECHA_ASIENTO->isEnabled());
        EXPECT_TRUE(w->CB_ELIMINAR_ASIENTO->isEnabled());
        EXPECT_EQ(w->Grid->rows(), 5);  // header, totals, two lines, the input line
        EXPECT_EQ(w->Grid->text(1, 3), "10,00");
        cuadraAVeinte(w);
        EXPECT_EQ(w->Grid->text(1, 4), "20,00");
        EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());
        w->CB_GUARDAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        EXPECT_FALSE(w->isVisible());  // an edited entry closes once saved
    });
    EXPECT_EQ(lineas(), QStringList({"1 NOR 43000001 20.00 0.00", "1 NOR 57000001 0.00 20.00",
                                     "2 NOR 43000001 0.01 0.00", "2 NOR 57000001 0.00 0.01"}));
    EXPECT_TRUE(visor->recargar);
}

// A new entry of the 2020 accounts is dated in 2020 (the version's data date), whenever it is typed.
TEST_F(AltaAsientos, UnAsientoNuevoSeFechaEnElEjercicioDeSusDatos)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(w->DT_FECHA_ASIENTO->date(), QDate(2020, 12, 31));
        EXPECT_TRUE(w->DT_FECHA_ASIENTO->isEnabled());
        w->VPF_SEMAFORO.clear();
        w->CB_SALIR->click();
    });
    EXPECT_EQ(asientos::fechaPropuesta("", "30/06/2023", QDate(2026, 12, 15)), QDate(2023, 6, 30));
    EXPECT_EQ(asientos::fechaPropuesta("", "", QDate(2026, 12, 15)), QDate(2026, 12, 15));
}

// The window holds entry 1 as read; meanwhile another session saves its own change of the entry. The
// window's save is refused with the reason and the other's lines stay; so is its deletion.
TEST_F(AltaAsientos, OtraSesionGraboElAsientoYLaVentanaNoLoPisa)
{
    asientos::Graba_Asiento(
        con(), asiento("NOR", {{"43000001", "Venta", 1000, 0, {}, {}}, {"57000001", "Venta", 0, 1000, {}, {}}}));
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    QStringList suyo;
    visor->abreAsiento(1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        auto b = asiento("NOR", {{"43000001", "Venta", 700, 0, {}, {}}, {"57000001", "Venta", 0, 700, {}, {}}}, 1);
        b.leido = asientos::leeAsiento(otra, version(), 1)->huella;
        asientos::Graba_Asiento(otra, b);
        suyo = lineas();
        cuadraAVeinte(w);
        mensajes::limpiar();
        w->CB_GUARDAR->click();
        ASSERT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join('|').toStdString();
        EXPECT_TRUE(mensajes::textos()[0].startsWith(
            "Otro usuario ha grabado cambios en el asiento 1 después de que usted lo abriera."))
            << mensajes::textos()[0].toStdString();
        EXPECT_TRUE(w->isVisible());  // what he typed stays on screen
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        w->CB_ELIMINAR_ASIENTO->click();
        EXPECT_EQ(mensajes::textos().size(), 2) << mensajes::textos().join('|').toStdString();
        mensajes::limpiar();
        w->VPF_SEMAFORO.clear();
        w->CB_SALIR->click();
    });
    EXPECT_EQ(lineas(), suyo);
    EXPECT_EQ(suyo, QStringList({"1 NOR 43000001 7.00 0.00", "1 NOR 57000001 0.00 7.00"}));
}

TEST_F(AltaAsientos, UnAsientoImportadoSoloCambiaDeTipo)
{
    importa(7, 50);
    visor->abreAsiento(7, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(w->Asiento_Manual, "N");
        EXPECT_FALSE(w->CB_ELIMINAR->isEnabled());
        EXPECT_FALSE(w->CB_ELIMINAR_ASIENTO->isEnabled());
        EXPECT_FALSE(w->CB_BUSCAR_CTA->isEnabled());
        w->Grid->setFocus();
        w->Grid->setCurrentCell(2, 2);
        teclea("XY");
        pulsa(Qt::Key_Return);
        w->Grid->setCurrentCell(2, 3);
        teclea("9");
        EXPECT_EQ(filaDelGrid(w->Grid, 2).mid(2, 2), QStringList({"Factura 7", "12,34"}));
        // closing after only a type change asks
        w->CBB_TIPO_ASIENTO->selectByKey("AJP");
        emit w->CBB_TIPO_ASIENTO->activated(w->CBB_TIPO_ASIENTO->currentIndex());
        EXPECT_EQ(w->Grid->cellStyle(2, 0).fore, QColor(255, 0, 0));
        mensajes::responder(Boton::No);
        w->CB_SALIR->click();
        EXPECT_EQ(mensajes::textos(), QStringList({kPreguntaCerrarSinGrabar}));
        EXPECT_TRUE(w->isVisible());
        mensajes::limpiar();
        w->CB_GUARDAR->click();
        EXPECT_EQ(mensajes::textos(), QStringList({"Asiento 7 actualizado."}));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(filas("SELECT CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE "
                    "ID_PROYECTO = ? ORDER BY ID"),
              QStringList({"Factura 7 12.34 0.00 N AJP", "Factura 7 0.00 12.34 N AJP"}));
    EXPECT_TRUE(visor->recargar);
}

// A new import of the version waits for its review, whose commit replaces the version's lines: changing an
// entry now would be lost with them, and the window says so instead of reporting it done.
TEST_F(AltaAsientos, ConUnaImportacionSinRevisarNoSeCambiaUnAsiento)
{
    importa(7, 50);
    importa(1, 60);  // the new import's lines
    con().ejecuta(
        "INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
        "ID_REGISTRO) VALUES (?, 2020, 1, 60, 61, 2, 935101)",
        {kProyectoAsientos});
    visor->abreAsiento(7, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->CBB_TIPO_ASIENTO->selectByKey("AJP");
        emit w->CBB_TIPO_ASIENTO->activated(w->CBB_TIPO_ASIENTO->currentIndex());
        mensajes::limpiar();
        w->CB_GUARDAR->click();
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos().constFirst().startsWith(
            "La versión 1 del año 2020 tiene una importación pendiente de revisar"));
        EXPECT_TRUE(w->isVisible());
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        w->CB_SALIR->click();
    });
    EXPECT_EQ(filas("SELECT DISTINCT MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 7"),
              QStringList({"NOR"}));
    EXPECT_FALSE(visor->recargar);
}

TEST_F(AltaAsientos, CuentaQueNoEstaEnElPlanDejaElAsientoSinEditar)
{
    importa(7, 50);
    G_Conexion.ejecuta(
        "UPDATE PRO_CON_DATOS_ASIENTOS SET CUENTA = '430', MANUAL = 'S' WHERE ID_PROYECTO = ? AND ID = 51",
        {kProyectoAsientos});
    visor->abreAsiento(7, [&](NARO_FR_ALTA_ASIENTOS* w) {
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos()[0].startsWith("La cuenta:\n\n'430' "));
        EXPECT_EQ(w->Grid->rows(), 1);
        EXPECT_FALSE(w->PN_PROGRESO->isHidden());
        EXPECT_EQ(w->PN_PROGRESO->text(),
                  "El asiento no es editable. Faltan cuentas en el plan o el asiento contiene cuentas de mayor.");
        w->CB_SALIR->click();
    });
}

TEST_F(AltaAsientos, EditarUnaCeldaYCerrarPregunta)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->Grid->setFocus();
        w->Grid->setCurrentCell(2, 2);
        teclea("Solo concepto");
        pulsa(Qt::Key_Return);
        mensajes::responder(Boton::No);
        w->CB_SALIR->click();
        EXPECT_EQ(mensajes::textos(), QStringList({kPreguntaCerrarSinGrabar}));
        EXPECT_TRUE(w->isVisible());
        // deleting an entry never saved deletes nothing, whatever number it shows
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        w->CB_ELIMINAR_ASIENTO->click();
        EXPECT_EQ(mensajes::textos(), QStringList({"¿Está seguro de eliminar el asiento #1?",
                                                   "Se han eliminado 0 apunte(s) del asiento 1"}));
    });
}

TEST_F(AltaAsientos, LaBusquedaDeCuentasPoneLaElegidaEnLaLinea)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->CB_BUSCAR_CTA->click();
        EXPECT_FALSE(w->PN_CUENTAS->isHidden());
        w->TX_BUSQUEDA->setText("100% '");
        ASSERT_EQ(w->GRID_CUENTAS->rows(), 2);
        // Headed in the users' words, not by the columns' names.
        EXPECT_EQ(QStringList({w->GRID_CUENTAS->text(0, 0), w->GRID_CUENTAS->text(0, 1)}),
                  QStringList({"Cuenta", "Descripción"}));
        w->CB_Aceptar->click();
        EXPECT_EQ(mensajes::textos(), QStringList({"Seleccione la cuenta a incluir"}));
        w->GRID_CUENTAS->setCurrentCell(1, 0);
        w->CB_Aceptar->click();
        EXPECT_TRUE(w->PN_CUENTAS->isHidden());
        EXPECT_EQ(filaDelGrid(w->Grid, 2).mid(0, 2), QStringList({"43000001", "Cliente 100% 'Gómez'"}));
        QApplication::processEvents();
        w->Descargar();
    });
}

TEST_F(AltaAsientos, DesignarDesdeElVisorMueveElAsientoYElVisorLoSigue)
{
    importa(5, 10);
    importa(6, 20);
    visor->Calcula_15_vs_67();
    EXPECT_EQ(visor->totalDebe, "24.68");
    QWidget* w = WindowRegistry::instance().create("NARO_FR_ASTOS_ESPECIALES");
    auto* apertura = interfazDe<AperturaAsientosEspeciales>(w, "NARO_FR_ASTOS_ESPECIALES");
    ASSERT_NE(apertura, nullptr);
    apertura->Prepara_Asientos_Especiales("2020", "diario.txt", "1", "", "", "", visor.get());
    auto* e = static_cast<NARO_FR_ASTOS_ESPECIALES*>(w);
    e->show();
    e->TB_REGULARIZACION->setText("5 OR 1=1");
    e->CB_EJECUTAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"El número de asiento no es válido: 5 OR 1=1"}));
    EXPECT_TRUE(e->isVisible());
    mensajes::limpiar();
    // Meanwhile another session designates entry 6 as the opening: the window's designation, made from
    // what it showed, is refused; the window and the viewer now start from what is stored, and a second
    // "Asignar" keeps that opening.
    {
        Conexion otra;
        otra.abrir(parametrosServidor(nombreBase()));
        asientos_especiales::Asignar(otra, {kProyectoAsientos, 2020, 1}, {"6", "", ""}, {"", "", ""});
    }
    e->TB_REGULARIZACION->setText("5");
    e->CB_EJECUTAR->click();
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos()[0].contains("Otro usuario ha cambiado los asientos especiales"))
        << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(visor->especiales, QStringList({"6", "", ""}));
    EXPECT_TRUE(e->isVisible());
    // A number that names no entry of the version is refused, nothing stored, the window kept as typed.
    mensajes::limpiar();
    e->TB_APERTURA->setText("1");
    e->CB_EJECUTAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"No existe ningún asiento 1 en esta versión de datos para designarlo "
                                               "como asiento de apertura.\r\n\r\nNo se ha grabado nada."}));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->TB_APERTURA->text(), "1");
    EXPECT_EQ(visor->especiales, QStringList({"6", "", ""}));
    mensajes::limpiar();
    e->TB_APERTURA->setText("6");
    e->CB_EJECUTAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Asientos asignados correctamente"}));
    EXPECT_EQ(visor->especiales, QStringList({"6", "5", ""}));
    EXPECT_EQ(visor->totalDebe, "12.34");
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(w));
    EXPECT_EQ(
        filas("SELECT ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?"),
        QStringList({"6 5 -1"}));
    EXPECT_EQ(lineas(asientos::kTablaEspeciales),
              QStringList({"5 REG 43000001 12.34 0.00", "5 REG 57000001 0.00 12.34"}));
}

// The three numbers are typed work: each marks the window, and "Salir" and the close box then ask (No by
// default), No keeping the window with the typed number; a number typed back to the shown one asks nothing.
TEST_F(AltaAsientos, LosNumerosTecleadosPreguntanAntesDeSalir)
{
    importa(5, 10);
    NARO_FR_ASTOS_ESPECIALES e;
    e.Prepara_Asientos_Especiales("2020", "diario.txt", "1", "", "", "20", visor.get());
    e.show();
    EXPECT_TRUE(e.VPF_SEMAFORO.isEmpty());
    const std::pair<const char*, std::function<void()>> salidas[] = {{"Salir", [&] { e.CB_SALIR->click(); }},
                                                                     {"close box", [&] { e.close(); }}};
    for (QLineEdit* caja : {e.TB_APERTURA, e.TB_REGULARIZACION, e.TB_CIERRE}) {
        const QString antes = caja->text();
        caja->setText("5");
        for (const auto& [como, sale] : salidas) {
            SCOPED_TRACE(caja->objectName().toStdString() + " " + como);
            mensajes::limpiar();
            mensajes::responder(Boton::No);
            sale();
            QApplication::processEvents();
            EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
            EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(caja->text(), "5");
        }
        caja->setText(antes);
    }
    mensajes::limpiar();
    e.CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(e.isVisible());
}

TEST_F(AltaAsientos, ReglasDelTecladoEnLasLineas)
{
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        ::Grid* g = w->Grid;
        g->setFocus();
        // a major account, or the start of an auxiliary one, is refused and never completed
        teclea("430");
        pulsa(Qt::Key_Tab);
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_EQ(
            mensajes::textos()[0],
            "La cuenta:\n\n'430' \n\n no existe en el plan o es una cuenta de mayor.\n El asiento no se mostrará.");
        EXPECT_EQ(filaDelGrid(g, 2).mid(0, 2), QStringList({"", ""}));
        EXPECT_EQ(g->rows(), 3);  // no new line for an empty account

        struct Caso {
            const char* nombre;
            int columna;
            QString tecleado;
            QString queda;
            int columnaDespues;  // after Tab
        };
        const Caso casos[] = {
            {"letras en el debe se vacian y no dejan salir", 3, "abc", "", 3},
            {"mas de dos decimales no es un importe", 3, "1.005", "", 3},
            {"el punto es la coma decimal", 4, "1.5", "1,50", 5},
            {"concepto de 45 como mucho", 2, QString(50, u'c'), QString(45, u'c'), 3},
            {"contrapartida de 25 como mucho", 5, QString(30, u'5'), QString(25, u'5'), 6},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nombre);
            g->setCurrentCell(2, c.columna);
            ASSERT_EQ(g->col(), c.columna);
            teclea(c.tecleado);
            pulsa(Qt::Key_Tab);
            if (g->isEditing())
                pulsa(Qt::Key_Escape);
            EXPECT_EQ(g->text(2, c.columna), c.queda);
            EXPECT_EQ(g->col(), c.columnaDespues);
            if (g->text(2, 3).isEmpty())
                g->setText(2, 3, "0,00");  // let the next case leave the debit
        }
        // a debit clears the credit; a debit of 0 leaves it
        g->setCurrentCell(2, 3);
        teclea("0");
        pulsa(Qt::Key_Return);
        EXPECT_EQ(g->text(2, 4), "1,50");
        pulsa(Qt::Key_Escape);
        g->setCurrentCell(2, 3);
        teclea("100");
        pulsa(Qt::Key_Return);
        EXPECT_EQ(g->text(2, 4), "0,00");
        EXPECT_EQ(g->text(1, 3), "100,00");
        pulsa(Qt::Key_Escape);
        // an arrow on an empty amount leaves 0 in it and moves
        g->setText(2, 3, "");
        g->setCurrentCell(2, 3);
        pulsa(Qt::Key_Left);
        EXPECT_EQ(g->text(2, 3), "0,00");
        EXPECT_EQ(g->col(), 2);
        // the totals row and the description take no editor
        for (int col : {0, 3}) {
            g->setCurrentCell(1, col);
            teclea("7");
            EXPECT_FALSE(g->isEditing());
        }
        g->setCurrentCell(2, 1);
        EXPECT_EQ(g->col(), 2);  // the description is passed over
        w->Descargar();
    });
}

TEST_F(AltaAsientos, UnaVersionQueNoEsDelProyectoNoSeEncuentra)
{
    // the viewer hands the year of the data date; this version's AGNO is another
    G_Conexion.ejecuta("UPDATE PRO_IMPORT_EXPORT SET AGNO = 2021 WHERE ID_PROYECTO = ?", {kProyectoAsientos});
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(mensajes::textos(), QStringList({"No se ha localizado la procedencia de datos"}));
        EXPECT_TRUE(w->CBB_DATOS->value().isEmpty());
        w->Grid->setText(2, 0, "43000001");
        w->Grid->setText(2, 2, "x");
        w->Grid->setText(2, 3, "1,00");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        w->CB_GUARDAR->click();
        EXPECT_EQ(mensajes::textos(), QStringList({"Seleccione procedencia de datos para poder dar de alta asientos"}));
        w->Descargar();
    });
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1").arg(kProyectoAsientos)), 0);
}

TEST_F(AltaAsientos, QuitarUnApuntePreguntaYRecalcula)
{
    asientos::Graba_Asiento(con(),
                            asiento("NOR", {{"43000001", "a", 500, 0, {}, {}}, {"57000001", "a", 0, 500, {}, {}}}));
    visor->abreAsiento(1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->Grid->setCurrentCell(2, 2);
        mensajes::responder(Boton::No);
        w->CB_ELIMINAR->click();
        EXPECT_EQ(w->Grid->rows(), 5);
        EXPECT_EQ(w->Grid->cellStyle(2, 0).back, QColor(255, 255, 255));
        w->Grid->setCurrentCell(1, 2);
        w->CB_ELIMINAR->click();  // the totals row: nothing, not even a question
        EXPECT_EQ(mensajes::textos().size(), 1);
        w->Grid->setCurrentCell(2, 2);
        mensajes::responder(Boton::Si);
        w->CB_ELIMINAR->click();
        EXPECT_EQ(w->Grid->rows(), 4);
        EXPECT_EQ(w->Grid->text(1, 3), "0,00");
        EXPECT_EQ(w->Grid->text(1, 4), "5,00");
        EXPECT_TRUE(visor->recargar);
        EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());
        w->Descargar();
    });
    EXPECT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1").arg(kProyectoAsientos)), 2);
}

TEST_F(AltaAsientos, ImprimeElAsientoEnVistaPrevia)
{
    asientos::Graba_Asiento(con(),
                            asiento("AJP", {{"43000001", "a", 500, 0, {}, {}}, {"57000001", "a", 0, 500, {}, {}}}));
    const CLS_USUARIO usuarioAntes = G_Usuario;
    const int salidaAntes = G_Imp_Salida;
    G_Usuario.ID = "1";
    G_Imp_Salida = 0;  // preview: the test machine has no printer
    visor->abreAsiento(1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        w->CB_IMPRIMIR->click();
        w->Descargar();
    });
    G_Usuario = usuarioAntes;
    G_Imp_Salida = salidaAntes;
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(G_Imp_Titulo_2, "Listado de asiento manual de datos Diario 2020 - 31/12/2020.");
    QWidget* vista = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == "NARO_FR_IMPRESION" && t->isVisible())
            vista = t;
    ASSERT_NE(vista, nullptr);
    delete vista;
}

TEST_F(AltaAsientos, SubcuentasDeCincoDigitosConSusDosPreguntas)
{
    G_Proyecto.Plan_Contable_Inicial = "PGC";
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        const int antes = w->Cuentas_Plan.size();
        // No to the second question writes nothing
        mensajes::responder(Boton::Si);
        mensajes::responder(Boton::No);
        w->CB_ALTA_CTAS_5_DIG->click();
        ASSERT_EQ(mensajes::textos().size(), 3);
        EXPECT_TRUE(
            mensajes::textos()[0].startsWith("ATENCION:\n\nExisten 3 subcuentas dadas de alta en su proyecto."));
        EXPECT_EQ(mensajes::textos()[1],
                  "ATENCION:\n\nSe darán de alta 1 en su plan contable.\n\n¿Está seguro de "
                  "continuar con el alta?");
        EXPECT_EQ(mensajes::textos()[2], "NO se han dado de alta las cuentas correctamente.");
        EXPECT_EQ(w->Cuentas_Plan.size(), antes);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        mensajes::responder(Boton::Si);
        w->CB_ALTA_CTAS_5_DIG->click();
        EXPECT_EQ(mensajes::textos().last(), "Se han dado de alta las cuentas.");
        // the new sub-account can be typed at once
        EXPECT_EQ(w->Cuentas_Plan.size(), antes + 1);
        w->Grid->setCurrentCell(2, 0);
        teclea("43000");
        pulsa(Qt::Key_Tab);
        EXPECT_EQ(w->Grid->text(2, 1), "Clientes");
        w->Descargar();
    });
    G_Proyecto.Plan_Contable_Inicial = "SIN";
    visor->abreAsiento(-1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        mensajes::limpiar();
        w->CB_ALTA_CTAS_5_DIG->click();
        EXPECT_EQ(
            mensajes::textos(),
            QStringList({"No existen cuentas de MAYOR en su proyecto y plan de cuentas\n\nPlan :SIN\n\nVerifique su "
                         "plan de cuentas antes de lanzar esta opción.",
                         "NO se han dado de alta las cuentas correctamente."}));
        w->Descargar();
    });
}

TEST_F(AltaAsientos, UnAsientoQueNoEstaSeGrabaComoNuevoConSuPropioNumero)
{
    // entry 1 was designated as closing entry: it lives in the special table now
    asientos::Graba_Asiento(con(),
                            asiento("CIE", {{"43000001", "c", 700, 0, {}, {}}, {"57000001", "c", 0, 700, {}, {}}}));
    visor->abreAsiento(1, [&](NARO_FR_ALTA_ASIENTOS* w) {
        EXPECT_EQ(mensajes::textos(), QStringList({"No se ha encontado el asiento: 1"}));
        EXPECT_EQ(w->LB_ASIENTO->text(), "2");
        EXPECT_TRUE(w->CBB_DATOS->isEnabled());
        w->Grid->setText(2, 0, "43000001");
        w->Grid->setText(2, 2, "nuevo");
        w->Grid->setText(2, 3, "1,00");
        w->Grid->setText(2, 4, "0,00");
        w->Grid->addRow({"57000001", "", "nuevo", "0,00", "1,00", "", ""});
        w->CB_GUARDAR->click();
        EXPECT_EQ(w->TB_ULTIMO_ASIENTO->text(), "2");
        w->Descargar();
    });
    EXPECT_EQ(lineas(), QStringList({"2 NOR 43000001 1.00 0.00", "2 NOR 57000001 0.00 1.00"}));
    EXPECT_EQ(lineas(asientos::kTablaEspeciales).size(), 2);
}

TEST_F(AltaAsientos, BuscarListaLosAsientosEspecialesDeLaVersion)
{
    NARO_FR_ASTOS_ESPECIALES e;
    e.Prepara_Asientos_Especiales("2020", "diario.txt", "1", "", "", "", visor.get());
    e.CB_BUSCAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"No se han encontrado asientos especiales"}));
    importa(3, 30, "APE");
    asientos::Graba_Asiento(con(), asiento("CIE", {{"43000001", "c", 1, 0, {}, {}}}));
    mensajes::limpiar();
    e.CB_BUSCAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Se han encontrado los siguientes asientos especiales: \n\n#ASIENTO - TIPO"
                           "\n\n3 - Apertura\r\n4 - Cierre\r\n\n"}));
    EXPECT_TRUE(visor->especiales.isEmpty());  // the search tells the viewer nothing
}
