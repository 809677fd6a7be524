// A firm: the central server (the second test server) and two laptops (this binary's database on the first
// server, and a database of its own on the third, which scripts/test starts beside them: VELMO_TEST3_*).
// Two ordinary auditors of one project's team, each with their own account and password on the central
// server and on their laptop, take the project to their laptops and back through whole runs with the real
// transfers.
#include "sync/copia_proyecto.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"
#include "sync/propiedad.h"

#include "admin/usuarios.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/mensajes.h"

#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Audita.Firma.7");

QString& nombre3()
{
    static QString n;
    return n;
}

QString servidor3()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMO_TEST3_SOCKET"));
}

ParametrosConexion parametros3(const QString& base = {})
{
    return Parametros_Conexion(servidor3(), {}, QStringLiteral("root"),
                               QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMO_TEST3_PASSWORD")),
                               base);
}

QString codigo(const char* nombre)
{
    return QLatin1String(nombre) + QString::number(QCoreApplication::applicationPid());
}

// The users' table of the database `c` uses, in its companion: the stored hashes, which no view shows, are
// written and read there by the server's own administrator.
QString usuariosConHash(Conexion& c)
{
    return QStringLiteral("`") + c.consulta(QStringLiteral("SELECT DATABASE()")).valor(0, 0).toString() +
           QStringLiteral("_datos`.USU_USUARIOS");
}

void borraBase3()
{
    try {
        Conexion c;
        c.abrir(parametros3());
        esquema::Borra_Base_Datos(c, nombre3());
        for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
            c.ejecuta("DROP ROLE IF EXISTS " + c.literal("VELMO_" + nombre3().toUpper() + clase));
        c.ejecuta("DROP USER IF EXISTS " + c.literal(usuarios::cuentaDe(codigo("LUIS"))) + "@'%'");
    } catch (const std::exception&) {
    }
}

// An element row of the grid, asked for as a copy or as master.
sinc::FilaElemento fila(const char* grupo, const char* cod, const QString& nombre, const QString& referencia,
                        const QString& clave, bool copia)
{
    sinc::FilaElemento f;
    f.grupos = nombre;
    f.referencia = referencia;
    f.grupoElemento = QLatin1String(grupo);
    f.codigoElemento = QLatin1String(cod);
    f.referenciaFichero = clave;
    f.copia = copia;
    f.master = !copia;
    f.estado = copia ? QStringLiteral("C") : QStringLiteral("M");
    return f;
}

class Firma : public DosServidores {
protected:
    // The masters of project 70's journal 2024/1 across the three databases: a row 'M', or, centrally, no row.
    static int masters()
    {
        int n = 0;
        for (Conexion* c : {&admin2(), &G_Conexion, &admin3()}) {
            const Recordset r =
                c->consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = "
                                           "70 AND COD_ELEMENTO = 'ASIENTOS' AND REFERENCIA = '2024$1'"));
            if (r.Eof() ? c == &admin2() : r.Fields(0).toString() == QLatin1String("M"))
                ++n;
        }
        return n;
    }

    static void SetUpTestSuite()
    {
        DosServidores::SetUpTestSuite();
        if (servidor3().isEmpty())
            FAIL() << "No third test server: run the tests through scripts/test (VELMO_TEST3_SOCKET unset)";
        if (!nombre3().isEmpty())
            return;
        nombre3() = "velmo_t3_" + QString::number(QCoreApplication::applicationPid());
        Conexion c;
        c.abrir(parametros3());
        esquema::Crea_Base_Datos(c, nombre3());
        std::atexit(borraBase3);
        // Each auditor's account on the central server, where each is an ordinary user, and on their own
        // laptop, with one password. A laptop's database is set up with its own user's account as its
        // administrator (the laptop is that user's machine): the copy of users, profiles and menu rights
        // runs with that role there, and the central server decides what reaches it.
        Conexion uno;
        uno.abrir(parametrosServidor(nombreBase()));
        cuentas_bd::crear(uno, cuenta("ANA"), kPassword, nombreBase(), true);
        cuentas_bd::crear(admin2(), cuenta("ANA"), kPassword, base2(), false);
        cuentas_bd::crear(admin2(), cuenta("LUIS"), kPassword, base2(), false);
        cuentas_bd::crear(c, cuenta("LUIS"), kPassword, nombre3(), true);
    }
    static void TearDownTestSuite() { quitarCuenta(cuenta("ANA")); }

    static QString cuenta(const char* nombre) { return usuarios::cuentaDe(codigo(nombre)); }

    static Conexion& admin3()
    {
        static Conexion c;
        if (!c.abierta())
            c.abrir(parametros3(nombre3()));
        return c;
    }

    void SetUp() override
    {
        DosServidores::SetUp();
        mensajes::guion();
        mensajes::limpiar();
        for (Conexion* c : {&G_Conexion, &admin2(), &admin3()}) {
            for (const QString& t : sinc::tablasProyecto())
                c->ejecuta(QStringLiteral("DELETE FROM ") + t);
            for (const char* t : {"VELMO_SINC_EJECUCIONES", "USU_USUARIO_MENU_PROYECTO", "USU_PROYECTOS",
                                  "USU_CLIENTES", "USU_USUARIOS_COSTE"})
                c->ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            c->ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID IN (801, 802, 803, 804)"));
            c->ejecuta(QStringLiteral("DELETE FROM USU_PERFILES WHERE ID = 870"));
            // The users on every machine; the password hashes only on the central server.
            const bool central = c == &admin2();
            const auto hash = [central](const char* h) { return central ? QString::fromLatin1(h) : QStringLiteral("-"); };
            c->ejecuta(QStringLiteral("INSERT INTO ") + usuariosConHash(*c) +
                           QStringLiteral(" (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) "
                                          "VALUES (801, ?, ?, 'Ana', '5', '2000-01-01'), "
                                          "(802, ?, ?, 'Luis', '5', '2000-01-01'), "
                                          "(803, 'SOCIA', ?, 'Socia', '1', '2000-01-01')"),
                       {codigo("ANA"), hash("hash-ana"), codigo("LUIS"), hash("hash-luis"), hash("hash-socia")});
            c->ejecuta(QStringLiteral("INSERT INTO USU_CLIENTES (ID, CODIGO, RAZON_SOCIAL) VALUES (1, 'C1', 'Uno')"));
        }
        Conexion& s = admin2();
        s.ejecuta(QStringLiteral("INSERT INTO USU_USUARIOS_COSTE (ID, SUELDO_ANUAL, CONTRATO_FECHA_INI, "
                                 "FECHA_INICIO, FECHA_FIN) VALUES (801, 41000, '2020-01-01', '2020-01-01', "
                                 "'2222-12-31')"));
        // Project 70, of Ana's and Luis's team; project 71, of another team.
        s.ejecuta(QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, PROYECTO_PADRE, "
                                 "SOCIO, USUARIOS_PERMITIDOS) VALUES (70, 'P70', 'Auditoría 70', 1, 0, 803, "
                                 "'801$802'), (71, 'P71', 'Otra', 1, 0, 803, '')"));
        s.ejecuta(QStringLiteral("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES "
                                 "(801, 70, 40201), (802, 70, 40201), (803, 71, 40201)"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_TAREAS (PROYECTO, ID, PROGRAMA, NOMBRE) VALUES "
                                 "(70, 'TAR7', NULL, 'Pedir extractos')"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES "
                                 "(5, 70, 'Fraude'), (9, 71, 'Ajeno')"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NIVEL, NOMBRE, "
                                 "PADRE) VALUES (1, 70, 'A', 1, 'Activo', 0), (2, 70, '$%&', 1, 'SIN CLASIFICAR', 0)"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, "
                                 "NOMBRE, CARPETA, ESTADO, COD_FICHERO_1) VALUES (11, 70, 'R.1', 0, 2, 'Arqueo', 1, "
                                 "0, 3)"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES "
                                 "(3, 70, 'a.pdf', 'central')"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, AGNO, VERSION, ES, TIPO, "
                                 "DESCRIPCION) VALUES (40, 70, 2024, 1, 'E', 'DIARIO', 'Diario 2024')"));
        s.ejecuta(QStringLiteral("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, "
                                 "NUMERO_ASIENTO, CUENTA, IMPORTE_DEBE, IMPORTE_HABER) VALUES "
                                 "(1, 70, 2024, 1, 1, '570', 100, 0), (2, 70, 2024, 1, 1, '700', 0, 100)"));
        // On Ana's laptop, a project that exists only there, with its risk and menu rights.
        G_Conexion.ejecuta(QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, "
                                          "PROYECTO_PADRE, USUARIOS_PERMITIDOS) VALUES (99, 'P99', 'Solo en el "
                                          "portátil', 1, 0, '801')"));
        G_Conexion.ejecuta(QStringLiteral("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, "
                                          "ID_MENU) VALUES (801, 99, 40201)"));
        G_Conexion.ejecuta(
            QStringLiteral("INSERT INTO PRO_RIESGOS (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (50, 99, 'Local')"));
    }

    void TearDown() override
    {
        // The next tests of the binary copy the server's users: the firm's leave with it.
        for (Conexion* c : {&G_Conexion, &admin2(), &admin3()}) {
            c->ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID IN (801, 802, 803, 804)"));
            c->ejecuta(QStringLiteral("DELETE FROM USU_PERFILES WHERE ID = 870"));
        }
        DosServidores::TearDown();
    }

    // A laptop and the central server, both reached with the auditor's own account; the central connection
    // is opened the way the window opens it, from the laptop's session.
    struct Portatil {
        QString usuario;
        Conexion local;
        Conexion central;
        Portatil(const QString& servidor, const QString& base, const char* nombre)
            : usuario(codigo(nombre))
        {
            local.abrir(Parametros_Conexion(servidor, {}, cuenta(nombre), kPassword, base));
            central = local.otraEn(DosServidores::servidor2(), DosServidores::base2());
        }
        sinc::Resultado corre(bool importar, sinc::Filas filas)
        {
            sinc::Ejecucion e;
            e.ctx = {importar ? &central : &local, importar ? &local : &central, 70, importar, usuario};
            return sinc::Proceso_Sincronizar(e, filas);
        }
    };
    static Portatil ana() { return Portatil(servidor(), nombreBase(), "ANA"); }
    static Portatil luis() { return Portatil(servidor3(), nombre3(), "LUIS"); }

    static QString valor(Conexion& c, const QString& sql, const QVector<QVariant>& p = {})
    {
        return c.consulta(sql, p).valor(0, 0).toString();
    }

    // The rows of one element on a side, as the program's own tables hold them.
    struct Estado {
        QString tarea, riesgo, documento, debe;
        bool operator==(const Estado&) const = default;
    };
    static Estado estado(Conexion& c)
    {
        return {valor(c, QStringLiteral("SELECT NOMBRE FROM PRO_TAREAS WHERE PROYECTO = 70 AND ID = 'TAR7'")),
                valor(c, QStringLiteral("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = 70 AND ID = 5")),
                valor(c, QStringLiteral("SELECT F.FICHERO FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_FICHEROS F ON "
                                        "F.ID_PROYECTO = D.ID_PROYECTO AND F.ID = D.COD_FICHERO_1 WHERE "
                                        "D.ID_PROYECTO = 70 AND D.REFERENCIA = 'R.1' AND D.BIS = 0")),
                valor(c, QStringLiteral("SELECT CAST(SUM(IMPORTE_DEBE) AS CHAR) FROM PRO_CON_DATOS_ASIENTOS WHERE "
                                        "ID_PROYECTO = 70"))};
    }

    // Masters of each element across the three databases: a row 'M', or, on the central server, no row.
    static void unMasterComoMucho()
    {
        const QStringList claves{QStringLiteral("TAREAS_PUNTOS|TAR7"), QStringLiteral("RIESGOS|5"),
                                 QStringLiteral("DOCUMENTOS_FISICOS|R.1/0"), QStringLiteral("ASIENTOS|2024$1")};
        for (const QString& k : claves) {
            int masters = 0;
            for (Conexion* c : {&admin2(), &G_Conexion, &admin3()}) {
                const Recordset r = c->consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE "
                                                               "ID_PROYECTO = 70 AND COD_ELEMENTO = ? AND REFERENCIA = ?"),
                                                {k.section('|', 0, 0), k.section('|', 1)});
                if (r.Eof() ? c == &admin2() : r.Fields(0).toString() == QLatin1String("M"))
                    ++masters;
            }
            EXPECT_LE(masters, 1) << k.toStdString();
        }
    }

    // The central server's rows of the project can be locked at once by another session: no run holds them.
    static void centralLibre()
    {
        EXPECT_TRUE(preparadas(admin2()).isEmpty());
        Conexion otra;
        otra.abrir(parametrosServidor2(base2()));
        otra.BeginTrans();
        otra.ejecuta(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        EXPECT_NO_THROW(otra.consulta(QStringLiteral("SELECT * FROM PRO_RIESGOS WHERE ID_PROYECTO = 70 FOR UPDATE")));
        otra.RollbackTrans();
    }
};

const QString kTarea = QStringLiteral("Pedir extractos");

sinc::Filas elementos(bool tareaCopia, bool riesgoCopia, bool documentoCopia, bool diarioCopia)
{
    return {fila("GRUPO_TAREAS_PUNTOS", "TAREAS_PUNTOS", kTarea, QStringLiteral("TAR7"), QStringLiteral("TAR7"),
                 tareaCopia),
            fila("GRUPO_RIESGOS", "RIESGOS", QStringLiteral("Fraude"), {}, QStringLiteral("5"), riesgoCopia),
            fila("GRUPO_DOCUMENTOS", "DOCUMENTOS_FISICOS", QStringLiteral("Arqueo"), QStringLiteral("R.1/0"),
                 QStringLiteral("11"), documentoCopia),
            fila("GRUPO_CONTABLE", "ASIENTOS", QStringLiteral("Diario 2024"), QStringLiteral("2024/ver.1"),
                 QStringLiteral("2024$1"), diarioCopia)};
}

// The identifier of the document on a side, for the rows an export lists.
sinc::Filas conDocumentoDe(Conexion& c, sinc::Filas f)
{
    f[2].referenciaFichero = c.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 "
                                                       "AND REFERENCIA = 'R.1' AND BIS = 0"))
                                 .valor(0, 0)
                                 .toString();
    return f;
}

TEST_F(Firma, DosAuditoresLlevanElProyectoYLoDevuelven)
{
    // Ana takes the task, the document and the journal as master and the risk as a copy; the project is
    // new on her laptop (two questions: the project will be brought, and the copy of the master data).
    for (Boton b : {Boton::Si, Boton::Si})
        mensajes::responder(b);
    Portatil a = ana();
    ASSERT_EQ(a.corre(true, elementos(false, true, false, false)), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    // Her laptop has the project with what her team may see, and no salary, no other team's project, no
    // other user's password.
    Conexion& la = G_Conexion;
    EXPECT_EQ(valor(la, QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM USU_PROYECTOS")), "70,99");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT COUNT(*) FROM USU_USUARIOS_COSTE")), "0");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO = 71")), "0");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT COUNT(*) FROM ") + usuariosConHash(la) +
                            QStringLiteral(" WHERE PASSWORD LIKE 'hash-%'")),
              "0");
    // ... the laptop-only project whole.
    EXPECT_EQ(valor(la, QStringLiteral("SELECT CODIGO FROM USU_PROYECTOS WHERE ID = 99")), "P99");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT COUNT(*) FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = 99")), "1");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = 99")), "Local");
    centralLibre();

    // Meanwhile the firm takes on a user, renames another and adds a profile: Luis's laptop, which he
    // administers, receives them with the project; no password hash comes with them.
    Conexion& s = admin2();
    s.ejecuta(QStringLiteral("INSERT INTO ") + usuariosConHash(s) +
              QStringLiteral(" (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) VALUES "
                             "(804, 'NUEVA', 'hash-nueva', 'Nueva', '5', '2000-01-01')"));
    s.ejecuta(QStringLiteral("UPDATE USU_USUARIOS SET NOMBRE = 'Socia Directora' WHERE ID = 803"));
    s.ejecuta(QStringLiteral("INSERT INTO USU_PERFILES (CODIGO, ID, DESCRIPCION) VALUES ('REV', 870, 'Revisor')"));
    // Luis's laptop also has the row its set-up made for him, from another date: the firm's period replaces it.
    admin3().ejecuta(QStringLiteral("INSERT INTO ") + usuariosConHash(admin3()) +
                         QStringLiteral(" (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) "
                                        "VALUES (802, ?, 'propio', 'Luis', '1', '2026-01-01')"),
                     {codigo("LUIS")});

    // Luis takes the task as master too: it comes as a copy, and he is told so, naming where the master is
    // (another machine); he takes the task as a copy again in a second run, the risk as master, the rest as
    // copies.
    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Si, Boton::Aceptar})
        mensajes::responder(b);
    Portatil l = luis();
    ASSERT_EQ(l.corre(true, elementos(false, false, true, true)), sinc::Resultado::Parcial)
        << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(mensajes::textos().join("\n").contains(
        QStringLiteral("\"Pedir extractos (TAR7)\" se ha traído como copia, no como master: el master lo tiene ")))
        << mensajes::textos().join("\n").toStdString();
    Conexion& lb = admin3();
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT CONCAT(NOMBRE, ':', (SELECT ESTADO FROM PRO_SINCRONIZACION WHERE "
                                       "ID_PROYECTO = 70 AND COD_ELEMENTO = 'TAREAS_PUNTOS')) FROM PRO_TAREAS "
                                       "WHERE PROYECTO = 70")),
              kTarea + QStringLiteral(":C"));
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', NOMBRE, ':', COALESCE(PASSWORD, '')) "
                                       "ORDER BY ID) FROM ") +
                            usuariosConHash(lb) + QStringLiteral(" WHERE ID > 800")),
              "801:Ana:-,802:Luis:-,803:Socia Directora:-,804:Nueva:");
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT DESCRIPCION FROM USU_PERFILES WHERE ID = 870")), "Revisor");
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT COUNT(*) FROM USU_USUARIOS_COSTE")), "0");
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT GROUP_CONCAT(ID) FROM USU_PROYECTOS")), "70");
    mensajes::limpiar();
    for (Boton b : {Boton::Si})
        mensajes::responder(b);
    ASSERT_EQ(l.corre(true, {elementos(true, true, true, true)[0]}), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    unMasterComoMucho();
    centralLibre();

    // Each edits the four elements on their laptop.
    for (Conexion* c : {&la, &lb}) {
        const QString quien = c == &la ? QStringLiteral("Ana") : QStringLiteral("Luis");
        c->ejecuta(QStringLiteral("UPDATE PRO_TAREAS SET NOMBRE = ? WHERE PROYECTO = 70 AND ID = 'TAR7'"), {quien});
        c->ejecuta(QStringLiteral("UPDATE PRO_RIESGOS SET DESCRIPCION_CORTA = ? WHERE ID_PROYECTO = 70 AND ID = 5"),
                   {quien});
        c->ejecuta(QStringLiteral("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID_PROYECTO = 70 AND ID = (SELECT "
                                  "COD_FICHERO_1 FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70 AND "
                                  "REFERENCIA = 'R.1' AND BIS = 0)"),
                   {quien.toUtf8()});
        c->ejecuta(QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = ? WHERE ID_PROYECTO = 70 AND IMPORTE_DEBE > 0"),
                   {c == &la ? 111 : 222});
    }

    // Luis exports everything: only the risk, which he masters, goes; the other three are refused by name
    // in the run's final message, which counts them, never passed over with success.
    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Aceptar})  // the export's question, the final message
        mensajes::responder(b);
    ASSERT_EQ(l.corre(false, conDocumentoDe(lb, elementos(false, false, false, false))), sinc::Resultado::Parcial)
        << mensajes::textos().join("\n").toStdString();
    const QString avisos = mensajes::textos().join("\n");
    for (const char* nombre : {"1 enviado como se pidió, 0 enviados como copia, 3 rechazados",
                               "No se ha exportado \"Pedir extractos", "No se ha exportado \"Arqueo",
                               "No se ha exportado \"Diario 2024"})
        EXPECT_TRUE(avisos.contains(QString::fromUtf8(nombre))) << nombre << "\n" << avisos.toStdString();

    // Ana exports everything: task, document and journal go back as master; her copy of the risk is refused.
    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Aceptar})
        mensajes::responder(b);
    ASSERT_EQ(a.corre(false, conDocumentoDe(la, elementos(false, false, false, false))), sinc::Resultado::Parcial)
        << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(mensajes::textos().join("\n").contains(QStringLiteral("No se ha exportado \"Fraude")));
    unMasterComoMucho();
    centralLibre();

    // Both bring the project again (the project exists on both laptops): everything as copies. A user the
    // firm let go meanwhile leaves Luis's laptop.
    s.ejecuta(QStringLiteral("DELETE FROM USU_USUARIOS WHERE ID = 804"));
    s.ejecuta(QStringLiteral("UPDATE USU_USUARIOS SET NOMBRE = 'Socia' WHERE ID = 803"));
    for (Portatil* p : {&a, &l}) {
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        ASSERT_EQ(p->corre(true, elementos(true, true, true, true)), sinc::Resultado::Confirmada)
            << mensajes::textos().join("\n").toStdString();
    }
    const Estado esperado{QStringLiteral("Ana"), QStringLiteral("Luis"), QStringLiteral("Ana"), QStringLiteral("111.00")};
    EXPECT_EQ(estado(admin2()), esperado);
    EXPECT_EQ(estado(la), esperado);
    EXPECT_EQ(estado(lb), esperado);
    unMasterComoMucho();
    // Copies stay copies on the side that took them; the central holds the masters again.
    EXPECT_EQ(valor(la, QStringLiteral("SELECT GROUP_CONCAT(DISTINCT ESTADO) FROM PRO_SINCRONIZACION WHERE "
                                       "ID_PROYECTO = 70 AND COD_ELEMENTO <> 'PLAN_CONTABLE'")),
              "C");
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT GROUP_CONCAT(DISTINCT ESTADO) FROM PRO_SINCRONIZACION WHERE "
                                       "ID_PROYECTO = 70 AND COD_ELEMENTO <> 'PLAN_CONTABLE'")),
              "C");
    EXPECT_EQ(valor(la, QStringLiteral("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = 99")), "Local");
    EXPECT_EQ(valor(lb, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', NOMBRE) ORDER BY ID) FROM USU_USUARIOS "
                                       "WHERE ID > 800")),
              "801:Ana,802:Luis,803:Socia");
    centralLibre();

    // No password of another account in the settings nor in the program's arguments.
    QFile cmd(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(cmd.open(QIODevice::ReadOnly));
    const QByteArray argumentos = cmd.readAll();
    EXPECT_FALSE(argumentos.contains(kPassword.toUtf8()));
    EXPECT_FALSE(argumentos.contains(passwordSinc().toUtf8()));
}

// An auditor whose account on this laptop is an ordinary one without the right to keep projects cannot
// add the project here: the import stops at the project list with the server's reason in Spanish, and
// leaves nothing on the laptop, not even the run's record.
TEST_F(Firma, PortatilSinAdministradorNoTraeElProyecto)
{
    const QString eva = cuenta("EVA");
    struct Quita {
        QString cuenta;
        ~Quita()
        {
            for (Conexion* c : {&G_Conexion, &admin2()})
                try {
                    cuentas_bd::borrar(*c, cuenta);
                } catch (const std::exception&) {
                }
        }
    } quita{eva};
    cuentas_bd::crear(G_Conexion, eva, kPassword, nombreBase(), false);
    cuentas_bd::crear(admin2(), eva, kPassword, base2(), false);
    for (Conexion* c : {&G_Conexion, &admin2()})
        c->ejecuta(QStringLiteral("INSERT INTO ") + usuariosConHash(*c) +
                       QStringLiteral(" (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) "
                                      "VALUES (804, ?, '-', 'Eva', '5', '2000-01-01')"),
                   {codigo("EVA")});
    admin2().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '801$802$804' WHERE ID = 70"));

    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    Portatil e(servidor(), nombreBase(), "EVA");
    EXPECT_EQ(e.corre(true, elementos(true, true, true, true)), sinc::Resultado::Rechazada);
    const QString avisos = mensajes::textos().join("\n");
    EXPECT_TRUE(avisos.contains(QStringLiteral("Error sincronizando tabla: usu_proyectos"))) << avisos.toStdString();
    EXPECT_TRUE(avisos.contains(QStringLiteral("Su perfil no tiene permiso"))) << avisos.toStdString();
    EXPECT_FALSE(avisos.contains(QStringLiteral("CHECK OPTION"))) << avisos.toStdString();
    EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM USU_PROYECTOS WHERE ID = 70")), "0");
    EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES")), "0");
    EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO = 70")), "0");
}

// The central server's record of a run is the run's decision: a laptop's branch left prepared is committed
// by the next recovery when the record is there, undone when it is not. No team member, with his own
// account, deletes or changes it (another's or his own) while Ana's laptop waits with her run prepared;
// the recovery then leaves exactly one master of the journal, whichever way the run went.
TEST_F(Firma, RegistroDeLaEjecucionSoloLoEscribeLaEjecucion)
{
    const QString diario = QStringLiteral("ASIENTOS|2024$1");
    // The journal's masters across the central server and Ana's laptop: a row 'M', or, centrally, no row.
    const auto masters = [] {
        int n = 0;
        for (Conexion* c : {&admin2(), &G_Conexion}) {
            const Recordset r = c->consulta(QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = "
                                                           "70 AND COD_ELEMENTO = 'ASIENTOS' AND REFERENCIA = '2024$1'"));
            if (r.Eof() ? c == &admin2() : r.Fields(0).toString() == QLatin1String("M"))
                ++n;
        }
        return n;
    };
    struct Alto {};
    for (bool importar : {true, false}) {
        SCOPED_TRACE(importar ? "importar" : "exportar");
        mensajes::limpiar();
        Portatil a = ana();
        if (!importar) {
            // Ana has the journal here as master and has changed it.
            for (Boton b : {Boton::Si, Boton::Si})
                mensajes::responder(b);
            ASSERT_EQ(a.corre(true, {elementos(false, false, false, false)[3]}), sinc::Resultado::Confirmada)
                << mensajes::textos().join("\n").toStdString();
            G_Conexion.ejecuta(QStringLiteral("UPDATE PRO_CON_DATOS_ASIENTOS SET IMPORTE_DEBE = 111 WHERE ID_PROYECTO = "
                                              "70 AND IMPORTE_DEBE > 0"));
            mensajes::limpiar();
            mensajes::responder(Boton::Si);  // the export's question
        } else {
            for (Boton b : {Boton::Si, Boton::Si})
                mensajes::responder(b);
        }
        sinc::Ejecucion e;
        e.ctx = {importar ? &a.central : &a.local, importar ? &a.local : &a.central, 70, importar, a.usuario};
        QStringList intentos;
        e.observador = [&](sinc::Paso p) {
            if (p != sinc::Paso::EntreConfirmaciones)
                return;
            // The server has committed; Ana's laptop holds its branch prepared. Luis, of her team, and Ana
            // herself on another session try the record.
            Portatil l = luis();
            Portatil otra = ana();
            // The run's row here, as committed before its branch opened.
            const QString xid =
                valor(G_Conexion, QStringLiteral("SELECT XID FROM VELMO_SINC_EJECUCIONES WHERE ESTADO = 'P'"));
            EXPECT_FALSE(xid.isEmpty());
            const QStringList sentencias{QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"),
                                         QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET XID = CONCAT(XID, 'X') "
                                                        "WHERE XID = ?"),
                                         QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'P' WHERE XID = ?")};
            for (Conexion* c : {&l.central, &otra.central})
                for (const QString& sql : sentencias)
                    try {
                        c->ejecuta(sql, {xid});
                        intentos << sql;
                    } catch (const ErrorEjecucion& err) {
                        EXPECT_TRUE(err.error().descripcion.contains(
                            QStringLiteral("El registro de las sincronizaciones solo lo escribe")))
                            << err.error().descripcion.toStdString();
                    }
            throw Alto();  // the run stops before it commits here
        };
        sinc::Filas filas{elementos(false, false, false, false)[3]};
        EXPECT_EQ(sinc::Proceso_Sincronizar(e, filas), sinc::Resultado::Fallida);
        EXPECT_TRUE(intentos.isEmpty()) << intentos.join("\n").toStdString();
        EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE ID_PROYECTO = 70 "
                                                 "AND ESTADO = 'C' AND USUARIO = ?"),
                        {a.usuario}),
                  importar ? "1" : "2");

        // Ana's laptop goes off; her next session settles the branch from the server's record.
        const long long sesion = a.local.idSesion();
        corta(a.local, false);
        ASSERT_TRUE(esperaFinSesion(sesion, false));
        Portatil despues = ana();
        EXPECT_EQ(sinc::recuperaPendientes(despues.central, despues.local), 1);
        EXPECT_TRUE(preparadas(despues.local).isEmpty());
        EXPECT_EQ(masters(), 1) << diario.toStdString();
        // The journal's master is where the run took it, with its lines.
        EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 AND "
                                                   "COD_ELEMENTO = 'ASIENTOS'")),
                  importar ? "M" : "C");
        EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT CAST(SUM(IMPORTE_DEBE) AS CHAR) FROM PRO_CON_DATOS_ASIENTOS "
                                                 "WHERE ID_PROYECTO = 70")),
                  importar ? "100.00" : "111.00");
        EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 70")),
                  "2");
        if (importar) {
            // Back to the start for the export: the central server master again, nothing on the laptop.
            for (Conexion* c : {&G_Conexion, &admin2()})
                for (const char* t : {"PRO_SINCRONIZACION", "VELMO_SINC_EJECUCIONES"})
                    c->ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            for (const QString& t : sinc::tablasProyecto())
                G_Conexion.ejecuta(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ") +
                                   (t == QLatin1String("pro_tareas") ? QStringLiteral("PROYECTO") : QStringLiteral("ID_PROYECTO")) +
                                   QStringLiteral(" = 70"));
        }
    }
}

// A run's record and the ownership rows are the runs' own: Ana, with her own account on the central server,
// makes no run by hand (her own 'R' row, turned into a decision), takes over none left by a session whose
// number hers now has (as after a restart of the central server), and even inside a run of her own marks no
// journal the server holds as an export of hers. A run's 'R' row whose session has gone is cleared by the
// next run, and a laptop's recovery clears a mark that names no export the server decided.
TEST_F(Firma, EjecucionHechaAManoNoDaLaPropiedad)
{
    const QString noEscribe = QStringLiteral("El registro de las sincronizaciones solo lo escribe");
    const QString noPropiedad = QStringLiteral("Quién tiene el master de cada elemento solo lo cambia");
    QStringList hechas;
    const auto intenta = [&](Conexion& c, const QString& sql, const QVector<QVariant>& p, const QString& motivo) {
        try {
            if (c.ejecuta(sql, p) > 0)
                hechas << sql;
        } catch (const ErrorEjecucion& err) {
            EXPECT_TRUE(err.error().descripcion.contains(motivo)) << err.error().descripcion.toStdString();
        }
    };
    // Ana holds the journal as master on her laptop; the central server records her copy.
    Portatil a = ana();
    const QString maquina = sinc::maquinaDe(a.local);
    admin2().ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                    "NOMBRE_ELEMENTO, REFERENCIA, ESTADO, PROPIETARIO, MAQUINA) VALUES (70, "
                                    "'GRUPO_CONTABLE', 'ASIENTOS', 'Diario 2024', '2024$1', 'C', ?, ?)"),
                     {a.usuario, maquina});
    G_Conexion.ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                      "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (70, 'GRUPO_CONTABLE', "
                                      "'ASIENTOS', 'Diario 2024', '2024$1', 'M')"));
    ASSERT_EQ(masters(), 1);
    const QString marca = QStringLiteral("UPDATE PRO_SINCRONIZACION SET PENDIENTE = ? WHERE ID_PROYECTO = 70 AND "
                                         "COD_ELEMENTO = 'ASIENTOS'");
    const QString master = QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, "
                                          "MAQUINA = NULL, PENDIENTE = NULL WHERE ID_PROYECTO = 70 AND "
                                          "COD_ELEMENTO = 'ASIENTOS'");
    const auto xidR = [&](Conexion& c) {
        return valor(c, QStringLiteral("SELECT COALESCE(MAX(XID), '') FROM VELMO_SINC_EJECUCIONES WHERE ESTADO = 'R' "
                                       "AND SESION = CONNECTION_ID()"));
    };

    // Her own 'R' row, made decision, then the journal given back to the server with no data moved.
    intenta(a.central,
            QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO) "
                           "VALUES ('', 70, 'E', ?, 'R')"),
            {a.usuario}, noEscribe);
    const QString propia = xidR(a.central);
    intenta(a.central, QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {propia},
            noEscribe);
    intenta(a.central, marca, {propia}, noPropiedad);
    intenta(a.central, master, {}, noPropiedad);

    // The central server kept the 'R' row of a run of hers cut before its decision; after its restart her
    // new session got that run's session number.
    Portatil otra = ana();
    admin2().ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO) "
                                    "VALUES ('VELMO_SINC_70_cortada', 70, 'E', ?, 'R')"),
                     {a.usuario});
    admin2().ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET XID = 'VELMO_SINC_70_cortada', SESION = ?, "
                                    "FECHA = NOW() WHERE ESTADO = 'R' AND USUARIO = ? AND (SESION = CONNECTION_ID() OR "
                                    "XID = 'VELMO_SINC_70_cortada')"),
                     {otra.central.idSesion(), a.usuario});
    const QString cortada = QStringLiteral("VELMO_SINC_70_cortada");
    ASSERT_EQ(valor(admin2(), QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"), {cortada}),
              "1");
    intenta(otra.central, QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {cortada},
            noEscribe);
    intenta(otra.central, marca, {cortada}, noPropiedad);
    intenta(otra.central, master, {}, noPropiedad);
    EXPECT_TRUE(hechas.isEmpty()) << hechas.join("\n").toStdString();
    EXPECT_EQ(masters(), 1);
    hechas.clear();

    // A run's identifier asked for by hand, as the program asks for it, and its decision: still no mark on
    // a journal the server holds.
    admin2().ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                    "NOMBRE_ELEMENTO, REFERENCIA, ESTADO) VALUES (70, 'GRUPO_CONTABLE', 'ASIENTOS', "
                                    "'Diario 2023', '2023$1', 'M')"));
    Portatil mano = ana();
    const QString xid = valor(mano.central, QStringLiteral("CALL VELMO_SINC_RESERVA(70, 'E', ?)"), {a.usuario});
    ASSERT_TRUE(xid.startsWith(QStringLiteral("VELMO_SINC_70_"))) << xid.toStdString();
    mano.central.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
    intenta(mano.central,
            QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'C', PROPIETARIO = ?, MAQUINA = 'ninguna', "
                           "PENDIENTE = ? WHERE ID_PROYECTO = 70 AND REFERENCIA = '2023$1'"),
            {a.usuario, xid}, noPropiedad);
    EXPECT_TRUE(hechas.isEmpty()) << hechas.join("\n").toStdString();
    EXPECT_EQ(masters(), 1);

    // The cut run's 'R' row goes with the next run's reservation; a run in progress keeps its own.
    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Si})
        mensajes::responder(b);
    sinc::Ejecucion e;
    e.ctx = {&a.central, &a.local, 70, true, a.usuario};
    QString enCurso;
    e.observador = [&](sinc::Paso p) {
        if (p == sinc::Paso::AntesDelBucle)
            enCurso = valor(admin2(), QStringLiteral("SELECT GROUP_CONCAT(XID) FROM VELMO_SINC_EJECUCIONES WHERE "
                                                     "ESTADO = 'R'"));
    };
    sinc::Filas filas{elementos(true, true, true, true)[1]};
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, filas), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(enCurso, e.ctx.xid);
    EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE ESTADO = 'R'")), "0");

    // A mark naming a run the server never decided, on a copy of a machine that is not Ana's: her laptop's
    // recovery clears it, the copy otherwise as it was.
    admin2().ejecuta(QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'C', PROPIETARIO = ?, MAQUINA = "
                                    "'ninguna', PENDIENTE = 'VELMO_SINC_70_nunca' WHERE ID_PROYECTO = 70 AND "
                                    "REFERENCIA = '2023$1'"),
                     {codigo("LUIS")});
    sinc::recuperaPendientes(a.central, a.local);
    EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT CONCAT_WS('|', ESTADO, PROPIETARIO, MAQUINA, COALESCE(PENDIENTE, "
                                             "'-')) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 AND REFERENCIA = "
                                             "'2023$1'")),
              QStringLiteral("C|%1|ninguna|-").arg(codigo("LUIS")));
}

// Ana's laptop is made again (its database emptied, as a reinstalled machine has it) after she took the
// journal as master; the central server still records that old copy as the master. She imports the
// project again asking for the journal as she had it: it comes whole, as a copy, and she is told why and
// where the master is; never a run that reports done with the journal missing.
TEST_F(Firma, PortatilRehechoTraeElDiarioQueTenia)
{
    Portatil a = ana();
    for (Boton b : {Boton::Si, Boton::Si})
        mensajes::responder(b);
    ASSERT_EQ(a.corre(true, {elementos(false, false, false, false)[3]}), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    ASSERT_EQ(valor(admin2(), QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 AND "
                                             "COD_ELEMENTO = 'ASIENTOS'")),
              "C");

    // The laptop's database made again: no project, no ownership, no run.
    for (const QString& t : sinc::tablasProyecto())
        G_Conexion.ejecuta(QStringLiteral("DELETE FROM ") + t);
    for (const char* t : {"VELMO_SINC_EJECUCIONES", "USU_USUARIO_MENU_PROYECTO", "USU_PROYECTOS"})
        G_Conexion.ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // A database made again gets an identity of its own, under the same host and name as the old one.
    G_Conexion.ejecuta(QStringLiteral("DELETE FROM VELMO_IDENTIDAD_BASE"));
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO VELMO_IDENTIDAD_BASE (ID, IDENTIDAD, CREADA) VALUES (1, UUID(), NOW())"));

    struct Caso {
        const char* nombre;
        bool comoLoTenia;  // the row as it was asked before (master), else as the window now offers it
        std::vector<Boton> respuestas;
    };
    // The first run brings the project again (two questions) and says the journal comes as a copy; the
    // second finds the project here (the copy of the master data asks once).
    for (const Caso& caso : {Caso{"como lo tenía", true, {Boton::Si, Boton::Si, Boton::Aceptar}},
                             Caso{"como lo ofrece la ventana", false, {Boton::Si}}}) {
        SCOPED_TRACE(caso.nombre);
        mensajes::limpiar();
        for (Boton b : caso.respuestas)
            mensajes::responder(b);
        sinc::Filas filas{elementos(false, false, false, false)[3]};
        if (!caso.comoLoTenia) {
            // Read as the window reads them: every element the server records as a copy offers only a copy.
            const sinc::Contexto ctx{&a.central, &a.local, 70, true, a.usuario};
            sinc::Carga_Estados(ctx, filas);
            for (sinc::FilaElemento& f : filas) {
                f.copia = f.estado == QLatin1String("C");
                f.master = !f.copia;
            }
            EXPECT_EQ(filas[0].estado, "C");
        }
        // Asked as master, it came as a copy: told, never "finished".
        ASSERT_EQ(a.corre(true, filas), caso.comoLoTenia ? sinc::Resultado::Parcial : sinc::Resultado::Confirmada)
            << mensajes::textos().join("\n").toStdString();
        EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT CONCAT(COUNT(*), ':', CAST(SUM(IMPORTE_DEBE) AS CHAR)) FROM "
                                                   "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 70")),
                  "2:100.00");
        EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = 70")), "1");
        EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 AND "
                                                   "COD_ELEMENTO = 'ASIENTOS'")),
                  "C");
        if (caso.comoLoTenia) {
            EXPECT_TRUE(mensajes::textos().join("\n").contains(
                QStringLiteral("\"Diario 2024 (2024/ver.1)\" se ha traído como copia, no como master")))
                << mensajes::textos().join("\n").toStdString();
            // The holder is her former database, not the one she is on.
            EXPECT_TRUE(mensajes::textos().join("\n").contains(
                QStringLiteral("el master lo tiene %1 en una base anterior de esta máquina (").arg(a.usuario)))
                << mensajes::textos().join("\n").toStdString();
        }
    }
}

// A view of this laptop's database refuses the run's rows (the project is here, but this laptop does not
// count Eva, an ordinary account here, in its team): she reads the reason in Spanish, never the server's
// "CHECK OPTION" text, and nothing is written.
TEST_F(Firma, RechazoDeUnaVistaSeExplicaEnEspanol)
{
    const QString eva = cuenta("EVA");
    struct Quita {
        QString cuenta;
        ~Quita()
        {
            for (Conexion* c : {&G_Conexion, &admin2()})
                try {
                    cuentas_bd::borrar(*c, cuenta);
                } catch (const std::exception&) {
                }
        }
    } quita{eva};
    cuentas_bd::crear(G_Conexion, eva, kPassword, nombreBase(), false);
    cuentas_bd::crear(admin2(), eva, kPassword, base2(), false);
    for (Conexion* c : {&G_Conexion, &admin2()})
        c->ejecuta(QStringLiteral("INSERT INTO ") + usuariosConHash(*c) +
                       QStringLiteral(" (ID, CODIGO, PASSWORD, NOMBRE, PERFIL, FECHA_INICIO) "
                                      "VALUES (804, ?, '-', 'Eva', '5', '2000-01-01')"),
                   {codigo("EVA")});
    admin2().ejecuta(QStringLiteral("UPDATE USU_PROYECTOS SET USUARIOS_PERMITIDOS = '801$802$804' WHERE ID = 70"));
    G_Conexion.ejecuta(QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, PROYECTO_PADRE, "
                                      "USUARIOS_PERMITIDOS) VALUES (70, 'P70', 'Auditoría 70', 1, 0, '801')"));

    mensajes::responder(Boton::Si);
    Portatil e(servidor(), nombreBase(), "EVA");
    EXPECT_EQ(e.corre(true, {elementos(true, true, true, true)[1]}), sinc::Resultado::Fallida);
    const QString avisos = mensajes::textos().join("\n");
    EXPECT_TRUE(avisos.contains(QStringLiteral("de cuyo equipo no forma parte"))) << avisos.toStdString();
    EXPECT_FALSE(avisos.contains(QStringLiteral("CHECK OPTION"))) << avisos.toStdString();
    EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM PRO_RIESGOS WHERE ID_PROYECTO = 70")), "0");
    EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES")), "0");
}

// Ana took the risk as a copy: the central server, which records nothing of it, still holds its master.
// Sending her copy back is refused naming the server as the master, not another machine.
TEST_F(Firma, ExportarUnaCopiaNombraAlServidorComoMaster)
{
    Portatil a = ana();
    for (Boton b : {Boton::Si, Boton::Si})
        mensajes::responder(b);
    ASSERT_EQ(a.corre(true, {elementos(true, true, true, true)[1]}), sinc::Resultado::Confirmada)
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70")), "0");
    G_Conexion.ejecuta(QStringLiteral("UPDATE PRO_RIESGOS SET DESCRIPCION_CORTA = 'Ana' WHERE ID_PROYECTO = 70"));

    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Aceptar})
        mensajes::responder(b);
    ASSERT_EQ(a.corre(false, {elementos(false, false, false, false)[1]}), sinc::Resultado::Parcial)
        << mensajes::textos().join("\n").toStdString();
    const QString avisos = mensajes::textos().join("\n");
    EXPECT_TRUE(avisos.contains(QStringLiteral("No se ha exportado \"Fraude\": esta máquina no tiene su master "
                                               "(tiene una copia); el master lo tiene el servidor central.")))
        << avisos.toStdString();
    EXPECT_EQ(valor(admin2(), QStringLiteral("SELECT DESCRIPCION_CORTA FROM PRO_RIESGOS WHERE ID_PROYECTO = 70")),
              "Fraude");
}

// Ana sends the journal back as master and her run stops once the central server has committed: her
// program dies before her laptop commits (its branch left prepared), or after, with the central server out
// of reach; or only her laptop's session is cut at the prepare and the run goes on. Until her laptop has
// committed, the central server keeps the journal as hers, marked as an export not yet confirmed: Luis,
// asking for it as master meanwhile, gets a copy that names Ana and says why, never the master while her
// laptop may still hold it. Her laptop's next connection gives the central server the master; Luis then
// takes it. Luis's own account can neither clear nor move the mark, nor Ana's by hand make one.
TEST_F(Firma, ExportacionSinConfirmarNoDaElMasterANadie)
{
    const auto estadoCentral = [] {
        return valor(admin2(), QStringLiteral("SELECT CONCAT(ESTADO, ':', COALESCE(PROPIETARIO, ''), ':', "
                                              "PENDIENTE IS NOT NULL) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 "
                                              "AND COD_ELEMENTO = 'ASIENTOS'"));
    };
    const sinc::FilaElemento diario = elementos(false, false, false, false)[3];
    struct Alto {};
    enum class Corte { MuereAntesDeConfirmarAqui, MuereSinServidorTrasConfirmarAqui, SesionCortadaAlPreparar };
    struct Caso {
        const char* nombre;
        Corte corte;
        sinc::Paso paso;
        sinc::Resultado resultado;
        bool pendiente;  // the central server still waits for Ana's laptop after the run
    };
    const Caso casos[] = {
        {"muere antes de confirmar aquí", Corte::MuereAntesDeConfirmarAqui, sinc::Paso::EntreConfirmaciones,
         sinc::Resultado::Fallida, true},
        {"muere sin servidor tras confirmar aquí", Corte::MuereSinServidorTrasConfirmarAqui,
         sinc::Paso::LocalConfirmada, sinc::Resultado::Fallida, true},
        {"sesión cortada al preparar", Corte::SesionCortadaAlPreparar, sinc::Paso::Preparadas,
         sinc::Resultado::Confirmada, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (Conexion* c : {&G_Conexion, &admin2(), &admin3()})
            for (const char* t : {"PRO_SINCRONIZACION", "VELMO_SINC_EJECUCIONES"})
                c->ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (Conexion* c : {&G_Conexion, &admin3()})
            c->ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 70"));

        // Ana takes the journal as master.
        Portatil a = ana();
        mensajes::limpiar();
        for (Boton b : {Boton::Si, Boton::Si})
            mensajes::responder(b);
        ASSERT_EQ(a.corre(true, {diario}), sinc::Resultado::Confirmada) << mensajes::textos().join("\n").toStdString();
        ASSERT_EQ(estadoCentral(), QStringLiteral("C:%1:0").arg(a.usuario));

        // She sends it back; the run is cut.
        mensajes::limpiar();
        for (Boton b : {Boton::Si, Boton::Aceptar})  // the export's question, the run's message
            mensajes::responder(b);
        sinc::Ejecucion e;
        e.ctx = {&a.local, &a.central, 70, false, a.usuario};
        e.observador = [&](sinc::Paso p) {
            if (p != caso.paso)
                return;
            switch (caso.corte) {
                case Corte::MuereAntesDeConfirmarAqui:
                    throw Alto();
                case Corte::MuereSinServidorTrasConfirmarAqui:
                    corta(a.central, true);
                    throw Alto();
                case Corte::SesionCortadaAlPreparar:
                    corta(a.local, false);
                    break;
            }
        };
        sinc::Filas filas{diario};
        EXPECT_EQ(sinc::Proceso_Sincronizar(e, filas), caso.resultado) << mensajes::textos().join("\n").toStdString();
        if (caso.corte != Corte::SesionCortadaAlPreparar) {
            // The program is gone: its session to the laptop with it.
            const long long sesion = a.local.idSesion();
            corta(a.local, false);
            ASSERT_TRUE(esperaFinSesion(sesion, false));
        }
        // Never two; none while a committed laptop waits to tell the central server (nobody works on it then).
        EXPECT_LE(masters(), 1);
        EXPECT_EQ(estadoCentral(), caso.pendiente ? QStringLiteral("C:%1:1").arg(a.usuario) : QStringLiteral("M::0"));

        if (caso.pendiente) {
            // Luis's grid shows the journal as a copy held by Ana, her export not confirmed yet.
            Portatil l = luis();
            {
                sinc::Filas grid{diario};
                sinc::Carga_Estados({&l.central, &l.local, 70, true, l.usuario}, grid);
                EXPECT_EQ(grid[0].estado, "C");
                EXPECT_TRUE(grid[0].propietario.startsWith(a.usuario + QStringLiteral(" en la máquina ")) &&
                            grid[0].propietario.endsWith(QStringLiteral(" (exportación sin confirmar)")))
                    << grid[0].propietario.toStdString();
            }
            // He asks for it as master: a copy naming Ana and why, counted as such.
            mensajes::limpiar();
            for (Boton b : {Boton::Si, Boton::Si, Boton::Aceptar})
                mensajes::responder(b);
            EXPECT_EQ(l.corre(true, {diario}), sinc::Resultado::Parcial) << mensajes::textos().join("\n").toStdString();
            const QString avisos = mensajes::textos().join("\n");
            for (const QString& parte :
                 {QStringLiteral("\"Diario 2024 (2024/ver.1)\" se ha traído como copia, no como master: el master lo "
                                 "tiene ") +
                      a.usuario + QStringLiteral(" en la máquina "),
                  a.usuario + QStringLiteral(" lo ha exportado al servidor, pero esa exportación aún no está "
                                             "confirmada en su máquina")})
                EXPECT_TRUE(avisos.contains(parte)) << parte.toStdString() << "\n" << avisos.toStdString();
            EXPECT_EQ(valor(admin3(), QStringLiteral("SELECT CONCAT(ESTADO, ':', COUNT(*)) FROM PRO_SINCRONIZACION S "
                                                     "JOIN PRO_CON_DATOS_ASIENTOS A ON A.ID_PROYECTO = S.ID_PROYECTO "
                                                     "WHERE S.ID_PROYECTO = 70 AND S.COD_ELEMENTO = 'ASIENTOS' "
                                                     "GROUP BY ESTADO")),
                      "C:2");
            EXPECT_LE(masters(), 1);
            // The mark is the run's: Luis's own account neither clears nor moves it, Ana's makes none by hand.
            Portatil otra = ana();
            const struct {
                Conexion* cuenta;
                QString sql;
            } intentos[] = {
                {&l.central, QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, "
                                            "MAQUINA = NULL, PENDIENTE = NULL WHERE ID_PROYECTO = 70")},
                {&l.central, QStringLiteral("UPDATE PRO_SINCRONIZACION SET PENDIENTE = CONCAT(PENDIENTE, 'X') "
                                            "WHERE ID_PROYECTO = 70")},
                {&otra.central,
                 QStringLiteral("UPDATE PRO_SINCRONIZACION SET PENDIENTE = NULL WHERE ID_PROYECTO = 70")},
                {&otra.central, QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, "
                                               "COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA, ESTADO, PROPIETARIO, "
                                               "MAQUINA, PENDIENTE) SELECT 70, GRUPO_ELEMENTO, 'RIESGOS', "
                                               "NOMBRE_ELEMENTO, '5', 'C', PROPIETARIO, MAQUINA, PENDIENTE FROM "
                                               "PRO_SINCRONIZACION WHERE ID_PROYECTO = 70")}};
            for (const auto& intento : intentos) {
                SCOPED_TRACE(intento.sql.toStdString());
                try {
                    intento.cuenta->ejecuta(intento.sql);
                    ADD_FAILURE() << "accepted";
                } catch (const ErrorEjecucion& err) {
                    EXPECT_TRUE(err.error().descripcion.contains(QStringLiteral("Quién tiene el master")))
                        << err.error().descripcion.toStdString();
                }
            }
            EXPECT_EQ(estadoCentral(), QStringLiteral("C:%1:1").arg(a.usuario));

            // Ana's laptop connects again: the central server holds the master, her laptop a copy.
            Portatil despues = ana();
            sinc::recuperaPendientes(despues.central, despues.local);
            EXPECT_TRUE(preparadas(despues.local).isEmpty());
            EXPECT_EQ(estadoCentral(), QStringLiteral("M::0"));
            EXPECT_EQ(valor(G_Conexion, QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 "
                                                       "AND COD_ELEMENTO = 'ASIENTOS'")),
                      "C");
            EXPECT_EQ(masters(), 1);
        }

        // Luis now takes the master.
        Portatil l = luis();
        mensajes::limpiar();
        for (Boton b : {Boton::Si, Boton::Si})
            mensajes::responder(b);
        EXPECT_EQ(l.corre(true, {diario}), sinc::Resultado::Confirmada) << mensajes::textos().join("\n").toStdString();
        EXPECT_EQ(valor(admin3(), QStringLiteral("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70 AND "
                                                 "COD_ELEMENTO = 'ASIENTOS'")),
                  "M");
        EXPECT_EQ(masters(), 1);
    }
}

// Ana's program is killed (kill -9, in a process of its own) at each step of a run, in both directions; Luis
// asks for the journal as master while her laptop has not connected again. Never two masters, before or
// after; her laptop's next connection leaves exactly one.
TEST_F(Firma, ProgramaMatadoEnCadaPasoNuncaDosMasters)
{
    // Every session a run left on either side has gone (the server has undone or kept what it held).
    const auto sinSesiones = [] {
        for (bool central : {true, false}) {
            Conexion& c = central ? admin2() : G_Conexion;
            const Recordset r =
                c.consulta(QStringLiteral("SELECT DISTINCT SESION FROM VELMO_SINC_EJECUCIONES "
                                          "WHERE SESION IS NOT NULL"));
            for (long i = 0; i < r.RecordCount(); ++i)
                ASSERT_TRUE(esperaFinSesion(r.valor(i, 0).toLongLong(), central));
        }
    };
    const sinc::FilaElemento diario = elementos(false, false, false, false)[3];
    const sinc::Paso pasos[] = {sinc::Paso::AntesDelBucle,       sinc::Paso::TrasElemento,
                                sinc::Paso::TrasBucle,           sinc::Paso::Preparadas,
                                sinc::Paso::EntreConfirmaciones, sinc::Paso::LocalConfirmada};
    {
        // The project on Ana's laptop first.
        Portatil a = ana();
        for (Boton b : {Boton::Si, Boton::Si})
            mensajes::responder(b);
        ASSERT_EQ(a.corre(true, {elementos(true, true, true, true)[3]}), sinc::Resultado::Confirmada)
            << mensajes::textos().join("\n").toStdString();
    }
    for (bool importar : {true, false}) {
        for (sinc::Paso paso : pasos) {
            SCOPED_TRACE(
                QStringLiteral("%1, paso %2").arg(importar ? "importar" : "exportar").arg(int(paso)).toStdString());
            for (Conexion* c : {&G_Conexion, &admin2(), &admin3()})
                for (const char* t : {"PRO_SINCRONIZACION", "VELMO_SINC_EJECUCIONES"})
                    c->ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            for (Conexion* c : {&G_Conexion, &admin3()})
                c->ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 70"));
            if (!importar) {
                Portatil a = ana();
                mensajes::limpiar();
                for (Boton b : {Boton::Si, Boton::Si})
                    mensajes::responder(b);
                ASSERT_EQ(a.corre(true, {diario}), sinc::Resultado::Confirmada)
                    << mensajes::textos().join("\n").toStdString();
            }
            mensajes::limpiar();
            for (Boton b : {Boton::Si, Boton::Si, Boton::Aceptar})
                mensajes::responder(b);
            // Ana's account and databases as this process names them (the child's process number differs).
            const ParametrosConexion suya = Parametros_Conexion(servidor(), {}, cuenta("ANA"), kPassword, nombreBase());
            const QString usuario = codigo("ANA"), central = servidor2(), baseCentral = base2();
            const pid_t hijo = fork();
            ASSERT_GE(hijo, 0);
            if (hijo == 0) {
                try {
                    // Ana's program, on connections of its own.
                    Conexion local;
                    local.abrir(suya);
                    Conexion servidor = local.otraEn(central, baseCentral);
                    sinc::Ejecucion e;
                    e.ctx = {importar ? &servidor : &local, importar ? &local : &servidor, 70, importar, usuario};
                    e.procedimientos.copiaProyecto = nullptr;  // the project is on her laptop
                    e.observador = [&](sinc::Paso p) {
                        if (p == paso)
                            raise(SIGKILL);
                    };
                    sinc::Filas filas{diario};
                    sinc::Proceso_Sincronizar(e, filas);
                } catch (...) {
                    _exit(2);
                }
                _exit(0);  // an import has no step after its laptop's commit
            }
            int estado = 0;
            ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
            EXPECT_TRUE(WIFSIGNALED(estado) ? WTERMSIG(estado) == SIGKILL
                                            : (importar && paso == sinc::Paso::LocalConfirmada));
            ASSERT_NO_FATAL_FAILURE(sinSesiones());
            EXPECT_LE(masters(), 1);

            Portatil l = luis();
            mensajes::limpiar();
            for (Boton b : {Boton::Si, Boton::Si, Boton::Aceptar})
                mensajes::responder(b);
            const sinc::Resultado r = l.corre(true, {diario});
            EXPECT_TRUE(r == sinc::Resultado::Confirmada || r == sinc::Resultado::Parcial)
                << mensajes::textos().join("\n").toStdString();
            EXPECT_LE(masters(), 1);

            Portatil despues = ana();
            sinc::recuperaPendientes(despues.central, despues.local);
            EXPECT_TRUE(preparadas(despues.local).isEmpty());
            EXPECT_EQ(
                valor(admin2(), QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE PENDIENTE IS NOT NULL")),
                "0");
            EXPECT_EQ(masters(), 1);
        }
    }
}

}  // namespace
