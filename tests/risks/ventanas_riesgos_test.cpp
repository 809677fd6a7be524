// The risk and control windows as a user drives them: lists, record windows, picking links, deleting,
// and the links of a dynamic document that open them.
#include "support/db/base_prueba.h"

#include "admin/administradores_prueba.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "risks/NARO_FR_CONSULTA_CONTROLES.h"
#include "risks/NARO_FR_CONSULTA_RIESGOS.h"
#include "risks/NARO_FR_CONTROLES.h"
#include "risks/NARO_FR_RIESGOS.h"
#include "risks/riesgos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QtTest/QTest>

void registrarVentanas_risks();

namespace {

constexpr int kProyectoVentanas = 9921;
// The two auditors of the two-session cases.
constexpr int kAna = 907;
constexpr int kEva = 908;
const QString kDocumento = QStringLiteral("RDIN");

QStringList nombresVentanas()
{
    return {"NARO_FR_CONSULTA_RIESGOS", "NARO_FR_CONSULTA_CONTROLES", "NARO_FR_RIESGOS", "NARO_FR_CONTROLES"};
}

class VentanasRiesgos : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanas_risks();
        borrar();
        G_Proyecto.ID = QString::number(kProyectoVentanas);
        G_Proyecto.Nombre_Cliente = QStringLiteral("Cliente de prueba");
        G_Usuario.ID = QStringLiteral("1");
        G_Usuario.Iniciales = QStringLiteral("AU");
        mensajes::guion();
    }
    void TearDown() override
    {
        delete parrafos;
        for (const QString& n : nombresVentanas())
            for (QWidget* w : WindowRegistry::instance().findAllLoaded(n)) {
                if (auto* v = qobject_cast<Ventana*>(w))
                    v->VPF_SEMAFORO.clear();
                delete w;
            }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NARO_FR_IMPRESION*>(w))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        borrar();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        for (const char* t : {"PRO_RIESGOS", "PRO_CONTROLES", "PRO_RIESGOS_CONTROLES", "PRO_ENLACES_DOCUMENTOS",
                              "PRO_DATOS_DOCUMENTOS_DINAMICOS", "PRO_DOCUMENTOS_ABIERTOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(QLatin1String(t)),
                          {kProyectoVentanas});
        con().ejecuta("DELETE FROM APP_TEXTOS_DOCUMENTOS_DINAMICOS WHERE DOCUMENTO = ?", {kDocumento});
    }
    static int control(const QString& corta)
    {
        riesgos::Control c;
        c.descripcionCorta = corta;
        c.descripcion = corta;
        c.areas[0][0] = QStringLiteral("Tesorería");
        return *riesgos::grabaControl(con(), kProyectoVentanas, c, {});
    }
    static int riesgo(const QString& corta, const QString& lista = {})
    {
        riesgos::Riesgo r;
        r.descripcionCorta = corta;
        r.descripcion = corta + QStringLiteral(" (descripción)");
        r.magnitud = 2;
        r.cuentas[0][0] = QStringLiteral("Ventas");
        return *riesgos::grabaRiesgo(con(), kProyectoVentanas, r, false, lista);
    }
    static QVariant columna(const char* tabla, const QString& col, int id)
    {
        return con()
            .consulta(
                QStringLiteral("SELECT %1 FROM %2 WHERE ID_PROYECTO = ? AND ID = ?").arg(col, QLatin1String(tabla)),
                {kProyectoVentanas, id})
            .valor(0, 0);
    }
    static void procesa() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    template <class T>
    static T* cargada(const char* nombre)
    {
        return qobject_cast<T*>(WindowRegistry::instance().findLoaded(QLatin1String(nombre)));
    }
    // The list as the main window opens it from the project tree.
    template <class T>
    static T* abreLista(const char* nombre)
    {
        QWidget* w = WindowRegistry::instance().create(QLatin1String(nombre));
        auto* lista = qobject_cast<T*>(w);
        lista->Prepara_Registro(ContextoRegistro{});
        lista->show();
        return lista;
    }
    static int filaDe(Grid* g, int id)
    {
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->text(r, 0) == QString::number(id))
                return r;
        return -1;
    }
    static void tecleaEnRejilla(Grid* g, int fila, int col)
    {
        g->setCurrentCell(fila, col);
        QTest::keyClick(g, Qt::Key_Space);
    }
    NARO_FR_PARRAFOS* parrafos = nullptr;
};

// A record window opened from its list comes up centred in the screen's free area, whole, and not at its
// corner over the main window's bars; shown again it stays where it was.
TEST_F(VentanasRiesgos, LaFichaSeAbreCentrada)
{
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    lista->CB_NUEVO->click();
    QPointer<NARO_FR_RIESGOS> r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->isVisible());
    const QRect area = r->screen()->availableGeometry();
    const QRect ficha = r->frameGeometry();
    EXPECT_TRUE(area.contains(ficha)) << ficha.x() << "," << ficha.y() << " " << ficha.width() << "x" << ficha.height();
    EXPECT_LE(std::abs(ficha.center().x() - area.center().x()), 2) << ficha.x();
    EXPECT_LE(std::abs(ficha.center().y() - area.center().y()), 2) << ficha.y();
    r->hide();
    r->move(area.topLeft() + QPoint(5, 5));
    lista->CB_NUEVO->click();
    EXPECT_EQ(r->pos(), area.topLeft() + QPoint(5, 5));
}

// A new risk typed from the risk list, saved; reopened, controls picked in the control list, saved with a
// cleared comment: the row, its "$"/"#" cells and its links are what was typed.
TEST_F(VentanasRiesgos, RiesgoNuevoConControlesElegidos)
{
    const int c1 = control("Arqueo de caja");
    const int c2 = control("Conciliación bancaria");
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    EXPECT_EQ(lista->windowTitle(), "Consulta de riesgos");
    EXPECT_TRUE(lista->Grid_->colHidden(0));
    EXPECT_TRUE(lista->Grid_->colHidden(1));
    lista->CB_NUEVO->click();
    QPointer<NARO_FR_RIESGOS> r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MODO, "A");
    EXPECT_TRUE(r->OP_EVALUACION[2]->isChecked());
    EXPECT_FALSE(r->OP_PROCEDIMIENTOS[0]->isEnabled());
    EXPECT_FALSE(r->CB_GRABAR->isEnabled());
    // The short description and the references take no more than their columns hold (255 and 100).
    EXPECT_EQ(r->TB_DESCRIPCION_CORTA->maxLength(), 255);
    for (QComboBox* c : r->CBB_REFERENCIAS)
        EXPECT_EQ(c->lineEdit()->maxLength(), 100);

    QTest::keyClicks(r->TB_DESCRIPCION_CORTA, "Cobros no registrados");
    r->TB_DESCRIPCION->setPlainText("Cobros de clientes sin asiento");
    r->GRID->setText(1, 1, "Clientes $ deudores");
    r->GRID->setText(1, 2, "#430");
    r->GRID->setText(1, 4, "Integridad");
    r->Slider1->setValue(1);
    r->OP_EVALUACION[0]->click();
    EXPECT_TRUE(r->OP_PROCEDIMIENTOS[0]->isEnabled());
    EXPECT_TRUE(r->OP_PROCEDIMIENTOS[0]->isChecked());
    r->TB_DESCRIPCION_EVALUACION->setPlainText("comentario");
    EXPECT_TRUE(r->CB_GRABAR->isEnabled());
    r->CB_CONTROLES->click();
    EXPECT_EQ(mensajes::textos().last(), "Debe grabar primero las modificaciones antes de acceder a los controles");

    // Magnitude 1: the question first; No keeps everything on screen.
    mensajes::responder(Boton::No);
    r->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().last().startsWith("El riesgo se ha catalogado como de magnitud 'Despreciable' y no"));
    EXPECT_EQ(contarFilas("PRO_RIESGOS", QStringLiteral("ID_PROYECTO = %1").arg(kProyectoVentanas)), 0);
    mensajes::responder(Boton::Si);
    r->CB_GRABAR->click();
    procesa();
    EXPECT_FALSE(r) << "a saved record window closes";
    ASSERT_EQ(lista->Grid_->rows(), 2) << "the list shows the committed risk";
    const int id = lista->Grid_->text(1, 0).toInt();
    EXPECT_EQ(lista->Grid_->text(1, 2), "Cobros no registrados");
    EXPECT_EQ(columna("PRO_RIESGOS", "CONSIDERACION_ESPECIAL", id).toString(), "S");
    EXPECT_EQ(riesgos::leeRiesgo(con(), kProyectoVentanas, id)->cuentas[0],
              QStringList({"Clientes $ deudores", "#430", "", "3"}))
        << "the assertion is stored as its code";

    lista->Grid_->setCurrentCell(1, 2);
    lista->CB_Detalle->click();
    r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MODO, "M");
    EXPECT_EQ(r->GRID->text(1, 1), "Clientes $ deudores");
    EXPECT_EQ(r->GRID->text(1, 2), "#430");
    EXPECT_EQ(r->GRID->text(1, 4), "Integridad");
    EXPECT_EQ(r->TB_DESCRIPCION_EVALUACION->toPlainText(), "comentario");
    EXPECT_TRUE(r->VPF_SEMAFORO.isEmpty()) << "loading marks nothing changed";
    EXPECT_FALSE(r->CB_GRABAR->isEnabled());

    r->CB_CONTROLES->click();
    auto* controles = cargada<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
    ASSERT_TRUE(controles);
    EXPECT_EQ(controles->windowTitle(), QStringLiteral("Consulta de controles (Referencia:%1)").arg(id));
    EXPECT_FALSE(controles->CB_NUEVO->isEnabled());
    EXPECT_FALSE(controles->CB_Baja->isEnabled());
    EXPECT_FALSE(controles->Grid_->colHidden(1));
    EXPECT_FALSE(controles->Grid_->colHidden(0));
    tecleaEnRejilla(controles->Grid_, filaDe(controles->Grid_, c2), 1);
    controles->CB_SALIR->click();
    procesa();
    EXPECT_EQ(r->MI_Referencias_ASIG, QStringLiteral("$%1$").arg(c2));
    EXPECT_EQ(r->TB_DESCRIPCION_CONTROLES->toPlainText(), "Conciliación bancaria");
    EXPECT_EQ(r->VPF_SEMAFORO, "S");
    EXPECT_TRUE(r->CB_GRABAR->isEnabled());

    r->TB_DESCRIPCION_EVALUACION->clear();
    r->Slider1->setValue(3);
    r->CB_GRABAR->click();
    procesa();
    EXPECT_FALSE(r);
    EXPECT_TRUE(columna("PRO_RIESGOS", "COMENTARIO_EVALUACION", id).isNull())
        << "the cleared comment is stored cleared";
    EXPECT_EQ(columna("PRO_RIESGOS", "MAGNITUD", id).toInt(), 3);
    EXPECT_EQ(riesgos::vinculosDe(con(), kProyectoVentanas, riesgos::Registro::Riesgo, id).lista,
              QStringLiteral("$%1$").arg(c2));
    EXPECT_EQ(lista->Grid_->text(1, 5), "3") << "the list shows the saved magnitude";
    (void)c1;
}

// The record windows' grid of areas, accounts and items edits as a grid does: a double-click on a cell,
// F2 or Enter opens its editor with the cell's text; Enter then keeps what was typed and marks the record
// changed; the row numbers never edit.
TEST_F(VentanasRiesgos, LaRejillaSeEditaConDobleClicF2OIntro)
{
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    lista->CB_NUEVO->click();
    QPointer<NARO_FR_RIESGOS> r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    Grid* g = r->GRID;
    const auto centro = [g](int fila, int col) {
        return g->visualRect(g->model()->index(fila - g->fixedRows(), col)).center();
    };
    enum Entrada { DobleClic, F2, Intro };
    const struct {
        Entrada entrada;
        int fila;
        const char* texto;
    } casos[] = {{DobleClic, 1, "Ventas"}, {F2, 2, "Compras"}, {Intro, 3, "Bancos"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        g->setFocus();
        g->setCurrentCell(caso.fila, 1);
        g->setText(caso.fila, 1, "antes");
        if (caso.entrada == DobleClic) {
            // As a mouse sends it: a click, then a press that the system reports as a double-click.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centro(caso.fila, 1));
            QTest::mousePress(g->viewport(), Qt::LeftButton, {}, centro(caso.fila, 1));
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centro(caso.fila, 1));
            QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, centro(caso.fila, 1));
        } else
            QTest::keyClick(g, caso.entrada == F2 ? Qt::Key_F2 : Qt::Key_Return);
        ASSERT_TRUE(g->isEditing());
        EXPECT_EQ(g->editText(), "antes") << "the editor opens on the cell's text";
        QLineEdit* editor = nullptr;
        for (auto* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(caso.texto));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();  // the editor hands its text over once it has seen the key
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(g->text(caso.fila, 1), QString::fromUtf8(caso.texto));
    }
    EXPECT_FALSE(r->VPF_SEMAFORO.isEmpty());
    EXPECT_TRUE(r->CB_GRABAR->isEnabled());
    EXPECT_TRUE(r->isVisible()) << "Enter in the grid neither saves nor closes the record";
    g->setCurrentCell(4, 0);
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_FALSE(g->isEditing()) << "the row numbers are the grid's own";
}

// The shared record window asked to show another record while it holds changes of the first: it asks;
// on No it keeps its own record, on Yes it loads the other one, and a save then writes only that one.
// With no project open a register has nowhere to keep its records: "Alta" says so, and a record window
// already open writes nothing when saved.
TEST_F(VentanasRiesgos, SinProyectoAbiertoNoSeGrabaNada)
{
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    lista->CB_NUEVO->click();
    QPointer<NARO_FR_RIESGOS> r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    QTest::keyClicks(r->TB_DESCRIPCION_CORTA, "Sin proyecto");
    r->TB_DESCRIPCION->setPlainText("Riesgo tecleado antes de cerrar el proyecto");
    r->GRID->setText(1, 1, "Ventas");
    r->Slider1->setValue(2);

    G_Proyecto.ID = QStringLiteral("0");
    mensajes::limpiar();
    r->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().value(0), kSinProyectoRegistros);
    EXPECT_EQ(con()
                  .consulta("SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO IN (0, ?)", {kProyectoVentanas})
                  .valor(0, 0)
                  .toInt(),
              0);

    mensajes::limpiar();
    lista->CB_NUEVO->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kSinProyectoRegistros});
    con().ejecuta("DELETE FROM PRO_RIESGOS WHERE ID_PROYECTO = 0");
}

TEST_F(VentanasRiesgos, OtroRegistroSeCargaYNuncaSeGrabaEncima)
{
    const int a = riesgo("Riesgo A");
    const int b = riesgo("Riesgo B");
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, a), 2);
    lista->CB_Detalle->click();
    QPointer<NARO_FR_RIESGOS> r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    r->TB_DESCRIPCION_CORTA->setText("A cambiado");

    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, b), 2);
    mensajes::responder(Boton::No);
    lista->CB_Detalle->click();
    EXPECT_EQ(mensajes::textos().last(), kPreguntaCerrarSinGrabar);
    EXPECT_EQ(r->MI_Riesgo, QString::number(a));
    EXPECT_EQ(r->TB_DESCRIPCION_CORTA->text(), "A cambiado");

    mensajes::responder(Boton::Si);
    lista->CB_Detalle->click();
    EXPECT_EQ(r->MI_Riesgo, QString::number(b));
    EXPECT_EQ(r->TB_DESCRIPCION_CORTA->text(), "Riesgo B");
    EXPECT_TRUE(r->VPF_SEMAFORO.isEmpty());
    r->TB_DESCRIPCION->setPlainText("B revisado");
    mensajes::responder(Boton::Si);  // magnitude question is not asked at 2; nothing else asks
    r->CB_GRABAR->click();
    EXPECT_EQ(columna("PRO_RIESGOS", "DESCRIPCION_CORTA", a).toString(), "Riesgo A");
    EXPECT_EQ(columna("PRO_RIESGOS", "DESCRIPCION_CORTA", b).toString(), "Riesgo B");
    EXPECT_EQ(columna("PRO_RIESGOS", "DESCRIPCION", b).toString(), "B revisado");
}

// "Baja" asks with No as the answer to Enter; Yes deletes the risk and its links and reloads the list.
TEST_F(VentanasRiesgos, BajaConVinculos)
{
    const int c = control("Control");
    const int a = riesgo("Riesgo A", QStringLiteral("$%1$").arg(c));
    const int b = riesgo("Riesgo B", QStringLiteral("$%1$").arg(c));
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, a), 2);
    mensajes::responder(Boton::No);
    lista->CB_Baja->click();
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("¿Está seguro de dar de baja el riesgo %1 ?").arg(a));
    EXPECT_EQ(lista->Grid_->rows(), 3);
    mensajes::responder(Boton::Si);
    lista->CB_Baja->click();
    EXPECT_EQ(lista->Grid_->rows(), 2);
    EXPECT_EQ(filaDe(lista->Grid_, a), -1);
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_RIESGO = %1").arg(a)), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_RIESGO = %1").arg(b)), 1);

    // The control list deletes a control and its links the same way.
    auto* controles = abreLista<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
    controles->Grid_->setCurrentCell(filaDe(controles->Grid_, c), 2);
    mensajes::responder(Boton::Si);
    controles->CB_Baja->click();
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("¿Está seguro de dar de baja el Control %1 ?").arg(c));
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_PROYECTO = %1").arg(kProyectoVentanas)), 0);
}

// The control window picks its risks; a risk looked at from that list is shown read-only; a new control
// says why it cannot pick risks yet.
TEST_F(VentanasRiesgos, ControlEligeRiesgosYLosVeSinTocarlos)
{
    const int a = riesgo("Riesgo A");
    const int b = riesgo("Riesgo B");
    auto* controles = abreLista<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
    controles->CB_NUEVO->click();
    QPointer<NARO_FR_CONTROLES> c = cargada<NARO_FR_CONTROLES>("NARO_FR_CONTROLES");
    ASSERT_TRUE(c);
    c->CB_CONTROLES->click();
    EXPECT_EQ(mensajes::textos().last(), "Grabe primero el control para poder asociarle riesgos.");
    c->TB_DESCRIPCION_CORTA->setText("Segregación de funciones");
    c->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(),
              "Existen datos obligatorios no informados:\n\n"
              "El campo 'Descipción' es obligatorio\n\nNo ha seleccionado ningún area");
    c->TB_DESCRIPCION->setPlainText("Quien cobra no contabiliza");
    c->GRID->setText(2, 1, "Tesorería # caja");
    c->CB_GRABAR->click();
    procesa();
    ASSERT_FALSE(c);
    ASSERT_EQ(controles->Grid_->rows(), 2);
    const int id = controles->Grid_->text(1, 0).toInt();

    controles->Grid_->setCurrentCell(1, 2);
    controles->CB_Detalle->click();
    c = cargada<NARO_FR_CONTROLES>("NARO_FR_CONTROLES");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GRID->text(2, 1), "Tesorería # caja");
    c->CB_CONTROLES->click();
    auto* lista = cargada<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Consulta de riesgos (Referencia:%1)").arg(id));
    tecleaEnRejilla(lista->Grid_, filaDe(lista->Grid_, a), 1);
    tecleaEnRejilla(lista->Grid_, filaDe(lista->Grid_, b), 1);
    tecleaEnRejilla(lista->Grid_, filaDe(lista->Grid_, a), 1);  // and off again

    // A risk looked at from the picking list cannot be changed there.
    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, b), 2);
    lista->CB_Detalle->click();
    auto* r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MODO, "X");
    EXPECT_FALSE(r->PANEL->isEnabled());
    EXPECT_TRUE(r->CB_GRABAR->isHidden());
    EXPECT_TRUE(r->CB_CONTROLES->isHidden());
    EXPECT_FALSE(r->TB_REFERENCIA->isHidden());
    EXPECT_EQ(r->TB_REFERENCIA->text(), QString::number(id));

    lista->close();
    procesa();
    EXPECT_EQ(c->MI_Referencias_ASIG, QStringLiteral("$%1$").arg(b));
    EXPECT_EQ(c->TB_DESCRIPCION_CONTROLES->toPlainText(), "Riesgo B");
    c->CB_GRABAR->click();
    EXPECT_EQ(riesgos::vinculosDe(con(), kProyectoVentanas, riesgos::Registro::Control, id).lista,
              QStringLiteral("$%1$").arg(b));
}

// From a dynamic document: a risk link and a control link added to a line open a record window of their
// own; the saved element gives the link its identifier and description, the document keeps them, and
// following the link opens that element again.
TEST_F(VentanasRiesgos, EnlacesDeUnDocumentoDinamico)
{
    con().ejecuta(
        "INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES) "
        "VALUES (?, 1, 'A', 1, '¿Se han identificado riesgos de fraude?', 'TIPO:CAJACHECK')",
        {kDocumento});
    parrafos = new NARO_FR_PARRAFOS;
    parrafos->Prepara_Documento(kDocumento, QStringLiteral("777"));
    parrafos->resize(1000, 600);
    parrafos->show();
    parrafos->Control_Act = 1;
    struct Caso {
        const char* tipo;
        const char* ventana;
        int menu;
        const char* corta;
    };
    const Caso casos[] = {{"RIESGO", "NARO_FR_RIESGOS", 3, "Fraude en ingresos"},
                          {"CONTROL", "NARO_FR_CONTROLES", 4, "Revisión de abonos"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tipo);
        parrafos->findChild<QAction*>(QStringLiteral("Mn_Agregar_") + k.tipo)->trigger();
        CLS_Enlaces* enlace = nullptr;
        auto& enlaces = parrafos->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(1).Enlaces;
        for (int e = 1; e <= enlaces.Count(); ++e)
            if (enlaces.Item(e).Tipo == QLatin1String(k.tipo))
                enlace = &enlaces.Item(e);
        ASSERT_TRUE(enlace);
        const QString codigo = enlace->CODIGO;
        QPointer<FichaRegistro> f;
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(QLatin1String(k.ventana)))
            if (w->property("Tag").toString() == codigo)
                f = qobject_cast<FichaRegistro*>(w);
        ASSERT_TRUE(f) << "a window of its own for the new link";
        EXPECT_EQ(f->MODO, "A");
        f->TB_DESCRIPCION_CORTA->setText(k.corta);
        f->TB_DESCRIPCION->setPlainText("Detalle");
        f->GRID->setText(1, 1, "Ventas");
        if (auto* r = qobject_cast<NARO_FR_RIESGOS*>(f.data()))
            r->Slider1->setValue(4);
        parrafos->VPF_SEMAFORO.clear();
        f->CB_GRABAR->click();
        procesa();
        EXPECT_FALSE(f);
        const int id = enlace->Referencia.toInt();
        ASSERT_GT(id, 0) << "the link learns its element";
        EXPECT_EQ(enlace->DESCRIPCION, k.corta);
        EXPECT_FALSE(parrafos->VPF_SEMAFORO.isEmpty()) << "the document has the link's change to save";

        parrafos->findChild<QAction*>(QStringLiteral("Mn_Ir_a_Enlace_%1").arg(k.menu))->trigger();
        f = nullptr;
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(QLatin1String(k.ventana)))
            if (w->property("Tag").toString() == codigo)
                f = qobject_cast<FichaRegistro*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->MODO, "M");
        EXPECT_EQ(f->TB_DESCRIPCION_CORTA->text(), k.corta);
        EXPECT_TRUE(f->isVisible());
        // Following the link again brings the same window forward.
        parrafos->findChild<QAction*>(QStringLiteral("Mn_Ir_a_Enlace_%1").arg(k.menu))->trigger();
        int abiertas = 0;
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(QLatin1String(k.ventana)))
            abiertas += w->property("Tag").toString() == codigo;
        EXPECT_EQ(abiertas, 1);
        f->Descargar();
        procesa();
    }
    parrafos->TB_BARRA_Click(QStringLiteral("GRABAR"));
    const Recordset guardados = con().consulta(
        "SELECT TIPO, REFERENCIA, DESCRIPCION FROM PRO_ENLACES_DOCUMENTOS WHERE ID_PROYECTO = ? ORDER BY TIPO",
        {kProyectoVentanas});
    ASSERT_EQ(guardados.RecordCount(), 2);
    EXPECT_EQ(guardados.valor(0, 0).toString(), "CONTROL");
    EXPECT_EQ(guardados.valor(0, 2).toString(), "Revisión de abonos");
    EXPECT_EQ(guardados.valor(1, 2).toString(), "Fraude en ingresos");
    EXPECT_EQ(
        guardados.valor(1, 1).toInt(),
        con().consulta("SELECT ID FROM PRO_RIESGOS WHERE ID_PROYECTO = ?", {kProyectoVentanas}).valor(0, 0).toInt());
}

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS set): the lists and the two record
// windows, where the program places them, fit the screen, and a picture of each is kept there.
TEST_F(VentanasRiesgos, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()))
            << nombre.toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height()
            << " at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
        QProcess imp;
        imp.start("import", {"-window", "root", carpeta + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    const int c = control("Arqueo de caja");
    control("Conciliación bancaria");
    const int a = riesgo("Cobros no registrados", QStringLiteral("$%1$").arg(c));
    riesgo("Existencias obsoletas");
    con().ejecuta(
        "UPDATE PRO_RIESGOS SET EVALUACION = 'A', CONSIDERACION_ESPECIAL = 'N', RESPUESTA = 'Circularización' "
        "WHERE ID = ?",
        {a});
    auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
    captura(lista, "lista_riesgos");
    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, a), 2);
    lista->CB_Detalle->click();
    auto* r = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
    captura(r, "riesgo");
    r->CB_CONTROLES->click();
    // The selection list where the program itself places it.
    auto* controles = cargada<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
    captura(controles, "controles_seleccion");
    controles->Grid_->setCurrentCell(filaDe(controles->Grid_, c), 2);
    controles->CB_Detalle->click();
    auto* f = cargada<NARO_FR_CONTROLES>("NARO_FR_CONTROLES");
    f->move(200, 60);
    captura(f, "control_solo_lectura");
    for (const QString& n : nombresVentanas())
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(n))
            w->hide();

    // A risk link added to a line of a dynamic document: its own risk window over the document.
    con().ejecuta(
        "INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO, PROPIEDADES) "
        "VALUES (?, 1, 'A', 1, '¿Se han identificado riesgos de fraude?', 'TIPO:CAJACHECK')",
        {kDocumento});
    parrafos = new NARO_FR_PARRAFOS;
    parrafos->Prepara_Documento(kDocumento, QStringLiteral("777"));
    parrafos->resize(1000, 600);
    parrafos->show();
    parrafos->Control_Act = 1;
    parrafos->findChild<QAction*>(QStringLiteral("Mn_Agregar_RIESGO"))->trigger();
    QWidget* nuevo = nullptr;
    for (QWidget* w : WindowRegistry::instance().findAllLoaded(QStringLiteral("NARO_FR_RIESGOS")))
        if (!w->property("Tag").toString().isEmpty())
            nuevo = w;
    ASSERT_TRUE(nuevo);
    captura(nuevo, "riesgo_desde_documento");
}

}  // namespace

namespace {

// Two auditors on one risk or control, Ana in the window and Eva in another session, each on the account
// her login opens: a save over a record Eva changed, linked elsewhere or deleted after the window read it
// writes nothing; Eva's work stays and the typed text stays on screen, and a refusal over the record's own
// row names Eva (a link made from the other record's side leaves this row as it was: nobody to name).
// Without such a change the same road saves, also when the record at the other end of a link was saved
// meanwhile (its links written again, the same ones).
TEST_F(VentanasRiesgos, LoQueOtraSesionGraboNoSeSobrescribe)
{
    using riesgos::Registro;
    enum class Otra { Nada, Graba, GrabaElOtroExtremo, Vincula, Borra };
    struct Caso {
        Registro de;
        Otra otra;
        const char* aviso;  // empty: the save goes through
    };
    const Caso casos[] = {
        {Registro::Riesgo, Otra::Nada, ""},
        {Registro::Riesgo, Otra::GrabaElOtroExtremo, ""},
        {Registro::Riesgo, Otra::Graba,
         "El usuario Eva Prueba (PRUREVA) ha grabado cambios en este riesgo, o en sus vínculos,"},
        {Registro::Riesgo, Otra::Vincula, "Otro usuario ha grabado cambios en este riesgo, o en sus vínculos,"},
        {Registro::Riesgo, Otra::Borra, "Otro usuario ha borrado este riesgo después de que usted lo abriera."},
        {Registro::Control, Otra::Nada, ""},
        {Registro::Control, Otra::GrabaElOtroExtremo, ""},
        {Registro::Control, Otra::Graba,
         "El usuario Eva Prueba (PRUREVA) ha grabado cambios en este control, o en sus vínculos,"},
        {Registro::Control, Otra::Vincula, "Otro usuario ha grabado cambios en este control, o en sus vínculos,"},
        {Registro::Control, Otra::Borra, "Otro usuario ha borrado este control después de que usted lo abriera."},
    };
    Conexion ana = administradores_prueba::alta(kAna, "PRURANA", "Ana");
    Conexion otra = administradores_prueba::alta(kEva, "PRUREVA", "Eva");
    std::swap(G_Conexion, ana);  // the windows are Ana's
    struct Vuelta {
        Conexion& ana;
        ~Vuelta()
        {
            std::swap(G_Conexion, ana);
            administradores_prueba::retira(G_Conexion, kAna, kEva);
        }
    } vuelta{ana};
    // The stored description; nothing once the row is gone.
    const auto descripcion = [](const char* tabla, int id) {
        const Recordset rs = con().consulta(
            QStringLiteral("SELECT DESCRIPCION FROM %1 WHERE ID_PROYECTO = ? AND ID = ?").arg(QLatin1String(tabla)),
            {kProyectoVentanas, id});
        return rs.Eof() ? QVariant() : rs.valor(0, 0);
    };
    // The project's links as "risk-control", sorted.
    const auto enlaces = [] {
        const Recordset rs = con().consulta(
            "SELECT CONCAT(ID_RIESGO, '-', ID_CONTROL) FROM PRO_RIESGOS_CONTROLES WHERE ID_PROYECTO = ? "
            "ORDER BY 1",
            {kProyectoVentanas});
        QStringList l;
        for (long f = 0; f < rs.RecordCount(); ++f)
            l << rs.valor(f, 0).toString();
        return l;
    };
    for (const Caso& c : casos) {
        const bool esRiesgo = c.de == Registro::Riesgo;
        SCOPED_TRACE(std::string(esRiesgo ? "riesgo " : "control ") + std::to_string(int(c.otra)));
        borrar();
        mensajes::limpiar();
        // Control k is linked to risk r; k2 and r2 are linked to nothing.
        const int k = control("Arqueo mensual");
        const int k2 = control("Conciliación bancaria");
        const int r = riesgo("Riesgo de cobro", riesgos::listaDolares({QString::number(k)}));
        const int r2 = riesgo("Riesgo de corte");
        const int id = esRiesgo ? r : k;
        const char* tabla = esRiesgo ? "PRO_RIESGOS" : "PRO_CONTROLES";

        FichaRegistro* ficha = nullptr;
        if (esRiesgo) {
            auto* lista = abreLista<NARO_FR_CONSULTA_RIESGOS>("NARO_FR_CONSULTA_RIESGOS");
            lista->Grid_->setCurrentCell(filaDe(lista->Grid_, id), 2);
            lista->CB_Detalle->click();
            ficha = cargada<NARO_FR_RIESGOS>("NARO_FR_RIESGOS");
        } else {
            auto* lista = abreLista<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
            lista->Grid_->setCurrentCell(filaDe(lista->Grid_, id), 2);
            lista->CB_Detalle->click();
            ficha = cargada<NARO_FR_CONTROLES>("NARO_FR_CONTROLES");
        }
        ASSERT_TRUE(ficha);
        ficha->TB_DESCRIPCION->setPlainText("Escrito en esta ventana");

        // What the other session saves, each record read there first as its own window would.
        const auto grabaRiesgo = [&](int cual, const QString& descripcionNueva, const QStringList& controles) {
            riesgos::Riesgo leido = *riesgos::leeRiesgo(otra, kProyectoVentanas, cual);
            if (!descripcionNueva.isEmpty())
                leido.descripcion = descripcionNueva;
            ASSERT_TRUE(riesgos::grabaRiesgo(otra, kProyectoVentanas, leido, false, riesgos::listaDolares(controles)));
        };
        const auto grabaControl = [&](int cual, const QString& descripcionNueva, const QStringList& riesgosLigados) {
            riesgos::Control leido = *riesgos::leeControl(otra, kProyectoVentanas, cual);
            if (!descripcionNueva.isEmpty())
                leido.descripcion = descripcionNueva;
            ASSERT_TRUE(riesgos::grabaControl(otra, kProyectoVentanas, leido, riesgos::listaDolares(riesgosLigados)));
        };
        const QString n = QString::number(esRiesgo ? r : k);
        switch (c.otra) {
            case Otra::Nada:
                break;
            case Otra::Graba:
                if (esRiesgo)
                    grabaRiesgo(r, "Escrito en la otra sesión", {QString::number(k)});
                else
                    grabaControl(k, "Escrito en la otra sesión", {QString::number(r)});
                break;
            case Otra::GrabaElOtroExtremo:
                if (esRiesgo)
                    grabaControl(k, "Control revisado", {n});
                else
                    grabaRiesgo(r, "Riesgo revisado", {n});
                break;
            case Otra::Vincula:
                // A record that was linked to nothing is saved in the other session naming this one.
                if (esRiesgo)
                    grabaControl(k2, {}, {n});
                else
                    grabaRiesgo(r2, {}, {n});
                break;
            case Otra::Borra:
                ASSERT_EQ(riesgos::borra(otra, kProyectoVentanas, c.de, id), 1);
                break;
        }
        const QVariant antes = descripcion(tabla, id);
        const QStringList enlacesAntes = enlaces();
        mensajes::responder(Boton::Si);  // the magnitude question, should it come
        ficha->CB_GRABAR->click();
        procesa();
        const QStringList avisos = mensajes::textos();
        EXPECT_EQ(enlaces(), enlacesAntes) << "links are as the other session left them";
        if (QString::fromUtf8(c.aviso).isEmpty()) {
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
            EXPECT_EQ(descripcion(tabla, id).toString(), "Escrito en esta ventana");
            continue;
        }
        ASSERT_EQ(avisos.size(), 1) << avisos.join('|').toStdString();
        EXPECT_TRUE(avisos.front().startsWith(QString::fromUtf8(c.aviso))) << avisos.front().toStdString();
        QPointer<FichaRegistro> sigue = ficha;
        ASSERT_TRUE(sigue);
        EXPECT_TRUE(ficha->isVisible());
        EXPECT_EQ(ficha->TB_DESCRIPCION->toPlainText(), "Escrito en esta ventana");
        EXPECT_EQ(descripcion(tabla, id), antes);
        ficha->VPF_SEMAFORO.clear();
        ficha->Descargar();
        procesa();
    }
}

// A list read before another session deleted the record: "Ver detalle" says the record is not there, opens
// no window and shows the list as stored. A record window asked for such a record from elsewhere opens
// empty and read-only: nothing typed into it could be saved.
TEST_F(VentanasRiesgos, RegistroBorradoEnOtraSesionNoAbreFichaVacia)
{
    const int k = control("Arqueo mensual");
    auto* lista = abreLista<NARO_FR_CONSULTA_CONTROLES>("NARO_FR_CONSULTA_CONTROLES");
    Conexion otra = con().otra();
    ASSERT_EQ(riesgos::borra(otra, kProyectoVentanas, riesgos::Registro::Control, k), 1);

    lista->Grid_->setCurrentCell(filaDe(lista->Grid_, k), 2);
    lista->CB_Detalle->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"No se ha podido localizar el Control:" + QString::number(k)});
    auto* ficha = cargada<NARO_FR_CONTROLES>("NARO_FR_CONTROLES");
    EXPECT_TRUE(!ficha || !ficha->isVisible());
    EXPECT_EQ(filaDe(lista->Grid_, k), -1) << "the list no longer shows the deleted control";

    const int r = riesgo("Riesgo de cobro");
    ASSERT_EQ(riesgos::borra(otra, kProyectoVentanas, riesgos::Registro::Riesgo, r), 1);
    auto* w = qobject_cast<NARO_FR_RIESGOS*>(WindowRegistry::instance().create(QStringLiteral("NARO_FR_RIESGOS")));
    ContextoRegistro contexto;
    contexto.codigo = QString::number(r);
    w->Prepara_Registro(contexto);
    w->show();
    EXPECT_TRUE(w->CB_GRABAR->isHidden());
    EXPECT_FALSE(w->PANEL->isEnabled());
}

}  // namespace
