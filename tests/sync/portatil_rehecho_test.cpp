// The first auditor's laptop made again: its database lost and made again by scripts/run on the same server
// (same database name; the server keeps the accounts the former database made), or a new machine for her.
// The firm's central server is the second test server, reached over the network through TLS where scripts/test
// gave it an address; the laptops are databases of the third and of the first server. Every row comes from
// the program's own logic: scripts/base and the first login, the users, client and project saves, the journal
// entry saves and the synchronisation window itself.
#include "sync/dos_servidores.h"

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

QString variable(const char* nombre)
{
    return QProcessEnvironment::systemEnvironment().value(QLatin1String(nombre));
}

QString numero()
{
    return QString::number(QCoreApplication::applicationPid());
}

// A database of a private server of the test run, and how the program reaches it.
struct Base {
    QString socket;
    QString clave;  // of the server's root
    QString nombre;
    QString direccion = socket;
    ParametrosConexion root(const QString& b = {}) const
    {
        return Parametros_Conexion(socket, {}, QStringLiteral("root"), clave, b);
    }
};

// Each test's people and machines carry its letter.
Base central(const QString& r)
{
    const QString red = variable("VELMO_TEST2_DIRECCION");
    return {variable("VELMO_TEST2_SOCKET"), variable("VELMO_TEST2_PASSWORD"), QStringLiteral("VELMO_RCE") + r + numero(),
            red.isEmpty() ? variable("VELMO_TEST2_SOCKET") : red};
}
// Her laptop's database on the third server; on the same server again once made again.
Base laptop(const QString& r)
{
    return {variable("VELMO_TEST3_SOCKET"), variable("VELMO_TEST3_PASSWORD"), QStringLiteral("VELMO_RPO") + r + numero()};
}
// Her new machine: a database of the first server, whose accounts no database of hers made.
Base laptopNuevo(const QString& r)
{
    return {variable("VELMO_TEST_SOCKET"), variable("VELMO_TEST_PASSWORD"), QStringLiteral("VELMO_RNU") + r + numero()};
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
        for (const Base& b : {central(r), laptop(r), laptopNuevo(r)}) {
            try {
                Conexion c;
                c.abrir(b.root());
                esquema::Borra_Base_Datos(c, b.nombre);
                for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
                    c.ejecuta("DROP ROLE IF EXISTS " + c.literal("VELMO_" + b.nombre.toUpper() + clase));
                for (const QString& codigo : {jefe(r), auditora(r)})
                    c.ejecuta("DROP USER IF EXISTS " + c.literal(usuarios::cuentaDe(codigo)) + "@'%'");
                c.ejecuta(QStringLiteral("DROP USER IF EXISTS 'Admin'@'%'"));
            } catch (const std::exception&) {
            }
        }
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

class PortatilRehecho : public DosServidores {
protected:
    static void SetUpTestSuite()
    {
        DosServidores::SetUpTestSuite();
        if (variable("VELMO_TEST3_SOCKET").isEmpty())
            FAIL() << "No third test server: run the tests through scripts/test (VELMO_TEST3_SOCKET unset)";
        static bool registrada = false;
        if (!registrada) {
            registrada = true;
            letras();
            std::atexit(limpia);
        }
    }
    void SetUp() override
    {
        DosServidores::SetUp();
        mensajes::guion();
        mensajes::limpiar();
        propia_ = std::move(G_Conexion);
        usuario_ = G_Usuario;
        Pon_Fin_Programa([] { throw FinDelPrograma{}; });
    }
    void TearDown() override
    {
        G_Conexion.cerrar();
        G_Conexion = std::move(propia_);
        G_Usuario = usuario_;
        G_Servidor_Activo.clear();
        G_CA_Servidor.clear();
        qunsetenv("VELMO_INI");
        DosServidores::TearDown();
    }

    // The database as scripts/run makes it: scripts/base, then the shipped Admin with its first password
    // (adopted when the server has it already).
    void haz(const Base& b)
    {
        const QString cnf = dir_.filePath(b.nombre + QStringLiteral(".cnf"));
        QFile f(cnf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[client]\nuser=root\npassword=%1\nsocket=%2\n").arg(b.clave, b.socket).toUtf8());
        f.close();
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VELMO_DB_OPCIONES"), cnf);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QDir(esquema::carpeta() + QStringLiteral("/../scripts")).absoluteFilePath(QStringLiteral("base")),
                {b.nombre});
        ASSERT_TRUE(p.waitForFinished(-1));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        Conexion c;
        c.abrir(b.root(b.nombre));
        if (cuentas_bd::existe(c, QStringLiteral("Admin")))
            cuentas_bd::adoptar(c, b.nombre, secretos::passwordAdminInicial());
        else
            cuentas_bd::crear(c, QStringLiteral("Admin"), secretos::passwordAdminInicial(), b.nombre, true);
    }

    // This machine's program: its own database `local` and the firm's central server.
    void programaDe(const Base& local)
    {
        const QString ini = dir_.filePath(local.nombre + QStringLiteral(".INI"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[BASE_DATOS]\nDIRECCION_SERVIDOR=%1\nNOMBRE_BD_SERVIDOR=%2\nDIRECCION_LOCAL=%3\n"
                               "NOMBRE_BD_LOCAL=%4\nCA_SERVIDOR=%5\n")
                    .arg(central(letra_).direccion, central(letra_).nombre, local.socket, local.nombre,
                         variable("VELMO_TEST2_CA"))
                    .toUtf8());
        f.close();
        qputenv("VELMO_INI", ini.toUtf8());
        G_CA_Servidor = variable("VELMO_TEST2_CA");
        G_Direccion_Servidor = central(letra_).direccion;
        G_IP_Servidor.clear();
        G_Nombre_BD_Servidor = central(letra_).nombre;
        G_Direccion_Local = local.socket;
        G_IP_Local.clear();
        G_Nombre_BD_Local = local.nombre;
    }

    // The start-up window's login (0 the central server, 1 this machine's database); true when the main
    // window would open. `alta` is "Alta del usuario administrador", which the login opens for Admin.
    static bool entra(const QString& codigo, const QString& clave, int base, const std::function<void()>& alta = {})
    {
        G_Conexion.cerrar();
        login::Login l(login::Acciones{[](int) {}, alta, [] {}, [] {}, [](const QString&) {},
                                       [](const QString&) { return true; }});
        try {
            if (!l.Inicia_Version(codigo, clave, base))
                return false;
        } catch (const FinDelPrograma&) {
            return false;
        }
        if (const auto s = login::servidorElegido(base))
            G_Conexion_Servidor = s->direccion;
        Carga_Servidor_Activo();
        return true;
    }

    // The laptop's first login, as Admin, makes the firm's administrator its administrator. The messages.
    QStringList altaDelAdministrador(const Base& local)
    {
        programaDe(local);
        bool hecha = false;
        const config_inicial::Administrador d{jefe(letra_),       kClaveJefe,         kClaveJefe,
                                              QStringLiteral("Juan"), QStringLiteral("Jefe"), QStringLiteral("Firma"),
                                              QStringLiteral("JJF"), QStringLiteral("01/01/2020")};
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
        bool hecha = false;
        const config_inicial::Administrador d{jefe(letra_),       kClaveJefe,         kClaveJefe,
                                              QStringLiteral("Juan"), QStringLiteral("Jefe"), QStringLiteral("Firma"),
                                              QStringLiteral("JJF"), QStringLiteral("01/01/2020")};
        ASSERT_FALSE(entra(QStringLiteral("Admin"), secretos::passwordAdminInicial(), 0,
                           [&] { hecha = config_inicial::Guarda_Usuario(d); }));
        ASSERT_TRUE(hecha) << mensajes::textos().join("\n").toStdString();
        ASSERT_TRUE(entra(jefe(letra_), kClaveJefe, 0)) << mensajes::textos().join("\n").toStdString();
        const int idAuditora = Dame_Max_Id(G_Conexion, QStringLiteral("USU_USUARIOS"));
        altaAuditor(G_Conexion, idAuditora, auditora(letra_), kClaveAuditora);

        clientes::FichaCliente cl;
        cl.id = QString::number(Dame_Max_Id(G_Conexion, QStringLiteral("USU_CLIENTES")));
        cl.estado = clientes::kEstadoActivo;
        cl.tipoId = QString::fromLatin1(clientes::kTipoSociedadId);
        cl.tipo = G_Conexion.consulta(QStringLiteral("SELECT CODIGO FROM APP_CLIENTES_TIPOS WHERE ID = ?"), {cl.tipoId})
                      .valor(0, 0)
                      .toString();
        cl.codigo = QStringLiteral("CLR");
        cl.razonSocial = QStringLiteral("Harinas del Sur, S.A.");
        cl.nif = QStringLiteral("A11223344");
        QVector<filas_hijas::FilaHija> nada;
        clientes::guardar(G_Conexion, cl, true, nada, nada);
        auditores::FichaAuditor a;
        a.id = QString::number(Dame_Max_Id(G_Conexion, QStringLiteral("USU_AUDITORES")));
        a.codigo = QStringLiteral("AUR");
        a.tipo = QStringLiteral("S");
        a.razonSocial = QStringLiteral("Revisores Unidos, S.L.");
        a.roac = QStringLiteral("S0002");
        a.nif = QStringLiteral("B44332211");
        a.fechaInicio = QStringLiteral("01/01/2020");
        a.fechaFin = QStringLiteral("31/12/2222");
        QVector<filas_hijas::FilaHija> d1, d2, d3;
        auditores::guardar(G_Conexion, a, true, d1, d2, d3);

        alta_proyecto::Alta p;
        p.ficha.codigo = QStringLiteral("HS25");
        p.ficha.descripcion = QStringLiteral("Auditoría Harinas 2025");
        p.ficha.cliente = cl.id;
        p.ficha.auditor = a.id;
        p.ficha.estado = QStringLiteral("0");
        p.ficha.ejercicioAuditado = QStringLiteral("2025");
        p.ficha.fechaCierre = QDate(2025, 12, 31);
        p.ficha.moneda = QStringLiteral("0");
        p.ficha.sistemaRef = QStringLiteral("0");
        p.ficha.padre = QStringLiteral("0");
        p.descripcionSistema = QStringLiteral("SISTEMA DE REFERENCIAS VELMO");
        p.importadoPor = G_Usuario.CODIGO;
        p.equipo = {proyectos::Miembro{G_Usuario.ID, G_Usuario.Nombre, G_Usuario.Descripcion_Perfil,
                                       proyectos::kPermitido, G_Usuario.Perfil},
                    proyectos::Miembro{QString::number(idAuditora), QStringLiteral("Eva"), QStringLiteral("AUDITOR"),
                                       proyectos::kPermitido, QStringLiteral("6")}};
        const alta_proyecto::Resultado r = alta_proyecto::grabar(G_Conexion, p);
        ASSERT_EQ(r.fin, alta_proyecto::Fin::Grabado) << mensajes::textos().join("\n").toStdString();
        for (int i = 0; i < 3; ++i) {
            asientos::Asiento as;
            as.version = {r.id, 2025, 1};
            as.fecha = QDate(2025, 9, 30);
            as.marca = QStringLiteral("AJU");
            const QString concepto = QStringLiteral("Venta de harina %1").arg(i + 1);
            as.lineas = {asientos::Linea{QStringLiteral("43000000"), concepto, 250025 + i, 0, {}, {}},
                         asientos::Linea{QStringLiteral("70000000"), concepto, 0, 250025 + i, {}, {}}};
            ASSERT_GT(asientos::Graba_Asiento(G_Conexion, as), 0);
        }
        proyecto_ = r.id;
        codigoProyecto_ = p.ficha.codigo;
        mensajes::limpiar();
    }

    // "Sincronización inicial desde el servidor" by the firm's administrator logged in to the central server
    // from `local`'s program, every question answered Yes. The messages.
    QStringList sincronizacionInicial(const Base& local)
    {
        programaDe(local);
        EXPECT_TRUE(entra(jefe(letra_), kClaveJefe, 0)) << mensajes::textos().join("\n").toStdString();
        NARO_FR_SINCRONIZAR v;
        v.CBB_BBDD->setCurrentIndex(0);
        v.Servidor_Cambiado(0);
        mensajes::limpiar();
        for (int i = 0; i < 5; ++i)
            mensajes::responder(Boton::Si);
        try {
            v.CB_SINCRONIZA_USUARIOS->click();
        } catch (const FinDelPrograma&) {
        }
        const QStringList t = mensajes::textos();
        mensajes::limpiar();
        return t;
    }

    // The window on the road's project, the central server chosen, in the direction given.
    bool eligeProyecto(NARO_FR_SINCRONIZAR& v, bool importar)
    {
        (importar ? v.chk_Importar : v.chk_Export)->click();
        v.CBB_BBDD->setCurrentIndex(0);
        v.Servidor_Cambiado(0);
        for (int i = 0; i < v.CBB_PROYECTOS->count(); ++i)
            if (v.CBB_PROYECTOS->itemText(i).contains(codigoProyecto_)) {
                v.CBB_PROYECTOS->setCurrentIndex(i);
                v.Proyecto_Cambiado(i);
                return true;
            }
        return false;
    }

    // The auditor's import on `local`, every element asked for as master: the messages and the window's
    // last words.
    QStringList importa(const Base& local)
    {
        programaDe(local);
        if (!entra(auditora(letra_), kClaveAuditora, 1))
            return {QStringLiteral("NO ENTRA: ") + mensajes::textos().join("\n")};
        NARO_FR_SINCRONIZAR v;
        if (!eligeProyecto(v, true))
            return {QStringLiteral("SIN PROYECTO EN LA LISTA: ") + mensajes::textos().join("\n")};
        if (!v.chk_Ori->isChecked())
            v.chk_Ori->click();
        mensajes::limpiar();
        for (int i = 0; i < 4; ++i)
            mensajes::responder(Boton::Si);
        v.CB_ACCION->click();
        QStringList t = mensajes::textos();
        t << v.LB_Proceso->text();
        mensajes::limpiar();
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
        s.abrir(central(letra_).root(central(letra_).nombre));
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
        l.abrir(local.root(local.nombre));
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
        s.abrir(central(letra_).root(central(letra_).nombre));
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
        if (!eligeProyecto(v, true))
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
    Conexion propia_;
    CLS_USUARIO usuario_;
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
        esquema::Borra_Base_Datos(root, local.nombre);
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
    s.abrir(central(letra_).root(central(letra_).nombre));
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
    otra.nombre += QStringLiteral("X");
    ASSERT_NO_FATAL_FAILURE(haz(otra));
    const QStringList alta = altaDelAdministrador(otra);
    ASSERT_EQ(alta.value(0).toStdString(), "NO CREADO");
    const QString t = alta.join("\n");
    EXPECT_TRUE(t.contains(QStringLiteral("la usa la base de datos ") + laptop(letra_).nombre, Qt::CaseInsensitive))
        << t.toStdString();
    EXPECT_TRUE(t.contains("DROP USER '" + usuarios::cuentaDe(jefe(letra_)) + "'@'%'")) << t.toStdString();
    // The first database's administrator still enters it.
    programaDe(laptop(letra_));
    EXPECT_TRUE(entra(jefe(letra_), kClaveJefe, 1)) << mensajes::textos().join("\n").toStdString();
    Conexion root;
    root.abrir(otra.root());
    esquema::Borra_Base_Datos(root, otra.nombre);
    for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
        root.ejecuta("DROP ROLE IF EXISTS " + root.literal("VELMO_" + otra.nombre.toUpper() + clase));
}

// The users and their accounts are one outcome: the accounts' step failing half way (here, at a user whose
// account the origin lacks) leaves no row of any user and takes back the account it had made for the first.
using CuentasDeLaCopia = DosServidores;
TEST_F(CuentasDeLaCopia, UnaCuentaQueFallaNoDejaNadaAMedias)
{
    const QString hecha = usuarios::cuentaDe(QStringLiteral("SINCREH1"));
    const auto limpiaTodo = [&] {
        quitarCuenta(hecha);
        admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(hecha) + "@'%'");
        admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {hecha});
        admin2().ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (911, 912)");
        G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (911, 912)");
    };
    limpiaTodo();
    const QString alta =
        QStringLiteral("INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, PERFIL, FECHA_INICIO) VALUES (?, ?, ?, 3, ?)");
    admin2().ejecuta(alta, {911, QStringLiteral("SINCREH1"), QStringLiteral("Uno"), QStringLiteral("2024-01-01")});
    admin2().ejecuta(alta, {912, QStringLiteral("SINCREH2"), QStringLiteral("Dos"), QStringLiteral("2024-01-01")});
    cuentas_bd::crear(admin2(), hecha, QStringLiteral("CLAVE.REH.1"), base2(), false);

    Conexion remota = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&remota, &local, 0, true, QStringLiteral("ANA")};
    EXPECT_THROW(sinc::Copia_Usuarios(ctx, true), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID IN (911, 912)"), 0);
    EXPECT_FALSE(cuentas_bd::existe(G_Conexion, hecha));
    limpiaTodo();
}

}  // namespace portatil_rehecho
