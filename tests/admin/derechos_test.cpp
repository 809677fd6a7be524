// The rights of the accounts the application makes, tried on the real server with the accounts themselves:
// what an ordinary user and an administrator may not do is refused by the server, and what their windows
// do still works under their roles.
#include "admin/permisos.h"
#include "admin/usuarios.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/identificadores.h"
#include "datos_usuarios.h"

namespace {

using usuarios::Filas;

class Derechos : public UsuariosBase {
protected:
    void SetUp() override
    {
        UsuariosBase::SetUp();
        for (const char* c : kAjenas)
            quitarCuenta(c);
    }
    void TearDown() override
    {
        for (const char* c : kAjenas)
            quitarCuenta(c);
        con().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA LIKE 'AJENO%'");
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID >= 900000");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID >= 900000");
        UsuariosBase::TearDown();
    }
    // A user of an ordinary profile, and an administrator (profile 2), each with an account of its own. The
    // user's menu rights open the clients' window: his saves of clients are those the counters hand out.
    static void usuarioYAdministrador()
    {
        alta(ficha(901, "PRUUSU", "Usu12345"));
        con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 40100, 'S')");
        usuarios::Ficha a = ficha(902, "PRUADM", "Adm12345");
        a.perfil = 2;
        alta(a);
    }
    // `sql` sent by `u` is refused by the server with a message that says `motivo`.
    static void rechazada(Conexion& u, const QString& sql, const QString& motivo)
    {
        SCOPED_TRACE(sql.toStdString());
        try {
            u.ejecuta(sql);
            ADD_FAILURE() << "the server took it";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains(motivo)) << e.error().descripcion.toStdString();
        }
        u.limpiarErrores();
    }
    // The identifier counters named, as they were, set back when it goes (a counter not kept is removed).
    struct ContadoresGuardados {
        QVector<QPair<QString, QVariant>> contadores;
        explicit ContadoresGuardados(std::initializer_list<const char*> ambitos)
        {
            for (const char* ambito : ambitos) {
                const Recordset r =
                    G_Conexion.consulta("SELECT ULTIMO FROM VELMO_CONTADORES_ID WHERE AMBITO = ?", {ambito});
                contadores.append({ambito, r.RecordCount() > 0 ? r.valor(0, 0) : QVariant()});
            }
        }
        ~ContadoresGuardados()
        {
            for (const auto& [ambito, valor] : contadores) {
                if (valor.isNull())
                    G_Conexion.ejecuta("DELETE FROM VELMO_CONTADORES_ID WHERE AMBITO = ?", {ambito});
                else
                    G_Conexion.ejecuta("UPDATE VELMO_CONTADORES_ID SET ULTIMO = ? WHERE AMBITO = ?", {valor, ambito});
            }
        }
    };
    // Accounts of the server that the application did not make.
    static constexpr const char* kAjenas[] = {"AJENO$1", "AJENOG$2"};
    static bool entraCuenta(const QString& cuenta, const QString& password)
    {
        try {
            Conexion c;
            c.abrir(Parametros_Conexion(servidor(), {}, cuenta, password, {}));
            return true;
        } catch (const ErrorEjecucion&) {
            return false;
        }
    }
    // Takes with `u` runs of `ambito` as large as the server lets it, again and again (the largest request
    // of the identifier routine first, then halves), until a single identifier is refused; every refusal
    // says why. Returns the runs taken.
    static QVector<QPair<long long, long long>> tomaTodoLoQueDeje(Conexion& u, const QString& ambito)
    {
        QVector<QPair<long long, long long>> tomados;
        int llamadas = 0;
        for (long long n = 50000000; n >= 1 && llamadas < 400; ++llamadas) {
            try {
                const long long ultimo =
                    u.consulta("CALL VELMO_RESERVA_IDS(?, 1, ?)", {ambito, n}).valor(0, 0).toLongLong();
                tomados.append({ultimo - n + 1, ultimo});
            } catch (const ErrorEjecucion& e) {
                const QString texto = e.error().descripcion;
                EXPECT_TRUE(texto.contains("No quedan identificadores") || texto.contains("demasiados números"))
                    << texto.toStdString();
                u.limpiarErrores();
                n /= 2;
            }
        }
        EXPECT_LT(llamadas, 400);
        return tomados;
    }
    static long long cuantos(const QVector<QPair<long long, long long>>& runs)
    {
        long long n = 0;
        for (const auto& [desde, hasta] : runs)
            n += hasta - desde + 1;
        return n;
    }
    static bool enAlguna(const QVector<QPair<long long, long long>>& runs, long long id)
    {
        return std::any_of(runs.begin(), runs.end(), [&](const auto& r) { return id >= r.first && id <= r.second; });
    }
};

TEST_F(Derechos, UsuarioCorrienteNoCambiaSeguridadMenusSqlNiEsquema)
{
    usuarioYAdministrador();
    Conexion u = conectar("PRUUSU", "Usu12345");
    const QString base = nombreBase();
    const QString rolAdmin = cuentas_bd::rol(base, true);
    const QString rechazadas[] = {
        "UPDATE USU_USUARIOS SET PERFIL = 2 WHERE ID = 901",
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 1, 'S')",
        "UPDATE USU_PERFILES_MENUS SET VALOR = 'S' WHERE 1 = 0",
        "DELETE FROM USU_PERFILES WHERE 1 = 0",
        "UPDATE APP_SQLS SET SENTENCIA_SQL = 'SELECT 1' WHERE 1 = 0",
        "INSERT INTO APP_MENUS (CODIGO) VALUES (99999)",
        "UPDATE VELMO_PARAMETROS SET VALOR = VALOR WHERE 1 = 0",
        "INSERT INTO VELMO_CUENTAS (CUENTA) VALUES ('PRUOTRO$1')",
        "SELECT * FROM VELMO_CUENTAS",
        "CREATE TABLE PRU_NUEVA (A INT)",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_COLUMNA INT",
        "CREATE INDEX PRU_INDICE ON USU_CLIENTES (ID)",
        "TRUNCATE TABLE USU_CLIENTES",
        "DROP TABLE USU_CLIENTES",
        "DROP DATABASE `" + base + "`",
        "CREATE PROCEDURE PRU_RUTINA() SELECT 1",
        "CREATE VIEW PRU_VISTA AS SELECT 1",
        "CREATE TRIGGER PRU_DISPARADOR BEFORE INSERT ON USU_CLIENTES FOR EACH ROW SET NEW.ID = NEW.ID",
        "CALL VELMO_CUENTA_CREAR('PRUOTRO$1', 'x', 1)",
        "CALL VELMO_CUENTA_PASSWORD('PRUADM$1', 'x')",
        "CALL VELMO_INSTALA_DERECHOS()",
        "SET ROLE " + u.literal(rolAdmin),
        "CREATE USER 'PRUOTRO$1'@'%'",
        // What every login reads: a stop message or a critical pending update would lock everyone out.
        "INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, ACCION) VALUES ('PRU', 'Aviso', 'DETENER_TODOS')",
        "UPDATE usu_mensajes SET ACCION = 'DETENER_TODOS' WHERE 1 = 0",
        "INSERT INTO APP_ACTUALIZA_MENUS (DESCRIPCION, OBLIGATORIO) VALUES ('Aviso', 2)",
        "DELETE FROM APP_ACTUALIZA_MENUS WHERE 1 = 0",
        // The identifier counters: set past every identifier, a table's saves would fail for everyone.
        "INSERT INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES ('USU_CLIENTES_PRU', 2147483647)",
        "UPDATE VELMO_CONTADORES_ID SET ULTIMO = 2147483647 WHERE 1 = 0",
        "DELETE FROM VELMO_CONTADORES_ID WHERE 1 = 0",
        "DELETE FROM VELMO_RESERVAS_ID WHERE 1 = 0",
        "INSERT INTO VELMO_RESERVAS_ID (AMBITO, CONEXION, DESDE, HASTA, CUENTA, MOMENTO) "
        "VALUES ('USU_CLIENTES', 1, 1, 2147483647, 'PRU', NOW())",
        "SELECT VELMO_TOMA_IDS('USU_CLIENTES', 1, 1)",
        "CALL VELMO_RESERVA_IDS('USU_CLIENTES', 1, 0)",
        "CALL VELMO_RESERVA_IDS('USU_CLIENTES', 1, 2147483647)",
        "CALL VELMO_RESERVA_IDS('USU_CLIENTES'' OR ''1', 2, 1)",
        "CALL VELMO_RESERVA_IDS('USU_CLIENTES#1 OR 1', 2, 1)",
        "CALL VELMO_HUECO_IDS('USU_CLIENTES', 'USU_CLIENTES', 'ID', '', 1, 2, 1, 0, 'DO 1')",
        // The share of each counter an account holds: set to 0, the bound on it would not hold.
        "UPDATE VELMO_RESERVAS_CUENTA SET TOMADOS = 0 WHERE 1 = 0",
        "DELETE FROM VELMO_RESERVAS_CUENTA WHERE 1 = 0",
        "CALL VELMO_LIMITE_CUENTA('USU_CLIENTES', 'PRUUSU$1', 1, 2147483647)",
        "CALL VELMO_HUECO_CONTADOR('PRU_SIN_TABLA', 1)",
        // What the program ships to steer windows and imports: the look of controls, the import layouts.
        "UPDATE APP_PROPIEDADES SET VALOR = VALOR WHERE 1 = 0",
        "INSERT INTO APP_MODELOS_IMPORTADOS_CAB (CODIGO_MODULO, TABLA_DESTINO) VALUES ('PRU', 'USU_USUARIOS')",
        "UPDATE APP_MODELOS_IMPORTADOS_DET SET CAMPO_DESTINO = 'PERFIL' WHERE 1 = 0",
        // No account of a user reads the stored password hashes.
        "SELECT PASSWORD FROM USU_USUARIOS",
        "SELECT COUNT(*) FROM USU_USUARIOS WHERE PASSWORD LIKE '$argon2%'",
        // The tables behind the views are nobody's to read.
        "SELECT * FROM `" + base + "_datos`.USU_CLIENTES",
    };
    for (const QString& sql : rechazadas) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(u.ejecuta(sql), ErrorEjecucion);
        u.limpiarErrores();
    }
    EXPECT_EQ(usuarios::filaVigente(con(), 901)->perfil, UsuariosBase::kPerfil);
    // Nor sees them listed: the server's catalogue shows the user no table of the companion database.
    EXPECT_EQ(u.consulta("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?", {base + "_datos"})
                  .valor(0, 0)
                  .toInt(),
              0);
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 901 AND ID_MENU = 1"), 0);

    // What the user's windows do: read the security tables, write data rows with their own ids.
    EXPECT_GT(u.consulta("SELECT COUNT(*) FROM USU_USUARIOS").valor(0, 0).toInt(), 0);
    EXPECT_GT(u.consulta("SELECT COUNT(*) FROM APP_MENUS").valor(0, 0).toInt(), 0);
    const int id = identificadores::siguienteId(u, "USU_CLIENTES", {}, true);
    EXPECT_GT(id, 0);
    u.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (?, 'PRU', 'Prueba')", {900000 + id % 1000});
    EXPECT_EQ(u.ejecuta("DELETE FROM USU_CLIENTES WHERE ID >= 900000"), 1);

    // The own password: account and stored hash together, with the user role only.
    usuarios::cambiarPasswordPropia(u, 901, "Nueva9876");
    EXPECT_TRUE(entra("PRUUSU", "Nueva9876"));
    EXPECT_FALSE(entra("PRUUSU", "Usu12345"));
    EXPECT_TRUE(contrasenas::verificaDeUsuario("Nueva9876", hashes(901).value(0)));
    // ... and never another user's, whatever the call names.
    EXPECT_THROW(usuarios::cambiarPasswordPropia(u, 902, "Robada123"), ErrorEjecucion);
    EXPECT_TRUE(entra("PRUADM", "Adm12345"));
}

// Clients and auditors, with their addresses, contacts, offices, communications and logos, are changed only
// by the users whose menu rights open the windows that keep them: an auditor of the shipped profile, which
// holds none of them, cannot add, change or delete them with his own account; given the clients' window he
// changes the clients and still not the auditors.
TEST_F(Derechos, ClientesYAuditoresSoloConSusVentanas)
{
    usuarios::Ficha f = ficha(901, "PRUUSU", "Usu12345");
    f.perfil = 6;  // the shipped AUDITOR
    alta(f);
    con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (900001, 'PRUCLI', 'Cliente')");
    con().ejecuta("INSERT INTO USU_CLIENTES_DIRECCIONES (ID, ORDEN, DOMICILIO) VALUES (900001, 1, 'Calle')");
    con().ejecuta("INSERT INTO USU_CLIENTES_CONTACTOS (ID, ORDEN, CONTACTO) VALUES (900001, 1, 'Ana')");
    con().ejecuta("INSERT INTO USU_AUDITORES (ID, CODIGO, NOMBRE) VALUES (900002, 'PRUAUD', 'Auditor')");
    for (const char* t : {"USU_AUDITORES_DIRECCIONES", "USU_AUDITORES_COMUNICACIONES", "USU_AUDITORES_OFICINAS"})
        con().ejecuta(QStringLiteral("INSERT INTO %1 (ID, ORDEN, DOMICILIO) VALUES (900002, 1, 'Calle')").arg(t));
    con().ejecuta("INSERT INTO USU_AUDITORES_LOGOTIPOS (ID, TIPO_PLANTILLA, FORMATO) VALUES (900002, 1, 'PNG')");

    struct Caso {
        const char* tabla;
        QString alta, cambio, baja;
        bool conClientes;  // what the server lets the user do once he holds the clients' window
    };
    const auto hija = [](const char* tabla, int id, const char* columna) {
        return Caso{tabla,
                    QStringLiteral("INSERT INTO %1 (ID, ORDEN, %2) VALUES (%3, 2, 'X')").arg(tabla, columna).arg(id),
                    QStringLiteral("UPDATE %1 SET %2 = 'Y' WHERE ID = %3").arg(tabla, columna).arg(id),
                    QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(tabla).arg(id), id == 900001};
    };
    const Caso casos[] = {
        {"USU_CLIENTES", "INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (900003, 'PRUCLI2', 'Otro')",
         "UPDATE USU_CLIENTES SET NOMBRE = 'Cambiado' WHERE ID = 900001", "DELETE FROM USU_CLIENTES WHERE ID = 900001",
         true},
        hija("USU_CLIENTES_DIRECCIONES", 900001, "DOMICILIO"),
        hija("USU_CLIENTES_CONTACTOS", 900001, "CONTACTO"),
        {"USU_AUDITORES", "INSERT INTO USU_AUDITORES (ID, CODIGO, NOMBRE) VALUES (900004, 'PRUAUD2', 'Otro')",
         "UPDATE USU_AUDITORES SET NOMBRE = 'Cambiado' WHERE ID = 900002",
         "DELETE FROM USU_AUDITORES WHERE ID = 900002", false},
        hija("USU_AUDITORES_DIRECCIONES", 900002, "DOMICILIO"),
        hija("USU_AUDITORES_COMUNICACIONES", 900002, "DOMICILIO"),
        hija("USU_AUDITORES_OFICINAS", 900002, "DOMICILIO"),
        {"USU_AUDITORES_LOGOTIPOS",
         "INSERT INTO USU_AUDITORES_LOGOTIPOS (ID, TIPO_PLANTILLA, FORMATO) VALUES (900002, 2, 'PNG')",
         "UPDATE USU_AUDITORES_LOGOTIPOS SET FORMATO = 'JPG' WHERE ID = 900002",
         "DELETE FROM USU_AUDITORES_LOGOTIPOS WHERE ID = 900002", false},
    };
    const QString motivo = QStringLiteral("Su perfil no tiene permiso");
    {
        Conexion u = conectar("PRUUSU", "Usu12345");
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.tabla);
            EXPECT_GT(u.consulta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabla)).valor(0, 0).toInt(), 0);
            for (const QString& sql : {c.alta, c.cambio, c.baja})
                rechazada(u, sql, motivo);
        }
    }
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 900001 AND NOMBRE = 'Cliente'"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES_CONTACTOS", "ID = 900001"), 1);
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 900002"), 1);

    // Given the clients' window, at his next session.
    con().ejecuta("UPDATE USU_USUARIOS_MENUS SET VALOR = 'S' WHERE ID_USUARIO = 901 AND ID_MENU = 40100");
    Conexion u = conectar("PRUUSU", "Usu12345");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        if (c.conClientes) {
            EXPECT_EQ(u.ejecuta(c.cambio), 1);
        } else {
            rechazada(u, c.cambio, motivo);
        }
    }
    EXPECT_EQ(u.ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 900001"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES_CONTACTOS", "ID = 900001"), 0);
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 900002 AND NOMBRE = 'Auditor'"), 1);
}

// A floor past the table's own rows, asked for by a user by hand, does not move a counter for everyone:
// the server holds it to what the rows of the counter's table and scope give.
TEST_F(Derechos, ContadorEmpujadoPorUnUsuarioNoPasaDeSusFilas)
{
    usuarioYAdministrador();
    struct Limpieza {
        ~Limpieza() { G_Conexion.ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = 7601"); }
    } limpieza;
    // A project of the user's team: a project's own counters are his team's only.
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7601, 'PRUCONT', 901, '901')");
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO) VALUES (41, 7601)");
    Conexion u = conectar("PRUUSU", "Usu12345");
    struct Caso {
        const char* ambito;
        const char* maximo;  // the scope's own largest identifier plus one, as the table holds it
    };
    const Caso casos[] = {
        {"USU_CLIENTES", "SELECT COALESCE(MAX(ID), 0) + 1 FROM USU_CLIENTES WHERE ID < 2000000"},
        {"USU_CLIENTES*", "SELECT GREATEST(COALESCE(MAX(ID), 0) + 1, 2000000) FROM USU_CLIENTES"},
        {"PRO_FICHEROS#7601", "SELECT COALESCE(MAX(ID), 0) + 1 FROM PRO_FICHEROS WHERE ID_PROYECTO = 7601"},
        {"PRO_CON_DATOS_ASIENTOS#7601",
         "SELECT COALESCE(MAX(ID), 0) + 1 FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 7601"},
        {"USU_USUARIO_MENU_PROYECTO", "SELECT COALESCE(MAX(ID_PROYECTO), 0) + 1 FROM USU_USUARIO_MENU_PROYECTO"},
        {"PRU_SIN_TABLA#7601", "SELECT 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ambito);
        const long long antes =
            con()
                .consulta("SELECT COALESCE(MAX(ULTIMO), 0) FROM VELMO_CONTADORES_ID WHERE AMBITO = ?", {c.ambito})
                .valor(0, 0)
                .toLongLong();
        const long long maximo = con().consulta(c.maximo).valor(0, 0).toLongLong();
        for (const long long suelo : {2147483000LL, 1999999LL}) {
            const long long ultimo =
                u.consulta("CALL VELMO_RESERVA_IDS(?, ?, 1)", {c.ambito, suelo}).valor(0, 0).toLongLong();
            EXPECT_LE(ultimo, std::max(antes + 2, maximo + 1));
        }
    }
    // The floor the rows do give is taken, as the program asks it: never an identifier the table holds.
    EXPECT_GE(u.consulta("CALL VELMO_RESERVA_IDS('PRO_FICHEROS#7601', 42, 1)").valor(0, 0).toLongLong(), 42);
    EXPECT_GT(identificadores::siguienteId(u, "PRO_FICHEROS", "7601", true), 41);
    EXPECT_LT(identificadores::siguienteId(u, "USU_CLIENTES", {}, true), 2000000);
}

// A project's journal lines above its counter (a version a synchronisation copied in keeps the other
// database's identifiers) are passed whole by every account's run, an ordinary user's too: a version's
// former lines are told from a later load's by their identifiers, so a load given identifiers between
// them would be hidden by them.
TEST_F(Derechos, DiarioDaIdentificadoresPorEncimaDeTodasSusLineas)
{
    usuarioYAdministrador();
    const ContadoresGuardados guardados{"PRO_CON_DATOS_ASIENTOS#7603"};
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 7603");
            G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 7603");
        }
    } limpieza;
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7603, 'PRUDIAR', 901, '901')");
    con().ejecuta("REPLACE INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES ('PRO_CON_DATOS_ASIENTOS#7603', 100)");
    // the largest line is neither in the last year nor in the last version of its year
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION) "
                  "SELECT seq, 7603, 2024, 1 FROM seq_5000_to_5009 UNION ALL "
                  "SELECT seq, 7603, 2024, 2 FROM seq_4000_to_4009 UNION ALL "
                  "SELECT seq, 7603, 2025, 1 FROM seq_90_to_99");
    Conexion u = conectar("PRUUSU", "Usu12345");
    EXPECT_EQ(identificadores::reservaRango(u, "PRO_CON_DATOS_ASIENTOS", "7603", true, 10), 5010);
    // the counter goes on from there
    EXPECT_EQ(identificadores::siguienteId(u, "PRO_CON_DATOS_ASIENTOS", "7603", true), 5020);
    // a line written meanwhile above the counter is passed too
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION) VALUES (6000, 7603, 2023, 4)");
    EXPECT_EQ(identificadores::reservaRango(u, "PRO_CON_DATOS_ASIENTOS", "7603", true, 5), 6001);
}

// Rows a user stores by hand with their own identifiers, at the end of the lower band or of the whole
// range, do not use a table's identifiers up for everyone: the program's allocations for that user go on
// from the counter and step over those rows only where they are in the way; past the end, they come from
// the free runs below.
TEST_F(Derechos, FilasGuardadasAManoNoAgotanLosIdentificadores)
{
    usuarioYAdministrador();
    const ContadoresGuardados guardados{"USU_CLIENTES", "USU_CLIENTES*"};
    // Each counter as a long-lived installation would have it (the rows of the test sit above 900,000).
    for (const auto& [ambito, valor] : {std::pair{"USU_CLIENTES", 900000LL}, std::pair{"USU_CLIENTES*", 2147482000LL}})
        con().ejecuta("REPLACE INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES (?, ?)", {ambito, valor});
    Conexion u = conectar("PRUUSU", "Usu12345");
    const auto guarda = [&](long long id) {
        u.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (?, CONCAT('PRU', ?), 'Prueba')", {id, id});
    };
    struct Caso {
        const char* que;
        long long aMano;  // a row the user stores first with this identifier, 0 for none
        bool conLimite;   // below the 2,000,000 band, or from it up
        int cantidad;
        long long esperado;  // the first identifier handed out, 0 for any run the table leaves free
    };
    const Caso casos[] = {
        {"a row at the end of the lower band", 1999990, true, 1, 900001},
        {"a range below it", 0, true, 100, 900002},
        {"a row in the way of the next range", 900200, true, 300, 900201},
        {"the lower band goes on after it", 0, true, 1, 900501},
        {"a row near the end of the range", 2147483000, false, 500, 2147482001},
        {"a range that does not fit before it goes past it", 0, false, 600, 2147483001},
        {"what is left at the end is still handed out", 0, false, 47, 2147483601},
        {"a range past the end comes from a free run below", 0, false, 48, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        if (c.aMano != 0)
            guarda(c.aMano);
        const int primero = identificadores::reservaRango(u, "USU_CLIENTES", {}, c.conLimite, c.cantidad);
        if (c.esperado != 0)
            EXPECT_EQ(primero, c.esperado);
        else
            EXPECT_LT(primero, 2147482001);
        // The range is free: the user's saves of it go through.
        guarda(primero);
        if (c.cantidad > 1)
            guarda(primero + c.cantidad - 1LL);
    }
}

// A user who takes every identifier a table's counter gives and never stores them (the maximal request of
// the identifier routine, again and again, then smaller ones until nothing more is given) holds a bounded
// share while the session lives: a quarter of the lower band, 500,000,000 of the whole range. Nobody else
// gets any of it, and the others' saves go on meanwhile; once that session has ended, the same account
// takes as much again. A row stored by hand at the very end of the range does not stop an administrator's
// saves either.
TEST_F(Derechos, ReservasSinUsarNoAgotanLosIdentificadores)
{
    usuarioYAdministrador();
    alta(ficha(903, "PRUOTR", "Otr12345"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (903, 40100, 'S')");
    const ContadoresGuardados guardados{"USU_CLIENTES", "USU_CLIENTES*"};
    // A row from 2,000,000 up: the allocations without the bound take the upper numbers.
    con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (2000000, 'PRUALTO', 'Prueba')");
    struct Caso {
        const char* que;
        const char* ambito;
        bool conLimite;
        long long tope;  // what one account's live sessions may hold of the counter
    };
    const Caso casos[] = {
        {"the lower band", "USU_CLIENTES", true, 500000},
        {"the whole range", "USU_CLIENTES*", false, 500000000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        {
            Conexion u = conectar("PRUUSU", "Usu12345");
            const auto tomados = tomaTodoLoQueDeje(u, c.ambito);
            ASSERT_FALSE(tomados.isEmpty());
            // The share counts what the table does not hold (the runs may span rows stored before).
            long long sinFila = cuantos(tomados);
            for (const auto& [desde, hasta] : tomados)
                sinFila -= con()
                               .consulta("SELECT COUNT(*) FROM USU_CLIENTES WHERE ID BETWEEN ? AND ?", {desde, hasta})
                               .valor(0, 0)
                               .toLongLong();
            EXPECT_LE(sinFila, c.tope);
            EXPECT_GT(sinFila, c.tope / 2);
            // While that session lives, nothing it holds is handed out, and another user's save goes through.
            Conexion otro = conectar("PRUOTR", "Otr12345");
            const int id = identificadores::siguienteId(otro, "USU_CLIENTES", {}, c.conLimite);
            EXPECT_FALSE(enAlguna(tomados, id)) << id;
            EXPECT_EQ(c.conLimite, id < 2000000) << id;
            otro.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (?, 'PRUOTR', 'Prueba')", {id});
            ASSERT_TRUE(cierraYEsperaFin(u));
        }
        // The session has ended: what it held no longer counts for its account, which takes as much again.
        Conexion u = conectar("PRUUSU", "Usu12345");
        EXPECT_GT(cuantos(tomaTodoLoQueDeje(u, c.ambito)), c.tope / 2);
        // So does a bulk load's range of another user.
        Conexion otro = conectar("PRUOTR", "Otr12345");
        const int primero = identificadores::reservaRango(otro, "USU_CLIENTES", {}, c.conLimite, 1000);
        otro.ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (?, 'PRUOTR1', 'Prueba'), "
            "(?, 'PRUOTR2', 'Prueba')",
            {primero, primero + 999});
        otro.ejecuta("DELETE FROM USU_CLIENTES WHERE CODIGO LIKE 'PRUOTR%'");
    }
    // A row a user stores at the very end of the range: an administrator's save still gets an identifier.
    Conexion u = conectar("PRUUSU", "Usu12345");
    u.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (2147483647, 'PRUFIN', 'Prueba')");
    Conexion a = conectar("PRUADM", "Adm12345");
    const int id = identificadores::siguienteId(a, "USU_CLIENTES", {}, false);
    EXPECT_GE(id, 2000000);
    a.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE) VALUES (?, 'PRUADM', 'Prueba')", {id});
    EXPECT_EQ(a.ejecuta("DELETE FROM USU_CLIENTES WHERE CODIGO IN ('PRUADM', 'PRUFIN', 'PRUALTO')"), 3);
}

// The largest request the program makes (a bulk import's run for a whole file, at most 50,000,000
// identifiers) is given to an ordinary user, twice in one session.
TEST_F(Derechos, LaMayorPeticionDelProgramaSeDaAUnUsuario)
{
    usuarioYAdministrador();
    const ContadoresGuardados guardados{"USU_CLIENTES*"};
    Conexion u = conectar("PRUUSU", "Usu12345");
    const int primero = identificadores::reservaRango(u, "USU_CLIENTES", {}, false, 50000000);
    const int segundo = identificadores::reservaRango(u, "USU_CLIENTES", {}, false, 50000000);
    EXPECT_GE(primero, 2000000);
    EXPECT_TRUE(segundo >= primero + 50000000 || segundo + 50000000 <= primero) << primero << " " << segundo;
}

// What an ordinary user's sessions took and stored does not count in their share of a counter (500,000 of
// a per-project counter below the band here): a session that stores the runs it takes goes on past the
// share; one that leaves most of a run unused is refused the next run that would pass it, with a message
// that says what to do, and is given it again once it stores them.
TEST_F(Derechos, LoGuardadoNoCuentaEnLaParteDeUnUsuario)
{
    usuarioYAdministrador();
    const ContadoresGuardados guardados{"PRO_FICHEROS#7603"};
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7603, 'PRUCONT', 901, '901')");
    struct Limpieza {
        ~Limpieza() { G_Conexion.ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = 7603"); }
    } limpieza;
    Conexion u = conectar("PRUUSU", "Usu12345");
    // The rows of a run, stored as a load would store them (the sequence tables are the administrator's).
    const auto guarda = [&](long long desde, long long hasta) {
        con().ejecuta(QString("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO) SELECT SEQ, 7603 FROM seq_%1_to_%2")
                          .arg(desde)
                          .arg(hasta));
    };
    const auto toma = [&] { return identificadores::reservaRango(u, "PRO_FICHEROS", "7603", true, 260000); };
    const int primero = toma();
    guarda(primero, primero + 259999);
    // The first run is stored whole: the second is given, and only its ends are stored.
    const int segundo = toma();
    guarda(segundo, segundo);
    guarda(segundo + 259999, segundo + 259999);
    try {
        toma();
        ADD_FAILURE() << "a third run was given";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.contains("demasiados números")) << e.error().descripcion.toStdString();
    }
    u.limpiarErrores();
    guarda(segundo + 1, segundo + 259998);
    const int tercero = toma();
    EXPECT_GT(tercero, segundo + 259999);
}

// A counter that names no table (the numbers of the task identifiers, one counter per project), at the
// end of its range: a user's sessions that take all the numbers they can hold 500,000 of them among them,
// the account's second session included; another user's task is numbered meanwhile with none of those,
// and saved. Once the first session has ended, the account's other session is served again.
TEST_F(Derechos, ContadorSinTablaAlFinalSigueNumerando)
{
    usuarioYAdministrador();
    alta(ficha(903, "PRUOTR", "Otr12345"));
    const QString ambito = "PRO_TAREAS#7602";
    const ContadoresGuardados guardados{"PRO_TAREAS#7602"};
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = 7602");
            G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 7602");
        }
    } limpieza;
    // The other user saves his task in a project of his team, which the first user is in too (a project's
    // own counters are its team's only).
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7602, 'PRUTAREAS', 903, '901')");
    con().ejecuta("REPLACE INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES (?, 2147483600)", {ambito});
    Conexion segunda = conectar("PRUUSU", "Usu12345");
    QVector<QPair<long long, long long>> tomados;
    {
        Conexion u = conectar("PRUUSU", "Usu12345");
        tomados = tomaTodoLoQueDeje(u, ambito);
        EXPECT_EQ(cuantos(tomados), 500000);
        // The account's other session gets nothing more while this one lives.
        try {
            identificadores::siguienteNumero(segunda, ambito);
            ADD_FAILURE() << "the second session got a number";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains("demasiados números")) << e.error().descripcion.toStdString();
        }
        segunda.limpiarErrores();
        Conexion otro = conectar("PRUOTR", "Otr12345");
        const long long n = identificadores::siguienteNumero(otro, ambito);
        EXPECT_FALSE(enAlguna(tomados, n)) << n;
        otro.ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID) VALUES (7602, ?)", {"TAR_PRUEBA-" + QString::number(n)});
        ASSERT_TRUE(cierraYEsperaFin(u));
    }
    const long long n = identificadores::siguienteNumero(segunda, ambito);
    EXPECT_GE(n, 1);
    Conexion otro = conectar("PRUOTR", "Otr12345");
    const long long m = identificadores::siguienteNumero(otro, ambito);
    EXPECT_NE(n, m);
    otro.ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID) VALUES (7602, ?)", {"TAR_PRUEBA-" + QString::number(m)});
}

// Who belongs to a project, and what they may do in it, change only for users whose menu rights give them
// the projects' windows; a member may take into the project only the project entries they hold.
TEST_F(Derechos, EquipoYPermisosDeProyectoSoloConLaVentanaDeProyectos)
{
    usuarioYAdministrador();
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = 7601");
            G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 7601");
            G_Conexion.ejecuta("DELETE FROM APP_MENUS WHERE CODIGO = 99901");
        }
    } limpieza;
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7601, 'PRUEQ', 902, '902')");
    con().ejecuta(
        "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE, PROYECTO) VALUES (99901, 'Pru', 2, 100, 1)");
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 99901, 'S')");
    con().ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (902, 99901, 7601)");
    Conexion u = conectar("PRUUSU", "Usu12345");
    const auto rechaza = [&](const QString& sql) { rechazada(u, sql, "no tiene permiso para cambiar el equipo"); };
    for (const char* sql : {
             "UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '902$901' WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS_TIPO = '2' WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET SOCIO = 901 WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET GERENTE = 901 WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET JEFE_EQUIPO = 901 WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET ID = 7602 WHERE ID = 7601",
             "DELETE FROM USU_PROYECTOS WHERE ID = 7601",
             // Not a member: not even the entries the user holds.
             "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (901, 99901, 7601)",
             "DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = 7601",
             "UPDATE USU_USUARIO_MENU_PROYECTO SET ID_USUARIO = 901 WHERE ID_PROYECTO = 7601",
         })
        rechaza(sql);
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 7601 AND SOCIO = 902 AND USUARIOS_PERMITIDOS = '902'"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_PROYECTO = 7601 AND ID_USUARIO = 902"), 1);
    // Nor anything else of a project of another team.
    rechazada(u, "UPDATE USU_PROYECTOS SET DESCRIPCION = 'Otra' WHERE ID = 7601", "no pertenece al equipo");
    rechazada(u, "UPDATE USU_PROYECTOS SET MEMO1 = 'Otra', CLIENTE = 1 WHERE ID = 7601", "no pertenece al equipo");

    // A member takes the project entries they hold, and only those, only for themselves.
    con().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '902$901' WHERE ID = 7601");
    EXPECT_EQ(u.ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) "
                        "VALUES (901, 99901, 7601)"),
              1);
    rechaza("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (901, 10000, 7601)");
    rechaza("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (903, 99901, 7601)");

    // The project window's right opens the team.
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10002, 'S')");
    EXPECT_EQ(u.ejecuta("UPDATE USU_PROYECTOS SET JEFE_EQUIPO = 901 WHERE ID = 7601"), 1);
    EXPECT_EQ(u.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = 7601 AND ID_USUARIO = 902"), 1);
}

// Holding the projects' windows is not enough to join a team: one statement that adds the user to another
// team's project, or deletes it, is refused; the user's own new project he fills in himself, and the
// deletion of his project unhooks the projects of other teams that hung from it.
TEST_F(Derechos, NadieEntraEnUnEquipoAjeno)
{
    usuarioYAdministrador();
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO BETWEEN 7601 AND 7604");
            G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID BETWEEN 7601 AND 7604");
        }
    } limpieza;
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES (7601, 'PRUEQ', 902, '902')");
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 10001, 'S'), "
                  "(901, 10002, 'S')");
    Conexion u = conectar("PRUUSU", "Usu12345");
    for (const char* sql : {
             "UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = CONCAT(USUARIOS_PERMITIDOS, '$901') WHERE ID = 7601",
             "UPDATE USU_PROYECTOS SET SOCIO = 901 WHERE ID = 7601",
             "DELETE FROM USU_PROYECTOS WHERE ID = 7601",
             "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (901, 10002, 7601)",
         })
        rechazada(u, sql, "no");
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 7601 AND SOCIO = 902 AND USUARIOS_PERMITIDOS = '902'"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_PROYECTO = 7601"), 0);

    // His own new project: he sets its team and rights after making it.
    EXPECT_EQ(u.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (7603, 'PRUPROPIO')"), 1);
    EXPECT_EQ(u.ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '901' WHERE ID = 7603"), 1);
    // It keeps its number: under another one it would take what another project left.
    rechazada(u, "UPDATE USU_PROYECTOS SET ID = 7602 WHERE ID = 7603", "no tiene permiso");
    EXPECT_EQ(u.ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) "
                        "VALUES (901, 10002, 7603)"),
              1);
    // Another team's project hung from it is unhooked when it goes, and nothing else of it changes.
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, PROYECTO_PADRE) VALUES (7604, 'PRUHIJO', 902, 7603)");
    EXPECT_EQ(u.ejecuta("UPDATE USU_PROYECTOS SET PROYECTO_PADRE = 0 WHERE PROYECTO_PADRE = 7603"), 1);
    rechazada(u, "UPDATE USU_PROYECTOS SET PROYECTO_PADRE = 7603 WHERE ID = 7604", "no pertenece al equipo");
    EXPECT_EQ(u.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 7603"), 1);
    // A user without the projects' windows makes no project.
    con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = 901 AND ID_MENU IN (10000, 10001, 10002)");
    rechazada(u, "INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (7602, 'PRUSINDERECHO')", "no tiene permiso");
}

// The spreadsheet import models change only with the right to the window that keeps them.
TEST_F(Derechos, ModelosDeImportacionSoloConLaVentanaDelImportador)
{
    usuarioYAdministrador();
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO LIKE 'PRUMOD%'");
            G_Conexion.ejecuta("DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO LIKE 'PRUMOD%'");
        }
    } limpieza;
    con().ejecuta("INSERT INTO USU_MODELOS_IMPORTACION_CAB (CODIGO, DESCRIPCION) VALUES ('PRUMOD', 'Modelo')");
    con().ejecuta("INSERT INTO USU_MODELOS_IMPORTACION_DET (CODIGO, ORDEN, CAMPO_ASTOS) VALUES ('PRUMOD', 1, 3)");
    Conexion u = conectar("PRUUSU", "Usu12345");
    for (const char* sql : {
             "INSERT INTO USU_MODELOS_IMPORTACION_CAB (CODIGO) VALUES ('PRUMOD2')",
             "UPDATE USU_MODELOS_IMPORTACION_CAB SET DESCRIPCION = 'Otro' WHERE CODIGO = 'PRUMOD'",
             "DELETE FROM USU_MODELOS_IMPORTACION_CAB WHERE CODIGO = 'PRUMOD'",
             "INSERT INTO USU_MODELOS_IMPORTACION_DET (CODIGO, ORDEN) VALUES ('PRUMOD', 2)",
             "UPDATE USU_MODELOS_IMPORTACION_DET SET CAMPO_ASTOS = 0 WHERE CODIGO = 'PRUMOD'",
             "DELETE FROM USU_MODELOS_IMPORTACION_DET WHERE CODIGO = 'PRUMOD'",
         })
        rechazada(u, sql, "no tiene permiso para mantener los modelos de importación");
    EXPECT_EQ(contarFilas("USU_MODELOS_IMPORTACION_DET", "CODIGO = 'PRUMOD' AND CAMPO_ASTOS = 3"), 1);
    EXPECT_EQ(contarFilas("USU_MODELOS_IMPORTACION_CAB", "CODIGO LIKE 'PRUMOD%' AND DESCRIPCION = 'Modelo'"), 1);

    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 20002, 'S')");
    EXPECT_EQ(u.ejecuta("UPDATE USU_MODELOS_IMPORTACION_DET SET CAMPO_ASTOS = 0 WHERE CODIGO = 'PRUMOD'"), 1);
}

// The firm's templates (rows with project -999) change only for users whose menu rights give them the
// window that keeps them; the server refuses everyone else, whatever program sends the statement.
TEST_F(Derechos, PlantillasDeLaFirmaSoloConElPermisoDelMenu)
{
    usuarioYAdministrador();
    struct Limpieza {
        ~Limpieza()
        {
            G_Conexion.ejecuta("DELETE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO LIKE 'PRUPLA%'");
            G_Conexion.ejecuta("DELETE FROM USU_CON_BALANCES_CAB WHERE CODIGO LIKE 'PRUBAL%'");
        }
    } limpieza;
    con().ejecuta(
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO) VALUES ('PRUPLA', '', 'Plan', -999)");
    Conexion u = conectar("PRUUSU", "Usu12345");
    const QString rechazadas[] = {
        "DELETE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO = 'PRUPLA'",
        "UPDATE USU_CON_PLANES_CONTABLES SET NOMBRE = 'Otro' WHERE CODIGO = 'PRUPLA'",
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO) VALUES ('PRUPLA2', '', 'Plan', -999)",
        "INSERT INTO USU_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA) VALUES ('PRUPLA', -999, "
        "'430', 'M')",
    };
    for (const QString& sql : rechazadas)
        rechazada(u, sql, "no tiene permiso para mantener las plantillas");
    EXPECT_EQ(contarFilas("USU_CON_PLANES_CONTABLES", "CODIGO = 'PRUPLA' AND NOMBRE = 'Plan'"), 1);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PRUPLA'"), 0);

    // The plans window's right opens the plans, not the balance models; the administrator keeps both.
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 30100, 'S')");
    EXPECT_EQ(u.ejecuta("UPDATE USU_CON_PLANES_CONTABLES SET NOMBRE = 'Otro' WHERE CODIGO = 'PRUPLA'"), 1);
    EXPECT_THROW(u.ejecuta("INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO) "
                           "VALUES ('PRUPLA', -999, 'G', 'PRUBAL', 'B')"),
                 ErrorEjecucion);
    u.limpiarErrores();
    Conexion a = conectar("PRUADM", "Adm12345");
    a.ejecuta(
        "INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO) "
        "VALUES ('PRUPLA', -999, 'G', 'PRUBAL', 'B')");
    EXPECT_EQ(a.ejecuta("DELETE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO = 'PRUPLA'"), 1);
}

TEST_F(Derechos, AdministradorNoTocaCuentasAjenasNiDerechosGlobales)
{
    usuarioYAdministrador();
    // One plain foreign account, one that holds a right on the server and even the user role.
    con().ejecuta("CREATE USER 'AJENO$1'@'%' IDENTIFIED BY 'ajena'");
    con().ejecuta("CREATE USER 'AJENOG$2'@'%' IDENTIFIED BY 'ajena'");
    con().ejecuta("GRANT RELOAD ON *.* TO 'AJENOG$2'@'%'");
    con().ejecuta("GRANT " + con().literal(cuentas_bd::rol(nombreBase(), false)) + " TO 'AJENOG$2'@'%'");

    Conexion a = conectar("PRUADM", "Adm12345");
    // The list of the application's accounts is written by the account routines alone: the administrator
    // lists no foreign account there, and one listed there all the same (by the server's own administrator)
    // is not made the application's by it.
    EXPECT_THROW(a.ejecuta("INSERT INTO VELMO_CUENTAS (CUENTA) VALUES ('AJENOG$2')"), ErrorEjecucion);
    a.limpiarErrores();
    con().ejecuta("INSERT INTO VELMO_CUENTAS (CUENTA) VALUES ('AJENOG$2')");

    struct Intento {
        const char* nombre;
        std::function<void()> hacer;
    };
    const Intento intentos[] = {
        {"password de una cuenta ajena", [&] { cuentas_bd::cambiarPassword(a, "AJENO$1", "tomada123"); }},
        {"password de una cuenta ajena que figura en la lista",
         [&] { cuentas_bd::cambiarPassword(a, "AJENOG$2", "tomada123"); }},
        {"bloquear una cuenta ajena", [&] { cuentas_bd::bloquear(a, "AJENO$1"); }},
        {"renombrar una cuenta ajena", [&] { cuentas_bd::renombrar(a, "AJENO$1", "PRUROBADA$1"); }},
        {"rol de administrador a una cuenta ajena", [&] { cuentas_bd::cambiarRol(a, "AJENOG$2", true); }},
        {"crear sobre un nombre que ya existe",
         [&] { cuentas_bd::crear(a, "AJENO$1", "tomada123", nombreBase(), true); }},
        {"password del superusuario", [&] { cuentas_bd::cambiarPassword(a, "root", "tomada123"); }},
        {"borrar una cuenta ajena de la lista", [&] { cuentas_bd::borrar(a, "AJENOG$2"); }},
        {"ALTER USER", [&] { a.ejecuta("ALTER USER 'AJENO$1'@'%' IDENTIFIED BY 'tomada123'"); }},
        {"SET PASSWORD", [&] { a.ejecuta("SET PASSWORD FOR 'AJENO$1'@'%' = PASSWORD('tomada123')"); }},
        {"DROP USER", [&] { a.ejecuta("DROP USER 'AJENO$1'@'%'"); }},
        {"CREATE USER", [&] { a.ejecuta("CREATE USER 'PRUROBADA$1'@'%' IDENTIFIED BY 'x'"); }},
        {"derecho global propio", [&] { a.ejecuta("GRANT RELOAD ON *.* TO CURRENT_USER()"); }},
        {"derecho global a otra cuenta", [&] { a.ejecuta("GRANT ALL PRIVILEGES ON *.* TO 'AJENO$1'@'%'"); }},
        {"rol a otra cuenta",
         [&] { a.ejecuta("GRANT " + a.literal(cuentas_bd::rol(nombreBase(), true)) + " TO 'AJENO$1'@'%'"); }},
        {"tablas del servidor", [&] { a.ejecuta("UPDATE mysql.global_priv SET Priv = Priv WHERE 1 = 0"); }},
        {"borrar la base", [&] { a.ejecuta("DROP DATABASE `" + nombreBase() + "`"); }},
        {"borrar una tabla", [&] { a.ejecuta("DROP TABLE USU_CLIENTES"); }},
    };
    for (const Intento& i : intentos) {
        SCOPED_TRACE(i.nombre);
        EXPECT_THROW(i.hacer(), ErrorEjecucion);
        a.limpiarErrores();
    }
    EXPECT_TRUE(entraCuenta("AJENO$1", "ajena"));
    EXPECT_TRUE(entraCuenta("AJENOG$2", "ajena"));
    EXPECT_FALSE(cuentas_bd::existe(con(), "PRUROBADA$1"));
    const Recordset g = con().consulta("SHOW GRANTS FOR 'AJENO$1'@'%'");
    for (long f = 0; f < g.RecordCount(); ++f)
        EXPECT_TRUE(g.valor(f, 0).toString().startsWith("GRANT USAGE ON *.*"))
            << g.valor(f, 0).toString().toStdString();
    // Its own account holds its role and no right of its own anywhere.
    const Recordset propios = con().consulta("SHOW GRANTS FOR " + con().literal(usuarios::cuentaDe("PRUADM")) + "@'%'");
    for (long f = 0; f < propios.RecordCount(); ++f) {
        const QString t = propios.valor(f, 0).toString();
        EXPECT_TRUE(t.startsWith("GRANT USAGE ON *.*") || t.startsWith("GRANT `VELMO_") ||
                    t.startsWith("SET DEFAULT ROLE `VELMO_"))
            << t.toStdString();
    }
}

// The administrator's paths of the users and permission windows, run as the administrator's own account.
TEST_F(Derechos, AdministradorRecorreAltaCambiosBajaYPermisos)
{
    usuarioYAdministrador();
    Conexion a = conectar("PRUADM", "Adm12345");

    usuarios::guardar(a, ficha(903, "PRUNUEVO", "Nueva1234"), std::nullopt, Filas::Nuevo);
    EXPECT_TRUE(entra("PRUNUEVO", "Nueva1234"));

    usuarios::Ficha f = ficha(903, "PRUNUEVO", "Otra2345");
    f.perfil = 2;
    usuarios::guardar(a, f, usuarios::filaVigente(con(), 903), Filas::EnSitio);
    EXPECT_FALSE(entra("PRUNUEVO", "Nueva1234"));
    {
        Conexion ascendido = conectar("PRUNUEVO", "Otra2345");
        EXPECT_EQ(ascendido.consulta("SELECT CURRENT_ROLE()").valor(0, 0).toString(),
                  cuentas_bd::rol(nombreBase(), true));
    }

    // A new code takes a new password: the account's password is derived from its name too.
    f = ficha(903, "PRUCAMBIO", "Cambio123");
    f.perfil = 2;
    f.estado = 3;
    usuarios::guardar(a, f, usuarios::filaVigente(con(), 903), Filas::EnSitio);
    EXPECT_FALSE(entra("PRUCAMBIO", "Cambio123"));  // renamed and locked
    f.estado = 1;
    f.password = f.confirmacion = "";
    usuarios::guardar(a, f, usuarios::filaVigente(con(), 903), Filas::EnSitio);
    EXPECT_TRUE(entra("PRUCAMBIO", "Cambio123"));

    permisos::Matriz m = permisos::cargarUsuario(a, 903);
    ASSERT_FALSE(m.entradas.isEmpty());
    permisos::cambiarEnUsuario(m, 0, 0);
    permisos::guardarUsuario(a, m);
    permisos::guardarPerfiles(a, permisos::cargarPerfiles(a));

    usuarios::darDeBaja(a, 903, "PRUCAMBIO");
    EXPECT_FALSE(entra("PRUCAMBIO", "Otra2345"));
    usuarios::eliminar(a, 903, "PRUCAMBIO");
    EXPECT_FALSE(cuentas_bd::existe(con(), usuarios::cuentaDe("PRUCAMBIO")));
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 903"), 0);
}

// Codes the account name cannot hold are refused with a message before anything is written; codes that
// the account name cannot tell apart never share an account.
TEST_F(Derechos, CodigosQueLaCuentaNoPuedeLlevar)
{
    struct Caso {
        QString codigo;
        const char* mensaje;  // empty: accepted
    };
    const Caso casos[] = {
        {QString::fromUtf8("PRU\xF0\x9F\x98\x80"), "solo puede tener letras, cifras"},  // 4-byte character
        {QStringLiteral("PRU@X"), "solo puede tener letras, cifras"},
        {QStringLiteral("PRU\tX"), "solo puede tener letras, cifras"},
        // Quotes and backslashes would reach the account statements the routines build.
        {QStringLiteral("PRU'X"), "solo puede tener letras, cifras"},
        {QStringLiteral("PRU\\X"), "solo puede tener letras, cifras"},
        {QStringLiteral("PRU`X"), "solo puede tener letras, cifras"},
        {QStringLiteral("PRU X"), "solo puede tener letras, cifras"},
        {QStringLiteral("PRU") + QString(48, u'X'), "más de 50 caracteres"},
        {QStringLiteral("PRU") + QString(47, u'X'), ""},
        {QString::fromUtf8("PRUÑ.X-1_"), ""},
        // A capital of two letters: the account, named in capitals, would not tie back to the user.
        {QString::fromUtf8("PRUß"), "mayúscula son dos letras"},
        {QString::fromUtf8("PRUﬀ"), "mayúscula son dos letras"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        const auto fallo = usuarios::validar(con(), ficha(904, c.codigo), std::nullopt);
        if (*c.mensaje)
            ASSERT_TRUE(fallo && fallo->mensaje.contains(QString::fromUtf8(c.mensaje)))
                << (fallo ? fallo->mensaje.toStdString() : std::string("accepted"));
        else
            EXPECT_FALSE(fallo) << fallo->mensaje.toStdString();
    }

    // Two codes whose accounts would be one: the second is refused, the first keeps its account.
    alta(ficha(905, QStringLiteral("pruss")));
    const usuarios::Ficha segunda = ficha(906, QStringLiteral("PRUSS"));
    ASSERT_EQ(usuarios::cuentaDe(segunda.codigo), usuarios::cuentaDe(QStringLiteral("pruss")));
    const auto fallo = usuarios::validar(con(), segunda, std::nullopt);
    ASSERT_TRUE(fallo);
    EXPECT_TRUE(fallo->mensaje.contains("ya se encuentra registrado")) << fallo->mensaje.toStdString();
    // Past the window's checks, the account routine still refuses to hand the account over.
    EXPECT_THROW(usuarios::guardar(con(), segunda, std::nullopt, Filas::Nuevo), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 906"), 0);
    EXPECT_TRUE(entra(QStringLiteral("pruss"), "Clave1234"));
}

}  // namespace
