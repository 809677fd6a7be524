#include "workflow/NARO_FR_GESTION_TAREAS.h"

#include "core/descarte.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "datos_tareas.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "workflow/NARO_FR_ASIGNA_TAREAS.h"
#include "workflow/NARO_FR_TAREAS.h"
#include "workflow/tasks/cambios_tareas.h"
#include "workflow/tasks/registro_tareas.h"
#include "workflow/ui/fecha_opcional.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include "support/texto_pdf.h"

using namespace datos_tareas;

namespace {

class GestorTareas : public BaseTareas {
protected:
    void SetUp() override
    {
        BaseTareas::SetUp();
        llenaLista(con());
    }
    NARO_FR_GESTION_TAREAS* abre()
    {
        auto* w = static_cast<NARO_FR_GESTION_TAREAS*>(
            WindowRegistry::instance().create(QStringLiteral("NARO_FR_GESTION_TAREAS")));
        w->show();
        return w;
    }
    static QStringList listadas(NARO_FR_GESTION_TAREAS* w)
    {
        QStringList r;
        for (int i = 1; i < w->GRD_TAREAS->rows(); ++i)
            r << w->GRD_TAREAS->text(i, 0);
        std::sort(r.begin(), r.end());
        return r;
    }
    static int fila(NARO_FR_GESTION_TAREAS* w, const QString& id)
    {
        for (int i = 1; i < w->GRD_TAREAS->rows(); ++i)
            if (w->GRD_TAREAS->text(i, 0) == id)
                return i;
        return -1;
    }
    static void elige(MultiColumnCombo* c, const QString& codigo)
    {
        ASSERT_TRUE(c->selectByKey(codigo)) << codigo.toStdString();
        emit c->activated(c->currentIndex());
    }
    static QStringList contadores(NARO_FR_GESTION_TAREAS* w)
    {
        return {w->TB_TOTAL_TAREAS->text(), w->TB_PENDIENTES_ASIGNAR->text(), w->TB_PENDIENTES_CERRAR->text()};
    }
};

// Opened from the menu it lists the tasks assigned to the user; the filters reload the list.
TEST_F(GestorTareas, AbreConLasDelUsuarioYFiltra)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    EXPECT_EQ(w->windowTitle(), "Gestón de tareas");
    EXPECT_EQ(w->CBB_ASIGNADA->value(), kAna);
    EXPECT_EQ(listadas(w), QStringList({"ALE_1", "TAR_1"}));
    EXPECT_EQ(contadores(w), QStringList({"2", "0", "2"}));
    EXPECT_TRUE(w->CB_DETALLES->isEnabled());
    EXPECT_TRUE(w->GRD_TAREAS->colHidden(13));
    EXPECT_TRUE(w->GRD_TAREAS->colHidden(10));

    elige(w->CBB_ASIGNADA, "XXX");
    EXPECT_EQ(listadas(w), QStringList({"ALE_1", "PTO_1", "PTO_2", "TAR(P1&001)", "TAR_1", "TAR_2", "TAR_3"}));
    EXPECT_EQ(contadores(w), QStringList({"7", "2", "6"}));
    EXPECT_EQ(w->GRD_TAREAS->text(fila(w, "PTO_1"), 1), "Punto");  // the kind in words, never its code
    elige(w->CBB_TIPOS, "PTOS");
    EXPECT_EQ(listadas(w), QStringList({"PTO_1", "PTO_2"}));
    elige(w->CBB_ESTADO, "C");
    EXPECT_TRUE(listadas(w).isEmpty());
    EXPECT_EQ(contadores(w), QStringList({"0", "0", "0"}));
    elige(w->CBB_TIPOS, "XXX");
    EXPECT_EQ(listadas(w), QStringList({"TAR_3"}));
    w->CK_VER_FECHAS->click();
    EXPECT_FALSE(w->GRD_TAREAS->colHidden(12));
    EXPECT_EQ(w->GRD_TAREAS->value(1, 12).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(w->CBB_ASIGNADA->value(), "XXX") << "a reload keeps the chosen assignee";

    // From a work program's task document: that program's tasks, with their block.
    w->Prepara_Tareas_Programa({"G1", "P1", 0});
    EXPECT_EQ(w->MODO, "PRO");
    elige(w->CBB_ESTADO, "XXX");
    EXPECT_EQ(listadas(w), QStringList({"TAR(P1&001)"}));
    EXPECT_FALSE(w->GRD_TAREAS->colHidden(13));
    EXPECT_EQ(w->GRD_TAREAS->text(1, 6), "P1");
}

// The list reads in words (kind, state, priority) while the cells keep the codes the counters and actions
// use; its columns fill the grid's width whatever the window's size, and the short ones show their texts whole.
TEST_F(GestorTareas, ListaEnPalabrasQueLlenaLaRejilla)
{
    con().ejecuta("UPDATE PRO_TAREAS SET PRIORIDAD = 'B' WHERE ID = 'TAR_3'");
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    Grid* g = w->GRD_TAREAS;
    const struct {
        const char* id;
        const char* tipo;
        const char* estado;
        const char* prioridad;
    } casos[] = {
        {"TAR_1", "Tarea", "Abierta", "Media"},          {"TAR_2", "Tarea", "Realizada", "Media"},
        {"TAR_3", "Tarea", "Cerrada", "Baja"},           {"PTO_1", "Punto", "Abierta", "Alta"},
        {"TAR(P1&001)", "Programa", "Abierta", "Media"}, {"ALE_1", "Alerta", "Abierta", "Media"},
    };
    for (const auto& c : casos) {
        const int r = fila(w, c.id);
        ASSERT_GE(r, 1) << c.id;
        EXPECT_EQ(g->displayText(r, 1), c.tipo) << c.id;
        EXPECT_EQ(g->displayText(r, 4), c.estado) << c.id;
        EXPECT_EQ(g->displayText(r, 7), c.prioridad) << c.id;
    }
    EXPECT_EQ(g->text(fila(w, "TAR_2"), 4), "R") << "the cell keeps the state's code";
    EXPECT_EQ(contadores(w), QStringList({"7", "2", "6"}));

    const auto ocupado = [g] {
        int suma = 0;
        for (int c = 0; c < g->cols(); ++c)
            if (!g->colHidden(c))
                suma += g->columnWidth(c);
        return suma;
    };
    for (const QSize tamano : {QSize(1200, 620), QSize(1600, 700), QSize(1366, 600)}) {
        w->resize(tamano);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        EXPECT_EQ(ocupado(), g->viewport()->width()) << tamano.width();
        const QFontMetrics fm(g->font());
        for (const auto& c : casos) {
            const int r = fila(w, c.id);
            for (const int col : {1, 4, 7})
                EXPECT_GE(g->columnWidth(col), fm.horizontalAdvance(g->displayText(r, col)))
                    << c.id << " column " << col << " at " << tamano.width();
        }
    }
    // Showing the dates takes their room from the long texts, the list still as wide as the grid.
    w->CK_VER_FECHAS->click();
    QApplication::processEvents();
    EXPECT_FALSE(g->colHidden(10));
    EXPECT_EQ(ocupado(), g->viewport()->width());
}

// With "Ajuste automático de altura" the rows stay as high as their wrapped texts need when the window
// changes size, narrower (taller rows, nothing cut) or wider again (no row left too tall), and after a reload.
TEST_F(GestorTareas, AlturasDeFilaSeAjustanAlCambiarDeTamano)
{
    QString larga;
    for (int i = 1; i <= 40; ++i)
        larga += QStringLiteral("comprobar el saldo %1 ").arg(i);
    con().ejecuta("UPDATE PRO_TAREAS SET DESCRIPCION = ? WHERE ID = 'TAR_1'", {larga});
    NARO_FR_GESTION_TAREAS* w = abre();
    w->CK_AJUSTAR->click();
    Grid* g = w->GRD_TAREAS;
    const auto alturas = [&](const char* cuando) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        const int r = fila(w, "TAR_1") - g->fixedRows();  // the view's own row
        EXPECT_GE(r, 0);
        const int alto = g->rowHeight(r);
        g->resizeRowToContents(r);  // what its texts need at the present widths
        EXPECT_EQ(alto, g->rowHeight(r)) << cuando;
        return alto;
    };
    w->resize(1600, 700);
    const int ancha = alturas("wide");
    w->resize(900, 700);
    const int estrecha = alturas("narrow");
    EXPECT_GT(estrecha, ancha);
    w->resize(1600, 700);
    EXPECT_EQ(alturas("wide again"), ancha);
    w->resize(900, 700);
    alturas("narrow again");
    w->CB_REFRESCAR->click();
    EXPECT_EQ(alturas("after a reload"), estrecha);
}

// Every function of "Funciones" and of the list's menu acts on chosen tasks: with none chosen (as the list
// opens) each says so before doing anything, and no window opens and nothing changes.
TEST_F(GestorTareas, FuncionesSinTareaElegidaLoDicen)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    ASSERT_TRUE(w->GRD_TAREAS->selectedRows().isEmpty());
    bool abierta = false;
    ventanas_modales::guion([&](QWidget*) { abierta = true; });
    const QString antes =
        con().consulta("SELECT GROUP_CONCAT(ID, ESTADO, ASIGNADA_A ORDER BY ID) FROM PRO_TAREAS").Fields(0).toString();
    for (int n = 0; n <= 5; ++n) {
        mensajes::limpiar();
        if (n == 0)
            w->CB_ASIGNAR->click();
        else if (n < 5)
            w->MN_ASIGNAR[n]->trigger();
        else
            w->Funciones_Con_Tareas(5);  // its menu entry is off while no row is chosen
        ASSERT_EQ(mensajes::mostrados().size(), 1) << n;
        EXPECT_EQ(mensajes::mostrados().front().texto,
                  n == 5 ? "Seleccione la(s) tarea(s) a eliminar" : "Seleccione la(s) tarea(s) a asignar");
        EXPECT_EQ(mensajes::mostrados().front().icono, Icono::Exclamacion);
    }
    ventanas_modales::guion({});
    EXPECT_FALSE(abierta);
    EXPECT_EQ(con().consulta("SELECT GROUP_CONCAT(ID, ESTADO, ASIGNADA_A ORDER BY ID) FROM PRO_TAREAS").Fields(0).toString(),
              antes);
}

// A menu entry whose parameter carries a statement lists what the statement selects (its first "$"
// field); a parameter that is not a query is never run, and the user's list is shown.
TEST_F(GestorTareas, ConsultaDelParametroDeMenu)
{
    G_Parametros_Menu = QStringLiteral("SELECT * FROM PRO_TAREAS WHERE PROYECTO = %1 AND ID LIKE 'PTO%'$otra cosa")
                            .arg(kProyecto);
    NARO_FR_GESTION_TAREAS* w = abre();
    QStringList puntos;
    Recordset rs = con().consulta("SELECT ID FROM PRO_TAREAS WHERE PROYECTO = ? AND ID LIKE 'PTO%' ORDER BY ID",
                                  {kProyecto});
    for (; !rs.Eof(); rs.MoveNext())
        puntos << rs.Fields(0).toString();
    ASSERT_EQ(puntos.size(), 2);
    EXPECT_EQ(listadas(w), puntos);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    w->Descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const long tareas = contarFilas("PRO_TAREAS");
    G_Parametros_Menu = QStringLiteral("DELETE FROM PRO_TAREAS$");
    NARO_FR_GESTION_TAREAS* otra = abre();
    EXPECT_EQ(contarFilas("PRO_TAREAS"), tareas);
    EXPECT_EQ(mensajes::textos().size(), 1);
    EXPECT_EQ(listadas(otra), QStringList({"ALE_1", "TAR_1"}));
}

// Bulk close of several rows: every permitted row changes, the ones the user may not close (created by
// the level-1 user, and by a user of her own level) stay, the main window's alert is refreshed and the
// list reloaded.
TEST_F(GestorTareas, CierreEnBloqueConUnaRechazada)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    elige(w->CBB_ESTADO, "A");
    EXPECT_EQ(listadas(w), QStringList({"ALE_1", "PTO_1", "PTO_2", "TAR(P1&001)", "TAR_1"}));
    w->GRD_TAREAS->setCurrentCell(fila(w, "PTO_2"), 1);
    w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
    QString opcion;
    QString num;
    ventanas_modales::guion([&](QWidget* v) {
        auto* a = qobject_cast<NARO_FR_ASIGNA_TAREAS*>(v);
        ASSERT_NE(a, nullptr);
        ventanas_modales::guion({});
        num = a->LB_NUM_TAREAS->text();
        opcion = a->OP_OPCIONES[4]->isChecked() ? "cerrar" : "otra";
        EXPECT_FALSE(a->CBB_USUARIOS->isEnabled());
        EXPECT_TRUE(a->TB_FECHA->isEnabled());
        a->TB_FECHA->setDate(QDate(2026, 12, 1));
        a->CB_ASIGNAR->click();
    });
    const int antes = principal->avisos;
    w->MN_ASIGNAR[4]->trigger();
    EXPECT_EQ(opcion, "cerrar");
    EXPECT_EQ(num, "5");
    EXPECT_EQ(principal->avisos, antes + 1);
    EXPECT_EQ(listadas(w), QStringList({"PTO_1", "TAR_1"})) << "the list shows what is still open";
    EXPECT_EQ(contarFilas("PRO_TAREAS",
                          "PROYECTO = 9901 AND ESTADO = 'C' AND FECHA_CIERRE = '2026-12-01' "
                          "AND CERRADA_POR = '9802'"),
              3);
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

// Marking done or closed in bulk in an engagement whose report was issued before the tasks were opened:
// the date proposed is the latest opening of the selected tasks, not the engagement's, and the picker goes
// no earlier; a date before a task's opening never reaches it, even past the window.
TEST_F(GestorTareas, EnBloqueNuncaAntesDeLaApertura)
{
    G_Proyecto.Fecha_Emision_INFORME = QStringLiteral("31/03/2024");
    con().ejecuta("UPDATE PRO_TAREAS SET FECHA_APERTURA = '2026-05-20 16:30:00' WHERE PROYECTO = 9901 AND "
                  "ID = 'PTO_2'");
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    elige(w->CBB_ESTADO, "A");
    for (int opcion : {3, 4}) {
        SCOPED_TRACE(opcion);
        w->GRD_TAREAS->setCurrentCell(fila(w, "PTO_2"), 1);
        w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
        QDate propuesta, minima;
        ventanas_modales::guion([&](QWidget* v) {
            auto* a = qobject_cast<NARO_FR_ASIGNA_TAREAS*>(v);
            ASSERT_NE(a, nullptr);
            ventanas_modales::guion({});
            propuesta = a->TB_FECHA->date();
            minima = a->TB_FECHA->minimumDate();
            a->CB_SALIR->click();
        });
        w->MN_ASIGNAR[opcion]->trigger();
        EXPECT_EQ(propuesta, QDate(2026, 5, 20));
        EXPECT_EQ(minima, QDate(2026, 5, 20));
    }
    // Without the latest opened one the others' opening (10/01/2026) is later than the report: proposed.
    w->GRD_TAREAS->setCurrentCell(fila(w, "TAR_1"), 1);
    w->GRD_TAREAS->selectRows(fila(w, "TAR_1"), fila(w, "TAR_1"));
    QDate propuesta;
    ventanas_modales::guion([&](QWidget* v) {
        auto* a = qobject_cast<NARO_FR_ASIGNA_TAREAS*>(v);
        ASSERT_NE(a, nullptr);
        ventanas_modales::guion({});
        propuesta = a->TB_FECHA->date();
        a->CB_ASIGNAR->click();
    });
    w->MN_ASIGNAR[3]->trigger();
    EXPECT_EQ(propuesta, QDate(2026, 1, 10));
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND ID = 'TAR_1' AND ESTADO = 'R' AND "
                                        "FECHA_REALIZADA = '2026-01-10'"),
              1);

    // The change itself leaves a task opened after the date as it was.
    for (auto f : {tareas::Funcion::MarcaRealizadas, tareas::Funcion::MarcaCerradas})
        EXPECT_EQ(tareas::aplicaFuncion(con(), "9901", {"PTO_1", "PTO_2"}, f, {}, QDate(2026, 5, 19), "9801"), 1);
    EXPECT_EQ(con().consulta("SELECT GROUP_CONCAT(ID, ':', ESTADO, ':', COALESCE(FECHA_CIERRE, '-') ORDER BY ID) "
                             "FROM PRO_TAREAS WHERE PROYECTO = 9901 AND ID IN ('PTO_1', 'PTO_2')")
                  .Fields(0)
                  .toString(),
              "PTO_1:C:2026-05-19 00:00:00,PTO_2:A:-");
}

// A user chosen and not applied: Escape, "Salir" and the close box ask, No (the default) keeps the choice
// on screen; Yes leaves with nothing written. Untouched, the window closes at once.
TEST_F(GestorTareas, SalirSinAplicarPreguntaPorLoElegido)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    const QString deEva = QString("PROYECTO = 9901 AND ASIGNADA_A = '%1'").arg(kEva);
    const long antes = contarFilas("PRO_TAREAS", deEva);
    enum class Salida { Escape, Salir, Cierre };
    for (const Salida salida : {Salida::Escape, Salida::Salir, Salida::Cierre}) {
        SCOPED_TRACE(int(salida));
        QStringList preguntas;
        bool abiertaTrasNo = false;
        QString eleccionTrasNo;
        ventanas_modales::guion([&](QWidget* v) {
            auto* a = qobject_cast<NARO_FR_ASIGNA_TAREAS*>(v);
            ASSERT_NE(a, nullptr);
            ventanas_modales::guion({});
            const auto sal = [&] {
                if (salida == Salida::Escape)
                    QTest::keyClick(a, Qt::Key_Escape);
                else if (salida == Salida::Salir)
                    a->CB_SALIR->click();
                else
                    a->close();
            };
            ASSERT_TRUE(a->CBB_USUARIOS->selectByKey(kEva));
            mensajes::limpiar();
            mensajes::responder(Boton::No);
            sal();
            preguntas = mensajes::textos();
            abiertaTrasNo = a->isVisible();
            eleccionTrasNo = a->CBB_USUARIOS->value();
            mensajes::responder(Boton::Si);
            sal();
        });
        w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
        w->Funciones_Con_Tareas(0);
        EXPECT_EQ(preguntas, QStringList{Pregunta_Descarte("salir")});
        EXPECT_TRUE(abiertaTrasNo);
        EXPECT_EQ(eleccionTrasNo, kEva);
        EXPECT_EQ(contarFilas("PRO_TAREAS", deEva), antes);
    }
    mensajes::limpiar();
    bool abierta = true;
    ventanas_modales::guion([&](QWidget* v) {
        ventanas_modales::guion({});
        QTest::keyClick(v, Qt::Key_Escape);
        abierta = v->isVisible();
    });
    w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
    w->Funciones_Con_Tareas(0);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_FALSE(abierta);
}

// Reassigning rows already assigned asks first, listing the assignments; No writes nothing.
TEST_F(GestorTareas, AsignarPreguntaPorLasYaAsignadas)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    w->CK_INICIALES->click();
    w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
    for (const Boton respuesta : {Boton::No, Boton::Si}) {
        mensajes::limpiar();
        mensajes::responder(respuesta);
        ventanas_modales::guion([&](QWidget* v) {
            auto* a = qobject_cast<NARO_FR_ASIGNA_TAREAS*>(v);
            ventanas_modales::guion({});
            ASSERT_TRUE(a->CBB_USUARIOS->selectByKey(kEva));
            a->CB_ASIGNAR->click();
        });
        w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
        w->Funciones_Con_Tareas(0);
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_TRUE(mensajes::textos().front().contains("(2) -->(AN)\r\n")) << mensajes::textos().front().toStdString();
        EXPECT_TRUE(mensajes::textos().front().contains("(2) -->(LU)\r\n"));
        EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
        EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901 AND ASIGNADA_A = '9803'"), respuesta == Boton::Si ? 6 : 1)
            << "open rows only: TAR_2 (done) and TAR_3 (closed) keep theirs";
    }
}

// The detail opens the row's task; its save refreshes that row and corrects the counters.
TEST_F(GestorTareas, DetalleYRefrescoDeUnaFila)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    EXPECT_EQ(contadores(w), QStringList({"7", "2", "6"}));
    const int r = fila(w, "PTO_2");
    w->GRD_TAREAS->setCurrentCell(r, 1);
    w->GRD_TAREAS->selectRows(r, r);
    w->Ver_Detalle();
    auto* t = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), QString::fromUtf8("Punto de revisión: Hacer PTO_2"));
    ASSERT_TRUE(t->CBB_USUARIOS->selectByKey(kAna));
    t->TB_FECHA_REALIZADA->marca()->setChecked(true);
    t->CB_GRABAR->click();
    EXPECT_EQ(w->GRD_TAREAS->text(r, 0), "PTO_2");
    EXPECT_EQ(w->GRD_TAREAS->text(r, 4), "R");
    EXPECT_EQ(w->GRD_TAREAS->text(r, 2), "(AN) Ana Núñez Prueba");
    EXPECT_EQ(contadores(w), QStringList({"7", "1", "6"})) << "assigned now, and still not closed";

    // Several rows: the detail asks for one.
    w->GRD_TAREAS->selectRows(1, 2);
    w->Ver_Detalle();
    EXPECT_EQ(mensajes::textos().last(), "Seleccione sólo una tarea a visualizar");
}

// A task raised from the main window's toolbar while the list is open shows in the list once saved, the
// current row kept.
TEST_F(GestorTareas, UnaTareaDeLaBarraApareceEnLaListaAbierta)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    const int r = fila(w, "PTO_2");
    w->GRD_TAREAS->setCurrentCell(r, 1);
    const QString id = Nuevo_Id_Tarea("TAR_");
    auto* t = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().create(QStringLiteral("NARO_FR_TAREAS")));
    t->Abrir_Tarea({id, "TAR", "MENU", true, {}});
    t->show();
    ASSERT_TRUE(t->CBB_USUARIOS->selectByKey(kAna));
    t->TB_DESCRIPCION->setPlainText("Revisar el arqueo de caja");
    t->CB_GRABAR->click();
    ASSERT_EQ(contarFilas("PRO_TAREAS", QStringLiteral("ID = '%1'").arg(id)), 1);
    EXPECT_GE(fila(w, id), 1) << listadas(w).join(' ').toStdString();
    EXPECT_EQ(contadores(w).first(), "8");
    EXPECT_EQ(w->GRD_TAREAS->text(w->GRD_TAREAS->row(), 0), "PTO_2");
}

// Ana's list was read before Bea, each an administrator on her own account, deleted a task from hers: the
// task opened from Ana's list is refused as deleted, never shown as a new one that a save would store again
// under its old code.
TEST_F(GestorTareas, UnaTareaBorradaPorOtroNoSeAbreComoNueva)
{
    Conexion ana = administrador(905, "PRUTANA", "Ana");
    Conexion bea = administrador(906, "PRUTBEA", "Bea");
    const QString id = QStringLiteral("TAR_BORRADA");
    como(ana, [&] {
        tareas::EntradaTarea e;
        e.asignadaA = kAna;
        e.descripcion = QStringLiteral("Revisar el arqueo");
        ASSERT_EQ(
            tareas::grabaTarea(G_Conexion, QString::number(kProyecto), id, "TAR", true, e, {kAna, "AN"}).resultado,
            tareas::Resultado::Grabada);
    });
    NARO_FR_GESTION_TAREAS* deAna = nullptr;
    como(ana, [&] {
        deAna = abre();
        elige(deAna->CBB_ASIGNADA, "XXX");
    });
    ASSERT_GE(fila(deAna, id), 1);
    como(bea, [&] {
        NARO_FR_GESTION_TAREAS* deBea = abre();
        elige(deBea->CBB_ASIGNADA, "XXX");
        deBea->GRD_TAREAS->setCurrentCell(fila(deBea, id), 1);
        deBea->GRD_TAREAS->selectRows(fila(deBea, id), fila(deBea, id));
        mensajes::responder(Boton::Si);
        deBea->Funciones_Con_Tareas(5);
    });
    ASSERT_EQ(contarFilas("PRO_TAREAS", "ID = 'TAR_BORRADA'"), 0);

    mensajes::limpiar();
    como(ana, [&] {
        const int r = fila(deAna, id);
        deAna->GRD_TAREAS->setCurrentCell(r, 1);
        deAna->GRD_TAREAS->selectRows(r, r);
        deAna->Ver_Detalle();
        auto* t = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
        const bool mostrada = t && t->isVisible();
        EXPECT_FALSE(mostrada) << (mostrada ? t->windowTitle().toStdString() : std::string());
        if (mostrada) {  // as a user would: fill in what is asked and save
            t->CBB_USUARIOS->selectByKey(kAna);
            t->TB_DESCRIPCION->setPlainText("Escrita sobre una tarea borrada");
            t->CB_GRABAR->click();
        }
    });
    EXPECT_EQ(contarFilas("PRO_TAREAS", "ID = 'TAR_BORRADA'"), 0);
    EXPECT_TRUE(
        mensajes::textos().contains("Otro usuario ha borrado esta tarea después de que se leyera la lista "
                                    "de tareas. Actualice la lista."))
        << mensajes::textos().join('|').toStdString();
}

// Deleting acts on the current row alone and says so when several are selected; No deletes nothing.
TEST_F(GestorTareas, EliminarSoloLaFilaActual)
{
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    const int r = fila(w, "ALE_1");
    w->GRD_TAREAS->setCurrentCell(r, 1);
    w->Prepara_Menu_Tareas();
    EXPECT_FALSE(w->MN_ASIGNAR[5]->isEnabled()) << "an alert is not deleted here";
    const int t = fila(w, "TAR_2");
    w->GRD_TAREAS->setCurrentCell(t, 1);
    w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
    mensajes::responder(Boton::No);
    w->Funciones_Con_Tareas(5);
    EXPECT_TRUE(mensajes::textos().front().contains("Sólo se eliminará la de la fila actual"));
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901"), 8);
    w->GRD_TAREAS->selectRows(1, w->GRD_TAREAS->rows() - 1);
    mensajes::responder(Boton::Si);
    w->Funciones_Con_Tareas(5);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901"), 7);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "ID = 'TAR_2'"), 0);
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9902"), 1);
}

// Opened for a work program's task document: the program's tasks, the document registered as open while
// the list shows it, and a copy owned by another database shown locked.
TEST_F(GestorTareas, DesdeElDocumentoDeUnPrograma)
{
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {kProyecto});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, DETALLE) VALUES "
        "(601, ?, 'P1(2)', 0, 5, 'G1$P1')",
        {kProyecto});
    const auto abreDocumento = [&] {
        auto* w = static_cast<NARO_FR_GESTION_TAREAS*>(
            WindowRegistry::instance().create(QStringLiteral("NARO_FR_GESTION_TAREAS")));
        w->Prepara_Tareas_Programa({"G1", "P1", 601});
        w->show();
        return w;
    };
    NARO_FR_GESTION_TAREAS* w = abreDocumento();
    EXPECT_EQ(w->MODO, "PRO");
    elige(w->CBB_ASIGNADA, "XXX");
    EXPECT_EQ(listadas(w), QStringList({"TAR(P1&001)"}));
    EXPECT_TRUE(w->CB_DETALLES->isEnabled());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9901 AND REFERENCIA = 'P1(2)'"), 1);
    delete w;
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9901"), 0);

    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (?, 'DOC', 'PRO-TAR', 'P1(2)/0', 'C')",
        {kProyecto});
    NARO_FR_GESTION_TAREAS* copia = abreDocumento();
    elige(copia->CBB_ASIGNADA, "XXX");
    EXPECT_EQ(listadas(copia), QStringList({"TAR(P1&001)"}));
    EXPECT_FALSE(copia->CB_DETALLES->isEnabled()) << "a copy is not edited here";
    EXPECT_TRUE(copia->IMG_BLOQUEO->isVisible());
    delete copia;
    con().ejecuta("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?", {kProyecto});
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
}

// The printed list carries the filters in its title and every value of its page head, whatever the job
// before it left.
TEST_F(GestorTareas, ImprimeElListadoEnPdf)
{
    G_Imp_Referencia = "REF-ANTERIOR";
    G_Imp_Ini_Preparado = "XX";
    G_Imp_Salida = 0;
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    elige(w->CBB_ESTADO, "A");
    w->CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(G_Imp_Titulo, "Listado de tareas. (Abiertas) ");
    EXPECT_EQ(G_Imp_Referencia, "");
    auto* impresion = static_cast<NARO_FR_IMPRESION*>(WindowRegistry::instance().findLoaded("NARO_FR_IMPRESION"));
    ASSERT_NE(impresion, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tareas.pdf");
    mensajes::responderFichero(pdf);
    impresion->TBR_BARRA_Click("GUARDAR");
    impresion->opt_PDF->setChecked(true);
    impresion->CB_GUARDAR->click();
    const QString texto = prueba::textoDePdf(pdf, {"-layout"});
    EXPECT_TRUE(texto.contains("Listado de tareas. (Abiertas)")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Cliente de prueba"));
    EXPECT_TRUE(texto.contains("Hacer PTO_1"));
    EXPECT_FALSE(texto.contains("Hacer TAR_3")) << "closed: not in the filtered list";
    EXPECT_FALSE(texto.contains("REF-ANTERIOR"));
}

}  // namespace

namespace {

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS set): the task manager with its
// list, a review point and the bulk window fit the screen, and a picture of each is kept there.
TEST_F(GestorTareas, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()))
            << nombre.toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        QProcess imp;
        imp.start("import", {"-window", "root", carpeta + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    NARO_FR_GESTION_TAREAS* w = abre();
    elige(w->CBB_ASIGNADA, "XXX");
    w->CK_VER_FECHAS->click();
    captura(w, "gestion_tareas");
    const int r = fila(w, "PTO_1");
    w->GRD_TAREAS->setCurrentCell(r, 1);
    w->GRD_TAREAS->selectRows(r, r);
    w->Ver_Detalle();
    auto* t = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
    ASSERT_NE(t, nullptr);
    captura(t, "punto");
    t->Descargar();
    auto* a = new NARO_FR_ASIGNA_TAREAS;
    a->Formulario_Tareas = w->GRD_TAREAS;
    a->OP_OPCIONES[0]->setChecked(true);
    a->show();
    captura(a, "asigna_tareas");
    delete a;
}

}  // namespace
