#include "sync/NARO_FR_SINCRONIZAR.h"
#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "sync/NARO_FR_DEFINIR_BBDD.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"
#include "sync/elementos.h"
#include "sync/propiedad.h"
#include "sync/rol_bd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class VentanaSincronizar : public DosServidores {
protected:
    static void SetUpTestSuite()
    {
        DosServidores::SetUpTestSuite();
        // The session's account is an application account on this machine's server and on the central one,
        // with one password: the window reaches the server with it.
        Conexion root;
        root.abrir(parametrosServidor(nombreBase()));
        if (!cuentas_bd::existe(root, cuentaSinc()))
            cuentas_bd::crear(root, cuentaSinc(), passwordSinc(), nombreBase(), true);
    }
    static void TearDownTestSuite() { quitarCuenta(cuentaSinc()); }

    void SetUp() override
    {
        DosServidores::SetUp();
        registrados_ = sinc::procedimientosRegistrados();
        ASSERT_TRUE(dir_.isValid());
        qputenv("VELMO_INI", escribeIni(dir_).toUtf8());
        G_Conexion.ejecuta(
            "UPDATE VELMO_PARAMETROS SET VALOR = 'SERVIDOR_LOCAL' WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
        G_Conexion.cerrar();
        G_Conexion.abrir(Parametros_Conexion(servidor(), {}, cuentaSinc(), passwordSinc(), nombreBase()));
        G_Usuario.ID = QStringLiteral("15");
        G_Usuario.CODIGO = QStringLiteral("ANA");
        G_Usuario.Perfil = QStringLiteral("1");
        G_Usuario.NIVEL = 1;
    }
    void TearDown() override
    {
        qunsetenv("VELMO_INI");
        G_Conexion.cerrar();
        G_Conexion.abrir(parametrosServidor(nombreBase()));
        G_Conexion.ejecuta(
            "UPDATE VELMO_PARAMETROS SET VALOR = 'SERVIDOR_CENTRAL' WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
        sinc::procedimientosRegistrados() = registrados_;
        DosServidores::TearDown();
    }
    static QStringList columna(const NARO_FR_SINCRONIZAR& v, int c)
    {
        QStringList t;
        for (size_t i = 0; i < v.filas().size(); ++i)
            t << v.itemDe(i)->text(c);
        return t;
    }
    // The server's project 82 with a risk.
    static void proyectoConRiesgo()
    {
        creaProyecto(82, 0, 15);
        admin2().ejecuta(
            "INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA, DESCRIPCION) VALUES (5, 82, 'Fraude', "
            "'Riesgo de fraude')");
    }
    // The central server, then its only project.
    static void eligeServidorYProyecto(NARO_FR_SINCRONIZAR& v)
    {
        v.CBB_BBDD->setCurrentIndex(0);
        v.Servidor_Cambiado(0);
        ASSERT_EQ(v.CBB_PROYECTOS->count(), 1);
        v.CBB_PROYECTOS->setCurrentIndex(0);
        v.Proyecto_Cambiado(0);
    }
    // The user of the session takes the server's project as master through the window: the server then
    // records her as its holder.
    static void importaComoMaster(NARO_FR_SINCRONIZAR& v)
    {
        eligeServidorYProyecto(v);
        v.chk_Ori->click();
        v.CK_MAESTRAS->setChecked(true);
        mensajes::responder(Boton::Si);  // the run's question
        v.CB_ACCION->click();
    }
    QTemporaryDir dir_;
    sinc::Procedimientos registrados_;  // the registry as the test found it
};

// A laptop that cannot show the central server is the firm's (it has no copy of the firm's authority) is
// told why, and what to do, when it picks that server, as the login and the connection check tell it.
TEST_F(VentanaSincronizar, ServidorQueNoSePuedeComprobarDiceElMotivoAlElegirlo)
{
    const QString red = qEnvironmentVariable("VELMO_TEST2_DIRECCION");
    if (red.isEmpty())
        GTEST_SKIP() << "The central server has no address on the network: "
                     << qEnvironmentVariable("VELMO_TEST_SIN_RED").toStdString();
    QFile ini(dir_.filePath("red.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[BASE_DATOS]\nDIRECCION_SERVIDOR=%1\nNOMBRE_BD_SERVIDOR=%2\n").arg(red, base2()).toUtf8());
    ini.close();
    qputenv("VELMO_INI", ini.fileName().toUtf8());
    const QString ca = dir_.filePath("ca-servidor.pem");
    G_CA_Servidor = ca;  // not there
    NARO_FR_SINCRONIZAR v;
    mensajes::limpiar();
    v.CBB_BBDD->setCurrentIndex(0);
    v.Servidor_Cambiado(0);
    G_CA_Servidor.clear();
    ASSERT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join("\n").toStdString();
    const QString texto = mensajes::textos().front();
    EXPECT_TRUE(texto.contains(
        QStringLiteral("No se ha podido comprobar que el servidor de base de datos \"%1\" es el servidor de la firma")
            .arg(red)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("cópielo como ") + ca)) << texto.toStdString();
}

// As a user works: the server, then the project, sees its elements with their states, changes direction
// and back, ticks the copy column and runs.
TEST_F(VentanaSincronizar, EligeServidorProyectoYSentidoYSincroniza)
{
    proyectoConRiesgo();
    NARO_FR_SINCRONIZAR v;
    EXPECT_TRUE(v.chk_Importar->isChecked());
    EXPECT_EQ(v.LB_Titulo->text(), "Contenido del servidor");
    EXPECT_TRUE(v.cmdActualizarServer->isVisibleTo(&v));
    ASSERT_EQ(v.CBB_BBDD->count(), 2);
    v.CB_ACCION->click();
    EXPECT_EQ(mensajes::textos().value(0), "Para sincronizar deberá seleccionar una base de datos");

    eligeServidorYProyecto(v);
    EXPECT_EQ(v.Id_Proyecto_Sincronizar, 82);
    ASSERT_TRUE(v.Conexion_Origen && v.Conexion_Origen->abierta());
    // The groups of the tree with the server's risk under its group, master there.
    const QStringList nombres = columna(v, sinc::GRUPOS);
    ASSERT_TRUE(nombres.contains("Fraude"));
    EXPECT_EQ(nombres.first(), "GRUPO_USUARIOS");
    const int riesgo = nombres.indexOf("Fraude");
    EXPECT_EQ(columna(v, sinc::ESTADO)[riesgo], "M");
    EXPECT_EQ(columna(v, sinc::GRUPOS)[riesgo - 1], "GRUPO_RIESGOS");

    // This machine's content holds no risk.
    v.chk_Export->click();
    EXPECT_EQ(v.LB_Titulo->text(), "Contenido de su máquina");
    EXPECT_FALSE(v.CB_SINCRONIZA_USUARIOS->isEnabled());
    EXPECT_FALSE(columna(v, sinc::GRUPOS).contains("Fraude"));
    v.chk_Importar->click();
    EXPECT_TRUE(v.CB_SINCRONIZA_USUARIOS->isEnabled());

    v.chk_Cop->click();
    EXPECT_FALSE(v.chk_Ori->isChecked());
    EXPECT_EQ(v.itemDe(0)->checkState(sinc::COPIA), Qt::Unchecked);  // the user tables take no tick on import
    EXPECT_EQ(v.itemDe(static_cast<size_t>(riesgo))->checkState(sinc::COPIA), Qt::Checked);
    mensajes::limpiar();
    // With the real transfers: the master data come with every import, after the user's confirmation.
    v.CK_MAESTRAS->setChecked(true);
    mensajes::responder(Boton::Si);
    v.CB_ACCION->click();
    ASSERT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join(" | ").toStdString();
    EXPECT_TRUE(mensajes::textos()[0].startsWith("Se va a realizar la siguiente sincronización"));
    EXPECT_FALSE(v.PN_REGISTROS->isVisibleTo(&v));
    EXPECT_EQ(v.CB_ACCION->text(), "Sincronizar");
    // Taken as a copy, it stays a copy here and the server keeps the master.
    EXPECT_EQ(v.itemDe(static_cast<size_t>(riesgo))->text(sinc::ESTADO), "M");
    EXPECT_EQ(v.itemDe(static_cast<size_t>(riesgo))->checkState(sinc::COPIA), Qt::Unchecked);
    // The risk and the accounting plan (offered on a first import too) come as copies.
    EXPECT_EQ(contarFilas("PRO_SINCRONIZACION", "ID_PROYECTO = 82 AND ESTADO = 'C'"), 2);
    EXPECT_EQ(contarFilas("PRO_SINCRONIZACION", "ID_PROYECTO = 82 AND ESTADO = 'C' AND COD_ELEMENTO = 'RIESGOS'"), 1);
    EXPECT_EQ(contarFilas("PRO_SINCRONIZACION", "ID_PROYECTO = 82 AND ESTADO = 'M'"), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS", "ID_PROYECTO = 82 AND DESCRIPCION_CORTA = 'Fraude'"), 1);
    EXPECT_EQ(admin2().consulta("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 82 AND ESTADO = 'C'")
                  .valor(0, 0)
                  .toInt(),
              0);

    // The settings file and the program's arguments hold no password after the run.
    QFile ini(qEnvironmentVariable("VELMO_INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QFile cmd(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(cmd.open(QIODevice::ReadOnly));
    for (const QByteArray& texto : {ini.readAll(), cmd.readAll()}) {
        EXPECT_FALSE(texto.contains(passwordSinc().toUtf8()));
        EXPECT_FALSE(texto.contains("5907M"));
        EXPECT_FALSE(texto.toUpper().contains("PASSWORD"));
    }
}

// A table copy of a run shows the per-table bar with the origin's count and the table's name, and hides it
// when the copy ends.
TEST_F(VentanaSincronizar, BarraDeFilasDeUnaTabla)
{
    NARO_FR_SINCRONIZAR v;
    const sinc::Contexto ctx = v.contexto();
    ASSERT_TRUE(ctx.avanceFilas);
    ctx.avanceFilas("usu_clientes_tipos", 10, 25);
    EXPECT_EQ(v.LB_Proceso->text(), "[25]clientes_tipos");
    EXPECT_EQ(v.PN_REGISTROS->value(), 40);
    EXPECT_TRUE(v.PN_REGISTROS->isVisibleTo(&v));
    ctx.avanceFilas("usu_clientes_tipos", 25, -1);
    EXPECT_TRUE(v.LB_Proceso->text().isEmpty());
    EXPECT_FALSE(v.PN_REGISTROS->isVisibleTo(&v));
}

// The administrator actions ask for the day's access code: a wrong or cancelled one changes nothing.
// The connection test says in the window why it failed, in the user's words.
TEST_F(VentanaSincronizar, PruebaDeConexionMuestraElMotivo)
{
    NARO_FR_SINCRONIZAR v;
    v.Comprueba_Conexion(servidor2(), QStringLiteral("velmo_no_existe"));
    const QString texto = v.PN_CONEXION->text();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No es posible realizar la conexión.\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("base de datos velmo_no_existe"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\"Modificar conexiones\""))) << texto.toStdString();
    v.Comprueba_Conexion(servidor2(), base2());
    EXPECT_EQ(v.PN_CONEXION->text(), QStringLiteral("Conexión realizada con éxito."));
    // The result belongs to the server tested: choosing another (here one with no address, which is then
    // left unchosen) takes it away, so no failure or success stands beside a server it does not speak of.
    v.Comprueba_Conexion(servidor2(), QStringLiteral("velmo_no_existe"));
    mensajes::limpiar();
    v.CBB_BBDD->setCurrentIndex(1);
    v.Servidor_Cambiado(1);
    EXPECT_EQ(v.CBB_BBDD->currentIndex(), -1);
    EXPECT_EQ(v.PN_CONEXION->text(), QString());
    EXPECT_EQ(v.PN_CONEXION->toolTip(), QString());
}

TEST_F(VentanaSincronizar, ClaveDeAccesoIncorrectaNoAbreNada)
{
    NARO_FR_SINCRONIZAR v;
    const QString aviso =
        QStringLiteral("Clave incorrecta.\r\nPóngase en contacto con su administrador o proveedor del sistema.");
    for (const std::optional<QString>& respuesta :
         {std::optional<QString>(QStringLiteral("123")), std::optional<QString>()}) {
        mensajes::limpiar();
        mensajes::responderTexto(respuesta);
        v.CB_CAMBIO->click();
        EXPECT_EQ(mensajes::textos().value(0), aviso);
        mensajes::limpiar();
        mensajes::responderTexto(respuesta);
        v.cmdActualizarServer->click();
        EXPECT_EQ(mensajes::textos().value(0), aviso);
    }
    const auto abiertas = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(abiertas.begin(), abiertas.end(),
                             [](QWidget* w) { return w->objectName() == "NARO_FR_DEFINIR_BBDD"; }));
}

// The access code is the day's date, day, month and year in eight digits, as README tells the firm's
// administrators: typed so, it opens the role dialog.
TEST_F(VentanaSincronizar, ClaveDeAccesoEsLaFechaDelDia)
{
    EXPECT_EQ(sinc::codigoAcceso(QDate(2026, 12, 15)), "15122026");
    EXPECT_EQ(sinc::codigoAcceso(QDate(2027, 1, 5)), "05012027");
    NARO_FR_SINCRONIZAR v;
    mensajes::responderTexto(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    v.CB_CAMBIO->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("\n").toStdString();
    QWidget* dialogo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NARO_FR_DEFINIR_BBDD")
            dialogo = w;
    ASSERT_NE(dialogo, nullptr);
    delete dialogo;
}

// The server list names each server in words, with its database, never a socket path nor the settings'
// key; a server whose address is saved in "Modificar conexiones" can be chosen as soon as it closes.
TEST_F(VentanaSincronizar, ListaDeServidoresLegibleYAlDiaTrasModificarConexiones)
{
    proyectoConRiesgo();
    QTemporaryDir otro;
    QFile vacio(otro.filePath(QStringLiteral("VELMO.INI")));
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
    vacio.write("[BASE_DATOS]\n");
    vacio.close();
    qputenv("VELMO_INI", vacio.fileName().toUtf8());
    NARO_FR_SINCRONIZAR v;
    ASSERT_EQ(v.CBB_BBDD->count(), 2);
    EXPECT_EQ(v.CBB_BBDD->itemText(0), "Servidor central (sin definir)");
    EXPECT_EQ(v.CBB_BBDD->itemText(1), "Servidor temporal (sin definir)");
    // A server with a database and no address says so, and choosing it connects nowhere: it tells where
    // to give the address.
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vacio.write("[BASE_DATOS]\nNOMBRE_BD_TEMPORAL=VELMO_EXT\n");
    vacio.close();
    v.Conexiones_Modificadas();
    EXPECT_EQ(v.CBB_BBDD->itemText(1), "Servidor temporal: base de datos VELMO_EXT (sin dirección)");
    mensajes::limpiar();
    v.CBB_BBDD->setCurrentIndex(1);
    v.Servidor_Cambiado(1);
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El servidor temporal no tiene dirección en la configuración de esta máquina.\r\n\r\n"
                          "Indique su dirección y su base de datos en \"Modificar conexiones\"."});
    EXPECT_EQ(v.CBB_BBDD->currentIndex(), -1);
    EXPECT_EQ(v.CBB_PROYECTOS->count(), 0);
    // The same on a laptop's new database, which has a server's role until its initial synchronisation.
    mensajes::limpiar();
    const QString rol = G_Servidor_Activo;
    G_Servidor_Activo = QStringLiteral("SERVIDOR_CENTRAL");
    v.CBB_BBDD->setCurrentIndex(1);
    v.Servidor_Cambiado(1);
    G_Servidor_Activo = rol;
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El servidor temporal no tiene dirección en la configuración de esta máquina.\r\n\r\n"
                          "Indique su dirección y su base de datos en \"Modificar conexiones\"."});
    EXPECT_EQ(v.CBB_BBDD->currentIndex(), -1);
    mensajes::limpiar();
    // The address saved while the window is open (what the settings editor writes).
    qputenv("VELMO_INI", escribeIni(dir_).toUtf8());
    v.Conexiones_Modificadas();
    EXPECT_EQ(v.CBB_BBDD->itemText(0), "Servidor central: base de datos " + base2());
    for (int i = 0; i < v.CBB_BBDD->count(); ++i)
        for (const QString& no : {servidor2(), QStringLiteral("SERVIDOR_"), QStringLiteral("/")})
            EXPECT_FALSE(v.CBB_BBDD->itemText(i).contains(no)) << v.CBB_BBDD->itemText(i).toStdString();
    eligeServidorYProyecto(v);
    EXPECT_EQ(v.Id_Proyecto_Sincronizar, 82);
}

// After a run the grid names each element's holder whole, and the run's last words stay only until the user
// turns to another direction, project or server: they are not the next run's.
TEST_F(VentanaSincronizar, TitularEnteroYElFinDeUnaEjecucionNoPasaALaSiguiente)
{
    proyectoConRiesgo();
    NARO_FR_SINCRONIZAR v;
    importaComoMaster(v);
    EXPECT_FALSE(v.LB_Proceso->text().isEmpty());
    EXPECT_EQ(v.PANEL->value(), 100);
    const int riesgo = static_cast<int>(columna(v, sinc::GRUPOS).indexOf("Fraude"));
    ASSERT_GE(riesgo, 0);
    const QString titular = v.itemDe(static_cast<size_t>(riesgo))->text(sinc::PROPIETARIO);
    EXPECT_TRUE(titular.startsWith("ANA en la máquina ")) << titular.toStdString();
    EXPECT_GE(v.GRD->columnWidth(sinc::PROPIETARIO), v.GRD->fontMetrics().horizontalAdvance(titular));
    EXPECT_EQ(v.itemDe(static_cast<size_t>(riesgo))->toolTip(sinc::PROPIETARIO), titular);

    v.chk_Export->click();
    EXPECT_TRUE(v.LB_Proceso->text().isEmpty()) << v.LB_Proceso->text().toStdString();
    EXPECT_EQ(v.PANEL->value(), 0);
    EXPECT_FALSE(v.PANEL->isTextVisible());
}

// "Actualizar servidor a master" takes the master from whoever holds it: it says who, and by default changes
// nothing; confirmed, the server holds every element of the project.
TEST_F(VentanaSincronizar, ServidorAMasterNombraAQuienLoPierdeYPreguntaAntes)
{
    proyectoConRiesgo();
    NARO_FR_SINCRONIZAR v;
    importaComoMaster(v);
    const QString enCopia = "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 82 AND ESTADO = 'C'";
    const int copias = admin2().consulta(enCopia).valor(0, 0).toInt();
    ASSERT_GT(copias, 0);
    const QString codigo = sinc::codigoAcceso(QDate::currentDate());

    mensajes::limpiar();
    mensajes::responderTexto(codigo);
    v.cmdActualizarServer->click();  // the question unanswered: its default
    ASSERT_EQ(mensajes::mostrados().size(), 1u) << mensajes::textos().join(" | ").toStdString();
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_TRUE(mensajes::textos()[0].contains("Ahora lo tiene:\r\n   ANA en la máquina "))
        << mensajes::textos()[0].toStdString();
    EXPECT_EQ(admin2().consulta(enCopia).valor(0, 0).toInt(), copias);

    mensajes::limpiar();
    mensajes::responderTexto(codigo);
    mensajes::responder(Boton::Si);
    v.cmdActualizarServer->click();
    EXPECT_EQ(mensajes::textos().value(1), "Actualización del servidor a master realizada.");
    EXPECT_EQ(admin2().consulta(enCopia).valor(0, 0).toInt(), 0);
}

// Every element row takes what its group's tick asks, a copy's too: the run then says how each ended
// (a master held elsewhere comes as a copy or is refused, naming the holder), never skips it in silence.
TEST_F(VentanaSincronizar, MarcaDeGrupoPideTodoLoDelGrupo)
{
    sinc::Filas f(3);
    f[0].tipo = sinc::TipoFila::Grupo;
    f[0].grupos = QStringLiteral("GRUPO_RIESGOS");
    for (size_t i : {1u, 2u}) {
        f[i].grupoElemento = QStringLiteral("GRUPO_RIESGOS");
        f[i].codigoElemento = QStringLiteral("RIESGOS");
    }
    f[1].estado = QStringLiteral("M");
    f[2].estado = QStringLiteral("C");
    sinc::Cambia_Marca(f, 0, sinc::ORIGINAL, true, false);
    EXPECT_FALSE(f[0].master);
    EXPECT_TRUE(f[1].master);
    EXPECT_TRUE(f[2].master);
    // Copy and master exclude each other on a row.
    sinc::Cambia_Marca(f, 1, sinc::COPIA, true, false);
    EXPECT_TRUE(f[1].copia);
    EXPECT_FALSE(f[1].master);
    sinc::Cambia_Marca(f, 2, sinc::COPIA, true, true);
    sinc::Cambia_Marca(f, 2, sinc::ORIGINAL, true, true);
    EXPECT_TRUE(f[2].master);
    EXPECT_FALSE(f[2].copia);
}

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS set): the window with a
// project's elements, after a run, and the role dialog fit the screen; a picture of each is kept there.
TEST_F(VentanaSincronizar, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()))
            << nombre.toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        QProcess imp;
        imp.start("import", {"-window", "root", carpeta + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    proyectoConRiesgo();
    NARO_FR_SINCRONIZAR v;
    v.show();
    eligeServidorYProyecto(v);
    captura(&v, "sincronizar");
    v.chk_Cop->click();
    v.CK_MAESTRAS->setChecked(true);
    mensajes::responder(Boton::Si);  // the master data copy's confirmation
    v.CB_ACCION->click();
    captura(&v, "sincronizar_hecho");
    v.CB_IMPRIMIR->click();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("NARO_FR_IMPRESION") && w->isVisible()) {
            captura(w, "sincronizar_impresion");
            w->close();
        }
    NARO_FR_DEFINIR_BBDD d;
    d.show();
    captura(&d, "definir_bbdd");
}

// A main window that records the locks of its project choice.
class PrincipalDePrueba : public QWidget, public VentanaPrincipal {
public:
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    void bloqueaEleccionProyecto(bool bloquear) override { bloqueos << bloquear; }
    QList<bool> bloqueos;
};

// The program's project and client cannot change while the window is open: it locks the main window's
// choice on loading and unlocks it when it goes, also when the main window went first.
TEST_F(VentanaSincronizar, BloqueaLaEleccionDeProyectoMientrasEstaAbierta)
{
    auto principal = std::make_unique<PrincipalDePrueba>();
    WindowRegistry::instance().track(principal.get(), QStringLiteral("NARO_FR_MENU"));
    {
        NARO_FR_SINCRONIZAR v;
        EXPECT_EQ(principal->bloqueos, QList<bool>{true});
    }
    EXPECT_EQ(principal->bloqueos, (QList<bool>{true, false}));
    {
        auto v = std::make_unique<NARO_FR_SINCRONIZAR>();
        EXPECT_EQ(principal->bloqueos.size(), 3);
        principal.reset();
    }
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
}

}  // namespace
