// A new administrator's first session, clicked through: every entry of the shipped menu and every toolbar
// button and list entry, once each, through the main window's own dispatch with every area's windows
// registered as the program registers them. Each click must either show a window or say something: a
// crash, an error that escapes, or a click that does nothing at all fails the walk. The entries whose
// window this build does not have are listed, and must say so in the one sentence users get.
#include "support/db/base_prueba.h"

#include "admin/usuarios.h"
#include "app/administrador_prueba.h"
#include "app/auditor_prueba.h"
#include "app/nombres_internos.h"
#include "app/proyecto_guardado.h"
#include "core/catalogo_columnas.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/captura.h"
#include "core/ui/combos.h"
#include "core/ui/ventana.h"
#include "core/usuario.h"
#include "mainwin/NARO_FR_MENU.h"
#include "mainwin/entrega_documentos.h"
#include "mainwin/menus.h"
#include "mainwin/proyecto_actual.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/NARO_FR_GESTION_PROYECTOS.h"
#include "projects/borrado_proyecto.h"
#include "projects/proyectos.h"
#include "startup/login.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

void registrarVentanasDeLasAreas();

namespace {

enum class Efecto { Ventana, NoDisponible, Mensaje, Silencio, Fallo };

const char* nombreEfecto(Efecto e)
{
    switch (e) {
        case Efecto::Ventana:
            return "ventana";
        case Efecto::NoDisponible:
            return "no disponible";
        case Efecto::Mensaje:
            return "mensaje";
        case Efecto::Silencio:
            return "NADA";
        case Efecto::Fallo:
            return "FALLO";
    }
    return "";
}

struct Resultado {
    QString donde;
    QString formulario;
    Efecto efecto = Efecto::Silencio;
    QString detalle{};
    QStringList internos{};  // program names the windows it showed put in front of the user
};

void compruebaRecorrido(const QList<Resultado>& resultados);

class Recorrido : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanasDeLasAreas();
        // The shipped administrator, as the login reads him.
        ASSERT_TRUE(entraComoAdministrador());
        captura::ponProgramaCorreo(QStringLiteral("/nonexistent/xdg-email"));
        // The mail button's picture goes to the export folder, which is the walk's own.
        exportacionAnterior_ = G_Path_Exportacion;
        G_Path_Exportacion = exportacion_.path() + QLatin1Char('/');
        // Modal dialogues that a window opens on its own are closed as soon as they show, and counted as
        // the window the click opened.
        vigia_.setInterval(20);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                internosModales_ << nombres_internos::en(m);
                modales_ << (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                       : m->objectName());
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        vigia_.start();
    }
    void TearDown() override
    {
        vigia_.stop();
        cierraTodo();
        menu_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A walk as an ordinary user leaves the user's own connection in place of the administrator's.
        if (!G_Conexion.abierta() || comoUsuario_) {
            G_Conexion.cerrar();
            G_Conexion.abrir(parametrosServidor(nombreBase()));
        }
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (1, ?)", {kAuditor});
        // What a project of the walk left: the project's own rows, the project and its client and auditor.
        const Recordset proyectos = con().consulta("SELECT ID FROM USU_PROYECTOS WHERE CODIGO LIKE 'RECORRIDO%'");
        for (int i = 0; i < proyectos.RecordCount(); ++i)
            for (const char* t : {"USU_USUARIO_MENU_PROYECTO", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS",
                                  "PRO_IMPORT_EXPORT", "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_GRUPOS"})
                con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE "
                                             "CODIGO LIKE 'RECORRIDO%')")
                                  .arg(QLatin1String(t)));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE CODIGO LIKE 'RECORRIDO%'");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID IN (9801, 9802, 9811, 9812)");
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID IN (9801, 9802, 9811, 9812)");
        if (comoUsuario_) {
            quitarCuenta(usuarios::cuentaDe(kCodigoAuditor));
            con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {kAuditor});
            con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {kAuditor});
        }
        G_Usuario = {};
        G_Path_Exportacion = exportacionAnterior_;
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }

    // Every window but the frame goes, whatever it holds, so that each click starts from the same place.
    void cierraTodo()
    {
        WindowRegistry& r = WindowRegistry::instance();
        for (QWidget* w : r.loadedWindows())
            if (w != menu_.get())
                r.unload(w);
        QList<QPointer<QWidget>> sueltas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu_.get() && w->isVisible() && !qobject_cast<QMenu*>(w))
                sueltas << w;
        for (const auto& w : sueltas)
            if (w)
                w->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QSet<QWidget*> visibles() const
    {
        QSet<QWidget*> s;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w))
                s.insert(w);
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (w->isVisible())
                s.insert(w);
        return s;
    }

    // One click: what it showed, said, or failed with.
    Resultado pulsa(const QString& donde, const QString& formulario, const std::function<void()>& clic)
    {
        Resultado res{donde, formulario};
        cierraTodo();
        mensajes::limpiar();
        modales_.clear();
        internosModales_.clear();
        const QSet<QWidget*> antes = visibles();
        try {
            clic();
            QApplication::processEvents();
        } catch (const Abortar&) {
            res.efecto = Efecto::Fallo;
            res.detalle = QStringLiteral("Abortar");
        } catch (const FinDelPrograma&) {
            res.efecto = Efecto::Fallo;
            res.detalle = QStringLiteral("fin del programa");
        } catch (const std::exception& e) {
            res.efecto = Efecto::Fallo;
            res.detalle = QString::fromUtf8(e.what());
        }
        const QStringList textos = mensajes::textos();
        if (res.efecto == Efecto::Fallo) {
            res.detalle += QStringLiteral(" | ") + textos.join(QStringLiteral(" | "));
            return res;
        }
        QStringList nuevas = modales_;
        res.internos = internosModales_;
        for (QWidget* w : visibles() - antes) {
            nuevas << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
            res.internos << nombres_internos::en(w);
        }
        captura(donde);
        const bool noDisponible =
            !textos.isEmpty() && textos.first().contains(QStringLiteral("no está disponible en esta versión de VELMO"));
        // The error handler's dialogue is a failure, even when the walk's answer let the program go on.
        const bool errorSql = std::any_of(textos.cbegin(), textos.cend(), [](const QString& t) {
            return t.startsWith(QStringLiteral("Error Nº : ("));
        });
        if (errorSql)
            res.efecto = Efecto::Fallo;
        else if (noDisponible)
            res.efecto = Efecto::NoDisponible;
        else if (!nuevas.isEmpty())
            res.efecto = Efecto::Ventana;
        else if (!textos.isEmpty())
            res.efecto = Efecto::Mensaje;
        res.detalle = (nuevas + textos).join(QStringLiteral(" | ")).left(300);
        return res;
    }

    // With VELMO_CAPTURAS naming a folder, a picture of the frame after each click, to look at.
    void captura(const QString& donde)
    {
        const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
        if (carpeta.isEmpty() || !menu_)
            return;
        QString nombre = donde;
        nombre.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        menu_->grab().save(
            QDir(carpeta).filePath(QStringLiteral("%1_%2.png").arg(++capturas_, 2, 10, QLatin1Char('0')).arg(nombre)));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu_.get() && w->isVisible() && !qobject_cast<QMenu*>(w))
                w->grab().save(QDir(carpeta).filePath(QStringLiteral("%1_%2_%3.png")
                                                          .arg(capturas_, 2, 10, QLatin1Char('0'))
                                                          .arg(nombre, w->objectName())));
    }

    // Every shipped menu entry the user's menu shows, every toolbar button and every entry of the
    // toolbar's lists, clicked once each.
    void recorre(NARO_FR_MENU& w, QList<Resultado>& resultados)
    {
        // The menu: every type, every button, every entry that names a window.
        QStringList tipos;
        for (int t = 0; t < w.CBB_TIPOS_MENU->rows(); ++t)
            tipos << w.CBB_TIPOS_MENU->cell(t, 0);
        ASSERT_FALSE(tipos.isEmpty());
        QSet<QString> vistos;
        for (const QString& tipo : tipos) {
            Pon_Valor_Combo(w.CBB_TIPOS_MENU, tipo);
            w.Carga_Menu_Tipo();
            for (int b = 1; b <= w.Num_Menus_Nivel_1; ++b) {
                w.CB_MENU_Click(b);
                Tree* arbol = w.Arbol_Menu[b];
                const QString boton = w.CB_MENU[b]->text();
                QStringList claves;
                for (int n = 1; n <= arbol->nodeCount(); ++n)
                    claves << Tree::key(arbol->nodeAt(n));
                for (const QString& clave : claves) {
                    const auto destino = menus::destino(clave);
                    if (!destino || !destino->formulario || vistos.contains(clave))
                        continue;
                    vistos.insert(clave);
                    QTreeWidgetItem* nodo = arbol->node(clave);
                    ASSERT_NE(nodo, nullptr);
                    resultados << pulsa(boton + " / " + nodo->text(0), *destino->formulario, [&] {
                        w.CB_MENU_Click(b);
                        emit arbol->itemClicked(arbol->node(clave), 0);
                    });
                }
            }
        }
        if (!comoUsuario_) {
            const long entradas = contarFilas("APP_MENUS", "FORMULARIO IS NOT NULL AND NIVEL >= 2");
            EXPECT_EQ(vistos.size(), entradas) << "shipped entries the administrator's menu does not show";
        }

        // The toolbar's own buttons.
        const std::pair<const char*, QAbstractButton*> botones[] = {
            {"Añadir una tarea", w.CB_TAREAS},
            {"Añadir un punto", w.CB_PUNTOS},
            {"Parámetros", w.CB_PARAMETROS},
            {"Correo", w.CB_EMAIL},
            {"Ayuda", w.CB_Ayuda},
            {"Usuario", w.CB_CLAVE},
            {"Cliente", w.CB_CLIENTE},
        };
        for (const auto& [nombre, boton] : botones)
            resultados << pulsa(QStringLiteral("Barra / ") + QString::fromUtf8(nombre), QString(),
                                [b = boton] { b->click(); });

        // The toolbar's lists, each entry as the list offers it (a disabled entry cannot be clicked).
        for (QToolButton* lista : {w.BN_NUMEROS, w.CB_VARIOS}) {
            QMenu* menu = lista->menu();
            ASSERT_NE(menu, nullptr);
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const QString donde = lista->objectName() + " / " + a->text();
                if (!a->isEnabled()) {
                    resultados << Resultado{donde, QString(), Efecto::Mensaje, QStringLiteral("(desactivada)")};
                    continue;
                }
                resultados << pulsa(donde, QString(), [a] { a->trigger(); });
            }
        }
    }

    // A project of the shipped administrator's, saved as the project window saves one.
    int creaProyecto()
    {
        return guardaProyecto(con(), {9801, QStringLiteral("CLI-R"), QStringLiteral("Ana"), QStringLiteral("Cliente"),
                                      QStringLiteral("CLIENTE SA"), QStringLiteral("AUD-R"),
                                      QStringLiteral("RECORRIDO"), QStringLiteral("proyecto del recorrido")});
    }

    // An auditor of the shipped profile, made as the users window saves one, alone in the team of a
    // project of his (the walk's) and out of another's; the session then goes on as him, on his own
    // account, as his login leaves it. Returns the id of his project.
    int entraComoAuditor()
    {
        comoUsuario_ = true;
        quitarCuenta(usuarios::cuentaDe(QString::fromLatin1(kCodigoAuditor)));  // left by a run cut short
        const CLS_USUARIO administrador = G_Usuario;
        G_Usuario =
            altaAuditor(con(), kAuditor, QString::fromLatin1(kCodigoAuditor), QString::fromLatin1(kClaveAuditor));
        const int suyo = creaProyecto();
        const CLS_USUARIO auditor = G_Usuario;
        G_Usuario = administrador;
        ajeno_ =
            guardaProyecto(con(), {9802, QStringLiteral("CLI-A"), QStringLiteral("Luis"), QStringLiteral("Cliente"),
                                   QStringLiteral("OTRO CLIENTE SA"), QStringLiteral("AUD-A"),
                                   QStringLiteral("RECORRIDO-AJENO"), QStringLiteral("proyecto de otro equipo")});
        G_Usuario = auditor;
        G_Conexion.cerrar();
        G_Conexion.abrir(Parametros_Conexion(servidor(), {}, G_Usuario.Codigo_Real, G_Usuario.Password, nombreBase()));
        Lee_Parametros_Aplicacion();
        return suyo;
    }

    // The walk with project `id` open: the main window opens it at its start.
    void recorreConProyecto(int id)
    {
        mensajes::limpiar();
        NARO_FR_MENU& w = abrir();
        ASSERT_EQ(G_Proyecto.ID, QString::number(id));
        QList<Resultado> resultados;
        recorre(w, resultados);
        compruebaRecorrido(resultados);
    }

    // Clicks the entry of the menu type shown whose caption is `texto`; false when no button holds it.
    static bool pulsaEntrada(NARO_FR_MENU& w, const QString& texto)
    {
        for (int b = 1; b <= w.Num_Menus_Nivel_1; ++b) {
            w.CB_MENU_Click(b);
            Tree* arbol = w.Arbol_Menu[b];
            for (int n = 1; n <= arbol->nodeCount(); ++n)
                if (arbol->nodeAt(n)->text(0) == texto) {
                    emit arbol->itemClicked(arbol->nodeAt(n), 0);
                    QApplication::processEvents();
                    return true;
                }
        }
        return false;
    }

    NARO_FR_MENU& abrir()
    {
        menu_ = std::make_unique<NARO_FR_MENU>();
        menu_->resize(1366, 768);
        menu_->abrirExterno = [](const QUrl&) { return false; };  // no desktop programs in the walk
        menu_->MDIForm_Load();
        menu_->show();
        return *menu_;
    }

    static constexpr int kAuditor = 9802;
    static constexpr const char* kCodigoAuditor = "PRUEVA";
    static constexpr const char* kClaveAuditor = "Eva.Clave1";
    bool comoUsuario_ = false;
    int ajeno_ = 0;  // the project whose team the auditor is not in

    std::unique_ptr<NARO_FR_MENU> menu_;
    QTimer vigia_;
    QStringList modales_;
    QStringList internosModales_;
    int capturas_ = 0;
    QTemporaryDir exportacion_;
    QString exportacionAnterior_;
};

QString informe(const QList<Resultado>& resultados)
{
    QString s;
    for (const Resultado& r : resultados)
        s += QStringLiteral("%1 [%2] -> %3: %4\n")
                 .arg(r.donde, r.formulario, QString::fromLatin1(nombreEfecto(r.efecto)), r.detalle);
    return s;
}

// Every click of the walk showed a window or said something, and nothing failed; a window this build
// does not have is named in the one sentence users get.
void compruebaRecorrido(const QList<Resultado>& resultados)
{
    const QString texto = informe(resultados);
    std::printf("%s", texto.toStdString().c_str());
    for (const Resultado& r : resultados) {
        SCOPED_TRACE(r.donde.toStdString());
        EXPECT_NE(r.efecto, Efecto::Fallo) << r.detalle.toStdString();
        // The client button only reloads the menu types of the project, which shows nothing new.
        if (r.donde != QStringLiteral("Barra / Cliente")) {
            EXPECT_NE(r.efecto, Efecto::Silencio) << "the click did nothing";
        }
        // Titles, captions and lists' headers in the users' words, never a table's, field's or form's name.
        EXPECT_TRUE(r.internos.isEmpty()) << r.internos.join(QStringLiteral(" | ")).toStdString();
        // One clear sentence, naming the entry, and nothing else.
        if (r.efecto == Efecto::NoDisponible) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^La función «[^»]+» no está disponible en esta versión de "
                                                          "VELMO\\.$"))
                            .match(r.detalle)
                            .hasMatch())
                << r.detalle.toStdString();
        }
    }
}

TEST_F(Recorrido, CadaEntradaDelMenuYDeLaBarraResponde)
{
    QList<Resultado> resultados;
    recorre(abrir(), resultados);
    compruebaRecorrido(resultados);
}

// The same walk with a project open: the windows that work on the open project get one.
TEST_F(Recorrido, ConUnProyectoAbierto)
{
    const int id = creaProyecto();
    ASSERT_GT(id, 0) << mensajes::textos().join(" | ").toStdString();
    recorreConProyecto(id);
}

// The same walk as an auditor of the project's team, on his own account: the server shows him his
// projects' rows alone, and no window may meet that as an error.
TEST_F(Recorrido, ComoAuditorDelEquipo)
{
    const int id = entraComoAuditor();
    ASSERT_GT(id, 0);
    ASSERT_GT(ajeno_, 0);
    recorreConProyecto(id);
}

// Another team's project: its header is in the auditor's project management list, its rows are not his
// to reach. Deleting it or saving its details is refused in words, and nothing of it changes.
TEST_F(Recorrido, ComoAuditorNoTocaElProyectoDeOtroEquipo)
{
    entraComoAuditor();
    registrarVentanasDeLasAreas();
    Conexion admin;
    admin.abrir(parametrosServidor(nombreBase()));
    admin.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
        "VALUES (1990001, ?, 2025, 1, '430', 10.25)",
        {ajeno_});
    const auto intacto = [&] {
        const Recordset r = admin.consulta(
            "SELECT (SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = ? AND USUARIOS_PERMITIDOS = '1'), "
            "(SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID = 1990001 AND ID_PROYECTO = ?)",
            {ajeno_, ajeno_});
        return r.valor(0, 0).toInt() == 1 && r.valor(0, 1).toInt() == 1;
    };
    ASSERT_TRUE(intacto());
    EXPECT_FALSE(proyecto_actual::esMiembro(kAuditor, ajeno_));

    // Deleted from the project management list, answering Yes to every question.
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    EXPECT_FALSE(borrado_proyecto::Borra_Proyecto(G_Conexion, ajeno_));
    EXPECT_EQ(mensajes::textos(), QStringList{kProyectoDeOtroEquipo});
    EXPECT_TRUE(intacto());

    // Its details window, saved with the auditor added to its team.
    mensajes::limpiar();
    G_Id_Seleccionado = QString::number(ajeno_);
    auto* v = qobject_cast<NARO_FR_ALTA_PROYECTO*>(
        WindowRegistry::instance().create(QStringLiteral("NARO_FR_ALTA_PROYECTO")));
    ASSERT_NE(v, nullptr);
    v->show();
    v->CB_GRABAR_Click();
    EXPECT_EQ(mensajes::textos().value(0), kProyectoDeOtroEquipo) << mensajes::textos().join(" | ").toStdString();
    EXPECT_TRUE(intacto());
    admin.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID = 1990001");
}

// "Alta de proyecto" starts a new project whatever the user did before: after the open project is saved
// in "Proyecto activo", the entry must not bring that project back to be written over.
TEST_F(Recorrido, AltaDeProyectoTrasGrabarOtroEmpiezaVacia)
{
    const int id = creaProyecto();
    ASSERT_GT(id, 0) << mensajes::textos().join(" | ").toStdString();
    NARO_FR_MENU& w = abrir();
    ASSERT_EQ(G_Proyecto.ID, QString::number(id));
    const auto entrada = [&](const QString& texto) {
        return pulsaEntrada(w, texto) ? qobject_cast<NARO_FR_ALTA_PROYECTO*>(WindowRegistry::instance().findLoaded(
                                            QStringLiteral("NARO_FR_ALTA_PROYECTO")))
                                      : nullptr;
    };
    NARO_FR_ALTA_PROYECTO* activo = entrada(QStringLiteral("Proyecto activo"));
    ASSERT_NE(activo, nullptr);
    EXPECT_EQ(activo->LB_ID_PROYECTO->text(), QString::number(id));
    activo->CB_GRABAR_Click();
    cierraTodo();
    mensajes::limpiar();
    NARO_FR_ALTA_PROYECTO* alta = entrada(QStringLiteral("Alta de proyecto"));
    ASSERT_NE(alta, nullptr);
    EXPECT_TRUE(alta->LB_ID_PROYECTO->text().isEmpty());
    EXPECT_TRUE(alta->TB_PROYECTO->text().isEmpty());
    EXPECT_TRUE(alta->CBB_SIS_REF->isEnabled());
}

// The project list inside the frame reads the list again when the user comes back to it: from the project
// window its "Nuevo" opened, where a project was saved, and from another of the frame's sub-windows, where
// the frame itself stays the active window.
TEST_F(Recorrido, ListaDeProyectosSeRecargaAlVolverASuVentana)
{
    ASSERT_GT(creaProyecto(), 0) << mensajes::textos().join(" | ").toStdString();
    NARO_FR_MENU& w = abrir();
    QApplication::setActiveWindow(&w);
    NARO_FR_GESTION_PROYECTOS* lista = nullptr;
    for (int b = 1; b <= w.Num_Menus_Nivel_1 && !lista; ++b) {
        w.CB_MENU_Click(b);
        Tree* arbol = w.Arbol_Menu[b];
        for (int n = 1; n <= arbol->nodeCount() && !lista; ++n)
            if (arbol->nodeAt(n)->text(0) == QStringLiteral("Gestión de proyectos")) {
                emit arbol->itemClicked(arbol->nodeAt(n), 0);
                lista = qobject_cast<NARO_FR_GESTION_PROYECTOS*>(
                    WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_GESTION_PROYECTOS")));
            }
    }
    ASSERT_NE(lista, nullptr);
    auto* marco = qobject_cast<QMdiSubWindow*>(lista->parentWidget());
    ASSERT_NE(marco, nullptr) << "shown inside the frame";
    ASSERT_EQ(w.MDI->activeSubWindow(), marco);
    const auto codigos = [lista] {
        QStringList l;
        const int c = lista->GRD_PROYECTOS->columnIndex("CODIGO");
        for (int r = lista->GRD_PROYECTOS->fixedRows(); r < lista->GRD_PROYECTOS->rows(); ++r)
            l << lista->GRD_PROYECTOS->text(r, c);
        return l;
    };
    ASSERT_TRUE(codigos().contains("RECORRIDO"));
    const auto otroProyecto = [this](int id, const QString& codigo) {
        return guardaProyecto(
            con(), {id, "CLI-" + codigo, QStringLiteral("Eva"), QStringLiteral("Cliente"), QStringLiteral("CLIENTE SA"),
                    "AUD-" + codigo, codigo, QStringLiteral("otro proyecto")});
    };

    // "Nuevo": the project window, a window of its own; a project saved meanwhile.
    lista->CB_NUEVO->click();
    QWidget* alta = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_ALTA_PROYECTO"));
    ASSERT_NE(alta, nullptr);
    QApplication::setActiveWindow(alta);
    ASSERT_GT(otroProyecto(9811, QStringLiteral("RECORRIDO-B")), 0);
    alta->close();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(codigos().contains("RECORRIDO-B"));

    // Another sub-window of the frame, and back.
    auto* otra = w.MDI->addSubWindow(new QLabel(QStringLiteral("otra ventana")));
    otra->show();
    w.MDI->setActiveSubWindow(otra);
    ASSERT_NE(w.MDI->activeSubWindow(), marco);
    ASSERT_GT(otroProyecto(9812, QStringLiteral("RECORRIDO-C")), 0);
    EXPECT_FALSE(codigos().contains("RECORRIDO-C")) << "nothing read while the user is elsewhere";
    w.MDI->setActiveSubWindow(marco);
    EXPECT_TRUE(codigos().contains("RECORRIDO-C"));
    delete otra;
}

}  // namespace

// The accounting plans' window holding typed work, reached again from the menu (its own entry, which opens it
// anew, or another entry), in both its modes: the templates ("Gestión de planes contables") and the open
// project's plan. The window asks first with No by default, and No keeps it open with what was typed; Yes
// lets the entry go on.
TEST_F(Recorrido, PlanesContablesConTrabajoTecleadoPreguntanDesdeElMenu)
{
    ASSERT_GT(creaProyecto(), 0) << mensajes::textos().join(" | ").toStdString();
    NARO_FR_MENU& w = abrir();
    const auto entrada = [&](const QString& texto) { return pulsaEntrada(w, texto); };
    const auto planes = [] {
        return WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_PLANES_CONTABLES"));
    };
    struct Caso {
        const char* tipo;  // the menu type that holds the entries
        const char* entrada;
        const char* campo;  // a field the mode lets the user type in
        const char* otra;
    };
    const Caso casos[] = {
        {"3", "Gestión de planes contables", "TB_Descripcion_Plan", "Gestión de planes contables"},
        {"3", "Gestión de planes contables", "TB_Descripcion_Plan", "Configurador de balances"},
        {"2", "Plan contable del proyecto", "TB_Codigo_Grupo", "Plan contable del proyecto"},
        {"2", "Plan contable del proyecto", "TB_Codigo_Grupo", "Configurador de balances del proyecto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " / " + c.otra);
        cierraTodo();
        Pon_Valor_Combo(w.CBB_TIPOS_MENU, QString::fromLatin1(c.tipo));
        w.Carga_Menu_Tipo();
        ASSERT_TRUE(entrada(QString::fromUtf8(c.entrada)));
        QPointer<QWidget> ventana = planes();
        ASSERT_TRUE(ventana);
        auto* campo = ventana->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        ASSERT_TRUE(campo->isEnabled());
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_End);
        QTest::keyClicks(campo, "X");
        const QString tecleado = campo->text();
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        ASSERT_TRUE(entrada(QString::fromUtf8(c.otra)));
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
        ASSERT_TRUE(ventana) << "the window with typed work was closed";
        EXPECT_EQ(planes(), ventana.data());
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(campo->text(), tecleado);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        ASSERT_TRUE(entrada(QString::fromUtf8(c.otra)));
        EXPECT_EQ(mensajes::textos().value(0), kPreguntaCerrarSinGrabar);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!ventana || !WindowRegistry::instance().isLoaded(ventana));
    }
}
