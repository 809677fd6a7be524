#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/salida.h"
#include "core/secretos.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"
#include "startup/NARO_FR_CONFIG_INICIAL.h"
#include "startup/NARO_FR_INICIO.h"
#include "startup/login.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

void registrarVentanas_startup();

namespace {

class VentanaInicio : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        // A first installation as the start-up meets it, whatever other tests of this binary left: only
        // Admin, the program's version, no stop-everyone message and no pending menu update.
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO <> 'Admin'");
        con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO <> 1");
        con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = '1.0.65' WHERE PROPIEDAD = 'VERSION_BD'");
        con().ejecuta("DELETE FROM usu_mensajes");
        con().ejecuta("DELETE FROM APP_ACTUALIZA_MENUS");
        registrarVentanas_startup();
        Pon_Fin_Programa([this] { ++finales_; });
        QFile ini(dir_.filePath("VELMO.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DATOS_LOCALES]\nPath_Local=%1/\nPath_Log=%1/LOG/\nPath_Control=%1/CONTROL/\n"
                                 "Path_Fusionados=%1/FUS/\n[EXPORTACION_DATOS]\nPath_Exportacion=%1/EXP/\n"
                                 "[BASE_DATOS]\nDIRECCION_LOCAL=%2\nNOMBRE_BD_LOCAL=%3\nULTIMA_ENTRADA=1\n")
                      .arg(dir_.path(), servidor(), nombreBase())
                      .toUtf8());
        ini.close();
        qputenv("VELMO_INI", dir_.filePath("VELMO.INI").toUtf8());
        Conexion admin;
        admin.abrir(parametrosServidor(nombreBase()));
        quitarCuenta("Admin");
        cuentas_bd::crear(admin, "Admin", secretos::passwordAdminInicial(), nombreBase(), true);
        admin.ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO <> 'Admin'");
    }
    void TearDown() override
    {
        Conexion admin;
        admin.abrir(parametrosServidor(nombreBase()));
        quitarCuenta("Admin");
        cuentas_bd::borrar(admin, login::cuentaDeLogin("LUIS", "").cuenta);
        G_Conexion.abrir(parametrosServidor(nombreBase()));
        BaseDePrueba::TearDown();
    }
    static void entrar(NARO_FR_INICIO& w, const QString& codigo, const QString& password)
    {
        w.TB_CAMPO[0]->setText(codigo);
        w.TB_CAMPO[1]->setText(password);
        QTest::mouseClick(w.CB_Aceptar, Qt::LeftButton);
    }

    QTemporaryDir dir_;
    int finales_ = 0;
};

TEST_F(VentanaInicio, DePrimeraInstalacionAlMenuPrincipal)
{
    auto* w = new NARO_FR_INICIO({"VELMO"});
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<NARO_FR_INICIO> vivo(w);
    ASSERT_TRUE(w->Form_Load()) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(w->CBB_BASE->rows(), 3);
    EXPECT_EQ(w->CBB_BASE->value(), "1");
    EXPECT_EQ(w->CBB_BASE->cell(1, 2), servidor().startsWith(u'/') ? QStringLiteral("Esta máquina") : servidor());
    EXPECT_EQ(w->PN_TEXTO->text(), "VERSION : 1.0.65");

    // The first login opens the set-up; it is filled as a user would and saved.
    bool visto = false;
    ventanas_modales::guion([&](QWidget* t) {
        if (auto* c = qobject_cast<NARO_FR_CONFIG_INICIAL*>(t)) {
            visto = true;
            c->TB_CODIGO->setText("luis");
            c->TB_PASSWORD->setText("Luis.2024");
            c->TB_PASSWORD_2->setText("Luis.2024");
            c->TB_NOMBRE->setText("Luis");
            c->TB_APELLIDO_1->setText("Mora");
            c->TB_APELLIDO_2->setText("Sanz");
            c->TB_Iniciales->setFocus();
            c->TB_Iniciales_GotFocus();
            QTest::mouseClick(c->GGCommand1, Qt::LeftButton);
        }
    });
    entrar(*w, "Admin", secretos::passwordAdminInicial());
    ASSERT_TRUE(visto);
    EXPECT_EQ(finales_, 1);  // saving the set-up ends the program
    EXPECT_TRUE(
        mensajes::textos().contains("Usuario creado con éxito.\r\n\r\nAhora la aplicación se cerrará para que inicie el "
                                    "programa con el nuevo usuario."))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'LUIS' AND INICIALES = 'LMS'"), 1);

    // Next start: the new administrator reaches the main window and the start-up window goes.
    mensajes::limpiar();
    entrar(*w, "luis", "luis.2024");
    QApplication::processEvents();
    EXPECT_TRUE(vivo.isNull() || !vivo->isVisible()) << mensajes::textos().join("\n").toStdString();
    QWidget* menu = WindowRegistry::instance().findLoaded("NARO_FR_MENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(G_Usuario.CODIGO, "LUIS");
    WindowRegistry::instance().unload(menu);
}

// The list names each database's machine as the user knows it: this machine's own server (its socket path
// is a file of the installation) in words, a server of the network by its address, else its IP, and a
// database with neither by nothing. The last one used stays chosen.
TEST_F(VentanaInicio, LaListaDeBasesNombraLasMaquinasSinRutas)
{
    const AjustesPrograma antes = G_Ajustes;
    G_Direccion_Servidor = QStringLiteral("central.firma:3306");
    G_IP_Servidor = QStringLiteral("10.0.0.2");
    G_Direccion_Local = dir_.filePath("mariadb/run/mysqld.sock");
    G_Direccion_Temporal.clear();
    G_IP_Temporal = QStringLiteral("10.0.0.3");
    G_Ultima_Entrada = QStringLiteral("0");
    NARO_FR_INICIO w({"VELMO"});
    w.Carga_Bases_Datos();
    const QStringList maquinas{w.CBB_BASE->cell(0, 2), w.CBB_BASE->cell(1, 2), w.CBB_BASE->cell(2, 2)};
    EXPECT_EQ(maquinas, (QStringList{"central.firma:3306", "Esta máquina", "10.0.0.3"}));
    EXPECT_EQ(w.CBB_BASE->value(), "0");
    G_IP_Temporal.clear();
    w.Carga_Bases_Datos();
    EXPECT_EQ(w.CBB_BASE->cell(2, 2), "");
    G_Ajustes = antes;
}

TEST_F(VentanaInicio, IntroEnLaPasswordEntra)
{
    NARO_FR_INICIO w({"VELMO"});
    ASSERT_TRUE(w.Form_Load()) << mensajes::textos().join("\n").toStdString();
    w.TB_CAMPO[0]->setText("Admin");
    QTest::keyClick(w.TB_CAMPO[0], Qt::Key_Return);  // the user code: Enter moves to the password
    EXPECT_TRUE(mensajes::textos().isEmpty());
    w.TB_CAMPO[1]->setText("mala");
    QTest::keyClick(w.TB_CAMPO[1], Qt::Key_Return);
    EXPECT_EQ(mensajes::textos(), QStringList{"El usuario o la password no son correctos."});
    EXPECT_EQ(finales_, 0);
}

// The upgrade chain as a user meets it: a database one version behind, Accept, the runner applying the
// shipped SQL package, the version stamped and the program ending normally. A package that fails leaves
// the version as it was, says so and ends the program as a failure.
TEST_F(VentanaInicio, CadenaDeActualizacionConElActualizadorReal)
{
    QList<int> estados;
    Pon_Fin_Programa([&] { estados << Estado_Salida(); });
    // The runner runs as it is shown; one that met an error stays open for the user to read it, and the
    // script closes it as the user would.
    ventanas_modales::guion([](QWidget* t) {
        if (auto* a = qobject_cast<NARO_FR_ACTUALIZADOR*>(t))
            a->Ejecuta_Actualizacion();
    });

    struct Caso {
        const char* paqueteLocal;  // a package of the same name in the local folder, which wins over the shipped one
        const char* version;
        int estado;
        const char* mensaje;
    };
    const Caso casos[] = {
        {nullptr, "1.0.65", 0, "Base de datos actualizada correctamente."},
        {"UPDATE TABLA_QUE_NO_EXISTE SET X = 1;\n", "1.0.5", 1,
         "Error actualizando la base de datos a nueva versión. (VERSION_BD)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
        con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = '1.0.5' WHERE PROPIEDAD = 'VERSION_BD'");
        QFile::remove(dir_.filePath("ACTUALIZACION_VERSION_1.5_A_1.6.SQL"));
        if (c.paqueteLocal) {
            QFile f(dir_.filePath("ACTUALIZACION_VERSION_1.5_A_1.6.SQL"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.paqueteLocal);
        }
        NARO_FR_INICIO w({"VELMO"});
        ASSERT_TRUE(w.Form_Load()) << mensajes::textos().join("\n").toStdString();
        mensajes::limpiar();
        estados.clear();
        mensajes::responder(Boton::Si);  // update now
        entrar(w, "Admin", secretos::passwordAdminInicial());
        EXPECT_EQ(con().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'").Fields("VALOR"),
                  c.version);
        ASSERT_FALSE(estados.isEmpty());
        EXPECT_EQ(estados.first(), c.estado);  // the program leaves at its first end
        EXPECT_TRUE(mensajes::textos().join("\n").contains(c.mensaje)) << mensajes::textos().join("\n").toStdString();
        // The runner records the package it ran, with its outcome, in the history of applied updates.
        EXPECT_EQ(contarFilas("APP_HISTORICO_ACTUALIZACIONES",
                              QStringLiteral("FICHERO = 'ACTUALIZACION_VERSION_1.5_A_1.6.SQL' AND ERRORES %1 AND "
                                             "DESCRIPCION LIKE '%desde Actualización de versión'")
                                  .arg(c.estado == 0 ? "= 0" : "> 0")),
                  1);
    }
    con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
    QFile::remove(dir_.filePath("ACTUALIZACION_VERSION_1.5_A_1.6.SQL"));
    con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = '1.0.65' WHERE PROPIEDAD = 'VERSION_BD'");
}

TEST_F(VentanaInicio, CancelarTerminaSinError)
{
    QList<int> estados;
    Pon_Fin_Programa([&] { estados << Estado_Salida(); });
    auto* w = new NARO_FR_INICIO({"VELMO"});
    w->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(w->Form_Load());
    QTest::mouseClick(w->CB_CANCELAR, Qt::LeftButton);
    EXPECT_EQ(estados, QList<int>{0});
}

}  // namespace
