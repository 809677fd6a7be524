#include "sync/usuarios_sinc.h"
#include "admin/usuarios.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/entrada_cuenta.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"

#include "core/mensajes.h"

namespace {

using UsuariosSinc = DosServidores;

// Users of the server come with their accounts: each logs in here with the password it has there and
// holds here only the rights of its role; a user the server no longer has loses rows and account. An account
// the server still holds with the password of an earlier version (the typed one, whose digest is a fast guess
// of it) is not copied until its user has logged in there once.
TEST_F(UsuariosSinc, UsuariosCopiadosEntranConSusDerechos)
{
    const QString cuenta = usuarios::cuentaDe(QStringLiteral("SINCAUD1"));
    const QString sobra = usuarios::cuentaDe(QStringLiteral("SINCSOLO"));
    const QString vieja = usuarios::cuentaDe(QStringLiteral("SINCVIEJA"));
    const QString tecleada = QStringLiteral("Clave.Sinc.1");
    const QString password = usuarios::passwordDeCuenta(cuenta, tecleada);
    for (const QString& c : {cuenta, vieja}) {
        quitarCuenta(c);
        admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(c) + "@'%'");
        admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {c});
    }
    quitarCuenta(sobra);
    const QString alta =
        QStringLiteral("INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO) VALUES (?, ?, ?, 3, ?)");
    admin2().ejecuta(
        alta, {901, QStringLiteral("SINCAUD1"), QStringLiteral("Ana | O'Brien\\ \n"), QStringLiteral("2024-01-01")});
    admin2().ejecuta(alta, {901, QStringLiteral("SINCAUD1"), QStringLiteral("Ana"), QStringLiteral("2025-01-01")});
    admin2().ejecuta(alta, {905, QStringLiteral("SINCVIEJA"), QStringLiteral("Vieja"), QStringLiteral("2024-01-01")});
    cuentas_bd::crear(admin2(), cuenta, password, base2(), false);
    cuentas_bd::crear(admin2(), vieja, contrasenas::formaDeCuenta(tecleada), base2(), false);
    // The user's stored hash, which no view shows: it goes from one account routine to the other.
    const QString hash = contrasenas::hashDeUsuario(tecleada);
    cuentas_bd::ponerHash(admin2(), 901, hash);
    G_Conexion.ejecuta(alta,
                       {902, QStringLiteral("SINCSOLO"), QStringLiteral("Solo aquí"), QStringLiteral("2024-01-01")});
    cuentas_bd::crear(G_Conexion, sobra, password, nombreBase(), false);

    Conexion remota = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&remota, &local, 0, true, QStringLiteral("ANA")};
    const sinc::CuentasCopiadas copiadas = sinc::Copia_Usuarios(ctx, true);
    EXPECT_EQ(copiadas.hechas, QStringList{QStringLiteral("SINCAUD1")});
    EXPECT_EQ(copiadas.sinConvertir, QStringList{QStringLiteral("SINCVIEJA (cuenta ") + vieja + QLatin1Char(')')});
    EXPECT_TRUE(copiadas.sinCuenta.isEmpty());
    EXPECT_FALSE(cuentas_bd::existe(G_Conexion, vieja));
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'SINCVIEJA'"), 1);

    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'SINCAUD1'"), 2);
    EXPECT_EQ(G_Conexion.consulta("SELECT NOMBRE FROM USU_USUARIOS WHERE ID = 901 AND FECHA_INICIO = '2024-01-01'")
                  .valor(0, 0)
                  .toString(),
              QStringLiteral("Ana | O'Brien\\ \n"));
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'SINCSOLO'"), 0);
    EXPECT_EQ(G_Conexion
                  .consulta("SELECT GROUP_CONCAT(DISTINCT PASSWORD) FROM `" + nombreBase() +
                            "_datos`.USU_USUARIOS WHERE ID = 901")
                  .valor(0, 0)
                  .toString(),
              hash);
    EXPECT_FALSE(cuentas_bd::existe(G_Conexion, sobra));

    // The login here opens the copy with what the user types, at the first try.
    Conexion usuario;
    EXPECT_TRUE(entrada_cuenta::abrir(usuario, Parametros_Conexion(servidor(), {}, cuenta, password, nombreBase()),
                                      contrasenas::formaDeCuenta(tecleada)));
    EXPECT_GE(usuario.consulta("SELECT COUNT(*) FROM USU_PROYECTOS").valor(0, 0).toInt(), 0);
    EXPECT_THROW(usuario.ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('X_SINC', '1')"),
                 ErrorEjecucion);
    EXPECT_THROW(usuario.consulta("SELECT * FROM VELMO_CUENTAS"), ErrorEjecucion);
    Conexion malo;
    EXPECT_THROW(malo.abrir(Parametros_Conexion(servidor(), {}, cuenta, QStringLiteral("otra.clave.9"), nombreBase())),
                 ErrorEjecucion);

    // The earlier version's user logs in once on the server, which gives his account the derived password;
    // the next copy brings it, and keeps the other account working.
    const QString suya = usuarios::passwordDeCuenta(vieja, tecleada);
    {
        Conexion alli;
        EXPECT_TRUE(entrada_cuenta::abrir(alli, Parametros_Conexion(servidor2(), {}, vieja, suya, base2()),
                                          contrasenas::formaDeCuenta(tecleada)));
    }
    EXPECT_EQ(sinc::Copia_Usuarios(ctx, true).sinConvertir, QStringList());
    Conexion otraVez;
    otraVez.abrir(Parametros_Conexion(servidor(), {}, cuenta, password, nombreBase()));
    Conexion convertida;
    EXPECT_NO_THROW(convertida.abrir(Parametros_Conexion(servidor(), {}, vieja, suya, nombreBase())));
    for (const QString& c : {cuenta, vieja}) {
        quitarCuenta(c);
        admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(c) + "@'%'");
        admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {c});
    }
    admin2().ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (901, 905)");
    G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (901, 905)");
}

// Another database of this machine's server made an account of the same name as a user of the origin (two
// databases on one server share its accounts): the copy neither takes it over nor changes its password, names
// its user, and still gives the other users their accounts.
TEST_F(UsuariosSinc, CuentaDeOtraBaseNiSeTomaNiSeCambia)
{
    const QString ajena = usuarios::cuentaDe(QStringLiteral("SINCAJENA"));
    const QString propia = usuarios::cuentaDe(QStringLiteral("SINCAUD2"));
    const QString password = usuarios::passwordDeCuenta(propia, QStringLiteral("Clave.Sinc.2"));
    const QString deAjena = usuarios::passwordDeCuenta(ajena, QStringLiteral("Clave.Sinc.2"));
    const QString suya = QStringLiteral("Otra.Base.22");
    for (const QString& c : {ajena, propia}) {
        quitarCuenta(c);
        admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(c) + "@'%'");
        admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {c});
    }
    const QString alta =
        QStringLiteral("INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO) VALUES (?, ?, ?, 3, ?)");
    admin2().ejecuta(alta, {903, QStringLiteral("SINCAJENA"), QStringLiteral("Ajena"), QStringLiteral("2024-01-01")});
    admin2().ejecuta(alta, {904, QStringLiteral("SINCAUD2"), QStringLiteral("Propia"), QStringLiteral("2024-01-01")});
    cuentas_bd::crear(admin2(), ajena, deAjena, base2(), false);
    cuentas_bd::crear(admin2(), propia, password, base2(), false);
    // The other database's account on this machine's server, with a password of its own.
    G_Conexion.ejecuta("CREATE USER " + G_Conexion.literal(ajena) + "@'%' IDENTIFIED BY " + G_Conexion.literal(suya));

    Conexion remota = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&remota, &local, 0, true, QStringLiteral("ANA")};
    // It opens with another password than the origin's for that user: not adopted, its user named with the
    // reason and the order that frees the name.
    sinc::CuentasCopiadas copiadas;
    EXPECT_NO_THROW(copiadas = sinc::Copia_Usuarios(ctx, true));
    EXPECT_EQ(copiadas.sinCuenta,
              QStringList{QStringLiteral("SINCAJENA (cuenta ") + ajena + QStringLiteral("): La cuenta ") + ajena +
                          QStringLiteral(" no abre con la password de este usuario (DROP USER '") + ajena +
                          QStringLiteral("'@'%')")});
    EXPECT_TRUE(copiadas.adoptadas.isEmpty());
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID IN (903, 904)"), 2);
    // The other database's account opens as before, and not with the origin's password.
    Conexion suyaSigue;
    EXPECT_NO_THROW(suyaSigue.abrir(Parametros_Conexion(servidor(), {}, ajena, suya, {})));
    Conexion tomada;
    EXPECT_THROW(tomada.abrir(Parametros_Conexion(servidor(), {}, ajena, deAjena, {})), ErrorEjecucion);
    Conexion usuario;
    EXPECT_NO_THROW(usuario.abrir(Parametros_Conexion(servidor(), {}, propia, password, nombreBase())));

    // That account, holding this database's user role as the account of a database made again under the
    // same name does, is still no account of this database: a run on this machine is refused in Spanish,
    // saying what to do, before anything is asked or written (never taken for an unrestricted account).
    const QString rol = QLatin1Char('`') + cuentas_bd::rol(nombreBase(), false) + QLatin1Char('`');
    G_Conexion.ejecuta("GRANT " + rol + " TO " + G_Conexion.literal(ajena) + "@'%'");
    G_Conexion.ejecuta("SET DEFAULT ROLE " + rol + " FOR " + G_Conexion.literal(ajena) + "@'%'");
    {
        Conexion ella;
        ella.abrir(Parametros_Conexion(servidor(), {}, ajena, suya, nombreBase()));
        sinc::Ejecucion e;
        e.ctx = {&remota, &ella, 903, true, QStringLiteral("SINCAJENA")};
        sinc::Filas f(1);
        f[0].codigoElemento = QStringLiteral("RIESGOS");
        f[0].master = true;
        mensajes::limpiar();
        mensajes::responder(Boton::Aceptar);
        EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Rechazada);
        EXPECT_TRUE(mensajes::textos().value(0).startsWith(
            QStringLiteral("No se puede sincronizar: la cuenta con la que el usuario SINCAJENA ha entrado en esta "
                           "máquina no es de la base de datos de esta máquina.")))
            << mensajes::textos().join('|').toStdString();
        EXPECT_EQ(contarFilas("VELMO_SINC_EJECUCIONES", "1 = 1"), 0);
    }

    quitarCuenta(propia);
    G_Conexion.ejecuta("DROP USER IF EXISTS " + G_Conexion.literal(ajena) + "@'%'");
    for (const QString& c : {ajena, propia}) {
        admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(c) + "@'%'");
        admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {c});
    }
    admin2().ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (903, 904)");
    G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (903, 904)");
}

}  // namespace
