// The windows that bring documents into the open project and sign them off, as a user meets them: opened
// by name through the window registry, prepared as the main window prepares them, while a stand-in of the
// main frame shows the fixture project's tree (the program's own tree widget and tree load).
#include "datos_proyecto.h"
#include "support/texto_pdf.h"

#include "core/interfaces/firma.h"
#include "core/interfaces/importacion_documentos.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/NARO_FR_FIRMAR.h"
#include "documents/NARO_FR_GESTION_DOC_PROY.h"
#include "documents/NARO_FR_IMP_DOC.h"
#include "documents/NARO_FR_IMP_DOC_PRO.h"
#include "documents/ui/fecha_firma.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

void registrarVentanas_documents();

namespace np = nodos_proyecto;

namespace {

// The main frame as these windows see it: its project tree, loaded by the program's own tree load.
class MarcoImportacion : public QWidget, public VentanaPrincipal {
    Q_OBJECT
public:
    MarcoImportacion()
    {
        setObjectName("NARO_FR_MENU");
        WindowRegistry::instance().track(this, "NARO_FR_MENU");
    }
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree* t, int, const QString& proyecto) override
    {
        np::ImagenesTipos imagenes;
        for (const np::IconosTipo& i : np::iconosTipos(G_Conexion))
            imagenes.anadir(i.tipo);
        for (const np::Nodo& n : np::cargaArbol(G_Conexion, proyecto.toInt(), imagenes)) {
            QTreeWidgetItem* nodo = t->addNode(n.padre, n.clave, n.texto, n.imagen, n.imagen);
            if (n.color)
                Tree::setForeColor(nodo, *n.color);
        }
        ++recargas;
    }
    Tree* arbolProyecto() override { return arbol; }
    int altoCabecera() const override { return 60; }  // the frame's bars
    int recargas = 0;
    Tree* arbol = new Tree(this);
};

QString textoDe(const Tree& t, const QString& clave)
{
    const QTreeWidgetItem* n = t.node(clave);
    return n ? n->text(0) : QString("-");
}

QColor colorDe(const Tree& t, const QString& clave)
{
    const QTreeWidgetItem* n = t.node(clave);
    return n ? n->foreground(0).color() : QColor();
}

class VentanasImportacion : public ProyectoDePrueba {
protected:
    void SetUp() override
    {
        ProyectoDePrueba::SetUp();
        registrarVentanas_documents();
        G_Usuario.ID = "50";
        G_Usuario.CODIGO = "ana";
        G_Usuario.Iniciales = "AA";
        G_Usuario.NIVEL = 3;
        marco = std::make_unique<MarcoImportacion>();
        marco->Cargar_Sistema_Referencia(marco->arbol, 1, G_Proyecto.ID);
    }
    void TearDown() override
    {
        ventanas_modales::guion({});
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            if (w != marco.get())
                delete w;
        marco.reset();
        con().ejecuta("DELETE FROM PRO_DATOS_DOCUMENTOS_DINAMICOS");
        ProyectoDePrueba::TearDown();
    }
    template <class T>
    T* abre(const char* nombre)
    {
        auto* w = qobject_cast<T*>(WindowRegistry::instance().create(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    QString fichero(const QString& nombre, const QByteArray& bytes)
    {
        const QString ruta = QDir(dir.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    NARO_FR_IMP_DOC* importacion(ContextoImportacion::Modo modo)
    {
        auto* v = abre<NARO_FR_IMP_DOC>("NARO_FR_IMP_DOC");
        ContextoImportacion c;
        c.modo = modo;
        c.idCarpeta = "C10";
        c.nombreCarpeta = "[A] - Activo";
        if (modo == ContextoImportacion::Modo::Fisico) {
            c.tipoDocumento = "999";
            c.tipoFijo = true;
        }
        static_cast<AperturaImportacionDocumento*>(v)->Prepara_Importacion(c);
        v->show();
        return v;
    }
    static long filas(const QString& tabla) { return contarFilas(tabla, QString("ID_PROYECTO = %1").arg(kProyecto)); }

    QTemporaryDir dir;
    std::unique_ptr<MarcoImportacion> marco;
};

// A file the user picks, its checks first; the same reference again after Yes to the bis question.
TEST_F(VentanasImportacion, FicheroExternoConSusComprobaciones)
{
    const QString ruta = fichero("balance.pdf", "%PDF-1.4 prueba");
    NARO_FR_IMP_DOC* v = importacion(ContextoImportacion::Modo::Nuevo);
    EXPECT_FALSE(v->CBB_TIPO_DOC->findKey("999") >= 0) << "a paper only from its own entry";
    struct Caso {
        const char* nombre;
        const char* referencia;
        QString ruta;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"", "A.1", ruta, "El campo 'nombre' es obligarotio."},
        {"Balance", "A/1", ruta, "Carácter '/' no permitido."},
        {"Balance", "", ruta, "El campo 'referencia' es obligarotio."},
        {"Balance", "A.1", "", "El 'fichero a incluir' es obligatorio"},
        {"Balance", "A.1", dir.filePath("no_esta.pdf"),
         "Falta el fichero indicado, no se encuentra en la ubicacion indicada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes::limpiar();
        v->TX_NOMBRE->setText(c.nombre);
        v->TX_REFERENCIA->setText(c.referencia);
        v->TX_FICHERO->setText(c.ruta);
        v->CB_GRABAR->click();
        EXPECT_EQ(mensajes::textos(), QStringList{c.mensaje});
        EXPECT_TRUE(v->isVisible());
    }
    EXPECT_EQ(filas("PRO_DOCUMENTOS_FICHEROS"), 0);

    v->TX_NOMBRE->setText("Balance");
    v->TX_REFERENCIA->setText("A.1");
    v->CBB_TIPO_DOC->selectByKey("8");
    mensajes::responderFichero(ruta);
    v->BN_FICHERO->click();
    EXPECT_EQ(mensajes::preguntas().last().filtro, "PDF (*.pdf* *.PDF*)");
    EXPECT_EQ(v->TX_FICHERO->text(), ruta);
    v->CB_GRABAR->click();
    EXPECT_FALSE(v->isVisible());
    const Recordset d =
        con().consulta("SELECT ID, COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    ASSERT_EQ(d.RecordCount(), 1);
    const QString clave = "F" + d.valor(0, 0).toString();
    EXPECT_EQ(marco->arbol->node(clave)->parent(), marco->arbol->node("C10"));
    EXPECT_EQ(textoDe(*marco->arbol, clave), "[A.1] - Balance");
    EXPECT_EQ(colorDe(*marco->arbol, clave), QColor(192, 64, 0));

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    NARO_FR_IMP_DOC* otra = importacion(ContextoImportacion::Modo::Nuevo);
    otra->TX_NOMBRE->setText("Balance revisado");
    otra->TX_REFERENCIA->setText("A.1");
    otra->TX_FICHERO->setText(ruta);
    otra->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().first().startsWith("Ya existe un documento con esta referencia. (A.1)"));
    EXPECT_TRUE(otra->isVisible()) << "No: a new reference may be given";
    mensajes::responder(Boton::Si);
    otra->CB_GRABAR->click();
    EXPECT_EQ(filas("PRO_DOCUMENTOS_FICHEROS"), 2);
    EXPECT_EQ(filas("PRO_FICHEROS"), 2);
    const Recordset bis =
        con().consulta("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND BIS = 1", {kProyecto});
    ASSERT_EQ(bis.RecordCount(), 1);
    EXPECT_EQ(textoDe(*marco->arbol, "F" + bis.valor(0, 0).toString()), "[A.1]/B1 - Balance revisado");
}

// What is typed and not stored makes "Salir" and the close box ask; No, the default, keeps it. A save the
// program refuses keeps the window as typed instead of closing it.
TEST_F(VentanasImportacion, SalirSobreLoEscritoYGrabadoRechazadoConservanLaVentana)
{
    for (const bool cierre : {false, true}) {
        SCOPED_TRACE(cierre ? "cierre" : "Salir");
        mensajes::limpiar();
        NARO_FR_IMP_DOC* v = importacion(ContextoImportacion::Modo::Nuevo);
        v->CB_SALIR->click();  // nothing typed: no question
        EXPECT_TRUE(mensajes::textos().isEmpty());
        EXPECT_FALSE(v->isVisible());
        v = importacion(ContextoImportacion::Modo::Nuevo);
        QTest::keyClicks(v->TX_NOMBRE, "Balance");
        mensajes::responder(Boton::No);
        cierre ? (void)v->close() : v->CB_SALIR->click();
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->TX_NOMBRE->text(), "Balance");
        mensajes::responder(Boton::Si);
        cierre ? (void)v->close() : v->CB_SALIR->click();
        EXPECT_FALSE(v->isVisible());
    }

    // A reload whose stored file is gone is refused: the window and what was typed stay.
    mensajes::limpiar();
    auto* r = abre<NARO_FR_IMP_DOC>("NARO_FR_IMP_DOC");
    ContextoImportacion c;
    c.modo = ContextoImportacion::Modo::Recarga;
    c.idFichero = 99999;
    c.idCarpeta = "F99999";
    c.nombreCarpeta = "[B.9] - Perdido";
    c.referencia = "B.9";
    c.nombre = "Perdido";
    c.tipoDocumento = "7";
    static_cast<AperturaImportacionDocumento*>(r)->Prepara_Importacion(c);
    r->show();
    r->TX_NOMBRE->setText("Nombre escrito");
    r->TX_FICHERO->setText(fichero("nuevo.xlsx", "nuevo"));
    mensajes::responder(Boton::Si);
    r->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 2) << mensajes::textos().join('\n').toStdString();
    EXPECT_TRUE(mensajes::textos().value(1).startsWith("Error localizando fichero actual"));
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->TX_NOMBRE->text(), "Nombre escrito");
    EXPECT_FALSE(r->VPF_SEMAFORO.isEmpty());
}

// A paper: no file controls, type fixed to 999, no stored file; then a reload of a stored file.
TEST_F(VentanasImportacion, PapelYRecarga)
{
    NARO_FR_IMP_DOC* v = importacion(ContextoImportacion::Modo::Fisico);
    EXPECT_FALSE(v->TX_FICHERO->isVisible() || v->BN_FICHERO->isVisible() || v->LB_FICHERO->isVisible());
    EXPECT_EQ(v->CBB_TIPO_DOC->value(), "999");
    EXPECT_FALSE(v->CBB_TIPO_DOC->isEnabled());
    v->TX_NOMBRE->setText("Acta de arqueo");
    v->TX_REFERENCIA->setText("C.3");
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{});
    const Recordset d = con().consulta(
        "SELECT ID, COD_FICHERO_1, TIPO FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {kProyecto});
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.valor(0, 1).toInt(), 0);
    EXPECT_EQ(filas("PRO_FICHEROS"), 0);
    EXPECT_EQ(textoDe(*marco->arbol, "F" + d.valor(0, 0).toString()), "[C.3] - Acta de arqueo");

    // As the print window hands over the PDF it has just written: file and type fixed, the checks of a
    // file run whatever was last added from the tree.
    auto* p = abre<NARO_FR_IMP_DOC>("NARO_FR_IMP_DOC");
    ContextoImportacion impreso;
    impreso.fichero = fichero("LISTADO.PDF", "%PDF impreso");
    impreso.tipoDocumento = "8";
    impreso.tipoFijo = true;
    impreso.idCarpeta = "C1";
    impreso.nombreCarpeta = "SIN CLASIFICAR";
    static_cast<AperturaImportacionDocumento*>(p)->Prepara_Importacion(impreso);
    p->show();
    EXPECT_TRUE(p->TX_FICHERO->isReadOnly() && !p->BN_FICHERO->isEnabled() && !p->CBB_TIPO_DOC->isEnabled());
    EXPECT_EQ(p->CBB_TIPO_DOC->value(), "8");
    p->TX_NOMBRE->setText("Listado impreso");
    p->TX_REFERENCIA->setText("Z.1");
    p->CB_GRABAR->click();
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "NOMBRE = 'LISTADO.PDF'"), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "REFERENCIA = 'Z.1' AND TIPO = 8 AND CARPETA = 1"), 1);

    // A stored workbook, signed (its number far above those the inserts above took from the counter): the reload says
    // what the paper loses and asks, No by default; Yes brings new bytes and starts the paper over.
    // above every number the table holds: the counter the window's inserts take from is the whole suite's
    const int id = con().consulta("SELECT COALESCE(MAX(ID), 0) + 100 FROM PRO_DOCUMENTOS_FICHEROS").valor(0, 0).toInt();
    const QString nodo = "F" + QString::number(id), titulo = "[B.2]/B1 - Doc " + QString::number(id);
    documento(id, "B.2", 1, kCarpetaA, 7);
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (905, ?, 'viejo.xlsx', 'viejo')",
                  {kProyecto});
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = 905, ESTADO = 4, ID_PREPARADO = 3, INI_PREPARADO = 'AB', "
        "FECHA_PREPARADO = '2024-02-01' WHERE ID = ?",
        {id});
    marco->arbol->addNode("C10", nodo, titulo);
    auto* r = abre<NARO_FR_IMP_DOC>("NARO_FR_IMP_DOC");
    ContextoImportacion c;
    c.modo = ContextoImportacion::Modo::Recarga;
    c.idFichero = 905;
    c.idCarpeta = nodo;
    c.nombreCarpeta = titulo;
    c.referencia = "B.2";
    c.nombre = "Doc " + QString::number(id);
    c.tipoDocumento = "7";
    static_cast<AperturaImportacionDocumento*>(r)->Prepara_Importacion(c);
    r->show();
    EXPECT_EQ(r->windowTitle(), "Recargar un fichero");
    EXPECT_EQ(r->CB_GRABAR->text(), "Recargar");
    EXPECT_FALSE(r->BN_CARPETA->isEnabled());
    r->TX_FICHERO->setText(fichero("nuevo.xlsx", "nuevo"));
    const QString pregunta =
        "Se sustituirá el fichero guardado del documento " + titulo + " por nuevo.xlsx, y el documento volverá a "
        "quedar sin empezar, sin sus firmas (preparado por AB el 01/02/2024).\n\n¿Desea recargarlo?";
    mensajes::responder(Boton::No);
    r->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(contarFilas("PRO_FICHEROS", "ID = 905 AND FICHERO = 'viejo'"), 1);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = " + QString::number(id) + " AND ESTADO = 4 AND ID_PREPARADO = 3"), 1);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    r->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    const Recordset f =
        con().consulta("SELECT NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = 905 AND ID_PROYECTO = ?", {kProyecto});
    EXPECT_EQ(f.valor(0, 0).toString(), "nuevo.xlsx");
    EXPECT_EQ(f.valor(0, 1).toByteArray(), "nuevo");
    EXPECT_EQ(textoDe(*marco->arbol, nodo), titulo) << "the bis stays in the node";
    EXPECT_EQ(colorDe(*marco->arbol, nodo), QColor(192, 64, 0));
}

// Copying from the projects the user works on: one document into the chosen folder, and another
// project's dynamic documents (never the open project's onto itself).
TEST_F(VentanasImportacion, CopiaDeOtroProyecto)
{
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, USUARIOS_PERMITIDOS) VALUES "
        "(8, 'P8', 'Ejercicio anterior', '3$50'), (9, 'P9', 'Ajeno', '150')");
    con().ejecuta("UPDATE USU_PROYECTOS SET GERENTE = 50 WHERE ID = ?", {kProyecto});
    carpeta(kCarpetaA, 1, 0, "A", "Activo", kSistema, 8);
    documento(30, "P1", 0, kCarpetaA, 7, 0, 0, 8);
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (4, 8, 'hoja.xlsx', 'bytes')");
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = 4, DETALLE = 'Del año pasado' WHERE ID = 30");
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, IDDOC_DINAMICO, NOMBRE, "
        "CARPETA) VALUES (31, 8, 'D1', 2, 'CUEST', 'Cuestionario', 10), (32, 7, 'D0', 2, 'VIEJO', 'Viejo', 10)");

    auto* v = abre<NARO_FR_IMP_DOC_PRO>("NARO_FR_IMP_DOC_PRO");
    ContextoImportacion c;
    c.idCarpeta = "C10";
    c.nombreCarpeta = "[A] - Activo";
    static_cast<AperturaImportacionDocumento*>(v)->Prepara_Importacion(c);
    v->show();
    QStringList proyectos;
    for (int i = 0; i < v->CBB_PROYECTOS->rows(); ++i)
        proyectos << v->CBB_PROYECTOS->cell(i, 1);
    proyectos.sort();
    EXPECT_EQ(proyectos, QStringList({"P7", "P8"})) << "not the project he does not work on";
    EXPECT_EQ(v->CBB_TIPO_DOC->cell(v->CBB_TIPO_DOC->rows() - 1, 1), "DINAMICOS");

    const auto elige = [](MultiColumnCombo* c, const QString& clave) {
        const int i = c->findKey(clave);
        ASSERT_GE(i, 0) << clave.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    };
    elige(v->CBB_PROYECTOS, "8");
    elige(v->CBB_TIPO_DOC, "7");
    ASSERT_EQ(v->GRD->rows(), 2);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Seleccione un documento a insertar de un proyecto"});
    v->GRD->setCurrentCell(1, 2);
    v->GRD_Click();
    EXPECT_EQ(v->TX_NOMBRE->text(), "Doc 30");
    EXPECT_EQ(v->TX_FICHERO->text(), "Del año pasado");
    v->TX_NOMBRE->setText("Sumaria del año anterior");
    mensajes::limpiar();
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{});
    EXPECT_FALSE(v->isVisible());
    const Recordset copia = con().consulta(
        "SELECT ID, COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND TIPO = 7", {kProyecto});
    ASSERT_EQ(copia.RecordCount(), 1);
    EXPECT_EQ(textoDe(*marco->arbol, "F" + copia.valor(0, 0).toString()), "[P1] - Sumaria del año anterior");
    EXPECT_EQ(con()
                  .consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
                            {copia.valor(0, 1), kProyecto})
                  .valor(0, 0)
                  .toByteArray(),
              "bytes");

    // Dynamic documents: the open project as source is refused; project 8 replaces them after two Yes.
    auto* w = abre<NARO_FR_IMP_DOC_PRO>("NARO_FR_IMP_DOC_PRO");
    w->show();
    elige(w->CBB_TIPO_DOC, "2");
    elige(w->CBB_PROYECTOS, "7");
    EXPECT_FALSE(w->GRD->isEnabled());
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(),
              "El proyecto elegido es el proyecto abierto: elija otro proyecto para copiar sus documentos dinámicos.");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 32"), 1);
    elige(w->CBB_PROYECTOS, "8");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().size(), 2);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 32"), 1) << "No to the second question";
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No) << "Enter never deletes";
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    const int recargas = marco->recargas;
    w->CB_GRABAR->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 32"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "TIPO = 2 AND ID_PROYECTO = 7 AND IDDOC_DINAMICO = 'CUEST'"), 1);
    EXPECT_EQ(marco->recargas, recargas + 1) << "the tree shows the new documents";
}

// Signing a paper recolours its node; a sign-off of another user stays unless a level-1 profile replaces it.
TEST_F(VentanasImportacion, FirmarCambiaElColorDelNodo)
{
    documento(70, "F1", 0, kCarpetaA);
    marco->arbol->clearNodes();
    marco->Cargar_Sistema_Referencia(marco->arbol, 1, G_Proyecto.ID);
    EXPECT_EQ(colorDe(*marco->arbol, "F70"), QColor(192, 64, 0));
    // A 2023 engagement whose report was issued on 15 March 2024, opened today (after it): an unsigned
    // paper proposes the report's date, ticked, and "Preparado" signs with it at once.
    G_Proyecto.Fecha_Cierre = "31/12/2023";
    G_Proyecto.Fecha_Emision_INFORME = "15/03/2024";
    auto* v = abre<NARO_FR_FIRMAR>("NARO_FR_FIRMAR");
    static_cast<AperturaFirma*>(v)->Prepara_Firma(70, "[F1] - Doc 70");
    v->show();
    EXPECT_TRUE(v->TX_INI_PREP->text().isEmpty());
    EXPECT_EQ(v->DT_PREP->fecha(), QDate(2024, 3, 15));
    EXPECT_EQ(v->DT_REV->fecha(), QDate(2024, 3, 15));

    v->CB_PREPARADO->click();
    EXPECT_EQ(mensajes::textos(), QStringList{});
    EXPECT_EQ(v->TX_INI_PREP->text(), "AA");
    EXPECT_EQ(colorDe(*marco->arbol, "F70"), QColor(128, 128, 128));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS", "ID = 70 AND FECHA_PREPARADO = '2024-03-15'"), 1);

    v->DT_REV->casilla->setChecked(false);
    v->CB_REVISADO->click();  // no date: asks first, "No" the default, a question's icon
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(mensajes::mostrados()[0].icono, Icono::Pregunta);
    EXPECT_EQ(colorDe(*marco->arbol, "F70"), QColor(128, 128, 128)) << "No writes nothing";
    v->DT_REV->casilla->setChecked(true);
    v->CB_REVISADO->click();
    EXPECT_EQ(colorDe(*marco->arbol, "F70"), QColor(0, 0, 0));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS",
                          "ID = 70 AND ESTADO = 4 AND INI_REVISADO = 'AA' AND "
                          "ID_PREPARADO = 50"),
              1);

    // Beto, of an ordinary profile, cannot replace Ana's review.
    G_Usuario.ID = "51";
    G_Usuario.Iniciales = "BB";
    G_Usuario.CODIGO = "beto";
    mensajes::limpiar();
    auto* b = abre<NARO_FR_FIRMAR>("NARO_FR_FIRMAR");
    static_cast<AperturaFirma*>(b)->Prepara_Firma(70, "[F1] - Doc 70");
    b->CB_REVISADO->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Esta firma es de otro usuario (AA). Solo un usuario con perfil de nivel "
                                              "1 puede sustituirla o quitarla."});
    EXPECT_EQ(b->TX_INI_REV->text(), "AA");
}

QString textoPdf(const QString& ruta)
{
    return prueba::textoDePdf(ruta, {"-layout"});
}

// The list with its sign-offs, filtered by a type, and printed as shown.
TEST_F(VentanasImportacion, ListadoFiltradoEImpreso)
{
    documento(71, "A.2", 0, kCarpetaA);
    documento(72, "A.1", 0, kCarpetaA, 999);
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 2, INI_PREPARADO = 'AA', FECHA_PREPARADO = '2026-12-01' "
        "WHERE ID = 71");
    G_Parametros_Menu.clear();
    auto* v = abre<NARO_FR_GESTION_DOC_PROY>("NARO_FR_GESTION_DOC_PROY");
    v->show();
    ASSERT_EQ(v->GRD->cols(), 11);
    ASSERT_EQ(v->GRD->rows(), 3);
    EXPECT_EQ(v->GRD->text(1, 1), "A.1");
    EXPECT_EQ(v->GRD->text(2, 5), "Preparado");
    EXPECT_EQ(v->GRD->text(2, 8), "01/12/2026");
    v->GRD->setCurrentCell(1, 4);

    const QString pdf = dir.filePath("listado.pdf");
    const auto enlace = QObject::connect(&WindowRegistry::instance(), &WindowRegistry::windowLoaded,
                                         [pdf](QWidget* w, const QString& nombre) {
                                             if (nombre == "NARO_FR_IMPRESION")
                                                 static_cast<NARO_FR_IMPRESION*>(w)->crearImpresora = [pdf] {
                                                     auto p = std::make_unique<QPrinter>();
                                                     p->setOutputFormat(QPrinter::PdfFormat);
                                                     p->setOutputFileName(pdf);
                                                     return p;
                                                 };
                                         });
    v->CB_IMPRIMIR->click();
    if (!QFile::exists(pdf)) {  // shown as a preview: printed from there
        auto* impresion = qobject_cast<NARO_FR_IMPRESION*>(WindowRegistry::instance().findLoaded("NARO_FR_IMPRESION"));
        ASSERT_NE(impresion, nullptr);
        impresion->TBR_BARRA_Click("IMPRIMIR");
    }
    QObject::disconnect(enlace);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains("Listado de documentos de proyecto.")) << texto.toStdString();
    for (const char* t : {"A.1", "A.2", "Doc 71", "Preparado", "01/12/2026", "Preparado por"})
        EXPECT_TRUE(texto.contains(t)) << t;

    const int fisico = v->CBB_TIPO_DOC->findKey("999");
    v->CBB_TIPO_DOC->setCurrentIndex(fisico);
    emit v->CBB_TIPO_DOC->activated(fisico);
    EXPECT_EQ(v->GRD->cols(), 7);
    ASSERT_EQ(v->GRD->rows(), 2);
    EXPECT_EQ(v->GRD->text(1, 1), "A.1");
}

void capturaImpDoc(const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    QDir().mkpath(carpeta);
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/" + nombre)) << nombre.toStdString();
}

void enPantallaImpDoc(QWidget* w)
{
    const QRect pantalla = w->screen()->availableGeometry();
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(pantalla.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
}

// On a real X server with a window manager (scripts/capturas with this program, at 1366x768): each window
// beside the project tree, every control in view; the paper's node before and after its sign-off.
TEST_F(VentanasImportacion, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only under scripts/capturas";
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, USUARIOS_PERMITIDOS) VALUES "
        "(8, 'P8', 'Ejercicio 2025', '50')");
    carpeta(kCarpetaA, 1, 0, "A", "Activo", kSistema, 8);
    for (int i = 0; i < 6; ++i)
        documento(30 + i, QString("A.%1").arg(i + 1), 0, kCarpetaA, 7, 0, 0, 8);
    documento(70, "A.9", 0, kCarpetaA, 6);
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET NOMBRE = 'Arqueo de caja' WHERE ID = 70");
    marco->arbol->clearNodes();
    marco->Cargar_Sistema_Referencia(marco->arbol, 1, G_Proyecto.ID);
    marco->arbol->expandAll();
    marco->setGeometry(0, 0, 330, 700);
    marco->arbol->resize(320, 690);
    marco->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(marco.get()));

    const auto aLaDerecha = [](QWidget* w) {
        w->hide();
        w->move(340, 0);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(300);
        EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry())) << w->objectName().toStdString();
    };
    NARO_FR_IMP_DOC* v = importacion(ContextoImportacion::Modo::Nuevo);
    v->TX_NOMBRE->setText("Confirmación bancaria");
    v->TX_REFERENCIA->setText("A.10");
    aLaDerecha(v);
    for (QWidget* w :
         std::initializer_list<QWidget*>{v->CB_GRABAR, v->CB_SALIR, v->BN_CARPETA, v->BN_FICHERO, v->CBB_ORIGEN})
        enPantallaImpDoc(w);
    capturaImpDoc("imp_doc.png");
    v->close();
    NARO_FR_IMP_DOC* fisico = importacion(ContextoImportacion::Modo::Fisico);
    aLaDerecha(fisico);
    capturaImpDoc("imp_doc_fisico.png");
    fisico->close();

    auto* pro = abre<NARO_FR_IMP_DOC_PRO>("NARO_FR_IMP_DOC_PRO");
    ContextoImportacion c;
    c.idCarpeta = "C10";
    c.nombreCarpeta = "[A] - Activo";
    static_cast<AperturaImportacionDocumento*>(pro)->Prepara_Importacion(c);
    pro->CBB_PROYECTOS->selectByKey("8");
    pro->CBB_TIPO_DOC->selectByKey("7");
    pro->Carga_Grid();
    aLaDerecha(pro);
    pro->GRD->setCurrentCell(1, 2);
    pro->GRD_Click();
    for (QWidget* w : std::initializer_list<QWidget*>{pro->CB_GRABAR, pro->CB_SALIR, pro->GRD, pro->TX_FICHERO})
        enPantallaImpDoc(w);
    capturaImpDoc("imp_doc_pro.png");
    pro->close();

    auto* f = abre<NARO_FR_FIRMAR>("NARO_FR_FIRMAR");
    static_cast<AperturaFirma*>(f)->Prepara_Firma(70, "[A.9] - Arqueo de caja");
    marco->arbol->setCurrentItem(marco->arbol->node("F70"));
    aLaDerecha(f);
    capturaImpDoc("firmar_antes.png");
    f->DT_PREP->ponFecha(QDate::currentDate());
    f->CB_PREPARADO->click();
    f->DT_REV->ponFecha(QDate::currentDate());
    f->CB_REVISADO->click();
    marco->arbol->clearSelection();
    QTest::qWait(200);
    EXPECT_EQ(colorDe(*marco->arbol, "F70"), QColor(0, 0, 0));
    for (QWidget* w : std::initializer_list<QWidget*>{f->CB_SALIR, f->CB_PREPARADO, f->CB_REVISADO, f->DT_REV})
        enPantallaImpDoc(w);
    capturaImpDoc("firmar_despues.png");
    f->close();

    auto* l = abre<NARO_FR_GESTION_DOC_PROY>("NARO_FR_GESTION_DOC_PROY");
    aLaDerecha(l);
    for (QWidget* w : std::initializer_list<QWidget*>{l->CB_IMPRIMIR, l->CB_Ayuda, l->CB_SALIR, l->CBB_TIPO_DOC})
        enPantallaImpDoc(w);
    capturaImpDoc("gestion_doc_proy.png");
}

}  // namespace

#include "NARO_FR_IMP_DOC_test.moc"
