#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/configuracion.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/salida.h"
#include "core/secretos.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "startup/config_inicial.h"
#include "startup/login.h"
#include "startup/version_bd.h"

#include <QTemporaryDir>

namespace {

// A database as the first installation leaves it: the shipped Admin with its first password.
class Login : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        qputenv("VELMO_INI", ini_.filePath("VELMO.INI").toUtf8());
        G_Direccion_Local = servidor();
        G_IP_Local.clear();
        G_Nombre_BD_Local = nombreBase();
        admin().ejecuta("USE `" + nombreBase() + "`");
        quitarCuenta("Admin");
        cuentas_bd::crear(admin(), "Admin", secretos::passwordAdminInicial(), nombreBase(), true);
        admin().ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO <> 'Admin'");
        admin().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO <> 1");
        admin().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = '1.0.65' WHERE PROPIEDAD = 'VERSION_BD'");
        admin().ejecuta("DELETE FROM usu_mensajes");
        admin().ejecuta("DELETE FROM APP_ACTUALIZA_MENUS");
        esperas_.clear();
        paquetes_.clear();
        configuracion_ = [] {};
        Pon_Fin_Programa([this] {
            estados_ << Estado_Salida();
            throw FinDelPrograma{};
        });
    }
    void TearDown() override
    {
        G_Conexion.cerrar();
        G_Conexion.abrir(parametrosServidor(nombreBase()));
        for (const QString& c : cuentasCreadas_)
            quitarCuenta(c);
        admin().ejecuta("DELETE FROM usu_mensajes");  // a stop-everyone message would end every later start
        BaseDePrueba::TearDown();
    }
    static Conexion& admin_() { return admin(); }
    static Conexion& admin()
    {
        static Conexion c;
        if (!c.abierta())
            c.abrir(parametrosServidor());
        return c;
    }
    login::Login nuevoLogin()
    {
        return login::Login(login::Acciones{[this](int ms) { esperas_ << ms; }, [this] { configuracion_(); },
                                            [this] { ++menus_; }, [this] { ++lanzados_; },
                                            [this](const QString& aviso) { avisos_ << aviso; },
                                            [this](const QString& ruta) {
                                                paquetes_ << QFileInfo(ruta).fileName();
                                                return paquetesBien_;
                                            }});
    }
    // Runs one login; true when it reached the main window, nullopt when it ended the program.
    std::optional<bool> entrar(login::Login& l, const QString& codigo, const QString& password)
    {
        try {
            return l.Inicia_Version(codigo, password, 1);
        } catch (const FinDelPrograma&) {
            return std::nullopt;
        }
    }
    config_inicial::Administrador ana() const
    {
        return {" ana ", "Clave.Ana1", "Clave.Ana1", "Ana", "Ruiz", "Gil", "ARG", "01/01/2024"};
    }

    QTemporaryDir ini_;
    QList<int> esperas_;
    QStringList paquetes_;
    bool paquetesBien_ = true;
    int menus_ = 0;
    int lanzados_ = 0;    // the pending-updates launcher opened
    QStringList avisos_;  // texts put in the main window's notice panel
    std::function<void()> configuracion_;
    QStringList cuentasCreadas_{"Admin"};
    QList<int> estados_;  // exit status of each end of the program
};

TEST_F(Login, PrimeraInstalacionCreaElAdministradorYRetiraAdmin)
{
    login::Login l = nuevoLogin();
    bool guardado = false;
    configuracion_ = [&] { guardado = config_inicial::Guarda_Usuario(ana()); };
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::optional<bool>(false));
    ASSERT_TRUE(guardado) << mensajes::textos().join("\n").toStdString();
    const login::Cuenta cuentaAna = login::cuentaDeLogin("ana", "Clave.Ana1");
    cuentasCreadas_ << cuentaAna.cuenta;
    EXPECT_EQ(cuentaAna.codigo, "ANA");
    EXPECT_EQ(cuentaAna.tecleada, "CLAVE.ANA1");
    EXPECT_EQ(cuentaAna.password, contrasenas::claveDeServidor(cuentaAna.cuenta, "Clave.Ana1"));
    EXPECT_TRUE(cuentaAna.cuenta.startsWith("ANA$"));
    // Its server password is the derived one: the typed password itself does not open it.
    Conexion tecleada;
    EXPECT_THROW(
        tecleada.abrir(Parametros_Conexion(servidor(), {}, cuentaAna.cuenta, cuentaAna.tecleada, nombreBase())),
        ErrorEjecucion);

    // Stored passwords are Argon2id hashes; no table holds one in clear.
    // Read by the server's own administrator in the companion's table: no account's view shows them.
    Recordset rs =
        admin().consulta("SELECT CODIGO, PASSWORD, PERFIL FROM `" + nombreBase() + "_datos`.USU_USUARIOS ORDER BY ID");
    for (; !rs.Eof(); rs.MoveNext()) {
        SCOPED_TRACE(rs.Fields("CODIGO").toString().toStdString());
        EXPECT_TRUE(rs.Fields("PASSWORD").toString().startsWith("$argon2id$"));
        EXPECT_FALSE(rs.Fields("PASSWORD").toString().contains("Clave"));
    }
    EXPECT_GT(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = (SELECT ID FROM USU_USUARIOS WHERE CODIGO = 'ANA')"), 0);

    // The shipped administrator no longer gets in, with either password.
    login::Login otra = nuevoLogin();
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    EXPECT_EQ(entrar(otra, "Admin", secretos::passwordAdminInicial()), std::optional<bool>(false));
    mensajes::responder(Boton::No);
    EXPECT_EQ(entrar(otra, "Admin", secretos::passwordAdminRetirado()), std::optional<bool>(false));

    // The new administrator reaches the main window, as ANA whatever case was typed.
    login::Login suya = nuevoLogin();
    mensajes::limpiar();
    EXPECT_EQ(entrar(suya, "Ana", "clave.ana1"), std::optional<bool>(true))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(G_Usuario.CODIGO, "ANA");
    EXPECT_EQ(G_Usuario.Nombre, "ANA");
    EXPECT_EQ(G_Usuario.NIVEL, 1);
    EXPECT_EQ(G_Conexion_Actual, "Local");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "ULTIMA_ENTRADA", "", Ruta_Fichero_INI(), false), "1");

    // Its account reads this database only (its one global right, creating accounts, opens no data).
    admin().ejecuta("CREATE DATABASE IF NOT EXISTS base_ajena_login");
    admin().ejecuta("CREATE TABLE IF NOT EXISTS base_ajena_login.T (X INT)");
    Conexion c;
    c.abrir(Parametros_Conexion(servidor(), {}, cuentaAna.cuenta, cuentaAna.password, nombreBase()));
    EXPECT_THROW(c.consulta("SELECT * FROM base_ajena_login.T"), ErrorEjecucion);
    EXPECT_THROW(c.ejecuta("GRANT SELECT ON base_ajena_login.* TO CURRENT_USER()"), ErrorEjecucion);
    admin().ejecuta("DROP DATABASE base_ajena_login");
}

TEST_F(Login, DatosDelAdministradorSeCompruebanTodosJuntos)
{
    config_inicial::Administrador d{" admin ", "a", "A", "", "", "", "", "31/02/2024"};
    EXPECT_EQ(
        config_inicial::compruebaDatos(d).toStdString(),
        "\r\nEl campo CODIGO NO PUEDE SE ADMIN.\r\nEl campo NOMBRE del usuario es obligatorio."
        "\r\nEl campo APELLIDO 1 del usuario es obligatorio.\r\nEl campo APELLIDO 2 del usuario es obligatorio."
        "\r\nEl campo INICIALES del usuario es obligatorio.\r\nEl campo FECHA es obligatorio o es una fecha erronea."
        "\r\nLa password debe tener al menos 8 caracteres.\r\nLa clave de usuario es distinta que su repetición.");
    EXPECT_EQ(config_inicial::iniciales("Ana", "Ruiz", "", "X"), "AR");
    EXPECT_EQ(config_inicial::iniciales(" ", "Ruiz", "Gil", "X"), "X");
}

TEST_F(Login, PasswordErroneaVuelveALosCamposConEsperaCreciente)
{
    // The server refuses the account: no retry question (it would send the same password again); each
    // refusal waits twice as long, and the third, over several presses of Accept, ends the program.
    login::Login l = nuevoLogin();
    EXPECT_EQ(entrar(l, "Admin", "mala"), std::optional<bool>(false));
    EXPECT_EQ(entrar(l, "nadie", "mala"), std::optional<bool>(false));
    EXPECT_EQ(esperas_, (QList<int>{1000, 2000}));
    EXPECT_EQ(mensajes::textos(), QStringList(2, "El usuario o la password no son correctos."));

    mensajes::limpiar();
    EXPECT_EQ(entrar(l, "Admin", "mala"), std::nullopt);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].endsWith("Usuario/password errroneos "));
    EXPECT_FALSE(mensajes::textos().join("").contains("mala"));
}

TEST_F(Login, ServidorInalcanzablePreguntaSiReintentar)
{
    G_Direccion_Local = ini_.filePath("no_hay_servidor.sock");
    login::Login l = nuevoLogin();
    mensajes::responder(Boton::No);
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::optional<bool>(false));
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados()[0].texto.startsWith("ERROR DE CONEXIÓN."));
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(esperas_, QList<int>{1000});

    // Yes tries again; the third failure of one Accept ends the program.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);
    ASSERT_EQ(mensajes::textos().size(), 3);
    EXPECT_TRUE(mensajes::textos()[2].endsWith("Usuario/password errroneos "));
}

TEST_F(Login, CamposVaciosNoConectan)
{
    login::Login l = nuevoLogin();
    EXPECT_EQ(entrar(l, "Admin", "   "), std::optional<bool>(false));
    EXPECT_EQ(mensajes::textos(), QStringList{"ATENCION: El nombre del usuario y la password son obligatorias."});
}

TEST_F(Login, OtraSesionDeLaMismaCuentaSeOfreceCerrar)
{
    admin().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES "
        "(50, 'PEPE', 'Pepe', 2, '2000-01-01', '2222-12-31')");
    const login::Cuenta pepe = login::cuentaDeLogin("pepe", "x2345678");
    cuentasCreadas_ << pepe.cuenta;
    cuentas_bd::crear(admin(), pepe.cuenta, pepe.password, nombreBase(), false);
    Conexion otra;
    otra.abrir(Parametros_Conexion(servidor(), {}, pepe.cuenta, pepe.password, nombreBase()));
    // A document the other session holds open, and one of another user.
    admin().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = 77");
    admin().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, REFERENCIA, BIS, USUARIO) VALUES "
        "(77, 'A', 0, 'PEPE'), (77, 'B', 0, 'OTRO')");

    login::Login l = nuevoLogin();
    mensajes::responder(Boton::No);
    EXPECT_EQ(entrar(l, "pepe", "x2345678"), std::optional<bool>(false));
    // the other session goes on (counted on the administrator's connection: the refused one is closed)
    EXPECT_EQ(admin()
                  .consulta("SELECT COUNT(*) FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = 77")
                  .valor(0, 0)
                  .toLongLong(),
              2);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos()[0].startsWith("Este usuario ya se encuentra conectado a la base de datos."));
    EXPECT_EQ(esperas_, QList<int>{500});
    EXPECT_FALSE(otra.perdida());
    // Refusing leaves no session of its own behind: the next attempt finds only `otra`.
    EXPECT_FALSE(G_Conexion.abierta());

    mensajes::limpiar();
    // Yes ends `otra`; the further answers cover a closed session the server lists until it has cleaned
    // it up (ending it again is no error).
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    EXPECT_EQ(entrar(l, "pepe", "x2345678"), std::optional<bool>(true)) << mensajes::textos().join("\n").toStdString();
    EXPECT_THROW(otra.consulta("SELECT 1"), ErrorEjecucion);  // the other session was ended
    // What the ended session held open is free again; another user's document stays taken.
    // Counted by the administrator: the session is pepe's now, and project 77 is not one of his.
    const auto abiertos = [&](const char* usuario) {
        return admin()
            .consulta("SELECT COUNT(*) FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = 77 AND USUARIO = ?", {usuario})
            .valor(0, 0)
            .toInt();
    };
    EXPECT_EQ(abiertos("PEPE"), 0);
    EXPECT_EQ(abiertos("OTRO"), 1);
    admin().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = 77");
}

// The server's refusals that are not a wrong password say what they are and what to do.
TEST_F(Login, CuentaBloqueadaOSinAccesoALaBaseLoDicen)
{
    admin().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES "
        "(52, 'PEPE', 'Pepe', 2, '2000-01-01', '2222-12-31')");
    const login::Cuenta pepe = login::cuentaDeLogin("pepe", "Clave.Pepe1");
    cuentasCreadas_ << pepe.cuenta;
    cuentas_bd::crear(admin(), pepe.cuenta, pepe.password, nombreBase(), false);
    // Without this database's role (a creation that stopped before the rights, another installation's account).
    admin().ejecuta("REVOKE " + admin().literal(cuentas_bd::rol(nombreBase(), false)) + " FROM " +
                    admin().literal(pepe.cuenta) + "@'%'");
    login::Login l = nuevoLogin();
    EXPECT_EQ(entrar(l, "pepe", "Clave.Pepe1"), std::optional<bool>(false));
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith("El usuario no tiene acceso a la base de datos " + nombreBase()))
        << mensajes::textos()[0].toStdString();

    // Blocked by the server after the wrong passwords of someone guessing.
    mensajes::limpiar();
    admin().ejecuta("GRANT " + admin().literal(cuentas_bd::rol(nombreBase(), false)) + " TO " +
                    admin().literal(pepe.cuenta) + "@'%'");
    const int limite = admin().consulta("SELECT @@max_password_errors").valor(0, 0).toInt();
    ASSERT_LE(limite, 100);
    for (int i = 0; i < limite; ++i) {
        try {
            Conexion c;
            c.abrir(Parametros_Conexion(servidor(), {}, pepe.cuenta, "MALA", nombreBase()));
        } catch (const ErrorEjecucion&) {
        }
    }
    login::Login otro = nuevoLogin();
    EXPECT_EQ(entrar(otro, "pepe", "Clave.Pepe1"), std::optional<bool>(false));
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].startsWith("La cuenta está bloqueada por demasiados intentos"))
        << mensajes::textos()[0].toStdString();
}

// An account made by an earlier version holds the typed password in the login's form, whose digest is a fast
// guess of it: the server hands that digest to nobody. Its user still enters with what he types, and from that
// login on the account holds the derived password, which alone opens it and whose digest may be copied.
TEST_F(Login, CuentaDeVersionAnteriorEntraYQuedaConLaPasswordDerivada)
{
    admin().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES "
        "(53, 'EVA', 'Eva', 2, '2000-01-01', '2222-12-31')");
    const login::Cuenta eva = login::cuentaDeLogin(" eva ", " Clave.Eva1 ");
    cuentasCreadas_ << eva.cuenta;
    EXPECT_EQ(eva.tecleada, "CLAVE.EVA1");
    EXPECT_NE(eva.password, eva.tecleada);
    cuentas_bd::crear(admin(), eva.cuenta, eva.tecleada, nombreBase(), false);
    cuentas_bd::ponerHash(admin(), 53, contrasenas::hashDeUsuario(" Clave.Eva1 "));
    const auto abre = [&](const QString& password) {
        try {
            Conexion c;
            c.abrir(Parametros_Conexion(servidor(), {}, eva.cuenta, password, nombreBase()));
            return true;
        } catch (const ErrorEjecucion&) {
            return false;
        }
    };
    const auto derivada = [&] {
        return admin().consulta("SELECT CLAVE_LENTA FROM VELMO_CUENTAS WHERE CUENTA = ?", {eva.cuenta}).valor(0, 0);
    };
    const auto digestRechazado = [&] {
        try {
            cuentas_bd::autenticacion(admin(), eva.cuenta);
            return false;
        } catch (const ErrorEjecucion& e) {
            admin().limpiarErrores();
            return cuentas_bd::esPasswordAnterior(e);
        }
    };
    EXPECT_EQ(derivada(), QVariant(0));
    EXPECT_TRUE(digestRechazado());

    // A wrong password opens neither form and leaves the account as it was.
    login::Login mal = nuevoLogin();
    EXPECT_EQ(entrar(mal, "eva", "Clave.Eva2"), std::optional<bool>(false));
    EXPECT_EQ(mensajes::textos(), QStringList("El usuario o la password no son correctos."));
    EXPECT_TRUE(abre(eva.tecleada));

    login::Login l = nuevoLogin();
    mensajes::limpiar();
    EXPECT_EQ(entrar(l, "EVA", "clave.eva1"), std::optional<bool>(true)) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(G_Usuario.CODIGO, "EVA");
    // The session's further connections (the synchronisation's) use the password the account has now.
    EXPECT_EQ(G_Conexion.parametros()->password, eva.password);
    EXPECT_NO_THROW(G_Conexion.otra());
    EXPECT_FALSE(abre(eva.tecleada));
    EXPECT_TRUE(abre(eva.password));
    EXPECT_EQ(derivada(), QVariant(1));
    EXPECT_FALSE(digestRechazado());
    EXPECT_TRUE(contrasenas::verificaDeUsuario(
        "Clave.Eva1", admin()
                          .consulta("SELECT MAX(PASSWORD) FROM `" + nombreBase() + "_datos`.USU_USUARIOS WHERE ID = 53")
                          .valor(0, 0)
                          .toString()));
}

TEST_F(Login, MensajeDetenerTodosTerminaElPrograma)
{
    admin().ejecuta(
        "INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, TEXTO_MENSAJE, ACCION) VALUES "
        "('M1', 'Mantenimiento', 'Salgan todos', 'DETENER_TODOS')");
    login::Login l = nuevoLogin();
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(mensajes::mostrados().back().texto, "Salgan todos");
    EXPECT_EQ(mensajes::mostrados().back().titulo, "Mantenimiento");
}

// A database whose building stopped half-way lacks its completion mark; one whose conversion to the
// companion database began and did not end has the conversion's first mark without its last. The login
// stops at once, with the reason, instead of failing later on whatever was not reached.
TEST_F(Login, BaseSinTerminarOSinConvertirSeRechaza)
{
    struct Caso {
        const char* sentencia;
        const char* deshacer;
        const char* marca;
        QString texto;
    };
    const Caso casos[] = {
        {"DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = ?",
         "INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, NOW())", esquema::kMarcaInstalacion,
         esquema::textoInstalacionIncompleta(nombreBase())},
        {"INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, NOW())",
         "DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = ?", esquema::kMarcaConversion,
         esquema::textoPendienteDeConversion(nombreBase())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marca);
        mensajes::limpiar();
        admin().ejecuta(c.sentencia, {QString::fromLatin1(c.marca)});
        login::Login l = nuevoLogin();
        const auto entro = entrar(l, "Admin", secretos::passwordAdminInicial());
        admin().ejecuta(c.deshacer, {QString::fromLatin1(c.marca)});
        EXPECT_EQ(entro, std::optional<bool>(false));
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_EQ(mensajes::mostrados().back().texto, c.texto);
        EXPECT_EQ(menus_, 0);
        EXPECT_FALSE(G_Conexion.abierta());
    }
}

TEST_F(Login, VersionesDeLaBaseDeDatos)
{
    struct Caso {
        const char* version;
        bool paquetesBien;
        QStringList paquetes;
        const char* despues;
        int estado;  // a completed upgrade ends the program normally, a refused or failed one does not
    };
    const Caso casos[] = {
        {"1.0.5", true, {"ACTUALIZACION_VERSION_1.5_A_1.6.SQL", "ACTUALIZACION_VERSION_1.5_A_1.6.MDB"}, "1.0.65", 0},
        {"1.0.4",
         true,
         {"ACTUALIZACION_VERSION_1.4_A_1.5.SQL", "ACTUALIZA_VERSION_1.4_A_1.5.MDB",
          "ACTUALIZACION_VERSION_1.5_A_1.6.SQL", "ACTUALIZACION_VERSION_1.5_A_1.6.MDB"},
         "1.0.65",
         0},
        {"1.0.5", false, {"ACTUALIZACION_VERSION_1.5_A_1.6.SQL", "ACTUALIZACION_VERSION_1.5_A_1.6.MDB"}, "1.0.5", 1},
        {"1.0.6", true, {}, "1.0.6", 1},
        {"1.0.65 ", true, {}, "1.0.65 ", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.version) + (c.paquetesBien ? " bien" : " mal"));
        admin().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = ? WHERE PROPIEDAD = 'VERSION_BD'", {c.version});
        paquetes_.clear();
        paquetesBien_ = c.paquetesBien;
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // upgrade now
        login::Login l = nuevoLogin();
        estados_.clear();
        EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);  // always ends
        EXPECT_EQ(estados_, QList<int>{c.estado});
        EXPECT_EQ(paquetes_, c.paquetes);
        EXPECT_EQ(admin().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'").valor(0, 0),
                  c.despues);
    }
    admin().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = '1.0.65' WHERE PROPIEDAD = 'VERSION_BD'");
}

TEST_F(Login, SinRolSePreguntaYSeGraba)
{
    admin().ejecuta("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
    mensajes::responder(Boton::No);  // multi-seat
    mensajes::responder(Boton::No);  // this local machine is not the server
    login::Login l = nuevoLogin();
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);
    EXPECT_EQ(mensajes::mostrados()[1].porDefecto, Boton::No);
    EXPECT_EQ(admin().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'").valor(0, 0),
              "SERVIDOR_LOCAL");
    EXPECT_TRUE(mensajes::textos().back().startsWith("Base de datos actualizada correctamente."));
}

// The role question's other answers: a single-seat installation is the organisation's server; Cancel
// writes nothing and ends the program as a refusal.
TEST_F(Login, RolMonopuestoOCancelado)
{
    struct Caso {
        QList<Boton> respuestas;
        QVariant rol;
        int estado;
        const char* ultimo;
    };
    const Caso casos[] = {
        {{Boton::Si}, "SERVIDOR_CENTRAL", 0, "Base de datos actualizada correctamente."},
        {{Boton::No, Boton::Cancelar}, QVariant(), 1, "La aplicación se cerrará."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estado);
        admin().ejecuta("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
        mensajes::limpiar();
        for (Boton b : c.respuestas)
            mensajes::responder(b);
        estados_.clear();
        login::Login l = nuevoLogin();
        EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);
        EXPECT_EQ(estados_, QList<int>{c.estado});
        Recordset rol = admin().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
        EXPECT_EQ(rol.Eof() ? QVariant() : rol.Fields("VALOR"), c.rol);
        ASSERT_FALSE(mensajes::textos().isEmpty());
        EXPECT_TRUE(mensajes::textos().back().startsWith(c.ultimo)) << mensajes::textos().back().toStdString();
    }
    admin().ejecuta(
        "INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', 'SERVIDOR_CENTRAL')");
}

TEST_F(Login, ActualizacionesPendientesSegunGradoYPerfil)
{
    // Admin has profile 1; grade 2 declined ends the program, grade 0 accepted shows the main window.
    admin().ejecuta("INSERT INTO APP_ACTUALIZA_MENUS (DESCRIPCION, OBLIGATORIO) VALUES ('critica', 2)");
    // Another user so that the first-run set-up does not open.
    admin().ejecuta("INSERT INTO USU_USUARIOS (ID, CODIGO, PERFIL, FECHA_INICIO) VALUES (60, 'OTRO', 3, '2000-01-01')");
    login::Login l = nuevoLogin();
    mensajes::responder(Boton::No);
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::nullopt);
    admin().ejecuta("UPDATE APP_ACTUALIZA_MENUS SET OBLIGATORIO = 0");
    mensajes::responder(Boton::No);
    menus_ = 0;
    EXPECT_EQ(entrar(l, "Admin", secretos::passwordAdminInicial()), std::optional<bool>(true));
    EXPECT_EQ(menus_, 1);
}

// What each grade of pending update does to a user of profile 1 and to any other user.
TEST_F(Login, ActualizacionesPendientesPorGradoParaCadaPerfil)
{
    admin().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES "
        "(61, 'PEPE', 'Pepe', 3, '2000-01-01', '2222-12-31')");
    const login::Cuenta pepe = login::cuentaDeLogin("pepe", "Clave.Pepe1");
    cuentasCreadas_ << pepe.cuenta;
    cuentas_bd::crear(admin(), pepe.cuenta, pepe.password, nombreBase(), false);
    struct Caso {
        const char* usuario;
        const char* password;
        int grado;
        QList<Boton> respuestas;
        std::optional<bool> resultado;  // nullopt: the program ended
        QStringList mensajes;
        QStringList avisos;
        int menus;
        int lanzados;
    };
    const QString admin = secretos::passwordAdminInicial();
    const QString importantes = QStringLiteral(
        "Tiene actualizaciones IMPORTANTES para la aplicacion, es MUY recomendable "
        "que las lanze lo antes posible, ¿Desea hacerlas ahora?");
    const Caso casos[] = {
        {"pepe", "clave.pepe1", 0, {}, true, {}, {"Tiene actualizaciones de aplicacion pendientes de realizar."}, 0, 0},
        {"pepe",
         "clave.pepe1",
         1,
         {},
         true,
         {"Tiene actualizaciones IMPORTANTES para la aplicación. Hable con su administrador de Velmo"},
         {},
         1,
         0},
        {"pepe",
         "clave.pepe1",
         2,
         {},
         std::nullopt,
         {"Tiene actualizaciones CRITICAS que realizar, hasta que no se instalen no puede \r arrancar la aplicación. "
          "Hable con su administrador de Velmo"},
         {},
         0,
         0},
        {"Admin", nullptr, 1, {Boton::Si}, true, {importantes}, {}, 1, 1},
        {"Admin", nullptr, 1, {Boton::No}, true, {importantes}, {}, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " grado " + std::to_string(c.grado));
        admin_().ejecuta("DELETE FROM APP_ACTUALIZA_MENUS");
        admin_().ejecuta("INSERT INTO APP_ACTUALIZA_MENUS (DESCRIPCION, OBLIGATORIO) VALUES ('pendiente', ?)",
                         {c.grado});
        mensajes::limpiar();
        for (Boton b : c.respuestas)
            mensajes::responder(b);
        avisos_.clear();
        menus_ = 0;
        lanzados_ = 0;
        estados_.clear();
        login::Login l = nuevoLogin();
        EXPECT_EQ(entrar(l, c.usuario, c.password ? QString::fromUtf8(c.password) : admin), c.resultado);
        EXPECT_EQ(mensajes::textos(), c.mensajes);
        EXPECT_EQ(avisos_, c.avisos);
        EXPECT_EQ(menus_, c.menus);
        EXPECT_EQ(lanzados_, c.lanzados);
        EXPECT_EQ(estados_, c.resultado ? QList<int>{} : QList<int>{1});
        G_Conexion.cerrar();
    }
}

TEST(LeeParametros, ModoDeFuncionamientoSoloConValorExacto)
{
    BaseDePrueba::SetUpTestSuite();
    G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'modo_talvir' WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'");
    Lee_Parametros_Aplicacion();
    EXPECT_EQ(G_Modo_Funcionamiento, "VELMO");
    EXPECT_EQ(G_Version_BD, "1.0.65");
    G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'MODO_TALVIR' WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'");
    Lee_Parametros_Aplicacion();
    EXPECT_EQ(G_Modo_Funcionamiento, "MODO_TALVIR");
    G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'VELMO' WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'");
}

}  // namespace
