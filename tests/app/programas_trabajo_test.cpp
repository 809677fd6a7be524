// Work programs as an auditor uses them on a new installation: a project made from the shipped
// reference system, procedures of the shipped library marked in the work-program window, their tasks
// generated, and the program's "Ver" and "Tareas" documents opened from the main window's project tree:
// the program printed to PDF with its procedures and the state of their tasks, and the task list of the
// program.
#include "support/db/base_prueba.h"

#include "app/administrador_prueba.h"
#include "app/proyecto_guardado.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/ui/combos.h"
#include "core/usuario.h"
#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "programs/NARO_FR_LANZA_PROGRAMAS.h"
#include "projects/proyectos.h"
#include "startup/login.h"
#include "workflow/NARO_FR_GESTION_TAREAS.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include "support/texto_pdf.h"

void registrarVentanasDeLasAreas();

namespace {

class ProgramasDeTrabajo : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanasDeLasAreas();
        ASSERT_TRUE(entraComoAdministrador());
        borra();
        proyecto_ =
            guardaProyecto(con(), {9811, QStringLiteral("CLI-PT"), QStringLiteral("Ana"), QStringLiteral("Cliente"),
                                   QStringLiteral("CLIENTE PROGRAMAS SA"), QStringLiteral("AUD-PT"),
                                   QStringLiteral("PROGRAMAS"), QStringLiteral("proyecto de los programas")});
        ASSERT_GT(proyecto_, 0) << mensajes::textos().join(" | ").toStdString();
        mensajes::limpiar();
        menu_ = std::make_unique<NARO_FR_MENU>();
        // As the program's start makes it: the frame other windows find in the registry.
        WindowRegistry::instance().track(menu_.get(), QStringLiteral("NARO_FR_MENU"));
        menu_->resize(1366, 768);
        menu_->abrirExterno = [](const QUrl&) { return false; };
        menu_->MDIForm_Load();
        menu_->show();
        ASSERT_EQ(G_Proyecto.ID, QString::number(proyecto_));
        Pon_Valor_Combo(menu_->CBB_TIPOS_MENU, "5");
        menu_->Carga_Menu_Tipo();
        mensajes::limpiar();
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (w != menu_.get())
                abiertas << w;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<NARO_FR_IMPRESION*>(t))
                abiertas << t;
        for (const QPointer<QWidget>& w : abiertas)
            delete w.data();
        menu_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        borra();
        G_Usuario = {};
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }
    static void borra()
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 1");
        for (const char* t :
             {"USU_USUARIO_MENU_PROYECTO", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS", "PRO_IMPORT_EXPORT",
              "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_GRUPOS", "PRO_PROGRAMAS_SEL", "PRO_DOCUMENTOS_ABIERTOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE "
                                         "CODIGO = 'PROGRAMAS')")
                              .arg(QLatin1String(t)));
        con().ejecuta(
            "DELETE FROM PRO_TAREAS WHERE PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE CODIGO = 'PROGRAMAS')");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE CODIGO = 'PROGRAMAS'");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = 9811");
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 9811");
    }
    // The project tree's node of the document of that type and program.
    QTreeWidgetItem* documento(int tipo, const QString& programa)
    {
        Recordset rs =
            con().consulta("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND TIPO = ? AND DETALLE = ?",
                           {proyecto_, tipo, QStringLiteral("G_PRO_VELMO$") + programa});
        if (rs.Eof())
            return nullptr;
        return menu_->arbolProyecto()->node(QStringLiteral("F") + rs.Fields(0).toString());
    }
    void dobleClic(QTreeWidgetItem* n)
    {
        menu_->arbolProyecto()->setCurrentItem(n);
        menu_->Arbol_Menu_DblClick(1);
    }
    int proyecto_ = 0;
    std::unique_ptr<NARO_FR_MENU> menu_;
};

TEST_F(ProgramasDeTrabajo, MarcarGenerarYAbrirVerYTareasDesdeElArbol)
{
    auto* w = qobject_cast<NARO_FR_LANZA_PROGRAMAS*>(WindowRegistry::instance().create("NARO_FR_LANZA_PROGRAMAS"));
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_EQ(w->CBB_GRUPO->value(), "G_PRO_VELMO") << "the shipped library shows at once";
    // The first block of the treasury program, by its check box.
    int bloque = -1;
    QStringList procedimientos;
    for (int r = 0; r < w->filas().size(); ++r)
        if (w->filas()[r].id == "PT_TESORERIA" && w->filas()[r].tipo == "BLOQUE" && bloque < 0)
            bloque = r;
    ASSERT_GE(bloque, 0);
    w->item(bloque)->setCheckState(0, Qt::Checked);
    for (const programas::FilaPrograma& f : w->filas())
        if (f.marcada && f.tipo == "PROC1")
            procedimientos << f.descripcion;
    ASSERT_EQ(procedimientos.size(), 3);
    mensajes::responder(Boton::Si);
    w->CB_GENERAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"¿Generar tareas de los programas seleccionados?",
                           "Se han generado 3 tareas del programa \"Programa de trabajo: Tesorería\"."}));
    EXPECT_EQ(contarFilas("PRO_TAREAS",
                          QStringLiteral("PROYECTO = %1 AND ID LIKE 'TAR(G_PRO_VELMO&PT_TESORERIA&%'").arg(proyecto_)),
              3);

    // One task done and closed, as the task window would leave it.
    con().ejecuta(
        "UPDATE PRO_TAREAS SET CERRADA_POR = ?, ESTADO = 'C', FECHA_REALIZADA = '2026-01-20', "
        "FECHA_CIERRE = '2026-01-21', REFERENCIA = 'G.1', RESOLUCION = 'Sin incidencias' "
        "WHERE PROYECTO = ? AND ID = 'TAR(G_PRO_VELMO&PT_TESORERIA&011)'",
        {G_Usuario.ID, proyecto_});

    // "Ver" from the project tree: the program in a print window, saved as PDF.
    QTreeWidgetItem* ver = documento(4, "PT_TESORERIA");
    ASSERT_NE(ver, nullptr) << "the tree shows the program's documents after the generation";
    // The program's folder is named by the program's title, never by its code.
    ASSERT_NE(ver->parent(), nullptr);
    EXPECT_TRUE(ver->parent()->text(0).contains(QStringLiteral("Programa de trabajo: Tesorería")))
        << ver->parent()->text(0).toStdString();
    EXPECT_FALSE(ver->parent()->text(0).contains("PT_TESORERIA")) << ver->parent()->text(0).toStdString();
    dobleClic(ver);
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    ASSERT_NE(v, nullptr) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(v->trabajo().bloque().Titulo, QStringLiteral("Programa de trabajo: Tesorería"));
    EXPECT_EQ(v->trabajo().bloque().Referencia, "PTG1(1)");
    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath("programa.pdf");
    impresion::escribirPDF(v->trabajo().documento(), pdf);
    const QString contenido = prueba::textoDePdf(pdf).simplified();
    for (const QString& p : procedimientos)
        EXPECT_TRUE(contenido.contains(p.left(40).simplified())) << p.toStdString() << "\n" << contenido.toStdString();
    for (const char* esperado : {"Programa de trabajo: Tesorería", "Conciliaciones y confirmaciones", "20/01/2026",
                                 "G.1", "Sin incidencias", "CLIENTE PROGRAMAS SA"})
        EXPECT_TRUE(contenido.contains(QString::fromUtf8(esperado))) << esperado << "\n" << contenido.toStdString();
    EXPECT_FALSE(contenido.contains("rtf"));

    // "Tareas" from the project tree: the task list of the program.
    QTreeWidgetItem* tareas = documento(5, "PT_TESORERIA");
    ASSERT_NE(tareas, nullptr);
    dobleClic(tareas);
    auto* gestion =
        qobject_cast<NARO_FR_GESTION_TAREAS*>(WindowRegistry::instance().findLoaded("NARO_FR_GESTION_TAREAS"));
    ASSERT_NE(gestion, nullptr);
    EXPECT_TRUE(gestion->isVisible());
    EXPECT_EQ(gestion->MODO, "PRO");
    EXPECT_EQ(gestion->TB_TOTAL_TAREAS->text(), "3");
}

}  // namespace

namespace {

// The whole screen as the user sees it, with ImageMagick's own capture of the X server.
void capturaPantalla(const QString& nombre)
{
    QApplication::processEvents();
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    QDir().mkpath(carpeta);
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", carpeta + "/" + nombre}), 0) << nombre.toStdString();
}

// A real click of the X server's mouse at a point of a widget.
void clic(QWidget* w, QPoint p)
{
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->isVisible() && w->window()->isActiveWindow(); }, 5000));
    QApplication::processEvents();
    const QPoint g = w->mapToGlobal(p);
    ASSERT_EQ(QProcess::execute("xdotool",
                                {"mousemove", "--sync", QString::number(g.x()), QString::number(g.y()), "click", "1"}),
              0);
}

QTreeWidgetItem* nodoConTexto(NARO_FR_MENU& w, const QString& texto, int* indice)
{
    for (int i = 0; i < static_cast<int>(w.Arbol_Menu.size()); ++i)
        for (int n = 1; n <= w.Arbol_Menu[i]->nodeCount(); ++n)
            if (w.Arbol_Menu[i]->nodeAt(n)->text(0) == texto) {
                *indice = i;
                return w.Arbol_Menu[i]->nodeAt(n);
            }
    return nullptr;
}

}  // namespace

// On a real X server with a window manager at 1366x768 (scripts/capturas with this program): the
// work-program window opened from its menu entry, a procedure marked with the mouse, its task generated,
// and the program's "Ver" and "Tareas" opened from the project tree; each screen is captured to
// $VELMO_CAPTURAS and every window must lie within the screen.
TEST_F(ProgramasDeTrabajo, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only under scripts/capturas";
    NARO_FR_MENU& m = *menu_;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    const QRect pantalla = m.screen()->availableGeometry();
    Pon_Valor_Combo(m.CBB_TIPOS_MENU, "1");
    m.Carga_Menu_Tipo();
    // The button "Tareas" of the menu, then its entry "Programas de trabajo", with the mouse.
    int boton = -1;
    for (int i = 1; i <= m.Num_Menus_Nivel_1; ++i)
        if (m.CB_MENU[i]->text() == QStringLiteral("Tareas"))
            boton = i;
    ASSERT_GT(boton, 0);
    clic(m.CB_MENU[boton], m.CB_MENU[boton]->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.Arbol_Menu[boton]->isVisible(); }, 5000));
    int indice = -1;
    QTreeWidgetItem* entrada = nodoConTexto(m, QStringLiteral("Programas de trabajo"), &indice);

    ASSERT_NE(entrada, nullptr) << "the menu offers the work programs";
    Tree* arbolMenu = m.Arbol_Menu[indice];
    clic(arbolMenu->viewport(), arbolMenu->visualItemRect(entrada).center());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WindowRegistry::instance().findLoaded("NARO_FR_LANZA_PROGRAMAS") != nullptr; }, 5000));
    auto* w = qobject_cast<NARO_FR_LANZA_PROGRAMAS*>(WindowRegistry::instance().findLoaded("NARO_FR_LANZA_PROGRAMAS"));
    ASSERT_NE(w, nullptr) << mensajes::textos().join("|").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(pantalla.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    for (QPushButton* b : {w->CB_GENERAR, w->CB_ELIMINAR, w->CB_LANZAR, w->CB_SALIR})
        EXPECT_TRUE(pantalla.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();

    // The mark of the first procedure, clicked with the mouse.
    int r = 0;
    while (r < w->filas().size() && w->filas()[r].tipo != "PROC1")
        ++r;
    QTreeWidgetItem* it = w->item(r);
    w->GRD_Programas->scrollToItem(it);
    // The check box where the style draws it in the mark's cell.
    QStyleOptionViewItem opcion;
    opcion.initFrom(w->GRD_Programas);
    opcion.rect = w->GRD_Programas->visualItemRect(it);
    opcion.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect caja =
        w->GRD_Programas->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, w->GRD_Programas);
    clic(w->GRD_Programas->viewport(), caja.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return it->checkState(0) == Qt::Checked; }, 5000));
    ASSERT_EQ(it->checkState(0), Qt::Checked) << caja.x() << "," << caja.y();
    capturaPantalla("programas_marcados.png");

    mensajes::responder(Boton::Si);
    clic(w->CB_GENERAR, w->CB_GENERAR->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return contarFilas("PRO_TAREAS", QStringLiteral("PROYECTO = %1").arg(proyecto_)) == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->item(r) && w->item(r)->background(0).style() != Qt::NoBrush; }, 5000));
    capturaPantalla("programas_generados.png");

    Pon_Valor_Combo(m.CBB_TIPOS_MENU, "5");
    m.Carga_Menu_Tipo();
    QTreeWidgetItem* ver = documento(4, w->filas()[r].id);
    ASSERT_NE(ver, nullptr);
    m.arbolProyecto()->scrollToItem(ver);
    capturaPantalla("arbol_con_programa.png");
    dobleClic(ver);
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pantalla.contains(v->frameGeometry()); }, 10000));
    capturaPantalla("programa_ver.png");
    v->close();

    dobleClic(documento(5, w->filas()[r].id));
    QWidget* gestion = WindowRegistry::instance().findLoaded("NARO_FR_GESTION_TAREAS");
    ASSERT_NE(gestion, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gestion));
    capturaPantalla("programa_tareas.png");
}
