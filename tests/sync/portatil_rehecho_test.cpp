// The first auditor's laptop made again: its database lost and made again by scripts/run on the same server
// (same database name; the server keeps the accounts the former database made), or a new machine for her.
// The firm's central server is the second test server, reached over the network through TLS where scripts/test
// gave it an address; the laptops are databases of the third and of the first server. Every row comes from
// the program's own logic: scripts/base and the first login, the users, client and project saves, the journal
// entry saves and the synchronisation window itself.
#include "sync/dos_servidores.h"
#include "sync/firma_prueba.h"

#include "admin/auditores.h"
#include "admin/clientes.h"
#include "admin/usuarios.h"
#include "app/auditor_prueba.h"
#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/secretos.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "ledger/asientos.h"
#include "projects/alta_proyecto.h"
#include "startup/config_inicial.h"
#include "startup/login.h"
#include "sync/NARO_FR_SINCRONIZAR.h"
#include "sync/usuarios_sinc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace portatil_rehecho {

using namespace firma_prueba;
using Base = Maquina;

// Each test's people and machines carry its letter.
Base central(const QString& r)
{
    return firma_prueba::central(QStringLiteral("VELMO_RCE") + r + numero());
}
// Her laptop's database on the third server; on the same server again once made again.
Base laptop(const QString& r)
{
    return enServidor(3, QStringLiteral("VELMO_RPO") + r + numero());
}
// Her new machine: a database of the first server, whose accounts no database of hers made.
Base laptopNuevo(const QString& r)
{
    return enServidor(1, QStringLiteral("VELMO_RNU") + r + numero());
}

QString jefe(const QString& r)
{
    return QStringLiteral("JR") + numero() + r;
}
QString auditora(const QString& r)
{
    return QStringLiteral("ER") + numero() + r;
}
const QString kClaveJefe = QStringLiteral("Jefe.Rehecho.26");
const QString kClaveAuditora = QStringLiteral("Eva.Rehecho.26");

QStringList& letras()
{
    static QStringList l;
    return l;
}

void limpia()
{
    for (const QString& r : letras())
        for (const Base& b : {central(r), laptop(r), laptopNuevo(r)})
            firma_prueba::borra(b, {jefe(r), auditora(r)});
}

long long uno(Conexion& c, const QString& sql, const QVector<QVariant>& p = {})
{
    return c.consulta(sql, p).valor(0, 0).toLongLong();
}

// The journal lines of a project, year 2025 version 1, each in full.
QStringList lineas(Conexion& c, int proyecto)
{
    QStringList v;
    const Recordset r = c.consulta(
        QStringLiteral("SELECT NUMERO_ASIENTO, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS "
                       "WHERE ID_PROYECTO = ? AND AGNO = 2025 AND VERSION = 1 ORDER BY NUMERO_ASIENTO, CUENTA"),
        {proyecto});
    for (long i = 0; i < r.RecordCount(); ++i)
        v << QStringList{r.valor(i, 0).toString(), r.valor(i, 1).toString(), r.valor(i, 2).toString(),
                         r.valor(i, 3).toString(), r.valor(i, 4).toString()}
                 .join(QLatin1Char('|'));
    return v;
}

class PortatilRehecho : public EnLaFirma {
protected:
    static void SetUpTestSuite()
    {
        EnLaFirma::SetUpTestSuite();
        static bool registrada = false;
        if (!registrada) {
            registrada = true;
            letras();
            std::atexit(limpia);
        }
    }

    // The database as scripts/run makes it: scripts/base, then the shipped Admin with its first password
    // (adopted when the server has it already).
    void haz(const Base& b) { construye(b, dir_); }

    // This machine's program: its own database `local` and the firm's central server.
    void programaDe(const Base& local) { ajustes(local, central(letra_), dir_); }

    // The firm's administrator as the first-run set-up is given him.
    config_inicial::Administrador administrador() const
    {
        return {jefe(letra_),          kClaveJefe,           kClaveJefe,            QStringLiteral("Juan"),
                QStringLiteral("Jefe"), QStringLiteral("Firma"), QStringLiteral("JJF"), QStringLiteral("01/01/2020")};
    }

    // The laptop's first login, as Admin, makes the firm's administrator its administrator. The messages.
    QStringList altaDelAdministrador(const Base& local)
    {
        programaDe(local);
        bool hecha = false;
        const config_inicial::Administrador d = administrador();
        mensajes::limpiar();
        EXPECT_FALSE(entra(QStringLiteral("Admin"), secretos::passwordAdminInicial(), 1,
                           [&] { hecha = config_inicial::Guarda_Usuario(d); }));
        QStringList t = mensajes::textos();
        mensajes::limpiar();
        if (!hecha)
            t.prepend(QStringLiteral("NO CREADO"));
        return t;
    }

    // The central server on its first day: its administrator, the auditor, a client, an auditing firm and a
    // project with both in its team, whose 2025 journal has three entries.
    void preparaCentral()
    {
        const Base c = central(letra_);
        haz(c);
        programaDe(laptop(letra_));
        int proyecto = 0;
        ASSERT_NO_FATAL_FAILURE(primerDia({administrador(),
                                           {{auditora(letra_), kClaveAuditora, QStringLiteral("Eva")}},
                                           QStringLiteral("CLR"),
                                           QStringLiteral("Harinas del Sur, S.A."),
                                           QStringLiteral("A11223344"),
                                           QStringLiteral("AUR"),
                                           QStringLiteral("Revisores Unidos, S.L."),
                                           QStringLiteral("S0002"),
                                           QStringLiteral("B44332211"),
                                           QStringLiteral("HS25"),
                                           QStringLiteral("Auditoría Harinas 2025")},
                                          proyecto));
        ASSERT_NO_FATAL_FAILURE(tresAsientos(proyecto, QDate(2025, 9, 30), QStringLiteral("43000000"),
                                             QStringLiteral("70000000"), QStringLiteral("Venta de harina"), 250025));
        proyecto_ = proyecto;
        codigoProyecto_ = QStringLiteral("HS25");
        mensajes::limpiar();
    }

    // "Sincronización inicial desde el servidor" by the firm's administrator logged in to the central server
    // from `local`'s program, every question answered Yes. The messages.
    QStringList sincronizacionInicial(const Base& local)
    {
        programaDe(local);
        EXPECT_TRUE(entra(jefe(letra_), kClaveJefe, 0)) << mensajes::textos().join("\n").toStdString();
        return firma_prueba::sincronizacionInicial(5);
    }

    // The auditor's import on `local`, every element asked for as master: the messages and the window's
    // last words.
    QStringList importa(const Base& local)
    {
        programaDe(local);
        if (!entra(auditora(letra_), kClaveAuditora, 1))
            return {QStringLiteral("NO ENTRA: ") + mensajes::textos().join("\n")};
        NARO_FR_SINCRONIZAR v;
        if (!eligeProyecto(v, true, codigoProyecto_))
            return {QStringLiteral("SIN PROYECTO EN LA LISTA: ") + mensajes::textos().join("\n")};
        QStringList t = lanza(v);
        t << v.LB_Proceso->text();
        return t;
    }

    // Her first life on the laptop: set up as README says, her project taken as master, in full.
    void primeraVida(const Base& local)
    {
        haz(local);
        const QStringList alta = altaDelAdministrador(local);
        ASSERT_FALSE(alta.value(0) == QStringLiteral("NO CREADO")) << alta.join("\n").toStdString();
        const QStringList inicial = sincronizacionInicial(local);
        ASSERT_TRUE(inicial.join("\n").contains("La sincronización ha sido realizada")) << inicial.join("\n").toStdString();
        const QStringList t = importa(local);
        ASSERT_EQ(t.last().toStdString(), "Sincronización finalizada.") << t.join("\n").toStdString();
        Conexion s;
        s.abrir(central(letra_).root(central(letra_).base));
        ASSERT_EQ(lineas(G_Conexion, proyecto_), lineas(s, proyecto_));
    }

    // The laptop made again and set up again: the administrator is made, every user's account made or
    // adopted (none left without one), and the auditor can enter it with her own password.
    void segundaPuesta(const Base& local)
    {
        haz(local);
        const QStringList alta = altaDelAdministrador(local);
        ASSERT_NE(alta.value(0).toStdString(), "NO CREADO") << alta.join("\n").toStdString();
        const QString inicial = sincronizacionInicial(local).join("\n");
        ASSERT_TRUE(inicial.contains("La sincronización ha sido realizada")) << inicial.toStdString();
        EXPECT_FALSE(inicial.contains("Estos usuarios no tienen cuenta")) << inicial.toStdString();
        programaDe(local);
        ASSERT_TRUE(entra(auditora(letra_), kClaveAuditora, 1)) << mensajes::textos().join("\n").toStdString();
        Conexion l;
        l.abrir(local.root(local.base));
        EXPECT_EQ(uno(l, "SELECT COUNT(*) FROM VELMO_CUENTAS WHERE CUENTA IN (?, ?)",
                      {usuarios::cuentaDe(jefe(letra_)), usuarios::cuentaDe(auditora(letra_))}),
                  2);
    }

    // Her import on the laptop made again brings every journal line, whatever the central server records of
    // her lost laptop: as master, or as copies naming who holds them, and says which.
    void importaEnFull(const Base& local)
    {
        const QStringList t = importa(local);
        const QString todo = t.join("\n");
        std::printf("importacion en el portatil rehecho: %s\n", t.join(" | ").toUtf8().constData());
        Conexion s;
        s.abrir(central(letra_).root(central(letra_).base));
        ASSERT_GE(lineas(s, proyecto_).size(), 6);
        EXPECT_EQ(lineas(G_Conexion, proyecto_), lineas(s, proyecto_)) << todo.toStdString();
        if (t.last() != QStringLiteral("Sincronización finalizada.")) {
            EXPECT_TRUE(todo.contains(QStringLiteral("traídos como copia"))) << todo.toStdString();
            EXPECT_TRUE(todo.contains(QStringLiteral("el master lo tiene "))) << todo.toStdString();
        }
    }

    // "Actualizar servidor a master" by the firm's administrator on `local`, with the day's access code.
    QStringList devuelveElMaster(const Base& local)
    {
        programaDe(local);
        EXPECT_TRUE(entra(jefe(letra_), kClaveJefe, 1)) << mensajes::textos().join("\n").toStdString();
        NARO_FR_SINCRONIZAR v;
        if (!eligeProyecto(v, true, codigoProyecto_))
            return {QStringLiteral("SIN PROYECTO EN LA LISTA")};
        mensajes::limpiar();
        mensajes::responderTexto(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        for (int i = 0; i < 3; ++i)
            mensajes::responder(Boton::Si);
        v.cmdActualizarServer->click();
        const QStringList t = mensajes::textos();
        mensajes::limpiar();
        return t;
    }

    void empieza(const QString& r)
    {
        letra_ = r;
        letras() << r;
    }

    QTemporaryDir dir_;
    QString letra_;
    int proyecto_ = 0;
    QString codigoProyecto_;
};

// Her laptop's database is lost and scripts/run makes it again, on the same server and under the same name:
// the server still holds the accounts its former database made. "Alta del usuario administrador" takes the
// firm administrator's account on the proof of his password, the initial synchronisation takes hers on the
// central server's, and her import brings her project in full.
TEST_F(PortatilRehecho, EnElMismoServidor)
{
    empieza(QStringLiteral("M"));
    ASSERT_NO_FATAL_FAILURE(preparaCentral());
    const Base local = laptop(letra_);
    ASSERT_NO_FATAL_FAILURE(primeraVida(local));
    {
        Conexion root;
        root.abrir(local.root());
        esquema::Borra_Base_Datos(root, local.base);
    }
    ASSERT_NO_FATAL_FAILURE(segundaPuesta(local));
    ASSERT_NO_FATAL_FAILURE(importaEnFull(local));
}

// Her laptop is replaced by a new machine: its database is another server's. Her first import brings the
// project in full as copies naming her lost laptop; once the firm's administrator gives the masters back to
// the central server, her next import takes them as master, in full.
TEST_F(PortatilRehecho, EnOtroServidor)
{
    empieza(QStringLiteral("N"));
    ASSERT_NO_FATAL_FAILURE(preparaCentral());
    ASSERT_NO_FATAL_FAILURE(primeraVida(laptop(letra_)));
    const Base nuevo = laptopNuevo(letra_);
    ASSERT_NO_FATAL_FAILURE(segundaPuesta(nuevo));
    ASSERT_NO_FATAL_FAILURE(importaEnFull(nuevo));
    const QString devuelto = devuelveElMaster(nuevo).join("\n");
    ASSERT_TRUE(devuelto.contains(QStringLiteral("Actualización del servidor a master realizada."))) << devuelto.toStdString();
    const QStringList t = importa(nuevo);
    EXPECT_EQ(t.last().toStdString(), "Sincronización finalizada.") << t.join("\n").toStdString();
    Conexion s;
    s.abrir(central(letra_).root(central(letra_).base));
    EXPECT_EQ(lineas(G_Conexion, proyecto_), lineas(s, proyecto_));
    EXPECT_EQ(uno(G_Conexion, "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND ESTADO = 'C'",
                  {proyecto_}),
              0);
}

// The same road with a second copy of an account in the way: the former database is not gone but still on
// the server. Nothing of it is taken: the set-up names the account, the database that uses it, and the step.
TEST_F(PortatilRehecho, LaCuentaDeUnaBaseQueSigueNoSeToma)
{
    empieza(QStringLiteral("S"));
    ASSERT_NO_FATAL_FAILURE(preparaCentral());
    ASSERT_NO_FATAL_FAILURE(primeraVida(laptop(letra_)));
    // A second database on the same server while the first still exists.
    Base otra = laptop(letra_);
    otra.base += QStringLiteral("X");
    ASSERT_NO_FATAL_FAILURE(haz(otra));
    const QStringList alta = altaDelAdministrador(otra);
    ASSERT_EQ(alta.value(0).toStdString(), "NO CREADO");
    const QString t = alta.join("\n");
    EXPECT_TRUE(t.contains(QStringLiteral("la usa la base de datos ") + laptop(letra_).base, Qt::CaseInsensitive))
        << t.toStdString();
    EXPECT_TRUE(t.contains("DROP USER '" + usuarios::cuentaDe(jefe(letra_)) + "'@'%'")) << t.toStdString();
    // The first database's administrator still enters it.
    programaDe(laptop(letra_));
    EXPECT_TRUE(entra(jefe(letra_), kClaveJefe, 1)) << mensajes::textos().join("\n").toStdString();
    Conexion root;
    root.abrir(otra.root());
    esquema::Borra_Base_Datos(root, otra.base);
    for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
        root.ejecuta("DROP ROLE IF EXISTS " + root.literal("VELMO_" + otra.base.toUpper() + clase));
}

// The users and their accounts are one outcome: the accounts' step failing half way (here, at a user whose
// account the origin lacks) leaves no row of any user and takes back the account it had made for the first.
using CuentasDeLaCopia = DosServidores;
TEST_F(CuentasDeLaCopia, UnaCuentaQueFallaNoDejaNadaAMedias)
{
    const QString hecha = usuarios::cuentaDe(QStringLiteral("SINCREH1"));
    const auto limpiaTodo = [&] {
        quitarCuenta(hecha);
        for (const QString& cuenta : {hecha, usuarios::cuentaDe(QStringLiteral("SINCREH2"))}) {
            admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(cuenta) + "@'%'");
            admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuenta});
        }
        admin2().ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (911, 912)");
        G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (911, 912)");
    };
    limpiaTodo();
    // Both made on the origin by the users' save, each with his account; the second's account then lost.
    altaAuditor(admin2(), 911, QStringLiteral("SINCREH1"), QStringLiteral("Clave.Reh.1"));
    altaAuditor(admin2(), 912, QStringLiteral("SINCREH2"), QStringLiteral("Clave.Reh.2"));
    cuentas_bd::borrar(admin2(), usuarios::cuentaDe(QStringLiteral("SINCREH2")));

    Conexion remota = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&remota, &local, 0, true, QStringLiteral("ANA")};
    EXPECT_THROW(sinc::Copia_Usuarios(ctx, true), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID IN (911, 912)"), 0);
    EXPECT_FALSE(cuentas_bd::existe(G_Conexion, hecha));
    limpiaTodo();
}

}  // namespace portatil_rehecho
