// A new firm's laptop, set up as README says, from databases built by scripts/base with only the shipped
// rows: the central server on the second test server (reached by the laptops over the network, through
// TLS, where scripts/test gave it an address that is not the loopback), each laptop on the third. Every
// row comes from the program's own logic as its windows call it: the first login and the installation's
// administrator, the users, client and project windows' saves, the synchronisation window itself, the task,
// risk, working paper and journal entry saves. Each road has machines and people of its own (a letter in their names),
// so that two roads never share a server's accounts.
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
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/secretos.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "documents/papeles_rtf.h"
#include "imports/asientos_pendientes.h"
#include "imports/carga_repartida_prueba.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "ledger/asientos.h"
#include "projects/alta_proyecto.h"
#include "risks/riesgos.h"
#include "startup/config_inicial.h"
#include "startup/login.h"
#include "sync/NARO_FR_SINCRONIZAR.h"
#include "sync/conexiones_sinc.h"
#include "sync/elementos.h"
#include "workflow/NARO_FR_GESTION_TAREAS.h"
#include "workflow/tasks/registro_tareas.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>
#include <map>
#include <memory>

namespace portatil {

using namespace firma_prueba;

// The road being walked: its letter names its machines and its people (after the process number, so that
// no name meets another test's, such as "EVA" and the number).
QString& recorrido()
{
    static QString r = QStringLiteral("A");
    return r;
}
// Every road walked by this run, for the clean-up at its end.
QStringList& recorridos()
{
    static QStringList r;
    return r;
}

// The firm's central server.
Maquina central(const QString& r = recorrido())
{
    return firma_prueba::central(QStringLiteral("VELMO_CEN") + r + numero());
}

// The cipher of a connection's TLS session (empty: not encrypted).
QString cifrado(Conexion& c)
{
    return c.consulta(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")).valor(0, 1).toString();
}
// The firm's laptop, and a second one an auditor sets up with herself as its administrator: two databases
// of one server, whose accounts serve both.
Maquina portatil(const QString& r = recorrido())
{
    return enServidor(3, QStringLiteral("VELMO_POR") + r + numero());
}
Maquina portatilDeAuditora(const QString& r = recorrido())
{
    return enServidor(3, QStringLiteral("VELMO_POA") + r + numero());
}

// A second auditor's laptop, a database of the first test server: no other laptop's database made accounts
// there.
Maquina portatilDeNoa(const QString& r = recorrido())
{
    return enServidor(1, QStringLiteral("VELMO_PON") + r + numero());
}

const QString kClaveJefa = QStringLiteral("Jefa.Firma.2026");
const QString kClaveEva = QStringLiteral("Eva.Auditora.26");
QString jefa(const QString& r = recorrido())
{
    return QStringLiteral("JF") + numero() + r;
}
QString eva(const QString& r = recorrido())
{
    return QStringLiteral("EV") + numero() + r;
}
// An auditor who sets her own laptop up (a person of her own: accounts belong to the server).
// Her code as the users window keeps it, as typed: "Lu…"; her laptop's first-run set-up keeps it in capitals.
QString luz(const QString& r = recorrido())
{
    return QStringLiteral("Lu") + numero() + r;
}
const QString kClaveLuz = QStringLiteral("Luz.Auditora.26");
// A second auditor in the project's team.
QString noa(const QString& r = recorrido())
{
    return QStringLiteral("NO") + numero() + r;
}
const QString kClaveNoa = QStringLiteral("Noa.Auditora.26");

void borra()
{
    for (const QString& r : recorridos())
        for (const Maquina& m : {central(r), portatil(r), portatilDeAuditora(r), portatilDeNoa(r)})
            firma_prueba::borra(m, {jefa(r), eva(r), luz(r), noa(r)});
}

struct Firma {
    int proyecto = 0;
    int papel = 0;
    QString codigoProyecto;
};

class Portatil : public EnLaFirma {
protected:
    void caminoDeLaFirma(bool luzTieneYaSuPortatil);
    void sincronizacionInicialDeLaAuditora();
    static QTemporaryDir& carpeta()
    {
        static QTemporaryDir d;
        return d;
    }
    static Firma& firma()
    {
        static std::map<QString, Firma> f;
        return f[recorrido()];
    }

    static void SetUpTestSuite()
    {
        EnLaFirma::SetUpTestSuite();
        static bool hecho = false;
        if (hecho)
            return;
        hecho = true;
        // What the clean-up at exit reads is made before it is registered, so it is gone only after it.
        recorrido();
        recorridos();
        std::atexit(borra);
    }

    // The road `r` from here on: its central server and both laptops, built now, as scripts/run builds them.
    static void empiezaRecorrido(const QString& r)
    {
        recorrido() = r;
        recorridos() << r;
        for (const Maquina& m : {central(), portatil(), portatilDeAuditora()})
            construye(m, carpeta());
    }

    // The settings of a laptop's program: its own database and the firm's central server.
    static void ajustes(const Maquina& laptop) { firma_prueba::ajustes(laptop, central(), carpeta()); }

    static config_inicial::Administrador administradora()
    {
        return {jefa(), kClaveJefa, kClaveJefa, QStringLiteral("Juana"), QStringLiteral("Firma"),
                QStringLiteral("Socia"), QStringLiteral("JFS"), QStringLiteral("01/01/2020")};
    }

    // The firm's central server as its administrator leaves it on the first day: the installation's
    // administrator, an auditor, a client and an auditing firm, a project with the auditor in its team and
    // no task, risk or work program yet. Done once per road.
    static void preparaCentral()
    {
        if (firma().proyecto)
            return;
        ajustes(portatil());
        int proyecto = 0;
        ASSERT_NO_FATAL_FAILURE(primerDia({administradora(),
                                           {{eva(), kClaveEva, QStringLiteral("Eva")},
                                            {noa(), kClaveNoa, QStringLiteral("Noa")}},
                                           QStringLiteral("CLI1"),
                                           QStringLiteral("Conservas del Norte, S.A."),
                                           QStringLiteral("A12345678"),
                                           QStringLiteral("AUD1"),
                                           QStringLiteral("Auditores Asociados, S.L."),
                                           QStringLiteral("S0001"),
                                           QStringLiteral("B87654321"),
                                           QStringLiteral("CN25"),
                                           QStringLiteral("Auditoría Conservas 2025")},
                                          proyecto));

        for (const char* tabla : {"PRO_TAREAS WHERE PROYECTO = ?", "PRO_RIESGOS WHERE ID_PROYECTO = ?",
                                  "PRO_CONTROLES WHERE ID_PROYECTO = ?",
                                  "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND TIPO IN (4, 5)"})
            ASSERT_EQ(cuenta(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla), {proyecto}), 0)
                << tabla;

        // A working paper of the project, saved as the rich-text editor's save panel stores it.
        G_Proyecto.ID = QString::number(proyecto);
        const auto carpetas = papeles_rtf::carpetasProyecto(G_Conexion, proyecto);
        ASSERT_FALSE(carpetas.isEmpty());
        papeles_rtf::NuevoPapel papel;
        papel.nombre = QStringLiteral("Memorándum de existencias");
        papel.referencia = QStringLiteral("E.1");
        papel.carpeta = carpetas.first().clave.mid(1);
        papel.rtf = QByteArrayLiteral("{\\rtf1\\ansi Pendiente de recuento\\par}");
        const papeles_rtf::PapelCreado creado = papeles_rtf::guardaEnProyecto(G_Conexion, proyecto, papel);
        ASSERT_TRUE(creado.rechazo.mensaje.isEmpty()) << creado.rechazo.mensaje.toStdString();
        ASSERT_TRUE(creado.documento.id);
        // The year's journal on the central server: entries saved there before any laptop takes the project.
        ASSERT_NO_FATAL_FAILURE(tresAsientos(proyecto, QDate(2025, 6, 30), QStringLiteral("61000000"),
                                             QStringLiteral("30000000"), QStringLiteral("Compra de envases"), 10000));
        firma().papel = creado.documento.id;
        firma().codigoProyecto = QStringLiteral("CN25");
        firma().proyecto = proyecto;
        mensajes::limpiar();
    }

    // The laptop's first day: the shipped Admin's first login there makes `admin` the laptop's administrator.
    static void primeraEntradaPortatil(const Maquina& laptop, const config_inicial::Administrador& admin)
    {
        ajustes(laptop);
        bool guardado = false;
        ASSERT_FALSE(entra(QStringLiteral("Admin"), secretos::passwordAdminInicial(), 1,
                            [&] { guardado = config_inicial::Guarda_Usuario(admin); }));
        ASSERT_TRUE(guardado) << mensajes::textos().join("\n").toStdString();
        mensajes::limpiar();
    }


    // One run of the synchronisation window for the road's project, every element asked for as master in
    // the direction given.
    static QStringList ejecuta(NARO_FR_SINCRONIZAR& v, bool importar)
    {
        if (!eligeProyecto(v, importar, firma().codigoProyecto))
            return {QStringLiteral("sin proyecto en la lista")};
        return lanza(v);
    }

    static long long cuenta(Conexion& c, const QString& sql, const QVector<QVariant>& p = {})
    {
        return c.consulta(sql, p).valor(0, 0).toLongLong();
    }
};

// The road: the firm's administrator sets the laptop up and brings the users; the auditor, who may not run
// the initial synchronisation there, is told why; she logs in on her laptop with her own code and password,
// takes her project (new, then again) as master, finds its task manager open for changes, adds a task and a
// risk, rewrites a working paper, saves an adjusting entry in the journal version the project was made with,
// sends them back (asked first what the server's rows will be replaced by), and can still log in afterwards.
// `luzTieneYaSuPortatil`: another auditor's laptop database on the same server already made her account.
void Portatil::caminoDeLaFirma(bool luzTieneYaSuPortatil)
{
    preparaCentral();
    ASSERT_TRUE(firma().proyecto);
    const Maquina laptop = portatil();
    primeraEntradaPortatil(laptop, administradora());

    // The firm's administrator, from the laptop, logged in to the central server.
    ASSERT_TRUE(entra(jefa(), kClaveJefa, 0)) << mensajes::textos().join("\n").toStdString();
    const QStringList inicial = sincronizacionInicial();
    ASSERT_TRUE(inicial.join("\n").contains("La sincronización ha sido realizada")) << inicial.join("\n").toStdString();
    // An account of that name made by the other laptop's database is neither taken nor changed: its user
    // is named, and everyone else gets an account here.
    const QString sinCuenta = QStringLiteral("Estos usuarios no tienen cuenta para entrar en esta máquina");
    EXPECT_EQ(inicial.join("\n").contains(sinCuenta), luzTieneYaSuPortatil) << inicial.join("\n").toStdString();
    if (luzTieneYaSuPortatil) {
        EXPECT_TRUE(inicial.join("\n").contains(QStringLiteral("   ") + luz())) << inicial.join("\n").toStdString();
    }
    {
        Conexion l;
        l.abrir(laptop.root(laptop.base));
        EXPECT_EQ(l.consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'")
                      .valor(0, 0)
                      .toString(),
                  "SERVIDOR_LOCAL");
    }

    // The auditor cannot run the initial synchronisation on a laptop she does not administer: she is told
    // why before any question, and the laptop stays as it was.
    ASSERT_TRUE(entra(eva(), kClaveEva, 0)) << mensajes::textos().join("\n").toStdString();
    if (porLaRed()) {
        EXPECT_FALSE(cifrado(G_Conexion).isEmpty()) << "the login's connection to the central server in clear";
    }
    const QStringList suya = sincronizacionInicial();
    ASSERT_EQ(suya.size(), 1) << suya.join("\n").toStdString();
    EXPECT_TRUE(suya[0].startsWith(QStringLiteral("No se ha realizado la sincronización inicial: su usuario no es "
                                                  "administrador de la base de datos de esta máquina")))
        << suya[0].toStdString();
    {
        Conexion l;
        l.abrir(laptop.root(laptop.base));
        EXPECT_EQ(cuenta(l, "SELECT COUNT(*) FROM USU_USUARIOS WHERE CODIGO = ?", {eva()}), 1);
        EXPECT_EQ(cuenta(l, "SELECT COUNT(*) FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS' AND "
                            "VALOR = 'SERVIDOR_LOCAL'"),
                  1);
    }

    // The auditor on her laptop, with her code and password of the central server.
    ASSERT_TRUE(entra(eva(), kClaveEva, 1)) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(G_Servidor_Activo, "SERVIDOR_LOCAL");
    {
        // The connection the synchronisation window opens to the central server.
        QString motivo;
        Conexion s = sinc::conectaServidor(central().direccion, central().base, &motivo);
        ASSERT_TRUE(s.abierta()) << motivo.toStdString();
        if (porLaRed()) {
            EXPECT_FALSE(cifrado(s).isEmpty()) << "the synchronisation's connection to the central server in clear";
        }
        const auto lista = sinc::proyectosDeUsuario(s, G_Usuario.ID);
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].id, firma().proyecto);
    }
    auto v = std::make_unique<NARO_FR_SINCRONIZAR>();
    const QStringList nuevo = ejecuta(*v, true);
    ASSERT_EQ(cuenta(G_Conexion, "SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = ?", {firma().proyecto}), 1)
        << nuevo.join("\n").toStdString();
    // Taken as master, the project's element groups are hers, those still empty too: the accounting plan
    // (with the journals that rest on it) is this laptop's master, and the task manager opens for changes.
    EXPECT_EQ(cuenta(G_Conexion,
                     "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND COD_ELEMENTO = 'PLAN_CONTABLE' "
                     "AND ESTADO = 'M'",
                     {firma().proyecto}),
              1)
        << nuevo.join("\n").toStdString();
    EXPECT_EQ(cuenta(G_Conexion, "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND ESTADO = 'C'",
                     {firma().proyecto}),
              0)
        << nuevo.join("\n").toStdString();
    G_Proyecto.ID = QString::number(firma().proyecto);
    {
        NARO_FR_GESTION_TAREAS gestion;
        gestion.show();
        EXPECT_FALSE(gestion.IMG_BLOQUEO->isVisibleTo(&gestion)) << "Gestión de tareas de solo lectura";
    }

    // Her day's work on the laptop: a new risk, a new task.
    riesgos::Riesgo riesgo;
    riesgo.descripcionCorta = QStringLiteral("Existencias");
    riesgo.descripcion = QStringLiteral("Valoración de existencias");
    riesgo.comentario = QStringLiteral("Recuento presenciado el 31/12");
    ASSERT_TRUE(riesgos::grabaRiesgo(G_Conexion, firma().proyecto, riesgo, false, QString()));
    const QString tarea = Nuevo_Id_Tarea(QStringLiteral("TAR_"));
    tareas::EntradaTarea e;
    e.asignadaA = G_Usuario.ID;
    e.prioridad = QStringLiteral("A");
    e.nombre = QStringLiteral("Circularizar proveedores");
    e.descripcion = QStringLiteral("Cartas a los cinco mayores");
    ASSERT_EQ(tareas::grabaTarea(G_Conexion, G_Proyecto.ID, tarea, QStringLiteral("TAR"), true, e,
                                 {G_Usuario.ID, G_Usuario.Iniciales})
                  .resultado,
              tareas::Resultado::Grabada);
    // The working paper rewritten in the editor and saved over the original.
    ASSERT_TRUE(papeles_rtf::leePapel(G_Conexion, firma().proyecto, firma().papel)) << nuevo.join("\n").toStdString();
    const QByteArray texto = QByteArrayLiteral("{\\rtf1\\ansi Recuento presenciado: sin diferencias\\par}");
    ASSERT_EQ(papeles_rtf::guardaSobreOriginal(G_Conexion, firma().proyecto, firma().papel, texto, {}), QString());
    // An adjusting entry in the current year's data, as the entry window saves it.
    asientos::Asiento ajuste;
    ajuste.version = {firma().proyecto, 2025, 1};
    ajuste.fecha = QDate(2025, 12, 31);
    ajuste.marca = QStringLiteral("AJU");
    const QString concepto = QStringLiteral("Ajuste de existencias");
    ajuste.lineas = {asientos::Linea{QStringLiteral("61000000"), concepto, 123456, 0, {}, {}},
                     asientos::Linea{QStringLiteral("30000000"), concepto, 0, 123456, {}, {}}};
    const int numero = asientos::Graba_Asiento(G_Conexion, ajuste);

    // Sent back: the export asks first, naming what the server's rows will be replaced by.
    const QStringList vuelta = ejecuta(*v, false);
    ASSERT_FALSE(vuelta.isEmpty());
    EXPECT_TRUE(vuelta[0].contains(QStringLiteral("se sustituirá por lo de esta máquina:")) &&
                vuelta[0].contains(QStringLiteral("Riesgos: Existencias")) &&
                vuelta[0].contains(e.nombre) && !vuelta[0].contains(tarea))
        << vuelta[0].toStdString();
    Conexion s;
    s.abrir(central().root(central().base));
    EXPECT_EQ(cuenta(s, "SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO = ? AND DESCRIPCION_CORTA = ? AND "
                        "COMENTARIO_EVALUACION LIKE ?",
                     {firma().proyecto, riesgo.descripcionCorta, QStringLiteral("Recuento presenciado%")}),
              1)
        << vuelta.join("\n").toStdString();
    EXPECT_EQ(cuenta(s, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ? AND NOMBRE = ?",
                     {firma().proyecto, tarea, e.nombre}),
              1)
        << vuelta.join("\n").toStdString();
    const auto papelCentral = papeles_rtf::leePapel(s, firma().proyecto, firma().papel);
    ASSERT_TRUE(papelCentral);
    EXPECT_EQ(papelCentral->rtf, texto) << vuelta.join("\n").toStdString();
    QStringList lineas;
    const Recordset rs = s.consulta(
        "SELECT CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MARCA, MANUAL FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = ? AND AGNO = 2025 AND VERSION = 1 AND NUMERO_ASIENTO = ? ORDER BY CUENTA DESC",
        {firma().proyecto, numero});
    for (int i = 0; i < rs.RecordCount(); ++i)
        lineas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(rs.valor(i, 0).toString(), rs.valor(i, 1).toString(), rs.valor(i, 2).toString(),
                           rs.valor(i, 3).toString(), rs.valor(i, 4).toString(), rs.valor(i, 5).toString());
    EXPECT_EQ(lineas, QStringList({QStringLiteral("61000000 Ajuste de existencias 1234.56 0.00 AJU S"),
                                   QStringLiteral("30000000 Ajuste de existencias 0.00 1234.56 AJU S")}))
        << vuelta.join("\n").toStdString();
    // The central server holds the masters again, the plan's too; the laptop keeps copies.
    EXPECT_EQ(cuenta(s,
                     "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND COD_ELEMENTO = 'PLAN_CONTABLE' "
                     "AND ESTADO = 'M'",
                     {firma().proyecto}),
              1);

    // Taken again, the project exists here: the run brings it over what she has.
    const QStringList otraVez = ejecuta(*v, true);
    EXPECT_EQ(cuenta(G_Conexion, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ? AND ID = ?",
                     {firma().proyecto, tarea}),
              1)
        << otraVez.join("\n").toStdString();

    // She can still enter her laptop, once the window has closed its connections.
    v.reset();
    EXPECT_TRUE(entra(eva(), kClaveEva, 1)) << mensajes::textos().join("\n").toStdString();
}

// The firm's laptop first, then an auditor who sets her own laptop up on the same server.
TEST_F(Portatil, LaAuditoraLlevaSuProyectoAlPortatilYLoDevuelve)
{
    empiezaRecorrido(QStringLiteral("A"));
    ASSERT_NO_FATAL_FAILURE(caminoDeLaFirma(false));
    sincronizacionInicialDeLaAuditora();
}

// The other order: the auditor's own laptop first, then the firm's on the same server, whose initial
// synchronisation meets her account made by her laptop's database; both can still log in afterwards.
TEST_F(Portatil, ElPortatilDeLaAuditoraAntesQueElDeLaFirma)
{
    empiezaRecorrido(QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(sincronizacionInicialDeLaAuditora());
    ASSERT_NO_FATAL_FAILURE(caminoDeLaFirma(true));
    ajustes(portatilDeAuditora());
    EXPECT_TRUE(entra(luz(), kClaveLuz, 1)) << mensajes::textos().join("\n").toStdString();
}

// The journal lines of the road's project, year 2025 version 1, on a database.
long long lineasDelDiario(Conexion& c, int proyecto)
{
    return c.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2025 "
                                     "AND VERSION = 1"),
                      {proyecto})
        .valor(0, 0)
        .toLongLong();
}

// Eva holds the project on the firm's laptop; Noa, in the same team, asks for it as master on her own
// laptop. Every element comes as a copy that names Eva and her machine, the journal and the working paper in
// full, and the run says so instead of "Sincronización finalizada"; the central server still records Eva as the holder. Then,
// as Noa's own account on the central server, the ownership record and the run record refuse her writes.
TEST_F(Portatil, ElMasterQueTieneOtraAuditoraLlegaComoCopiaQueLaNombra)
{
    empiezaRecorrido(QStringLiteral("C"));
    ASSERT_NO_FATAL_FAILURE(preparaCentral());
    primeraEntradaPortatil(portatil(), administradora());
    ASSERT_TRUE(entra(jefa(), kClaveJefa, 0)) << mensajes::textos().join("\n").toStdString();
    ASSERT_TRUE(sincronizacionInicial().join("\n").contains("La sincronización ha sido realizada"));
    // The administrator ran it logged in to the central server; the auditor's first login on the laptop
    // proposes the laptop's own database.
    EXPECT_EQ(Lee_INI("BASE_DATOS", "ULTIMA_ENTRADA", "", Ruta_Fichero_INI(), false), "1");
    ASSERT_TRUE(entra(eva(), kClaveEva, 1)) << mensajes::textos().join("\n").toStdString();
    {
        NARO_FR_SINCRONIZAR v;
        const QStringList t = ejecuta(v, true);
        ASSERT_EQ(v.LB_Proceso->text(), QStringLiteral("Sincronización finalizada.")) << t.join("\n").toStdString();
    }
    Conexion s;
    s.abrir(central().root(central().base));
    const long long lineasCentral = lineasDelDiario(s, firma().proyecto);
    ASSERT_GE(lineasCentral, 6);
    // Every element she took, the plan too.
    EXPECT_EQ(cuenta(s, "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND NOT (ESTADO = 'C' AND "
                        "PROPIETARIO = ? AND MAQUINA LIKE ?)",
                     {firma().proyecto, G_Usuario.CODIGO, QStringLiteral("%/") + portatil().base + QStringLiteral("#%")}),
              0);
    ASSERT_EQ(lineasDelDiario(G_Conexion, firma().proyecto), lineasCentral);
    // The central server names the holder of what Eva took: her, on her laptop's database.
    const QString holder = QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND "
                                          "COD_ELEMENTO = 'ASIENTOS' AND REFERENCIA = '2025$1' AND ESTADO = 'C' AND "
                                          "PROPIETARIO = ? AND MAQUINA LIKE ?");
    EXPECT_EQ(cuenta(s, holder, {firma().proyecto, G_Usuario.CODIGO, QStringLiteral("%/") + portatil().base + QStringLiteral("#%")}), 1);

    // Noa's laptop, set up by the firm's administrator.
    const Maquina suya = portatilDeNoa();
    construye(suya, carpeta());
    primeraEntradaPortatil(suya, administradora());
    ASSERT_TRUE(entra(jefa(), kClaveJefa, 0)) << mensajes::textos().join("\n").toStdString();
    ASSERT_TRUE(sincronizacionInicial().join("\n").contains("La sincronización ha sido realizada"));
    ASSERT_TRUE(entra(noa(), kClaveNoa, 1)) << mensajes::textos().join("\n").toStdString();
    const QString codigoEva = s.consulta(QStringLiteral("SELECT CODIGO FROM USU_USUARIOS WHERE UPPER(CODIGO) = ?"),
                                         {eva().toUpper()})
                                  .valor(0, 0)
                                  .toString();
    {
        NARO_FR_SINCRONIZAR v;
        const QStringList t = ejecuta(v, true);
        const QString todo = t.join("\n");
        // Told, counted and named: never "finished" for what came otherwise than asked.
        EXPECT_NE(v.LB_Proceso->text(), QStringLiteral("Sincronización finalizada.")) << todo.toStdString();
        EXPECT_TRUE(todo.contains(QStringLiteral("Sincronización terminada sin traer todo lo pedido"))) << todo.toStdString();
        EXPECT_TRUE(todo.contains(QStringLiteral("0 traídos como se pidió, 6 traídos como copia, 0 rechazados")))
            << todo.toStdString();
        EXPECT_TRUE(todo.contains(QStringLiteral("el master lo tiene ") + codigoEva + QStringLiteral(" en la máquina ")) &&
                    todo.contains(portatil().base, Qt::CaseInsensitive))
            << todo.toStdString();
        EXPECT_TRUE(todo.contains(QStringLiteral("Actualizar servidor a master"))) << todo.toStdString();
    }
    // The journal and the working paper in full, as copies naming Eva's machine; nothing taken from her.
    EXPECT_EQ(lineasDelDiario(G_Conexion, firma().proyecto), lineasCentral);
    const auto papel = papeles_rtf::leePapel(G_Conexion, firma().proyecto, firma().papel);
    ASSERT_TRUE(papel);
    EXPECT_EQ(papel->rtf, papeles_rtf::leePapel(s, firma().proyecto, firma().papel)->rtf);
    EXPECT_EQ(cuenta(G_Conexion, "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND ESTADO = 'M'",
                     {firma().proyecto}),
              0);
    EXPECT_EQ(cuenta(G_Conexion,
                     "SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND COD_ELEMENTO = 'ASIENTOS' "
                     "AND REFERENCIA = '2025$1' AND ESTADO = 'C' AND PROPIETARIO = ? AND MAQUINA LIKE ?",
                     {firma().proyecto, codigoEva, QStringLiteral("%/") + portatil().base + QStringLiteral("#%")}),
              1);
    EXPECT_EQ(cuenta(s, holder, {firma().proyecto, codigoEva, QStringLiteral("%/") + portatil().base + QStringLiteral("#%")}), 1);

    // Noa's own account on the central server: the ownership record and the run record are the runs' alone.
    Conexion ella;
    ella.abrir(Parametros_Conexion(central().socket, {}, G_Usuario.Codigo_Real, G_Usuario.Password, central().base));
    const QString xid = QStringLiteral("VELMO_SINC_%1_falsa").arg(firma().proyecto);
    const QStringList intentos{
        QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, MAQUINA = NULL "
                       "WHERE ID_PROYECTO = %1").arg(firma().proyecto),
        QStringLiteral("UPDATE PRO_SINCRONIZACION SET PROPIETARIO = '%2' WHERE ID_PROYECTO = %1")
            .arg(firma().proyecto)
            .arg(noa()),
        QStringLiteral("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = %1").arg(firma().proyecto),
        QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, "
                       "REFERENCIA, ESTADO, PROPIETARIO) VALUES (%1, 'GRUPO_CONTABLE', 'ASIENTOS', 'x', '2026$1', 'M', "
                       "NULL)").arg(firma().proyecto),
        QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO) "
                       "VALUES ('%2', %1, 'I', '%3', 'C')")
            .arg(firma().proyecto)
            .arg(xid, noa()),
        QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO, SERVIDOR, SESION) "
                       "VALUES ('%2', %1, 'I', '%3', 'C', 'x', CONNECTION_ID())")
            .arg(firma().proyecto)
            .arg(xid, noa()),
    };
    const QString antes = s.consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', GRUPO_ELEMENTO, COD_ELEMENTO, "
                                                    "NOMBRE_ELEMENTO, REFERENCIA, ESTADO, PROPIETARIO, MAQUINA) ORDER BY "
                                                    "GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA) FROM "
                                                    "PRO_SINCRONIZACION WHERE ID_PROYECTO = ?"),
                                     {firma().proyecto})
                                .valor(0, 0)
                                .toString();
    ASSERT_FALSE(antes.isEmpty());
    for (const QString& sql : intentos) {
        bool rechazada = false;
        try {
            Transaccion t(ella);
            ella.ejecuta(sql);
        } catch (const ErrorEjecucion&) {
            rechazada = true;
            ella.limpiarErrores();
        }
        EXPECT_TRUE(rechazada) << sql.toStdString();
    }
    // A pending row forged by hand, set to done, is never taken for the server's decision: only the runs'
    // routine makes a run's row. Nor is a run the routine made for another of her sessions set to done
    // from this one, which holds no token of it.
    Conexion suOtraSesion;
    suOtraSesion.abrir(
        Parametros_Conexion(central().socket, {}, G_Usuario.Codigo_Real, G_Usuario.Password, central().base));
    const QString reservada =
        suOtraSesion.consulta(QStringLiteral("CALL VELMO_SINC_RESERVA(?, 'I', ?)"), {firma().proyecto, noa()})
            .valor(0, 0)
            .toString();
    ASSERT_FALSE(reservada.isEmpty());
    for (const char* sql : {"INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO, "
                            "SERVIDOR, SESION) VALUES (?, ?, 'I', ?, 'P', 'x', CONNECTION_ID())",
                            "UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"}) {
        bool hecha = true;
        try {
            const QString sentencia = QString::fromLatin1(sql);
            ella.ejecuta(sentencia, sentencia.startsWith(QLatin1String("INSERT"))
                                        ? QVector<QVariant>{xid, firma().proyecto, noa()}
                                        : QVector<QVariant>{reservada});
        } catch (const ErrorEjecucion&) {
            hecha = false;
            ella.limpiarErrores();
        }
        EXPECT_FALSE(hecha) << sql;
    }
    EXPECT_EQ(cuenta(s, "SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'R'", {reservada}), 1);
    EXPECT_EQ(cuenta(s, "SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'C' AND "
                        "SERVIDOR IS NULL",
                     {xid}),
              0);
    bool escrita = true;
    try {
        ella.ejecuta(QStringLiteral("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?"), {firma().proyecto});
    } catch (const ErrorEjecucion&) {
        escrita = false;
        ella.limpiarErrores();
    }
    EXPECT_FALSE(escrita);
    EXPECT_EQ(s.consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', GRUPO_ELEMENTO, COD_ELEMENTO, "
                                        "NOMBRE_ELEMENTO, REFERENCIA, ESTADO, PROPIETARIO, MAQUINA) ORDER BY "
                                        "GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA) FROM "
                                        "PRO_SINCRONIZACION WHERE ID_PROYECTO = ?"),
                         {firma().proyecto})
                  .valor(0, 0)
                  .toString(),
              antes);
}

// An auditor who made herself her laptop's administrator (her central code and password at its first
// login) and runs the initial synchronisation from the central server keeps her way into her laptop:
// the run either leaves her account there or refuses before writing anything, saying what to do.
void Portatil::sincronizacionInicialDeLaAuditora()
{
    preparaCentral();
    ASSERT_TRUE(firma().proyecto);
    // A new auditor of the firm, made now: a laptop database on this server whose initial synchronisation
    // ran before would have made her account for itself, and that account is no other database's to take.
    ajustes(portatilDeAuditora());
    ASSERT_TRUE(entra(jefa(), kClaveJefa, 0)) << mensajes::textos().join("\n").toStdString();
    altaAuditor(G_Conexion, Dame_Max_Id(G_Conexion, QStringLiteral("USU_USUARIOS")), luz(), kClaveLuz);
    const Maquina laptop = portatilDeAuditora();
    config_inicial::Administrador ella = administradora();
    ella.codigo = luz();
    ella.password = ella.password2 = kClaveLuz;
    ella.iniciales = QStringLiteral("LUZ");
    ella.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));  // as the window proposes it
    primeraEntradaPortatil(laptop, ella);

    ASSERT_TRUE(entra(luz(), kClaveLuz, 0)) << mensajes::textos().join("\n").toStdString();
    const QStringList t = sincronizacionInicial();
    const bool hecha = t.join("\n").contains("La sincronización ha sido realizada");
    std::printf("sincronizacion inicial de la auditora: %s\n", t.join(" | ").toUtf8().constData());
    if (!hecha) {
        // Refused: in Spanish, saying what to do, with the laptop as it was.
        ASSERT_FALSE(t.isEmpty());
        EXPECT_TRUE(t.last().contains("administrador")) << t.join("\n").toStdString();
        Conexion l;
        l.abrir(laptop.root(laptop.base));
        EXPECT_EQ(cuenta(l, "SELECT COUNT(*) FROM USU_CLIENTES"), 0);
    }
    EXPECT_TRUE(entra(luz(), kClaveLuz, 1)) << t.join("\n").toStdString() << "\n"
                                             << mensajes::textos().join("\n").toStdString();
}

// At the office, an auditor logged in to the firm's central server over the network replaces the year's
// journal with her client's file, large enough to be loaded by several sessions at once. Every session
// reaches the server as hers, each writes its lines under her proof (they name their load), the readers see
// the former lines until her commit, and afterwards the version is the file's lines alone, every account to
// the cent, the former lines deleted behind her.
TEST_F(Portatil, DiarioDelClienteCargadoEnElServidorCentralPorVariasSesiones)
{
    empiezaRecorrido(QStringLiteral("D"));
    ASSERT_NO_FATAL_FAILURE(preparaCentral());
    const int proyecto = firma().proyecto;
    ASSERT_TRUE(entra(eva(), kClaveEva, 0)) << mensajes::textos().join("\n").toStdString();
    if (porLaRed()) {
        EXPECT_FALSE(cifrado(G_Conexion).isEmpty()) << "the login's connection to the central server in clear";
    }
    ASSERT_EQ(lineasDelDiario(G_Conexion, proyecto), 6);

    // The client's file: sales to forty customers, each amount with its cents, a line's debit and credit
    // written with a decimal comma, as the shipped tab-separated layout reads them.
    constexpr int kAsientos = 3000;
    std::map<QString, long long> esperado;
    QStringList lineas;
    const auto importe = [](long long c) {
        return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    };
    const auto registro = [](int n, const QString& fecha, const QString& cuenta, const QString& concepto,
                             const QString& debe, const QString& haber) {
        return QStringList{QString::number(n), fecha, cuenta, concepto, debe, haber, QStringLiteral("F%1").arg(n)}.join(
            QLatin1Char('\t'));
    };
    for (int n = 1; n <= kAsientos; ++n) {
        const QString cliente = QStringLiteral("430%1").arg(n % 40 + 1, 5, 10, QLatin1Char('0'));
        const long long c = 1000 + (n * 7919LL) % 2500000;
        const QString fecha = QDate(2025, 1, 1).addDays(n * 364 / kAsientos).toString(QStringLiteral("dd/MM/yyyy"));
        lineas << registro(n, fecha, cliente, QStringLiteral("Factura %1").arg(n), importe(c), QStringLiteral("0,00"))
               << registro(n, fecha, QStringLiteral("70000001"), QStringLiteral("Venta %1").arg(n),
                           QStringLiteral("0,00"), importe(c));
        esperado[cliente] += c;
        esperado[QStringLiteral("70000001")] -= c;
    }
    const QString ruta = carpeta().filePath(QStringLiteral("diario_cliente_") + recorrido() + QStringLiteral(".txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // Four sessions from the first record on, as a large file gets on a server with the processors for them.
    const CargaRepartidaDePrueba repartida(4);
    Conexion raiz;
    raiz.abrir(central().root(central().base));
    const QString datos = QStringLiteral("`") + central().base + QStringLiteral("_datos`.");
    const auto saludos = [&] {
        return raiz.consulta(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Ssl_accepts'")).valor(0, 1).toLongLong();
    };
    const long long cifradasAntes = saludos();
    importacion::ParametrosCarga p;
    p.proyecto = proyecto;
    p.fechaDatos = QDate(2025, 12, 31);
    p.importadoPor = G_Usuario.CODIGO;
    p.operativa = true;
    p.ruta = ruta;
    p.descripcion = QStringLiteral("Diario del cliente 2025");
    p.versionSobrescrita = 1;
    p.rutaRechazados = carpeta().filePath(QStringLiteral("rechazados_") + recorrido() + QStringLiteral(".txt"));
    const importacion::ResultadoImportacion r = importacion::importarFichero(
        G_Conexion, importacion::leeModelo(G_Conexion, QStringLiteral("DIARIO"), QStringLiteral("SEP_TAB")), p,
        sinProgreso());
    ASSERT_TRUE(r.carga.cargado) << r.comprobacion.criticos.join("\n").toStdString();
    EXPECT_EQ(r.carga.aceptados, 2 * kAsientos);
    EXPECT_EQ(r.carga.sesiones, 4);
    if (porLaRed()) {
        EXPECT_GE(saludos() - cifradasAntes, 4) << "the load's sessions reached the central server in clear";
    }
    // Until her commit the readers see the version as it was; every part's session proved the load (the
    // waiting mark says its lines are all in).
    EXPECT_EQ(lineasDelDiario(G_Conexion, proyecto), 6);
    EXPECT_EQ(raiz.consulta("SELECT ENTERA FROM " + datos +
                                "PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ? AND AGNO = 2025 AND VERSION = 1",
                            {proyecto})
                  .valor(0, 0)
                  .toInt(),
              1);

    QList<importacion::Linea> log;
    ASSERT_TRUE(revision_asientos::grabarAsientos(G_Conexion, {proyecto, 2025, 1}, {}, log));
    QStringList textos;
    for (const importacion::Linea& l : log)
        textos << l.texto;
    EXPECT_TRUE(textos.contains(revision_asientos::kRetiradas.arg(6))) << textos.join("\n").toStdString();
    asientos_pendientes::esperaRetiradas();

    // Every account of the version, read as she reads it, to the cent.
    std::map<QString, long long> leido;
    for (Recordset rs = G_Conexion.consulta(
             QStringLiteral(
                 "SELECT CUENTA, CAST(SUM(IMPORTE_DEBE * 100 - IMPORTE_HABER * 100) AS SIGNED) FROM "
                 "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2025 AND VERSION = 1 GROUP BY CUENTA"),
             {proyecto});
         !rs.Eof(); rs.MoveNext())
        leido[rs.Fields(0).toString()] = rs.Fields(1).toLongLong();
    EXPECT_EQ(leido, esperado);
    // On the server's table: the file's lines alone, the former ones deleted, each line naming the load
    // whose first identifier it shares with all the others.
    const Recordset t = raiz.consulta(
        "SELECT COUNT(*), COUNT(DISTINCT TANDA), MIN(TANDA) = MIN(ID), MAX(ID) - MIN(ID) + 1 "
        "FROM " +
            datos +
            "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2025 "
            "AND VERSION = 1",
        {proyecto});
    EXPECT_EQ(t.valor(0, 0).toLongLong(), 2 * kAsientos);
    EXPECT_EQ(t.valor(0, 1).toLongLong(), 1);
    EXPECT_EQ(t.valor(0, 2).toLongLong(), 1);
    EXPECT_EQ(t.valor(0, 3).toLongLong(), 2 * kAsientos);
}

}  // namespace portatil
