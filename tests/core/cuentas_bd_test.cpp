#include "support/db/base_prueba.h"

#include "core/conexion_explicita.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"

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
    const bool ed25519 = con().consulta("SELECT COUNT(*) FROM information_schema.PLUGINS WHERE PLUGIN_NAME = 'ed25519' "
                                        "AND PLUGIN_STATUS = 'ACTIVE'").valor(0, 0).toInt() > 0;
    EXPECT_EQ(con().consulta("SELECT JSON_VALUE(Priv, '$.plugin') FROM mysql.global_priv WHERE User = 'PRUEBA$1'")
                  .valor(0, 0).toString(),
              ed25519 ? "ed25519" : "mysql_native_password");
    ASSERT_TRUE(conecta("PRUEBA$1", "Se;cr}e't", nombreBase()));
    EXPECT_FALSE(conecta("PRUEBA$1", "otra", nombreBase()));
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
    cuentas_bd::crear(con(), "JEFE$2", "clave", nombreBase(), true);
    Conexion jefe;
    jefe.abrir(Parametros_Conexion(servidor(), {}, "JEFE$2", "clave", nombreBase()));
    cuentas_bd::crear(jefe, "NUEVO$3", "otra", nombreBase(), false);
    EXPECT_TRUE(conecta("NUEVO$3", "otra", nombreBase()));
    cuentas_bd::cambiarPassword(jefe, "NUEVO$3", "cambiada");
    EXPECT_FALSE(conecta("NUEVO$3", "otra", nombreBase()));
    EXPECT_TRUE(conecta("NUEVO$3", "cambiada", nombreBase()));
    cuentas_bd::bloquear(jefe, "NUEVO$3");
    EXPECT_FALSE(conecta("NUEVO$3", "cambiada", nombreBase()));
}

TEST_F(CuentasBd, ErrorDeCuentaNoMuestraLaPassword)
{
    cuentas_bd::crear(con(), "PRUEBA$1", "x", nombreBase(), false);
    Conexion limitado;
    limitado.abrir(Parametros_Conexion(servidor(), {}, "PRUEBA$1", "x", nombreBase()));
    try {
        cuentas_bd::cambiarPassword(limitado, "JEFE$2", "MuySecreta99");
        FAIL() << "an ordinary account changed another account";
    } catch (const ErrorEjecucion& e) {
        EXPECT_FALSE(e.error().descripcion.contains("MuySecreta99"));
        for (const auto& p : e.error().proveedor)
            EXPECT_FALSE(p.descripcion.contains("MuySecreta99"));
    }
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
        {"KOV3Ñ", " kov3ñ ", true},   // the rule's own form
        {"KOV3Ñ", "KOV3Ñ", true},
        {"Kov3ñ", "Kov3ñ", true},     // stored as typed before the rule
        {"Kov3ñ", " Kov3ñ ", true},
        {"Kov3ñ", "kov3ñ", false},    // an old hash keeps its case
        {"KOV3Ñ", "kov3n", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.almacenado) + " / " + c.tecleada);
        EXPECT_EQ(contrasenas::verificaDeUsuario(QString::fromUtf8(c.tecleada), contrasenas::hash(QString::fromUtf8(c.almacenado))),
                  c.vale);
    }
    EXPECT_TRUE(contrasenas::verifica("KOV3Ñ", contrasenas::hashDeUsuario(" kov3ñ ")));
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
