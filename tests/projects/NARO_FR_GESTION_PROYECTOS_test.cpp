#include "projects/NARO_FR_GESTION_PROYECTOS.h"

#include "core/esquema.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "datos_proyectos.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/herencia_proyecto.h"
#include "query/globales_filtro.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include "support/texto_pdf.h"

void registrarVentanas_projects();

namespace {

// The main window as the project list reaches it: its project drop-down, through VentanaPrincipal.
class PrincipalConProyectos : public QWidget, public VentanaPrincipal {
public:
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    QString proyectoElegido() const override { return combo->value(); }
    void quitaProyecto(const QString& id) override
    {
        const QString actual = combo->value();
        combo->removeItem(combo->findKey(id));
        combo->selectByKey(actual);
    }
    MultiColumnCombo* combo = new MultiColumnCombo(this);
};

// Three projects of the client 901 ("B2" open, "A1" closed) and one whose client is gone ("C3", read-only),
// and a main window whose drop-down offers them with "A1" (991) as the active project.
class ListaProyectos : public BaseProyectos {
protected:
    void SetUp() override
    {
        BaseProyectos::SetUp();
        sesionDeVentana();
        registrarVentanas_projects();
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, DESCRIPCION, SITUACION) VALUES "
            "(990, 'B2', 901, 'segundo', 'S'), (991, 'A1', 901, 'primero', 'N'), "
            "(992, 'C3', 999, 'sin cliente', 'L')");
        principal = new PrincipalConProyectos;
        combo = principal->combo;
        combo->setColumns({"ID", "Código", "Descripción"});
        for (const char* id : {"990", "991", "992"})
            combo->addRow({id, QString("(%1) codigo").arg(id), "d"});
        combo->selectByKey("991");
        WindowRegistry::instance().track(principal, "NARO_FR_MENU");
        v = new NARO_FR_GESTION_PROYECTOS;
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO"))
            delete w;
        delete v;
        delete principal;
        G_Filtro_Recordset.Close();
        herencia_proyecto::ponCopiaHerencia({});  // the registration installed the inheritance
        BaseProyectos::TearDown();
    }

    QStringList codigos() const
    {
        QStringList l;
        const int c = v->GRD_PROYECTOS->columnIndex("CODIGO");
        for (int r = v->GRD_PROYECTOS->fixedRows(); r < v->GRD_PROYECTOS->rows(); ++r)
            l << v->GRD_PROYECTOS->text(r, c);
        return l;
    }
    void selecciona(const QString& id)
    {
        for (int r = v->GRD_PROYECTOS->fixedRows(); r < v->GRD_PROYECTOS->rows(); ++r)
            if (v->GRD_PROYECTOS->text(r, 0) == id)
                v->GRD_PROYECTOS->setCurrentCell(r, 1);
    }
    static void filtroDevuelve(const QString& sql)
    {
        WindowRegistry::instance().registerWindow("NARO_FR_FILTRO", [] { return new QDialog; });
        ventanas_modales::guion([sql](QWidget* d) {
            if (!sql.isEmpty())
                G_Filtro_Recordset = G_Conexion.consulta(sql);
            d->close();
        });
    }

    PrincipalConProyectos* principal = nullptr;
    MultiColumnCombo* combo = nullptr;
    NARO_FR_GESTION_PROYECTOS* v = nullptr;
};

TEST_F(ListaProyectos, ListaTodosConClienteYEstado)
{
    EXPECT_EQ(v->windowTitle(), "Gestión de proyectos");
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2", "C3"}));
    const int cliente = v->GRD_PROYECTOS->columnIndex("CLIENTE");
    const int estado = v->GRD_PROYECTOS->columnIndex("SITUACION");
    QStringList clientes;
    QList<QColor> colores;
    for (int r = 1; r < v->GRD_PROYECTOS->rows(); ++r) {
        clientes << v->GRD_PROYECTOS->text(r, cliente);
        colores << v->GRD_PROYECTOS->cellStyle(r, estado).back.value_or(QColor());
    }
    EXPECT_EQ(clientes, (QStringList{"CLIENTE SA", "CLIENTE SA", ""}));  // a deleted client: an empty cell
    EXPECT_EQ(colores, (QList<QColor>{QColor(200, 0, 0), QColor(0, 160, 0), QColor(230, 200, 0)}));
    EXPECT_EQ(v->Label3->text(), "Abierto");
    EXPECT_EQ(v->Label2->text(), "Solo lectura");
    EXPECT_EQ(v->Label1->text(), "Cerrado");
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

TEST_F(ListaProyectos, SentenciaDelMenuHastaElPrimerDolar)
{
    for (const char* parametro : {"SELECT ID, CODIGO FROM USU_PROYECTOS WHERE ID > 990 ORDER BY CODIGO DESC$otra$cosa",
                                  "SELECT ID, CODIGO FROM USU_PROYECTOS WHERE ID > 990 ORDER BY CODIGO DESC"}) {
        SCOPED_TRACE(parametro);
        G_Parametros_Menu = parametro;
        NARO_FR_GESTION_PROYECTOS w;
        EXPECT_EQ(w.GRD_PROYECTOS->cols(), 2);
        EXPECT_EQ(w.GRD_PROYECTOS->rows(), 3);
        EXPECT_EQ(w.GRD_PROYECTOS->text(1, 1), "C3");
    }
}

TEST_F(ListaProyectos, FiltroYCancelar)
{
    filtroDevuelve("SELECT ID, CODIGO FROM USU_PROYECTOS WHERE ID = 992");
    v->CB_FILTRAR->click();
    EXPECT_EQ(G_Filtro_Tabla, "USU_PROYECTOS");
    EXPECT_EQ(codigos(), QStringList{"C3"});

    filtroDevuelve({});
    v->CB_FILTRAR->click();
    EXPECT_EQ(codigos(), QStringList{"C3"});

    v->Carga_Lista();
    EXPECT_EQ(codigos().size(), 3);
}

// A list statement the server refuses goes to the error handler with the server's words; answered
// "Ignorar", the list keeps what it showed: nothing when the window opens, the earlier rows on a reload.
TEST_F(ListaProyectos, SentenciaRechazadaDejaLaListaComoEstaba)
{
    const auto ignora = [] {
        mensajes::limpiar();
        mensajes::responder(Boton::Ignorar);
        mensajes::responder(Boton::No);  // not every error of the kind
    };
    const auto preguntoElControl = [] {
        ASSERT_EQ(mensajes::mostrados().size(), 2) << mensajes::textos().join('\n').toStdString();
        EXPECT_EQ(mensajes::mostrados()[0].titulo, "Control de Errores ");
        EXPECT_TRUE(mensajes::mostrados()[0].texto.contains("1146")) << mensajes::textos()[0].toStdString();
    };
    const QString rota = "SELECT ID, CODIGO FROM USU_PROYECTOS_NO_EXISTE";

    G_Parametros_Menu = rota;
    ignora();
    {
        NARO_FR_GESTION_PROYECTOS w;
        EXPECT_EQ(w.GRD_PROYECTOS->rows(), w.GRD_PROYECTOS->fixedRows());
        preguntoElControl();
    }

    ASSERT_EQ(codigos(), (QStringList{"A1", "B2", "C3"}));  // v opened before the statement broke
    ignora();
    v->Carga_Lista();
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2", "C3"}));
    preguntoElControl();
}

// Back from another window the list is read again; back from a dialogue of its own it keeps the filter.
TEST_F(ListaProyectos, RecargaAlVolverDeOtraVentana)
{
    v->show();
    QApplication::setActiveWindow(v);
    filtroDevuelve("SELECT ID, CODIGO FROM USU_PROYECTOS WHERE ID = 992");
    v->CB_FILTRAR->click();
    QDialog dialogo;
    dialogo.setModal(true);
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    dialogo.hide();
    QApplication::setActiveWindow(v);
    EXPECT_EQ(codigos(), QStringList{"C3"});

    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    QApplication::setActiveWindow(v);
    EXPECT_EQ(codigos(), (QStringList{"A1", "B2", "C3"}));
}

TEST_F(ListaProyectos, ImprimeElListadoEnPdf)
{
    G_Imp_Salida = 0;
    G_Usuario.ID = "901";
    v->CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    NARO_FR_IMPRESION* impresion = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        // An earlier test's print window may still stand hidden among the top-level widgets.
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            impresion = i;
    ASSERT_NE(impresion, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("proyectos.pdf");
    mensajes::responderFichero(pdf);
    impresion->TBR_BARRA_Click("GUARDAR");
    impresion->opt_PDF->setChecked(true);
    impresion->CB_GUARDAR->click();
    const QString t = prueba::textoDePdf(pdf).simplified();
    EXPECT_TRUE(t.contains("Listado de proyectos.")) << t.toStdString();
    EXPECT_TRUE(t.contains("B2")) << t.toStdString();
    delete impresion;
    G_Usuario.ID.clear();
}

TEST_F(ListaProyectos, AbreElProyecto)
{
    selecciona("990");
    v->CB_DETALLES->click();
    auto abiertas = WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO");
    ASSERT_EQ(abiertas.size(), 1);
    auto* proyecto = qobject_cast<NARO_FR_ALTA_PROYECTO*>(abiertas.first());
    EXPECT_EQ(proyecto->LB_ID_PROYECTO->text(), "990");
    EXPECT_EQ(proyecto->TB_PROYECTO->text(), "B2");
    EXPECT_FALSE(proyecto->CB_BORRAR->isEnabled());
    EXPECT_FALSE(proyecto->isModal());

    v->CB_NUEVO->click();
    abiertas = WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO");
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(qobject_cast<NARO_FR_ALTA_PROYECTO*>(abiertas.last())->LB_ID_PROYECTO->text(), "");
    EXPECT_TRUE(qobject_cast<NARO_FR_ALTA_PROYECTO*>(abiertas.last())->CB_BORRAR->isEnabled());

    selecciona("992");
    emit v->GRD_PROYECTOS->dblClick();
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO").size(), 3);
    EXPECT_EQ(G_Id_Seleccionado, "992");
    v->GRD_PROYECTOS->setCurrentIndex({});  // no data row: nothing opens
    emit v->GRD_PROYECTOS->dblClick();
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO").size(), 3);
    mensajes::limpiar();
    v->CB_DETALLES->click();  // the button says why it opens nothing
    EXPECT_EQ(mensajes::textos(), QStringList{"Seleccione en la lista el proyecto a consultar."});
    EXPECT_EQ(WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO").size(), 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ListaProyectos, BajaDeOtroProyecto)
{
    struct Paso {
        QString id;
        QList<Boton> respuestas;
        QStringList mensajes;
        QStringList codigos;
    };
    const Paso pasos[] = {
        {"", {}, {"Seleccione el proyecto a dar de baja"}, {"A1", "B2", "C3"}},
        {"991", {}, {"No es posible eliminar el proyecto activo."}, {"A1", "B2", "C3"}},
        {"990",
         {Boton::No},
         {"No tiene nada asignado a este proyecto. ¿Desea borrarlo?", "Borrado de proyecto cancelado"},
         {"A1", "B2", "C3"}},
        {"990",
         {Boton::Si},
         {"No tiene nada asignado a este proyecto. ¿Desea borrarlo?", "Proyecto borrado correctamente"},
         {"A1", "C3"}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.id.toStdString());
        mensajes::limpiar();
        v->GRD_PROYECTOS->setCurrentIndex({});
        selecciona(p.id);
        for (Boton b : p.respuestas)
            mensajes::responder(b);
        v->CB_Baja->click();
        EXPECT_EQ(mensajes::textos(), p.mensajes);
        EXPECT_EQ(codigos(), p.codigos);
    }
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 990"), 0);
    EXPECT_EQ(combo->findKey("990"), -1);
    EXPECT_EQ(combo->rows(), 2);
    EXPECT_EQ(combo->value(), "991");
}

// A project whose journal has committed lines and lines an import left waiting for their review: the
// question counts both, and the deletion leaves none of them in the journal table, nor their mark.
TEST_F(ListaProyectos, BajaConAsientosPendientesDeRevision)
{
    const QString diario =
        "`" + esquema::baseDeDatos(campo("SELECT DATABASE()")) + "`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 990";
    const auto enLaTabla = [&] { return campo("SELECT COUNT(*) FROM " + diario); };
    for (int id = 1; id <= 5; ++id)
        con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                      "VALUES (?, 990, 2009, 1, '430000001', 1)",
                      {id});
    con().ejecuta("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
                  "ID_REGISTRO) VALUES (990, 2009, 1, 3, 5, 3, 0)");
    ASSERT_EQ(contarFilas("PRO_CON_DATOS_ASIENTOS", "ID_PROYECTO = 990"), 2);
    ASSERT_EQ(enLaTabla(), "5");

    selecciona("990");
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_Baja->click();
    ASSERT_EQ(mensajes::textos().size(), 3);
    EXPECT_EQ(mensajes::textos()[0], "El proyecto que desea borrar tiene asociado: \r\n\r\n5 Asientos.\r\n\r\n"
                                     "¿Esta seguro de que desea borrarlo?");
    EXPECT_EQ(mensajes::textos()[2], "Proyecto borrado correctamente");
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 990"), 0);
    EXPECT_EQ(enLaTabla(), "0");
    EXPECT_EQ(contarFilas("PRO_ASIENTOS_PENDIENTES", "ID_PROYECTO = 990"), 0);
}

}  // namespace
