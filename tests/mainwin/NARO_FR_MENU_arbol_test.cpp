#include "support/db/base_prueba.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/catalogo_columnas.h"
#include "core/configuracion.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/interfaces/apertura_papel_rtf.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/importacion_documentos.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/aplicacion.h"
#include "core/ui/combos.h"
#include "core/ui/geometria.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "datos_arbol.h"
#include "mainwin/NARO_FR_MENU.h"
#include "mainwin/entrega_documentos.h"
#include "mainwin/ficheros_proyecto.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <array>
#include <memory>

void registrarVentanas_mainwin();
void registrarVentanas_printing();

namespace {

// Stand-in of the import window of the documents area, as far as the reload needs it: what the frame
// hands it, and a save that stores the chosen file the way the reload mode does.
class ImportacionDePrueba : public QDialog, public AperturaImportacionDocumento {
public:
    void Prepara_Importacion(const ContextoImportacion& c) override { contexto = c; }
    int exec() override
    {
        const bool recarga = contexto.modo == ContextoImportacion::Modo::Recarga;
        visto = contexto.referencia + "|" + contexto.nombre + "|" + (recarga ? "REC" : "") + "|" + contexto.idCarpeta +
                "|" + (contexto.carpetaFija ? "0" : "1");
        if (!elegido.isEmpty() && recarga)
            ficheros_proyecto::recargaFichero(G_Conexion, datos_arbol::kProyecto, contexto.idFichero, elegido);
        return Accepted;
    }
    ContextoImportacion contexto;
    static inline QString visto;
    static inline QString elegido;
};

void responderAviso(bool& mostrado, const char* boton)
{
    ventanas_modales::guion([&mostrado, boton](QWidget* w) {
        auto* aviso = qobject_cast<NARO_FR_AVISO_APERTURA*>(w);
        if (!aviso)
            return;
        ventanas_modales::guion({});
        mostrado = aviso->TB_PROPIETARIO->text() == "OTRO";
        aviso->findChild<QPushButton*>(boton)->click();
    });
}

class ArbolVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        datos_arbol::crear(con());
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 1");
        con().ejecuta(
            "INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR) VALUES (1, 'ULTIMO_PROYECTO', '9101')");
        con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 1 AND ID_PROYECTO = 9101");
        con().ejecuta(
            "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES (1, 9101, 5), (1, 9101, "
            "500)");
        registrarVentanas_mainwin();
        WindowRegistry::instance().registerWindow("NARO_FR_IMP_DOC", [] { return new ImportacionDePrueba; });
        ImportacionDePrueba::visto.clear();
        ImportacionDePrueba::elegido.clear();
        G_Usuario = {};
        G_Usuario.ID = "1";
        G_Usuario.CODIGO = "Admin";
        G_Conexion_Actual = "Local";
        G_Path_Exportacion = carpeta_.path() + "/";
        G_Utilizar_Excel = false;
        Limpia_Variable_G_Proyecto();
        menu_ = std::make_unique<NARO_FR_MENU>();
        menu_->resize(1280, 800);
        menu_->abrirExterno = [this](const QUrl& url) {
            abiertos_ << url.toLocalFile();
            return true;
        };
        menu_->MDIForm_Load();
        Pon_Valor_Combo(menu_->CBB_TIPOS_MENU, "5");
        menu_->Carga_Menu_Tipo();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
        mensajes::limpiar();
    }
    void TearDown() override
    {
        menu_.reset();
        datos_arbol::borrar(con());
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 1");
        con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 1 AND ID_PROYECTO = 9101");
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }
    Tree* arbol() { return menu_->Arbol_Menu[1]; }
    QTreeWidgetItem* selecciona(const QString& clave)
    {
        if (clave.isEmpty()) {
            arbol()->clearSelection();
            arbol()->setCurrentItem(nullptr);
            return nullptr;
        }
        QTreeWidgetItem* n = arbol()->node(clave);
        EXPECT_NE(n, nullptr) << clave.toStdString();
        arbol()->setCurrentItem(n);
        return n;
    }
    QString padre(const QString& clave)
    {
        QTreeWidgetItem* n = arbol()->node(clave);
        return n ? Tree::key(n->parent()) : QStringLiteral("(no está)");
    }

    QTemporaryDir carpeta_;
    std::unique_ptr<NARO_FR_MENU> menu_;
    QStringList abiertos_;
};

TEST_F(ArbolVentana, ArbolDelProyectoYNiveles)
{
    NARO_FR_MENU& w = *menu_;
    ASSERT_EQ(w.Menu_Abierto, 1);
    EXPECT_EQ(arbol()->nodeCount(), 15);
    EXPECT_EQ(padre("C30"), "C20");
    EXPECT_EQ(padre("F100"), "C30");
    EXPECT_EQ(padre("C40"), "C90");
    EXPECT_EQ(padre("F104"), "C90");
    EXPECT_EQ(arbol()->node("F101")->text(0), "[A.1.2]/B2 - Acta");
    EXPECT_EQ(arbol()->node("F100")->foreground(0).color(), QColor(128, 128, 128));
    EXPECT_TRUE(arbol()->node("F100")->font(0).italic());
    EXPECT_EQ(Tree::image(arbol()->node("F103")), 6);
    EXPECT_EQ(w.ImageList2.size(), 36);

    struct Caso {
        int indice;
        const char* abiertos;  // keys of the expanded nodes with children
    };
    const Caso casos[] = {{0, ""}, {1, "C10 C11 C90"}, {2, "C10 C11 C90 C20 C21"}, {3, "C10 C11 C90 C20 C21 C30"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.indice);
        w.NIVEL_Click(c.indice);
        QStringList abiertos;
        for (int i = 1; i <= arbol()->nodeCount(); ++i)
            if (arbol()->nodeAt(i)->childCount() > 0 && arbol()->nodeAt(i)->isExpanded())
                abiertos << Tree::key(arbol()->nodeAt(i));
        EXPECT_EQ(abiertos.join(' '), c.abiertos);
    }
}

// What another window asks after it generated documents: the documents' menu type, open to level 3; a
// type the list does not hold changes nothing.
TEST_F(ArbolVentana, MuestraMenuTipoAbreElArbolAlNivel)
{
    NARO_FR_MENU& w = *menu_;
    const auto abiertos = [this] {
        QStringList a;
        for (int i = 1; i <= arbol()->nodeCount(); ++i)
            if (arbol()->nodeAt(i)->childCount() > 0 && arbol()->nodeAt(i)->isExpanded())
                a << Tree::key(arbol()->nodeAt(i));
        return a.join(' ');
    };
    w.NIVEL_Click(0);
    w.Muestra_Menu_Tipo(77, 3);
    EXPECT_EQ(abiertos(), "");
    w.Muestra_Menu_Tipo(5, 3);
    EXPECT_EQ(w.CBB_TIPOS_MENU->value(), "5");
    EXPECT_EQ(abiertos(), "C10 C11 C90 C20 C21 C30");
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
}

TEST_F(ArbolVentana, MenuContextualSegunElNodo)
{
    NARO_FR_MENU& w = *menu_;
    struct Caso {
        const char* clave;
        bool anadir, firmar, propiedades, eliminar, fichero, abrir, sumaria;
        int codFichero;
    };
    const Caso casos[] = {
        {"", true, false, false, true, false, true, false, 0},
        {"C90", false, false, false, false, false, true, false, 0},
        {"C20", true, false, true, true, false, true, false, 0},
        {"F100", false, true, true, true, true, true, false, 500},
        {"F101", false, true, true, true, true, false, false, 0},
        {"F102", false, true, true, true, false, false, false, 0},
        {"F103", false, true, true, true, false, false, true, 0},
        {"F105", false, true, true, true, true, false, false, 500},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        w.ID_Cod_Fichero = -1;
        selecciona(c.clave);
        w.Arbol_Menu_MouseDown(1, Qt::RightButton);
        EXPECT_TRUE(w.mnu_1->isVisible());
        EXPECT_EQ(w.mnu_carp->menuAction()->isEnabled(), c.anadir);
        EXPECT_EQ(w.MNU_FIRMAR->isEnabled(), c.firmar);
        EXPECT_EQ(w.MNU_PROP_DOC->isVisible(), c.propiedades);
        EXPECT_EQ(w.mnu_Eliminar->isEnabled(), c.eliminar);
        EXPECT_EQ(w.mnu_fich->menuAction()->isVisible(), c.fichero);
        EXPECT_EQ(w.MNU_FICH_ABRIR->isVisible(), c.abrir);
        EXPECT_EQ(w.MNU_SUMARIA->menuAction()->isVisible(), c.sumaria);
        if (c.clave[0] == 'F') {
            EXPECT_EQ(w.ID_Cod_Fichero, c.codFichero);
        }
        w.mnu_1->hide();
    }
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();

    // A type with no entries of its own and no stored file: no menu at all.
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 9, COD_FICHERO_1 = 0 WHERE ID_PROYECTO = 9101 AND ID = 106");
    selecciona("F106");
    w.Arbol_Menu_MouseDown(1, Qt::RightButton);
    EXPECT_FALSE(w.mnu_1->isVisible());

    // A document deleted meanwhile by another user: the message names it and no menu opens.
    con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 9101 AND ID = 106");
    selecciona("F106");
    w.ID_Cod_Fichero = 77;
    w.Arbol_Menu_MouseDown(1, Qt::RightButton);
    EXPECT_FALSE(w.mnu_1->isVisible());
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Error al cargar el item [S.2] - Perdido este item de menu es defectuoso"}));
    EXPECT_EQ(w.ID_Cod_Fichero, 77);
}

// A right press acts on what is under the pointer: a node is selected first; empty space below the nodes
// drops the earlier selection and shows the menu of no node.
TEST_F(ArbolVentana, ClicDerechoSobreEspacioVacioNoActuaSobreElNodoAnterior)
{
    NARO_FR_MENU& w = *menu_;
    w.show();
    arbol()->expandAll();
    QTreeWidgetItem* f104 = arbol()->node("F104");
    ASSERT_NE(f104, nullptr);
    selecciona("C20");
    const QRect fila = arbol()->visualItemRect(f104);
    QTest::mousePress(arbol()->viewport(), Qt::RightButton, {}, fila.center());
    EXPECT_EQ(arbol()->selectedItems(), QList<QTreeWidgetItem*>{f104});
    EXPECT_TRUE(w.MNU_PROP_DOC->isVisible());
    w.mnu_1->hide();

    const QPoint vacio(5, arbol()->viewport()->height() - 3);
    ASSERT_EQ(arbol()->itemAt(vacio), nullptr) << "the tree fills its view: no empty space to press on";
    QTest::mousePress(arbol()->viewport(), Qt::RightButton, {}, vacio);
    EXPECT_TRUE(arbol()->selectedItems().isEmpty());
    EXPECT_TRUE(w.mnu_1->isVisible());
    EXPECT_TRUE(w.mnu_carpeta->isEnabled());  // the menu of no node: a new top-level folder
    EXPECT_FALSE(w.MNU_PROP_DOC->isVisible());
    w.mnu_1->hide();
    w.mnu_Eliminar_Click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_NE(arbol()->node("F104"), nullptr);
    w.hide();
}

// Under the special type the other buttons' entries open their windows like any entry; one whose part
// of the program is not built says so by its caption.
TEST_F(ArbolVentana, EntradasDelTipoEspecialSeDespachan)
{
    con().ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES "
        "(1, 9101, 501), (1, 9101, 50100)");
    NARO_FR_MENU& w = *menu_;
    w.Carga_Menu_Tipo();
    int boton = 0;
    for (int i = 1; i <= w.Num_Menus_Nivel_1; ++i)
        if (w.CB_MENU[i]->text() == "Consultas de documentos")
            boton = i;
    ASSERT_GT(boton, 0);
    w.CB_MENU_Click(boton);
    QTreeWidgetItem* entrada = w.Arbol_Menu[boton]->node("50100");
    ASSERT_NE(entrada, nullptr);
    mensajes::limpiar();
    emit w.Arbol_Menu[boton]->itemClicked(entrada, 0);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].texto,
              "La función «Gestión de documentos del proyecto» no está disponible en esta versión de VELMO.");
    EXPECT_EQ(mensajes::mostrados()[0].titulo, TITULO_VELMO);

    // The project's folders and documents still only take the highlight.
    w.CB_MENU_Click(1);
    mensajes::limpiar();
    emit arbol()->itemClicked(arbol()->node("F100"), 0);
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

namespace {
// The places a widget passes through while it moves.
class Recorrido : public QObject {
public:
    QList<int> alturas;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Move)
            alturas << static_cast<QWidget*>(o)->y();
        return false;
    }
};
}  // namespace

// Another level-1 button's tree opens with the buttons sliding in steps, not jumping; the strip ends with
// that tree alone on show under its button, and clicking the open button again moves nothing.
TEST_F(ArbolVentana, BotonesDelMenuSeDeslizan)
{
    con().ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES (1, 9101, 501)");
    NARO_FR_MENU& w = *menu_;
    w.Carga_Menu_Tipo();
    w.show();
    const int n = w.Num_Menus_Nivel_1;
    ASSERT_GE(n, 2);
    w.CB_MENU_Click(1);
    QApplication::processEvents();
    QPushButton* ultimo = w.CB_MENU[n];
    const int abajo = ultimo->y();
    Recorrido recorrido;
    ultimo->installEventFilter(&recorrido);
    w.CB_MENU_Click(n);
    QApplication::processEvents();
    EXPECT_LT(ultimo->y(), abajo) << "the clicked button rises under the ones above it";
    EXPECT_GE(recorrido.alturas.size(), 5) << "it passes through the places in between";
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(w.Arbol_Menu[i]->isVisible(), i == n) << i;
    EXPECT_GE(w.Arbol_Menu[n]->y(), ultimo->y() + ultimo->height()) << "its tree lies under it";
    recorrido.alturas.clear();
    w.CB_MENU_Click(n);
    QApplication::processEvents();
    EXPECT_TRUE(recorrido.alturas.isEmpty());
    ultimo->removeEventFilter(&recorrido);
    w.hide();
}

TEST_F(ArbolVentana, ArrastrarCarpetaConHijosYRecargar)
{
    NARO_FR_MENU& w = *menu_;
    // Refusals first: a top-level folder, a system folder, a document as destination.
    w.Arbol_Menu_DragDrop(1, arbol()->node("C10"), arbol()->node("C21"));
    w.Arbol_Menu_DragDrop(1, arbol()->node("C20"), arbol()->node("C90"));
    w.Arbol_Menu_DragDrop(1, arbol()->node("C20"), arbol()->node("F103"));
    EXPECT_EQ(mensajes::textos(),
              QStringList(
                  {"No puede mover las carpetas de sistema ('SIN CLASIFICAR' O 'CONFLICTOS') ni cambiar nada en ellas",
                   "El destino no es una carpeta"}));
    EXPECT_EQ(padre("C20"), "C10");

    // Into its own subfolder: asked, then refused without a change.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w.Arbol_Menu_DragDrop(1, arbol()->node("C20"), arbol()->node("C30"));
    EXPECT_EQ(padre("C20"), "C10");

    // After a double-click the next drop is ignored.
    selecciona("C20");
    w.Arbol_Menu_DblClick(1);
    w.Arbol_Menu_DragDrop(1, arbol()->node("C20"), arbol()->node("C21"));
    EXPECT_EQ(padre("C20"), "C10");
    w.Arbol_Menu_MouseUp(1);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w.Arbol_Menu_DragDrop(1, arbol()->node("C20"), arbol()->node("C21"));
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith("¿Está seguro de que desea mover el elemento: \n\n[A.1] - Caja"));
    EXPECT_EQ(padre("C20"), "C21");
    EXPECT_EQ(padre("C30"), "C20");
    EXPECT_EQ(padre("F100"), "C30");

    // Loaded again from the tables, every descendant stays under the moved folder.
    w.CB_MENU_Click(1);
    EXPECT_EQ(padre("C20"), "C21");
    EXPECT_EQ(padre("C30"), "C20");
    EXPECT_EQ(padre("F100"), "C30");
    EXPECT_EQ(padre("F101"), "C20");
    EXPECT_EQ(arbol()->node("C90")->childCount(), 2);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS",
                          "ID_PROYECTO = 9101 AND ((ID = 20 AND NIVEL = 3 AND PADRE = 21)"
                          " OR (ID = 30 AND NIVEL = 4))"),
              2);
}

TEST_F(ArbolVentana, BorradoFallidoDejaArbolYTablas)
{
    NARO_FR_MENU& w = *menu_;
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLA_BORRADO BEFORE DELETE ON PRO_FICHEROS FOR EACH ROW "
                   "BEGIN IF OLD.ID = 502 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF; END");
    selecciona("F104");
    mensajes::responder(Boton::Si);       // the question
    mensajes::responder(Boton::Ignorar);  // the error handler
    mensajes::responder(Boton::No);       // not every error of the kind
    w.mnu_Eliminar_Click();
    EXPECT_EQ(mensajes::textos().value(0), "¿Seguro que desea borrar el fichero [N.1] - Nota ?");
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);  // Enter never deletes
    EXPECT_NE(arbol()->node("F104"), nullptr);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101 AND ID = 104"), 1);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID IN (501, 502)"), 2);

    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLA_BORRADO");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w.mnu_Eliminar_Click();
    EXPECT_EQ(arbol()->node("F104"), nullptr);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID_PROYECTO = 9101 AND ID IN (501, 502)"), 0);

    // Folders: one with children is refused by the tree; an empty one goes with its message.
    mensajes::limpiar();
    selecciona("C20");
    w.mnu_Eliminar_Click();
    selecciona("C40");
    mensajes::responder(Boton::Si);
    w.mnu_Eliminar_Click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Esta carpeta no se puede borrar ya que tiene hijos, borre sus hijos antes de eliminarla",
                           "¿Seguro que desea borrar la carpeta [X] - Huerfana ?", "Carpeta eliminada"}));
    EXPECT_EQ(arbol()->node("C40"), nullptr);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_CARPETAS", "ID_PROYECTO = 9101 AND ID = 40"), 0);
}

TEST_F(ArbolVentana, AbrirCambiarEnDiscoYRecargar)
{
    NARO_FR_MENU& w = *menu_;
    G_Utilizar_Excel = true;  // spreadsheets in the desktop's program
    selecciona("F100");
    w.MNU_FICH_ABRIR_Click();
    ASSERT_EQ(abiertos_.size(), 1);
    const QString copia = abiertos_[0];
    EXPECT_TRUE(copia.startsWith(G_Path_Exportacion));
    EXPECT_TRUE(copia.endsWith("ARQUEO.XLSX"));
    EXPECT_EQ(
        contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101 AND REFERENCIA = 'A.1.1.1' AND USUARIO = 'Admin'"),
        1);

    const QByteArray cambiado = datos_arbol::libro("cambiado en disco");
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cambiado);
    f.close();

    ImportacionDePrueba::elegido = copia;
    w.MNU_FICH_RECARGAR_Click();
    EXPECT_EQ(ImportacionDePrueba::visto, "A.1.1.1|Arqueo caja|REC|F100|0");
    EXPECT_EQ(ficheros_proyecto::bytesFichero(con(), datos_arbol::kProyecto, 500), cambiado);

    // Opening it again is no notice for the same user; the errors of the open keep their messages.
    w.MNU_FICH_ABRIR_Click();
    EXPECT_EQ(abiertos_.size(), 2);
    for (const char* clave : {"F101", "F105", "F106"}) {
        selecciona(clave);
        w.MNU_FICH_ABRIR_Click();
    }
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Error al abrir el fichero ID : 101", "Error al abrir el fichero ID (Sin tipo): 105",
                           "Error en ficheros de proyecto al abrir"}));

    // No desktop program for the type: said, with the folder where the copy is.
    mensajes::limpiar();
    w.abrirExterno = [](const QUrl&) { return false; };
    selecciona("F100");
    w.MNU_FICH_ABRIR_Click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(
        mensajes::textos()[0].startsWith("No hay ningún programa en este equipo para abrir el fichero ARQUEO.XLSX."));
    EXPECT_TRUE(mensajes::textos()[0].endsWith(QDir::toNativeSeparators(QFileInfo(copia).absolutePath())));
}

// A stored file is handed to the desktop or the workbook viewer only when it is a document of the kind its
// name says: a program under a workbook's name, a workbook with macros and a name of no document kind are
// refused with the file's name and the reason, and no copy is written.
TEST_F(ArbolVentana, FicheroQueNoEsDocumentoNoSeAbre)
{
    NARO_FR_MENU& w = *menu_;
    QByteArray conMacros = datos_arbol::libro("Arqueo");
    conMacros.append("xl/vbaProject.bin");
    struct Caso {
        bool programaDelEscritorio;
        int tipo;
        const char* nombre;
        QByteArray bytes;
        QString aviso;
    };
    const Caso casos[] = {
        {true, 7, "arqueo.xlsx", QByteArray("MZ\x90\0programa"),
         "El fichero \"ARQUEO.XLSX\" no se abre: su contenido no es un documento del tipo que indica su nombre."},
        {false, 7, "arqueo.xlsx", QByteArray("MZ\x90\0programa"),
         "El fichero \"ARQUEO.XLSX\" no se abre: su contenido no es un documento del tipo que indica su nombre."},
        {true, 7, "arqueo.xlsx", conMacros,
         "El fichero \"ARQUEO.XLSX\" no se abre: es un documento con macros, que el programa no abre."},
        {true, 1, "arqueo.exe.", QByteArray("MZ\x90\0programa"),
         "El fichero \"ARQUEO.EXE.\" no se abre: su nombre no es de ninguno de los tipos de documento que el programa "
         "abre (hojas de cálculo, textos, presentaciones, PDF, RTF, imágenes, TXT y CSV)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        G_Utilizar_Excel = c.programaDelEscritorio;
        con().ejecuta("UPDATE PRO_FICHEROS SET NOMBRE = ?, FICHERO = ? WHERE ID = 500 AND ID_PROYECTO = 9101",
                      {c.nombre, c.bytes});
        con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = ? WHERE ID = 100 AND ID_PROYECTO = 9101", {c.tipo});
        mensajes::limpiar();
        selecciona("F100");
        w.MNU_FICH_ABRIR_Click();
        EXPECT_EQ(mensajes::textos(), QStringList{c.aviso});
        EXPECT_TRUE(abiertos_.isEmpty());
        EXPECT_EQ(WindowRegistry::instance().findLoaded("NARO_FR_MOSTRAR_EXCEL"), nullptr);
        QDirIterator copias(G_Path_Exportacion, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(copias.hasNext()) << copias.next().toStdString();
    }
}

// Stand-in of the documents area's window for the desktop's spreadsheet program: notes what it is handed
// and tags itself as that window does. Its factory makes one only while a test asks for it, so that
// the other tests see a build without that window.
class HojaExternaDePrueba : public QWidget, public AperturaHojaCalculo {
public:
    void Abrir_Documento_Excel(int id, const QString& ruta, bool recarga) override
    {
        visto = QStringLiteral("%1|%2|%3").arg(id).arg(QFileInfo(ruta).fileName()).arg(recarga);
        setProperty("Tag", "OLE" + QString::number(id));
        show();
    }
    static inline QString visto;
    static inline bool disponible = false;
};

struct ConHojaExternaDePrueba {
    ConHojaExternaDePrueba()
    {
        WindowRegistry::instance().registerWindow("NARO_FR_ABRIR_EXCEL_OLE", [] {
            return HojaExternaDePrueba::disponible ? new HojaExternaDePrueba : nullptr;
        });
        HojaExternaDePrueba::disponible = true;
        HojaExternaDePrueba::visto.clear();
    }
    ~ConHojaExternaDePrueba() { HojaExternaDePrueba::disponible = false; }
};

TEST_F(ArbolVentana, HojaEnElProgramaDelEscritorioPorSuVentana)
{
    const ConHojaExternaDePrueba hojaExterna;
    NARO_FR_MENU& w = *menu_;
    G_Utilizar_Excel = true;
    selecciona("F100");
    w.MNU_FICH_ABRIR_Click();
    EXPECT_TRUE(abiertos_.isEmpty()) << "the window hands the copy to the program and stores it back";
    EXPECT_EQ(HojaExternaDePrueba::visto, "500|ARQUEO.XLSX|0");
    const QList<QWidget*> abiertas = WindowRegistry::instance().findAllLoaded("NARO_FR_ABRIR_EXCEL_OLE");
    ASSERT_EQ(abiertas.size(), 1);
    std::unique_ptr<QWidget> propia(abiertas[0]);

    // What the program saved into the copy and nobody stored yet survives opening the document again.
    const QString copia = G_Path_Exportacion + "ARQUEO.XLSX";
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("guardado en el programa");
    f.close();
    HojaExternaDePrueba::visto.clear();
    w.MNU_FICH_ABRIR_Click();
    EXPECT_TRUE(HojaExternaDePrueba::visto.isEmpty());
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_ABRIR_EXCEL_OLE").size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("guardado en el programa"));
}

TEST_F(ArbolVentana, DocumentoAbiertoPorOtroMuestraElAviso)
{
    NARO_FR_MENU& w = *menu_;
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, REFERENCIA, BIS, USUARIO, FEULTMOD) "
        "VALUES (9101, 'N.1', 0, 'OTRO', '2025-03-05 10:20:30')");
    selecciona("F104");
    bool mostrado = false;
    responderAviso(mostrado, "CB_NO_CONTINUAR");
    w.MNU_FICH_ABRIR_Click();
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(abiertos_.isEmpty());

    mostrado = false;
    responderAviso(mostrado, "CB_CONTINUAR");
    w.MNU_FICH_ABRIR_Click();
    EXPECT_TRUE(mostrado);
    ASSERT_EQ(abiertos_.size(), 1);
    // Continuing gives a copy the desktop's program opens read-only.
    EXPECT_FALSE(QFile::permissions(abiertos_[0]) & QFileDevice::WriteOwner);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 9101 AND REFERENCIA = 'N.1'"), 1);
}

// Without the spreadsheet working-paper window, a stored workbook opens read-only in the workbook viewer;
// a copy that cannot be shown is removed and the user is told why.
TEST_F(ArbolVentana, HojaDeCalculoEnElVisorODeshechaConAviso)
{
    registrarVentanas_printing();
    NARO_FR_MENU& w = *menu_;
    WindowRegistry& r = WindowRegistry::instance();
    ASSERT_FALSE(r.isRegistered("NARO_FR_ABRIR_EXCEL"));
    selecciona("F100");

    // The stored bytes are a damaged workbook.
    con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = 500 AND ID_PROYECTO = 9101",
                  {QByteArray("PK\x03\x04 esto no es un libro")});
    w.MNU_FICH_ABRIR_Click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith("No se ha podido abrir el documento: "));
    EXPECT_EQ(r.findLoaded("NARO_FR_MOSTRAR_EXCEL"), nullptr);
    QDirIterator copias(G_Path_Exportacion, {"ARQUEO.XLSX"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(copias.hasNext()) << copias.next().toStdString();

    // A real workbook.
    mensajes::limpiar();
    spreadsheet::Workbook libro;
    libro.setText(0, spreadsheet::CellRef{0, 0}, "Arqueo a 31/12");
    const QString origen = carpeta_.filePath("origen.xlsx");
    spreadsheet::saveWorkbook(libro, origen);
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = 500 AND ID_PROYECTO = 9101", {f.readAll()});
    w.MNU_FICH_ABRIR_Click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    QWidget* visor = r.findLoaded("NARO_FR_MOSTRAR_EXCEL");
    ASSERT_NE(visor, nullptr);
    std::unique_ptr<QWidget> propio(visor);
    EXPECT_TRUE(visor->windowTitle().endsWith(": ARQUEO.XLSX")) << visor->windowTitle().toStdString();
    auto* hoja = visor->findChild<spreadsheet::SpreadsheetView*>("F1Book1");
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->workbook().displayText(0, spreadsheet::CellRef{0, 0}), "Arqueo a 31/12");
    EXPECT_FALSE(hoja->editable());  // nothing typed there could be saved back
    EXPECT_EQ(G_Doc_Referencia, "A.1.1.1");
}

// The help button opens what the settings name, or says that there is no help; the web entries say when
// the desktop cannot open them. None of them ever does nothing.
TEST_F(ArbolVentana, AyudaYEnlacesWebAbrenOAvisan)
{
    const QByteArray iniAnterior = qgetenv("VELMO_INI");
    const QString ini = carpeta_.filePath("VELMO.INI");
    qputenv("VELMO_INI", ini.toUtf8());
    const QString fichero = carpeta_.filePath("Ayuda Velmo.html");
    QFile(fichero).open(QIODevice::WriteOnly);
    const QString sinAyuda = "No hay ninguna ayuda instalada en este equipo.";
    struct Caso {
        QString ajuste;
        bool abre;        // what the desktop answers
        QString abierto;  // what the desktop was given
        QString mensaje;
    };
    const Caso casos[] = {
        {fichero, true, QUrl::fromLocalFile(fichero).toString(), {}},
        {"https://ayuda.example.org/velmo/", true, "https://ayuda.example.org/velmo/", {}},
        {carpeta_.filePath("no-esta.chm"), true, {}, sinAyuda},
        {carpeta_.path(), true, {}, sinAyuda},  // a folder is no help file
        {"", true, {}, sinAyuda},
        {fichero, false, QUrl::fromLocalFile(fichero).toString(), "No se ha podido abrir la ayuda: " + fichero},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajuste.toStdString());
        mensajes::limpiar();
        Escribe_INI(SECCION_PARAMETROS_APLICACION, "Ayuda", c.ajuste, ini);
        QStringList dados;
        menu_->abrirExterno = [&](const QUrl& url) {
            dados << url.toString();
            return c.abre;
        };
        menu_->CB_Ayuda->click();
        EXPECT_EQ(dados, c.abierto.isEmpty() ? QStringList() : QStringList({c.abierto}));
        EXPECT_EQ(mensajes::textos(), c.mensaje.isEmpty() ? QStringList() : QStringList({c.mensaje}));
    }
    // The web entries of the miscellaneous list: a desktop without a browser is said, not kept silent.
    for (const bool abre : {true, false}) {
        mensajes::limpiar();
        QStringList dados;
        menu_->abrirExterno = [&](const QUrl& url) {
            dados << url.toString();
            return abre;
        };
        menu_->CB_VARIOS_MenuItemClicked(2);
        menu_->CB_VARIOS_MenuItemClicked(3);
        EXPECT_EQ(dados.size(), 2);
        EXPECT_EQ(mensajes::textos().size(), abre ? 0 : 2) << mensajes::textos().join("|").toStdString();
    }
    menu_->abrirExterno = [](const QUrl&) { return true; };
    EXPECT_EQ(menu_->CB_CLAVE->toolTip(), "Usuario");
    if (iniAnterior.isNull())
        qunsetenv("VELMO_INI");
    else
        qputenv("VELMO_INI", iniAnterior);
}

}  // namespace

namespace {

TEST_F(ArbolVentana, IndiceDePapelesSangradoYEnColor)
{
    menu_->CB_IMPRIMIR->click();
    NARO_FR_IMPRESION* impresion = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<NARO_FR_IMPRESION*>(w))
            impresion = v;
    ASSERT_NE(impresion, nullptr) << mensajes::textos().join("|").toStdString();
    std::unique_ptr<NARO_FR_IMPRESION> propia(impresion);
    EXPECT_EQ(impresion->trabajo().bloque().Titulo, "Indice de papeles");

    // Every text line of the body with its colour, in order.
    QStringList lineas;
    int imagenes = 0;
    for (const impresion::Pagina& p : impresion->trabajo().documento().todas())
        for (const impresion::Operacion& op : p) {
            if (op.tipo == impresion::Operacion::Imagen)
                ++imagenes;
            if (op.tipo == impresion::Operacion::Texto && op.texto.startsWith("      "))
                lineas << op.texto + "|" + QColor(op.colorTexto).name();
        }
    const QString seis(6, ' ');
    EXPECT_EQ(lineas.value(0), seis + "[A] - Activo|#000000");
    EXPECT_EQ(lineas.value(1), seis.repeated(2) + "[A.1] - Caja|#000000");
    EXPECT_EQ(lineas.value(2), seis.repeated(3) + "[A.1.1] - Arqueo|#000000");
    EXPECT_EQ(lineas.value(3), seis.repeated(4) + "[A.1.1.1] - Arqueo caja|#808080");
    EXPECT_EQ(lineas.value(4), seis.repeated(3) + "[A.1.2]/B2 - Acta|#00b140");
    EXPECT_EQ(lineas.size(), 15);
    EXPECT_GE(imagenes, 14);  // every node but the document without a type has its picture
}

// With the document-import window in the program, a print stored in the project goes through it, with
// the written file, its type and the unclassified folder fixed; nothing is stored behind its back.
TEST_F(ArbolVentana, ImpresionGuardadaEnElProyectoPasaPorLaVentanaDeImportacion)
{
    Rellena_Bloque_Papel_Proyecto("Indice de papeles");
    G_Imp_Salida = 0;
    std::unique_ptr<NARO_FR_IMPRESION> v(Nueva_Ventana_Impresion());
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    ASSERT_TRUE(v->FINALIZA_IMPRESION());
    const QString elegido = carpeta_.filePath("indice.pdf");
    mensajes::responderFichero(elegido);
    v->pedirDatosDocumento = [](const impresion::DatosDocumento&) -> std::optional<impresion::DatosDocumento> {
        ADD_FAILURE() << "the print window asked what the import window asks";
        return std::nullopt;
    };
    const long antes = contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101");
    v->TBR_BARRA_Click("GUARDAR");
    v->opt_PDF->setChecked(true);
    v->CB_MENU->click();
    // A window of its own for this document, whatever another use left loaded.
    const QList<QWidget*> importaciones = WindowRegistry::instance().findAllLoaded("NARO_FR_IMP_DOC");
    ASSERT_FALSE(importaciones.isEmpty()) << mensajes::textos().join("|").toStdString();
    const ContextoImportacion& c = static_cast<ImportacionDePrueba*>(importaciones.last())->contexto;
    EXPECT_EQ(ImportacionDePrueba::visto, "|||C90|1");
    EXPECT_EQ(c.fichero, carpeta_.filePath("indice.PDF"));
    EXPECT_EQ(c.nombreCarpeta, "SIN CLASIFICAR");
    EXPECT_TRUE(c.tipoFijo);
    EXPECT_TRUE(QFile::exists(carpeta_.filePath("indice.PDF")));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID_PROYECTO = 9101"), antes);
}

}  // namespace

namespace {

// Stand-ins of other areas' windows: they only keep what the frame handed them.
class VentanaDePrueba : public QWidget {};
class VinculadoDePrueba : public QWidget, public AperturaDocumentoVinculado {
public:
    void Prepara_Vinculado(const ContextoVinculado& d) override { documento = d; }
    ContextoVinculado documento;
};
class TareasDePrueba : public QWidget, public AperturaGestionTareas {
public:
    void Prepara_Tareas_Programa(const ContextoProgramaTareas& p) override { programa = p; }
    ContextoProgramaTareas programa;
};
class DialogoDePrueba : public QDialog, public AperturaPropiedadesDocumento {
public:
    DialogoDePrueba() { setObjectName("DialogoDePrueba"); }
    void Prepara_Propiedades(int id, const QString& t) override
    {
        idDocumento = id;
        tipo = t;
    }
    int exec() override
    {
        ++mostrados;
        return Accepted;
    }
    int idDocumento = 0;
    QString tipo;
    static inline int mostrados = 0;
};

TEST_F(ArbolVentana, EntregasALasVentanasDeOtrasAreas)
{
    NARO_FR_MENU& w = *menu_;
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_DOC_VINCULADOS_CALC", [] { return new VinculadoDePrueba; });
    r.registerWindow("NARO_FR_GESTION_TAREAS", [] { return new TareasDePrueba; });
    r.registerWindow("NARO_FR_PROPIEDADES_DOCS", [] { return new DialogoDePrueba; });
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 15, CODIGO = 7, NOMBRE = 'Modelo' WHERE ID_PROYECTO = 9101 AND ID = "
        "105");
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 13, CODIGO = NULL, NOMBRE = NULL WHERE ID_PROYECTO = 9101 AND ID = "
        "106");
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 5, DETALLE = 'G1$P9' WHERE ID_PROYECTO = 9101 AND ID = 102");

    auto abre = [&](const char* clave, const char* ventana) {
        selecciona(clave);
        w.Arbol_Menu_DblClick(1);
        w.Arbol_Menu_MouseUp(1);
        return r.findLoaded(ventana);
    };
    auto* calc = static_cast<VinculadoDePrueba*>(abre("F105", "NARO_FR_DOC_VINCULADOS_CALC"));
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->documento.tipo, 15);
    EXPECT_EQ(calc->documento.idCabecera, 500);
    EXPECT_EQ(calc->documento.fusionadoOrigen, 7);
    EXPECT_EQ(calc->documento.modelo, "Modelo");
    EXPECT_EQ(calc->documento.referencia, "105");
    // A linked document without model or code leaves nothing of the merged one behind.
    abre("F106", "NARO_FR_DOC_VINCULADOS_CALC");
    EXPECT_EQ(calc->documento.tipo, 14);
    EXPECT_EQ(calc->documento.idCabecera, 0);
    EXPECT_EQ(calc->documento.fusionadoOrigen, 0);
    EXPECT_EQ(calc->documento.modelo, "");

    auto* tareas = static_cast<TareasDePrueba*>(abre("F102", "NARO_FR_GESTION_TAREAS"));
    ASSERT_NE(tareas, nullptr);
    EXPECT_EQ(tareas->programa.grupoPrograma, "G1");
    EXPECT_EQ(tareas->programa.idPrograma, "P9");
    EXPECT_EQ(tareas->programa.idDocumento, 102);

    // A window of an area not built yet.
    abre("F103", "NARO_FR_SUMARIAS");
    EXPECT_EQ(mensajes::textos(), QStringList({"Esta función no está disponible en esta versión de VELMO."}));

    DialogoDePrueba::mostrados = 0;
    selecciona("C30");
    w.MNU_PROP_DOC_Click();
    auto* propiedades = static_cast<DialogoDePrueba*>(r.findLoaded("NARO_FR_PROPIEDADES_DOCS"));
    ASSERT_NE(propiedades, nullptr);
    EXPECT_EQ(propiedades->idDocumento, 30);
    EXPECT_EQ(propiedades->tipo, "C");
    EXPECT_EQ(DialogoDePrueba::mostrados, 1);

    // "Documento fisico": the import window gets the folder's whole key and the paper's mode.
    selecciona("C20");
    w.mnu_doc_fisico_Click();
    EXPECT_EQ(w.Tipo, "SIN");
    auto* importacion = static_cast<ImportacionDePrueba*>(r.findLoaded("NARO_FR_IMP_DOC"));
    ASSERT_NE(importacion, nullptr);
    EXPECT_EQ(importacion->contexto.idCarpeta, "C20");
    EXPECT_EQ(importacion->contexto.nombreCarpeta, "[A.1] - Caja");
    EXPECT_EQ(importacion->contexto.modo, ContextoImportacion::Modo::Fisico);
    EXPECT_TRUE(importacion->contexto.tipoFijo);
}

// The working-balance window as the frame drives it: through its AperturaBalanceTrabajo only.
class BalanceDePrueba : public QWidget, public AperturaBalanceTrabajo {
public:
    void Lanzar_Balance_Trabajo(bool Recarga) override { lanzados << G_Doc_Referencia + (Recarga ? "|recarga" : ""); }
    static inline QStringList lanzados;
};

// A working balance goes to the window through its interface, with the document's reference read first;
// a window under the programme window's name that cannot take a programme is reported and not left
// loaded behind the user's back.
TEST_F(ArbolVentana, EntregaTipadaOAvisoSiLaVentanaNoLaAdmite)
{
    NARO_FR_MENU& w = *menu_;
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_BALANCES_DE_TRABAJO", [] { return new BalanceDePrueba; });
    r.registerWindow("NARO_FR_LANZA_PROGRAMAS", [] { return new VentanaDePrueba; });
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 3, REFERENCIA = '4100' WHERE ID_PROYECTO = 9101 AND ID = 105");
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 4, DETALLE = 'G1$P9' WHERE ID_PROYECTO = 9101 AND ID = 106");
    BalanceDePrueba::lanzados.clear();

    selecciona("F105");
    w.Arbol_Menu_DblClick(1);
    w.Arbol_Menu_MouseUp(1);
    EXPECT_EQ(BalanceDePrueba::lanzados, QStringList{"4100"});
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    // Shown inside the frame like the other document windows, not as a window of its own.
    QWidget* balance = r.findLoaded("NARO_FR_BALANCES_DE_TRABAJO");
    ASSERT_NE(balance, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(balance->parentWidget()), nullptr);

    selecciona("F106");
    w.Arbol_Menu_DblClick(1);
    w.Arbol_Menu_MouseUp(1);
    EXPECT_EQ(mensajes::textos(), QStringList{"La ventana NARO_FR_LANZA_PROGRAMAS no admite esta operación."});
    EXPECT_EQ(r.findLoaded("NARO_FR_LANZA_PROGRAMAS"), nullptr);
    delete r.findLoaded("NARO_FR_BALANCES_DE_TRABAJO");
}

}  // namespace

namespace {

void captura(const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    QDir().mkpath(carpeta);
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/" + nombre)) << nombre.toStdString();
}

// On a real X server with a window manager (scripts/capturas, at 1366x768): the main window as a
// laptop shows it after login, every level-1 button on the screen, and the print preview with its
// page buttons and "Salir" in view. Pictures go to $VELMO_CAPTURAS.
TEST_F(ArbolVentana, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only under scripts/capturas";
    QTemporaryDir ajustes;
    const QByteArray ini = qgetenv("VELMO_INI");
    qputenv("VELMO_INI", ajustes.filePath("VELMO.INI").toUtf8());
    // A new frame as the program makes it: the icon theme it sets where the desktop names none, and no
    // place saved yet, as at the first start of an installation.
    QIcon::setThemeName("Adwaita");
    QApplication::setWindowIcon(Icono_Programa());
    menu_.reset();  // the old frame's unload would take the caption hook of the new one
    menu_ = std::make_unique<NARO_FR_MENU>();
    menu_->MDIForm_Load();
    Pon_Valor_Combo(menu_->CBB_TIPOS_MENU, "5");
    menu_->Carga_Menu_Tipo();
    NARO_FR_MENU& w = *menu_;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect pantalla = w.screen()->availableGeometry();
    // The window manager places and frames the window after it is shown: wait for that, not for a time.
    (void)QTest::qWaitFor([&] { return pantalla.contains(w.frameGeometry()) && w.frameGeometry() != w.geometry(); }, 10000);
    EXPECT_TRUE(pantalla.contains(w.frameGeometry())) << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    for (int i = 1; i <= w.Num_Menus_Nivel_1; ++i) {
        SCOPED_TRACE(w.CB_MENU[i]->text().toStdString());
        const QRect boton(w.CB_MENU[i]->mapToGlobal(QPoint(0, 0)), w.CB_MENU[i]->size());
        EXPECT_TRUE(pantalla.contains(boton));
    }
    captura("menu_principal.png");

    w.CB_IMPRIMIR->click();
    NARO_FR_IMPRESION* vista = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<NARO_FR_IMPRESION*>(t); v && v->isVisible())
            vista = v;
    ASSERT_NE(vista, nullptr) << mensajes::textos().join("|").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vista));
    (void)QTest::qWaitFor([&] { return pantalla.contains(vista->frameGeometry()); }, 10000);
    for (const char* herramienta : {"PRIMERA", "PGUP", "PGDN", "ULTIMA", "SALIR"}) {
        SCOPED_TRACE(herramienta);
        auto* accion = vista->TBR_BARRA->findChild<QAction*>(herramienta);
        ASSERT_NE(accion, nullptr);
        QWidget* boton = vista->TBR_BARRA->widgetForAction(accion);
        ASSERT_NE(boton, nullptr);
        EXPECT_TRUE(boton->isVisible());  // not moved into the toolbar's overflow
        EXPECT_TRUE(pantalla.contains(QRect(boton->mapToGlobal(QPoint(0, 0)), boton->size())));
    }
    captura("vista_previa.png");
    vista->close();
    w.hide();
    qputenv("VELMO_INI", ini);
}

}  // namespace

namespace {

// The editor as the main window drives it: the paper handed over, and its changes.
class EditorDePrueba : public Ventana, public AperturaPapelRtf {
public:
    void Abrir_Papel(const QString& id) override
    {
        setProperty(kPropiedadTag, id);
        papel = id;
    }
    QString papel = QStringLiteral("sin abrir");
};

// Another paper asked for from the tree shows after the open one's close question; the same paper, or
// a No to the question, keeps the editor as it is.
TEST_F(ArbolVentana, OtroPapelRtfTrasLaPreguntaDeCierre)
{
    NARO_FR_MENU& w = *menu_;
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_EDITOR_RTF", [] { return new EditorDePrueba; });
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET TIPO = 12 WHERE ID_PROYECTO = 9101 AND ID IN (105, 106)");
    auto editor = [&] { return static_cast<EditorDePrueba*>(r.findLoaded("NARO_FR_EDITOR_RTF")); };
    auto abre = [&](const char* nodo) {
        selecciona(nodo);
        w.Arbol_Menu_DblClick(1);
        w.Arbol_Menu_MouseUp(1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    abre("F105");
    EditorDePrueba* primero = editor();
    ASSERT_TRUE(primero);
    EXPECT_EQ(primero->papel, "105");
    primero->VPF_SEMAFORO = "Cambios";
    abre("F105");
    EXPECT_EQ(editor(), primero);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << "the same paper only comes to the front";

    mensajes::responder(Boton::No);
    abre("F106");
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(editor(), primero);
    EXPECT_EQ(primero->papel, "105");

    mensajes::responder(Boton::Si);
    abre("F106");
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->papel, "106");
    w.mnu_import_rtf_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->papel, "") << "a new blank paper";
    delete editor();
}

}  // namespace

// While another window locks the project choice, the project and client controls stay disabled, also when
// the menu shown changes; the unlock gives them the states they would have had without the lock.
TEST_F(ArbolVentana, EleccionDeProyectoBloqueadaMientrasOtraVentanaLaUsa)
{
    NARO_FR_MENU& w = *menu_;
    const auto estados = [&w] {
        return std::array<bool, 3>{w.CBB_PROYECTOS->isEnabled(), w.CB_CLIENTE->isEnabled(),
                                   w.CBB_CLIENTES->isEnabled()};
    };
    w.Carga_Menu_Tipo();
    const std::array<bool, 3> segunMenu = estados();
    // States the menu did not set: the lock must not lose them.
    w.CBB_PROYECTOS->setEnabled(!segunMenu[0]);
    w.CB_CLIENTE->setEnabled(false);
    w.CBB_CLIENTES->setEnabled(!segunMenu[2]);
    const std::array<bool, 3> cerrados{false, false, false};

    w.bloqueaEleccionProyecto(true);
    EXPECT_EQ(estados(), cerrados);
    w.bloqueaEleccionProyecto(true);  // a second lock does not take the locked states as the ones to restore
    w.Carga_Menu_Tipo();
    EXPECT_EQ(estados(), cerrados);
    w.bloqueaEleccionProyecto(false);
    EXPECT_EQ(estados(), (std::array<bool, 3>{segunMenu[0], false, segunMenu[2]}));
    w.bloqueaEleccionProyecto(false);  // nothing locked: nothing changes
    EXPECT_EQ(estados(), (std::array<bool, 3>{segunMenu[0], false, segunMenu[2]}));
}
