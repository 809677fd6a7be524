#include "admin/NARO_FR_CLIENTES.h"

#include "administradores_prueba.h"
#include "eleccion_prueba.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "query/globales_filtro.h"
#include "salida_pdf.h"
#include "support/db/base_prueba.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Stands in for the query builder: hands over the statement given (or no result) and closes at once.
class FiltroDePrueba : public QDialog {
public:
    explicit FiltroDePrueba(QString sql)
        : sql_(std::move(sql))
    {
    }
    int exec() override
    {
        if (!sql_.isEmpty())
            G_Filtro_Recordset = G_Conexion.consulta(sql_);
        return 0;
    }

private:
    QString sql_;
};

class ClientesVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Usuario.ID = QStringLiteral("1");
        G_Usuario.NIVEL = 1;
        con().ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, NIF, ESTATUS) VALUES "
            "(9101, 'CLI-A', 'P', 'Aurelio', 'Zamora', 'A1', 1), "
            "(9102, 'CLI-B', 'S', 'Berta', '', 'B2', NULL), "
            "(9103, 'CLI-C', 'P', 'Carmen', 'Ros', 'C3', 3)");
        con().ejecuta("UPDATE USU_CLIENTES SET RAZON_SOCIAL = 'Bertasa SL' WHERE ID = 9102");
        v = new NARO_FR_CLIENTES;
        v->show();
    }
    void TearDown() override
    {
        v->VPF_SEMAFORO.clear();
        v->Cerrar_Ventana();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 9100");
        for (const char* t : {"USU_CLIENTES_CONTACTOS", "USU_CLIENTES_DIRECCIONES", "USU_CLIENTES"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID >= 9100").arg(t));
        WindowRegistry::instance().registerWindow(QStringLiteral("NARO_FR_FILTRO"), [] { return nullptr; });
        BaseDePrueba::TearDown();
    }

    int columna(const QString& clave) const { return v->GRD_Clientes->columnIndex(clave); }
    // The list's rows of the fixture's clients, cells of the shown columns joined by "|".
    QStringList filas() const
    {
        QStringList r;
        Grid* g = v->GRD_Clientes;
        const int id = columna("ID");
        for (int f = g->fixedRows(); f < g->rows(); ++f) {
            if (id >= 0 && g->text(f, id).toInt() < 9100)
                continue;
            QStringList celdas;
            for (int c = 0; c < g->cols(); ++c)
                if (!g->colHidden(c))
                    celdas << g->text(f, c);
            r << celdas.join('|');
        }
        return r;
    }
    void selecciona(int id)
    {
        Grid* g = v->GRD_Clientes;
        for (int f = g->fixedRows(); f < g->rows(); ++f)
            if (g->text(f, columna("ID")).toInt() == id)
                g->setCurrentCell(f, 1);
    }
    void abre(int id)
    {
        selecciona(id);
        v->CB_Detalle->click();
        ASSERT_EQ(v->pila->currentWidget(), v->FICHA);
    }
    static void edita(Grid* g, int fila, int col, const QString& texto)
    {
        g->commitEdit(g->model()->index(fila - g->fixedRows(), col), texto);
    }
    static void filtroDevuelve(const QString& sql)
    {
        WindowRegistry::instance().registerWindow(QStringLiteral("NARO_FR_FILTRO"),
                                                  [sql] { return new FiltroDePrueba(sql); });
    }

    NARO_FR_CLIENTES* v = nullptr;
};

TEST_F(ClientesVentana, ListaFiltroYCancelacion)
{
    EXPECT_EQ(v->windowTitle(), "Gestión de clientes");
    EXPECT_EQ(v->pila->currentWidget(), v->GRD_Clientes);
    EXPECT_TRUE(v->GRD_Clientes->colHidden(columna("ID")));
    EXPECT_EQ(v->GRD_Clientes->columnCaption(columna("RAZON_SOCIAL")), "Razón social");
    EXPECT_EQ(filas(),
              QStringList({"Activo|CLI-A|Aurelio|Zamora|", "Baja|CLI-B|Berta||Bertasa SL", "Baja|CLI-C|Carmen|Ros|"}));

    con().ejecuta("UPDATE USU_CLIENTES SET TIPOCLIENTE1 = 3 WHERE ID = 9101");
    filtroDevuelve("SELECT ID, CODIGO, TIPO, TIPOCLIENTE1 FROM USU_CLIENTES WHERE ID IN (9101, 9102) ORDER BY ID");
    v->CB_FILTRAR->click();
    EXPECT_EQ(filas(), QStringList({"CLI-A|Particular|FUNDACIÓN", "CLI-B|Sociedad|"}));

    filtroDevuelve({});  // closed without running a query: the list stays
    v->CB_FILTRAR->click();
    EXPECT_EQ(filas(), QStringList({"CLI-A|Particular|FUNDACIÓN", "CLI-B|Sociedad|"}));

    v->Carga_Lista_Clientes({});  // the next load lists every client again
    EXPECT_EQ(filas().size(), 3);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

TEST_F(ClientesVentana, ParametroDeMenuSoloEnLaPrimeraCarga)
{
    G_Parametros_Menu = "SELECT ID, CODIGO FROM USU_CLIENTES WHERE ID = 9103$otra cosa";
    NARO_FR_CLIENTES w;
    G_Parametros_Menu.clear();
    EXPECT_EQ(w.GRD_Clientes->rows(), 2);
    EXPECT_EQ(w.GRD_Clientes->text(1, w.GRD_Clientes->columnIndex("CODIGO")), "CLI-C");
    w.Carga_Lista_Clientes("9103");
    EXPECT_GT(w.GRD_Clientes->rows(), 3);
    EXPECT_EQ(w.GRD_Clientes->text(w.GRD_Clientes->row(), w.GRD_Clientes->columnIndex("ID")), "9103");
}

TEST_F(ClientesVentana, ImprimeElListadoEnPdf)
{
    QTemporaryDir dir;
    SalidaPdf salida(dir.filePath("clientes.pdf"));
    v->CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    const QString texto = salida.texto();
    EXPECT_TRUE(texto.contains("Listado de clientes del sistema.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Bertasa SL")) << texto.toStdString();
}

TEST_F(ClientesVentana, AltaConDireccionYGuardar)
{
    v->CB_NUEVO->click();
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
    const int id = v->TB_Id_Cliente->text().toInt();
    EXPECT_GT(id, 9103);
    EXPECT_EQ(v->CBB_ESTADO->value(), "1");
    EXPECT_TRUE(v->CB_GRABAR->isEnabled());

    QTest::keyClicks(v->TB_CODIGO, "NUEVO-1");
    v->CBB_Tipo_Cliente->selectByKey(clientes::kTipoSociedadId);
    QTest::keyClicks(v->TB_Razon_Social, "Nuevos Tiempos SA");
    QTest::keyClicks(v->TB_Nif, "b99");
    QTest::keyClicks(v->TB_HONORARIOS, "1.500,25");  // the point is refused as it is typed
    EXPECT_EQ(v->TB_HONORARIOS->text(), "1500,25");
    EXPECT_TRUE(v->Hay_Cambios());

    v->CB_Nueva_Dir->click();
    ASSERT_EQ(v->GRD_SITUACION->rows(), 2);
    if (v->GRD_SITUACION->isEditing())
        v->GRD_SITUACION->closePersistentEditor(v->GRD_SITUACION->currentIndex());
    edita(v->GRD_SITUACION, 1, 1, "Avenida de la Constitución 1");
    edita(v->GRD_SITUACION, 1, 2, QString(30, 'M'));  // the town keeps 25 characters
    EXPECT_EQ(v->GRD_SITUACION->text(1, 2), QString(25, 'M'));

    v->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", QStringLiteral("ID = %1 AND CODIGO = 'NUEVO-1' AND TIPO = 'S' AND NIF = "
                                                         "'B99' AND HONORARIOS = 1500.25 AND ESTATUS = 1")
                                              .arg(id)),
              1);
    EXPECT_EQ(
        contarFilas(
            "USU_CLIENTES_DIRECCIONES",
            QStringLiteral("ID = %1 AND ORDEN = 1 AND MUNICIPIO = '%2' AND CP = ''").arg(id).arg(QString(25, 'M'))),
        1);
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(v->pila->currentWidget(), v->GRD_Clientes);
    EXPECT_EQ(v->GRD_Clientes->text(v->GRD_Clientes->row(), columna("ID")), QString::number(id));
}

// Two users on one client's card: a save over a card another window saved after this one read it writes
// nothing and keeps the card open with what was typed; back to the list and reopened, it saves.
TEST_F(ClientesVentana, LaFichaQueOtraVentanaGraboNoSeSobrescribe)
{
    abre(9101);
    v->TB_NOMBRE->setText("Aurelio José");
    v->VPF_SEMAFORO = "ok";

    auto* otra = new NARO_FR_CLIENTES;
    otra->show();
    for (int f = otra->GRD_Clientes->fixedRows(); f < otra->GRD_Clientes->rows(); ++f)
        if (otra->GRD_Clientes->text(f, otra->GRD_Clientes->columnIndex("ID")).toInt() == 9101)
            otra->GRD_Clientes->setCurrentCell(f, 1);
    otra->CB_Detalle->click();
    otra->TB_Nif->setText("A1-BIS");
    otra->VPF_SEMAFORO = "ok";
    mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
    otra->CB_GRABAR->click();
    ASSERT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND NIF = 'A1-BIS' AND NOMBRE = 'Aurelio'"), 1);
    otra->Cerrar_Ventana();

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 2) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(mensajes::textos().last().startsWith("Otro usuario ha grabado cambios en este cliente"))
        << mensajes::textos().last().toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND NIF = 'A1-BIS' AND NOMBRE = 'Aurelio'"), 1);
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
    EXPECT_EQ(v->TB_NOMBRE->text(), "Aurelio José");

    mensajes::responder(Boton::Si);
    v->CB_Volver->click();
    abre(9101);
    EXPECT_EQ(v->TB_Nif->text(), "A1-BIS");
    v->TB_NOMBRE->setText("Aurelio José");
    v->VPF_SEMAFORO = "ok";
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND NIF = 'A1-BIS' AND NOMBRE = 'Aurelio José'"), 1);
}

TEST_F(ClientesVentana, VolverPreguntaTrasEscribir)
{
    abre(9101);
    EXPECT_EQ(v->TB_NOMBRE->text(), "Aurelio");
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    QTest::keyClick(v->TB_NOMBRE, Qt::Key_X);
    QTest::keyClick(v->TB_NOMBRE, Qt::Key_Backspace);
    EXPECT_TRUE(v->Hay_Cambios());  // typing counts even when the text is back as it was

    mensajes::responder(Boton::No);
    v->CB_Volver->click();
    EXPECT_EQ(mensajes::textos(), QStringList({kPreguntaCerrarSinGrabar}));
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);

    mensajes::responder(Boton::Si);
    v->CB_Volver->click();
    EXPECT_EQ(v->pila->currentWidget(), v->GRD_Clientes);
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_TRUE(v->CB_Detalle->isEnabled());
}

TEST_F(ClientesVentana, GuardadoDetenidoConservaLosCambios)
{
    abre(9101);
    QTest::keyClicks(v->TB_Nif, "x");
    v->TB_Nif->setText("b2");  // the tax number of another client
    mensajes::responder(Boton::Aceptar);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"El NIF/CIF de cliente ya existe en la tabla de clientes."}));
    EXPECT_TRUE(v->Hay_Cambios());
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND NIF = 'A1'"), 1);
}

TEST_F(ClientesVentana, EstadoDecideElBotonGuardar)
{
    abre(9103);  // stored as retired
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    v->CBB_ESTADO->selectByKey("1");
    EXPECT_TRUE(v->CB_GRABAR->isEnabled());
    v->CBB_ESTADO->selectByKey("2");
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    v->CB_Volver->click();
    abre(9101);
    EXPECT_TRUE(v->CB_GRABAR->isEnabled());
    v->CBB_ESTADO->selectByKey("2");  // an active client keeps the button whatever is chosen
    EXPECT_TRUE(v->CB_GRABAR->isEnabled());
}

TEST_F(ClientesVentana, BajaDesdeLaListaYEliminacionRechazada)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE) VALUES (9101, 'P9101', 9101)");
    selecciona(9101);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_Baja->click();
    EXPECT_EQ(mensajes::mostrados().size(), 2);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND ESTATUS = 3"), 1);
    EXPECT_TRUE(filas().contains("Baja|CLI-A|Aurelio|Zamora|"));

    mensajes::limpiar();
    abre(9101);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"¿Eliminar el cliente seleccionado?",
                           "No es posible eliminar al cliente, existen proyectos abiertos su nombre\n"}));
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101"), 1);

    mensajes::limpiar();
    v->CB_Volver->click();
    selecciona(9102);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9102"), 0);
    EXPECT_FALSE(filas().join('\n').contains("CLI-B"));
}

TEST_F(ClientesVentana, FalloAlGrabarUnaDireccionLoDiceYNoGrabaNada)
{
    con().ejecuta(
        "INSERT INTO USU_CLIENTES_DIRECCIONES (ID, ORDEN, DOMICILIO) VALUES (9101, 1, 'Uno'), (9101, 2, 'Dos')");
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLO_VENTANA BEFORE INSERT ON USU_CLIENTES_DIRECCIONES FOR EACH ROW "
                   "BEGIN IF NEW.DOMICILIO = 'ROTO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco lleno'; "
                   "END IF; END");
    abre(9101);
    ASSERT_EQ(v->GRD_SITUACION->rows(), 3);
    QTest::keyClicks(v->TB_Interesado1, "Socio");
    v->CB_Nueva_Dir->click();
    edita(v->GRD_SITUACION, 3, 1, "ROTO");
    mensajes::responder(Boton::Si);          // update the stored client
    mensajes::responder(Boton::Aceptar);     // the failure
    mensajes::responder(Boton::Reintentar);  // the handler: the save ends
    v->CB_GRABAR->click();
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_VENTANA");
    ASSERT_GE(mensajes::textos().size(), 2);
    const QString aviso = mensajes::textos()[1];
    EXPECT_TRUE(aviso.startsWith("Las modificaciones en direcciones no se han realizado.")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("El cliente no se ha grabado: ")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("disco lleno")) << aviso.toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND ESTATUS = 1 AND TERCERO1 IS NULL"), 1);
    EXPECT_TRUE(v->Hay_Cambios());
    EXPECT_EQ(v->GRD_SITUACION->text(3, v->GRD_SITUACION->columnaMarca()), "X");
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);

    // Deleting a stored row reaches the database at once; only that row leaves the grid, and the new row
    // not yet saved stays with its mark.
    mensajes::limpiar();
    v->GRD_SITUACION->setCurrentCell(2, 1);
    mensajes::responder(Boton::Si);
    v->CB_EliminarSit->click();
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_CLIENTES_DIRECCIONES", "ID = 9101"), 1);
    ASSERT_EQ(v->GRD_SITUACION->rows(), 3);
    EXPECT_EQ(v->GRD_SITUACION->text(1, 1), "Uno");
    EXPECT_EQ(v->GRD_SITUACION->text(2, 1), "ROTO");
    EXPECT_EQ(v->GRD_SITUACION->text(2, v->GRD_SITUACION->columnaMarca()), "X");
}

TEST_F(ClientesVentana, EtiquetasObligatoriasPorTipoYEscapeEnLasClases)
{
    auto rojo = [](QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(192, 0, 0); };
    v->CB_NUEVO->click();
    EXPECT_FALSE(rojo(v->LB_Nombre) || rojo(v->LB_Apellidos) || rojo(v->LB_Razon_Social));
    v->CBB_Tipo_Cliente->selectByKey("1");
    EXPECT_TRUE(rojo(v->LB_Nombre) && rojo(v->LB_Apellidos) && rojo(v->LB_Nif));
    EXPECT_FALSE(rojo(v->LB_Razon_Social));
    v->CBB_Tipo_Cliente->selectByKey("2");
    EXPECT_TRUE(rojo(v->LB_Razon_Social) && rojo(v->LB_Nif));
    EXPECT_FALSE(rojo(v->LB_Nombre) || rojo(v->LB_Apellidos));

    v->CBB_Tipo_Cliente1->selectByKey("3");
    QTest::keyClick(v->CBB_Tipo_Cliente1, Qt::Key_Escape);
    EXPECT_EQ(v->CBB_Tipo_Cliente1->currentIndex(), -1);
    QTest::keyClick(v->CBB_Tipo_Cliente, Qt::Key_Escape);  // no special meaning in the type combo
    EXPECT_EQ(v->CBB_Tipo_Cliente->value(), "2");
}

TEST_F(ClientesVentana, ServidorLocalBloqueaLasAltasBajasYGrabaciones)
{
    const QString antes = G_Servidor_Activo;
    G_Servidor_Activo = "SERVIDOR_LOCAL";
    NARO_FR_CLIENTES w;
    for (QPushButton* b : {w.CB_NUEVO, w.CB_Baja, w.CB_GRABAR, w.CB_ELIMINAR})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {w.CB_FILTRAR, w.CB_IMPRIMIR, w.CB_Detalle, w.CB_Nueva_Dir})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    G_Servidor_Activo = antes;
}

TEST_F(ClientesVentana, ImpresionRechazadaDiceCadaPasoYSigue)
{
    G_Usuario.ID = "0";  // the print service refuses a job without a user
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Falta completar elementos de impresión.", "Error al imprimir listado de clientes.",
                           "Error al imprimir tabla.", "Error al imprimir listado de clientes."}));
    EXPECT_EQ(mensajes::mostrados().value(1).titulo, "VELMO");
}

}  // namespace

// A value pasted longer than its column is cut to what the column holds, so the server never refuses the
// card with its own words.
TEST_F(ClientesVentana, LosTextosNoPasanDeSuColumna)
{
    const struct {
        QLineEdit* caja;
        int cabe;
    } casos[] = {{v->TB_CODIGO, 50},      {v->TB_NOMBRE, 100},      {v->TB_Apellidos, 150},
                 {v->TB_Razon_Social, 255}, {v->TB_Nif, 20},        {v->TB_Interesado1, 255},
                 {v->TB_Interesado2, 255}};
    for (const auto& c : casos) {
        c.caja->setText(QString(400, u'x'));
        EXPECT_EQ(c.caja->text().size(), c.cabe) << c.caja->objectName().toStdString();
    }
}

// Every way out or away from a typed card asks, with No as the default, and No keeps the card, its text and
// its mark: for each kind of edit (Backspace or Delete alone, a list chosen with the mouse) on an opened
// card and on a new one.
TEST_F(ClientesVentana, CadaSalidaDeUnaFichaTecleadaPreguntaYNoLaConserva)
{
    struct Edicion {
        const char* nombre;
        std::function<void()> edita;
    };
    const Edicion ediciones[] = {
        {"Retroceso en el nombre", [&] {
             v->TB_NOMBRE->setFocus();
             v->TB_NOMBRE->end(false);
             QTest::keyClick(v->TB_NOMBRE, Qt::Key_Backspace);
         }},
        {"Suprimir en el código", [&] {
             v->TB_CODIGO->setFocus();
             v->TB_CODIGO->home(false);
             QTest::keyClick(v->TB_CODIGO, Qt::Key_Delete);
         }},
        {"estado", [&] { eligeConElRaton(v->CBB_ESTADO, v->CBB_ESTADO->currentIndex() == 1 ? 0 : 1); }},
        {"tipo de cliente", [&] { eligeConElRaton(v->CBB_Tipo_Cliente, v->CBB_Tipo_Cliente->currentIndex() == 1 ? 0 : 1); }},
        {"clase 1", [&] { eligeConElRaton(v->CBB_Tipo_Cliente1, 0); }},
    };
    struct Salida {
        const char* nombre;
        std::function<void()> sal;
        bool soloTrasAlta = false;
    };
    const Salida salidas[] = {
        {"Ver detalle", [&] { v->CB_Detalle->click(); }, true},
        {"Alta", [&] { v->CB_NUEVO->click(); }},
        {"Volver", [&] { v->CB_Volver->click(); }},
        {"Salir", [&] { v->CB_SALIR->click(); }},
        {"cerrar", [&] { v->close(); }},
        {"cierre del programa", [&] { WindowRegistry::instance().closeWindow(v); }},
    };
    con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, NIF, ESTATUS) VALUES "
                  "(9104, 'CLI-D', 'P', 'Dora', 'Sanz', 'D4', 1)");
    v->Carga_Lista_Clientes(QString());
    for (const bool alta : {false, true})
        for (const Edicion& e : ediciones)
            for (const Salida& s : salidas) {
                if (!alta && s.soloTrasAlta)
                    continue;  // an opened card has "Ver detalle" disabled
                SCOPED_TRACE(std::string(alta ? "alta, " : "ficha abierta, ") + e.nombre + ", " + s.nombre);
                selecciona(9104);
                if (alta) {
                    v->CB_NUEVO->click();
                    QTest::keyClicks(v->TB_CODIGO, "NUEVO-9");
                    QTest::keyClicks(v->TB_NOMBRE, "Nuevo");
                    v->Sin_Cambios();
                } else {
                    selecciona(9101);
                    v->CB_Detalle->click();
                }
                ASSERT_EQ(v->pila->currentWidget(), v->FICHA);
                ASSERT_FALSE(v->Hay_Cambios());
                e.edita();
                ASSERT_TRUE(v->Hay_Cambios());
                const QStringList antes{v->TB_CODIGO->text(), v->TB_NOMBRE->text(), v->CBB_ESTADO->currentText(),
                                        v->CBB_Tipo_Cliente->currentText(), v->CBB_Tipo_Cliente1->currentText()};
                mensajes::limpiar();
                mensajes::responder(Boton::No);
                s.sal();
                ASSERT_EQ(mensajes::mostrados().size(), 1);
                EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
                EXPECT_TRUE(v->isVisible());
                EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
                EXPECT_EQ((QStringList{v->TB_CODIGO->text(), v->TB_NOMBRE->text(), v->CBB_ESTADO->currentText(),
                                       v->CBB_Tipo_Cliente->currentText(), v->CBB_Tipo_Cliente1->currentText()}),
                          antes);
                EXPECT_TRUE(v->Hay_Cambios());
                v->Sin_Cambios();
                v->CB_Volver->click();
            }
}

// Two users' own accounts on one client: a card saved by another user after this one read it is refused,
// naming him, with what was typed kept.
TEST_F(ClientesVentana, DosUsuariosLaFichaGrabadaPorOtroSeRechazaNombrandolo)
{
    Conexion ana = administradores_prueba::alta(907, "PRUCANA", "Ana");
    Conexion eva = administradores_prueba::alta(908, "PRUCEVA", "Eva");
    const administradores_prueba::EnSesion comoAna(ana, 907, 908);
    v->Carga_Lista_Clientes(QString());
    abre(9101);
    v->TB_NOMBRE->setFocus();
    QTest::keyClicks(v->TB_NOMBRE, " Juan");
    eva.ejecuta("UPDATE USU_CLIENTES SET NIF = 'A1-EVA' WHERE ID = 9101");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
    v->CB_GRABAR->click();
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().last().startsWith("El usuario Eva Prueba (PRUCEVA) ha grabado cambios en este cliente"))
        << mensajes::textos().last().toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9101 AND NIF = 'A1-EVA' AND NOMBRE = 'Aurelio'"), 1);
    EXPECT_EQ(v->TB_NOMBRE->text(), "Aurelio Juan");
    EXPECT_TRUE(v->Hay_Cambios());
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
}
