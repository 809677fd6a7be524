// The project-tree windows as a user meets them: opened by name through the window registry while the
// main frame (a stand-in with the frame's names: its project tree, top bar and menu frame) shows the
// fixture project's tree.
#include "datos_proyecto.h"
#include "dos_usuarios.h"

#include "core/configuracion.h"
#include "core/documentos_abiertos.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"
#include "documents/NARO_FR_AGREGAR_DOC.h"
#include "documents/NARO_FR_ALTA_SIS_REF_EN_PROY.h"
#include "documents/NARO_FR_CONSULTA_DOCUMENTOS.h"
#include "documents/NARO_FR_GUARDAR_FICHERO.h"
#include "documents/NARO_FR_PROPIEDADES_DOCS.h"
#include "documents/NARO_FR_VER_DOCS_ABIERTOS.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>

void registrarVentanas_documents();

namespace np = nodos_proyecto;

namespace {

class Marco : public QWidget, public VentanaPrincipal {
    Q_OBJECT
public:
    Marco()
    {
        setObjectName("NARO_FR_MENU");
        WindowRegistry::instance().track(this, "NARO_FR_MENU");
    }
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    Tree* arbolProyecto() override { return arbol; }
    int altoCabecera() const override { return barra->height() + menu->height(); }
    int ficheroElegido() const override { return ID_Cod_Fichero; }
    // Loaded as the main window loads it.
    void carga(int proyecto)
    {
        arbol->clearNodes();
        np::ImagenesTipos imagenes;
        for (const np::IconosTipo& t : np::iconosTipos(G_Conexion))
            imagenes.anadir(t.tipo);
        for (const np::Nodo& n : np::cargaArbol(G_Conexion, proyecto, imagenes))
            arbol->addNode(n.padre, n.clave, n.texto, n.imagen, n.imagen);
    }
    void elige(const QString& clave)
    {
        arbol->clearSelection();
        if (QTreeWidgetItem* n = arbol->node(clave))
            n->setSelected(true);
    }
    int ID_Cod_Fichero = 0;
    Tree* arbol = new Tree(this);
    QFrame* barra = new QFrame(this);
    QFrame* menu = new QFrame(this);
};

// "parent>key: text (picture)" of every node, in the order added.
QStringList nodos(const Tree& t)
{
    QStringList r;
    for (int i = 1; i <= t.nodeCount(); ++i) {
        const QTreeWidgetItem* n = t.nodeAt(i);
        r << QString("%1>%2: %3 (%4)")
                 .arg(n->parent() ? Tree::key(n->parent()) : QString(), Tree::key(n), n->text(0))
                 .arg(Tree::image(n));
    }
    return r;
}

class VentanasProyecto : public ProyectoDePrueba {
protected:
    void SetUp() override
    {
        ProyectoDePrueba::SetUp();
        registrarVentanas_documents();
        G_Path_Exportacion = exportacion.path() + "/";
        marco = std::make_unique<Marco>();
        marco->carga(kProyecto);
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (w != marco.get())
                delete w;
        marco.reset();
        ProyectoDePrueba::TearDown();
    }
    template <class T>
    T* abre(const char* nombre)
    {
        auto* w = qobject_cast<T*>(WindowRegistry::instance().create(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    QTemporaryDir exportacion;
    std::unique_ptr<Marco> marco;
};

TEST_F(VentanasProyecto, AnadirCarpetaPoneElNodoComoLaFila)
{
    marco->elige("C10");
    auto* v = abre<NARO_FR_ALTA_SIS_REF_EN_PROY>("NARO_FR_ALTA_SIS_REF_EN_PROY");
    v->show();
    EXPECT_EQ(v->TX_REFERENCIA->maxLength(), 100);
    EXPECT_EQ(v->TX_NOMBRE->maxLength(), 255);
    for (const char* ref : {"A.1", "A.2"}) {
        v->TX_REFERENCIA->setText(ref);
        v->TX_NOMBRE->setText(QString("Sub ") + ref);
        v->TX_ORDEN_CARPETA->setText("1");
        v->CB_GRABAR->click();
    }
    EXPECT_EQ(mensajes::textos(), QStringList({"Carpeta agregada.", "Carpeta agregada."}));
    EXPECT_TRUE(v->TX_REFERENCIA->text().isEmpty() && v->TX_NOMBRE->text().isEmpty() &&
                v->TX_ORDEN_CARPETA->text().isEmpty());
    EXPECT_TRUE(v->isVisible()) << "the window stays open for the next folder";
    const QStringList antes = nodos(*marco->arbol);
    EXPECT_EQ(antes.mid(antes.size() - 2),
              QStringList({"C10>C11: [A.1] - Sub A.1 (1)", "C10>C12: [A.2] - Sub A.2 (1)"}));
    for (int id : {11, 12})
        EXPECT_EQ(filaCarpeta(id).section('|', 1, 3), QString("2|10|%1").arg(id));

    mensajes::limpiar();
    v->CB_GRABAR->click();  // the fields were emptied
    EXPECT_EQ(mensajes::textos(), QStringList({"La referencia es obligatoria"}));
    EXPECT_EQ(mensajes::mostrados().first().icono, Icono::Critico);
    EXPECT_EQ(nodos(*marco->arbol), antes);
}

TEST_F(VentanasProyecto, AgregarDocumentosListaInsertaYAnadeElNodo)
{
    plantilla(100, "B1", 7, binario(900));
    plantilla(101, "D1", 2, binario());
    con().ejecuta("UPDATE USU_DOCUMENTOS SET IDDOC_DINAMICO = 0 WHERE ID = 101");  // dynamic: never listed
    plantilla(102, "P1", 15, binario());                                           // protected: never listed
    plantilla(103, "A0", 8, binario());
    marco->elige("C10");
    auto* v = abre<NARO_FR_AGREGAR_DOC>("NARO_FR_AGREGAR_DOC");
    Grid* g = v->GRID_DOCUMENTOS;
    ASSERT_EQ(g->rows(), 3);
    const int ref = g->columnIndex("REFERENCIA");
    EXPECT_EQ(QStringList({g->text(1, ref), g->text(2, ref)}), QStringList({"B1", "A0"}));  // by type name: EXCEL, PDF
    EXPECT_EQ(v->CBB_CATEGORIAS->columnValue(0), "-1");

    g->setCurrentCell(1, 0);
    v->CB_GRABAR->click();
    v->CBB_CATEGORIAS->selectByKey("5");
    emit g->dblClick();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Documento agregado",
                           "Ya existe un documento con esta referencia, se le insertara con referencia BIS",
                           "Documento agregado"}));
    // Document IDs are allocated over the whole table: read them back.
    const Recordset ids = con().consulta("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS ORDER BY BIS");
    ASSERT_EQ(ids.RecordCount(), 2);
    const QString f1 = "F" + ids.valor(0, 0).toString();
    const QString f2 = "F" + ids.valor(1, 0).toString();
    const QStringList n = nodos(*marco->arbol);
    const int imagen = 2 * 7 + 3;
    EXPECT_EQ(n.mid(n.size() - 2), QStringList({QString("C10>%1: [B1] - Plantilla B1 (%2)").arg(f1).arg(imagen),
                                                QString("C10>%1: [B1]/B1 - Plantilla B1 (%2)").arg(f2).arg(imagen)}));
    EXPECT_EQ(marco->arbol->node(f2)->foreground(0).color(), QColor(192, 64, 0));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "BIS = 1 AND CATEGORIA = 5 AND CARPETA = 10"), 1);
    EXPECT_EQ(v->CBB_CATEGORIAS->columnValue(0), "-1") << "back to the template's own category";
    EXPECT_TRUE(QDir(exportacion.path()).isEmpty());
}

TEST_F(VentanasProyecto, OrdenarSigueLasColumnasMovidas)
{
    plantilla(100, "A", 7, binario());
    plantilla(101, "B", 7, binario());
    con().ejecuta("UPDATE USU_DOCUMENTOS SET NOMBRE = 'Zeta' WHERE ID = 100");
    auto* v = abre<NARO_FR_AGREGAR_DOC>("NARO_FR_AGREGAR_DOC");
    Grid* g = v->GRID_DOCUMENTOS;
    g->moveColumn(g->columnIndex("NOMBRE"), 0);
    v->CB_Ordenar_Click();
    const int nombre = g->columnIndex("NOMBRE");
    EXPECT_EQ(nombre, 0);
    // The shipped templates are listed too: the test's two keep their order and their rows.
    int b = -1, z = -1;
    for (int r = 1; r < g->rows(); ++r) {
        if (g->text(r, nombre) == "Plantilla B")
            b = r;
        if (g->text(r, nombre) == "Zeta")
            z = r;
    }
    ASSERT_GT(b, 0);
    EXPECT_LT(b, z);
    EXPECT_EQ(g->text(b, g->columnIndex("ID")), "101") << "whole rows move together";
}

TEST_F(VentanasProyecto, VerFicheroEscribeDeNuevoONoAbreNada)
{
    // Only this test's documents in the list: a new database holds the shipped templates too.
    for (const char* t : {"USU_DOCUMENTOS", "USU_FICHEROS", "USU_DOCUMENTOS_SISTEMAS", "USU_DOCUMENTOS_VINCULADOS_CAB"})
        con().ejecuta(QString("DELETE FROM ") + t);
    // A PDF, as only documents of their kind are handed to the desktop.
    const QByteArray bytes = "%PDF-1.4\n" + binario(1200);
    plantilla(100, "B1", 8, bytes);
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO, CATEGORIA, ORIGEN) "
        "VALUES (101, 'C1', 'Perdido', 8, 555, 2, 1)");
    const QString vieja = exportacion.filePath("Perdido.PDF");
    QFile f(vieja);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("copia anterior");
    f.close();
    auto* v = abre<NARO_FR_AGREGAR_DOC>("NARO_FR_AGREGAR_DOC");
    QList<QUrl> abiertos;
    v->abrirExterno = [&](const QUrl& u) {
        abiertos << u;
        return true;
    };
    Grid* g = v->GRID_DOCUMENTOS;
    for (int r = 1; r < g->rows(); ++r) {
        g->setCurrentCell(r, 0);
        v->CB_VER->click();
    }
    EXPECT_EQ(mensajes::textos(), QStringList({"Error descargando fichero"}));
    ASSERT_EQ(abiertos.size(), 1);
    QFile escrito(abiertos.first().toLocalFile());
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), bytes);
    EXPECT_EQ(QFileInfo(escrito).fileName(), "Plantilla B1.PDF");
    EXPECT_FALSE(QFile::exists(vieja)) << "an earlier copy is never shown in place of the template";
}

TEST_F(VentanasProyecto, PropiedadesDeCarpetaMuevenYRenumeran)
{
    documento(50, "R1", 0, kCarpetaA, 6, 5);
    documento(51, "R2", 0, kCarpetaA, 6, 6);
    documento(52, "R3", 0, kCarpetaA, 6, 7);
    marco->carga(kProyecto);
    marco->elige("C10");
    auto* v = abre<NARO_FR_PROPIEDADES_DOCS>("NARO_FR_PROPIEDADES_DOCS");
    v->setProperty("ID_Doc", kCarpetaA);
    v->setProperty("Tipo", QString("C"));
    v->show();
    ASSERT_EQ(v->LST_FICHEROS->count(), 3);
    EXPECT_FALSE(v->TB_BIS->isVisible());
    v->LST_FICHEROS->setCurrentRow(2);
    v->CBB_ARRIBA->click();
    EXPECT_EQ(v->LST_FICHEROS->currentRow(), -1);
    v->LST_FICHEROS->setCurrentRow(2);
    v->CBB_ABAJO->click();  // the last line: nothing moves
    EXPECT_EQ(v->LST_FICHEROS->currentRow(), 2);
    v->LST_FICHEROS->setCurrentRow(0);
    v->CBB_ARRIBA->click();  // the first line: nothing moves
    QStringList lineas, ids;
    for (int i = 0; i < 3; ++i) {
        lineas << v->LST_FICHEROS->item(i)->text();
        ids << v->LST_ID_FICHEROS->item(i)->text();
    }
    EXPECT_EQ(lineas, QStringList({"[R1] - Doc 50", "[R3] - Doc 52", "[R2] - Doc 51"}));
    EXPECT_EQ(ids, QStringList({"50", "52", "51"}));
    // The new order is unsaved: "Salir" asks, No (the default) keeps the window as it is.
    mensajes::limpiar();
    v->CB_SALIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->LST_ID_FICHEROS->item(1)->text(), "52");
    mensajes::limpiar();
    // A reference longer than its column is cut to what the column holds.
    v->TB_REFERENCIA->setText(QString(150, u'R'));
    EXPECT_EQ(v->TB_REFERENCIA->text().size(), 100);
    v->TB_REFERENCIA->setText("A");
    v->TB_NOMBRE->setText("Activo fijo");
    v->BN_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(marco->arbol->node("C10")->text(0), "[A] - Activo fijo");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS",
                          "(ID = 50 AND ORDEN = 0) OR (ID = 52 AND ORDEN = 1) OR (ID = 51 AND ORDEN = 2)"),
              3);
}

TEST_F(VentanasProyecto, PropiedadesDeDocumentoYSuMarca)
{
    documento(60, "R", 0, kCarpetaA, 6, 0, 0);
    documento(61, "R", 1, kCarpetaA, 1, 0, 0);
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (7, 'DOC', '60', 'R/0', 'C')");
    marco->carga(kProyecto);
    marco->elige("F60");
    auto* v = abre<NARO_FR_PROPIEDADES_DOCS>("NARO_FR_PROPIEDADES_DOCS");
    v->setProperty("ID_Doc", 60);
    v->setProperty("Tipo", QString("F"));
    v->show();
    EXPECT_EQ(v->TB_BIS->text(), "0");
    EXPECT_TRUE(v->TB_NOMBRE->isEnabled());
    EXPECT_EQ(v->TB_NOMBRE->maxLength(), 255);
    EXPECT_EQ(v->TB_REFERENCIA->maxLength(), 100);
    v->TB_BIS->setText("1");
    v->BN_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().endsWith("es : 2"));
    EXPECT_TRUE(v->isVisible());
    mensajes::limpiar();
    v->TB_BIS->setText("3");
    v->BN_GRABAR->click();
    EXPECT_FALSE(v->isVisible());
    QTreeWidgetItem* nodo = marco->arbol->node("F60");
    EXPECT_EQ(nodo->text(0), "[R]/B3 - Doc 60");
    EXPECT_TRUE(nodo->font(0).italic()) << "the synchronisation row marks a copy";
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 60 AND BIS = 3 AND ORIGINAL = 1"), 1);

    auto* fijo = abre<NARO_FR_PROPIEDADES_DOCS>("NARO_FR_PROPIEDADES_DOCS");
    fijo->setProperty("ID_Doc", 61);
    fijo->setProperty("Tipo", QString("F"));
    fijo->show();
    EXPECT_FALSE(fijo->TB_NOMBRE->isEnabled() || fijo->TB_REFERENCIA->isEnabled() || fijo->TB_BIS->isEnabled());
    EXPECT_TRUE(fijo->TB_ORDEN->isEnabled());
}

TEST_F(VentanasProyecto, GuardarFicheroEnDisco)
{
    const QByteArray bytes = binario(4096);
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (3, 7, ' libro.xlsx', ?)",
                  {bytes});
    marco->ID_Cod_Fichero = 3;
    QTemporaryDir destino;
    auto abrir = [&] {
        auto* v = abre<NARO_FR_GUARDAR_FICHERO>("NARO_FR_GUARDAR_FICHERO");
        v->show();
        v->Dir1->setText(destino.path());
        return v;
    };
    auto* v = abre<NARO_FR_GUARDAR_FICHERO>("NARO_FR_GUARDAR_FICHERO");
    v->show();
    EXPECT_EQ(v->Dir1->text(), exportacion.path() + "/") << "the chooser starts in the export folder";
    EXPECT_EQ(v->TX_FICHERO->text(), " libro.xlsx");
    mensajes::responderFichero(destino.filePath("libro.xlsx"));
    v->Drive1->click();
    EXPECT_EQ(v->Dir1->text(), destino.path());
    EXPECT_EQ(v->TX_FICHERO->text(), "libro.xlsx");
    mensajes::limpiar();
    v->CB_GRABAR->click();
    const QString ruta = destino.filePath("libro.xlsx");
    EXPECT_EQ(mensajes::textos(), QStringList({"Fichero descargado en \r\n\r\n" + ruta}));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    f.close();

    // Overwrite answered No: the file on disk stays as it was, the window stays open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mio");
    f.close();
    mensajes::limpiar();
    v = abrir();
    v->TX_FICHERO->setText("libro.xlsx");
    mensajes::responder(Boton::No);
    v->CB_GRABAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados().first().titulo, "Sobreescribir fichero");
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No) << "Enter never replaces the file";
    EXPECT_TRUE(v->isVisible());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mio"));
    f.close();

    // A name with a folder, and a folder that cannot be written: told, nothing written.
    mensajes::limpiar();
    v->TX_FICHERO->setText("../fuera.xlsx");
    v->CB_GRABAR->click();
    v->TX_FICHERO->setText("libro2.xlsx");
    v->Dir1->setText(destino.filePath("no/existe"));
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"El nombre del fichero no puede estar vacío ni contener una ruta",
                           "No se ha podido grabar el fichero en " + destino.filePath("no/existe/libro2.xlsx")}));
    EXPECT_FALSE(QFile::exists(destino.filePath("../fuera.xlsx")));

    // A stored file that is gone: told, and the window closes.
    mensajes::limpiar();
    con().ejecuta("DELETE FROM PRO_FICHEROS");
    v->Dir1->setText(destino.path());
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"El documento no tiene fichero guardado en el proyecto"}));
    EXPECT_FALSE(v->isVisible());

    // A document without a stored file: nothing to read, told at once.
    mensajes::limpiar();
    marco->ID_Cod_Fichero = 0;
    v = abrir();
    EXPECT_TRUE(v->TX_FICHERO->text().isEmpty());
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"El documento no tiene fichero guardado en el proyecto"}));
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VentanasProyecto, VisorMuestraLasClavesTextosEImagenesDelMarco)
{
    carpeta(20, 2, 10, "$%&", "Sistema hondo");
    documento(30, "D", 2, 20, 2, 0, 1);
    documento(31, "E", 0, 0, 999);
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 1 WHERE ID = 30");
    auto* v = abre<NARO_FR_CONSULTA_DOCUMENTOS>("NARO_FR_CONSULTA_DOCUMENTOS");
    const int fisico = 2 * 16 + 3;  // 999 is the 16th type in ID order
    EXPECT_EQ(nodos(*v->TV), QStringList({">C1: SIN CLASIFICAR (3)", ">C2: CONFLICTOS (4)", ">C10: [A] - Activo (1)",
                                          "C10>C20: [$%&] - Sistema hondo (2)", "C20>F30: [D]/B2 - Doc 30 (7)",
                                          QString(">F31: [E] - Doc 31 (%1)").arg(fisico)}));
    marco->carga(kProyecto);
    EXPECT_EQ(nodos(*v->TV), nodos(*marco->arbol));
    QTreeWidgetItem* d = v->TV->node("F30");
    EXPECT_TRUE(d->font(0).italic());
    EXPECT_EQ(d->foreground(0).color(), QColor(0, 177, 64));
    EXPECT_GE(v->ImageList2.size(), fisico);

    v->TV->setCurrentItem(d);
    v->BN_SELECCIONAR->click();
    v->TV->setCurrentItem(v->TV->node("C10"));
    v->BN_SELECCIONAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"TABLA: PRO_DOCUMENTOS_FICHEROS \rID: 30\rID_PROYECTO: 7",
                                               "TABLA: PRO_DOCUMENTOS_CARPETAS \rID: 10\rID_PROYECTO: 7"}));
}

TEST_F(VentanasProyecto, DocumentosAbiertosDeOtraSesion)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    documentos_abiertos::registrar(otra, "7", "OTRO", 55, "R2", 1, "papel.xlsx");
    documentos_abiertos::registrar(otra, "7", "OTRO", 54, "R1", 0, QString());
    documentos_abiertos::registrar(otra, "8", "OTRO", 56, "R0", 0, "otro proyecto.xlsx");
    auto* v = abre<NARO_FR_VER_DOCS_ABIERTOS>("NARO_FR_VER_DOCS_ABIERTOS");
    Grid* g = v->Grid1;
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(QStringList({g->text(1, 2), g->text(2, 2)}), QStringList({"R1", "R2"}));
    EXPECT_EQ(g->text(1, 4), "") << "NULL gives an empty cell";
    EXPECT_EQ(g->text(2, 5), "OTRO");
    EXPECT_EQ(v->PN_REFRESCANDO->text(), " 2 docs.");
    EXPECT_TRUE(v->Timer1->isActive());
    EXPECT_EQ(v->Timer1->interval(), 5000);
    for (const auto& [valor, ms] : {std::pair{0, 3000}, std::pair{200, 100000}}) {
        v->HScroll1->setValue(valor);
        EXPECT_EQ(v->Timer1->interval(), ms);
    }
    EXPECT_EQ(v->TB_TIEMPO->text(), "100");

    otra.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE REFERENCIA = 'R2'");
    v->CB_RECARGAR->click();
    EXPECT_EQ(v->PN_REFRESCANDO->text(), " 1 docs.");
    g->setCurrentCell(0, 0);
    v->CB_ELIMINAR->click();
    EXPECT_FALSE(v->Timer1->isActive());
    EXPECT_EQ(v->CB_REFRESCO->text(), "Activar refresco");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 2) << "the list removes nothing";
    otra.cerrar();
}

// The small forms of the project tree ("Añadir carpeta", "Descarga de ficheros") hold what was typed until
// it is used: "Salir" and the close box ask, No (the default) keeps it, Yes closes. Untouched, they close
// at once.
TEST_F(VentanasProyecto, FormulariosPequenosPreguntanAntesDePerderLoEscrito)
{
    struct Formulario {
        const char* nombre;
        const char* campo;
    };
    const Formulario formularios[] = {{"NARO_FR_ALTA_SIS_REF_EN_PROY", "TX_NOMBRE"},
                                      {"NARO_FR_GUARDAR_FICHERO", "TX_FICHERO"}};
    marco->elige("C10");
    for (const Formulario& f : formularios)
        for (const bool cierre : {false, true}) {
            SCOPED_TRACE(std::string(f.nombre) + (cierre ? " cierre" : " Salir"));
            mensajes::limpiar();
            auto* v = abre<Ventana>(f.nombre);
            ASSERT_TRUE(v);
            v->show();
            auto* salir = v->findChild<QPushButton*>("CB_SALIR");
            const auto sal = [&] { cierre ? (void)v->close() : salir->click(); };
            sal();
            EXPECT_TRUE(mensajes::textos().isEmpty());
            EXPECT_FALSE(v->isVisible());
            v->show();
            auto* campo = v->findChild<QLineEdit*>(f.campo);
            campo->setText(campo->text() + "escrito");
            const QString escrito = campo->text();
            mensajes::responder(Boton::No);
            sal();
            EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(campo->text(), escrito);
            mensajes::responder(Boton::Si);
            sal();
            EXPECT_FALSE(v->isVisible());
            delete v;
        }
}

// "Eliminar" over a listed registration asks (No by default) and, on Yes, removes that registration only
// while it is still the one listed, saying so; one made again by another user meanwhile stays.
TEST_F(VentanasProyecto, EliminarQuitaLaMarcaListadaYLoDice)
{
    Conexion otra;
    otra.abrir(parametrosServidor(nombreBase()));
    documentos_abiertos::registrar(otra, "7", "OTRO", 54, "R1", 0, "uno.xlsx");
    documentos_abiertos::registrar(otra, "7", "OTRO", 55, "R2", 1, "dos.xlsx");
    auto* v = abre<NARO_FR_VER_DOCS_ABIERTOS>("NARO_FR_VER_DOCS_ABIERTOS");
    Grid* g = v->Grid1;
    ASSERT_EQ(g->rows(), 3);

    g->setCurrentCell(1, 0);
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v->CB_ELIMINAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().startsWith("¿Desea eliminar la marca de documento abierto de R1/0 uno.xlsx"))
        << mensajes::textos().first().toStdString();
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 7"), 2);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos().value(1), "Se ha eliminado la marca de documento abierto de R1/0 uno.xlsx.");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 7 AND REFERENCIA = 'R1'"), 0);
    ASSERT_EQ(g->rows(), 2) << "the list shows what is left";
    EXPECT_EQ(g->text(1, 2), "R2");

    // R2 was released and taken again by another user after the list was read: that one stays.
    otra.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE REFERENCIA = 'R2'");
    documentos_abiertos::registrar(otra, "7", "TERCERO", 55, "R2", 1, "dos.xlsx");
    g->setCurrentCell(1, 0);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_TRUE(mensajes::textos().value(1).startsWith("La marca de documento abierto de R2/1 dos.xlsx ya no es"))
        << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 7 AND USUARIO = 'TERCERO'"), 1);
    EXPECT_EQ(g->text(1, 5), "TERCERO");
    otra.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS");
    otra.cerrar();
}

// Ana's properties of a folder or a document, saved after Eva, on her own account, changed what that save
// writes (or deleted it), write nothing: the window stays with what Ana typed, and a change of the row
// names Eva. With nothing changed in between, what Ana typed is what is stored.
TEST_F(VentanasProyecto, PropiedadesSobreLoQueOtraSesionGraboSeRechazan)
{
    enum class Otra { Nada, Renombra, Reordena, Borra };
    struct Caso {
        const char* tipo;
        Otra otra;
        QString aviso;  // empty: the save goes through
    };
    const QString eva = QString::fromUtf8(DosUsuarios::kEvaNombrada);
    const Caso casos[] = {
        {"C", Otra::Nada, {}},
        {"C", Otra::Renombra, eva + " ha grabado cambios en esta carpeta"},
        {"C", Otra::Reordena, "Otro usuario ha grabado cambios en esta carpeta"},
        {"C", Otra::Borra, "Otro usuario ha borrado esta carpeta"},
        {"F", Otra::Nada, {}},
        {"F", Otra::Renombra, eva + " ha grabado cambios en este documento"},
        {"F", Otra::Borra, "Otro usuario ha borrado este documento"},
    };
    DosUsuarios usuarios;
    for (const Caso& c : casos) {
        const bool deCarpeta = QLatin1String(c.tipo) == QLatin1String("C");
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(int(c.otra)));
        mensajes::limpiar();
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND ID IN (50, 51)", {kProyecto});
        con().ejecuta("UPDATE PRO_DOCUMENTOS_CARPETAS SET NOMBRE = 'Activo' WHERE ID_PROYECTO = ? AND ID = ?",
                      {kProyecto, kCarpetaA});
        if (contarFilas("PRO_DOCUMENTOS_CARPETAS", QString("ID = %1").arg(kCarpetaA)) == 0)
            carpeta(kCarpetaA, 1, 0, "A", "Activo");
        documento(50, "R1", 0, kCarpetaA, 6, 0);
        documento(51, "R2", 0, kCarpetaA, 6, 1);
        marco->carga(kProyecto);
        marco->elige(deCarpeta ? "C10" : "F50");
        auto* v = abre<NARO_FR_PROPIEDADES_DOCS>("NARO_FR_PROPIEDADES_DOCS");
        v->setProperty("ID_Doc", deCarpeta ? kCarpetaA : 50);
        v->setProperty("Tipo", QString(c.tipo));
        v->show();
        v->TB_NOMBRE->setText(QString::fromUtf8("Escrito por Ana ñ"));
        const char* tabla = deCarpeta ? "PRO_DOCUMENTOS_CARPETAS" : "PRO_DOCUMENTOS_FICHEROS";
        const int id = deCarpeta ? kCarpetaA : 50;
        switch (c.otra) {
            case Otra::Nada:
                break;
            case Otra::Renombra:
                usuarios.eva.ejecuta(
                    QString("UPDATE %1 SET NOMBRE = 'De Eva' WHERE ID_PROYECTO = ? AND ID = ?").arg(tabla),
                    {kProyecto, id});
                break;
            case Otra::Reordena:
                usuarios.eva.ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET ORDEN = 5 WHERE ID_PROYECTO = ? AND ID = 51",
                                     {kProyecto});
                break;
            case Otra::Borra:
                usuarios.eva.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ? AND ID = ?").arg(tabla),
                                     {kProyecto, id});
                break;
        }
        v->BN_GRABAR->click();
        const Recordset rs = con().consulta(
            QString("SELECT NOMBRE FROM %1 WHERE ID_PROYECTO = ? AND ID = ?").arg(tabla), {kProyecto, id});
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
            EXPECT_FALSE(v->isVisible());
            ASSERT_EQ(rs.RecordCount(), 1);
            EXPECT_EQ(rs.valor(0, 0).toString(), QString::fromUtf8("Escrito por Ana ñ"));
        } else {
            ASSERT_EQ(mensajes::textos().size(), 1);
            EXPECT_TRUE(mensajes::textos().first().startsWith(c.aviso)) << mensajes::textos().first().toStdString();
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(v->TB_NOMBRE->text(), QString::fromUtf8("Escrito por Ana ñ"));
            if (c.otra == Otra::Borra)
                EXPECT_EQ(rs.RecordCount(), 0);
            else
                EXPECT_NE(rs.valor(0, 0).toString(), QString::fromUtf8("Escrito por Ana ñ"));
        }
        delete v;
    }
}

}  // namespace

#include "ventanas_proyecto_test.moc"
