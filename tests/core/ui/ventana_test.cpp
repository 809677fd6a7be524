#include "core/ui/ventana.h"
#include "core/mensajes.h"
#include "platform/widgets/window_registry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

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

class VentanaBase : public ::testing::Test {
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

TEST_F(VentanaBase, EnterYFlechasRecorrenLosCampos)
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

TEST_F(VentanaBase, TeclasQueSeQuedanEnElCampo)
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

TEST_F(VentanaBase, ListaDeCambiosYBotonAlEscribirYDeshacer)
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

TEST_F(VentanaBase, CargaTagTomaLosValoresComoCargados)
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

TEST_F(VentanaBase, CerrarConCambiosPreguntaYNoMantieneLaVentana)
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

TEST_F(VentanaBase, CerrarSinCambiosNoPreguntaYElRegistroRespetaElNo)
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

// A card that follows every field with Sigue_Ediciones, one field of each kind, loaded by the program.
class FichaEdiciones : public Ventana {
public:
    FichaEdiciones()
    {
        auto* l = new QVBoxLayout(this);
        auto anade = [&](QWidget* w, const char* nombre) {
            w->setObjectName(nombre);
            l->addWidget(w);
        };
        anade(TB_TEXTO = new QLineEdit, "TB_TEXTO");
        anade(CMB_LISTA = new QComboBox, "CMB_LISTA");
        CMB_LISTA->addItems({"Alfa", "Beta", "Gamma"});
        anade(CMB_EDITABLE = new QComboBox, "CMB_EDITABLE");
        CMB_EDITABLE->setEditable(true);
        CMB_EDITABLE->addItems({"Uno", "Dos"});
        anade(DT_FECHA = new QDateEdit, "DT_FECHA");
        DT_FECHA->setDisplayFormat("dd/MM/yyyy");
        anade(SP_NUMERO = new QSpinBox, "SP_NUMERO");
        anade(CHK_MARCA = new QCheckBox("Marca"), "CHK_MARCA");
        anade(TXT_NOTA = new QPlainTextEdit, "TXT_NOTA");
        anade(TXT_RICO = new QTextEdit, "TXT_RICO");
        anade(GRD_FILAS = new QTableWidget(2, 2), "GRD_FILAS");
        anade(TB_FILTRO = new QLineEdit, "TB_FILTRO");
        TB_FILTRO->setProperty(kPropiedadSinCambios, true);
        anade(CB_GRABAR = new QPushButton("Grabar"), "CB_GRABAR");
        Sigue_Ediciones();
        carga();
    }
    // What a load writes: never an edit.
    void carga()
    {
        TB_TEXTO->setText("Texto cargado");
        CMB_LISTA->setCurrentIndex(1);
        CMB_EDITABLE->setCurrentIndex(1);
        DT_FECHA->setDate(QDate(2026, 3, 15));
        SP_NUMERO->setValue(7);
        CHK_MARCA->setChecked(true);
        TXT_NOTA->setPlainText("Nota cargada");
        TXT_RICO->setPlainText("Rico cargado");
        GRD_FILAS->setItem(0, 0, new QTableWidgetItem("celda"));
        GRD_FILAS->item(0, 0)->setText("celda cargada");
    }
    QLineEdit* TB_TEXTO;
    QComboBox* CMB_LISTA;
    QComboBox* CMB_EDITABLE;
    QDateEdit* DT_FECHA;
    QSpinBox* SP_NUMERO;
    QCheckBox* CHK_MARCA;
    QPlainTextEdit* TXT_NOTA;
    QTextEdit* TXT_RICO;
    QTableWidget* GRD_FILAS;
    QLineEdit* TB_FILTRO;
    QPushButton* CB_GRABAR;
};

// Each edit a user can make in a field of any kind marks the window; the same values written by the
// program (a load) do not. Backspace and Delete alone, keyboard choices in lists and dates included.
TEST_F(VentanaBase, CualquierEdicionDeCualquierCampoMarcaLaVentana)
{
    struct Caso {
        const char* nombre;
        std::function<void(FichaEdiciones&)> edita;
    };
    const auto teclas = [](QWidget* w, std::initializer_list<Qt::Key> ks) {
        w->setFocus();
        for (Qt::Key k : ks)
            QTest::keyClick(w, k);
    };
    const Caso casos[] = {
        {"texto: solo Retroceso", [&](FichaEdiciones& f) { teclas(f.TB_TEXTO, {Qt::Key_End, Qt::Key_Backspace}); }},
        {"texto: solo Suprimir", [&](FichaEdiciones& f) { teclas(f.TB_TEXTO, {Qt::Key_Home, Qt::Key_Delete}); }},
        {"lista: una letra elige otra entrada", [&](FichaEdiciones& f) { teclas(f.CMB_LISTA, {Qt::Key_G}); }},
        {"lista editable: Retroceso", [&](FichaEdiciones& f) { teclas(f.CMB_EDITABLE, {Qt::Key_End, Qt::Key_Backspace}); }},
        {"fecha: avance de página", [&](FichaEdiciones& f) { teclas(f.DT_FECHA, {Qt::Key_PageUp}); }},
        {"número: un dígito", [&](FichaEdiciones& f) { teclas(f.SP_NUMERO, {Qt::Key_End, Qt::Key_3}); }},
        {"casilla: espacio", [&](FichaEdiciones& f) { teclas(f.CHK_MARCA, {Qt::Key_Space}); }},
        {"casilla: clic", [&](FichaEdiciones& f) {
             QTest::mouseClick(f.CHK_MARCA, Qt::LeftButton, {}, QPoint(8, f.CHK_MARCA->height() / 2));
         }},
        {"nota: solo Retroceso", [&](FichaEdiciones& f) {
             f.TXT_NOTA->moveCursor(QTextCursor::End);
             teclas(f.TXT_NOTA, {Qt::Key_Backspace});
         }},
        {"texto rico: una letra", [&](FichaEdiciones& f) { teclas(f.TXT_RICO, {Qt::Key_X}); }},
        {"rejilla: celda editada", [&](FichaEdiciones& f) {
             f.GRD_FILAS->setCurrentCell(0, 0);
             f.GRD_FILAS->editItem(f.GRD_FILAS->item(0, 0));
             auto* editor = f.GRD_FILAS->viewport()->findChild<QLineEdit*>();
             ASSERT_TRUE(editor);
             QTest::keyClick(editor, Qt::Key_Backspace);
             QTest::keyClick(editor, Qt::Key_Return);
             QCoreApplication::processEvents();  // the view commits a cell after the key
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FichaEdiciones f;
        muestra(f);
        f.carga();
        ASSERT_FALSE(f.Hay_Cambios());
        c.edita(f);
        EXPECT_TRUE(f.Hay_Cambios());
        EXPECT_EQ(f.colorGrabar(), kColorGrabarConCambios);
        // A load once the user's key or click has been handled marks nothing.
        f.Sin_Cambios();
        QCoreApplication::processEvents();
        f.carga();
        EXPECT_FALSE(f.Hay_Cambios());
    }
    // A filter box is no typed work.
    FichaEdiciones f;
    muestra(f);
    f.TB_FILTRO->setFocus();
    QTest::keyClicks(f.TB_FILTRO, "abc");
    EXPECT_FALSE(f.Hay_Cambios());
    // An edit outside the fields (a toolbar) marks through the call the window makes.
    f.Marca_Edicion();
    EXPECT_TRUE(f.Hay_Cambios());
}

// Any way out other than the close box: No (the default) keeps the text and the mark, Yes empties the mark.
TEST_F(VentanaBase, ConfirmaSalidaPreguntaConNoPorDefecto)
{
    FichaEdiciones f;
    muestra(f);
    EXPECT_TRUE(f.Confirma_Salida("ver otro registro"));  // nothing typed: no question
    EXPECT_TRUE(mensajes::textos().isEmpty());
    f.TB_TEXTO->setFocus();
    QTest::keyClick(f.TB_TEXTO, Qt::Key_Backspace);
    mensajes::responder(Boton::No);
    EXPECT_FALSE(f.Confirma_Salida("ver otro registro"));
    ASSERT_EQ(mensajes::textos(), QStringList{
        "Tiene cambios sin grabar, ¿seguro que desea ver otro registro sin grabar los cambios?"});
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
    EXPECT_TRUE(f.Hay_Cambios());
    EXPECT_EQ(f.TB_TEXTO->text(), "Texto cargad");
    mensajes::responder(Boton::Si);
    EXPECT_TRUE(f.Confirma_Salida("ver otro registro"));
    EXPECT_FALSE(f.Hay_Cambios());
}

// A dialog that is no edit window follows its fields the same way.
TEST_F(VentanaBase, UnDialogoSigueSusCamposIgual)
{
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    auto* texto = new QLineEdit("Cargado");
    l->addWidget(texto);
    bool editado = false;
    sigueEdiciones(&d, &d, [&] { editado = true; });
    texto->setText("Otro");
    EXPECT_FALSE(editado);
    muestra(d);
    texto->setFocus();
    QTest::keyClick(texto, Qt::Key_Delete);
    EXPECT_FALSE(editado);  // nothing after the cursor: nothing changed
    QTest::keyClick(texto, Qt::Key_Backspace);
    EXPECT_TRUE(editado);
}

TEST_F(VentanaBase, FondoDegradado)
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
