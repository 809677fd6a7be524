#include "sync/copia_proyecto.h"
#include "admin/usuarios.h"
#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "sync/NARO_FR_SINCRONIZAR.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The master data of the server brought to this machine: the server's database is the origin, a
// connection of its own to this machine's is the destination.
class CopiaProyecto : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        mensajes::guion();
        mensajes::limpiar();
        // This machine starts with no project work: other tests of the binary leave theirs behind.
        for (const QString& t : sinc::tablasProyecto())
            G_Conexion.ejecuta(QStringLiteral("DELETE FROM ") + t);
        for (const char* t : {"USU_USUARIOS_COSTE", "USU_PROYECTOS_HORAS_USUARIOS", "PRO_RIESGOS"})
            enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        enAmbas("DELETE FROM USU_USUARIOS WHERE ID IN (951, 952)");
        // An administrator and an auditor of the server, each with an account there.
        // Their stored hashes, which no view shows, written in the companion's table.
        const QString alta = "INSERT INTO `" + base2() +
                             "_datos`.USU_USUARIOS (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) "
                             "VALUES (?, ?, 'x', ?, ?, '2024-01-01')";
        admin2().ejecuta(alta, {951, QStringLiteral("SINCADM"), QStringLiteral("Admin copia"), 1});
        admin2().ejecuta(alta, {952, QStringLiteral("SINCAUD"), QStringLiteral("Auditor copia"), 3});
        for (const char* codigo : {"SINCADM", "SINCAUD"}) {
            const QString cuenta = usuarios::cuentaDe(QLatin1String(codigo));
            quitarCuenta(cuenta);
            admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(cuenta) + "@'%'");
            admin2().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuenta});
            cuentas_bd::crear(admin2(), cuenta, usuarios::passwordDeCuenta(cuenta, QStringLiteral("Copia.Clave.1")),
                              base2(), false);
        }
        // The server: project 71 (child of 70) on which the auditor works, and 72 he does not see; a
        // client whose texts carry the separators and quotes of a transfer file, and a NULL.
        creaProyecto(70);
        admin2().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, PROYECTO_PADRE) VALUES "
            "(71, 'P71', 'Auditoría 71', 1, 70), (72, 'P72', 'Auditoría 72', 1, 0)");
        admin2().ejecuta(
            "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES "
            "(952, 71, 40201), (952, 71, 40202), (951, 72, 40201)");
        admin2().ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL) VALUES "
            "(2, 'C2', 'Ana | O''Brien\\\\ \n', NULL, 'Dos; \"S.A.\"')");
        admin2().ejecuta(
            "INSERT INTO USU_USUARIOS_COSTE (ID, SUELDO_ANUAL, CONTRATO_FECHA_INI, FECHA_INICIO, "
            "FECHA_FIN, USUARIO, FEULTMOD) VALUES (951, 45000.55, '2024-01-01', '2024-01-01', "
            "'2222-12-31', 'X', '2024-01-01 10:00:00')");
        admin2().ejecuta(
            "INSERT INTO USU_PROYECTOS_HORAS_USUARIOS (ID_USUARIO, FECHA, ID_PROYECTO, HORAS, USUARIO, "
            "FEULTMOD) VALUES (952, '2024-03-01', 71, 7.5, 'X', '2024-03-01 00:00:00'), "
            "(951, '2024-03-01', 72, 3.25, 'X', '2024-03-01 00:00:00')");
        // This machine: its own project 99 with menu rights, a client the server lacks, a salary of its own.
        G_Conexion.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, PROYECTO_PADRE) VALUES "
            "(99, 'P99', 'Local', 1, 0)");
        G_Conexion.ejecuta(
            "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES (952, 99, 40201)");
        G_Conexion.ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, RAZON_SOCIAL) VALUES (9, 'C9', 'Solo aquí')");
        G_Conexion.ejecuta(
            "INSERT INTO USU_USUARIOS_COSTE (ID, SUELDO_ANUAL, CONTRATO_FECHA_INI, FECHA_INICIO, "
            "FECHA_FIN) VALUES (952, 30000, '2024-01-01', '2024-01-01', '2222-12-31')");
        G_Conexion.ejecuta("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (3, 99, 'Local')");
    }
    void TearDown() override
    {
        mensajes::guion(false);
        G_Conexion.ejecuta("DELETE FROM USU_CLIENTES WHERE ID IN (2, 9)");
        admin2().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 2");
        for (const char* codigo : {"SINCADM", "SINCAUD"}) {
            const QString cuenta = usuarios::cuentaDe(QLatin1String(codigo));
            quitarCuenta(cuenta);
            admin2().ejecuta("DROP USER IF EXISTS " + admin2().literal(cuenta) + "@'%'");
        }
        enAmbas("DELETE FROM USU_USUARIOS WHERE ID IN (951, 952)");
        DosServidores::TearDown();
    }

    // The rows of `tabla` on `c` as text, sorted, without the audit columns the server fills itself.
    static QStringList filas(Conexion& c, const QString& tabla, const QString& donde = QStringLiteral("1 = 1"))
    {
        Recordset r = c.consulta(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE ") + donde);
        QStringList v;
        for (long i = 0; i < r.RecordCount(); ++i) {
            QStringList fila;
            for (int j = 0; j < r.FieldCount(); ++j) {
                const QString nombre = r.Column(j).name.toUpper();
                if (nombre == QLatin1String("USUARIO") || nombre == QLatin1String("FEULTMOD"))
                    continue;
                const QVariant x = r.valor(i, j);
                fila << (x.isNull() ? QStringLiteral("<NULL>") : x.toString());
            }
            v << fila.join(QLatin1Char('\x1f'));
        }
        v.sort();
        return v;
    }

    static sinc::OpcionesCopia opciones(sinc::ModoCopia modo)
    {
        sinc::OpcionesCopia o;
        o.modo = modo;
        o.servidorActivo = QStringLiteral("SERVIDOR_CENTRAL");
        o.conexionActual = QStringLiteral("Local");
        o.textoProyecto = QStringLiteral("Auditoría 71");
        return o;
    }

    static QStringList ids(Conexion& c, const QString& sql)
    {
        const Recordset r = c.consulta(sql);
        QStringList v;
        for (long i = 0; i < r.RecordCount(); ++i)
            v << r.valor(i, 0).toString();
        return v;
    }
};

// A project run as the administrator: every master table as the server has it, NULLs and odd texts
// included, only the chosen project's menu rights replaced; the users follow.
TEST_F(CopiaProyecto, ProyectoComoAdministradorTraeLasMaestrasEnteras)
{
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 71, true, QStringLiteral("SINCADM")};
    mensajes::responder(Boton::Si);
    int maximo = 0;
    sinc::OpcionesCopia o = opciones(sinc::ModoCopia::Proyecto);
    o.progreso = [&](int p, const QString&) { maximo = std::max(maximo, p); };
    ASSERT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, o), sinc::ResultadoCopia::Hecha)
        << mensajes::textos().join("\n").toStdString();

    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    const QString confirmacion = mensajes::mostrados().front().texto;
    EXPECT_TRUE(confirmacion.contains(base2().toUpper())) << confirmacion.toStdString();
    EXPECT_TRUE(confirmacion.contains(nombreBase().toUpper())) << confirmacion.toStdString();
    EXPECT_TRUE(confirmacion.contains(QStringLiteral(" Proyecto: Auditoría 71"))) << confirmacion.toStdString();
    EXPECT_LE(maximo, 50);
    for (const QString& t : sinc::tablasMaestras()) {
        if (t == QLatin1String("usu_usuario_menu_proyecto") || t == QLatin1String("usu_proyectos"))
            continue;
        EXPECT_EQ(filas(local, t), filas(admin2(), t)) << t.toStdString();
    }
    // The project list takes the server's projects and keeps the one this machine alone has.
    EXPECT_EQ(filas(local, "usu_proyectos", "ID <> 99"), filas(admin2(), "usu_proyectos"));
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID = 99"), 1);
    EXPECT_EQ(filas(local, "usu_usuario_menu_proyecto", "ID_PROYECTO = 71"),
              filas(admin2(), "usu_usuario_menu_proyecto", "ID_PROYECTO = 71"));
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_PROYECTO = 99"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_PROYECTO = 72"), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS", "ID_PROYECTO = 99"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID IN (951, 952)"), 2);
    EXPECT_EQ(G_Conexion.consulta("SELECT SUELDO_ANUAL FROM USU_USUARIOS_COSTE WHERE ID = 951").valor(0, 0).toString(),
              QStringLiteral("45000.55"));
}

// An auditor's machine gets no salaries (its own rows stay as they were), no user's password and only the
// projects of the auditor's team, with their parents: their list, menu rights and hours. The server
// decides it from the session's own account, whatever code the machine gives; a project this machine alone
// has stays with a project run.
TEST_F(CopiaProyecto, AuditorNoRecibeSueldosNiOtrosProyectos)
{
    admin2().ejecuta("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '952' WHERE ID = 71");
    Conexion servidor;
    const QString cuenta = usuarios::cuentaDe(QStringLiteral("SINCAUD"));
    servidor.abrir(Parametros_Conexion(servidor2(), {}, cuenta,
                                       usuarios::passwordDeCuenta(cuenta, QStringLiteral("Copia.Clave.1")), base2()));
    Conexion local = conectaLocal();
    for (const auto modo : {sinc::ModoCopia::Proyecto, sinc::ModoCopia::Inicial}) {
        sinc::Contexto ctx{&servidor, &local, 71, true, QStringLiteral("SINCADM")};
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        ASSERT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, opciones(modo)), sinc::ResultadoCopia::Hecha)
            << mensajes::textos().join("\n").toStdString();
        EXPECT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join("\n").toStdString();
        EXPECT_EQ(ids(local, "SELECT ID FROM USU_PROYECTOS ORDER BY ID"),
                  modo == sinc::ModoCopia::Proyecto ? QStringList({"70", "71", "99"}) : QStringList({"70", "71"}));
        // The users come, as this machine's administrator takes them, without their stored hashes.
        EXPECT_EQ(ids(G_Conexion, "SELECT CONCAT(ID, ':', COALESCE(PASSWORD, '-')) FROM `" + nombreBase() +
                                      "_datos`.USU_USUARIOS WHERE ID IN "
                                      "(951, 952) ORDER BY ID"),
                  QStringList({"951:-", "952:-"}));
        EXPECT_EQ(ids(local, "SELECT ID FROM USU_USUARIOS_COSTE ORDER BY ID"), QStringList({"952"}));
        EXPECT_EQ(ids(local, "SELECT ID_PROYECTO FROM USU_PROYECTOS_HORAS_USUARIOS"), QStringList({"71"}));
        EXPECT_EQ(ids(local, "SELECT DISTINCT ID_PROYECTO FROM USU_USUARIO_MENU_PROYECTO ORDER BY 1"),
                  modo == sinc::ModoCopia::Proyecto ? QStringList({"71", "99"}) : QStringList({"71"}));
        EXPECT_EQ(filas(local, "usu_clientes"), filas(admin2(), "usu_clientes"));
    }
}

// The initial synchronisation leaves master data only: every project table emptied in the same
// transaction, the master tables whole; refused on a database that is no server, with nothing changed.
TEST_F(CopiaProyecto, InicialVaciaLosProyectosYSoloDesdeUnServidor)
{
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 0, true, QStringLiteral("SINCADM")};
    sinc::OpcionesCopia o = opciones(sinc::ModoCopia::Inicial);
    o.servidorActivo = QStringLiteral("SERVIDOR_LOCAL");
    EXPECT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, o), sinc::ResultadoCopia::Rechazada);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados().front().texto.endsWith("'SERVIDOR_LOCAL'"));
    EXPECT_EQ(contarFilas("PRO_RIESGOS"), 1);

    // Declined at the confirmation: nothing either.
    mensajes::responder(Boton::No);
    EXPECT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, opciones(sinc::ModoCopia::Inicial)), sinc::ResultadoCopia::Rechazada);
    EXPECT_EQ(contarFilas("PRO_RIESGOS"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9"), 1);

    mensajes::responder(Boton::Si);
    // The bar ends full, saying the work is done, not on the last table emptied.
    QList<QPair<int, QString>> avance;
    o = opciones(sinc::ModoCopia::Inicial);
    o.progreso = [&](int p, const QString& texto) { avance.append({p, texto}); };
    ASSERT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, o), sinc::ResultadoCopia::Hecha);
    ASSERT_FALSE(avance.isEmpty());
    EXPECT_EQ(avance.last(), qMakePair(100, QStringLiteral("Sincronización inicial finalizada.")));
    // Both sides of the confirmation are told apart: the server, then this machine's own database.
    const QString confirmacion = mensajes::mostrados().back().texto;
    EXPECT_TRUE(confirmacion.contains(QStringLiteral(" del servidor: "))) << confirmacion.toStdString();
    EXPECT_TRUE(confirmacion.contains(QStringLiteral(" a esta máquina: "))) << confirmacion.toStdString();
    EXPECT_TRUE(confirmacion.contains(QStringLiteral("base de datos local: ") + nombreBase().toUpper()))
        << confirmacion.toStdString();
    for (const QString& t : sinc::tablasProyecto())
        EXPECT_EQ(filas(local, t).size(), 0) << t.toStdString();
    for (const QString& t : sinc::tablasMaestras())
        EXPECT_EQ(filas(local, t), filas(admin2(), t)) << t.toStdString();
}

// A table that cannot be copied (its layout differs here) or a destination cut in the middle leaves every
// table as it was, earlier ones included; the failure names the table.
TEST_F(CopiaProyecto, FalloEnUnaTablaDejaElDestinoComoEstaba)
{
    Conexion servidor = conectaSinc();
    esquema::Ejecuta_En_Su_Lugar(G_Conexion,
                                 "ALTER TABLE USU_DOCUMENTOS_VINCULADOS_DET ADD COLUMN EXTRA_PRUEBA INT NULL FIRST");
    struct Quita {
        ~Quita()
        {
            esquema::Ejecuta_En_Su_Lugar(G_Conexion,
                                         "ALTER TABLE USU_DOCUMENTOS_VINCULADOS_DET DROP COLUMN EXTRA_PRUEBA");
        }
    } quita;
    {
        Conexion local = conectaLocal();
        sinc::Contexto ctx{&servidor, &local, 0, true, QStringLiteral("SINCADM")};
        mensajes::responder(Boton::Si);
        EXPECT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, opciones(sinc::ModoCopia::Inicial)),
                  sinc::ResultadoCopia::Fallida);
        const QString fallo = mensajes::mostrados().back().texto;
        EXPECT_TRUE(fallo.startsWith("Error sincronizando tabla: usu_documentos_vinculados_det"))
            << fallo.toStdString();
        EXPECT_TRUE(fallo.contains("EXTRA_PRUEBA")) << fallo.toStdString();
    }
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9"), 1);
    EXPECT_EQ(contarFilas("USU_PROYECTOS", "ID IN (71, 72)"), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID IN (951, 952)"), 0);

    // The destination's session ends while the twentieth table is copied.
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 0, true, QStringLiteral("SINCADM")};
    sinc::OpcionesCopia o = opciones(sinc::ModoCopia::Proyecto);
    QStringList etiquetas;
    o.progreso = [&](int, const QString& texto) {
        etiquetas << texto;
        if (texto == QLatin1String("Sincronizando: grupos de informes"))
            corta(local, false);
    };
    mensajes::responder(Boton::Si);
    EXPECT_NE(sinc::Crea_Proyecto_En_Destino(ctx, o), sinc::ResultadoCopia::Hecha);
    // The progress names what it copies in the user's words, never a table.
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("Sincronizando: comunicaciones de los auditores")))
        << etiquetas.join("\n").toStdString();
    for (const QString& e : etiquetas)
        EXPECT_FALSE(e.contains(QLatin1Char('_'))) << e.toStdString();
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 9"), 1);
    EXPECT_EQ(contarFilas("USU_CLIENTES", "ID = 2"), 0);
}

// Origin and destination on one server: refused before anything is read or written.
TEST_F(CopiaProyecto, MismoServidorRechazado)
{
    Conexion local = conectaLocal();
    Conexion otra = conectaLocal();
    sinc::Contexto ctx{&otra, &local, 71, true, QStringLiteral("SINCADM")};
    EXPECT_EQ(sinc::Crea_Proyecto_En_Destino(ctx, opciones(sinc::ModoCopia::Proyecto)),
              sinc::ResultadoCopia::Rechazada);
    EXPECT_EQ(mensajes::textos(),
              QStringList({"No se permite la sincronización inicial cuando las dos máquinas son las mismas"}));
}

// The machine's own work, which the initial synchronisation would lose: an element recorded here as
// master, or never recorded anywhere; a copy of the server's is not.
TEST_F(CopiaProyecto, TrabajoLocalNombraLoQueSoloTieneEstaMaquina)
{
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    const struct {
        const char* estado;  // this machine's record of the risk; nullptr: none
        bool listado;
    } casos[] = {{nullptr, true}, {"M", true}, {"C", false}};
    for (const auto& c : casos) {
        G_Conexion.ejecuta("DELETE FROM PRO_SINCRONIZACION");
        if (c.estado)
            G_Conexion.ejecuta(
                "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (99, 'GRUPO_RIESGOS', 'RIESGOS', '3', "
                "'3', ?)",
                {QLatin1String(c.estado)});
        const QStringList t = sinc::trabajoLocal(local, servidor);
        EXPECT_EQ(t.size(), c.listado ? 1 : 0) << (c.estado ? c.estado : "none") << t.join("\n").toStdString();
        if (c.listado && !t.isEmpty()) {
            EXPECT_TRUE(t.front().startsWith("P99 Local: ")) << t.front().toStdString();
        }
    }
}

// An import of a project this machine lacks brings the master data first (with the project and its
// parent), then runs inside its own transaction.
TEST_F(CopiaProyecto, ImportacionTraeElProyectoQueFalta)
{
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Ejecucion e;
    e.ctx = {&servidor, &local, 71, true, QStringLiteral("SINCADM")};
    e.procedimientos.traspasos[QStringLiteral("RIESGOS")] = [](sinc::Contexto&, const sinc::FilaElemento&,
                                                               sinc::MarcasEjecucion&) { return true; };
    sinc::FilaElemento f;
    f.grupoElemento = QStringLiteral("GRUPO_RIESGOS");
    f.codigoElemento = QStringLiteral("RIESGOS");
    f.copia = true;
    sinc::Filas filas{f};
    mensajes::responder(Boton::Si);  // the project is brought
    mensajes::responder(Boton::Si);  // the copy's confirmation
    ASSERT_EQ(sinc::Proceso_Sincronizar(e, filas), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(ids(local, "SELECT ID FROM USU_PROYECTOS WHERE ID IN (70, 71) ORDER BY ID"), QStringList({"70", "71"}));
}

// The initial synchronisation from the window: only from the central server, refused while this
// machine holds work of its own (named), done without; the program ends only after it was done.
class InicialVentana : public CopiaProyecto {
protected:
    void SetUp() override
    {
        CopiaProyecto::SetUp();
        ASSERT_TRUE(dir_.isValid());
        qputenv("VELMO_INI", escribeIni(dir_).toUtf8());
        G_Usuario.ID = QStringLiteral("951");
        G_Usuario.CODIGO = QStringLiteral("SINCADM");
        G_Usuario.Perfil = QStringLiteral("1");
        conexionAntes_ = G_Conexion_Actual;
        Pon_Fin_Programa([this] { ++finales_; });
        // This database plays the central server the session is logged in to; an initial synchronisation
        // that reached it as its destination made it a laptop's.
        ponRol(QStringLiteral("SERVIDOR_CENTRAL"));
    }
    void TearDown() override
    {
        ponRol(QStringLiteral("SERVIDOR_CENTRAL"));
        Pon_Fin_Programa([] {});
        G_Conexion_Actual = conexionAntes_;
        qunsetenv("VELMO_INI");
        CopiaProyecto::TearDown();
    }
    static void ponRol(const QString& rol)
    {
        G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = ? WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'", {rol});
    }
    static QString rol()
    {
        return G_Conexion.consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'")
            .valor(0, 0)
            .toString();
    }
    QTemporaryDir dir_;
    QString conexionAntes_;
    int finales_ = 0;
};

TEST_F(InicialVentana, RechazadaConTrabajoLocalYHechaSinEl)
{
    QPointer<NARO_FR_SINCRONIZAR> v = new NARO_FR_SINCRONIZAR;
    v->CBB_BBDD->setCurrentIndex(0);
    v->Servidor_Cambiado(0);

    G_Conexion_Actual = QStringLiteral("Local");
    mensajes::limpiar();
    v->CB_SINCRONIZA_USUARIOS->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados().front().texto.contains("'servidor central'"));

    // Both warnings answered by Enter (No): nothing.
    G_Conexion_Actual = QStringLiteral("Servidor central");
    mensajes::limpiar();
    v->CB_SINCRONIZA_USUARIOS->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);

    // The risk of project 99 exists only here.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_SINCRONIZA_USUARIOS->click();
    ASSERT_EQ(mensajes::mostrados().size(), 3);
    EXPECT_TRUE(mensajes::mostrados().back().texto.contains("P99 Local: "))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(contarFilas("PRO_RIESGOS"), 1);
    EXPECT_EQ(finales_, 0);
    ASSERT_FALSE(v.isNull());

    G_Conexion.ejecuta("DELETE FROM PRO_RIESGOS");
    G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 99");
    mensajes::limpiar();
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v->CB_SINCRONIZA_USUARIOS->click();
    EXPECT_TRUE(mensajes::mostrados().back().texto.startsWith("La sincronización ha sido realizada."))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(finales_, 1);
    EXPECT_EQ(filas(G_Conexion, "usu_proyectos"), filas(admin2(), "usu_proyectos"));
    // What the central server filled is a laptop's database now.
    EXPECT_EQ(rol(), "SERVIDOR_LOCAL");
    delete v.data();
}

// Logged in to the chosen server itself: the destination is this machine's own database, reached by its
// local address with a connection of its own, never the login's database.
TEST_F(InicialVentana, MismaMaquinaCopiaEnLaBaseLocal)
{
    cuentas_bd::crear(G_Conexion, cuentaSinc(), passwordSinc(), nombreBase(), true);
    struct Antes {
        QString servidor = G_Conexion_Servidor, direccion = G_Direccion_Local, nombre = G_Nombre_BD_Local;
        ~Antes()
        {
            G_Conexion_Servidor = servidor;
            G_Direccion_Local = direccion;
            G_Nombre_BD_Local = nombre;
            BaseDePrueba::quitarCuenta(DosServidores::cuentaSinc());
        }
    } antes;
    G_Conexion_Servidor = servidor2();
    G_Direccion_Local = servidor();
    G_Nombre_BD_Local = nombreBase();
    G_Conexion.ejecuta("DELETE FROM PRO_RIESGOS");
    G_Conexion.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 99");

    NARO_FR_SINCRONIZAR v;
    v.CBB_BBDD->setCurrentIndex(0);
    v.Servidor_Cambiado(0);
    ASSERT_TRUE(v.Conexion_Destino && v.Conexion_Origen);
    EXPECT_FALSE(v.CB_ACCION->isEnabled());
    const Recordset d = v.Conexion_Destino->consulta("SELECT DATABASE(), CURRENT_USER()");
    EXPECT_EQ(d.Fields(0).toString(), nombreBase());
    // The session's own account, as on every connection of a run.
    EXPECT_EQ(d.Fields(1).toString(), G_Conexion.consulta("SELECT CURRENT_USER()").valor(0, 0).toString());
    EXPECT_EQ(v.Conexion_Origen->consulta("SELECT DATABASE()").Fields(0).toString(), base2());

    G_Conexion_Actual = QStringLiteral("Servidor central");
    mensajes::limpiar();
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v.CB_SINCRONIZA_USUARIOS->click();
    EXPECT_EQ(finales_, 1) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(filas(G_Conexion, "usu_proyectos"), filas(admin2(), "usu_proyectos"));
}

}  // namespace
