#include "admin/usuarios.h"
#include "admin/historico_usuarios.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/entrada_cuenta.h"
#include "datos_usuarios.h"

namespace {

using usuarios::Filas;

class UsuariosGuardar : public UsuariosBase {
protected:
    static QStringList permisos(int id)
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT ID_MENU, VALOR FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ? "
                                           "ORDER BY ID_MENU",
                                           {id});
             !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + rs.Fields(1).toString();
        return r;
    }
    static QString grants(const QString& codigo)
    {
        QStringList r;
        const Recordset g = con().consulta("SHOW GRANTS FOR " + con().literal(usuarios::cuentaDe(codigo)) + "@'%'");
        for (long i = 0; i < g.RecordCount(); ++i)
            r << g.valor(i, 0).toString();
        return r.join('\n');
    }
    // Rows of a user as "start..end cat state code", oldest first.
    static QStringList cadena(int id)
    {
        QStringList r;
        for (Recordset rs =
                 con().consulta("SELECT FECHA_INICIO, FECHA_FIN, CATEGORIA, ESTADO, CODIGO FROM USU_USUARIOS "
                                "WHERE ID = ? ORDER BY FECHA_INICIO",
                                {id});
             !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toDate().toString(Qt::ISODate) + ".." + rs.Fields(1).toDate().toString(Qt::ISODate) +
                     " " + rs.Fields(2).toString() + " " + rs.Fields(3).toString() + " " + rs.Fields(4).toString();
        return r;
    }
};

TEST_F(UsuariosGuardar, AltaGuardaHashCuentaConRolDelPerfilYSusPermisos)
{
    con().ejecuta(
        "INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES "
        "(96, 1, 'S'), (96, 100, 'L'), (96, 10000, 'N'), (96, 99999, 'S')");
    usuarios::Ficha f = ficha(901, "PRU.Ñ-X", " Cl'ave ñ ");
    f.password = f.confirmacion = f.password.trimmed();
    alta(f);

    const QString hash = hashes(901).value(0);
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_TRUE(contrasenas::verifica(contrasenas::formaDeCuenta("Cl'ave ñ"), hash));
    const QString g = grants("PRU.Ñ-X");
    EXPECT_TRUE(g.contains(cuentas_bd::rol(nombreBase(), false))) << g.toStdString();
    EXPECT_FALSE(g.contains("ALL PRIVILEGES")) << g.toStdString();
    EXPECT_FALSE(g.contains(" ON `")) << g.toStdString();  // no right of its own on any database
    EXPECT_TRUE(entra("PRU.Ñ-X", "Cl'ave ñ"));
    EXPECT_FALSE(entra("PRU.Ñ-X", "otra"));
    // The server holds a derived password, whose digest costs an Argon2id per guess: the typed password in
    // the login's form, whose digest would be a fast guess of it, does not open the account; the digest of
    // the derived one is what the administrator reads for a copy.
    const QString cuenta = usuarios::cuentaDe("PRU.Ñ-X");
    Conexion tecleada;
    EXPECT_THROW(tecleada.abrir(
                     Parametros_Conexion(servidor(), {}, cuenta, contrasenas::formaDeCuenta("Cl'ave ñ"), nombreBase())),
                 ErrorEjecucion);
    Conexion suya = conectar("PRU.Ñ-X", "Cl'ave ñ");
    EXPECT_EQ(cuentas_bd::autenticacion(con(), cuenta).digest, cuentas_bd::autenticacionPropia(suya).digest);
    // What the login opens with what the user types.
    Conexion entrada;
    EXPECT_TRUE(entrada_cuenta::abrir(
        entrada,
        Parametros_Conexion(servidor(), {}, cuenta, usuarios::passwordDeCuenta(cuenta, "Cl'ave ñ"), nombreBase()),
        contrasenas::formaDeCuenta("Cl'ave ñ")));
    EXPECT_EQ(permisos(901), (QStringList{"1S", "100L", "10000N"}));  // codes not in the menu are not copied
}

TEST_F(UsuariosGuardar, AdministradorDeLaInstalacionCreaUsuariosQueEntranYTrabajan)
{
    // As the first-run set-up makes it: the administrator role, which runs the account routines.
    cuentas_bd::crear(con(), usuarios::cuentaDe("PRUEBA"),
                      usuarios::passwordDeCuenta(usuarios::cuentaDe("PRUEBA"), "Clave1234"), nombreBase(), true);
    {
        Conexion administrador = conectar("PRUEBA", "Clave1234");
        usuarios::guardar(administrador, ficha(902, "PRUOTRO", "Otra1234"), std::nullopt, Filas::Nuevo);
    }
    ASSERT_TRUE(entra("PRUOTRO", "Otra1234"));
    {
        Conexion nuevo = conectar("PRUOTRO", "Otra1234");
        EXPECT_EQ(nuevo.consulta("SELECT COUNT(*) FROM USU_USUARIOS WHERE ID = 902").Fields(0).toInt(), 1);
        EXPECT_THROW(nuevo.ejecuta("CREATE USER 'PRU_X'@'%'"), ErrorEjecucion);
    }
    // Made an administrator by the same administrator, the user may then make accounts.
    {
        Conexion administrador = conectar("PRUEBA", "Clave1234");
        usuarios::Ficha f = ficha(902, "PRUOTRO", "");
        f.perfil = 2;
        usuarios::guardar(administrador, f, usuarios::filaVigente(con(), 902), Filas::EnSitio);
    }
    {
        // It makes accounts through the routines, never by itself.
        Conexion ascendido = conectar("PRUOTRO", "Otra1234");
        EXPECT_THROW(ascendido.ejecuta("CREATE USER 'PRU_X'@'%'"), ErrorEjecucion);
        usuarios::guardar(ascendido, ficha(903, "PRUNUEVO", "Nueva1234"), std::nullopt, Filas::Nuevo);
    }
    EXPECT_TRUE(entra("PRUNUEVO", "Nueva1234"));
    cuentas_bd::borrar(con(), usuarios::cuentaDe("PRUEBA"));
}

TEST_F(UsuariosGuardar, CambioAPerfilDeAdministradorCambiaElRolDeLaCuenta)
{
    const usuarios::FilaActual a = alta(ficha(901, "PRUEBA"));
    usuarios::Ficha f = ficha(901, "PRUEBA", "");
    f.perfil = 2;
    usuarios::guardar(con(), f, a, Filas::EnSitio);
    const QString g = grants("PRUEBA");
    EXPECT_TRUE(g.contains(cuentas_bd::rol(nombreBase(), true))) << g.toStdString();
    EXPECT_FALSE(g.contains(cuentas_bd::rol(nombreBase(), false))) << g.toStdString();
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));
}

TEST_F(UsuariosGuardar, UsuarioCorrienteNoPuedeCrearUsuarios)
{
    alta(ficha(901, "PRUEBA"));
    Conexion corriente = conectar("PRUEBA", "Clave1234");
    try {
        usuarios::guardar(corriente, ficha(902, "PRUOTRO", "MuySecreta99"), std::nullopt, Filas::Nuevo);
        ADD_FAILURE() << "an ordinary user created a user";
    } catch (const ErrorEjecucion& e) {
        EXPECT_FALSE(e.error().descripcion.contains("MuySecreta99"));
        for (const auto& p : e.error().proveedor)
            EXPECT_FALSE(p.descripcion.contains("MUYSECRETA99", Qt::CaseInsensitive));
    }
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 902"), 0);
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 902"), 0);
    EXPECT_FALSE(cuentas_bd::existe(con(), usuarios::cuentaDe("PRUOTRO")));
}

TEST_F(UsuariosGuardar, CambioDePasswordYPasswordVaciaQueLaConserva)
{
    const usuarios::FilaActual a = alta(ficha(901, "PRUEBA", "Vieja123"));
    const QStringList antes = hashes(901);
    usuarios::Ficha f = ficha(901, "PRUEBA", "");
    usuarios::guardar(con(), f, a, Filas::EnSitio);
    EXPECT_EQ(hashes(901), antes);
    EXPECT_TRUE(entra("PRUEBA", "Vieja123"));

    f.password = f.confirmacion = "Nueva2345";
    usuarios::guardar(con(), f, a, Filas::EnSitio);
    EXPECT_FALSE(entra("PRUEBA", "Vieja123"));
    EXPECT_TRUE(entra("PRUEBA", "Nueva2345"));
    EXPECT_TRUE(contrasenas::verifica(contrasenas::formaDeCuenta("Nueva2345"), hashes(901).value(0)));
}

TEST_F(UsuariosGuardar, PasswordPropiaSoloCambiaLaPassword)
{
    alta(ficha(901, "PRUEBA", "Vieja123"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 2, 'S')");
    const auto antes = con().consulta("SELECT * FROM USU_USUARIOS WHERE ID = 901").GetRows();
    {
        Conexion propia = conectar("PRUEBA", "Vieja123");
        usuarios::cambiarPasswordPropia(propia, 901, "Nueva2345");
    }
    EXPECT_FALSE(entra("PRUEBA", "Vieja123"));
    EXPECT_TRUE(entra("PRUEBA", "Nueva2345"));
    // Every column the users' view shows stays as it was; the hash, which it leaves out, is the new one, and
    // the author the server writes names the user.
    Recordset despues = con().consulta("SELECT * FROM USU_USUARIOS WHERE ID = 901");
    const auto columnas = despues.GetRows();
    ASSERT_EQ(columnas.size(), antes.size());
    const auto autor = static_cast<std::size_t>(despues.FieldIndex("GRABADO_POR"));
    for (std::size_t k = 0; k < columnas.size(); ++k) {
        if (k != autor) {
            EXPECT_EQ(columnas[k], antes[k]) << "column " << k;
        }
    }
    EXPECT_EQ(despues.Fields("GRABADO_POR").toString(), "PRUEBA");
    EXPECT_TRUE(contrasenas::verifica(contrasenas::formaDeCuenta("Nueva2345"), hashes(901).value(0)));
    EXPECT_EQ(permisos(901), QStringList{"2S"});
}

TEST_F(UsuariosGuardar, PermisosPropiosSobrevivenAUnGuardadoSinCambioDePerfil)
{
    const usuarios::FilaActual a = alta(ficha(901, "PRUEBA"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 5, 'S')");
    usuarios::Ficha f = ficha(901, "PRUEBA", "");
    f.email = "ana@example.com";
    usuarios::guardar(con(), f, a, Filas::EnSitio);
    EXPECT_EQ(permisos(901), QStringList{"5S"});

    con().ejecuta("INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES (97, 3, 'S')");
    f.perfil = 97;
    usuarios::guardar(con(), f, *usuarios::filaVigente(con(), 901), Filas::EnSitio);
    EXPECT_EQ(permisos(901), QStringList{"3S"});
}

TEST_F(UsuariosGuardar, HistoricoFechado)
{
    struct Caso {
        const char* nombre;
        QDate inicio, fin;              // the row in force
        std::optional<QDate> planeada;  // a later row from this date, to the open end
        int categoria;                  // chosen category (the rows hold 4)
        QDate vigencia;
        historico_usuarios::Decision decision;
        QStringList cadena;
    };
    const QDate d2020(2020, 1, 1), abierta(2222, 12, 31);
    const Caso casos[] = {
        {"cambio de categoria",
         d2020,
         abierta,
         std::nullopt,
         5,
         QDate(2024, 3, 1),
         historico_usuarios::Decision::NuevaFila,
         {"2020-01-01..2024-02-29 4 1 PRUEBA", "2024-03-01..2222-12-31 5 1 PRUEBA"}},
        {"fila de un dia",
         d2020,
         abierta,
         std::nullopt,
         5,
         QDate(2020, 1, 2),
         historico_usuarios::Decision::NuevaFila,
         {"2020-01-01..2020-01-01 4 1 PRUEBA", "2020-01-02..2222-12-31 5 1 PRUEBA"}},
        {"misma fecha de inicio",
         d2020,
         abierta,
         std::nullopt,
         5,
         d2020,
         historico_usuarios::Decision::EnSitio,
         {"2020-01-01..2222-12-31 5 1 PRUEBA"}},
        {"fila planeada descartada",
         d2020,
         QDate(2024, 12, 31),
         QDate(2025, 1, 1),
         5,
         QDate(2025, 3, 1),
         historico_usuarios::Decision::NuevaFila,
         {"2020-01-01..2025-02-28 4 1 PRUEBA", "2025-03-01..2222-12-31 5 1 PRUEBA"}},
        {"fecha anterior al inicio",
         d2020,
         abierta,
         std::nullopt,
         5,
         QDate(2019, 6, 1),
         historico_usuarios::Decision::FechaAnterior,
         {"2020-01-01..2222-12-31 4 1 PRUEBA"}},
        {"sin cambio de categoria",
         d2020,
         abierta,
         std::nullopt,
         4,
         QDate(2024, 3, 1),
         historico_usuarios::Decision::SinCambios,
         {"2020-01-01..2222-12-31 4 1 PRUEBA"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = 901");
        fila(901, "PRUEBA", c.inicio, c.fin, 4);
        if (c.planeada)
            con().ejecuta(
                "INSERT INTO USU_USUARIOS (ID, CODIGO, INICIALES, NIF, CATEGORIA, ESTADO, PERFIL, "
                "FECHA_INICIO, FECHA_FIN) VALUES (901, 'PRUEBA', 'I901', 'N901', 3, 1, 96, ?, ?)",
                {*c.planeada, abierta});
        const usuarios::FilaActual actual{901, "PRUEBA", 4, 1, 96, c.inicio, c.fin, {}};
        usuarios::Ficha f = ficha(901, "PRUEBA", "");
        f.categoria = c.categoria;
        f.vigencia = c.vigencia;
        const auto d = historico_usuarios::decidir(actual, f);
        EXPECT_EQ(d, c.decision);
        if (d == historico_usuarios::Decision::EnSitio || d == historico_usuarios::Decision::NuevaFila)
            usuarios::guardar(con(), f, actual,
                              d == historico_usuarios::Decision::NuevaFila ? Filas::NuevaFila : Filas::EnSitio);
        EXPECT_EQ(cadena(901), c.cadena);
    }
}

TEST_F(UsuariosGuardar, FalloAlInsertarLaNuevaFilaDejaLaCadenaComoEstaba)
{
    const QDate abierta(2222, 12, 31);
    fila(901, "PRUEBA", QDate(2020, 1, 1), QDate(2024, 12, 31), 4);
    fila(901, "PRUEBA", QDate(2025, 1, 1), abierta, 4);
    const usuarios::FilaActual actual{901, "PRUEBA", 4, 1, 96, QDate(2020, 1, 1), QDate(2024, 12, 31), {}};
    usuarios::Ficha f = ficha(901, "PRUEBA", "");
    f.categoria = 5;
    f.vigencia = QDate(2025, 3, 1);
    f.nif = QString(300, 'X');  // longer than the column: the insert fails after the history statements
    const QStringList antes = cadena(901);
    EXPECT_THROW(usuarios::guardar(con(), f, actual, Filas::NuevaFila), ErrorEjecucion);
    EXPECT_EQ(cadena(901), antes);
}

TEST_F(UsuariosGuardar, CuentaRechazadaDeshaceFilasYPermisos)
{
    const usuarios::FilaActual a = alta(ficha(901, "PRUEBA"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 5, 'S')");
    // An account of the new name already exists: the rename is refused after the rows were written.
    cuentas_bd::crear(con(), usuarios::cuentaDe("PRUNUEVO"), "x2345678", nombreBase(), false);
    usuarios::Ficha f = ficha(901, "PRUNUEVO", "");
    f.perfil = 97;
    EXPECT_THROW(usuarios::guardar(con(), f, a, Filas::EnSitio), ErrorEjecucion);
    EXPECT_EQ(cadena(901), QStringList{"2020-01-01..2222-12-31 4 1 PRUEBA"});
    EXPECT_EQ(permisos(901), QStringList{"5S"});
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));
}

TEST_F(UsuariosGuardar, CambioDeCodigoRenombraLaCuentaYAlineaLasFilas)
{
    const usuarios::FilaActual a = alta(ficha(901, "PRUEBA"));
    fila(901, "PRUEBA", QDate(2010, 1, 1), QDate(2019, 12, 31), 3);
    // The account's password is derived from its name too: the renamed account would open with none.
    usuarios::Ficha f = ficha(901, "PRUNUEVO", "");
    EXPECT_THROW(usuarios::guardar(con(), f, a, Filas::EnSitio), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND CODIGO = 'PRUEBA'"), 2);
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));
    f.password = f.confirmacion = "Nueva2345";
    usuarios::guardar(con(), f, a, Filas::EnSitio);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND CODIGO = 'PRUNUEVO'"), 2);
    EXPECT_TRUE(entra("PRUNUEVO", "Nueva2345"));
    EXPECT_FALSE(cuentas_bd::existe(con(), usuarios::cuentaDe("PRUEBA")));
}

TEST_F(UsuariosGuardar, BajaBloqueaYReactivarDesbloquea)
{
    alta(ficha(901, "PRUEBA"));
    fila(901, "PRUEBA", QDate(2010, 1, 1), QDate(2019, 12, 31), 3);
    usuarios::darDeBaja(con(), 901, "PRUEBA");
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND ESTADO <> 3"), 0);
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));

    usuarios::Ficha f = ficha(901, "PRUEBA", "");
    usuarios::guardar(con(), f, *usuarios::filaVigente(con(), 901), Filas::EnSitio);
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));
}

// Anyone guessing a user's password at the server blocks his account after the server's limit of wrong
// ones in a row. An administrator sees it on his own account and unlocks it; asking the server counts as
// no wrong password; an ordinary account may not unlock; a deactivated user's account is shown locked and
// stays so until he is made active again.
TEST_F(UsuariosGuardar, CuentaBloqueadaPorPasswordsSeVeYLaDesbloqueaUnAdministrador)
{
    usuarios::Ficha jefe = ficha(902, "PRUJEFE", "Jefe12345");
    jefe.perfil = 2;
    alta(jefe);
    alta(ficha(901, "PRUEBA", "Clave1234"));
    alta(ficha(903, "PRUOTRO", "Otra12345"));
    Conexion administrador = conectar("PRUJEFE", "Jefe12345");
    const int limite = con().consulta("SELECT @@max_password_errors").valor(0, 0).toInt();
    ASSERT_GT(limite, 1);
    ASSERT_LE(limite, 100) << "the private server limits wrong passwords";

    for (int i = 0; i + 1 < limite; ++i)
        ASSERT_FALSE(entra("PRUEBA", "mala" + QString::number(i)));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(usuarios::estadoCuenta(administrador, "PRUEBA").bloqueada());
    EXPECT_TRUE(entra("PRUEBA", "Clave1234")) << "asking counted as a wrong password";

    for (int i = 0; i < limite; ++i)
        ASSERT_FALSE(entra("PRUEBA", "mala" + QString::number(i)));
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));
    usuarios::EstadoCuenta e = usuarios::estadoCuenta(administrador, "PRUEBA");
    EXPECT_TRUE(e.porPasswords);
    EXPECT_FALSE(e.cerrada);
    EXPECT_FALSE(usuarios::estadoCuenta(administrador, "PRUOTRO").bloqueada());

    {
        Conexion otro = conectar("PRUOTRO", "Otra12345");
        EXPECT_THROW(usuarios::desbloquear(otro, 901), ErrorEjecucion);
    }
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));
    usuarios::desbloquear(administrador, 901);
    EXPECT_FALSE(usuarios::estadoCuenta(administrador, "PRUEBA").bloqueada());
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));

    usuarios::darDeBaja(con(), 901, "PRUEBA");
    e = usuarios::estadoCuenta(administrador, "PRUEBA");
    EXPECT_TRUE(e.cerrada);
    try {
        usuarios::desbloquear(administrador, 901);
        ADD_FAILURE() << "a deactivated user's account was unlocked";
    } catch (const ErrorEjecucion& x) {
        EXPECT_TRUE(x.error().descripcion.startsWith("El usuario no está activo")) << x.error().descripcion.toStdString();
    }
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));
}

TEST_F(UsuariosGuardar, EliminarQuitaFilasPermisosYCuenta)
{
    alta(ficha(901, "PRUEBA"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 5, 'S')");
    usuarios::eliminar(con(), 901, "PRUEBA");
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 0);
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 901"), 0);
    EXPECT_FALSE(cuentas_bd::existe(con(), usuarios::cuentaDe("PRUEBA")));
}

TEST_F(UsuariosGuardar, EliminarConCuentaRechazadaLoDejaTodo)
{
    alta(ficha(901, "PRUEBA"));
    alta(ficha(902, "PRUOTRO"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (902, 5, 'S')");
    Conexion corriente = conectar("PRUEBA", "Clave1234");  // may delete rows, may not drop accounts
    EXPECT_THROW(usuarios::eliminar(corriente, 902, "PRUOTRO"), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 902"), 1);
    EXPECT_EQ(permisos(902), QStringList{"5S"});
    EXPECT_TRUE(entra("PRUOTRO", "Clave1234"));
}

TEST(UsuariosProyectos, PertenenciaALaListaPorEntradaCompleta)
{
    struct Caso {
        const char* lista;
        int id;
        bool esta;
    };
    const Caso casos[] = {{"12$15$", 12, true}, {"112$", 12, false}, {"15$12$", 12, true},
                          {"120$", 12, false},  {"", 12, false},     {" 12 $", 12, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        EXPECT_EQ(usuarios::enLista(c.lista, c.id), c.esta);
    }
}

TEST_F(UsuariosGuardar, RolesEnProyectosParaEliminarYDarDeBaja)
{
    const auto proyecto = [](int id, const char* codigo, QVariant gerente, QVariant socio, QVariant jefe,
                             const char* permitidos) {
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, GERENTE, SOCIO, JEFE_EQUIPO, "
            "USUARIOS_PERMITIDOS) VALUES (?, ?, 'Desc', ?, ?, ?, ?)",
            {id, codigo, gerente, socio, jefe, permitidos});
    };
    proyecto(901, "P1", 912, QVariant(), QVariant(), "912$15$");
    proyecto(902, "P2", QVariant(), 912, QVariant(), "");
    proyecto(903, "P3", QVariant(), QVariant(), QVariant(), "1912$");
    EXPECT_EQ(usuarios::rolesEnProyectos(con(), 912), (QStringList{"P1\tDesc", "P1\tDesc", "P2\tDesc"}));
    EXPECT_TRUE(usuarios::tieneProyectosBaja(con(), 912));
    EXPECT_TRUE(usuarios::rolesEnProyectos(con(), 91).isEmpty());  // "1912$" and "912$" hold no 91
    EXPECT_FALSE(usuarios::tieneProyectosBaja(con(), 91));
    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 901");
    EXPECT_FALSE(usuarios::tieneProyectosBaja(con(), 912));  // partner only: deactivation does not warn
}

TEST_F(UsuariosGuardar, ValidacionEnOrden)
{
    alta(ficha(901, "PRUEBA"));
    struct Caso {
        const char* nombre;
        std::function<void(usuarios::Ficha&)> cambia;
        bool existente;
        std::optional<usuarios::Campo> campo;
        const char* mensaje;
    };
    using usuarios::Campo;
    const Caso casos[] = {
        {"valida", [](auto&) {}, false, std::nullopt, ""},
        {"sin id primero",
         [](auto& f) {
             f.id = 0;
             f.codigo.clear();
         },
         false, Campo::Usuario, "Se requiere ID de usuario."},
        {"codigo y password vacios",
         [](auto& f) {
             f.codigo.clear();
             f.password.clear();
         },
         false, Campo::Usuario, "Se requiere código de usuario."},
        {"dolar al final", [](auto& f) { f.codigo = "PRU$"; }, false, Campo::Usuario,
         "El código de usuario no puede contener el carácter '$'"},
        {"password nueva obligatoria", [](auto& f) { f.password = f.confirmacion = ""; }, false, Campo::Password,
         "Se requiere password de usuario."},
        {"password vacia en existente",
         [](auto& f) {
             f.id = 901;
             f.codigo = "PRUEBA";
             f.password = f.confirmacion = "";
             f.iniciales = "I901";
             f.nif = "N901";
         },
         true, std::nullopt, ""},
        {"confirmacion por mayusculas", [](auto& f) { f.confirmacion = "clave1"; }, false, Campo::Confirmar,
         "La password no coincide con el texto de confirmación"},
        {"sin categoria", [](auto& f) { f.categoria.reset(); }, false, Campo::Categoria,
         "Se requiere categoría de usuario."},
        {"iniciales de otro", [](auto& f) { f.iniciales = "I901"; }, false, Campo::Iniciales,
         "Las iniciales utilizadas ya se encuentran registradas para otro usuario."},
        {"nif de otro", [](auto& f) { f.nif = "N901"; }, false, Campo::Nif,
         "El nif/cif ya se encuentran registrado para otro usuario."},
        {"codigo de otro sin mayusculas", [](auto& f) { f.codigo = "prueba"; }, false, Campo::Password,
         "El código de usuario utilizado ya se encuentra registrado para otro usuario."},
        // A quote would reach the account statements: refused even for an existing user's new code.
        {"apostrofo en el codigo de un existente",
         [](auto& f) {
             f.id = 901;
             f.codigo = "PRUOTRO'";
             f.iniciales = "I901";
             f.nif = "N901";
         },
         true, Campo::Usuario, "El código de usuario solo puede tener letras, cifras y los signos '_', '.' y '-'."},
        // Letters whose capital the server's collation does not know: the account would reach no project.
        {"letra sin mayuscula en el servidor", [](auto& f) { f.codigo = "ꞵETA"; }, false, Campo::Usuario,
         "El código de usuario tiene letras (ꞵ) cuya mayúscula no conoce el servidor de base de datos: su cuenta "
         "no "
         "se podría relacionar con sus proyectos. Use otras letras."},
        {"otra letra sin mayuscula en el servidor", [](auto& f) { f.codigo = "ʂol"; }, false, Campo::Usuario,
         "El código de usuario tiene letras (ʂ) cuya mayúscula no conoce el servidor de base de datos: su cuenta no "
         "se podría relacionar con sus proyectos. Use otras letras."},
        {"letras que el servidor pone en mayuscula", [](auto& f) { f.codigo = "josé.ñu"; }, false, std::nullopt, ""},
        {"password corta", [](auto& f) { f.password = f.confirmacion = "Corta12"; }, false, Campo::Password,
         "La password debe tener al menos 8 caracteres."},
        // The account's password is derived from its name: a new code needs the password typed again.
        {"codigo nuevo sin password nueva",
         [](auto& f) {
             f.id = 901;
             f.codigo = "PRUNUEVO";
             f.password = f.confirmacion = "";
             f.iniciales = "I901";
             f.nif = "N901";
         },
         true, Campo::Password, "Al cambiar el código de usuario se requiere una password nueva."},
        {"mismo codigo en minusculas sin password nueva",
         [](auto& f) {
             f.id = 901;
             f.codigo = "prueba";
             f.password = f.confirmacion = "";
             f.iniciales = "I901";
             f.nif = "N901";
         },
         true, std::nullopt, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        usuarios::Ficha f = ficha(902, "PRU.Ñ-X");
        c.cambia(f);
        const auto actual = c.existente ? usuarios::filaVigente(con(), 901) : std::nullopt;
        const auto fallo = usuarios::validar(con(), f, actual);
        ASSERT_EQ(fallo.has_value(), c.campo.has_value()) << (fallo ? fallo->mensaje.toStdString() : "");
        if (fallo) {
            EXPECT_EQ(fallo->campo, *c.campo);
            EXPECT_EQ(fallo->mensaje, QString::fromUtf8(c.mensaje));
        }
    }
    // An existing user may not take another user's code.
    alta(ficha(902, "PRUOTRO"));
    usuarios::Ficha f = ficha(901, "pruotro");
    f.iniciales = "I901";
    f.nif = "N901";
    const auto fallo = usuarios::validar(con(), f, usuarios::filaVigente(con(), 901));
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->campo, usuarios::Campo::Password);
    EXPECT_EQ(fallo->mensaje, "El código de usuario utilizado ya se encuentra registrado para otro usuario.");
}

}  // namespace

namespace {
TEST_F(UsuariosBase, PasswordPropiaRehusaLaSesionDeOtro)
{
    alta(ficha(901, "PRUEBA", "Vieja123"));
    alta(ficha(902, "PRUOTRO", "Otra1234"));
    Conexion otro = conectar("PRUOTRO", "Otra1234");
    EXPECT_THROW(usuarios::cambiarPasswordPropia(otro, 901, "Nueva2345"), ErrorEjecucion);
    EXPECT_TRUE(entra("PRUEBA", "Vieja123"));
    EXPECT_TRUE(entra("PRUOTRO", "Otra1234"));
}
}  // namespace
