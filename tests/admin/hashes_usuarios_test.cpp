// The users' stored password hashes, tried as the real accounts of an ordinary user, a user of the lowest
// profile and an administrator: none of them reads the column in any way, nor writes it but through the
// account routines, and every path that sets a password (a new user, an administrator's reset, the user's
// own change, a save undone) still leaves each row with the hash of the password the account logs in with.
#include "admin/usuarios.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "datos_usuarios.h"

namespace {

using usuarios::Filas;

class HashesUsuarios : public UsuariosBase {
protected:
    static constexpr int kUsuario = 921, kMinimo = 922, kAdministrador = 923;
    static constexpr int kPerfilMinimo = 7, kPerfilAdministrador = 2;

    void SetUp() override
    {
        UsuariosBase::SetUp();
        alta(ficha(kUsuario, "PRUHUSU", "Usu12345"));
        usuarios::Ficha m = ficha(kMinimo, "PRUHMIN", "Min12345");
        m.perfil = kPerfilMinimo;
        alta(m);
        usuarios::Ficha a = ficha(kAdministrador, "PRUHADM", "Adm12345");
        a.perfil = kPerfilAdministrador;
        alta(a);
    }

    static bool refusa(Conexion& u, const QString& sql)
    {
        try {
            u.ejecuta(sql);
        } catch (const ErrorEjecucion&) {
            u.limpiarErrores();
            return true;
        }
        return false;
    }

    // Every row of user `id` holds the hash of `password` as the login sends it.
    static void hashDe(int id, const QString& password)
    {
        const QStringList h = hashes(id);
        ASSERT_FALSE(h.isEmpty());
        for (const QString& x : h)
            EXPECT_TRUE(contrasenas::verifica(contrasenas::formaDeCuenta(password), x)) << x.toStdString();
    }
};

TEST_F(HashesUsuarios, NingunaCuentaLeeNiEscribeElHash)
{
    struct Caso {
        const char* codigo;
        const char* password;
    };
    const Caso cuentas[] = {{"PRUHUSU", "Usu12345"}, {"PRUHMIN", "Min12345"}, {"PRUHADM", "Adm12345"}};
    const QStringList rechazadas = {
        "SELECT PASSWORD FROM USU_USUARIOS",
        "SELECT COUNT(*) FROM USU_USUARIOS WHERE PASSWORD LIKE '$argon2%'",
        "SELECT ID FROM USU_USUARIOS ORDER BY PASSWORD",
        "SELECT MAX(LENGTH(PASSWORD)) FROM USU_USUARIOS",
        "UPDATE USU_USUARIOS SET PASSWORD = 'x' WHERE ID = 921",
        // A change whose condition names the hash would tell it, a character at a time, by the rows it changes.
        "UPDATE USU_USUARIOS SET NOMBRE = NOMBRE WHERE ID = 921 AND PASSWORD LIKE '$argon2id$%'",
        "INSERT INTO USU_USUARIOS (ID, CODIGO, PASSWORD, FECHA_INICIO) VALUES (929, 'PRUHX', 'x', '2020-01-01')",
        "CREATE TEMPORARY TABLE PRU_COPIA AS SELECT * FROM USU_USUARIOS",
    };
    for (const Caso& c : cuentas) {
        Conexion u = conectar(c.codigo, c.password);
        for (const QString& sql : rechazadas) {
            SCOPED_TRACE(std::string(c.codigo) + ": " + sql.toStdString());
            EXPECT_TRUE(refusa(u, sql));
        }
        // A whole row comes without it; what their windows read of the users still answers.
        EXPECT_LT(u.consulta("SELECT * FROM USU_USUARIOS").FieldIndex("PASSWORD"), 0);
        EXPECT_GE(u.consulta("SELECT COUNT(*) FROM USU_USUARIOS WHERE CODIGO LIKE 'PRUH%'").valor(0, 0).toInt(), 3);
        EXPECT_EQ(usuarios::filaVigente(u, kUsuario)->codigo, QStringLiteral("PRUHUSU"));
    }
    // Only an administrator's session sets a hash or hands one to a synchronisation, and only a real one.
    Conexion usuario = conectar("PRUHUSU", "Usu12345");
    Conexion minimo = conectar("PRUHMIN", "Min12345");
    Conexion admin = conectar("PRUHADM", "Adm12345");
    const QString otro = contrasenas::hashDeUsuario("Otra1234");
    for (Conexion* u : {&usuario, &minimo}) {
        EXPECT_THROW(cuentas_bd::ponerHash(*u, kUsuario, otro), ErrorEjecucion);
        u->limpiarErrores();
        EXPECT_THROW(cuentas_bd::hashParaCopia(*u, kUsuario), ErrorEjecucion);
        u->limpiarErrores();
    }
    EXPECT_THROW(cuentas_bd::ponerHash(admin, kUsuario, QStringLiteral("texto cualquiera")), ErrorEjecucion);
    admin.limpiarErrores();
    hashDe(kUsuario, "Usu12345");
    EXPECT_EQ(cuentas_bd::hashParaCopia(admin, kUsuario), hashes(kUsuario).value(0));
}

// An administrator resets a user's password in his own session; the user then changes it himself in his.
TEST_F(HashesUsuarios, ReinicioYCambioPropioComoSusCuentas)
{
    fila(kUsuario, "PRUHUSU", QDate(2010, 1, 1), QDate(2019, 12, 31), 4);
    Conexion admin = conectar("PRUHADM", "Adm12345");
    const auto actual = usuarios::filaVigente(admin, kUsuario);
    ASSERT_TRUE(actual);
    usuarios::Ficha f = ficha(kUsuario, "PRUHUSU", "Reinicio1");
    usuarios::guardar(admin, f, actual, Filas::EnSitio);
    EXPECT_FALSE(entra("PRUHUSU", "Usu12345"));
    EXPECT_TRUE(entra("PRUHUSU", "Reinicio1"));
    hashDe(kUsuario, "Reinicio1");  // the older dated row too

    {
        Conexion propia = conectar("PRUHUSU", "Reinicio1");
        usuarios::cambiarPasswordPropia(propia, kUsuario, "Propia123");
    }
    EXPECT_TRUE(entra("PRUHUSU", "Propia123"));
    hashDe(kUsuario, "Propia123");

    // A save with an empty password keeps it; a new dated row takes the user's hash.
    usuarios::Ficha g = ficha(kUsuario, "PRUHUSU", "");
    g.categoria = 5;
    g.vigencia = QDate(2030, 1, 1);
    usuarios::guardar(admin, g, usuarios::filaVigente(admin, kUsuario), Filas::NuevaFila);
    EXPECT_EQ(hashes(kUsuario).size(), 3);
    hashDe(kUsuario, "Propia123");
    EXPECT_TRUE(entra("PRUHUSU", "Propia123"));
}

// A save whose account step the server refuses puts the user's rows back as they were, each with its hash.
TEST_F(HashesUsuarios, GuardadoDeshechoConservaLosHashes)
{
    // An older dated row, which the first save gives the user's hash as it gives it to every row.
    fila(kUsuario, "PRUHUSU", QDate(2010, 1, 1), QDate(2019, 12, 31), 4);
    Conexion admin = conectar("PRUHADM", "Adm12345");
    usuarios::Ficha sinClave = ficha(kUsuario, "PRUHUSU", "");
    usuarios::guardar(admin, sinClave, usuarios::filaVigente(admin, kUsuario), Filas::EnSitio);
    const QStringList antes = hashes(kUsuario);
    ASSERT_EQ(antes.size(), 2);
    hashDe(kUsuario, "Usu12345");
    // The account the new code names exists on the server, outside the application: the rename fails.
    const QString ajena = usuarios::cuentaDe("PRUHAJENA");
    con().ejecuta("CREATE USER IF NOT EXISTS " + con().literal(ajena) + "@'%' IDENTIFIED BY 'Ajena.1234'");
    struct Quita {
        QString cuenta;
        ~Quita() { G_Conexion.ejecuta("DROP USER IF EXISTS " + G_Conexion.literal(cuenta) + "@'%'"); }
    } quita{ajena};
    // In place on today's row; and a new row from a row of the past, which takes the later row out before
    // the failure puts it back.
    struct Caso {
        Filas modo;
        QDate dia, vigencia;
    };
    for (const Caso& c : {Caso{Filas::EnSitio, QDate::currentDate(), QDate(2020, 1, 1)},
                          Caso{Filas::NuevaFila, QDate(2015, 1, 1), QDate(2015, 6, 1)}}) {
        SCOPED_TRACE(c.modo == Filas::EnSitio ? "en su sitio" : "fila nueva");
        usuarios::Ficha f = ficha(kUsuario, "PRUHAJENA", "");
        f.vigencia = c.vigencia;
        EXPECT_THROW(usuarios::guardar(admin, f, usuarios::filaVigente(admin, kUsuario, c.dia), c.modo),
                     ErrorEjecucion);
        admin.limpiarErrores();
        EXPECT_EQ(hashes(kUsuario).join(" | ").toStdString(), antes.join(" | ").toStdString());
        EXPECT_TRUE(entra("PRUHUSU", "Usu12345"));
    }
}

}  // namespace
