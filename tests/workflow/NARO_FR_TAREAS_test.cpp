#include "workflow/NARO_FR_TAREAS.h"

#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/ui/apertura_tarea.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "datos_tareas.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "workflow/tasks/cambios_tareas.h"
#include "workflow/tasks/lista_tareas.h"
#include "workflow/tasks/registro_tareas.h"
#include "workflow/ui/fecha_opcional.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>

#include <functional>

using namespace datos_tareas;

namespace {

class VentanaTareas : public BaseTareas {
protected:
    // The window as an opener gets it: made by name, handed the context, shown.
    NARO_FR_TAREAS* abre(const ContextoTarea& t)
    {
        auto* w = static_cast<NARO_FR_TAREAS*>(WindowRegistry::instance().create(QStringLiteral("NARO_FR_TAREAS")));
        w->Abrir_Tarea(t);
        w->show();
        return w;
    }
    static QVariant columna(const QString& id, const QString& col)
    {
        return con()
            .consulta("SELECT " + col + " FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?", {kProyecto, id})
            .valor(0, 0);
    }
    // Ana, on her own account, makes task `id` in a new window and saves it, then types a change she has not
    // saved yet: the window.
    NARO_FR_TAREAS* tareaDeAnaSinGrabar(Conexion& ana, const QString& id)
    {
        NARO_FR_TAREAS* w = nullptr;
        como(ana, [&] {
            w = abre({id, "TAR", "MENU", true, {}});
            w->CBB_USUARIOS->selectByKey(kAna);
            w->TB_DESCRIPCION->setPlainText("Revisar bancos");
            w->CB_GRABAR->click();
            EXPECT_EQ(columna(id, "DESCRIPCION").toString(), "Revisar bancos");
            w->TB_DESCRIPCION->setPlainText("Revisar bancos y caja");
        });
        return w;
    }
    // Ana's save in window `w` of task `id` is refused naming Eva, whose text the task keeps.
    void negativaNombraAEva(Conexion& ana, NARO_FR_TAREAS* w, const QString& id)
    {
        mensajes::limpiar();
        como(ana, [&] { w->CB_GRABAR->click(); });
        ASSERT_FALSE(mensajes::textos().isEmpty());
        EXPECT_TRUE(mensajes::textos().last().startsWith(
            "El usuario Eva Prueba (PRUTEVA) ha grabado cambios en esta tarea después de que usted la abriera."))
            << mensajes::textos().last().toStdString();
        EXPECT_EQ(columna(id, "DESCRIPCION").toString(), "Texto de Eva");
    }
};

// Each opener's request: a new task or point from the main window or a spreadsheet, the one task of the
// lead schedules and of the working balance, a task and a point of a document's links. Saved, the row
// holds what was typed, the alert is refreshed, the opener hears of it, and the task opens again as saved.
TEST_F(VentanaTareas, CadaAbridorCreaGrabaYReabre)
{
    struct Caso {
        ContextoTarea contexto;
        const char* titulo;
        bool punto;
    };
    const QString deMenu = Nuevo_Id_Tarea("TAR_");
    const QString puntoMenu = Nuevo_Id_Tarea("PTO_");
    const QString deHoja = Nuevo_Id_Tarea("TAR_EXC_");
    const Caso casos[] = {
        {{deMenu, "TAR", "MENU", true, {}}, "Nueva tarea", false},
        {{puntoMenu, "PTO", "MENU", true, {}}, "Nuevo punto de revisión", true},
        {{"TAR_SUM", "TAR", "SUM", false, {}, "100"}, "Tarea: 100", false},
        {{"TAR_BT", "TAR", "BT", false, {}}, "Nueva tarea", false},
        {{deHoja, "TAR", "EXC", true, {}, "B.10"}, "Tarea: B.10", false},
        {{"TAR[7]", "TAREA", {}, false, {}}, "Nueva tarea", false},
        {{"PTO[8]", "PUNTO", {}, false, {}}, "Nuevo punto de revisión", true},
    };
    int avisos = 0;
    for (Caso c : casos) {
        SCOPED_TRACE(c.contexto.idTarea.toStdString());
        QString recibida;
        c.contexto.grabada = [&recibida](const QString& d) { recibida = d; };
        NARO_FR_TAREAS* w = abre(c.contexto);
        const QPointer<NARO_FR_TAREAS> vivo(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titulo));  // the item's key is never shown
        EXPECT_EQ(w->TB_CREADA_POR->text(), "AN");
        EXPECT_EQ(w->TB_FECHA_APERTURA->date(), QDate::currentDate());
        EXPECT_EQ(w->FR_PUNTO->isVisible(), c.punto);
        EXPECT_EQ(w->FR_PRIORIDAD->isEnabled(), !c.punto);
        EXPECT_EQ(w->TB_CODIGO->text(), c.contexto.referencia) << "a new task's Ref.P/T is its paper's";
        ASSERT_TRUE(w->CBB_USUARIOS->selectByKey(kLuis));
        w->TB_DESCRIPCION->setPlainText("Revisar " + c.contexto.idTarea);
        w->TB_CODIGO->setText("A.1");
        if (c.punto)
            w->CK_DSCI->setChecked(true);
        else
            w->OP_PRIORIDAD[1]->setChecked(true);
        w->CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        EXPECT_FALSE(vivo && vivo->isVisible()) << "a committed save closes the window";
        EXPECT_EQ(principal->avisos, ++avisos);
        EXPECT_EQ(recibida, "Revisar " + c.contexto.idTarea);
        const QString id = c.contexto.idTarea;
        EXPECT_EQ(columna(id, "DESCRIPCION").toString(), "Revisar " + id);
        EXPECT_EQ(columna(id, "ASIGNADA_A").toString(), kLuis);
        EXPECT_EQ(columna(id, "CREADA_POR").toString(), kAna);
        EXPECT_EQ(columna(id, "ESTADO").toString(), "A");
        EXPECT_EQ(columna(id, "PRIORIDAD").toString(), c.punto ? "A" : "M");
        EXPECT_EQ(columna(id, "PENDIENTE_OK").toInt(), 1);
        EXPECT_EQ(columna(id, "PTO_DSCI").toInt(), c.punto ? 1 : 0);
        EXPECT_TRUE(columna(id, "PROGRAMA").isNull());
        EXPECT_EQ(columna(id, "CERRADA_POR").toString(), "");

        ContextoTarea otra = c.contexto;
        otra.nueva = false;
        NARO_FR_TAREAS* r = abre(otra);
        EXPECT_EQ(r->MODO, "MODIF");
        EXPECT_EQ(r->TB_DESCRIPCION->toPlainText(), "Revisar " + id);
        EXPECT_EQ(r->CBB_USUARIOS->value(), kLuis);
        EXPECT_EQ(r->TB_CODIGO->text(), "A.1");
        EXPECT_EQ(r->windowTitle(), QString::fromUtf8(c.punto ? "Punto de revisión: A.1" : "Tarea: A.1"));
        EXPECT_EQ(r->CK_DSCI->isChecked(), c.punto);
        EXPECT_TRUE(r->VPF_SEMAFORO.isEmpty()) << "loading marks nothing";
        r->CB_SALIR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty());
    }
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", {kProyecto}).valor(0, 0).toInt(), 7);
}

// A new item opens on the day it is raised, also in a closed engagement: its opening date records when,
// and a tick of done or closed proposes no date before it.
TEST_F(VentanaTareas, FechaDeAperturaDeHoy)
{
    const QDate hoy = QDate::currentDate();
    for (const QString& informe : {QString("15/03/2024"), QString()}) {
        SCOPED_TRACE(informe.toStdString());
        G_Proyecto.Fecha_Cierre = QStringLiteral("31/12/2023");
        G_Proyecto.Fecha_Emision_INFORME = informe;
        NARO_FR_TAREAS* w = abre({Nuevo_Id_Tarea("TAR_"), "TAR", "MENU", true, {}});
        EXPECT_EQ(w->TB_FECHA_APERTURA->date(), hoy);
        // Done and closed at once in an engagement past its end: never before the task was opened.
        w->TB_FECHA_REALIZADA->marca()->setChecked(true);
        w->TB_FECHA_CIERRE->marca()->setChecked(true);
        EXPECT_EQ(w->TB_FECHA_REALIZADA->fecha(), hoy);
        EXPECT_EQ(w->TB_FECHA_CIERRE->fecha(), hoy);
        w->Descargar();
    }
}

// A request for a task that already exists with that identifier from the main window (a new one) is
// refused rather than overwritten; the lead schedule's fixed identifier shows the stored task.
TEST_F(VentanaTareas, TareaYaGuardadaNoSeSobrescribe)
{
    tarea(con(), "TAR_SUM", "A", kEva, kEva);
    NARO_FR_TAREAS* fija = abre({"TAR_SUM", "TAR", "SUM", false, {}});
    EXPECT_EQ(fija->TB_DESCRIPCION->toPlainText(), "Hacer TAR_SUM");
    EXPECT_EQ(fija->TB_CREADA_POR->text(), "EV");
    fija->Descargar();

    NARO_FR_TAREAS* w = abre({"TAR_SUM", "TAR", "MENU", true, {}});
    w->CBB_USUARIOS->selectByKey(kAna);
    w->TB_DESCRIPCION->setPlainText("otra cosa");
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Tarea encontrada"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(columna("TAR_SUM", "DESCRIPCION").toString(), "Hacer TAR_SUM");
}

// Two identifiers asked for in the same second, in one session or in two, are never the same.
TEST_F(VentanaTareas, IdentificadoresNuevosNoSeRepiten)
{
    QSet<QString> vistos;
    for (int i = 0; i < 20; ++i)
        vistos.insert(Nuevo_Id_Tarea("TAR_"));
    EXPECT_EQ(vistos.size(), 20);
    for (const QString& id : vistos)
        EXPECT_TRUE(id.startsWith("TAR_")) << id.toStdString();
    Conexion otra = con().otra();
    const long long deOtra = identificadores::siguienteNumero(otra, QStringLiteral("PRO_TAREAS#9901"));
    const QString siguiente = Nuevo_Id_Tarea("TAR_");
    EXPECT_FALSE(siguiente.endsWith("-" + QString::number(deOtra)));
    EXPECT_TRUE(siguiente.endsWith("-" + QString::number(deOtra + 1))) << siguiente.toStdString();
}

// Emptied texts are stored empty; a missing assignee and description are both named in one message and
// nothing is written.
TEST_F(VentanaTareas, CamposVaciadosYObligatorios)
{
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, DESCRIPCION, CODIGO, NOMBRE, REFERENCIA, RESOLUCION, "
        "ESTADO, ASIGNADA_A, CREADA_POR) VALUES (?, 'TAR_V', 'd', 'C1', 'N1', 'R1', 'res', 'A', ?, ?)",
        {kProyecto, kAna, kAna});
    NARO_FR_TAREAS* w = abre({"TAR_V", "TAR", {}, false, {}});
    for (QLineEdit* t : {w->TB_CODIGO, w->TB_NOMBRE, w->TB_REFERENCIA})
        t->clear();
    w->TB_RESOLUCION->clear();
    w->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    for (const char* c : {"CODIGO", "NOMBRE", "REFERENCIA", "RESOLUCION"}) {
        EXPECT_FALSE(columna("TAR_V", c).isNull()) << c;
        EXPECT_EQ(columna("TAR_V", c).toString(), "") << c;
    }

    NARO_FR_TAREAS* n = abre({Nuevo_Id_Tarea("TAR_"), "TAR", "MENU", true, {}});
    n->TB_NOMBRE->setText("sin nada más");
    n->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Existen campos obligatorios que tiene que rellenar antes de grabar una tarea.\r\n\r\n"
                          "El campo 'ASIGNADA A' es obligatorio\r\nEl campo 'DESCRIPCION' es obligatorio\r\n"});
    EXPECT_EQ(mensajes::mostrados().front().icono, Icono::Critico);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(contarFilas("PRO_TAREAS", "PROYECTO = 9901"), 1);
}

// "Ref.P/T:" and "Titulo:" take no more than their columns hold: a 120-character reference typed or pasted
// is cut at the column's 100, and the task saves instead of meeting the server's refusal.
TEST_F(VentanaTareas, TextosNoPasanDeSuColumna)
{
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, DESCRIPCION, CODIGO, NOMBRE, REFERENCIA, RESOLUCION, "
        "ESTADO, ASIGNADA_A, CREADA_POR) VALUES (?, 'TAR_L', 'd', 'C1', 'N1', 'R1', 'res', 'A', ?, ?)",
        {kProyecto, kAna, kAna});
    NARO_FR_TAREAS* w = abre({"TAR_L", "TAR", {}, false, {}});
    EXPECT_EQ(w->TB_CODIGO->maxLength(), 100);
    EXPECT_EQ(w->TB_REFERENCIA->maxLength(), 100);
    EXPECT_EQ(w->TB_NOMBRE->maxLength(), 255);
    w->TB_CODIGO->setFocus();
    w->TB_CODIGO->selectAll();
    w->TB_CODIGO->insert(QString(120, 'r'));
    w->TB_NOMBRE->setText(QString(300, 't'));
    w->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(" | ").toStdString();
    EXPECT_EQ(columna("TAR_L", "CODIGO").toString(), QString(100, 'r'));
    EXPECT_EQ(columna("TAR_L", "NOMBRE").toString(), QString(255, 't'));
}

// The two dates decide the state; a closing date without a done date is asked about first, and its
// closer is the user who set it.
TEST_F(VentanaTareas, FechasDecidenElEstado)
{
    struct Caso {
        bool realizada;
        bool cierre;
        const char* estado;
        bool cerradaPorAna;
    };
    const Caso casos[] = {
        {false, false, "A", false}, {true, false, "R", false}, {false, true, "C", true}, {true, true, "C", true}};
    int n = 0;
    for (const Caso& c : casos) {
        const QString id = QStringLiteral("TAR_F%1").arg(++n);
        tarea(con(), id, "A", kAna, kAna);
        NARO_FR_TAREAS* w = abre({id, "TAR", {}, false, {}});
        w->TB_NOMBRE->setText("cambio");
        if (c.realizada) {
            w->TB_FECHA_REALIZADA->marca()->setChecked(true);
            EXPECT_FALSE(w->TB_RESOLUCION->isEnabled());
        }
        if (c.cierre) {
            if (!c.realizada)
                mensajes::responder(Boton::Si);
            w->TB_FECHA_CIERRE->marca()->setChecked(true);
            EXPECT_EQ(w->TB_CERRADA_POR->text(), "AN");
            EXPECT_FALSE(w->TB_FECHA_REALIZADA->isEnabled());
        }
        EXPECT_EQ(mensajes::mostrados().size(), c.cierre && !c.realizada ? 1 : 0);
        mensajes::limpiar();
        w->CB_GRABAR->click();
        EXPECT_EQ(columna(id, "ESTADO").toString(), c.estado) << id.toStdString();
        EXPECT_EQ(columna(id, "FECHA_REALIZADA").isNull(), !c.realizada);
        EXPECT_EQ(columna(id, "FECHA_CIERRE").isNull(), !c.cierre);
        EXPECT_EQ(columna(id, "CERRADA_POR").toString(), c.cerradaPorAna ? kAna : "");
    }
    // Closing without the done date, answered No: nothing closes and the window has a change to save.
    tarea(con(), "TAR_NO", "A", kAna, kAna);
    NARO_FR_TAREAS* w = abre({"TAR_NO", "TAR", {}, false, {}});
    mensajes::responder(Boton::No);
    w->TB_FECHA_CIERRE->marca()->setChecked(true);
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_FALSE(w->TB_FECHA_CIERRE->fecha().isValid());
    EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());
}

// Asked to show another task with unsaved changes, the window asks; No keeps what the user typed for
// the first task, Yes loads the other one, and a save then writes only the other task.
TEST_F(VentanaTareas, OtraTareaEnLaMismaVentanaSeCarga)
{
    tarea(con(), "TAR_1", "A", kAna, kAna);
    tarea(con(), "TAR_2", "A", kEva, kEva);
    NARO_FR_TAREAS* w = abre({"TAR_1", "TAR", {}, false, {}});
    w->TB_DESCRIPCION->setPlainText("escrito para la 1");
    mensajes::responder(Boton::No);
    w->Abrir_Tarea({"TAR_2", "TAR", {}, false, {}});
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(w->windowTitle(), "Tarea: Hacer TAR_1");
    EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), "escrito para la 1");

    mensajes::limpiar();
    w->Abrir_Tarea({"TAR_1", "TAR", {}, false, {}});
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), "escrito para la 1") << "the same task keeps what was typed";
    mensajes::responder(Boton::Si);
    w->Abrir_Tarea({"TAR_2", "TAR", {}, false, {}});
    EXPECT_EQ(w->windowTitle(), "Tarea: Hacer TAR_2");
    EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), "Hacer TAR_2");
    EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
    w->TB_NOMBRE->setText("título de la 2");
    w->CB_GRABAR->click();
    EXPECT_EQ(columna("TAR_1", "DESCRIPCION").toString(), "Hacer TAR_1");
    EXPECT_EQ(columna("TAR_2", "DESCRIPCION").toString(), "Hacer TAR_2");
    EXPECT_EQ(columna("TAR_2", "NOMBRE").toString(), "título de la 2");
}

// Kinds: a work-program task shows its program and keeps its text and key; a kind the window does not
// take is refused and the window goes; a modal opener of a refused kind is not left waiting.
TEST_F(VentanaTareas, TiposDeTarea)
{
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, NOMBRE, PROGRAMA, DESCRIPCION, ESTADO, ASIGNADA_A, "
        "CREADA_POR, PENDIENTE_OK) VALUES (?, 'TAR(P1&004)', 'G1&P1&004', 'G1&P1&004', 'Procedimiento', "
        "'A', ?, ?, 0)",
        {kProyecto, kAna, kAna});
    NARO_FR_TAREAS* w = abre({"TAR(P1&004)", "PRO", {}, false, {}});
    EXPECT_EQ(w->windowTitle(), "Tarea: Procedimiento") << "never the program's key";
    EXPECT_TRUE(w->TB_PROGRAMA->isVisible());
    EXPECT_FALSE(w->TB_DESCRIPCION->isEnabled());
    w->TB_RESOLUCION->setPlainText("hecho");
    w->CB_GRABAR->click();
    EXPECT_EQ(columna("TAR(P1&004)", "PROGRAMA").toString(), "G1&P1&004");
    EXPECT_EQ(columna("TAR(P1&004)", "RESOLUCION").toString(), "hecho");
    EXPECT_EQ(columna("TAR(P1&004)", "PENDIENTE_OK").toInt(), 0);

    NARO_FR_TAREAS* r = abre({"RIE_1", "RIE", {}, false, {}});
    const QPointer<NARO_FR_TAREAS> vivo(r);
    EXPECT_EQ(mensajes::textos(), QStringList{"Error en tipo de tarea: (RIE)"});
    EXPECT_FALSE(vivo && vivo->isVisible());
    mensajes::limpiar();
    EXPECT_TRUE(Abre_Tarea_Modal({"CTR_1", "CTR", {}, false, {}}, nullptr));
    EXPECT_EQ(mensajes::textos(), QStringList{"Error en tipo de tarea: (CTR)"});
}

// A task of a shipped work program as its generation leaves it, the program's key as its name and program:
// the window names it with the words of the program's task list (the program by its title, the procedure by
// its block), never by the key. Saved unchanged or with another field changed, the key stays as stored, so
// the list (and the program, by its key) still know the task.
TEST_F(VentanaTareas, TareaDeProgramaConLasPalabrasDeSuLista)
{
    const QString clave = "G_PRO_VELMO&PT_TESORERIA&011";
    const QString id = "TAR(" + clave + ")";
    const QString texto = "Obtener las conciliaciones bancarias al cierre";
    con().ejecuta(
        "INSERT INTO PRO_TAREAS (PROYECTO, ID, CREADA_POR, FECHA_APERTURA, ASIGNADA_A, PRIORIDAD, ESTADO, NOMBRE, "
        "DESCRIPCION, CERRADA_POR, RESOLUCION, CODIGO, PROGRAMA, REFERENCIA, PENDIENTE_OK) "
        "VALUES (?, ?, ?, '2026-01-10', '', 'M', 'A', ?, ?, '', '', '', ?, '', 0)",
        {kProyecto, id, kAna, clave, texto, clave});
    // The row as the program's task list shows it.
    const auto enLaLista = [&] {
        tareas::FiltrosLista f;
        f.modo = "PRO";
        f.grupoPrograma = "G_PRO_VELMO";
        f.idPrograma = "PT_TESORERIA";
        Recordset rs = tareas::consultaLista(con(), G_Proyecto.ID, f, tareas::asignadosVisibles(G_Proyecto.Usuarios, 5));
        const QVector<tareas::FilaLista> filas = tareas::filasLista(con(), rs, false, "PRO");
        return filas.size() == 1 && filas[0].id == id ? filas[0] : tareas::FilaLista{};
    };
    const tareas::FilaLista fila = enLaLista();
    ASSERT_TRUE(fila.nombre.startsWith("Programa de trabajo")) << fila.nombre.toStdString();
    ASSERT_FALSE(fila.bloque.isEmpty());

    struct Caso {
        const char* que;
        bool cambia;
    };
    for (const Caso c : {Caso{"sin cambios", false}, Caso{"con asignado y resolución", true}}) {
        SCOPED_TRACE(c.que);
        NARO_FR_TAREAS* w = abre({id, "PRO", {}, false, {}});
        const QPointer<NARO_FR_TAREAS> vivo(w);
        EXPECT_EQ(w->TB_NOMBRE->text(), fila.nombre);
        EXPECT_TRUE(w->TB_NOMBRE->isReadOnly()) << "the title is the library's";
        EXPECT_EQ(w->TB_PROGRAMA->toPlainText(), fila.nombre + "\n" + fila.bloque.trimmed());
        EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), texto);
        EXPECT_EQ(w->windowTitle(), "Tarea: " + texto);
        for (const QString& visto : {w->windowTitle(), w->TB_NOMBRE->text(), w->TB_PROGRAMA->toPlainText()})
            for (const char* interno : {"PT_TESORERIA", "G_PRO", "011", "&"})
                EXPECT_FALSE(visto.contains(interno)) << visto.toStdString();
        if (c.cambia) {
            ASSERT_TRUE(w->CBB_USUARIOS->selectByKey(kLuis));
            w->TB_RESOLUCION->setPlainText("Conciliaciones obtenidas");
        }
        w->CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        EXPECT_EQ(vivo && vivo->isVisible(), !c.cambia) << "only a save that wrote closes the window";
        if (vivo)
            vivo->Descargar();
        EXPECT_EQ(columna(id, "NOMBRE").toString(), clave);
        EXPECT_EQ(columna(id, "PROGRAMA").toString(), clave);
        EXPECT_EQ(enLaLista().nombre, fila.nombre);
    }
    EXPECT_EQ(columna(id, "RESOLUCION").toString(), "Conciliaciones obtenidas");
    EXPECT_EQ(columna(id, "ASIGNADA_A").toString(), kLuis);
}

// Shown on its own, the window opens whole and centred over the main window, not at the screen's corner.
TEST_F(VentanaTareas, SeAbreCentradaSobreLaVentanaPrincipal)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    principal->setGeometry(area);
    principal->show();
    tarea(con(), "TAR_1", "A", kAna, kAna);
    NARO_FR_TAREAS* w = abre({"TAR_1", "TAR", {}, false, {}});
    const QRect ficha = w->frameGeometry();
    EXPECT_TRUE(area.contains(ficha)) << ficha.x() << "," << ficha.y() << " " << ficha.width() << "x" << ficha.height();
    EXPECT_LE(std::abs(ficha.center().x() - area.center().x()), 2) << ficha.x();
    EXPECT_LE(std::abs(ficha.center().y() - area.center().y()), 2) << ficha.y();
}

// A closed task: what was asked is locked; who neither closed it nor ranks above the closer cannot
// reopen it. A copy owned by another database is never saved, and its exit asks nothing.
TEST_F(VentanaTareas, BloqueosPorEstadoYCopia)
{
    tarea(con(), "TAR_C", "C", kAna, kEva, kEva);
    NARO_FR_TAREAS* w = abre({"TAR_C", "TAR", {}, false, {}});
    for (QWidget* c : std::initializer_list<QWidget*>{w->TB_REFERENCIA, w->CBB_USUARIOS, w->TB_CODIGO, w->TB_NOMBRE,
                                                      w->TB_DESCRIPCION, w->OP_PRIORIDAD[0]})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w->TB_FECHA_CIERRE->isEnabled()) << "Eva (same level) closed it";
    EXPECT_FALSE(w->TB_FECHA_REALIZADA->isEnabled());
    EXPECT_TRUE(w->TB_RESOLUCION->isReadOnly());
    EXPECT_EQ(w->TB_CERRADA_POR->text(), "EV");
    w->Descargar();

    entra(kJefe);
    NARO_FR_TAREAS* j = abre({"TAR_C", "TAR", {}, false, {}});
    EXPECT_TRUE(j->TB_FECHA_CIERRE->isEnabled()) << "level 1 may reopen";
    j->Descargar();

    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) VALUES "
        "(?, 'TAREAS', 'TAREAS_PUNTOS', 'TAR_X', 'C')",
        {kProyecto});
    tarea(con(), "TAR_X", "A", kAna, kAna);
    NARO_FR_TAREAS* copia = abre({"TAR_X", "TAR", {}, false, {}});
    copia->TB_NOMBRE->setText("cambio");
    EXPECT_FALSE(copia->CB_GRABAR->isEnabled());
    copia->CB_SALIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    con().ejecuta("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?", {kProyecto});
}

}  // namespace

namespace {

// The refusal names who saved in between, when his account is a user's: Eva, an administrator on her own
// account, saves the task Ana (another, on hers) has open.
TEST_F(VentanaTareas, LaNegativaNombraAQuienGraboEnMedio)
{
    Conexion ana = administrador(905, "PRUTANA", "Ana");
    Conexion eva = administrador(906, "PRUTEVA", "Eva");
    const QString id = Nuevo_Id_Tarea("TAR_");
    NARO_FR_TAREAS* w = tareaDeAnaSinGrabar(ana, id);
    como(eva, [&] {
        const tareas::FilaTarea f = *tareas::leeTarea(G_Conexion, QString::number(kProyecto), id);
        tareas::EntradaTarea e;
        e.creadaPor = QStringLiteral("AN");
        e.fechaApertura = f.fechaApertura;
        e.asignadaA = f.asignadaA;
        e.descripcion = QStringLiteral("Texto de Eva");
        e.leida = f.huella;
        ASSERT_EQ(
            tareas::grabaTarea(G_Conexion, QString::number(kProyecto), id, "TAR", false, e, {kEva, "EV"}).resultado,
            tareas::Resultado::Grabada);
    });
    negativaNombraAEva(ana, w, id);
    EXPECT_EQ(w->TB_DESCRIPCION->toPlainText(), "Revisar bancos y caja");
}

// The author a refusal names is the one the server wrote: Eva's own statement that sends Ana's code as the
// task's author (with '@' and her connection number, as the column reads) is recorded under her own name.
TEST_F(VentanaTareas, LaNegativaNoNombraElAutorQueEnviaLaSentencia)
{
    Conexion ana = administrador(905, "PRUTANA", "Ana");
    Conexion eva = administrador(906, "PRUTEVA", "Eva");
    const QString id = Nuevo_Id_Tarea("TAR_");
    NARO_FR_TAREAS* w = tareaDeAnaSinGrabar(ana, id);
    for (const char* sql : {"UPDATE PRO_TAREAS SET DESCRIPCION = 'Texto de Eva', USUARIO = CONCAT('PRUTANA@', "
                            "CONNECTION_ID()) WHERE PROYECTO = ? AND ID = ?",
                            "UPDATE PRO_TAREAS SET USUARIO = 'PRUTANA@localhost' WHERE PROYECTO = ? AND ID = ?"})
        eva.ejecuta(QString::fromUtf8(sql), {kProyecto, id});
    EXPECT_EQ(columna(id, "USUARIO").toString().section(u'@', 0, 0), "PRUTEVA");
    negativaNombraAEva(ana, w, id);
}

// Two auditors on one task: the second saves over a row another session changed or deleted after the
// window read it. Nothing is written, the other's change stays, and the typed text stays on screen. Without
// that change the same road saves.
TEST_F(VentanaTareas, LoQueOtraSesionGraboNoSeSobrescribe)
{
    struct Caso {
        const char* nombre;
        std::function<void(Conexion&, const QString&)> otraSesion;
        const char* aviso;  // empty: the save goes through
    };
    const Caso casos[] = {
        {"nadie más", [](Conexion&, const QString&) {}, ""},
        // A dynamic document's save marks the tasks it links as seen: nothing of the task itself changes.
        {"un documento dinámico la da por vista",
         [](Conexion& otra, const QString& id) {
             ASSERT_EQ(otra.ejecuta("UPDATE PRO_TAREAS SET PENDIENTE_OK = 0 WHERE PROYECTO = ? AND ID IN (?) AND "
                                    "PROGRAMA IS NULL AND PENDIENTE_OK = 1",
                                    {kProyecto, id}),
                       1);
         },
         ""},
        {"otra ventana graba",
         [](Conexion& otra, const QString& id) {
             const tareas::FilaTarea f = *tareas::leeTarea(otra, QString::number(kProyecto), id);
             tareas::EntradaTarea e;
             e.creadaPor = QStringLiteral("AN");
             e.fechaApertura = f.fechaApertura;
             e.asignadaA = f.asignadaA;
             e.prioridad = f.prioridad;
             e.descripcion = QStringLiteral("Texto de Eva");
             e.leida = f.huella;
             ASSERT_EQ(
                 tareas::grabaTarea(otra, QString::number(kProyecto), id, "TAR", false, e, {kEva, "EV"}).resultado,
                 tareas::Resultado::Grabada);
         },
         "Otro usuario ha grabado cambios en esta tarea después de que usted la abriera."},
        {"el gestor la reasigna",
         [](Conexion& otra, const QString& id) {
             ASSERT_EQ(
                 tareas::aplicaFuncion(otra, QString::number(kProyecto), {id}, tareas::Funcion::Asignar, kEva, {}, {}),
                 1);
         },
         "Otro usuario ha grabado cambios en esta tarea después de que usted la abriera."},
        {"el gestor la elimina",
         [](Conexion& otra, const QString& id) {
             otra.ejecuta("DELETE FROM PRO_TAREAS WHERE ID = ? AND PROYECTO = ?", {id, kProyecto});
         },
         "Otro usuario ha borrado esta tarea después de que usted la abriera."},
    };
    Conexion otra = con().otra();
    // A column of the task; nothing once the row is gone.
    const auto celda = [](const QString& id, const char* col) {
        const Recordset rs = con().consulta(
            QStringLiteral("SELECT %1 FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?").arg(QLatin1String(col)),
            {kProyecto, id});
        return rs.Eof() ? QVariant() : rs.valor(0, 0);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        // The task as the window makes it: a new one, saved.
        const QString id = Nuevo_Id_Tarea("TAR_");
        NARO_FR_TAREAS* nueva = abre({id, "TAR", "MENU", true, {}});
        nueva->CBB_USUARIOS->selectByKey(kAna);
        nueva->TB_DESCRIPCION->setPlainText("Revisar bancos");
        nueva->CB_GRABAR->click();
        ASSERT_EQ(columna(id, "DESCRIPCION").toString(), "Revisar bancos");

        NARO_FR_TAREAS* w = abre({id, "TAR", {}, false, {}});
        w->TB_RESOLUCION->setPlainText("Conciliado al céntimo");
        c.otraSesion(otra, id);
        const QVariant antes = celda(id, "DESCRIPCION");
        w->CB_GRABAR->click();
        if (QString::fromUtf8(c.aviso).isEmpty()) {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
            EXPECT_EQ(columna(id, "RESOLUCION").toString(), "Conciliado al céntimo");
            continue;
        }
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos().front().startsWith(QString::fromUtf8(c.aviso)))
            << mensajes::textos().front().toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->TB_RESOLUCION->toPlainText(), "Conciliado al céntimo");
        EXPECT_EQ(celda(id, "DESCRIPCION"), antes);
        EXPECT_TRUE(celda(id, "RESOLUCION").toString().isEmpty());
        w->VPF_SEMAFORO.clear();
        w->Descargar();
    }
}

}  // namespace
