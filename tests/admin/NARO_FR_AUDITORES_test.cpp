#include "admin/NARO_FR_AUDITORES.h"

#include "eleccion_prueba.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/mensajes.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "salida_pdf.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

class AuditoresVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Usuario.ID = QStringLiteral("1");
        G_Usuario.NIVEL = 1;
        con().ejecuta(
            "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, ROAC, NIF, "
            "CORPORACION, FECHA_INICIO, FECHA_FIN) VALUES "
            "(9101, 'AU-A', 'S', '', '', 'Censores Asociados SL', 'S1', 'B1', 1, '2020-01-01', '2222-12-31'), "
            "(9102, 'AU-B', 'I', 'Luisa', 'Peña', '', 'I2', 'X2', 3, '2021-03-04', '2222-12-31')");
        con().ejecuta("INSERT INTO USU_AUDITORES_DIRECCIONES (ID, ORDEN, DOMICILIO) VALUES (9101, 1, 'Mayor 1')");
        v = new NARO_FR_AUDITORES;
        v->show();
    }
    void TearDown() override
    {
        v->VPF_SEMAFORO.clear();
        v->Cerrar_Ventana();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 9100");
        for (const char* t : {"USU_AUDITORES_LOGOTIPOS", "USU_AUDITORES_OFICINAS", "USU_AUDITORES_COMUNICACIONES",
                              "USU_AUDITORES_DIRECCIONES", "USU_AUDITORES"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID >= 9100").arg(t));
        BaseDePrueba::TearDown();
    }
    int columna(const QString& clave) const { return v->GRD_Auditores->columnIndex(clave); }
    QStringList filas() const
    {
        QStringList r;
        Grid* g = v->GRD_Auditores;
        for (int f = g->fixedRows(); f < g->rows(); ++f) {
            if (g->text(f, columna("ID")).toInt() < 9100)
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
        Grid* g = v->GRD_Auditores;
        for (int f = g->fixedRows(); f < g->rows(); ++f)
            if (g->text(f, columna("ID")).toInt() == id)
                g->setCurrentCell(f, 1);
    }
    static void edita(Grid* g, int fila, int col, const QString& texto)
    {
        g->commitEdit(g->model()->index(fila - g->fixedRows(), col), texto);
    }
    static QString hoy() { return QDate::currentDate().toString("dd/MM/yyyy"); }

    NARO_FR_AUDITORES* v = nullptr;
};

TEST_F(AuditoresVentana, ListaConTiposYCorporaciones)
{
    EXPECT_EQ(v->windowTitle(), "Gestión de auditores.");
    EXPECT_TRUE(v->GRD_Auditores->colHidden(columna("ID")));
    EXPECT_EQ(filas(), QStringList({"Sociedad||Censores Asociados SL|S1|ICJCE|01/01/2020",
                                    "Individual|Peña||I2|REGA|04/03/2021"}));
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

TEST_F(AuditoresVentana, AltaConLasTresPestanasYGuardar)
{
    v->CB_NUEVO->click();
    ASSERT_EQ(v->pila->currentWidget(), v->FICHA);
    const int id = v->TB_Id_Auditor->text().toInt();
    EXPECT_GT(id, 9102);
    EXPECT_EQ(v->DT_FechaIniVig->text(), hoy());
    EXPECT_EQ(v->DT_FechaFinVig->text(), "31/12/2222");
    QTest::keyClicks(v->TB_CODIGO, "AU-NUEVO");
    v->CBB_Tipo_Auditor->selectByKey("2");
    QTest::keyClicks(v->TB_Razon_Social, "Revisores del Norte SL");
    QTest::keyClicks(v->TB_Nif, "b55");
    QTest::keyClicks(v->TB_Roac, "s0999");
    v->CBB_Corporacion->selectByKey("2");
    EXPECT_TRUE(v->Hay_Cambios());

    v->CB_Nueva_Dom->click();
    edita(v->GRD_Domicilio, 1, 1, "Paseo de Gracia 5");
    v->CB_Nueva_Com->click();
    edita(v->GRD_Comunicacion, 1, 7, QString(30, 'e'));  // e-mail keeps 25 characters
    v->CB_Nuevo_Ofi->click();
    v->CB_Nuevo_Ofi->click();
    ASSERT_EQ(v->GRD_Oficina->rows(), 3);
    EXPECT_EQ(v->GRD_Oficina->text(1, 7), hoy());
    EXPECT_EQ(v->GRD_Oficina->text(1, 8), "31/12/2222");
    edita(v->GRD_Oficina, 1, 1, "Bilbao");
    edita(v->GRD_Oficina, 2, 8, "30/06/2030 10:00");  // a time after the date is cut away

    v->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("USU_AUDITORES", QStringLiteral("ID = %1 AND TIPO = 'S' AND NIF = 'B55' AND ROAC = 'S0999' "
                                                          "AND CORPORACION = 2 AND FECHA_FIN = '2222-12-31'")
                                               .arg(id)),
              1);
    EXPECT_EQ(contarFilas("USU_AUDITORES_DIRECCIONES", QStringLiteral("ID = %1 AND ORDEN = 1 AND NUMERO = ''").arg(id)),
              1);
    EXPECT_EQ(contarFilas("USU_AUDITORES_COMUNICACIONES", QStringLiteral("ID = %1 AND LENGTH(EMAIL) = 25").arg(id)), 1);
    EXPECT_EQ(
        contarFilas(
            "USU_AUDITORES_OFICINAS",
            QStringLiteral("ID = %1 AND ORDEN = 1 AND DOMICILIO = 'Bilbao' AND FECHA_INICIO = CURDATE()").arg(id)),
        1);
    EXPECT_EQ(contarFilas("USU_AUDITORES_OFICINAS",
                          QStringLiteral("ID = %1 AND ORDEN = 2 AND FECHA_FIN = '2030-06-30'").arg(id)),
              1);
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(v->pila->currentWidget(), v->GRD_Auditores);
}

// Two users on one auditor's card: a save over a card another window saved after this one read it writes
// nothing and keeps the card open with what was typed; back to the list and reopened, it saves.
TEST_F(AuditoresVentana, LaFichaQueOtraVentanaGraboNoSeSobrescribe)
{
    const auto abreEn = [](NARO_FR_AUDITORES* w, int id) {
        Grid* g = w->GRD_Auditores;
        for (int f = g->fixedRows(); f < g->rows(); ++f)
            if (g->text(f, g->columnIndex("ID")).toInt() == id)
                g->setCurrentCell(f, 1);
        w->CB_Detalle->click();
        ASSERT_EQ(w->pila->currentWidget(), w->FICHA);
    };
    abreEn(v, 9102);
    v->TB_NOMBRE->setText("Luisa María");
    v->VPF_SEMAFORO = "ok";

    auto* otra = new NARO_FR_AUDITORES;
    otra->show();
    abreEn(otra, 9102);
    otra->TB_Nif->setText("X2-BIS");
    otra->VPF_SEMAFORO = "ok";
    mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
    otra->CB_GRABAR->click();
    ASSERT_EQ(contarFilas("USU_AUDITORES", "ID = 9102 AND NIF = 'X2-BIS' AND NOMBRE = 'Luisa'"), 1);
    otra->Cerrar_Ventana();

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 2) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(mensajes::textos().last().startsWith("Otro usuario ha grabado cambios en este auditor"))
        << mensajes::textos().last().toStdString();
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9102 AND NIF = 'X2-BIS' AND NOMBRE = 'Luisa'"), 1);
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
    EXPECT_EQ(v->TB_NOMBRE->text(), "Luisa María");

    mensajes::responder(Boton::Si);
    v->CB_Volver->click();
    abreEn(v, 9102);
    EXPECT_EQ(v->TB_Nif->text(), "X2-BIS");
    v->TB_NOMBRE->setText("Luisa María");
    v->VPF_SEMAFORO = "ok";
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9102 AND NIF = 'X2-BIS' AND NOMBRE = 'Luisa María'"), 1);
}

TEST_F(AuditoresVentana, OficinaSinFechaDetieneElGuardado)
{
    v->CB_NUEVO->click();
    QTest::keyClicks(v->TB_CODIGO, "AU-X");
    v->CBB_Tipo_Auditor->selectByKey("2");
    QTest::keyClicks(v->TB_Razon_Social, "X SL");
    QTest::keyClicks(v->TB_Nif, "B77");
    QTest::keyClicks(v->TB_Roac, "S7");
    v->CB_Nuevo_Ofi->click();
    edita(v->GRD_Oficina, 1, 1, "Vigo");
    edita(v->GRD_Oficina, 1, 8, "");
    mensajes::responder(Boton::Aceptar);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Faltan fechas inicio y fin en registro de oficina:Vigo"}));
    EXPECT_EQ(contarFilas("USU_AUDITORES", "CODIGO = 'AU-X'"), 0);
    EXPECT_TRUE(v->Hay_Cambios());
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
}

TEST_F(AuditoresVentana, FilasNuevasSeQuitanSinPreguntaYLasGuardadasConDos)
{
    selecciona(9101);
    v->CB_Detalle->click();
    ASSERT_EQ(v->GRD_Domicilio->rows(), 2);
    EXPECT_EQ(v->GRD_Domicilio->columnWidthTwips(1), 3000);
    v->CB_Nueva_Dom->click();
    v->GRD_Domicilio->setCurrentCell(2, 1);
    v->CB_EliminarDom->click();
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(v->GRD_Domicilio->rows(), 2);

    v->GRD_Domicilio->setCurrentCell(1, 1);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    v->CB_EliminarDom->click();
    EXPECT_EQ(mensajes::mostrados().size(), 2);
    EXPECT_EQ(contarFilas("USU_AUDITORES_DIRECCIONES", "ID = 9101"), 1);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_EliminarDom->click();
    EXPECT_EQ(contarFilas("USU_AUDITORES_DIRECCIONES", "ID = 9101"), 0);
    EXPECT_EQ(v->GRD_Domicilio->rows(), 1);
}

TEST_F(AuditoresVentana, BajaYEliminacionRechazadaConProyecto)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, AUDITOR) VALUES (9101, 'P9101', 9101)");
    selecciona(9101);
    mensajes::responder(Boton::Si);
    v->CB_Baja->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"¿Dar de baja el auditor seleccionado?"}));
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9101 AND FECHA_FIN = CURDATE() - INTERVAL 1 DAY"), 1);

    mensajes::limpiar();
    selecciona(9101);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"¿Eliminar el Auditor seleccionado?",
                                               "No es posible eliminar al auditor, existen proyectos a su nombre."}));
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9101"), 1);

    mensajes::limpiar();
    selecciona(9102);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9102"), 0);
    EXPECT_EQ(filas().size(), 1);
}

TEST_F(AuditoresVentana, CancelarPreguntaTrasEscribir)
{
    selecciona(9102);
    v->CB_Detalle->click();
    EXPECT_EQ(v->TB_NOMBRE->text(), "Luisa");
    EXPECT_EQ(v->DT_FechaIniVig->text(), "04/03/2021");
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    QTest::keyClick(v->TB_Roac, Qt::Key_Z);
    mensajes::responder(Boton::No);
    v->CB_Volver->click();
    EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
    EXPECT_EQ(mensajes::mostrados().value(0).titulo, "VELMO. Modulo de auditoria.");
    // A new record would empty the card: it asks too, and "No" (the default) keeps what was typed.
    mensajes::limpiar();
    v->CB_NUEVO->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_EQ(v->TB_NOMBRE->text(), "Luisa");
    EXPECT_TRUE(v->Hay_Cambios());
    mensajes::responder(Boton::Si);
    v->CB_NUEVO->click();
    EXPECT_TRUE(v->TB_NOMBRE->text().isEmpty());
    v->CB_Volver->click();
    EXPECT_EQ(v->pila->currentWidget(), v->GRD_Auditores);
}

TEST_F(AuditoresVentana, ImprimeElListadoYCierraConPregunta)
{
    QTemporaryDir dir;
    {
        SalidaPdf salida(dir.filePath("auditores.pdf"));
        v->CB_IMPRIMIR->click();
        const QString texto = salida.texto();
        EXPECT_TRUE(texto.contains("Listado de auditores del sistema.")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("Censores Asociados SL")) << texto.toStdString();
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();

    v->VPF_SEMAFORO = "ok";
    mensajes::responder(Boton::No);
    EXPECT_FALSE(v->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::mostrados().value(0).titulo, "VELMO. Modulo de auditoria.");
    EXPECT_TRUE(v->Hay_Cambios());
}

TEST_F(AuditoresVentana, FalloAlGrabarUnaOficinaLoDiceYNoGrabaNada)
{
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER PRUEBA_FALLO_OFICINA BEFORE INSERT ON USU_AUDITORES_OFICINAS FOR EACH ROW "
                   "BEGIN IF NEW.DOMICILIO = 'ROTA' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'sin espacio'; "
                   "END IF; END");
    v->CB_NUEVO->click();
    QTest::keyClicks(v->TB_CODIGO, "AU-F");
    v->CBB_Tipo_Auditor->selectByKey("2");
    QTest::keyClicks(v->TB_Razon_Social, "Fallida SL");
    QTest::keyClicks(v->TB_Nif, "B88");
    QTest::keyClicks(v->TB_Roac, "S8");
    v->CB_Nueva_Dom->click();
    v->CB_Nuevo_Ofi->click();
    edita(v->GRD_Oficina, 1, 1, "ROTA");
    mensajes::responder(Boton::Aceptar);
    mensajes::responder(Boton::Reintentar);
    v->CB_GRABAR->click();
    ejecutaEnDatos(con(), "DROP TRIGGER PRUEBA_FALLO_OFICINA");
    const QString aviso = mensajes::textos().value(0);
    EXPECT_TRUE(aviso.startsWith("Las modificaciones en oficinas no se han realizado.\nEl auditor no se ha grabado:"))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("sin espacio")) << aviso.toStdString();
    EXPECT_EQ(contarFilas("USU_AUDITORES", "CODIGO = 'AU-F'"), 0);
    EXPECT_EQ(contarFilas("USU_AUDITORES_DIRECCIONES", "ID > 9102"), 0);
    EXPECT_TRUE(v->Hay_Cambios());
    EXPECT_EQ(v->GRD_Domicilio->text(1, v->GRD_Domicilio->columnaMarca()), "X");
    EXPECT_TRUE(v->Auditor_Nuevo);  // the next save inserts it, once
}

}  // namespace

// A value pasted longer than its column is cut to what the column holds.
TEST_F(AuditoresVentana, LosTextosNoPasanDeSuColumna)
{
    const struct {
        QLineEdit* caja;
        int cabe;
    } casos[] = {{v->TB_CODIGO, 50}, {v->TB_Razon_Social, 255}, {v->TB_Roac, 50}, {v->TB_Nif, 20}};
    for (const auto& c : casos) {
        c.caja->setText(QString(400, u'x'));
        EXPECT_EQ(c.caja->text().size(), c.cabe) << c.caja->objectName().toStdString();
    }
}

// Every way out or away from a typed card asks, with No as the default, and No keeps the card and its text:
// for each kind of edit (Backspace alone, the type, the corporation, a validity date) on an opened card and
// on a new one.
TEST_F(AuditoresVentana, CadaSalidaDeUnaFichaTecleadaPreguntaYNoLaConserva)
{
    const auto retroceso = [](QLineEdit* e) {
        e->setFocus();
        e->end(false);
        QTest::keyClick(e, Qt::Key_Backspace);
    };
    const std::pair<const char*, std::function<void()>> ediciones[] = {
        {"Retroceso en el ROAC", [&] { retroceso(v->TB_Roac); }},
        {"tipo", [&] { eligeConElRaton(v->CBB_Tipo_Auditor, v->CBB_Tipo_Auditor->currentIndex() == 0 ? 1 : 0); }},
        {"corporación", [&] { eligeConElRaton(v->CBB_Corporacion, v->CBB_Corporacion->currentIndex() == 0 ? 1 : 0); }},
        {"inicio de vigencia", [&] { retroceso(v->DT_FechaIniVig); }},
        {"fin de vigencia", [&] { retroceso(v->DT_FechaFinVig); }},
    };
    const std::pair<const char*, std::function<void()>> salidas[] = {
        {"Ver detalle", [&] { v->CB_Detalle->click(); }},
        {"Altas", [&] { v->CB_NUEVO->click(); }},
        {"Cancelar", [&] { v->CB_Volver->click(); }},
        {"Salir", [&] { v->CB_SALIR->click(); }},
        {"cerrar", [&] { v->close(); }},
    };
    for (const bool alta : {false, true})
        for (const auto& [edicion, edita] : ediciones)
            for (const auto& [salida, sal] : salidas) {
                if (!alta && std::string(salida) == "Ver detalle")
                    continue;  // an opened card has "Ver detalle" disabled
                SCOPED_TRACE(std::string(alta ? "alta, " : "ficha abierta, ") + edicion + ", " + salida);
                selecciona(9102);
                if (alta) {
                    v->CB_NUEVO->click();
                    QTest::keyClicks(v->TB_CODIGO, "AU-N");
                    QTest::keyClicks(v->TB_Roac, "R9");
                    v->Sin_Cambios();
                } else {
                    v->CB_Detalle->click();
                }
                ASSERT_EQ(v->pila->currentWidget(), v->FICHA);
                ASSERT_FALSE(v->Hay_Cambios());
                edita();
                ASSERT_TRUE(v->Hay_Cambios());
                const auto textos = [&] {
                    return QStringList{v->TB_CODIGO->text(), v->TB_Roac->text(), v->CBB_Tipo_Auditor->currentText(),
                                       v->CBB_Corporacion->currentText(), v->DT_FechaIniVig->text(),
                                       v->DT_FechaFinVig->text()};
                };
                const QStringList antes = textos();
                mensajes::limpiar();
                mensajes::responder(Boton::No);
                sal();
                ASSERT_EQ(mensajes::mostrados().size(), 1);
                EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
                EXPECT_TRUE(v->isVisible());
                EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
                EXPECT_EQ(textos(), antes);
                EXPECT_TRUE(v->Hay_Cambios());
                v->Sin_Cambios();
                v->CB_Volver->click();
            }
}

// The labels of the fields a save requires show in the house's red on a new card and on an opened one, the
// ROAC's too; the type decides between the company name and the person's name.
TEST_F(AuditoresVentana, EtiquetasDeLosCamposObligatoriosEnRojo)
{
    const auto rojas = [this] {
        QStringList r;
        for (QLabel* l : v->FICHA->findChildren<QLabel*>())
            if (l->isVisibleTo(v->FICHA) && l->palette().color(QPalette::WindowText) == QColor(192, 0, 0))
                r << l->text();
        r.sort();
        return r;
    };
    const auto mas = [](const QStringList& propias) {
        QStringList r = QStringList{"Código:",  "Fecha fin vigencia:", "Fecha inicio vigencia:", "Id Auditor:",
                                    "Nif/Cif:", "Nº Roac:",            "Tipo auditor"} +
                        propias;
        r.sort();
        return r;
    };
    struct Caso {
        const char* nombre;
        int id;  // opened with "Ver detalle"; 0: "Altas"
        QStringList rojas;
    };
    const Caso casos[] = {
        {"alta", 0, mas({"Razón Social:"})},
        {"sociedad abierta", 9101, mas({"Razón Social:"})},
        {"persona abierta", 9102, mas({"Apellidos:", "Nombre:"})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.id == 0) {
            v->CB_NUEVO->click();
        } else {
            selecciona(c.id);
            v->CB_Detalle->click();
        }
        ASSERT_EQ(v->pila->currentWidget(), v->FICHA);
        EXPECT_EQ(rojas(), c.rojas);
        v->Sin_Cambios();
        v->CB_Volver->click();
    }
}
