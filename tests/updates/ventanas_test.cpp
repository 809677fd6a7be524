#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"
#include "updates/NARO_FR_ACERCA_DE.h"
#include "updates/NARO_FR_ACTUALIZA_VELMO.h"
#include "updates/NARO_FR_VER_ACTUALIZACIONES.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

void registrarVentanas_updates();

namespace {

class VentanasActualizacion : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
        esquema::Ejecuta_En_Su_Lugar(con(), "DROP TABLE IF EXISTS PRUEBA_PAQUETE");
        G_Usuario = {};
        G_Usuario.ID = "1";
        G_Usuario.CODIGO = "Admin";
        Limpia_Datos_Impresion();
    }
    void TearDown() override
    {
        // A window deleted may take others with it (its own dialogs), so only those still alive go.
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NARO_FR_IMPRESION*>(w) || qobject_cast<NARO_FR_ACTUALIZADOR*>(w))
                abiertas << w;
        for (const auto& w : abiertas)
            delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
        esquema::Ejecuta_En_Su_Lugar(con(), "DROP TABLE IF EXISTS PRUEBA_PAQUETE");
        G_Usuario = {};
        BaseDePrueba::TearDown();
    }
    QString paquete(const QString& nombre, const QByteArray& sql)
    {
        QFile f(dir_.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(sql);
        return f.fileName();
    }
    // The runner stays open after a run with errors, waiting for the user: the test closes it.
    static void cerrarActualizadorConErrores()
    {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* r = qobject_cast<NARO_FR_ACTUALIZADOR*>(w); r && r->isVisible() && r->hayError()) {
                    t->stop();
                    t->deleteLater();
                    r->close();
                }
        });
        t->start(20);
    }
    static QStringList columna(const Grid* g, int c)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->text(r, c);
        return out;
    }
    QTemporaryDir dir_;
};

TEST_F(VentanasActualizacion, LaBarraEncuentraLasTresVentanas)
{
    registrarVentanas_updates();
    for (const char* n : {"NARO_FR_ACTUALIZA_VELMO", "NARO_FR_VER_ACTUALIZACIONES", "NARO_FR_ACERCA_DE"}) {
        SCOPED_TRACE(n);
        std::unique_ptr<QWidget> w(WindowRegistry::instance().create(n));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), n);
    }
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
}

// A package runs through the update runner; the history records each run with its outcome, and a
// package already applied runs again only after the user agrees.
TEST_F(VentanasActualizacion, AplicarPaqueteConElActualizadorYRegistrarlo)
{
    paquete("PRUEBA_1.SQL",
            "CREATE TABLE IF NOT EXISTS PRUEBA_PAQUETE (ID INT);\nINSERT INTO PRUEBA_PAQUETE VALUES (1);\n");
    paquete("PRUEBA_2.SQL", "INSERT INTO PRUEBA_NO_EXISTE VALUES (1);\n");
    NARO_FR_ACTUALIZA_VELMO w;
    w.carpetas = {dir_.path()};
    w.Carga_Datos();
    EXPECT_EQ(w.LB_VERSION_PROGRAMA->text(), G_Version);
    EXPECT_FALSE(w.LB_VERSION_BD->text().isEmpty());
    EXPECT_EQ(columna(w.GRD_PAQUETES, 0), QStringList({"PRUEBA_1.SQL", "PRUEBA_2.SQL"}));
    EXPECT_EQ(columna(w.GRD_PAQUETES, 1), QStringList({"No", "No"}));

    w.GRD_PAQUETES->setCurrentCell(w.GRD_PAQUETES->fixedRows(), 0);
    w.CB_LANZAR->click();
    EXPECT_EQ(contarFilas("PRUEBA_PAQUETE"), 1);
    EXPECT_EQ(contarFilas("APP_HISTORICO_ACTUALIZACIONES", "FICHERO = 'PRUEBA_1.SQL' AND ERRORES = 0"), 1);
    EXPECT_NE(columna(w.GRD_PAQUETES, 1).value(0), "No");

    // Applied already: No leaves it, Yes runs it again.
    mensajes::responder(Boton::No);
    w.GRD_PAQUETES->setCurrentCell(w.GRD_PAQUETES->fixedRows(), 0);
    w.CB_LANZAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith("El paquete PRUEBA_1.SQL ya se aplicó el "));
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("PRUEBA_PAQUETE"), 1);
    mensajes::responder(Boton::Si);
    w.GRD_PAQUETES->setCurrentCell(w.GRD_PAQUETES->fixedRows(), 0);
    w.CB_LANZAR->click();
    EXPECT_EQ(contarFilas("PRUEBA_PAQUETE"), 2);

    // A failing package is recorded with its errors and stays "not applied".
    cerrarActualizadorConErrores();
    w.GRD_PAQUETES->setCurrentCell(w.GRD_PAQUETES->fixedRows() + 1, 0);
    w.CB_LANZAR->click();
    EXPECT_EQ(contarFilas("APP_HISTORICO_ACTUALIZACIONES", "FICHERO = 'PRUEBA_2.SQL' AND ERRORES > 0"), 1);
    EXPECT_EQ(columna(w.GRD_PAQUETES, 1).value(1), "No");

    NARO_FR_VER_ACTUALIZACIONES h;
    EXPECT_TRUE(h.LB_VACIO->isHidden());
    EXPECT_EQ(columna(h.GRD_ACTUALIZACIONES, 1), QStringList({"PRUEBA_2.SQL", "PRUEBA_1.SQL", "PRUEBA_1.SQL"}));
    EXPECT_EQ(columna(h.GRD_ACTUALIZACIONES, 4), QStringList({"1", "0", "0"}));
}

TEST_F(VentanasActualizacion, HistoricoVacioLoDice)
{
    NARO_FR_VER_ACTUALIZACIONES h;
    EXPECT_FALSE(h.LB_VACIO->isHidden());
    EXPECT_EQ(h.GRD_ACTUALIZACIONES->rows(), h.GRD_ACTUALIZACIONES->fixedRows());
}

TEST_F(VentanasActualizacion, AcercaDeMuestraVersionesServidorYUsuario)
{
    NARO_FR_ACERCA_DE a;
    EXPECT_EQ(a.LB_PROGRAMA->text(), "VELMO " + G_Version);
    EXPECT_FALSE(a.LB_VERSION_BD->text().isEmpty());
    EXPECT_EQ(a.LB_BASE_DATOS->text(), nombreBase());
    EXPECT_EQ(a.LB_USUARIO->text(), "Admin");
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

// The runner's print button prints its result grid through the print service.
TEST_F(VentanasActualizacion, ActualizadorImprimeSuRejillaDeResultados)
{
    QPointer<NARO_FR_ACTUALIZADOR> r = new NARO_FR_ACTUALIZADOR;
    r->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"No hay resultados que imprimir."}));

    mensajes::limpiar();
    r->TB_FICHERO->setText(paquete("PRUEBA_3.SQL", "CREATE TABLE IF NOT EXISTS PRUEBA_PAQUETE (ID INT);\n"));
    mensajes::responder(Boton::Aceptar);
    r->CB_LANZAR->click();
    r->CB_IMPRIMIR->click();
    NARO_FR_IMPRESION* vista = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<NARO_FR_IMPRESION*>(w); v && v->isVisible())
            vista = v;
    ASSERT_NE(vista, nullptr) << mensajes::textos().join("|").toStdString();
    QStringList textos;
    for (const auto& op : vista->trabajo().documento().pagina(0))
        if (op.tipo == impresion::Operacion::Texto)
            textos << op.texto;
    EXPECT_TRUE(textos.contains("PRUEBA_3.SQL")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("Correcto"));
    EXPECT_EQ(vista->trabajo().bloque().Titulo, r->windowTitle());
    delete r.data();
}

// "Actualizaciones manuales": the package is chosen in the file chooser, runs, and the history of applied
// updates shows it with its outcome; a cancelled choice runs nothing.
TEST_F(VentanasActualizacion, PaqueteElegidoSeEjecutaYQuedaEnElHistorico)
{
    struct Caso {
        const char* nombre;
        const char* sql;  // nullptr: the chooser is cancelled
        int errores;
        const char* descripcion;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"BUENO.SQL", "CREATE TABLE PRUEBA_PAQUETE (ID INT);\nINSERT INTO PRUEBA_PAQUETE VALUES (1);\n", 0,
         "Aplicado desde Actualizaciones manuales", "Actualización realizada"},
        {"MALO.sql", "INSERT INTO PRUEBA_NO_EXISTE VALUES (1);\nINSERT INTO PRUEBA_NO_EXISTE VALUES (2);\n", 2,
         "Aplicado con errores desde Actualizaciones manuales", "La actualización ha terminado con errores."},
        {"CANCELADO.SQL", nullptr, 0, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        NARO_FR_ACTUALIZADOR w;
        EXPECT_EQ(w.TB_FICHERO->text(), "");
        mensajes::responderFichero(c.sql ? std::optional<QString>(paquete(c.nombre, c.sql)) : std::nullopt);
        w.CB_LANZAR->click();  // nothing chosen yet: the chooser opens first
        if (!c.sql) {
            EXPECT_EQ(w.GRD_RESULTADO->rows(), w.GRD_RESULTADO->fixedRows());
            EXPECT_EQ(contarFilas("APP_HISTORICO_ACTUALIZACIONES", QStringLiteral("FICHERO = '%1'").arg(c.nombre)), 0);
            EXPECT_TRUE(mensajes::textos().isEmpty());
            continue;
        }
        EXPECT_EQ(w.TB_FICHERO->text(), dir_.filePath(c.nombre));
        EXPECT_EQ(mensajes::textos(), QStringList({c.mensaje}));
        Recordset rs = con().consulta(
            "SELECT TIPO, ERRORES, DESCRIPCION, VERSION FROM APP_HISTORICO_ACTUALIZACIONES "
            "WHERE FICHERO = ?",
            {QString::fromLatin1(c.nombre)});
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields("TIPO").toString(), "SQL");
        EXPECT_EQ(rs.Fields("ERRORES").toInt(), c.errores);
        EXPECT_EQ(rs.Fields("DESCRIPCION").toString(), c.descripcion);
        EXPECT_EQ(
            rs.Fields("VERSION").toString(),
            con().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'").Fields(0).toString());
        rs.MoveNext();
        EXPECT_TRUE(rs.Eof());  // one run, one row
    }
    EXPECT_EQ(contarFilas("PRUEBA_PAQUETE"), 1);
}

TEST_F(VentanasActualizacion, SalirCierraLaVentana)
{
    QPointer<NARO_FR_ACTUALIZADOR> w = new NARO_FR_ACTUALIZADOR;
    w->show();
    w->CB_SALIR->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // closed and gone (it deletes itself on close)
}

}  // namespace
