#include "support/db/base_prueba.h"

#include "core/conexion_explicita.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/usuario.h"
#include "startup/NARO_FR_CONFIG_INICIAL.h"
#include "startup/config_inicial.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The shipped Admin logged in for the first time, with its account on the server; the set-up runs on
// the test's own connection.
class ConfigInicial : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        quitarCuenta("Admin");
        cuentas_bd::crear(con(), "Admin", secretos::passwordAdminInicial(), nombreBase(), true);
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO <> 'Admin'");
        con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO <> 1");
        G_Usuario.CODIGO = "Admin";
        G_Usuario.Codigo_Real = "Admin";
        G_Usuario.Password = secretos::passwordAdminInicial();
    }
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS menus_rechazados");
        cuentas_bd::borrar(con(), cuentaAna());
        quitarCuenta("Admin");
        BaseDePrueba::TearDown();
    }
    static QString cuentaAna() { return "ANA" + Dame_Cadena_Usuario_BBDD("ANA"); }
    // The server password the set-up gives Ana's account.
    static QString claveAna() { return contrasenas::claveDeServidor(cuentaAna(), "Clave.Ana1"); }
    static QVariant hashDeAdmin()
    {
        return con()
            .consulta("SELECT PASSWORD FROM `" + nombreBase() + "_datos`.USU_USUARIOS WHERE CODIGO = 'Admin'")
            .Fields("PASSWORD");
    }
    static bool entra(const QString& cuenta, const QString& password)
    {
        long estado = 0;
        QString proveedor;
        Conexion c = Conecta_ADO_CONEX(servidor(), {}, cuenta, password, nombreBase(), estado, proveedor);
        return estado == 1 && c.abierta();
    }
    static config_inicial::Administrador ana(const QString& password = "Clave.Ana1")
    {
        return {" ana ", password, password, "Ana", "Ruiz", "Gil", "ARG", "01/01/2024"};
    }
};

TEST_F(ConfigInicial, PasswordVaciaSeRechazaAntesDeEscribir)
{
    for (const QString& p : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_TRUE(config_inicial::compruebaDatos(ana(p)).contains("El campo PASSWORD del usuario es obligatorio."));
        // Even past the window's checks no account is made without a password.
        mensajes::limpiar();
        EXPECT_FALSE(config_inicial::Guarda_Usuario(ana(p)));
        EXPECT_EQ(mensajes::textos(), QStringList{"Error paso 1. No se creara el usuario."});
        EXPECT_FALSE(cuentas_bd::existe(con(), cuentaAna()));
        EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'ANA'"), 0);
    }
    EXPECT_THROW(cuentas_bd::cambiarPassword(con(), "Admin", " "), ErrorEjecucion);
    EXPECT_TRUE(entra("Admin", secretos::passwordAdminInicial()));
}

// Every failure after the account was made takes the account and the rows away again and leaves the
// shipped Admin as it was, so the next start can run the set-up once more.
TEST_F(ConfigInicial, FalloDeUnPasoNoDejaCuentaNiFilas)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const char* mensaje;
        bool filasGrabadas;  // the rows were committed before the failing step, and undone after it
    };
    const Caso casos[] = {
        {"copia de menus",
         [] {
             ejecutaEnDatos(con(),
                            "CREATE TRIGGER menus_rechazados BEFORE INSERT ON USU_USUARIOS_MENUS FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazado'");
             mensajes::responder(Boton::Ignorar);  // the handler's question on the failed copy
         },
         "Error al crear los menus de usuario.", false},
        {"retirada de Admin", [] { G_Usuario.Codigo_Real = "NO_EXISTE$1"; }, "Error paso 3. No se creara el usuario.",
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QVariant hashAntes = hashDeAdmin();
        mensajes::limpiar();
        c.preparar();
        EXPECT_FALSE(config_inicial::Guarda_Usuario(ana()));
        EXPECT_TRUE(mensajes::textos().contains(c.mensaje)) << mensajes::textos().join("\n").toStdString();
        EXPECT_FALSE(cuentas_bd::existe(con(), cuentaAna()));
        EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'ANA'"), 0);
        EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO <> 1"), 0);
        // Admin's stored hash is as it was, or, once the undone rows had replaced it, that of the password
        // Admin's session entered with.
        if (c.filasGrabadas)
            EXPECT_TRUE(contrasenas::verificaDeUsuario(G_Usuario.Password, hashDeAdmin().toString()));
        else
            EXPECT_EQ(hashDeAdmin(), hashAntes);
        EXPECT_TRUE(entra("Admin", secretos::passwordAdminInicial()));
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS menus_rechazados");
        G_Usuario.Codigo_Real = "Admin";
    }
}

// This machine's database made again on the same server: the server still holds the administrator's
// account that the former database made. The save says which account it is and the exact step to take,
// leaves that account alone (it is not this database's to drop) and writes nothing; once the server's
// administrator has dropped it, the save goes through.
TEST_F(ConfigInicial, CuentaQueElServidorYaTieneDeOtraBase)
{
    quitarCuenta(cuentaAna());
    con().ejecuta("CREATE USER '" + cuentaAna() + "'@'%' IDENTIFIED BY 'Otra.Base1'");
    mensajes::limpiar();
    EXPECT_FALSE(config_inicial::Guarda_Usuario(ana()));
    const QString t = mensajes::textos().join("\n");
    EXPECT_TRUE(t.contains("La cuenta " + cuentaAna() + " ya existe en el servidor de base de datos y no la creó esta "
                           "base de datos"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("DROP USER '" + cuentaAna() + "'@'%'")) << t.toStdString();
    EXPECT_FALSE(t.contains("Error paso 1")) << t.toStdString();
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'ANA'"), 0);
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM mysql.user WHERE User = ?", {cuentaAna()}).valor(0, 0).toInt(), 1);
    EXPECT_TRUE(entra("Admin", secretos::passwordAdminInicial()));

    quitarCuenta(cuentaAna());
    mensajes::limpiar();
    bool tomada = true;
    EXPECT_TRUE(config_inicial::Guarda_Usuario(ana(), &tomada)) << mensajes::textos().join("\n").toStdString();
    EXPECT_FALSE(tomada);
    EXPECT_TRUE(entra(cuentaAna(), claveAna()));
}

// The same, when the former database is gone and the account opens with the password typed: the account is
// his, and this database takes it over instead of asking for it to be dropped: the save goes through, the
// account keeps its password and is this database's administrator; a later failure of the save gives it back
// without dropping it.
TEST_F(ConfigInicial, CuentaDeUnaBaseQueYaNoExisteSeTomaConSuPassword)
{
    quitarCuenta(cuentaAna());
    con().ejecuta("CREATE USER '" + cuentaAna() + "'@'%' IDENTIFIED BY 'CLAVE.ANA1'");
    con().ejecuta("CREATE ROLE IF NOT EXISTS 'VELMO_BASE_PERDIDA_ADMINISTRADOR'");
    // As the former database's set-up left its role: its installation account hands it out.
    con().ejecuta("GRANT 'VELMO_BASE_PERDIDA_ADMINISTRADOR' TO 'VELMO_INSTALACION'@'localhost' WITH ADMIN OPTION");
    con().ejecuta("GRANT 'VELMO_BASE_PERDIDA_ADMINISTRADOR' TO '" + cuentaAna() + "'@'%'");
    mensajes::limpiar();
    bool tomada = false;  // the window says so: the account was not made anew
    EXPECT_TRUE(config_inicial::Guarda_Usuario(ana(), &tomada)) << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(tomada);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'ANA'"), 1);
    EXPECT_TRUE(entra(cuentaAna(), "CLAVE.ANA1"));
    EXPECT_EQ(con().consulta("SELECT ADMINISTRADOR FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuentaAna()}).valor(0, 0).toInt(), 1);
    // The role of the database that is gone is no longer the account's.
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM mysql.roles_mapping WHERE User = ? AND Role = "
                             "'VELMO_BASE_PERDIDA_ADMINISTRADOR'",
                             {cuentaAna()})
                  .valor(0, 0)
                  .toInt(),
              0);
    con().ejecuta("DROP ROLE IF EXISTS 'VELMO_BASE_PERDIDA_ADMINISTRADOR'");
}

// The program stopped in the middle of an earlier save (the process killed between its steps): the next
// save starts from a clean slate, makes one user with one account, and no account is left over.
TEST_F(ConfigInicial, GuardadoInterrumpidoSeRehaceSinRestos)
{
    struct Caso {
        const char* nombre;
        bool filas;
        bool cuenta;
    };
    const Caso casos[] = {
        {"parado tras las filas", true, false},
        {"parado tras la cuenta", true, true},
        {"solo la cuenta de un programa anterior", false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.filas) {
            con().ejecuta(
                "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, INICIALES, ESTADO, PERFIL, "
                "FECHA_INICIO, FECHA_FIN) VALUES (950, 'ANA', 'ANA', 'RUIZ', 'ARG', 1, 2, '2024-01-01', "
                "'2222-12-31')");
            con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (950, 1, 'S')");
        }
        if (c.cuenta)
            cuentas_bd::crear(con(), cuentaAna(), "VIEJA1234", nombreBase(), true);
        mensajes::limpiar();
        ASSERT_TRUE(config_inicial::Guarda_Usuario(ana())) << mensajes::textos().join("\n").toStdString();
        EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'ANA'"), 1);
        EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 950"), 0);
        EXPECT_TRUE(entra(cuentaAna(), claveAna()));
        EXPECT_FALSE(entra(cuentaAna(), "VIEJA1234"));
        EXPECT_FALSE(entra("Admin", secretos::passwordAdminInicial()));
        // Back to a first start for the next case.
        cuentas_bd::borrar(con(), cuentaAna());
        con().ejecuta(
            "DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO IN (SELECT ID FROM USU_USUARIOS WHERE CODIGO = 'ANA')");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO = 'ANA'");
        quitarCuenta("Admin");
        cuentas_bd::crear(con(), "Admin", secretos::passwordAdminInicial(), nombreBase(), true);
    }
}

// The set-up as the shipped Admin's own account runs it, whose role reads and writes no stored hash: the
// new administrator enters, both rows carry the hashes of their passwords, and Admin enters no more.
TEST_F(ConfigInicial, ComoLaCuentaAdminDelServidor)
{
    long estado = 0;
    QString proveedor;
    Conexion admin =
        Conecta_ADO_CONEX(servidor(), {}, "Admin", secretos::passwordAdminInicial(), nombreBase(), estado, proveedor);
    ASSERT_EQ(estado, 1) << proveedor.toStdString();
    std::swap(G_Conexion, admin);
    mensajes::limpiar();
    const bool hecho = config_inicial::Guarda_Usuario(ana());
    std::swap(G_Conexion, admin);
    ASSERT_TRUE(hecho) << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(entra(cuentaAna(), claveAna()));
    EXPECT_FALSE(entra("Admin", secretos::passwordAdminInicial()));
    EXPECT_TRUE(contrasenas::verificaDeUsuario("Clave.Ana1", con()
                                                                 .consulta("SELECT PASSWORD FROM `" + nombreBase() +
                                                                           "_datos`.USU_USUARIOS WHERE CODIGO = 'ANA'")
                                                                 .valor(0, 0)
                                                                 .toString()));
    EXPECT_TRUE(contrasenas::verifica(secretos::passwordAdminRetirado(), hashDeAdmin().toString()));
}

// The window's boxes take no more characters than the user's columns hold: typed past them, the text stops.
TEST_F(ConfigInicial, VentanaNoAdmiteTextosMasLargosQueSusColumnas)
{
    NARO_FR_CONFIG_INICIAL w;
    struct Caso {
        QLineEdit* caja;
        int largo;
    };
    for (const Caso& c : {Caso{w.TB_CODIGO, 50}, Caso{w.TB_NOMBRE, 100}, Caso{w.TB_APELLIDO_1, 100},
                          Caso{w.TB_APELLIDO_2, 100}, Caso{w.TB_Iniciales, 20}}) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        c.caja->clear();
        QTest::keyClicks(c.caja, QString(c.largo + 15, 'A'));
        EXPECT_EQ(c.caja->text().size(), c.largo);
    }
}

// The initials are proposed from the name when the box is entered; initials typed over the proposal replace
// it, and once the user wrote his own the name proposes nothing more.
TEST_F(ConfigInicial, InicialesTecleadasNoSeDuplican)
{
    NARO_FR_CONFIG_INICIAL w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.TB_NOMBRE->setText("Ana");
    w.TB_APELLIDO_1->setText("Jiménez");
    w.TB_APELLIDO_2->setText("Ruiz");
    const auto entra = [&w] {
        QTest::mouseClick(w.TB_Iniciales, Qt::LeftButton, {}, w.TB_Iniciales->rect().center());
        QCoreApplication::processEvents();  // the proposal is selected once the click is done
    };

    entra();
    ASSERT_TRUE(w.TB_Iniciales->hasFocus());
    EXPECT_EQ(w.TB_Iniciales->text(), "AJR");
    QTest::keyClicks(w.TB_Iniciales, "AJR");
    EXPECT_EQ(w.TB_Iniciales->text(), "AJR");

    w.TB_Iniciales->clear();
    QTest::keyClicks(w.TB_Iniciales, "AJZ");
    w.TB_NOMBRE->setFocus();
    entra();
    EXPECT_EQ(w.TB_Iniciales->text(), "AJZ") << "the user's own initials stay";
}

// The first-run window tells that the shipped Admin stops working, never its password.
TEST_F(ConfigInicial, VentanaNoMuestraLaPasswordInicial)
{
    NARO_FR_CONFIG_INICIAL w;
    EXPECT_TRUE(w.LB_INICIO->text().contains("El usuario Admin quedará inutilizado"));
    EXPECT_FALSE(w.LB_INICIO->text().contains(secretos::passwordAdminInicial()));
}

}  // namespace
