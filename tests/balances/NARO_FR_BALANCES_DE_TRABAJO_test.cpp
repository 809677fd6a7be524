#include "balances/NARO_FR_BALANCES_DE_TRABAJO.h"
#include "support/tecleo_hoja.h"

#include "core/configuracion.h"
#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/referencia_documento.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "datos_balance.h"
#include "documents/referencias.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/window_registry.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../printing/ayudas.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"

void registrarVentanas_balances();

namespace db = datos_balance;

namespace {

// Presses `boton` of the next already-open notice once it is the active modal window.
void respondeAvisoBalance(const QString& boton)
{
    ventanas_modales::guion([boton](QWidget* aviso) {
        if (aviso->objectName() != "NARO_FR_AVISO_APERTURA")
            return;
        ventanas_modales::guion({});
        aviso->findChild<QPushButton*>(boton)->click();
    });
}

}  // namespace

// The working balance of document 5001 of project 9101: block 410/1 holds 1234.56 this year and the
// model puts it on page 1, line 29 (C30), so the page's calculation area is rows 32 to 41.
class VentanaBalance : public BaseDePrueba {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanas_balances();
        db::limpiar(con());
        db::proyecto(con(), db::kProyecto, 0, 0);
        db::configuracion(con());
        db::bloque(con(), "410", 1, "430000001");
        db::apunte(con(), db::kProyecto, 2009, 1, 1, 1, "430000001", "1234.56", "0");
        db::lineas(con(), {{1, 1, 1, 1, "", 0, "", "", 0, "ACTIVO"},
                           {1, 1, 29, 3, "410", 1, "", "", 0, "Clientes"},
                           {2, 2, 3, 3, "410", 1, "", "", 0, "Clientes (pasivo)"}});
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS) VALUES (91011, ?, '5001', 0)",
            {db::kProyecto});
        G_Proyecto.ID = QString::number(db::kProyecto);
        G_Proyecto.Plan_Contable_Inicial = db::kPlan;
        G_Proyecto.AUDITOR = 7;
        G_Usuario.CODIGO = "AUD1";
        G_Usuario.ID = "1";
        G_Path_Exportacion = carpeta.path() + "/";
        G_Path_Local = carpeta.path() + "/";
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        referencias::Cancelar_Referencia();
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
    // As the main window's document action does: the reference, a new window by name, the launch.
    NARO_FR_BALANCES_DE_TRABAJO* abre(const QString& referencia = "5001")
    {
        G_Doc_Referencia = referencia;
        const QString nombre = "NARO_FR_BALANCES_DE_TRABAJO";
        QWidget* w = WindowRegistry::instance().create(nombre);
        interfazDe<AperturaBalanceTrabajo>(w, nombre)->Lanzar_Balance_Trabajo(false);
        return qobject_cast<NARO_FR_BALANCES_DE_TRABAJO*>(WindowRegistry::instance().findLoaded(nombre));
    }
    static double numero(NARO_FR_BALANCES_DE_TRABAJO* w, int hoja, const char* celda)
    {
        return w->F1->workbook().value(hoja - 1, *spreadsheet::parseAddress(QString::fromLatin1(celda))).number;
    }
    static void teclea(NARO_FR_BALANCES_DE_TRABAJO* w, int fila, int columna, const QString& texto)
    {
        tecleaEnHoja(w->F1, fila, columna, texto);
    }
};

TEST_F(VentanaBalance, AbreUnaVezPorReferenciaYSeRegistra)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->property("Tag").toString(), "5001");
    EXPECT_EQ(w->F1->sheetName(1), "BCE");
    EXPECT_DOUBLE_EQ(numero(w, 1, "C30"), 1234.56);
    EXPECT_DOUBLE_EQ(numero(w, 2, "G4"), -1234.56);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101 AND REFERENCIA = '5001'"), 1);

    abre();  // the same document again: the open window comes to the front, no second registration
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").size(), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101"), 1);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();

    // Another document of the project: a window of its own beside the first.
    G_Doc_Referencia = "5002";
    auto* otro =
        qobject_cast<NARO_FR_BALANCES_DE_TRABAJO*>(WindowRegistry::instance().create("NARO_FR_BALANCES_DE_TRABAJO"));
    otro->Lanzar_Balance_Trabajo(false);
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").size(), 2);
    EXPECT_EQ(otro->property("Tag").toString(), "5002");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101"), 2);
    otro->Cerrar_Ventana();

    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101"), 0);
}

TEST_F(VentanaBalance, DetenerYRecargarYGuardarSoloTrasCargaCompleta)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    // The stop pressed while the reload computes: confirmed, the layout is abandoned.
    mensajes::responder(Boton::Si);
    QTimer::singleShot(0, w, [w] { w->CB_DETENER->click(); });
    w->CB_RECARGA->click();
    EXPECT_EQ(mensajes::textos().value(0), "¿Desea detener la ejecución del recálculo?");
    EXPECT_EQ(w->F1->workbook().value(0, {29, 2}).kind, spreadsheet::CellKind::Empty);
    EXPECT_FALSE(w->Detener);
    EXPECT_FALSE(w->CB_DETENER->isEnabled());

    con().ejecuta(
        "INSERT INTO PRO_CON_BALANCES_COMENTARIOS (ID_PROYECTO, ID_AUDITOR, COD_PLAN, COD_PLAN_VERSION, COD_GRUPO, "
        "COD_BALANCE, HOJA, FILA, COLUMNA, VALOR) VALUES (9101, 7, 'PGC', 1, 'G1', 'BT1', 1, 32, 'A', 'nota')");
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().last().startsWith("El balance no se ha cargado completo"));
    EXPECT_EQ(contarFilas("PRO_CON_BALANCES_COMENTARIOS", "ID_PROYECTO = 9101"), 1) << "a refused save deletes nothing";

    w->CB_RECARGA->click();  // the stop does not carry over
    EXPECT_DOUBLE_EQ(numero(w, 1, "C30"), 1234.56);
    EXPECT_EQ(w->F1->workbook().displayText(0, {31, 0}), "nota");
}

TEST_F(VentanaBalance, AreaDeCalculoTecleadaGuardadaYReabierta)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    w->F1->select("C32");
    w->F1->setEntry("=C30*2");
    w->F1->select("A33");
    w->F1->setEntry("Conciliado con banco");
    w->F1->select("A31");
    w->F1->setEntry("no se guarda");
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), (QStringList{"¿Salvar cambios en área de cálculo?", "Área de cálculo grabada."}));
    EXPECT_TRUE(w->Cerrar_Ventana_Pregunta()) << "editing the area asks nothing on closing";
    QApplication::processEvents();

    NARO_FR_BALANCES_DE_TRABAJO* otra = abre();
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->F1->workbook().formula(0, {31, 2}), "C30*2");
    EXPECT_DOUBLE_EQ(numero(otra, 1, "C32"), 2469.12);
    EXPECT_EQ(otra->F1->workbook().displayText(0, {32, 0}), "Conciliado con banco");
    EXPECT_EQ(otra->F1->workbook().value(0, {30, 0}).kind, spreadsheet::CellKind::Empty);
}

// The area stores what was entered, not what the cell shows: a figure at full precision where the cell
// shows it rounded to cents, and a formula whose result shows empty. Reopened, each cell holds it again.
TEST_F(VentanaBalance, AreaDeCalculoGuardaLoTecleadoYNoLoMostrado)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    struct Caso {
        const char* celda;
        const char* tecleado;
        const char* guardado;
    };
    const Caso casos[] = {{"A33", "0.125", "0.125"},
                          {"B33", "1234567.891", "1234567.891"},
                          {"C33", "=IF(C30>0,\"\",1)", "=IF(C30>0,\"\",1)"},
                          {"D33", "Conciliado", "Conciliado"}};
    for (const Caso& c : casos) {
        w->F1->select(c.celda);
        w->F1->setEntry(c.tecleado);
    }
    w->F1->workbook().applyFormat(0, *spreadsheet::parseRange(u"A33:B33"), [] {
        spreadsheet::CellFormat f;
        f.numberFormat = QStringLiteral("#,##0.00");
        return f;
    }());
    ASSERT_EQ(w->F1->workbook().displayText(0, {32, 1}, hoja_balance::localeHoja()), "1.234.567,89");
    ASSERT_EQ(w->F1->workbook().displayText(0, {32, 2}), "");
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), (QStringList{"¿Salvar cambios en área de cálculo?", "Área de cálculo grabada."}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.celda);
        const QString columna = QString::fromLatin1(c.celda).left(1);
        EXPECT_EQ(contarFilas("PRO_CON_BALANCES_COMENTARIOS",
                              QStringLiteral("ID_PROYECTO = 9101 AND FILA = 33 AND COLUMNA = '%1' AND VALOR = '%2'")
                                  .arg(columna, QString::fromLatin1(c.guardado).replace("'", "''"))),
                  1);
    }
    ASSERT_TRUE(w->Cerrar_Ventana_Pregunta());
    QApplication::processEvents();

    NARO_FR_BALANCES_DE_TRABAJO* otra = abre();
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(numero(otra, 1, "A33"), 0.125);
    EXPECT_EQ(numero(otra, 1, "B33"), 1234567.891);
    EXPECT_EQ(otra->F1->workbook().formula(0, {32, 2}), "IF(C30>0,\"\",1)");
    EXPECT_EQ(otra->F1->workbook().displayText(0, {32, 3}), "Conciliado");
}

// A cell changed in "Editor de cálculo" is unsaved work as one typed into the sheet: "Salir", the close box
// and "Recargar" ask first, No keeping the window with what was typed.
TEST_F(VentanaBalance, LoTecleadoEnElEditorDeCalculoPreguntaAntesDeSalir)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    w->F1->select("A33");
    w->mnu_Editor->trigger();
    auto* editor = w->findChild<spreadsheet::WorkbookEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->sheetView()->select("A33");
    editor->entryLine()->setText("Cuadrado en el editor");
    QTest::keyClick(editor->entryLine(), Qt::Key_Return);
    editor->close();
    QApplication::processEvents();
    ASSERT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Cuadrado en el editor");

    struct Salida {
        const char* como;
        QString pregunta;
        std::function<void()> sale;
    };
    const QString recargar = "Tiene cambios sin grabar, ¿seguro que desea recargar sin grabar los cambios?";
    for (const Salida& s : {Salida{"Salir", kPreguntaCerrarSinGrabar, [w] { w->CB_SALIR->click(); }},
                            Salida{"close box", kPreguntaCerrarSinGrabar, [w] { w->close(); }},
                            Salida{"Recargar", recargar, [w] { w->CB_RECARGA->click(); }}}) {
        SCOPED_TRACE(s.como);
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        s.sale();
        QApplication::processEvents();
        EXPECT_EQ(mensajes::textos(), QStringList{s.pregunta});
        ASSERT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").size(), 1);
        EXPECT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Cuadrado en el editor");
    }
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").isEmpty());
}

// A cell typed into the sheet (as a user types: the cell's editor, then Enter) is unsaved until "Guardar":
// "Salir" and the close box ask first, with No kept by default, and No keeps the window with what was
// typed; once saved, "Salir" closes without a question.
TEST_F(VentanaBalance, LoTecleadoSinGuardarPreguntaAntesDeSalir)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    teclea(w, 32, 0, "Cuadra con el mayor");  // A33, in page 1's calculation area
    ASSERT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Cuadra con el mayor");
    const auto abiertas = [] { return WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO"); };

    struct Cierre {
        const char* como;
        std::function<void()> cierra;
    };
    for (const Cierre& c : {Cierre{"Salir", [w] { w->CB_SALIR->click(); }}, Cierre{"close box", [w] { w->close(); }}}) {
        SCOPED_TRACE(c.como);
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        c.cierra();
        QApplication::processEvents();
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        ASSERT_EQ(abiertas().size(), 1);
        EXPECT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Cuadra con el mayor");
        EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101"), 1) << "still registered as open";
    }

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(mensajes::textos(), (QStringList{"¿Salvar cambios en área de cálculo?", "Área de cálculo grabada."}));
    EXPECT_TRUE(abiertas().isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101"), 0);
    NARO_FR_BALANCES_DE_TRABAJO* r = abre();
    EXPECT_EQ(r->F1->workbook().displayText(0, {32, 0}), "Cuadra con el mayor");
}

// Cells typed outside the calculation area (the computed balance above it, or beside it) last only until
// the sheet is laid out again. "Guardar" stores the area and names those cells as not stored; the window
// keeps its mark, so closing still asks, and No keeps what was typed. A reload drops them with the mark.
TEST_F(VentanaBalance, LoTecleadoFueraDelAreaNoSeDaPorGuardado)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Limites_Pagina().value(1).Fila_Inicio_Calculo, 32);
    struct Caso {
        const char* como;
        int fila;  // from 0
        int columna;
        bool guardada;
    };
    const Caso casos[] = {{"D7, balance lines", 6, 3, false},
                          {"D8, balance lines", 7, 3, false},
                          {"C31, the blank row above the area", 30, 2, false},
                          {"I33, right of the area", 32, 8, false},
                          {"A42, under the area", 41, 0, false},
                          {"B33, in the area", 32, 1, true}};
    for (const Caso& c : casos)
        teclea(w, c.fila, c.columna, QStringLiteral("999"));

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 2);
    const QString aviso = mensajes::textos().last();
    EXPECT_EQ(aviso, "Área de cálculo grabada.\n\nNo se ha guardado lo escrito fuera del área de cálculo, que se "
                     "pierde al recargar o cerrar: hoja BCE: D7, D8, C31, I33, A42.");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        EXPECT_EQ(contarFilas("PRO_CON_BALANCES_COMENTARIOS",
                              QStringLiteral("ID_PROYECTO = 9101 AND FILA = %1 AND COLUMNA = '%2'")
                                  .arg(c.fila + 1)
                                  .arg(QChar('A' + c.columna))),
                  c.guardada ? 1 : 0);
    }

    struct Salida {
        const char* como;
        std::function<void()> sale;
    };
    for (const Salida& s : {Salida{"Salir", [w] { w->CB_SALIR->click(); }}, Salida{"close box", [w] { w->close(); }},
                            Salida{"another window opens", [w] { w->Cerrar_Ventana_Pregunta(); }}}) {
        SCOPED_TRACE(s.como);
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        s.sale();
        QApplication::processEvents();
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        ASSERT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").size(), 1);
        EXPECT_EQ(w->F1->workbook().displayText(0, {6, 3}), "999");
    }

    // Laid out again, what was typed outside is gone, and with it the reason to ask.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_RECARGA->click();
    EXPECT_EQ(w->F1->workbook().displayText(0, {6, 3}), "");
    teclea(w, 32, 2, "Cuadrado");  // C33, in the area: its save is complete
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Área de cálculo grabada.");
    mensajes::limpiar();
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").isEmpty());
}

// "Recargar" lays the balance out again from the stored area: with a cell typed since the last save it asks
// first, No (the default) keeping the window as typed; Yes reloads and leaves nothing unsaved behind.
TEST_F(VentanaBalance, RecargarConLoTecleadoSinGuardarPreguntaAntes)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    teclea(w, 32, 0, "Pendiente de cuadrar");  // A33, in page 1's calculation area
    ASSERT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Pendiente de cuadrar");
    const QString pregunta = "Tiene cambios sin grabar, ¿seguro que desea recargar sin grabar los cambios?";

    mensajes::limpiar();
    w->CB_RECARGA->click();  // unanswered: the box's default button
    ASSERT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
    EXPECT_EQ(w->F1->workbook().displayText(0, {32, 0}), "Pendiente de cuadrar");

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_RECARGA->click();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_EQ(w->F1->workbook().displayText(0, {32, 0}), "");
    EXPECT_EQ(numero(w, 1, "C30"), 1234.56);

    mensajes::limpiar();
    w->CB_RECARGA->click();  // nothing typed since: no question
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").isEmpty());
}

TEST_F(VentanaBalance, ReferenciaEntreDosCeldasMarcadaTrasRecargar)
{
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    w->F1->select("C30");
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Insertar->isEnabled());
    w->mnu_Insertar->trigger();
    EXPECT_EQ(w->F1->fontColor(), QColor(255, 255, 255));
    w->F1->setSheet(2);
    w->F1->select("G4");
    w->F1->setNumber(1234.56);
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Asociar->isEnabled());
    w->mnu_Asociar->trigger();
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "ID_PROYECTO = 9101 AND TIPO_DOC = 'BT' AND REF_DOC = 'BT1'"), 2);
    EXPECT_EQ(w->VPF_SEMAFORO, "1");

    w->CB_RECARGA->click();
    EXPECT_TRUE(hoja_balance::estaMarcada(w->F1->workbook(), 0, {29, 2}));
    EXPECT_TRUE(hoja_balance::estaMarcada(w->F1->workbook(), 1, {3, 6}));
    EXPECT_FALSE(hoja_balance::estaMarcada(w->F1->workbook(), 0, {29, 3}));

    w->F1->setSheet(1);
    w->F1->select("C30");
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Eliminar->isEnabled());
    mensajes::responder(Boton::Si);
    w->mnu_Eliminar->trigger();
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "ID_PROYECTO = 9101"), 0);
    EXPECT_FALSE(hoja_balance::estaMarcada(w->F1->workbook(), 0, {29, 2}));
    EXPECT_FALSE(hoja_balance::estaMarcada(w->F1->workbook(), 1, {3, 6})) << "the other end, here too";
    EXPECT_EQ(w->F1->sheet(), 2);
}

TEST_F(VentanaBalance, ImprimeYExportaElLibroComoSeVe)
{
    // The paper is signed: the print's header names who prepared and reviewed it, and when.
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 3, INI_PREPARADO = 'JPG', FECHA_PREPARADO = '2024-02-01', "
        "INI_REVISADO = 'MRV', FECHA_REVISADO = '2024-02-10' WHERE ID = 91011");
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    w->F1->setSheetName(1, "BCE");
    w->CB_IMPRIMIR->click();
    G_Utilizar_Preview = preview;
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    ASSERT_NE(v, nullptr);
    const QStringList impreso = prueba::textos(v->trabajo().documento(), 0);
    EXPECT_TRUE(impreso.contains(w->F1->workbook().displayText(0, {29, 2}))) << impreso.join("|").toStdString();
    EXPECT_TRUE(impreso.contains("Clientes"));
    EXPECT_EQ(v->trabajo().bloque().Titulo, "Balance de trabajo.");
    EXPECT_EQ(v->trabajo().bloque().Referencia, "5001");
    EXPECT_EQ(v->trabajo().bloque().Ini_Preparado, "JPG");
    EXPECT_EQ(v->trabajo().bloque().Fecha_Preparado, "01/02/2024");
    EXPECT_EQ(v->trabajo().bloque().Ini_Revisado, "MRV");
    EXPECT_EQ(v->trabajo().bloque().Fecha_Revisado, "10/02/2024");
    const QString pdf = carpeta.filePath("balance.pdf");
    impresion::escribirPDF(v->trabajo().documento(), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    delete v;

    // The copy: a cancelled question writes nothing, not even over a file of the proposed name.
    const QString propuesto = carpeta.path() + "/EXPORTACION/BT1.xlsx";
    QDir().mkpath(carpeta.path() + "/EXPORTACION");
    {
        QFile previo(propuesto);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("el libro del usuario");
    }
    mensajes::responderFichero(std::nullopt);
    w->CB_EXPORTAR->click();
    ASSERT_FALSE(mensajes::preguntas().isEmpty());
    EXPECT_EQ(mensajes::preguntas().back().texto, propuesto);
    {
        QFile previo(propuesto);
        ASSERT_TRUE(previo.open(QIODevice::ReadOnly));
        EXPECT_EQ(previo.readAll(), "el libro del usuario");
    }

    const QString destino = carpeta.filePath("copia.xlsx");
    mensajes::responderFichero(destino);
    w->CB_EXPORTAR->click();
    const auto leido = spreadsheet::loadWorkbook(destino);
    EXPECT_EQ(leido.workbook.sheetName(0), "BCE");
    EXPECT_DOUBLE_EQ(leido.workbook.value(0, {29, 2}).number, 1234.56);
    EXPECT_EQ(leido.workbook.displayText(0, {29, 0}), "Clientes");

    // A file that cannot be written (its folder would sit under a file) is said.
    mensajes::responderFichero(propuesto + "/dentro/BT1.xlsx");
    w->CB_EXPORTAR->click();
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().back().startsWith("Error al generar el fichero: "))
        << mensajes::textos().back().toStdString();
}

TEST_F(VentanaBalance, CopiaDeOtroMaestroSeAbreBloqueadaYCalcula)
{
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (9101, 'DOC', 'BAL', '5001/0', 'C')");
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    con().ejecuta("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 9101");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->CB_GRABAR->isEnabled());
    EXPECT_FALSE(w->CB_TAREA->isEnabled());
    EXPECT_TRUE(w->bloqueada());
    EXPECT_FALSE(w->F1->editable());
    EXPECT_DOUBLE_EQ(numero(w, 1, "C30"), 1234.56);
}

TEST_F(VentanaBalance, AbiertoPorOtroAvisaYSiSigueQuedaBloqueadoSinQuitarleElRegistro)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO, FEULTMOD) "
        "VALUES (9101, 5001, '5001', 0, 'OTRO', NOW())");
    respondeAvisoBalance("CB_NO_CONTINUAR");
    abre();
    QApplication::processEvents();
    EXPECT_TRUE(WindowRegistry::instance().findAllLoaded("NARO_FR_BALANCES_DE_TRABAJO").isEmpty());

    respondeAvisoBalance("CB_CONTINUAR");
    NARO_FR_BALANCES_DE_TRABAJO* w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->bloqueada());
    int tecla = Qt::Key_Delete;
    emit w->F1->keyDown(tecla, Qt::NoModifier);
    EXPECT_EQ(tecla, Qt::Key_Cancel);
    EXPECT_DOUBLE_EQ(numero(w, 1, "C30"), 1234.56);
    w->Cerrar_Ventana();
    QApplication::processEvents();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101 AND USUARIO = 'OTRO'"), 1);
}
