#include "datos_sistemas.h"
#include "dos_usuarios.h"

#include "core/descarte.h"
#include "core/mensajes.h"
#include "core/ui/ventanas_modales.h"

#include <algorithm>
#include <functional>
#include "core/servidor.h"
#include "core/usuario.h"
#include "documents/NARO_FR_CONSULTA_CARPETAS.h"
#include "documents/NARO_FR_GESTION_DOCUMENTOS.h"
#include "documents/plantillas_documentos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "query/globales_filtro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include "support/texto_pdf.h"

namespace {

class VentanaPlantillas : public SistemasDePrueba {
protected:
    void SetUp() override
    {
        SistemasDePrueba::SetUp();
        // The installation ships templates of its own: each test lists only the ones it makes.
        for (const char* t : {"USU_DOCUMENTOS", "USU_FICHEROS", "USU_DOCUMENTOS_SISTEMAS"})
            con().ejecuta(QString("DELETE FROM ") + t);
        G_Usuario.ID = "1";
        G_Usuario.NIVEL = 1;
        G_Servidor_Activo = "SERVIDOR_CENTRAL";
    }
    void TearDown() override
    {
        for (const char* t : {"USU_DOCUMENTOS", "USU_FICHEROS", "USU_DOCUMENTOS_SISTEMAS"})
            con().ejecuta(QString("DELETE FROM ") + t);
        // Deleting one window may take others with it: hold them by guarded pointers.
        QList<QPointer<QWidget>> ventanas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NARO_FR_IMPRESION*>(w))
                ventanas << w;
        for (const auto& w : ventanas)
            delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SistemasDePrueba::TearDown();
    }
    static void plantilla(int id, const QString& referencia, const QString& nombre, const QVariant& sistema,
                          const QVariant& tipo = QVariant())
    {
        con().ejecuta(
            "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, DETALLE, SISTEMA, TIPO_DOC) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {id, referencia, nombre, "Detalle " + referencia, sistema, tipo});
    }
    // "text|text|..." per data row, with "(gris)" for the grey rows.
    static QStringList lista(const Grid& g)
    {
        QStringList r;
        for (int f = g.fixedRows(); f < g.rows(); ++f) {
            QStringList celdas;
            for (int c = 0; c < g.cols(); ++c)
                celdas << g.text(f, c);
            r << celdas.join('|') + (g.cellStyle(f, 0).back == QColor(224, 224, 224) ? " (gris)" : "");
        }
        return r;
    }
    static QStringList cabeceras(const Grid& g)
    {
        QStringList r;
        for (int c = 0; c < g.cols(); ++c)
            r << g.columnCaption(c) + (g.colHidden(c) ? "*" : "");
        return r;
    }
    // Answers the next modal folder picker with the node of that key.
    static void elegirEnElSelector(const QString& clave)
    {
        ventanas_modales::guion([clave](QWidget* w) {
            if (auto* p = qobject_cast<NARO_FR_CONSULTA_CARPETAS*>(w)) {
                p->TV->setCurrentItem(p->TV->node(clave));
                p->BN_SELECCIONAR->click();
            }
        });
    }
};

TEST_F(VentanaPlantillas, ListaConFilasGrisesYCabecerasSegunElNivel)
{
    plantilla(1, "B", "Del sistema", 1);
    plantilla(2, "A", "Propia", QVariant());
    NARO_FR_GESTION_DOCUMENTOS w;
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(w.FR_GESTION->isHidden());
    EXPECT_TRUE(w.FR_ALTA->isHidden());
    EXPECT_EQ(cabeceras(*w.LST_LISTADO),
              (QStringList{"Identificador*", "Referencia", "Descripción", "Nombre", "Sistema"}));
    EXPECT_EQ(lista(*w.LST_LISTADO), (QStringList{"2|A|Detalle A|Propia|", "1|B|Detalle B|Del sistema|1 (gris)"}));

    // A built-in template opens with its identifying fields locked; its active flag stays usable.
    w.LST_LISTADO->setCurrentCell(2, 1);
    emit w.LST_LISTADO->dblClick();
    ASSERT_FALSE(w.FR_ALTA->isHidden());
    EXPECT_EQ(w.TX_NOMBRE->text(), "Del sistema");
    for (QWidget* c : std::initializer_list<QWidget*>{w.TX_NOMBRE, w.TX_REFERENCIA, w.TX_CARPETA, w.BN_CARPETA,
                                                      w.CBB_TIPO_DOC, w.CBB_ORIGEN})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.CK_ACTIVO->isEnabled());
    w.PowerButton1->click();
    EXPECT_FALSE(w.FR_GESTION->isHidden());

    G_Usuario.NIVEL = 11;  // above every caption's level
    NARO_FR_GESTION_DOCUMENTOS alto;
    EXPECT_EQ(mensajes::textos(), QStringList{"Tabla USU_DOCUMENTOS sin descripciones."});
    EXPECT_EQ(cabeceras(*alto.LST_LISTADO), (QStringList{"ID", "Referencia", "Detalle", "Nombre", "Sistema"}));
}

TEST_F(VentanaPlantillas, FiltroYCancelar)
{
    plantilla(1, "A", "Uno", QVariant(), 8);
    plantilla(2, "B", "Dos", 1);
    NARO_FR_GESTION_DOCUMENTOS w;
    const QStringList completa = lista(*w.LST_LISTADO);
    bool lanzar = false;
    WindowRegistry::instance().registerWindow("NARO_FR_FILTRO", [] { return new QDialog; });
    ventanas_modales::guion([&lanzar](QWidget* d) {
        if (lanzar)  // a result without SISTEMA, with the type code
            G_Filtro_Recordset = G_Conexion.consulta("SELECT ID, NOMBRE, TIPO_DOC FROM USU_DOCUMENTOS ORDER BY ID");
        d->close();
    });

    w.CB_FILTRAR->click();
    EXPECT_EQ(lista(*w.LST_LISTADO), completa);

    lanzar = true;
    w.CB_FILTRAR->click();
    EXPECT_EQ(lista(*w.LST_LISTADO), (QStringList{"1|Uno|PDF", "2|Dos|"}));
    EXPECT_EQ(w.LST_LISTADO->cellStyle(2, 0).back, QColor(255, 255, 255));
    G_Filtro_Recordset.Close();
}

TEST_F(VentanaPlantillas, ImprimirLaListaEnPdf)
{
    plantilla(1, "A1", "Carta de encargo", QVariant());
    NARO_FR_GESTION_DOCUMENTOS w;
    w.CB_IMPRIMIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        // An earlier test's print window may still stand hidden among the top-level widgets.
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    ASSERT_NE(v, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("documentos.pdf");
    mensajes::responderFichero(pdf);
    v->TBR_BARRA_Click("GUARDAR");
    v->opt_PDF->setChecked(true);
    v->CB_GUARDAR->click();
    const QString t = prueba::textoDePdf(pdf).simplified();
    EXPECT_TRUE(t.contains("Listado de documentos.")) << t.toStdString();
    EXPECT_TRUE(t.contains("Carta de encargo")) << t.toStdString();
}

TEST_F(VentanaPlantillas, AltaConCarpetasYFicheroHastaLaLista)
{
    const int s = sistemaVacio("S1");
    carpeta(s, 4001, 1, 0, "R", "Raiz");
    carpeta(s, 4002, 2, 4001, "R.1", "Hija");
    QTemporaryDir dir;
    const QString ruta = dir.filePath("carta.pdf");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n\x01\x02\xff contenido\n%%EOF\n");
    }
    mensajes::responderFichero(ruta);
    NARO_FR_GESTION_DOCUMENTOS w;
    w.CB_NUEVO->click();
    ASSERT_FALSE(w.FR_ALTA->isHidden());
    EXPECT_TRUE(w.TX_FICHERO->isHidden());
    ASSERT_EQ(w.LST_SISTEMAS->rows(), 2);
    EXPECT_EQ(w.LST_SISTEMAS->text(1, 0), "Sistema S1");

    w.TX_NOMBRE->setText("Carta");
    w.TX_REFERENCIA->setText("A'1");
    ASSERT_TRUE(w.CBB_TIPO_DOC->selectByKey("8"));
    w.CBB_TIPO_DOC_Click();
    EXPECT_FALSE(w.TX_FICHERO->isHidden());

    elegirEnElSelector("C17");
    w.BN_CARPETA->click();
    EXPECT_EQ(w.TX_CARPETA->text(), QString::fromUtf8("[A.1] - ACEPTACIÓN Y CARTA DE ENCARGO"));
    EXPECT_EQ(w.LB_ID_CARPETA->text(), "17");

    w.LST_SISTEMAS->setText(1, 1, "Carta S1");
    w.LST_SISTEMAS->setText(1, 2, "S1-A1");
    elegirEnElSelector("C4002");
    w.LST_SISTEMAS_Cell(4, 1);
    EXPECT_EQ(w.LST_SISTEMAS->text(1, 4), "[R.1] - Hija");
    EXPECT_EQ(w.LST_SISTEMAS->text(1, 6), "4002");

    w.BN_FICHERO->click();
    const auto& preguntas = mensajes::preguntas();
    const auto fichero = std::find_if(preguntas.begin(), preguntas.end(),
                                      [](const mensajes::Mensaje& m) { return !m.filtro.isEmpty(); });
    ASSERT_NE(fichero, preguntas.end());
    EXPECT_EQ(fichero->filtro, "PDF (*.PDF)");
    EXPECT_EQ(w.TX_FICHERO->text(), ruta);
    mensajes::limpiar();
    w.BN_GRABAR->click();

    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_FALSE(w.FR_GESTION->isHidden());
    EXPECT_EQ(lista(*w.LST_LISTADO), QStringList{w.LB_ID->text() + "|A'1||Carta|"});
    const Recordset rs = con().consulta(
        "SELECT D.CARPETA, F.NOMBRE, F.FICHERO, S.REFERENCIA, S.ID_CARPETA "
        "FROM USU_DOCUMENTOS D JOIN USU_FICHEROS F ON F.ID = D.COD_FICHERO "
        "JOIN USU_DOCUMENTOS_SISTEMAS S ON S.ID_DOCUMENTO = D.ID");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("CARPETA").toInt(), 17);
    EXPECT_EQ(rs.Fields("NOMBRE"), "carta.pdf");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(rs.Fields("FICHERO").toByteArray(), f.readAll());
    EXPECT_EQ(rs.Fields("REFERENCIA"), "S1-A1");
    EXPECT_EQ(rs.Fields("ID_CARPETA").toInt(), 4002);

    // Reopened and saved again without choosing a file: the stored file stays as it was.
    w.LST_LISTADO->setCurrentCell(1, 1);
    w.CB_DETALLES->click();
    EXPECT_EQ(w.TX_FICHERO->text(), "carta.pdf");
    EXPECT_EQ(w.LST_SISTEMAS->text(1, 4), "[R.1] - Hija");
    w.BN_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(contarFilas("USU_FICHEROS", "NOMBRE = 'carta.pdf'"), 1);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_SISTEMAS"), 1);
}

TEST_F(VentanaPlantillas, ElServidorLocalSoloDejaMirar)
{
    plantilla(1, "A", "Uno", QVariant());
    G_Servidor_Activo = "SERVIDOR_LOCAL";
    NARO_FR_GESTION_DOCUMENTOS w;
    G_Servidor_Activo = "SERVIDOR_CENTRAL";
    for (QWidget* b : std::initializer_list<QWidget*>{w.CB_NUEVO, w.CB_ELIMINAR, w.CB_DETALLES, w.BN_GRABAR})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    w.LST_LISTADO->setCurrentCell(1, 1);
    emit w.LST_LISTADO->dblClick();
    EXPECT_FALSE(w.FR_ALTA->isHidden());
    EXPECT_EQ(w.TX_NOMBRE->text(), "Uno");
}

// Each field of a template's record, changed as a user changes it, marks the window; leaving the record
// ("SALIR") or closing the window then asks, and No, the default, keeps the record as typed. Yes leaves.
TEST_F(VentanaPlantillas, SalirDeUnaFichaEscritaPreguntaYNoLaConserva)
{
    const int s = sistemaVacio("S1");
    plantilla(1, "A", "Uno", QVariant(), 8);
    struct Edicion {
        const char* campo;
        std::function<void(NARO_FR_GESTION_DOCUMENTOS&)> cambia;
        std::function<QString(NARO_FR_GESTION_DOCUMENTOS&)> valor;
    };
    const Edicion ediciones[] = {
        {"TX_NOMBRE", [](auto& w) { QTest::keyClicks(w.TX_NOMBRE, "X"); }, [](auto& w) { return w.TX_NOMBRE->text(); }},
        {"TX_DETALLE",  // a Backspace alone where there is text to delete
         [](auto& w) {
             QTest::keyClick(w.TX_DETALLE, Qt::Key_End);
             QTest::keyClick(w.TX_DETALLE, w.TX_DETALLE->text().isEmpty() ? Qt::Key_Y : Qt::Key_Backspace);
         },
         [](auto& w) { return w.TX_DETALLE->text(); }},
        {"CK_ACTIVO", [](auto& w) { w.CK_ACTIVO->click(); },
         [](auto& w) { return QString::number(w.CK_ACTIVO->isChecked()); }},
        {"CBB_IDIOMA", [](auto& w) { w.CBB_IDIOMA->setCurrentIndex(w.CBB_IDIOMA->rows() - 1); },
         [](auto& w) { return w.CBB_IDIOMA->currentText(); }},
        {"LST_SISTEMAS", [](auto& w) { w.LST_SISTEMAS->setText(1, 2, "S1-X"); },
         [](auto& w) { return w.LST_SISTEMAS->text(1, 2); }},
    };
    enum class Salida { Salir, Cerrar };
    for (const Edicion& e : ediciones)
        for (const Salida salida : {Salida::Salir, Salida::Cerrar})
            for (const bool nueva : {false, true}) {
                SCOPED_TRACE(std::string(e.campo) + (salida == Salida::Salir ? " SALIR" : " cerrar") +
                             (nueva ? " alta" : " detalle"));
                mensajes::limpiar();
                NARO_FR_GESTION_DOCUMENTOS w;
                w.show();
                if (nueva) {
                    w.CB_NUEVO->click();
                } else {
                    w.LST_LISTADO->setCurrentCell(1, 1);
                    w.CB_DETALLES->click();
                }
                ASSERT_FALSE(w.FR_ALTA->isHidden());
                ASSERT_TRUE(w.VPF_SEMAFORO.isEmpty()) << w.VPF_SEMAFORO.toStdString();
                e.cambia(w);
                const QString escrito = e.valor(w);
                EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
                const auto sal = [&] {
                    if (salida == Salida::Salir)
                        w.PowerButton1->click();
                    else
                        w.close();
                };
                mensajes::responder(Boton::No);
                sal();
                EXPECT_EQ(mensajes::textos(),
                          QStringList{Pregunta_Descarte(salida == Salida::Salir ? QStringLiteral("salir")
                                                                                : QStringLiteral("cerrar"))});
                EXPECT_FALSE(w.FR_ALTA->isHidden());
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(e.valor(w), escrito);
                EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
                mensajes::responder(Boton::Si);
                sal();
                EXPECT_TRUE(salida == Salida::Salir ? !w.FR_GESTION->isHidden() : !w.isVisible());
            }
    (void)s;
}

// Ana and Eva, each on her own account, on one template: Ana's save over a template Eva saved, placed
// elsewhere or deleted after Ana opened it writes nothing, keeps Ana's record as typed and marked, and a
// refusal over the template's own row names Eva. Without such a change Ana's typed values are stored.
TEST_F(VentanaPlantillas, GrabarSobreLoQueOtraSesionGraboSeRechaza)
{
    const int s = sistemaVacio("S1");
    enum class Otra { Nada, Graba, Coloca, Borra };
    struct Caso {
        Otra otra;
        const char* aviso;  // empty: Ana's save goes through
    };
    const QByteArray evaGraba = QByteArray(DosUsuarios::kEvaNombrada) + " ha grabado cambios en esta plantilla";
    const Caso casos[] = {
        {Otra::Nada, ""},
        {Otra::Graba, evaGraba.constData()},
        {Otra::Coloca, "Otro usuario ha grabado cambios en esta plantilla"},
        {Otra::Borra, "Otro usuario ha borrado esta plantilla"},
    };
    DosUsuarios usuarios;
    namespace pd = plantillas_documentos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.otra));
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_SISTEMAS");
        con().ejecuta("DELETE FROM USU_DOCUMENTOS");
        con().ejecuta("DELETE FROM USU_FICHEROS");
        plantilla(1, "A", "Uno", QVariant(), 8);
        con().ejecuta("INSERT INTO USU_FICHEROS (ID, NOMBRE, FICHERO) VALUES (1, 'carta.pdf', 'x')");
        con().ejecuta("UPDATE USU_DOCUMENTOS SET COD_FICHERO = 1 WHERE ID = 1");
        mensajes::limpiar();
        NARO_FR_GESTION_DOCUMENTOS w;
        w.LST_LISTADO->setCurrentCell(1, 1);
        w.CB_DETALLES->click();
        ASSERT_FALSE(w.FR_ALTA->isHidden());
        w.TX_NOMBRE->setText(QString::fromUtf8("Escrito por Ana ñ"));
        w.TX_DETALLE->setText("Detalle de Ana");

        const auto sistemas = pd::sistemasVigentes(usuarios.eva);
        pd::Plantilla deEva = *pd::cargar(usuarios.eva, 1, sistemas);
        switch (c.otra) {
            case Otra::Nada:
                break;
            case Otra::Graba:
                deEva.nombre = "Escrito por Eva";
                pd::grabar(usuarios.eva, deEva, std::nullopt);
                break;
            case Otra::Coloca:
                usuarios.eva.ejecuta(
                    "INSERT INTO USU_DOCUMENTOS_SISTEMAS (ID, ID_DOCUMENTO, ID_SISTEMA, NOMBRE, "
                    "REFERENCIA) VALUES (1, 1, ?, 'De Eva', 'E1')",
                    {s});
                break;
            case Otra::Borra:
                usuarios.eva.ejecuta("DELETE FROM USU_DOCUMENTOS WHERE ID = 1");
                break;
        }
        w.BN_GRABAR->click();
        const Recordset rs = con().consulta("SELECT NOMBRE, DETALLE FROM USU_DOCUMENTOS WHERE ID = 1");
        if (QByteArray(c.aviso).isEmpty()) {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
            EXPECT_FALSE(w.FR_GESTION->isHidden());
            ASSERT_EQ(rs.RecordCount(), 1);
            EXPECT_EQ(rs.Fields("NOMBRE").toString(), QString::fromUtf8("Escrito por Ana ñ"));
            EXPECT_EQ(rs.Fields("DETALLE").toString(), "Detalle de Ana");
            continue;
        }
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos().first().startsWith(QString::fromUtf8(c.aviso)))
            << mensajes::textos().first().toStdString();
        EXPECT_FALSE(w.FR_ALTA->isHidden());
        EXPECT_EQ(w.TX_NOMBRE->text(), QString::fromUtf8("Escrito por Ana ñ"));
        EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
        if (c.otra == Otra::Borra) {
            EXPECT_EQ(rs.RecordCount(), 0);
        } else {
            ASSERT_EQ(rs.RecordCount(), 1);
            EXPECT_EQ(rs.Fields("NOMBRE").toString(), c.otra == Otra::Graba ? "Escrito por Eva" : "Uno");
        }
    }
}

}  // namespace
