#include "core/conexion.h"
#include "core/bd_datos.h"
#include "core/cuentas_bd.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/progreso.h"

#include "support/db/base_prueba.h"

#include <QDate>
#include <QDir>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Two sessions on the same rows: the test's G_Conexion and `otra`, which a second thread drives when it
// must wait on a lock while the first goes on.
class ErroresDelServidor : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_BLOQUEOS (ID INT PRIMARY KEY, V INT NOT NULL)");
        con().ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_PESO (ID INT PRIMARY KEY)");
        con().ejecuta(
            "CREATE TABLE IF NOT EXISTS PRUEBA_CARGA (ID INT PRIMARY KEY, IMPORTE DECIMAL(18,2), "
            "TEXTO VARCHAR(100), FECHA DATE)");
        con().ejecuta("DELETE FROM PRUEBA_BLOQUEOS");
        con().ejecuta("DELETE FROM PRUEBA_PESO");
        con().ejecuta("DELETE FROM PRUEBA_CARGA");
        con().ejecuta("INSERT INTO PRUEBA_BLOQUEOS VALUES (1, 0), (2, 0)");
        otra_.abrir(parametrosServidor(nombreBase()));
    }
    void TearDown() override
    {
        otra_.cerrar();
        con().ejecuta("SET SESSION innodb_lock_wait_timeout = DEFAULT");
        BaseDePrueba::TearDown();
    }

    // `otra` takes row 2, then, once told, asks for row 1 while G_Conexion holds it and waits for row 2:
    // a deadlock. It first changes many rows, so the server rolls back G_Conexion's lighter transaction.
    std::future<void> cruce(std::promise<void>& adelante)
    {
        otra_.BeginTrans();
        otra_.ejecuta("INSERT INTO PRUEBA_PESO SELECT seq FROM seq_1_to_500");
        otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 10 WHERE ID = 2");
        const long long sesion = con().idSesion();
        return std::async(std::launch::async, [this, sesion, f = adelante.get_future()]() mutable {
            f.wait();
            // G_Conexion waits for row 2. Should the watch miss it, the server finds the same cycle at
            // G_Conexion's request instead, and the results are the same.
            esperaSentenciaEnCurso(sesion, "WHERE ID = 2");
            otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 10 WHERE ID = 1");
            otra_.CommitTrans();
        });
    }

    long valor(int id)
    {
        return con().consulta("SELECT V FROM PRUEBA_BLOQUEOS WHERE ID = ?", {id}).valor(0, 0).toInt();
    }

    Conexion otra_;
};

TEST_F(ErroresDelServidor, CadaErrorNativoLlevaSuNumeroDelManejador)
{
    // Duplicate key: the generic number, with the server's own number and SQLSTATE as provider error.
    try {
        con().ejecuta("INSERT INTO PRUEBA_BLOQUEOS VALUES (1, 0)");
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kErrorProveedor);
        EXPECT_EQ(e.error().nativo(), 1062);
        EXPECT_EQ(e.error().proveedor.front().sqlstate, "23000");
    }
    // Lock-wait time-out: the time-out number.
    otra_.BeginTrans();
    otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = 1 WHERE ID = 1");
    con().ejecuta("SET SESSION innodb_lock_wait_timeout = 1");
    try {
        con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = 2 WHERE ID = 1");
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kTiempoAgotado);
        EXPECT_EQ(e.error().nativo(), 1205);
    }
    otra_.RollbackTrans();
    // Back to the normal wait, so that below the session meets the deadlock and not a one-second time-out
    // while the other side is still on its way to the second row.
    con().ejecuta("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    // Deadlock: the number the handler retries.
    std::promise<void> adelante;
    auto hilo = cruce(adelante);
    con().BeginTrans();
    con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 1 WHERE ID = 1");
    adelante.set_value();
    try {
        con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 1 WHERE ID = 2");
        FAIL() << "no deadlock";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kReintento);
        EXPECT_EQ(e.error().nativo(), 1213);
        EXPECT_EQ(e.error().proveedor.front().sqlstate, "40001");
    }
    // The server rolled the whole transaction back: nothing more runs in it, and it cannot commit.
    EXPECT_THROW(con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = 99 WHERE ID = 2"), ErrorEjecucion);
    try {
        con().CommitTrans();
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kTransaccionAnulada);
    }
    EXPECT_FALSE(con().enTransaccion());
    hilo.get();
    EXPECT_EQ(valor(1), 10);
    EXPECT_EQ(valor(2), 10);
}

// A read whose failure goes to the handler where it happens: the rows with their parameter when it
// succeeds; a rejected statement shows the server's error, Ignore goes on with a closed recordset and
// Abort unwinds.
TEST_F(ErroresDelServidor, LaLecturaControladaPasaElFalloAlManejador)
{
    Recordset rs = Consulta_Controlada("SELECT V FROM PRUEBA_BLOQUEOS WHERE ID = ?", {2});
    ASSERT_TRUE(rs.estaAbierto());
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_TRUE(mensajes::textos().isEmpty());

    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    Recordset fallida = Consulta_Controlada("SELECT * FROM TABLA_QUE_NO_EXISTE WHERE ID = ?", {1});
    EXPECT_FALSE(fallida.estaAbierto());
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().front().contains("1146")) << mensajes::textos().front().toStdString();

    mensajes::responder(Boton::Abortar);
    EXPECT_THROW(Consulta_Controlada("SELECT FROM"), Abortar);
}

// A value longer than its column, refused by the server, reaches the user in Spanish and without a way to
// end the program; the server's own texts come in Spanish too.
TEST_F(ErroresDelServidor, UnTextoDemasiadoLargoSeDiceEnEspanol)
{
    Proceso p("Graba_Prueba");
    EXPECT_FALSE(
        trap([&] { con().ejecuta("INSERT INTO PRUEBA_CARGA (ID, TEXTO) VALUES (1, ?)", {QString(120, 'x')}); }));
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const auto& m = mensajes::mostrados().front();
    EXPECT_TRUE(m.texto.startsWith("El texto del campo \"Texto\" es más largo de lo que admite la base de datos."))
        << m.texto.toStdString();
    EXPECT_FALSE(m.texto.contains("Data too long")) << m.texto.toStdString();
    EXPECT_EQ(m.botones, Botones(Boton::Aceptar));
    EXPECT_EQ(contarFilas("PRUEBA_CARGA"), 0);
    try {
        con().consulta("SELECT * FROM TABLA_QUE_NO_EXISTE");
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.contains("no existe")) << e.error().descripcion.toStdString();
    }
}

// A connection that cannot be opened is told in Spanish, whatever the client library or the server said, in
// the one wording the login, the connection checks and the synchronisation share: the login's own texts
// for a refused account, and this machine's server named in words, never by its socket path.
TEST_F(ErroresDelServidor, UnaConexionQueNoSeAbreSeDiceEnEspanol)
{
    struct Caso {
        ParametrosConexion parametros;
        const char* esperado;
    };
    ParametrosConexion clave = parametrosServidor(nombreBase());
    clave.user = QStringLiteral("NADIE_CON_ESTA_CUENTA");
    clave.password = QStringLiteral("NoEsLaClave.1");
    const QString sinSocket = QDir::temp().filePath(QStringLiteral("velmo_sin_servidor/mysqld.sock"));
    const Caso casos[] = {
        {Parametros_Conexion(QStringLiteral("noexiste.invalid"), {}, usuarioServidor(), passwordServidor(), {}),
         "No se encuentra el servidor de base de datos \"noexiste.invalid\""},
        {clave, "El usuario o la password no son correctos."},
        {parametrosServidor(QStringLiteral("velmo_no_existe")),
         "La base de datos velmo_no_existe no existe en el servidor"},
        {Parametros_Conexion(sinSocket, {}, usuarioServidor(), passwordServidor(), {}),
         "No se puede conectar con el servidor de base de datos de esta máquina: compruebe que está en marcha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        Conexion otra;
        try {
            otra.abrir(c.parametros);
            ADD_FAILURE() << "opened";
        } catch (const ErrorEjecucion& e) {
            const QString texto = e.error().descripcion;
            EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.esperado))) << texto.toStdString();
            for (const QString& ajeno : {QStringLiteral("Unknown"), QStringLiteral("Access denied"),
                                         QStringLiteral("server host"), QStringLiteral("(-2)"), sinSocket})
                EXPECT_FALSE(texto.contains(ajeno)) << texto.toStdString();
        }
    }
}

// A session the server closed while it still answers cannot come back. Closed by the same account's
// login on another machine (the login ends the account's other sessions), the user reads that, with his
// user code and no procedure name, and is offered no retry that could never work; closed with no other
// session of the account left, he reads that the server closed it.
TEST_F(ErroresDelServidor, UnaSesionCerradaEnElServidorDiceQuePaso)
{
    const QString cuenta = QStringLiteral("PRUSES") + Dame_Cadena_Usuario_BBDD(QStringLiteral("PRUSES"));
    quitarCuenta(cuenta);
    cuentas_bd::crear(con(), cuenta, QStringLiteral("Clave.Sesion1"), nombreBase(), false);
    ParametrosConexion p = parametrosServidor(nombreBase());
    p.user = cuenta;
    p.password = QStringLiteral("Clave.Sesion1");
    Proceso proceso("Carga_Grid");

    // Closed by the server's administrator: no other session of the account.
    Conexion sola;
    sola.abrir(p);
    con().ejecuta("KILL " + QString::number(sola.idSesion()));
    try {
        sola.consulta("SELECT 1");
        ADD_FAILURE() << "a killed session answered";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, errores::kConexionPerdida);
        EXPECT_TRUE(e.error().sesionCerrada);
        EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("el servidor ha cerrado esta sesión")))
            << e.error().descripcion.toStdString();
    }

    // Closed by the login of the same account elsewhere.
    Conexion aqui;
    aqui.abrir(p);
    Conexion alli;
    alli.abrir(p);
    alli.ejecuta("KILL " + QString::number(aqui.idSesion()));
    mensajes::responder(Boton::Aceptar);
    mensajes::responder(Boton::Aceptar);
    for (int vez = 0; vez < 2; ++vez) {  // every later statement meets the same end and says the same
        SCOPED_TRACE(vez);
        EXPECT_FALSE(trap([&] { return aqui.consulta("SELECT 1"); }));
    }
    const auto mostrados = mensajes::mostrados();
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_EQ(mostrados[1].texto, mostrados[0].texto);
    const QString& texto = mostrados[0].texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos: el usuario PRUSES "
                                                "ha entrado en VELMO desde ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("salga de VELMO y vuelva a entrar"))) << texto.toStdString();
    for (const QString& ajeno : {QStringLiteral("Carga_Grid"), QStringLiteral("Proceso"), cuenta,
                                 QStringLiteral("Compruebe la red")})
        EXPECT_FALSE(texto.contains(ajeno)) << texto.toStdString();
    EXPECT_EQ(mostrados[0].botones, Botones(Boton::Aceptar));
    alli.cerrar();
    quitarCuenta(cuenta);
}

TEST_F(ErroresDelServidor, ElManejadorCallaElTiempoAgotadoYNoLoDaPorHecho)
{
    otra_.BeginTrans();
    otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = 1 WHERE ID = 1");
    con().ejecuta("SET SESSION innodb_lock_wait_timeout = 1");
    Proceso p("Prueba_Tiempo");
    long filas = -1;
    EXPECT_EQ(BD_Datos::Ejecuta_SQL("UPDATE PRUEBA_BLOQUEOS SET V = 2 WHERE ID = 1", filas), errores::kTiempoAgotado);
    EXPECT_TRUE(mensajes::textos().isEmpty());  // skipped silently, as the time-out rule says
    // The ignored pair of an earlier error does not swallow a different server error afterwards.
    EXPECT_NE(BD_Datos::Ejecuta_SQL("UPDATE PRUEBA_BLOQUEOS SET V = 2 WHERE ID = 1", filas), 0);
    otra_.RollbackTrans();
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    EXPECT_EQ(BD_Datos::Ejecuta_SQL("INSERT INTO PRUEBA_BLOQUEOS VALUES (1, 0)", filas), errores::kErrorProveedor);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().front().contains("ERR_0: 1062")) << mensajes::textos().front().toStdString();
}

// A save whose commit fails (here its session is killed just before) reaches the handler like any other
// database error: a message saying what happened, the program goes on, nothing is stored and the
// connection is no longer in a transaction.
TEST_F(ErroresDelServidor, UnCommitFallidoLlegaAlManejadorYNoGuardaNada)
{
    mensajes::responder(Boton::Aceptar);
    Proceso p("Prueba_Commit");
    bool guardado = false;
    trap([&] {
        Transaccion t(otra_);
        otra_.ejecuta("INSERT INTO PRUEBA_PESO VALUES (7)");
        con().ejecuta("KILL " + QString::number(otra_.idSesion()));
        t.commit();
        guardado = true;
    });
    EXPECT_FALSE(guardado);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().front().startsWith("Se ha perdido la conexión con la base de datos"))
        << mensajes::textos().front().toStdString();
    EXPECT_FALSE(otra_.enTransaccion());
    EXPECT_EQ(con().consulta("SELECT COUNT(*) FROM PRUEBA_PESO").valor(0, 0).toInt(), 0);
}

TEST_F(ErroresDelServidor, UnaSentenciaSueltaInterbloqueadaSeReintentaEnSilencio)
{
    std::promise<void> adelante;
    otra_.BeginTrans();
    otra_.ejecuta("INSERT INTO PRUEBA_PESO SELECT seq FROM seq_1_to_500");  // the heavier side is kept
    otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 10 WHERE ID = 2");
    const long long sesion = con().idSesion();
    auto hilo = std::async(std::launch::async, [&] {
        adelante.get_future().wait();
        esperaSentenciaEnCurso(sesion, "SLEEP(0.6)");  // the statement holds row 1 and waits for row 2
        otra_.ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 10 WHERE ID = 1");
        otra_.CommitTrans();
    });
    // One statement that locks row 1 and then row 2, against otra's row 2 then row 1.
    Proceso p("Prueba_Interbloqueo");
    adelante.set_value();
    long filas = 0;
    const long r = BD_Datos::Ejecuta_SQL(
        "UPDATE PRUEBA_BLOQUEOS SET V = V + 1 WHERE ID = 1 OR (ID = 2 AND SLEEP(0.6) = 0)", filas);
    hilo.get();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(filas, 2);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(valor(1) + valor(2), 22);
}

TEST_F(ErroresDelServidor, UnaTransaccionInterbloqueadaSeRepiteEnteraYQuedaGuardada)
{
    std::promise<void> adelante;
    auto hilo = cruce(adelante);
    int intentos = 0;
    Reintenta_Transaccion(con(), [&] {
        ++intentos;
        con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 1 WHERE ID = 1");
        if (intentos == 1)
            adelante.set_value();
        con().ejecuta("UPDATE PRUEBA_BLOQUEOS SET V = V + 1 WHERE ID = 2");
    });
    hilo.get();
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(valor(1), 11);  // both sides' work, each once
    EXPECT_EQ(valor(2), 11);
}

TEST_F(ErroresDelServidor, LaCargaMasivaEscribeTodoONada)
{
    const int n = 100000;
    int i = 0;
    const auto filas = [&](int mala) {
        i = 0;
        return [&, mala](QVector<QVariant>& fila) {
            if (++i > n)
                return false;
            fila = {i,
                    i == mala ? QVariant(QStringLiteral("no es un importe"))
                              : QVariant(QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QChar('0'))),
                    i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("fila\t%1\\\n'").arg(i)),
                    QDate(2024, 1, 1).addDays(i % 366)};
            return true;
        };
    };
    const QStringList columnas{"ID", "IMPORTE", "TEXTO", "FECHA"};
    try {
        con().cargaMasiva("PRUEBA_CARGA", columnas, filas(54321));
        FAIL() << "a bad value was loaded";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.contains("54321")) << e.error().descripcion.toStdString();
    }
    EXPECT_EQ(contarFilas("PRUEBA_CARGA"), 0);

    EXPECT_EQ(con().cargaMasiva("PRUEBA_CARGA", columnas, filas(0)), n);
    const Recordset r = con().consulta("SELECT COUNT(*), SUM(IMPORTE), COUNT(TEXTO), MAX(FECHA) FROM PRUEBA_CARGA");
    EXPECT_EQ(r.valor(0, 0), QVariant(qlonglong(n)));
    long long centimos = 0;
    for (long long k = 1; k <= n; ++k)
        centimos += k * 100 + k % 100;
    EXPECT_EQ(r.valor(0, 1).toString(),
              QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QChar('0')));
    EXPECT_EQ(r.valor(0, 2), QVariant(qlonglong(n - n / 7)));
    EXPECT_EQ(con().consulta("SELECT TEXTO FROM PRUEBA_CARGA WHERE ID = 12").valor(0, 0),
              QStringLiteral("fila\t12\\\n'"));

    // A duplicate key is a warning of the load, and fails it whole; a bad name never reaches the server.
    i = 0;
    EXPECT_THROW(con().cargaMasiva("PRUEBA_CARGA", {"ID"},
                                   [&](QVector<QVariant>& f) {
                                       f = {1};
                                       return ++i <= 1;
                                   }),
                 ErrorEjecucion);
    EXPECT_THROW(con().cargaMasiva("PRUEBA_CARGA`; DROP TABLE x", {"ID"}, [](QVector<QVariant>&) { return false; }),
                 ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRUEBA_CARGA"), n);
}

// The rows go to the server while the next ones are made: a job cancelled after some were sent leaves
// none of them, and the connection goes on.
TEST_F(ErroresDelServidor, UnaCargaCanceladaNoDejaNadaYLaConexionSigue)
{
    int i = 0;
    EXPECT_THROW(con().cargaMasiva("PRUEBA_CARGA", {"ID"},
                                   [&](QVector<QVariant>& f) {
                                       if (++i > 70000)
                                           throw Cancelado();
                                       f = {i};
                                       return true;
                                   }),
                 Cancelado);
    EXPECT_EQ(contarFilas("PRUEBA_CARGA"), 0);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(con().consulta("SELECT 7").valor(0, 0), QVariant(7LL));
}

}  // namespace
