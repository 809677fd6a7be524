#include "datos_dinamicos.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "dyndocs/impresion_parrafo.h"
#include "platform/widgets/grid.h"
#include "printing/documento.h"
#include "printing/salida.h"
#include "printing/ui/impresion.h"

#include "documents/referencias.h"
#include "dyndocs/NARO_FR_AYUDA.h"
#include "platform/widgets/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include "support/texto_pdf.h"

namespace dd = datos_dinamicos;

void registrarVentanas_dyndocs();

namespace {

class VentanaParrafos : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        dd::crear(con());
        G_Proyecto.ID = dd::kProyecto;
        mensajes::guion();
    }
    void TearDown() override
    {
        delete ventana;
        // Deleting one window may delete others of the list: hold them by guarded pointers.
        QList<QPointer<QWidget>> impresiones;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NARO_FR_IMPRESION*>(w))
                impresiones << w;
        for (const auto& w : impresiones)
            delete w.data();
        for (QWidget* w : WindowRegistry::instance().findAllLoaded(QStringLiteral("NARO_FR_AYUDA")))
            delete w;
        referencias::Cancelar_Referencia();
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {dd::kProyecto});
        dd::borrar(con());
        BaseDePrueba::TearDown();
    }
    NARO_FR_PARRAFOS* abre(const QString& documento = dd::kDocumento)
    {
        ventana = new NARO_FR_PARRAFOS;
        ventana->Prepara_Documento(documento, QStringLiteral("777"));
        ventana->resize(1366, 720);
        ventana->show();
        return ventana;
    }
    NARO_FR_PARRAFOS* ventana = nullptr;
};

TEST_F(VentanaParrafos, MuestraElParrafoYSusLineasDependientes)
{
    NARO_FR_PARRAFOS* v = abre();
    ASSERT_EQ(v->CB_Parrafo.size(), 2);
    EXPECT_EQ(v->CB_Parrafo[1]->property("Tag").toString(), QStringLiteral("2"));
    auto* ck = v->findChild<QCheckBox*>("CK_1");
    auto* caja = v->findChild<QTextEdit*>("RTF_2");
    ASSERT_TRUE(ck && caja && v->findChild<Grid*>("GRID_1"));
    EXPECT_TRUE(ck->isChecked());  // its default answer
    EXPECT_TRUE(caja->isEnabled());
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS.png"));

    // The kind markers on the controls' tags.
    EXPECT_EQ(ck->property("Tag").toString(), QStringLiteral("1$CK"));
    EXPECT_EQ(caja->property("Tag").toString(), QStringLiteral("3$TXT"));
    EXPECT_EQ(v->findChild<Grid*>("GRID_1")->property("Tag").toString(), QStringLiteral("5$NOTAS$$GRID"));

    ck->click();  // unmarked: the answer box of line A-2 is switched off
    EXPECT_FALSE(caja->isEnabled());
    EXPECT_EQ(caja->property("Tag").toString(), QStringLiteral("3$TXT$NO_IMP$NV:1$"));
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());

    // Switching paragraphs with changes asks first; "No" keeps the paragraph.
    mensajes::responder(Boton::No);
    v->CB_Parrafo[1]->click();
    EXPECT_EQ(v->Parrafo_Act, QStringLiteral("1"));
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    v->CB_Parrafo[1]->click();
    EXPECT_EQ(v->Parrafo_Act, QStringLiteral("2"));
    v->CB_Parrafo[0]->click();
    EXPECT_FALSE(v->findChild<QCheckBox*>("CK_1")->isChecked());  // the stored answer, not the default
    EXPECT_FALSE(v->findChild<QTextEdit*>("RTF_2")->isEnabled());
}

// A tick that switches off a line holding an answer asks before emptying it; No leaves tick and answer.
TEST_F(VentanaParrafos, ApagarUnaLineaConRespuestaPreguntaAntesDeVaciarla)
{
    NARO_FR_PARRAFOS* v = abre();
    auto* ck = v->findChild<QCheckBox*>("CK_1");
    auto* caja = v->findChild<QTextEdit*>("RTF_2");
    ASSERT_TRUE(ck && caja && ck->isChecked());
    caja->setPlainText(QStringLiteral("Confirmado con el cliente"));
    const QString pregunta = QStringLiteral(
        "Con esta respuesta se vacían las líneas que dependen de ella, que ya tienen datos.\n\n"
        "¿Desea borrar esos datos?");
    mensajes::responder(Boton::No);
    ck->click();
    ASSERT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_TRUE(ck->isChecked());
    EXPECT_TRUE(caja->isEnabled());
    EXPECT_EQ(caja->toPlainText(), QStringLiteral("Confirmado con el cliente"));
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    v->CB_Parrafo[0]->click();
    caja = v->findChild<QTextEdit*>("RTF_2");
    ASSERT_TRUE(caja);
    EXPECT_EQ(caja->toPlainText(), QStringLiteral("Confirmado con el cliente"));

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->findChild<QCheckBox*>("CK_1")->click();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_FALSE(caja->isEnabled());
    EXPECT_TRUE(caja->toPlainText().isEmpty());
    mensajes::limpiar();
    v->findChild<QCheckBox*>("CK_1")->click();  // switching it on again empties nothing: no question
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(caja->isEnabled());
}

TEST_F(VentanaParrafos, SinAyudaLasRespuestasVanUnaTrasOtra)
{
    NARO_FR_PARRAFOS* v = abre();
    v->Control_Act = 2;  // the title of line A-2
    v->findChild<QAction*>("Mn_Insertar_Referencia")->trigger();
    ASSERT_EQ(v->IMG_Enlace.size(), 1);
    const QStringList marcos{"RTF_1", "RTF_3"};  // the titles round the answer box and the grid
    const QStringList respuestas{"CK_1", "RTF_2", "GRID_1", "RTF_4", "RTF_5", "RTF_6"};
    QMap<QString, QRect> conAyuda;
    for (const QString& n : marcos + respuestas)
        conAyuda[n] = v->findChild<QWidget*>(n)->geometry();

    v->findChild<QAction*>("AYUDA")->trigger();
    EXPECT_FALSE(v->conAyuda());
    for (const QString& n : marcos)
        EXPECT_FALSE(v->findChild<QWidget*>(n)->isVisible()) << n.toStdString();
    EXPECT_TRUE(v->IMG_Enlace.isEmpty());  // the link of a hidden title is hidden with it
    int fondo = 0;
    for (const QString& n : respuestas) {
        const QWidget* w = v->findChild<QWidget*>(n);
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(w->y(), fondo);  // no answer over another
        fondo = w->geometry().bottom();
    }
    EXPECT_LE(fondo, v->contenido->height());
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS_sin_ayuda.png"));

    // A paragraph built while the help is hidden is laid out the same way.
    v->CB_Parrafo[0]->click();
    EXPECT_FALSE(v->findChild<QWidget*>("RTF_1")->isVisible());

    v->findChild<QAction*>("AYUDA")->trigger();
    for (const QString& n : marcos + respuestas) {
        EXPECT_TRUE(v->findChild<QWidget*>(n)->isVisible()) << n.toStdString();
        EXPECT_EQ(v->findChild<QWidget*>(n)->geometry(), conAyuda[n]) << n.toStdString();
    }
}

TEST_F(VentanaParrafos, LasPropiedadesPorDefectoSeVenYSeMantienen)
{
    NARO_FR_PARRAFOS* v = abre();
    auto* titulo = v->findChild<QTextEdit*>("RTF_1");
    auto* caja = v->findChild<QTextEdit*>("RTF_2");
    const auto negrita = [titulo] {
        QTextCursor c(titulo->document());
        c.setPosition(3);
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(negrita());
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS_propiedades.png"));
    EXPECT_EQ(caja->palette().color(QPalette::Base), QColor(255, 255, 255));
    caja->insertPlainText(QStringLiteral("recuento"));
    EXPECT_EQ(caja->currentCharFormat().foreground().color(), QColor(0, 0, 255));  // the shipped answer colour
    // The dependent-line rules put the model back on the controls: the title keeps its look.
    mensajes::responder(Boton::Si);  // what was typed in the line goes
    v->findChild<QCheckBox*>("CK_1")->click();
    v->findChild<QCheckBox*>("CK_1")->click();
    EXPECT_TRUE(negrita());
    EXPECT_EQ(caja->toPlainText(), QString());  // switched off and on: emptied
    caja->moveCursor(QTextCursor::Start);       // a click into the box
    caja->insertPlainText(QStringLiteral("otra vez"));
    const QBrush tinta = caja->currentCharFormat().foreground();
    EXPECT_EQ(tinta.style() == Qt::NoBrush ? caja->palette().color(QPalette::Text) : tinta.color(), QColor(0, 0, 255));
}

TEST_F(VentanaParrafos, UnaCasillaSinResponderSigueGrisHastaQueSeResponde)
{
    con().ejecuta(
        "UPDATE APP_TEXTOS_DOCUMENTOS_DINAMICOS SET FORMULA = 'DEFECTO:2' WHERE DOCUMENTO = ? AND CODIGO = 'H'",
        {dd::kDocumento});
    NARO_FR_PARRAFOS* v = abre();
    v->CB_Parrafo[1]->click();
    auto* ck = v->findChild<QCheckBox*>("CK_1");
    ASSERT_TRUE(ck);
    EXPECT_EQ(ck->checkState(), Qt::PartiallyChecked);
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(contarFilas("PRO_DATOS_DOCUMENTOS_DINAMICOS", "ID_PROYECTO = 9901 AND OBJETO = 'CK_1' AND VALOR = '2'"),
              1);
    v->CB_Parrafo[0]->click();
    v->CB_Parrafo[1]->click();
    ck = v->findChild<QCheckBox*>("CK_1");
    EXPECT_EQ(ck->checkState(), Qt::PartiallyChecked);
    ck->click();  // answered: an ordinary box from then on
    EXPECT_EQ(ck->checkState(), Qt::Checked);
    ck->click();
    EXPECT_EQ(ck->checkState(), Qt::Unchecked);
}

TEST_F(VentanaParrafos, LasColumnasBooleanasSonCasillas)
{
    NARO_FR_PARRAFOS* v = abre();
    auto* g = v->findChild<Grid*>("GRID_1");
    ASSERT_TRUE(g);
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS_casillas.png"));
    const auto pulsa = [g](int r, int c) {
        const QPoint centro = g->visualRect(g->model()->index(r - g->fixedRows(), c)).center();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, centro, g->viewport()->mapToGlobal(centro), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(g->viewport(), &e);
        }
    };
    const CLS_Controles* c = v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(QStringLiteral("GRID_1"));
    ASSERT_TRUE(c && c->grid);

    pulsa(1, 1);  // column 1 has no type of its own: a check box
    EXPECT_EQ(g->text(1, 1), QStringLiteral("-1"));
    EXPECT_EQ(c->grid->texto[1][1], QStringLiteral("-1"));
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    pulsa(1, 1);
    EXPECT_EQ(g->text(1, 1), QString());
    g->setCurrentCell(2, 1);
    QKeyEvent espacio(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(g, &espacio);
    EXPECT_EQ(g->text(2, 1), QStringLiteral("-1"));
    pulsa(1, 2);  // an amount column takes no tick
    EXPECT_EQ(g->text(1, 2), QString());
    g->setText(1, 2, QStringLiteral("1234567"));
    EXPECT_EQ(g->displayText(1, 2), QStringLiteral("1.234.567"));

    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    v->CB_Parrafo[1]->click();
    v->CB_Parrafo[0]->click();
    g = v->findChild<Grid*>("GRID_1");
    EXPECT_EQ(g->text(2, 1), QStringLiteral("-1"));
    EXPECT_EQ(g->text(1, 1), QString());

    // Printed as boxes, not as the stored text.
    impresion::DocumentoImpresion doc;
    doc.empezar();
    impresion_parrafo::pintaParrafo(doc, v->Documentos.Item(1).Parrafos.Item(1));
    doc.terminar();
    QString impreso;
    for (const auto& pagina : doc.todas())
        for (const auto& op : pagina)
            impreso += op.texto + u'\n';
    EXPECT_TRUE(impreso.contains(QStringLiteral("Línea dos | [X] |"))) << impreso.toStdString();
    EXPECT_TRUE(impreso.contains(QStringLiteral("Línea uno | [  ] |"))) << impreso.toStdString();
    EXPECT_FALSE(impreso.contains(QStringLiteral("-1")));
}

TEST_F(VentanaParrafos, LaRejillaDeImportanciaRelativaCalculaAyudaYGuardaNotas)
{
    registrarVentanas_dyndocs();
    NARO_FR_PARRAFOS* v = abre(QStringLiteral("TREL"));
    auto* g = v->findChild<Grid*>("GRID_1");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cellStyle(2, 4).back, QColor(192, 192, 192));
    EXPECT_FALSE(g->cellStyle(3, 4).back.has_value());

    const auto edita = [g](int r, int c, const QString& t) {
        bool cancelar = false;
        emit g->beforeEdit(r, c, cancelar);
        if (cancelar)
            return false;
        g->setText(r, c, t);
        emit g->afterEdit(r, c);
        return true;
    };
    EXPECT_FALSE(edita(2, 4, "S"));  // only turnover and profit may be chosen
    EXPECT_EQ(
        mensajes::textos().last(),
        QStringLiteral("Opción sólo disponible para 'Cifra de Negocio' y 'Beneficio de las actividades ordinarias'"));
    ASSERT_TRUE(edita(1, 2, "29.999.999"));
    EXPECT_EQ(g->text(1, 6), QString());  // not chosen yet
    ASSERT_TRUE(edita(1, 4, "S"));
    EXPECT_EQ(g->text(1, 6), QStringLiteral("299991"));
    ASSERT_TRUE(edita(3, 2, "2999999"));
    ASSERT_TRUE(edita(3, 4, "S"));
    EXPECT_EQ(g->text(3, 6), QStringLiteral("300001"));  // the profit row reads its own amount
    EXPECT_EQ(g->text(1, 6), QStringLiteral("299991"));
    // An amount too large to compute: no 0 that reads as a result, and the user is told.
    mensajes::limpiar();
    ASSERT_TRUE(edita(3, 2, "999.999.999.999.999.999"));
    EXPECT_EQ(g->text(3, 6), QString());
    EXPECT_EQ(mensajes::textos(), QStringList{"El importe es demasiado grande para calcular la importancia relativa."});
    mensajes::limpiar();
    ASSERT_TRUE(edita(3, 2, "2999999"));
    EXPECT_EQ(g->text(3, 6), QStringLiteral("300001"));
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(edita(1, 7, "x"));                   // the help column takes no typing
    EXPECT_EQ(g->text(1, 7), QStringLiteral("(?)"));  // a mark, not the help's identifier

    ASSERT_TRUE(edita(1, 3, "X"));  // one tick per column
    ASSERT_TRUE(edita(4, 3, "X"));
    EXPECT_EQ(g->text(1, 3), QString());
    EXPECT_EQ(g->text(4, 3), QStringLiteral("X"));

    g->setCurrentCell(2, 7);
    emit g->dblClick();
    auto* ayuda = qobject_cast<NARO_FR_AYUDA*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_AYUDA")));
    ASSERT_TRUE(ayuda);
    EXPECT_EQ(ayuda->RTF_AYUDA->toPlainText().trimmed(), QStringLiteral("Ayuda de la base"));
    ayuda->RTF_AYUDA->clear();
    // The help of a column is marked in its heading and shown by a double click there.
    EXPECT_EQ(g->columnCaption(2), QStringLiteral("Importe (?)"));
    emit g->horizontalHeader()->sectionDoubleClicked(2);
    EXPECT_EQ(ayuda->RTF_AYUDA->toPlainText().trimmed(), QStringLiteral("Ayuda de la base"));

    g->setCurrentCell(5, 2);
    mensajes::responderTexto(QStringLiteral("pendiente de confirmar"));
    emit g->dblClick();
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    v->CB_Parrafo[0]->click();
    const CLS_Controles* c = v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(QStringLiteral("GRID_1"));
    ASSERT_TRUE(c && c->grid);
    EXPECT_EQ(c->grid->nota[5][2], QStringLiteral("pendiente de confirmar"));
    EXPECT_EQ(c->grid->texto[3][6], QStringLiteral("300001"));
    EXPECT_EQ(v->findChild<Grid*>("GRID_1")->text(3, 6), QStringLiteral("300001"));
    EXPECT_EQ(v->findChild<Grid*>("GRID_1")->text(2, 7), QStringLiteral("(?)"));
}

TEST_F(VentanaParrafos, EnlacesDeLasLineas)
{
    NARO_FR_PARRAFOS* v = abre();
    const auto accion = [v](const char* nombre) { return v->findChild<QAction*>(QLatin1String(nombre)); };
    v->Control_Act = 1;                     // CK_1
    accion("Mn_Agregar_TAREA")->trigger();  // no task window in this installation: the link is taken back
    EXPECT_EQ(mensajes::textos().last(),
              QStringLiteral("La función «Insertar Tarea» no está disponible en esta versión de VELMO."));
    EXPECT_EQ(v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(1).Enlaces.Count(), 0);
    EXPECT_TRUE(v->IMG_Enlace.isEmpty());

    accion("Mn_Asociar_Referencia")->trigger();
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("No existe ninguna referencia activa para asociar."));
    accion("Mn_Insertar_Referencia")->trigger();
    ASSERT_EQ(v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(1).Enlaces.Count(), 1);
    EXPECT_FALSE(referencias::estado().pendiente.isEmpty());
    EXPECT_EQ(v->IMG_Enlace.size(), 1);
    EXPECT_TRUE(v->IMG_Enlace[0]->toolTip().startsWith(QLatin1String("Referencia: ")));
    EXPECT_TRUE(v->Mn_Eliminar_Enlace[0]->isVisible());
    EXPECT_EQ(v->Mn_Eliminar_Enlace[0]->text(), QStringLiteral("Referencia (1) "));
    accion("Mn_Insertar_Referencia")->trigger();
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("Ya esta activa una referencia sin asociar."));
    EXPECT_EQ(v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(1).Enlaces.Count(), 1);
}

TEST_F(VentanaParrafos, CerrarConCambiosYTareasProvisionalesPregunta)
{
    G_Usuario.CODIGO = dd::kUsuario;
    NARO_FR_PARRAFOS* v = abre();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9901"), 1);
    v->findChild<QCheckBox*>("CK_1")->click();
    // A task link, whose task the task window stores as provisional; another provisional task of the
    // same user made from the main window is not this document's.
    v->Control_Act = 1;
    ASSERT_EQ(v->Agregar_Enlace(QStringLiteral("TAREA")), 1);
    const QString tarea = v->Documentos.Item(1).Parrafos.Item(1).CONTROLES.Item(1).Enlaces.Item(1).CODIGO;
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, PENDIENTE_OK) VALUES (?, ?, '7', 1), "
        "(?, 'TAR_MENU', '7', 1)",
        {dd::kProyecto, tarea, dd::kProyecto});
    mensajes::responder(Boton::No);  // keep the changes
    v->TB_BARRA_Click(QStringLiteral("SALIR"));
    EXPECT_TRUE(v->isVisible());
    mensajes::responder(Boton::Si);  // close without saving...
    mensajes::responder(Boton::No);  // ...but not without the provisional task
    v->TB_BARRA_Click(QStringLiteral("SALIR"));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("¿Está seguro de salir sin grabar?"));
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901"), 2);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->TB_BARRA_Click(QStringLiteral("SALIR"));
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901"), 1);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND ID = 'TAR_MENU'"), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9901"), 0);  // the registration goes too
}

TEST_F(VentanaParrafos, MostrarCodigosRehaceElParrafoSiNoSePierdeNada)
{
    NARO_FR_PARRAFOS* v = abre();
    v->findChild<QCheckBox*>("CK_1")->click();  // a change not saved
    mensajes::responder(Boton::No);
    v->CK_MOSTRAR_CODIGO->click();
    EXPECT_FALSE(v->CK_MOSTRAR_CODIGO->isChecked());
    EXPECT_EQ(v->findChild<QCheckBox*>("CK_1")->text(), QStringLiteral("¿Existe inventario físico?"));
    EXPECT_FALSE(v->findChild<QCheckBox*>("CK_1")->isChecked());  // the change is still there
    mensajes::responder(Boton::Si);
    v->CK_MOSTRAR_CODIGO->click();
    EXPECT_TRUE(v->CK_MOSTRAR_CODIGO->isChecked());
    EXPECT_EQ(v->findChild<QCheckBox*>("CK_1")->text(), QStringLiteral("A - 1 ¿Existe inventario físico?"));
}

TEST_F(VentanaParrafos, MuchosParrafosNoEnsanchanLaVentana)
{
    QStringList filas;
    for (int p = 1; p <= 80; ++p)
        filas << QStringLiteral("('TLARGO', %1, 'A', 1, 'Línea %1')").arg(p);
    con().ejecuta("INSERT INTO APP_TEXTOS_DOCUMENTOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, TEXTO) VALUES " +
                  filas.join(u','));
    NARO_FR_PARRAFOS* v = abre(QStringLiteral("TLARGO"));
    ASSERT_EQ(v->CB_Parrafo.size(), 80);
    EXPECT_EQ(v->CB_Parrafo[79]->text(), QStringLiteral("80"));
    EXPECT_EQ(v->CB_Parrafo[79]->property("Tag").toString(), QStringLiteral("80"));
    EXPECT_LE(v->minimumSizeHint().width(), 1366);
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS_80.png"));
    v->CB_Parrafo[79]->click();
    EXPECT_EQ(v->Parrafo_Act, QStringLiteral("80"));
}

TEST_F(VentanaParrafos, ElegirOtroDocumentoCargaSusParrafos)
{
    NARO_FR_PARRAFOS* v = abre();
    const int i = v->CBB_DOCUMENTOS->findData(QStringLiteral("TREL"));
    ASSERT_GE(i, 0);
    v->CBB_DOCUMENTOS->setCurrentIndex(i);
    emit v->CBB_DOCUMENTOS->activated(i);
    EXPECT_EQ(v->Documento_Act, QStringLiteral("TREL"));
    EXPECT_EQ(v->LB_DOCUMENTO->text(), QStringLiteral("Documento --> TREL"));
    EXPECT_EQ(v->CB_Parrafo.size(), 1);
    EXPECT_TRUE(v->findChild<Grid*>("GRID_1"));
    EXPECT_FALSE(v->findChild<QCheckBox*>("CK_1"));
}

// The tool bar takes no focus: an amount still in the cell's editor when Grabar is clicked is saved, and
// the materiality follows it, instead of being left out of a save reported as done.
TEST_F(VentanaParrafos, LoQueSeEstaEscribiendoEnUnaCeldaSeGrabaYSeCalcula)
{
    NARO_FR_PARRAFOS* v = abre(QStringLiteral("TREL"));
    auto* g = v->findChild<Grid*>("GRID_1");
    ASSERT_TRUE(g);
    const auto escribe = [g](int r, int c, const QString& t) {
        g->setCurrentCell(r, c);
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        ASSERT_TRUE(editor && g->isEditing());
        editor->setText(t);
    };
    bool cancelar = false;
    emit g->beforeEdit(1, 4, cancelar);  // the turnover chosen as base
    ASSERT_FALSE(cancelar);
    g->setText(1, 4, QStringLiteral("S"));
    emit g->afterEdit(1, 4);
    escribe(1, 2, QStringLiteral("1.500.000,50"));  // still in the cell's editor
    QWidget* grabar = v->TB_BARRA->widgetForAction(v->TB_BARRA->findChild<QAction*>(QStringLiteral("GRABAR")));
    ASSERT_TRUE(grabar);
    QTest::mouseClick(grabar, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    EXPECT_FALSE(g->isEditing());
    // 10000 + (1500000.50 - 333333) x 0.009775 = 21404.17: the whole part.
    EXPECT_EQ(g->text(1, 6), QStringLiteral("21404"));
    const auto guardado = [this](const QString& celda) {
        const Recordset r = con().consulta(
            "SELECT VALOR FROM PRO_DATOS_DOCUMENTOS_DINAMICOS WHERE ID_PROYECTO = ? AND DOCUMENTO = 'TREL' AND "
            "PROPIEDAD = 'flexcpText' AND ORDEN_PROPIEDAD = ?",
            {dd::kProyecto, celda});
        return r.RecordCount() == 1 ? r.valor(0, 0).toString() : QStringLiteral("(sin fila)");
    };
    EXPECT_EQ(guardado(QStringLiteral("1$2")), QStringLiteral("1.500.000,50"));
    EXPECT_EQ(guardado(QStringLiteral("1$6")), QStringLiteral("21404"));

    // Closing by the frame, or as the main window closes its windows, with an amount still being typed
    // asks about it.
    for (const bool porElMarco : {true, false}) {
        SCOPED_TRACE(porElMarco ? "marco" : "ventana principal");
        escribe(3, 2, porElMarco ? QStringLiteral("70000") : QStringLiteral("80000"));
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        if (porElMarco)
            v->close();
        else
            EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(g->text(3, 2), porElMarco ? QStringLiteral("70000") : QStringLiteral("80000"));
    }
}

// Choosing another document rebuilds the window: with unsaved answers it asks first, and No keeps them.
TEST_F(VentanaParrafos, ElegirOtroDocumentoConCambiosPreguntaAntes)
{
    NARO_FR_PARRAFOS* v = abre();
    const int antes = v->CBB_DOCUMENTOS->currentIndex();
    auto* ck = v->findChild<QCheckBox*>("CK_1");
    ASSERT_TRUE(ck);
    const bool marcada = ck->isChecked();
    ck->click();
    const int i = v->CBB_DOCUMENTOS->findData(QStringLiteral("TREL"));
    ASSERT_GE(i, 0);
    mensajes::responder(Boton::No);
    v->CBB_DOCUMENTOS->setCurrentIndex(i);
    emit v->CBB_DOCUMENTOS->activated(i);
    EXPECT_EQ(mensajes::textos(),
              QStringList{QStringLiteral("Atención, no se han grabado las modificaciones en el párrafo actual.\n\n"
                                         "¿Desea cambiar de párrafo sin grabar cambios?")});
    EXPECT_EQ(v->Documento_Act, dd::kDocumento);
    EXPECT_EQ(v->CBB_DOCUMENTOS->currentIndex(), antes);
    ASSERT_EQ(v->findChild<QCheckBox*>("CK_1"), ck);
    EXPECT_NE(ck->isChecked(), marcada);

    mensajes::responder(Boton::Si);
    v->CBB_DOCUMENTOS->setCurrentIndex(i);
    emit v->CBB_DOCUMENTOS->activated(i);
    EXPECT_EQ(v->Documento_Act, QStringLiteral("TREL"));
    EXPECT_TRUE(v->findChild<Grid*>("GRID_1"));
    const int n = static_cast<int>(mensajes::textos().size());
    v->close();  // what was left went with the answer: nothing more to ask
    EXPECT_EQ(mensajes::textos().size(), n);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VentanaParrafos, UnDocumentoBloqueadoNoSeGraba)
{
    NARO_FR_PARRAFOS* v = abre();
    QString referencia;
    int bis = 0;
    Comprueba_Estado_Documento_Master(v, QStringLiteral("DIN"), 777, QString(), referencia, bis, true);
    EXPECT_TRUE(v->IMG_BLOQUEO->isVisible());
    mensajes::limpiar();
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(contarFilas("PRO_DATOS_DOCUMENTOS_DINAMICOS", "ID_PROYECTO = 9901 AND DOCUMENTO = 'TDIN'"), 0);
}

TEST_F(VentanaParrafos, ElDocumentoImpresoDejaFueraLasLineasApagadas)
{
    G_Usuario.ID = QStringLiteral("1");
    NARO_FR_PARRAFOS* v = abre();
    v->findChild<QCheckBox*>("CK_1")->click();  // switches off line A-2, title and answer box
    v->TB_BARRA_Click(QStringLiteral("IMPRIMIR"));
    NARO_FR_IMPRESION* impresion = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(w))
            impresion = i;
    ASSERT_TRUE(impresion) << mensajes::textos().join('\n').toStdString();
    QStringList textos;
    for (const auto& pagina : impresion->trabajo().documento().todas())
        for (const auto& op : pagina)
            if (op.tipo == impresion::Operacion::Texto)
                textos << op.texto;
    const QString todo = textos.join(u'\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("[  ] ¿Existe inventario físico?")));
    EXPECT_TRUE(todo.contains(QStringLiteral("Observaciones finales")));
    EXPECT_FALSE(todo.contains(QStringLiteral("Explique el recuento")));
}

TEST_F(VentanaParrafos, LasLineasApagadasNoSeImprimen)
{
    CLS_Parrafo p;
    CLS_Controles& si = p.CONTROLES.Add("RTF_1", "RTF", 1, "RTF_1");
    si.ponTexto(QStringLiteral("Linea visible"));
    CLS_Controles& no = p.CONTROLES.Add("RTF_2", "RTF", 2, "RTF_2");
    no.ponTexto(QStringLiteral("Linea apagada"));
    no.Apagado = true;
    CLS_Controles& ck = p.CONTROLES.Add("CK_1", "CK", 1, "CK_1");
    ck.clase = ClaseControl::Casilla;
    ck.Caption = QStringLiteral("Pregunta marcada");
    ck.Valor = 1;
    impresion::DocumentoImpresion doc;
    doc.margenSuperior = 1134;
    doc.empezar();
    impresion_parrafo::pintaParrafo(doc, p);
    doc.terminar();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("parrafo.pdf");
    impresion::escribirPDF(doc, pdf);
    const QString impreso = prueba::textoDePdf(pdf);
    EXPECT_TRUE(impreso.contains(QLatin1String("Linea visible")));
    EXPECT_TRUE(impreso.contains(QLatin1String("[X] Pregunta marcada")));
    EXPECT_FALSE(impreso.contains(QLatin1String("apagada")));
}

}  // namespace
