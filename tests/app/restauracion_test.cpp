// A database built by scripts/base and filled through the program's own logic (an auditor, a project, a
// journal committed, the documents and tasks of a work program), copied with the server's dump tool and
// loaded on a new private server that has none of its accounts and roles: scripts/base keeps every row to
// the cent, makes the installation account, the roles, the views and the users' accounts again, and the
// users log in. On that server the start also survives the installation account renamed or left with
// rights on another database only, and refuses, dropping nothing, a database whose completion mark was
// deleted; an application account cannot delete the mark.
#include "support/db/base_prueba.h"

#include "app/auditor_prueba.h"
#include "app/proyecto_guardado.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "programs/biblioteca.h"
#include "programs/generacion.h"
#include "startup/alta_bbdd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

// A namespace of its own: the test files of the folder are compiled together.
namespace restauracion {

const QString kBase = QStringLiteral("VELMO_SIMULACRO");
const QString kAuditor = QStringLiteral("PRUREST");
const QString kAdministrador = QStringLiteral("PRUADMREST$1");
constexpr int kId = 9811;

QString scripts()
{
    return QDir(esquema::carpeta() + QStringLiteral("/../scripts")).absolutePath();
}

struct Salida {
    int codigo = -1;
    QString texto;  // standard output and error together
};

// Runs `programa` with `argumentos` to its end, with VELMO_DB_OPCIONES set to `opciones` when given and
// standard input read from `entrada` when given.
Salida ejecuta(const QString& programa, const QStringList& argumentos, const QString& opciones = {},
               const QString& entrada = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!opciones.isEmpty())
        env.insert(QStringLiteral("VELMO_DB_OPCIONES"), opciones);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!entrada.isEmpty())
        p.setStandardInputFile(entrada);
    p.start(programa, argumentos);
    Salida s;
    if (!p.waitForFinished(-1))
        return s;
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.texto = QString::fromUtf8(p.readAll());
    return s;
}

Salida base(const QString& opciones)
{
    return ejecuta(scripts() + QStringLiteral("/base"), {kBase}, opciones);
}

// A private server of its own, started by scripts/db in a temporary folder and stopped with the test.
struct ServidorNuevo {
    QTemporaryDir dir;
    QString socket, opciones;
    bool arrancado = false;
    ServidorNuevo()
    {
        const Salida s = ejecuta(scripts() + QStringLiteral("/db"), {QStringLiteral("start"), dir.path()});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("VELMO_DB_SOCKET=(\\S+).*VELMO_DB_OPCIONES=(\\S+)")).match(s.texto);
        arrancado = s.codigo == 0 && m.hasMatch();
        socket = m.captured(1);
        opciones = m.captured(2);
    }
    ~ServidorNuevo()
    {
        if (arrancado)
            ejecuta(scripts() + QStringLiteral("/db"), {QStringLiteral("stop"), dir.path()});
    }
    Conexion conecta(const QString& usuario, const QString& password, const QString& base = kBase) const
    {
        Conexion c;
        c.abrir(Parametros_Conexion(socket, {}, usuario, password, base));
        return c;
    }
    Conexion administrador() const
    {
        return conecta(QStringLiteral("root"), BaseDePrueba::passwordRootPrivado(dir.path()));
    }
};

// What the database holds: each table of the companion by its checksum, and the committed journal's
// totals in cents.
std::map<std::string, std::string> huella(Conexion& c, int proyecto)
{
    std::map<std::string, std::string> h;
    const Recordset t = c.consulta(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'",
        {esquema::baseDeDatos(kBase)});
    for (long i = 0; i < t.RecordCount(); ++i) {
        const QString tabla = t.valor(i, 0).toString().toUpper();
        h[tabla.toStdString()] =
            c.consulta("CHECKSUM TABLE `" + esquema::baseDeDatos(kBase) + "`.`" + tabla + "` EXTENDED")
                .valor(0, 1)
                .toString()
                .toStdString();
    }
    const Recordset d =
        c.consulta("SELECT COUNT(*), SUM(ROUND(IMPORTE_DEBE * 100)), SUM(ROUND(IMPORTE_HABER * 100)) FROM `" +
                       esquema::baseDeDatos(kBase) + "`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?",
                   {proyecto});
    h["diario"] =
        (d.valor(0, 0).toString() + "/" + d.valor(0, 1).toString() + "/" + d.valor(0, 2).toString()).toStdString();
    return h;
}

void escribe(const QString& ruta, const QStringList& lineas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : lineas)
        f.write(l.toLatin1() + "\r\n");
}

// Every view of the database answers its administrator.
void lasVistasResponden(Conexion& c)
{
    const Recordset v = c.consulta(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'VIEW'", {kBase});
    ASSERT_GT(v.RecordCount(), 100);
    for (long i = 0; i < v.RecordCount(); ++i)
        EXPECT_NO_THROW(c.consulta("SELECT COUNT(*) FROM `" + kBase + "`.`" + v.valor(i, 0).toString() + "`"))
            << v.valor(i, 0).toString().toStdString();
}

long long cuenta(Conexion& c, const QString& sql, const QVector<QVariant>& p = {})
{
    return c.consulta(sql, p).valor(0, 0).toLongLong();
}

class Restauracion : public BaseDePrueba {
protected:
    QTemporaryDir temporal_;
    QString opciones_;  // the test server's administrator, as scripts/base reads it
    int proyecto_ = 0;  // the project llena made

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        opciones_ = temporal_.filePath("cliente.cnf");
        QFile f(opciones_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[client]\nuser=%1\npassword=%2\nsocket=%3\n")
                    .arg(usuarioServidor(), passwordServidor(),
                         QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET"))
                    .toUtf8());
        f.close();
        QFile::setPermissions(opciones_, QFile::ReadOwner | QFile::WriteOwner);
        limpia();
    }
    void TearDown() override
    {
        limpia();
        BaseDePrueba::TearDown();
    }
    // What an earlier run left on the test server.
    void limpia()
    {
        Conexion admin;
        admin.abrir(parametrosServidor());
        esquema::Borra_Base_Datos(admin, kBase);
        quitarCuenta(usuarios::cuentaDe(kAuditor));
        quitarCuenta(kAdministrador);
    }

    // The day's work through the program's own logic, on `c` (the server's administrator on the database):
    // an auditor and an administrator of the application, a project of the auditor's team, a journal
    // loaded and committed, a work program's tasks with its folder and documents.
    void llena(Conexion& c)
    {
        Conexion guardada = std::move(G_Conexion);
        G_Conexion = std::move(c);
        const CLS_USUARIO antes = G_Usuario;
        G_Usuario = altaAuditor(G_Conexion, kId, kAuditor, QStringLiteral("Rest.Clave1"));
        cuentas_bd::crear(G_Conexion, kAdministrador, QStringLiteral("Admin.Rest1"), kBase, true);
        ProyectoGuardado p;
        p.id = kId;
        p.codigoCliente = QStringLiteral("CLIREST");
        p.nombreCliente = QStringLiteral("Cliente");
        p.razonSocial = QStringLiteral("CLIENTE RESTAURADO SA");
        p.codigoAuditor = QStringLiteral("AUDREST");
        p.codigo = QStringLiteral("REST-2025");
        p.descripcion = QStringLiteral("Proyecto restaurado");
        p.planContable = QStringLiteral("PGC2007");
        const int proyecto = guardaProyecto(G_Conexion, p);
        ASSERT_GT(proyecto, 0);
        proyecto_ = proyecto;

        escribe(temporal_.filePath("cuentas.txt"),
                {"57200001\tBanco", "10000001\tCapital", "43000001\tCliente", "70000001\tVentas", "47700001\tIVA"});
        escribe(temporal_.filePath("diario.txt"), {"1\t01/01/2025\t57200001\tApertura\t12345,67\t0,00\tD1",
                                                   "1\t01/01/2025\t10000001\tApertura\t0,00\t12345,67\tD1",
                                                   "2\t15/03/2025\t43000001\tFactura 2\t121,01\t0,00\tD2",
                                                   "2\t15/03/2025\t70000001\tFactura 2\t0,00\t100,01\tD2",
                                                   "2\t15/03/2025\t47700001\tFactura 2\t0,00\t21,00\tD2"});
        importacion::ParametrosCarga carga;
        carga.proyecto = proyecto;
        carga.fechaDatos = QDate(2025, 12, 31);
        carga.importadoPor = G_Usuario.CODIGO;
        carga.operativa = true;
        carga.ruta = temporal_.filePath("cuentas.txt");
        carga.descripcion = QStringLiteral("Cuentas");
        carga.rutaRechazados = temporal_.filePath("rechazados_cuentas.txt");
        ASSERT_TRUE(importacion::importarFichero(G_Conexion, importacion::leeModelo(G_Conexion, "CUENTAS", "CUENTAS"),
                                                 carga, sinProgreso())
                        .carga.cargado);
        QList<importacion::Linea> log;
        revision_asientos::grabaPlanCuentas(G_Conexion, proyecto, p.planContable, carga.fechaDatos, log, sinProgreso());
        carga.ruta = temporal_.filePath("diario.txt");
        carga.descripcion = QStringLiteral("Diario 2025");
        carga.versionSobrescrita = 1;
        carga.rutaRechazados = temporal_.filePath("rechazados_diario.txt");
        ASSERT_TRUE(importacion::importarFichero(G_Conexion, importacion::leeModelo(G_Conexion, "DIARIO", "SEP_TAB"),
                                                 carga, sinProgreso())
                        .carga.cargado);
        ASSERT_TRUE(revision_asientos::grabarAsientos(G_Conexion, {proyecto, 2025, 1}, {}, log));

        QVector<programas::FilaPrograma> filas = programas::arbol(G_Conexion, "G_PRO_VELMO", 1, proyecto);
        for (int r = 0; r < filas.size(); ++r)
            if (filas[r].id == QLatin1String("PT_TESORERIA") && filas[r].tipo == QLatin1String("PROC1"))
                programas::marca(filas, r, true);
        const programas::Generacion g =
            programas::generar(G_Conexion, {"G_PRO_VELMO", proyecto, G_Usuario.ID, G_Usuario.CODIGO}, filas);
        ASSERT_GT(g.nuevas, 0);

        G_Usuario = antes;
        c = std::move(G_Conexion);
        G_Conexion = std::move(guardada);
    }

    // The copy, as an administrator makes one: both databases with their routines and triggers, no
    // accounts; loaded on `nuevo`. The load stops at the first view that reads another view of the
    // installation account, which that server lacks (1449): by then every table and row of the companion is
    // in, and the start makes the rest.
    void copiaEn(const ServidorNuevo& nuevo)
    {
        const QString copia = temporal_.filePath("copia.sql");
        const Salida volcado =
            ejecuta(QStringLiteral("mariadb-dump"),
                    {"--defaults-file=" + opciones_, "--routines", "--triggers", "--single-transaction",
                     "--result-file=" + copia, "--databases", esquema::baseDeDatos(kBase), kBase});
        ASSERT_EQ(volcado.codigo, 0) << volcado.texto.toStdString();
        const Salida carga = ejecuta(QStringLiteral("mariadb"), {"--defaults-file=" + nuevo.opciones}, {}, copia);
        ASSERT_TRUE(carga.codigo == 0 || carga.texto.contains("ERROR 1449")) << carga.texto.toStdString();
    }

    // The server's administrator gives the application's administrator a password, as the start says; he
    // gives the auditor one from the users' window; both log in.
    struct Entradas {
        Conexion administrador, auditor;
    };
    static Entradas entran(const ServidorNuevo& nuevo, Conexion& admin)
    {
        cuentas_bd::cambiarPassword(admin, kAdministrador, QStringLiteral("Nueva.Admin1"));
        Entradas e{nuevo.conecta(kAdministrador, QStringLiteral("Nueva.Admin1")), {}};
        cuentas_bd::cambiarPassword(e.administrador, usuarios::cuentaDe(kAuditor),
                                    usuarios::passwordDeCuenta(usuarios::cuentaDe(kAuditor), "Nueva.Clave1"));
        e.auditor = nuevo.conecta(usuarios::cuentaDe(kAuditor),
                                  usuarios::passwordDeCuenta(usuarios::cuentaDe(kAuditor), "Nueva.Clave1"));
        return e;
    }
};

TEST_F(Restauracion, CopiaCargadaEnOtroServidorSinSusCuentas)
{
    // Built by the start's script and filled as users fill it.
    const Salida creada = base(opciones_);
    ASSERT_EQ(creada.codigo, 0) << creada.texto.toStdString();
    Conexion original;
    original.abrir(parametrosServidor(kBase));
    llena(original);
    ASSERT_FALSE(HasFatalFailure());
    const std::map<std::string, std::string> antes = huella(original, proyecto_);
    ASSERT_EQ(antes.at("diario"), "5/1246668/1246668");
    const long long tareas = cuenta(original, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", {proyecto_});
    const long long documentos =
        cuenta(original, "SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {proyecto_});
    ASSERT_GT(tareas, 0);
    ASSERT_GT(documentos, 0);

    // A new server that has never seen the installation.
    ServidorNuevo nuevo;
    ASSERT_TRUE(nuevo.arrancado);
    copiaEn(nuevo);
    ASSERT_FALSE(HasFatalFailure());
    const Salida arranque = base(nuevo.opciones);
    ASSERT_EQ(arranque.codigo, 0) << arranque.texto.toStdString();
    EXPECT_TRUE(arranque.texto.contains(usuarios::cuentaDe(kAuditor))) << arranque.texto.toStdString();

    Conexion admin = nuevo.administrador();
    EXPECT_EQ(huella(admin, proyecto_), antes) << "every row, to the cent";
    lasVistasResponden(admin);

    // Both log in and work.
    auto [administrador, auditor] = entran(nuevo, admin);
    EXPECT_EQ(cuenta(auditor, "SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = ?", {proyecto_}), 1);
    EXPECT_EQ(cuenta(auditor, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", {proyecto_}), tareas);
    EXPECT_EQ(cuenta(auditor, "SELECT COUNT(*) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?", {proyecto_}),
              documentos);
    auditor.ejecuta("UPDATE PRO_TAREAS SET RESOLUCION = 'Revisado' WHERE PROYECTO = ?", {proyecto_});

    // The completion mark stays whatever an application account tries.
    for (Conexion* c : {&administrador, &auditor})
        for (const char* sql :
             {"DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'INSTALACION_COMPLETA'",
              "UPDATE VELMO_PARAMETROS SET PROPIEDAD = 'OTRA' WHERE PROPIEDAD = 'INSTALACION_COMPLETA'"}) {
            EXPECT_THROW(c->ejecuta(sql), ErrorEjecucion) << sql;
            c->limpiarErrores();
        }
    EXPECT_EQ(cuenta(admin, "SELECT COUNT(*) FROM `" + esquema::baseDeDatos(kBase) +
                                "`.VELMO_PARAMETROS WHERE PROPIEDAD = 'INSTALACION_COMPLETA'"),
              1);
    administrador.cerrar();
    auditor.cerrar();

    const std::map<std::string, std::string> trabajada = huella(admin, proyecto_);
    // The installation account renamed, then made again with rights on another database only: each next
    // start makes what is missing again and keeps every row.
    const char* rotas[][2] = {
        {"RENAME USER 'VELMO_INSTALACION'@'localhost' TO 'VELMO_OTRA'@'localhost'", nullptr},
        {"DROP USER 'VELMO_INSTALACION'@'localhost'",
         "CREATE USER 'VELMO_INSTALACION'@'localhost' ACCOUNT LOCK; GRANT SELECT ON mysql.* TO "
         "'VELMO_INSTALACION'@'localhost'"},
    };
    for (const auto& rota : rotas) {
        SCOPED_TRACE(rota[0]);
        admin.ejecuta(QString::fromLatin1(rota[0]));
        if (rota[1])
            for (const QString& s : QString::fromLatin1(rota[1]).split(QStringLiteral("; ")))
                admin.ejecuta(s);
        EXPECT_THROW(admin.consulta("SELECT COUNT(*) FROM `" + kBase + "`.USU_PROYECTOS"), ErrorEjecucion);
        admin.limpiarErrores();
        const Salida s = base(nuevo.opciones);
        EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
        EXPECT_EQ(huella(admin, proyecto_), trabajada);
        EXPECT_EQ(cuenta(admin, "SELECT COUNT(*) FROM `" + kBase + "`.USU_PROYECTOS WHERE ID = ?", {proyecto_}), 1);
    }

    // The mark deleted by the server's administrator: the start stops, says why, and drops nothing.
    admin.ejecuta("DELETE FROM `" + esquema::baseDeDatos(kBase) +
                  "`.VELMO_PARAMETROS WHERE PROPIEDAD = 'INSTALACION_COMPLETA'");
    const Salida sinMarca = base(nuevo.opciones);
    EXPECT_NE(sinMarca.codigo, 0);
    EXPECT_TRUE(sinMarca.texto.contains("no tiene la marca de instalación completa")) << sinMarca.texto.toStdString();
    EXPECT_TRUE(sinMarca.texto.contains("No se ha borrado nada.")) << sinMarca.texto.toStdString();
    EXPECT_FALSE(sinMarca.texto.contains("se construye de nuevo")) << sinMarca.texto.toStdString();
    std::map<std::string, std::string> sinLaMarca = trabajada;
    sinLaMarca.erase("VELMO_PARAMETROS");
    std::map<std::string, std::string> ahora = huella(admin, proyecto_);
    ahora.erase("VELMO_PARAMETROS");
    EXPECT_EQ(ahora, sinLaMarca);
}

// A database whose building was cut short (no mark, nothing but the shipped rows) is built again.
TEST_F(Restauracion, CreacionCortadaSeConstruyeDeNuevo)
{
    ASSERT_EQ(base(opciones_).codigo, 0);
    Conexion admin;
    admin.abrir(parametrosServidor());
    admin.ejecuta("DELETE FROM `" + esquema::baseDeDatos(kBase) +
                  "`.VELMO_PARAMETROS WHERE PROPIEDAD = 'INSTALACION_COMPLETA'");
    const Salida s = base(opciones_);
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("se construye de nuevo")) << s.texto.toStdString();
    EXPECT_TRUE(esquema::instalacionCompleta(admin, kBase));
}

// The same copy restored on a new server and repaired by the program's own database set-up (the window
// "Alta de base de datos" with the server administrator's account) instead of scripts/base: every row kept,
// the installation account, roles, views and users' accounts made again, and an ordinary auditor of the
// project's team logs in with the password his administrator gives him and reads his project.
TEST_F(Restauracion, CopiaReparadaPorLaConfiguracionDelPrograma)
{
    ASSERT_EQ(base(opciones_).codigo, 0);
    Conexion original;
    original.abrir(parametrosServidor(kBase));
    llena(original);
    ASSERT_FALSE(HasFatalFailure());
    const std::map<std::string, std::string> antes = huella(original, proyecto_);
    const long long tareas = cuenta(original, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", {proyecto_});
    ServidorNuevo nuevo;
    ASSERT_TRUE(nuevo.arrancado);
    copiaEn(nuevo);
    ASSERT_FALSE(HasFatalFailure());
    {
        Conexion admin = nuevo.administrador();
        ASSERT_FALSE(esquema::instalacionSana(admin, kBase));
    }

    const QString ini = temporal_.filePath("VELMO.INI");
    escribe(ini, {"[BASE_DATOS]", "NOMBRE_BD_LOCAL=" + kBase, "NOMBRE_BD_SERVIDOR=" + kBase});
    const alta_bbdd::Resultado r = alta_bbdd::grabar(
        ini, {nuevo.socket, nuevo.socket, QStringLiteral("root"), BaseDePrueba::passwordRootPrivado(nuevo.dir.path())});
    ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_FALSE(r.baseCreada);
    EXPECT_TRUE(r.baseReparada);
    EXPECT_TRUE(r.cuentasRehechas.contains(usuarios::cuentaDe(kAuditor))) << r.cuentasRehechas.join(' ').toStdString();
    EXPECT_TRUE(r.cuentasRehechas.contains(kAdministrador)) << r.cuentasRehechas.join(' ').toStdString();

    Conexion admin = nuevo.administrador();
    EXPECT_TRUE(esquema::instalacionSana(admin, kBase));
    EXPECT_EQ(huella(admin, proyecto_), antes) << "every row, to the cent";
    lasVistasResponden(admin);

    Conexion auditor = entran(nuevo, admin).auditor;
    EXPECT_EQ(cuenta(auditor, "SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = ?", {proyecto_}), 1);
    EXPECT_EQ(cuenta(auditor, "SELECT COUNT(*) FROM PRO_TAREAS WHERE PROYECTO = ?", {proyecto_}), tareas);

    // Saved again on the repaired database, the set-up has nothing left to make and changes no row.
    const std::map<std::string, std::string> reparada = huella(admin, proyecto_);
    const alta_bbdd::Resultado otra = alta_bbdd::grabar(
        ini, {nuevo.socket, nuevo.socket, QStringLiteral("root"), BaseDePrueba::passwordRootPrivado(nuevo.dir.path())});
    EXPECT_TRUE(otra.rechazo.isEmpty()) << otra.rechazo.toStdString();
    EXPECT_FALSE(otra.baseReparada);
    EXPECT_TRUE(otra.cuentasRehechas.isEmpty());
    EXPECT_EQ(huella(admin, proyecto_), reparada);
}

}  // namespace restauracion
