#include "sync/conexiones_sinc.h"
#include "core/errores_usuario.h"
#include "core/mensajes.h"
#include "sync/dos_servidores.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using ConexionesSinc = DosServidores;

TEST(MismaMaquina, ComparaComoElServidorLaDistingue)
{
    struct Caso {
        const char* login;
        const char* elegido;
        bool misma;
    };
    const Caso casos[] = {
        {"central.firma", "CENTRAL.FIRMA", true},
        {" central.firma ", "central.firma  ", true},
        {"central.firma", "central.firma;PORT=3307", true},
        {"central.firma", "central.firma;port=3307", false},  // only "PORT" in capitals cuts the address
        {"central.firma", "otra.firma", false},
        {"", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.elegido);
        EXPECT_EQ(sinc::mismaMaquina(QString::fromLatin1(c.login), QString::fromLatin1(c.elegido)), c.misma);
    }
}

TEST_F(ConexionesSinc, ServidoresDelFicheroDeAjustes)
{
    QTemporaryDir dir;
    const auto vacio = sinc::Carga_BBDD(dir.filePath(QStringLiteral("no_existe.INI")));
    ASSERT_EQ(vacio.size(), 2u);
    EXPECT_EQ(vacio[0].tipo, "SERVIDOR_CENTRAL");
    EXPECT_EQ(vacio[1].tipo, "SERVIDOR_TEMPORAL");
    EXPECT_TRUE(vacio[0].direccion().isEmpty());
    const auto lista = sinc::Carga_BBDD(escribeIni(dir));
    EXPECT_EQ(lista[0].nombreBD, base2());
    EXPECT_EQ(lista[0].direccion(), servidor2());
}

TEST_F(ConexionesSinc, VersionesDistintasNoSeSincronizan)
{
    struct Caso {
        QVariant origen;  // invalid: no row
        QVariant destino;
        bool puede;
        const char* mensaje;
    };
    const QString crlf = QStringLiteral("\r\n");
    const Caso casos[] = {
        {QStringLiteral("1.0.65"), QStringLiteral(" 1.0.65 "), true, ""},
        {QStringLiteral("1.0.65"), QStringLiteral("1.0.065"), false,
         "Las versiones de las base de datos son distintas."},
        {QVariant(), QStringLiteral("1.0.65"), false, "Versión de la base de datos origen erronea"},
        {QStringLiteral("1.0.65"), QVariant(QMetaType(QMetaType::QString)), false,
         "Versión de la base de datos destino erronea"},
    };
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    const auto pon = [](Conexion& c, const QVariant& v) {
        c.ejecuta(QStringLiteral("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'"));
        if (v.isValid())
            c.ejecuta(QStringLiteral("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('VERSION_BD', ?)"), {v});
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes::limpiar();
        pon(admin2(), c.origen);
        pon(G_Conexion, c.destino);
        EXPECT_EQ(sinc::Puedo_Sincronizar(servidor, local), c.puede);
        if (c.puede)
            EXPECT_TRUE(mensajes::textos().isEmpty());
        else
            EXPECT_TRUE(mensajes::textos().value(0).startsWith(QString::fromUtf8(c.mensaje)));
    }
    pon(admin2(), QStringLiteral("1.0.65"));
    pon(G_Conexion, QStringLiteral("1.0.65"));
}

// The projects a user may take are those whose team he is in, as the project window saves it, with or
// without project-level menu rows (which a new installation's menus never give).
TEST_F(ConexionesSinc, ProyectosDelEquipoDelUsuarioEnElServidor)
{
    creaProyecto(80, 0, 15);
    creaProyecto(81, 0, 16);
    creaProyecto(83);
    creaProyecto(84);
    creaProyecto(85);
    admin2().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '7$15$151' WHERE ID = 83"));
    admin2().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET SOCIO = 15 WHERE ID = 84"));
    admin2().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '115$151' WHERE ID = 85"));
    admin2().ejecuta(QStringLiteral("DELETE FROM USU_USUARIO_MENU_PROYECTO"));
    Conexion servidor = conectaSinc();
    const auto lista = sinc::proyectosDeUsuario(servidor, QStringLiteral("15"));
    QList<int> ids;
    for (const auto& p : lista)
        ids << p.id;
    EXPECT_EQ(ids, (QList<int>{80, 83, 84}));
    ASSERT_FALSE(lista.empty());
    EXPECT_EQ(lista[0].cliente, "Cliente Uno, S.A.");  // a blank personal name shows the company's
    EXPECT_TRUE(sinc::proyectosDeUsuario(servidor, QStringLiteral("99")).empty());
}

}  // namespace

namespace {

// Why a server cannot be reached reaches the user as the login words it, then what to check for a run; a
// laptop whose database is not there yet, or lacks the user's account, is told how to make it, naming no
// socket path.
TEST_F(ConexionesSinc, MotivosDeConexionEnEspanol)
{
    QString motivo;
    long numero = 0;
    const Conexion sinBase =
        sinc::conectaServidor(servidor2(), QStringLiteral("velmo_no_existe"), &motivo, &numero);
    EXPECT_FALSE(sinBase.abierta());
    EXPECT_TRUE(motivo.contains(QStringLiteral("base de datos velmo_no_existe"))) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("\"Modificar conexiones\""))) << motivo.toStdString();
    const QString local = sinc::motivoLocal(servidor(), QStringLiteral("velmo_ext"), motivo, numero);
    EXPECT_TRUE(local.contains(QStringLiteral("\"velmo_ext\""))) << local.toStdString();
    EXPECT_TRUE(local.contains(QStringLiteral("Alta de la BBDD"))) << local.toStdString();

    ErrorVelmo rechazo;
    try {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor2(), {}, cuentaSinc(), QStringLiteral("no.es.la.clave"), base2()));
    } catch (const ErrorEjecucion& e) {
        rechazo = e.error();
    }
    EXPECT_EQ(rechazo.descripcion, QStringLiteral("El usuario o la password no son correctos."));
    const QString sinCuenta = sinc::motivoLocal(servidor(), QStringLiteral("velmo_ext"), rechazo.descripcion,
                                                errores_usuario::cuentaRechazada(rechazo));
    EXPECT_TRUE(sinCuenta.contains(QStringLiteral("Alta del usuario administrador"))) << sinCuenta.toStdString();
    for (const QString& m : {motivo, local, sinCuenta}) {
        for (const char* ingles : {"denied", "Unknown", "Access", "database '"})
            EXPECT_FALSE(m.contains(QLatin1String(ingles))) << m.toStdString();
        if (servidor().startsWith(u'/')) {
            EXPECT_FALSE(m.contains(servidor())) << m.toStdString();
        }
    }
}

// A run's statement that the server refuses reaches the user in Spanish: rows another user holds locked,
// a table the user's role may not change. The database's own refusals are already in Spanish.
TEST_F(ConexionesSinc, RechazosDelServidorEnEspanol)
{
    const auto falloDe = [](const std::function<void()>& paso) {
        try {
            paso();
        } catch (const ErrorEjecucion& e) {
            return sinc::enEspanol(e.error());
        }
        return ErrorVelmo{};
    };
    Conexion bloquea = conectaSinc();
    bloquea.BeginTrans();
    bloquea.consulta(QStringLiteral("SELECT * FROM VELMO_PARAMETROS FOR UPDATE"));
    Conexion espera = conectaSinc();
    espera.ejecuta(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    const ErrorVelmo bloqueo = falloDe([&] { espera.ejecuta(QStringLiteral("UPDATE VELMO_PARAMETROS SET VALOR = VALOR")); });
    bloquea.RollbackTrans();
    EXPECT_TRUE(bloqueo.descripcion.startsWith(QStringLiteral("Otro usuario tiene bloqueados estos datos")))
        << bloqueo.descripcion.toStdString();
    EXPECT_TRUE(bloqueo.proveedor.isEmpty());

    // The server's refusal for a right, as it sends it.
    const ErrorVelmo derecho = falloDe([&] {
        espera.ejecuta(
            QStringLiteral("SIGNAL SQLSTATE '42000' SET MYSQL_ERRNO = 1142, MESSAGE_TEXT = 'DELETE command denied'"));
    });
    EXPECT_EQ(derecho.descripcion, QStringLiteral("Su usuario no tiene permiso en esa base de datos para esta operación."));
    const ErrorVelmo propio = sinc::enEspanol(ErrorVelmo{1, QStringLiteral("Texto del programa"), 0, {}});
    EXPECT_EQ(propio.descripcion, QStringLiteral("Texto del programa"));
}

}  // namespace
