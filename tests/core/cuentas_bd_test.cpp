#include "support/db/base_prueba.h"

#include "core/conexion_explicita.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"

namespace {

class CuentasBd : public BaseDePrueba {
protected:
    void TearDown() override
    {
        for (const char* c : {"PRUEBA$1", "JEFE$2", "NUEVO$3"})
            cuentas_bd::borrar(con(), c);
        BaseDePrueba::TearDown();
    }
    static bool conecta(const QString& cuenta, const QString& password, const QString& base)
    {
        long estado = 0;
        QString proveedor;
        Conexion c = Conecta_ADO_CONEX(servidor(), {}, cuenta, password, base, estado, proveedor);
        return estado == 1 && c.abierta();
    }
};

TEST_F(CuentasBd, CuentaDeUsuarioSoloVeLaBaseDeLaAplicacion)
{
    con().ejecuta("CREATE DATABASE IF NOT EXISTS otra_base_ajena");
    cuentas_bd::crear(con(), "PRUEBA$1", "Se;cr}e't", nombreBase(), false);
    EXPECT_TRUE(cuentas_bd::existe(con(), "PRUEBA$1"));
    // ed25519 where the server offers it, else the server's default.
    const bool ed25519 = con()
                             .consulta(
                                 "SELECT COUNT(*) FROM information_schema.PLUGINS WHERE PLUGIN_NAME = 'ed25519' "
                                 "AND PLUGIN_STATUS = 'ACTIVE'")
                             .valor(0, 0)
                             .toInt() > 0;
    EXPECT_EQ(con()
                  .consulta("SELECT JSON_VALUE(Priv, '$.plugin') FROM mysql.global_priv WHERE User = 'PRUEBA$1'")
                  .valor(0, 0)
                  .toString(),
              ed25519 ? "ed25519" : "mysql_native_password");
    ASSERT_TRUE(conecta("PRUEBA$1", "Se;cr}e't", nombreBase()));
    EXPECT_FALSE(conecta("PRUEBA$1", "otra1234", nombreBase()));
    EXPECT_FALSE(conecta("PRUEBA$1", "Se;cr}e't", "otra_base_ajena"));

    long estado = 0;
    QString proveedor;
    Conexion c = Conecta_ADO_CONEX(servidor(), {}, "PRUEBA$1", "Se;cr}e't", nombreBase(), estado, proveedor);
    EXPECT_EQ(proveedor, "MSDASQL.1");
    EXPECT_GT(c.consulta("SELECT COUNT(*) FROM USU_USUARIOS").valor(0, 0).toInt(), 0);
    EXPECT_THROW(c.ejecuta("CREATE USER 'X$9'@'%'"), ErrorEjecucion);  // not an administrator
    con().ejecuta("DROP DATABASE otra_base_ajena");
}

TEST_F(CuentasBd, AdministradorCreaCuentasYBloquearImpideEntrar)
{
    cuentas_bd::crear(con(), "JEFE$2", "clave123", nombreBase(), true);
    Conexion jefe;
    jefe.abrir(Parametros_Conexion(servidor(), {}, "JEFE$2", "clave123", nombreBase()));
    cuentas_bd::crear(jefe, "NUEVO$3", "otra1234", nombreBase(), false);
    EXPECT_TRUE(conecta("NUEVO$3", "otra1234", nombreBase()));
    cuentas_bd::cambiarPassword(jefe, "NUEVO$3", "cambiada1");
    EXPECT_FALSE(conecta("NUEVO$3", "otra1234", nombreBase()));
    EXPECT_TRUE(conecta("NUEVO$3", "cambiada1", nombreBase()));
    cuentas_bd::bloquear(jefe, "NUEVO$3");
    EXPECT_FALSE(conecta("NUEVO$3", "cambiada1", nombreBase()));
}

TEST_F(CuentasBd, ErrorDeCuentaNoMuestraLaPassword)
{
    cuentas_bd::crear(con(), "PRUEBA$1", "x2345678", nombreBase(), false);
    Conexion limitado;
    limitado.abrir(Parametros_Conexion(servidor(), {}, "PRUEBA$1", "x2345678", nombreBase()));
    try {
        cuentas_bd::cambiarPassword(limitado, "JEFE$2", "MuySecreta99");
        FAIL() << "an ordinary account changed another account";
    } catch (const ErrorEjecucion& e) {
        EXPECT_FALSE(e.error().descripcion.contains("MuySecreta99"));
        for (const auto& p : e.error().proveedor)
            EXPECT_FALSE(p.descripcion.contains("MuySecreta99"));
    }
}

// A database built, and its account routines called, where backslashes do not escape: a password with
// quotes and backslashes is taken as written, and a name with quotes never reaches a statement.
TEST_F(CuentasBd, RutinasDeCuentasSinEscapesDeBarraInvertida)
{
    const QString base = nombreBase() + "_nbe";
    Conexion c;
    c.abrir(parametrosServidor());
    c.ejecuta("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
    c.ejecuta("DROP DATABASE IF EXISTS `" + base + "`");
    struct Limpieza {
        Conexion& c;
        QString base;
        ~Limpieza()
        {
            c.ejecuta("DROP USER IF EXISTS 'PRUNBE$1'@'%'");
            c.ejecuta("DROP DATABASE IF EXISTS `" + base + "`");
            for (const bool administrador : {false, true})
                c.ejecuta("DROP ROLE IF EXISTS " + c.literal(cuentas_bd::rol(base, administrador)));
        }
    } limpieza{c, base};
    esquema::Crea_Base_Datos(c, base);
    EXPECT_EQ(c.consulta("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? AND "
                         "ROUTINE_NAME LIKE 'VELMO_CUENTA%' AND SQL_MODE NOT LIKE '%NO_BACKSLASH_ESCAPES%'",
                         {base})
                  .valor(0, 0)
                  .toInt(),
              0);
    // The calls themselves from a session of the server's usual mode, which the routines leave as it is.
    c.ejecuta("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'");

    const QString password = "ab\\' IDENTIFIED BY 'x\\";
    cuentas_bd::crear(c, "PRUNBE$1", password, base, false);
    EXPECT_TRUE(conecta("PRUNBE$1", password, base));
    EXPECT_FALSE(conecta("PRUNBE$1", "x", base));
    const QString hostiles[] = {"PRUNBE$1'@'%' IDENTIFIED BY 'x' -- $1", "X$1'@'%' TO 'root", "A\\$1", "A`$1"};
    for (const QString& nombre : hostiles) {
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_THROW(cuentas_bd::renombrar(c, "PRUNBE$1", nombre), ErrorEjecucion);
        EXPECT_THROW(cuentas_bd::crear(c, nombre, "Buena.1234", base, true), ErrorEjecucion);
        c.limpiarErrores();
    }
    EXPECT_TRUE(conecta("PRUNBE$1", password, base));
    // The routines leave the caller's mode as it was.
    EXPECT_EQ(c.consulta("SELECT @@SESSION.sql_mode").valor(0, 0).toString(),
              "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
}

// A new password shorter than 8 characters is refused, by the application with its message and by the
// account routines themselves.
TEST_F(CuentasBd, PasswordDeMenosDeOchoCaracteresSeRechaza)
{
    struct Caso {
        const char* password;
        bool vale;
    };
    const Caso casos[] = {{"1234567", false}, {"  1234567  ", false}, {"12345678", true}, {"ñandú.ÑÁ", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.password);
        const QString p = QString::fromUtf8(caso.password);
        EXPECT_EQ(cuentas_bd::problemaPassword(p).isEmpty(), caso.vale);
        if (!caso.vale) {
            EXPECT_EQ(cuentas_bd::problemaPassword(p), "La password debe tener al menos 8 caracteres.");
            try {
                cuentas_bd::crear(con(), "PRUEBA$1", p, nombreBase(), true);
                ADD_FAILURE() << "the routine took a short password";
            } catch (const ErrorEjecucion& e) {
                EXPECT_TRUE(e.error().descripcion.contains("al menos 8 caracteres"))
                    << e.error().descripcion.toStdString();
            }
            con().limpiarErrores();
            EXPECT_FALSE(cuentas_bd::existe(con(), "PRUEBA$1"));
        }
    }
    // One longer than the routines take is refused in Spanish before it reaches the server.
    const QString larga(201, QChar(u'ñ'));
    EXPECT_EQ(cuentas_bd::problemaPassword(larga), "La password no puede tener más de 200 caracteres.");
    EXPECT_TRUE(cuentas_bd::problemaPassword(QString(200, QChar(u'ñ'))).isEmpty());
    try {
        cuentas_bd::crear(con(), "PRUEBA$1", larga, nombreBase(), true);
        ADD_FAILURE() << "a password longer than the routines take was sent";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().descripcion, "La password no puede tener más de 200 caracteres.");
    }
    con().limpiarErrores();
    EXPECT_FALSE(cuentas_bd::existe(con(), "PRUEBA$1"));
    cuentas_bd::crear(con(), "PRUEBA$1", "12345678", nombreBase(), false);
    EXPECT_THROW(cuentas_bd::cambiarPassword(con(), "PRUEBA$1", "1234567"), ErrorEjecucion);
    EXPECT_TRUE(conecta("PRUEBA$1", "12345678", nombreBase()));
}

// Guessing passwords at the server: after the server's limit of wrong ones in a row the account is
// blocked, the right password included, until its administrator unlocks it.
TEST_F(CuentasBd, CuentaBloqueadaTrasPasswordsErroneasHastaQueSeDesbloquea)
{
    const int limite = con().consulta("SELECT @@max_password_errors").valor(0, 0).toInt();
    ASSERT_GT(limite, 0);
    ASSERT_LE(limite, 100) << "the private server limits wrong passwords";
    cuentas_bd::crear(con(), "PRUEBA$1", "Buena.1234", nombreBase(), false);
    for (int i = 0; i < limite; ++i)
        ASSERT_FALSE(conecta("PRUEBA$1", "mala" + QString::number(i), nombreBase()));
    long numero = 0;
    try {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor(), {}, "PRUEBA$1", "Buena.1234", nombreBase()));
    } catch (const ErrorEjecucion& e) {
        for (const auto& p : e.error().proveedor)
            numero = numero ? numero : p.numero;
    }
    EXPECT_EQ(numero, 4150);  // blocked: too many wrong passwords
    cuentas_bd::desbloquear(con(), "PRUEBA$1");
    EXPECT_TRUE(conecta("PRUEBA$1", "Buena.1234", nombreBase()));
}

TEST(Contrasenas, HashArgon2idVerificable)
{
    const QString h = contrasenas::hash("Kov3ñ");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_FALSE(h.contains("Kov3"));
    EXPECT_NE(h, contrasenas::hash("Kov3ñ"));  // salted
    EXPECT_TRUE(contrasenas::verifica("Kov3ñ", h));
    EXPECT_FALSE(contrasenas::verifica("kov3ñ", h));
    EXPECT_FALSE(contrasenas::verifica("Kov3ñ", ""));
    EXPECT_FALSE(contrasenas::verifica("Kov3ñ", "Kov3ñ"));
}

// The stored hash follows the login's form (trimmed, upper case); hashes stored before, of the password
// as typed, still answer for it.
TEST(Contrasenas, UnaSolaReglaYHashesAnterioresLegibles)
{
    struct Caso {
        const char* almacenado;  // what the hash was made of
        const char* tecleada;
        bool vale;
    };
    const Caso casos[] = {
        {"KOV3Ñ", " kov3ñ ", true},                             // the rule's own form
        {"KOV3Ñ", "KOV3Ñ", true},   {"Kov3ñ", "Kov3ñ", true},   // stored as typed before the rule
        {"Kov3ñ", " Kov3ñ ", true}, {"Kov3ñ", "kov3ñ", false},  // an old hash keeps its case
        {"KOV3Ñ", "kov3n", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.almacenado) + " / " + c.tecleada);
        EXPECT_EQ(contrasenas::verificaDeUsuario(QString::fromUtf8(c.tecleada),
                                                 contrasenas::hash(QString::fromUtf8(c.almacenado))),
                  c.vale);
    }
    EXPECT_TRUE(contrasenas::verifica("KOV3Ñ", contrasenas::hashDeUsuario(" kov3ñ ")));
}

// An administrator of the application, on his own account, stays within it: he neither frees an ordinary
// user's account of the users' checks (its row in the list of this database's accounts deleted or made an
// administrator's), nor changes the database's identity, nor takes over an account of the server that holds
// a right of its own (all of the server's own database, here), even shown its stored authentication.
TEST_F(CuentasBd, AdministradorNoSaleDeLaAplicacion)
{
    cuentas_bd::crear(con(), "JEFE$2", "clave123", nombreBase(), true);
    cuentas_bd::crear(con(), "PRUEBA$1", "clave123", nombreBase(), false);
    Conexion jefe;
    jefe.abrir(Parametros_Conexion(servidor(), {}, "JEFE$2", "clave123", nombreBase()));
    const QString identidad = con().consulta("SELECT IDENTIDAD FROM VELMO_IDENTIDAD_BASE").valor(0, 0).toString();
    QStringList hechas;
    for (const char* sql : {"DELETE FROM VELMO_CUENTAS WHERE CUENTA = 'PRUEBA$1'",
                            "UPDATE VELMO_CUENTAS SET ADMINISTRADOR = 1 WHERE CUENTA = 'PRUEBA$1'",
                            "INSERT INTO VELMO_CUENTAS (CUENTA, ADMINISTRADOR) VALUES ('OTRO$7', 1)",
                            "UPDATE VELMO_IDENTIDAD_BASE SET IDENTIDAD = UUID()", "DELETE FROM VELMO_IDENTIDAD_BASE"})
        try {
            jefe.ejecuta(QString::fromLatin1(sql));
            hechas << QString::fromLatin1(sql);
        } catch (const ErrorEjecucion&) {
            jefe.limpiarErrores();
        }
    EXPECT_TRUE(hechas.isEmpty()) << hechas.join('\n').toStdString();
    EXPECT_EQ(con().consulta("SELECT CONCAT(COUNT(*), ':', SUM(ADMINISTRADOR)) FROM VELMO_CUENTAS WHERE CUENTA = "
                             "'PRUEBA$1'")
                  .valor(0, 0)
                  .toString(),
              "1:0");
    EXPECT_EQ(con().consulta("SELECT IDENTIDAD FROM VELMO_IDENTIDAD_BASE").valor(0, 0).toString(), identidad);

    // An account of the application's kind that no database lists, with all of the server's own database.
    quitarCuenta("AJENO$4");
    con().ejecuta("CREATE USER 'AJENO$4'@'%' IDENTIFIED BY 'clave123'");
    con().ejecuta("GRANT ALL ON mysql.* TO 'AJENO$4'@'%'");
    const Recordset r =
        con().consulta("SELECT JSON_VALUE(Priv, '$.plugin'), JSON_VALUE(Priv, '$.authentication_string') FROM "
                       "mysql.global_priv WHERE User = 'AJENO$4' AND Host = '%'");
    const cuentas_bd::Autenticacion suya{r.valor(0, 0).toString(), r.valor(0, 1).toString(), false};
    EXPECT_FALSE(cuentas_bd::motivoAjena(jefe, "AJENO$4").isEmpty());
    EXPECT_THROW(cuentas_bd::adoptarUsuario(jefe, "AJENO$4", suya), ErrorEjecucion);
    jefe.limpiarErrores();
    EXPECT_EQ(contarFilas("VELMO_CUENTAS", "CUENTA = 'AJENO$4'"), 0);
    quitarCuenta("AJENO$4");
}

TEST(ConexionExplicita, ProveedorSinDriverNoAbre)
{
    long estado = 0;
    QString proveedor = "MSDASQL.1";
    Conexion c = Conecta_ADO_CONEX(BaseDePrueba::servidor(), {}, "root", "", {}, estado, proveedor);
    EXPECT_EQ(estado, -99);
    EXPECT_FALSE(c.abierta());
    long n = 0;
    EXPECT_NE(Lanza_ExADO_CONEX(nullptr, "SELECT 1", n), 0);
}

}  // namespace
