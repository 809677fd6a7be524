#include "core/ui/ventana.h"
#include "core/mensajes.h"
#include "platform/widgets/window_registry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small edit window: two text boxes, a combo, a date, a multi-line note and the save button, in
// that tab order.
class VentanaPrueba : public Ventana {
public:
    VentanaPrueba()
    {
        auto* l = new QVBoxLayout(this);
        TB_NOMBRE = anade<QLineEdit>(l, "TB_NOMBRE");
        TB_CIUDAD = anade<QLineEdit>(l, "TB_CIUDAD");
        CMB_TIPO = anade<QComboBox>(l, "CMB_TIPO");
        CMB_TIPO->addItems({"A", "B", "C"});
        DT_FECHA = anade<QDateEdit>(l, "DT_FECHA");
        DT_FECHA->setDate(QDate(2026, 12, 10));
        TXT_NOTAS = anade<QPlainTextEdit>(l, "TXT_NOTAS");
        CB_GRABAR = anade<QPushButton>(l, "CB_GRABAR");
        CB_GRABAR->setText("Grabar");
        TB_NOMBRE->setText("ABC");
        TB_CIUDAD->setText("Soria");
        CARGA_TAG();
        Sigue_Cambios();
    }
    template <class W>
    W* anade(QVBoxLayout* l, const char* nombre)
    {
        auto* w = new W(this);
        w->setObjectName(nombre);
        l->addWidget(w);
        return w;
    }
    QLineEdit* TB_NOMBRE;
    QLineEdit* TB_CIUDAD;
    QComboBox* CMB_TIPO;
    QDateEdit* DT_FECHA;
    QPlainTextEdit* TXT_NOTAS;
    QPushButton* CB_GRABAR;
};

class VentanaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
    }
    void TearDown() override { mensajes::limpiar(); }

    // The window shown and active, so keys go where a user's keys would go.
    static void muestra(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void pulsa(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
};

TEST_F(VentanaTest, EnterYFlechasRecorrenLosCampos)
{
    VentanaPrueba v;
    muestra(v);
    v.TB_NOMBRE->setFocus();
    QSignalSpy enter(v.TB_NOMBRE, &QLineEdit::returnPressed);

    pulsa(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v.TB_CIUDAD);
    EXPECT_EQ(enter.count(), 0);  // the key is consumed, not delivered to the box
    pulsa(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), v.CMB_TIPO);
    pulsa(Qt::Key_Down);  // in a combo Down moves on instead of choosing the next item
    EXPECT_EQ(QApplication::focusWidget(), v.DT_FECHA);
    EXPECT_EQ(v.CMB_TIPO->currentIndex(), 0);
    pulsa(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), v.CMB_TIPO);
    pulsa(Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter is Enter too
    EXPECT_EQ(QApplication::focusWidget(), v.DT_FECHA);
    pulsa(Qt::Key_Up);
    pulsa(Qt::Key_Up);
    pulsa(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), v.TB_NOMBRE);
    EXPECT_EQ(v.DT_FECHA->date(), QDate(2026, 12, 10));  // the arrows never stepped the date
}

TEST_F(VentanaTest, TeclasQueSeQuedanEnElCampo)
{
    VentanaPrueba v;
    muestra(v);

    v.TB_NOMBRE->setFocus();
    pulsa(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), v.TB_NOMBRE);

    v.TXT_NOTAS->setFocus();
    QTest::keyClicks(v.TXT_NOTAS, "uno");
    pulsa(Qt::Key_Return);
    QTest::keyClicks(v.TXT_NOTAS, "dos");
    pulsa(Qt::Key_Up);
    pulsa(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), v.TXT_NOTAS);
    EXPECT_EQ(v.TXT_NOTAS->toPlainText(), "uno\ndos");

    // A grid's cell editor keeps Enter: the edit is committed and the focus stays in the grid.
    auto* tabla = new QTableWidget(2, 1, &v);
    v.layout()->addWidget(tabla);
    tabla->setItem(0, 0, new QTableWidgetItem("1"));
    tabla->setCurrentCell(0, 0);
    tabla->setFocus();
    tabla->editItem(tabla->item(0, 0));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && tabla->isAncestorOf(editor));
    QTest::keyClicks(editor, "12");
    pulsa(Qt::Key_Return);
    QApplication::processEvents();  // the view commits its editor from a queued call
    EXPECT_EQ(tabla->item(0, 0)->text(), "12");
    EXPECT_TRUE(QApplication::focusWidget() == tabla || tabla->isAncestorOf(QApplication::focusWidget()));

    QSignalSpy pulsado(v.CB_GRABAR, &QPushButton::clicked);
    v.CB_GRABAR->setFocus();
    pulsa(Qt::Key_Return);
    EXPECT_EQ(pulsado.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), v.CB_GRABAR);
}

TEST_F(VentanaTest, ListaDeCambiosYBotonAlEscribirYDeshacer)
{
    VentanaPrueba v;
    muestra(v);
    const QColor normal = ventana::colorCampoNormal(v.TB_NOMBRE);
    EXPECT_EQ(v.colorGrabar(), kColorGrabarSinCambios);

    v.TB_NOMBRE->setFocus();
    v.TB_NOMBRE->end(false);
    QTest::keyClick(v.TB_NOMBRE, Qt::Key_D);
    EXPECT_EQ(v.VPF_SEMAFORO, "$TB_NOMBRE$#");
    EXPECT_EQ(ventana::colorCampo(v.TB_NOMBRE), kColorCampoCambiado);
    EXPECT_EQ(v.colorGrabar(), kColorGrabarConCambios);  // unsaved from the first change on
    QTest::keyClick(v.TB_NOMBRE, Qt::Key_E);
    EXPECT_EQ(v.VPF_SEMAFORO, "$TB_NOMBRE$#");

    QTest::keyClick(v.TB_NOMBRE, Qt::Key_Backspace);
    QTest::keyClick(v.TB_NOMBRE, Qt::Key_Backspace);
    EXPECT_EQ(v.TB_NOMBRE->text(), "ABC");
    EXPECT_EQ(v.VPF_SEMAFORO, "");
    EXPECT_EQ(ventana::colorCampo(v.TB_NOMBRE), normal);
    EXPECT_EQ(v.colorGrabar(), kColorGrabarSinCambios);

    // Two changed fields; the first returns: only the second stays, still ended by "#".
    v.TB_NOMBRE->setText("XYZ");
    v.TB_CIUDAD->setText("Teruel");
    EXPECT_EQ(v.VPF_SEMAFORO, "$TB_NOMBRE$#$TB_CIUDAD$#");
    v.TB_NOMBRE->setText("ABC");
    EXPECT_EQ(v.VPF_SEMAFORO, "$TB_CIUDAD$#");
    EXPECT_EQ(v.colorGrabar(), kColorGrabarConCambios);

    // A date changes the button but not its own colour; the combo is tracked by its text.
    v.TB_CIUDAD->setText("Soria");
    v.DT_FECHA->setDate(QDate(2026, 12, 11));
    EXPECT_EQ(v.VPF_SEMAFORO, "$DT_FECHA$#");
    EXPECT_EQ(v.colorGrabar(), kColorGrabarConCambios);
    v.CMB_TIPO->setCurrentIndex(2);
    EXPECT_EQ(v.VPF_SEMAFORO, "$DT_FECHA$#$CMB_TIPO$#");
    v.DT_FECHA->setDate(QDate(2026, 12, 10));
    v.CMB_TIPO->setCurrentIndex(0);
    EXPECT_EQ(v.VPF_SEMAFORO, "");
    EXPECT_EQ(v.colorGrabar(), kColorGrabarSinCambios);
}

TEST_F(VentanaTest, CargaTagTomaLosValoresComoCargados)
{
    VentanaPrueba v;
    v.TB_NOMBRE->setText("Nuevo");
    ASSERT_FALSE(v.VPF_SEMAFORO.isEmpty());
    v.CARGA_TAG();  // after a save: the saved values are now the loaded ones
    EXPECT_EQ(v.TB_NOMBRE->property(kPropiedadTag).toString(), "Nuevo");
    EXPECT_EQ(v.CB_GRABAR->property(kPropiedadTag).toString(), "Grabar");
    EXPECT_EQ(v.VPF_SEMAFORO, "");
    EXPECT_EQ(ventana::colorCampo(v.TB_NOMBRE), ventana::colorCampoNormal(v.TB_NOMBRE));
    EXPECT_EQ(v.colorGrabar(), kColorGrabarSinCambios);
    v.TB_NOMBRE->setText("ABC");  // the old loaded value is now a change
    EXPECT_EQ(v.VPF_SEMAFORO, "$TB_NOMBRE$#");
}

TEST_F(VentanaTest, CerrarConCambiosPreguntaYNoMantieneLaVentana)
{
    auto* v = new VentanaPrueba;
    v->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VentanaPrueba> vivo(v);
    muestra(*v);
    v->TB_NOMBRE->setText("Cambiado");

    mensajes::responder(Boton::No);
    EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
    ASSERT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(mensajes::mostrados().first().botones, Boton::Si | Boton::No);
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);  // Enter keeps the changes

    mensajes::responder(Boton::No);
    EXPECT_FALSE(v->close());  // the title bar's close asks the same
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->TB_NOMBRE->text(), "Cambiado");
    EXPECT_EQ(v->VPF_SEMAFORO, "$TB_NOMBRE$#");
    EXPECT_EQ(mensajes::textos().size(), 2);

    mensajes::responder(Boton::Si);
    EXPECT_TRUE(v->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::textos().size(), 3);  // asked once, not again by the close event
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vivo);
}

TEST_F(VentanaTest, CerrarSinCambiosNoPreguntaYElRegistroRespetaElNo)
{
    WindowRegistry registro;
    registro.registerWindow("NARO_FR_PRUEBA", [] { return new VentanaPrueba; });
    auto* v = static_cast<VentanaPrueba*>(registro.create("NARO_FR_PRUEBA"));
    v->show();

    v->TB_CIUDAD->setText("Otra");
    mensajes::responder(Boton::No);
    EXPECT_EQ(registro.closeWindow(v), WindowRegistry::CloseResult::Refused);
    EXPECT_TRUE(registro.isLoaded(v));

    v->TB_CIUDAD->setText("Soria");
    EXPECT_EQ(registro.closeWindow(v), WindowRegistry::CloseResult::Closed);
    EXPECT_EQ(mensajes::textos().size(), 1);
    EXPECT_FALSE(registro.isLoaded(v));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(VentanaTest, FondoDegradado)
{
    Ventana v;
    v.resize(200, 400);
    int longitud = 0;
    v.Pinta_Fondo(longitud);
    EXPECT_EQ(longitud, 20);  // the default is written back

    QImage img = v.grab().toImage();
    EXPECT_EQ(img.pixelColor(100, 0), QColor(170, 170, 255));
    EXPECT_EQ(img.pixelColor(100, 390), QColor(Qt::white));  // 20 covers about half
    const QColor mitad = img.pixelColor(100, 150);
    EXPECT_GT(mitad.red(), 170);
    EXPECT_LT(mitad.red(), 255);

    longitud = 10;
    v.Pinta_Fondo(longitud);
    img = v.grab().toImage();
    const QColor abajo = img.pixelColor(100, 390);  // 10 reaches the bottom: still a band there
    EXPECT_LT(abajo.red(), 255);
    EXPECT_GT(abajo.red(), 170);
}

}  // namespace
