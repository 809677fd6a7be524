#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/usuario.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_CONFIG_INICIAL.h"
#include "startup/NARO_FR_INICIO.h"
#include "startup/login.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

void registrarVentanas_startup();

namespace {

class VentanaInicio : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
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
        cuentas_bd::crear(admin, "Admin", secretos::passwordAdminInicial(), nombreBase(), true);
        admin.ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO <> 'Admin'");
    }
    void TearDown() override
    {
        Conexion admin;
        admin.abrir(parametrosServidor(nombreBase()));
        cuentas_bd::borrar(admin, "Admin");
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
    EXPECT_EQ(w->CBB_BASE->cell(1, 2), servidor());
    EXPECT_EQ(w->PN_TEXTO->text(), "VERSION : 1.0.65");

    // The first login opens the set-up; it is filled as a user would and saved.
    bool visto = false;
    QTimer::singleShot(50, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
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
    EXPECT_TRUE(mensajes::textos().contains(
        "Usuario creado con éxito.\r\n\r\nAhora la aplicación se cerrará para que inice el programa con el nuevo usuario."))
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

}  // namespace
