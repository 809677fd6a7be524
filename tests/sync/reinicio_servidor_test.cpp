// A restart of the database server revives nothing a session held. A load's proof and a run's token are
// locks of the session that made them; after a restart the server hands out the old session numbers
// again, and a user who reaches the number of his cut session, with what that session had set for
// itself, neither writes under its proof nor decides its run. Tried on a private server of this suite's
// own, stopped and started again on the same data folder as scripts/db does it.
#include "support/db/base_prueba.h"

#include "app/auditor_prueba.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/progreso.h"
#include "imports/asientos_pendientes.h"
#include "imports/diario_excel.h"
#include "projects/proyectos.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace reinicio_servidor {
namespace {

const QString kBase = QStringLiteral("velmo_reinicio");
constexpr int kProyecto = 8101;

struct Auditor {
    int id;
    QString codigo, clave, estado;
    CLS_USUARIO usuario{};
};

// What a session set for itself: its number, its user variables and its clock.
struct EstadoSesion {
    long long numero = 0;
    QList<QPair<QString, QVariant>> variables;
    QVariant reloj;
};

class ReinicioDelServidor : public BaseDePrueba {
public:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        if (servidor().dir)
            return;
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmo-reinicio-XXXXXX"));
        ASSERT_TRUE(dir->isValid());
        servidor().datos = dir->filePath(QStringLiteral("mariadb"));
        servidor().dir = std::move(dir);
        ASSERT_TRUE(scriptDb(QStringLiteral("start")));
        servidor().clave = passwordRootPrivado(servidor().datos);
        Conexion admin;
        admin.abrir(Parametros_Conexion(socket(), {}, QStringLiteral("root"), servidor().clave, {}));
        esquema::Crea_Base_Datos(admin, kBase);
        Conexion a = root();
        QVector<proyectos::Miembro> equipo;
        for (Auditor& x : auditores()) {
            x.usuario = altaAuditor(a, x.id, x.codigo, x.clave);
            equipo << proyectos::Miembro{QString::number(x.id), {}, {}, x.estado, QStringLiteral("6")};
        }
        proyectos::FichaProyecto f;
        f.codigo = QStringLiteral("REINICIO");
        f.socio = QString::number(propietaria().id);
        proyectos::escribir(a, kProyecto, true, f, proyectos::listasEquipo(equipo));
    }
    static void TearDownTestSuite()
    {
        if (servidor().dir)
            scriptDb(QStringLiteral("stop"));
        servidor().dir.reset();
    }

protected:
    // The team of the project: Ana with every right, Bruno read-only.
    static QList<Auditor>& auditores()
    {
        static QList<Auditor> v{{8101, QStringLiteral("PRUREANA"), QStringLiteral("Ana.Reinicio1"), proyectos::kPermitido},
                                {8102, QStringLiteral("PRUREBRU"), QStringLiteral("Bru.Reinicio1"), proyectos::kSoloLectura}};
        return v;
    }
    static Auditor& propietaria() { return auditores()[0]; }
    static Auditor& lector() { return auditores()[1]; }

    // A session of the user's own account on the suite's database.
    static Conexion como(const Auditor& x)
    {
        Conexion c;
        c.abrir(Parametros_Conexion(socket(), {}, x.usuario.Codigo_Real, x.usuario.Password, kBase));
        return c;
    }
    // The server's administrator on the suite's database.
    static Conexion root()
    {
        Conexion c;
        c.abrir(Parametros_Conexion(socket(), {}, QStringLiteral("root"), servidor().clave, kBase));
        return c;
    }
    // A session of `x` whose number a fresh start of the server reaches again only after its own first
    // sessions (the checks of its start script take a few): the session a restart then cuts.
    static Conexion sesionQueSeCortara(const Auditor& x)
    {
        while (root().idSesion() < 40) {
        }
        return como(x);
    }
    // Sessions of `x` opened one after another until the server gives one the number `numero`: the
    // numbers restart low after a restart and go up by one a session.
    static Conexion sesionDeNumero(const Auditor& x, long long numero)
    {
        for (;;) {
            Conexion c = como(x);
            if (c.idSesion() >= numero)
                return c;
        }
    }
    static EstadoSesion estadoDe(Conexion& c)
    {
        EstadoSesion e;
        e.numero = c.idSesion();
        const Recordset r =
            c.consulta(QStringLiteral("SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.USER_VARIABLES"));
        for (long i = 0; i < r.RecordCount(); ++i)
            e.variables.append({r.valor(i, 0).toString(), r.valor(i, 1)});
        e.reloj = c.consulta(QStringLiteral("SELECT @@timestamp")).valor(0, 0);
        return e;
    }
    // Puts back on `c` what the session of `e` had set for itself.
    static void restaura(Conexion& c, const EstadoSesion& e)
    {
        for (const auto& [nombre, valor] : e.variables)
            c.ejecuta(QStringLiteral("SET @`%1` = ?").arg(QString(nombre).replace(u'`', QStringLiteral("``"))), {valor});
        c.ejecuta(QStringLiteral("SET @@timestamp = ?"), {e.reloj});
    }
    // Stops the server and starts it again on the same data folder; the sessions open on it are cut.
    static void reinicia()
    {
        ASSERT_TRUE(scriptDb(QStringLiteral("stop")));
        ASSERT_TRUE(scriptDb(QStringLiteral("start")));
    }
    // A value read by the server's administrator in the companion database that holds the tables.
    static long long valorEnDatos(const QString& consulta, const QVector<QVariant>& parametros = {})
    {
        Conexion a = root();
        a.ejecuta(QStringLiteral("USE `%1_datos`").arg(kBase));
        return a.consulta(consulta, parametros).valor(0, 0).toLongLong();
    }

private:
    struct Servidor {
        std::unique_ptr<QTemporaryDir> dir;
        QString datos, clave;
    };
    static Servidor& servidor()
    {
        static Servidor s;
        return s;
    }
    static QString socket() { return servidor().datos + QStringLiteral("/run/mysqld.sock"); }
    // scripts/db `accion` on the suite's data folder; it returns once the server answers on its socket
    // (start) or its process has ended (stop).
    static bool scriptDb(const QString& accion)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QDir::cleanPath(esquema::carpeta() + QStringLiteral("/../scripts/db")), {accion, servidor().datos});
        const bool hecho = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(hecho) << accion.toStdString() << ": " << p.readAll().toStdString();
        return hecho;
    }
};

// Bulk-loads journal lines of the project (year 2025, version 1) with identifiers `ids`, as a load sends them.
long long cargaLineas(Conexion& c, const QVector<long long>& ids)
{
    qsizetype n = 0;
    return c.cargaMasiva(asientos_pendientes::kDiario, {"ID", "ID_PROYECTO", "AGNO", "VERSION", "CUENTA", "IMPORTE_DEBE"},
                         [&](QVector<QVariant>& f) {
                             if (n == ids.size())
                                 return false;
                             f = {ids[n++], kProyecto, 2025, 1, QStringLiteral("430"), QStringLiteral("10.00")};
                             return true;
                         });
}

// A client's journal of two lines, as the spreadsheet import reads it.
diario_excel::Convertido diarioDeDosLineas()
{
    hoja_excel::Hoja h(2, 3);
    for (int fila = 0; fila < 2; ++fila) {
        hoja_excel::Celda& cuenta = h.celda(fila, 0);
        cuenta.tipo = hoja_excel::Celda::Tipo::Texto;
        cuenta.texto = fila == 0 ? QStringLiteral("43000001") : QStringLiteral("70000001");
        hoja_excel::Celda& importe = h.celda(fila, 1 + fila);
        importe.tipo = hoja_excel::Celda::Tipo::Numero;
        importe.numero = 121.05;
        importe.decimales = 2;
    }
    diario_excel::Asignacion a;
    a.fill(-1);
    a[diario_excel::kCuenta] = 0;
    a[diario_excel::kDebe] = 1;
    a[diario_excel::kHaber] = 2;
    diario_excel::Opciones o;
    o.fechaDefecto = QDate(2024, 12, 31);
    return diario_excel::convierte(h, a, o, sinProgreso());
}

// Ana's load proves her right in two sessions (a load spread over two, each proving the load's range);
// the server restarts mid-load. Bruno, read-only in the team, reaches the number of her first session and
// Ana that of her second, each putting back what that session had set for itself: Bruno's lines of her
// load's range are refused, Ana's pass as any unproved line does, not as lines of that load. Her next
// import proves anew, and its proof clears the dead ones.
TEST_F(ReinicioDelServidor, LaPruebaDeUnaCargaNoRevive)
{
    const Auditor& ana = propietaria();
    Conexion primera = sesionQueSeCortara(ana);
    Conexion segunda = como(ana);
    const long long desde = identificadores::reservaRango(primera, asientos_pendientes::kDiario,
                                                          QString::number(kProyecto), true, 10);
    for (Conexion* c : {&primera, &segunda})
        asientos_pendientes::pruebaCarga(*c, kProyecto, 2025, 1, desde, desde + 9);
    ASSERT_EQ(cargaLineas(primera, {desde}), 1);
    const QString tanda = QStringLiteral("SELECT TANDA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID = ?");
    ASSERT_EQ(valorEnDatos(tanda, {kProyecto, desde}), desde) << "the proof passes the load's lines before the restart";
    const EstadoSesion deLaPrimera = estadoDe(primera);
    const EstadoSesion deLaSegunda = estadoDe(segunda);
    ASSERT_LT(deLaPrimera.numero, deLaSegunda.numero);

    reinicia();
    primera.cerrar();
    segunda.cerrar();
    {
        Conexion bruno = sesionDeNumero(lector(), deLaPrimera.numero);
        ASSERT_EQ(bruno.idSesion(), deLaPrimera.numero);
        restaura(bruno, deLaPrimera);
        try {
            cargaLineas(bruno, {desde + 1, desde + 2});
            ADD_FAILURE() << "a read-only member writes under the proof of a session cut by the restart";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("solo lectura")))
                << e.error().descripcion.toStdString();
        }
    }
    {
        Conexion suya = sesionDeNumero(ana, deLaSegunda.numero);
        ASSERT_EQ(suya.idSesion(), deLaSegunda.numero);
        restaura(suya, deLaSegunda);
        ASSERT_EQ(cargaLineas(suya, {desde + 3}), 1);
    }
    EXPECT_NE(valorEnDatos(tanda, {kProyecto, desde + 3}), desde);
    EXPECT_EQ(valorEnDatos(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND ID "
                                          "BETWEEN ? AND ?"),
                           {kProyecto, desde, desde + 9}),
              2);
    const QString pruebas = QStringLiteral("SELECT COUNT(*) FROM VELMO_CARGAS_PROBADAS");
    EXPECT_EQ(valorEnDatos(pruebas), 2);

    // The next import, in a session of its own: its lines carry their load (proved), and its proof
    // cleared those of the cut sessions before it was taken off at the load's end.
    Conexion nueva = como(ana);
    diario_excel::ParametrosCarga p;
    p.proyecto = kProyecto;
    p.fechaDatos = QDate(2024, 12, 31);
    p.descripcion = QStringLiteral("Diario tras el reinicio");
    p.importadoPor = ana.codigo;
    p.libro = QStringLiteral("/tmp/diario.xlsx");
    const diario_excel::ResultadoCarga r = diario_excel::carga(nueva, diarioDeDosLineas(), p, sinProgreso());
    EXPECT_EQ(r.filas, 2);
    EXPECT_EQ(valorEnDatos(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS A JOIN PRO_ASIENTOS_PENDIENTES P "
                                          "ON P.ID_PROYECTO = A.ID_PROYECTO AND P.AGNO = A.AGNO AND P.VERSION = A.VERSION "
                                          "WHERE A.ID_PROYECTO = ? AND A.AGNO = 2024 AND A.VERSION = ? AND A.TANDA = "
                                          "P.ID_DESDE AND A.ID BETWEEN P.ID_DESDE AND P.ID_HASTA"),
                           {kProyecto, r.version}),
              2);
    EXPECT_EQ(valorEnDatos(pruebas), 0);
}

// Ana's run asked the central server for its identifier (its row 'R', tied to her session's token) and was
// cut by a restart of the server before its decision. Reaching her cut session's number, with what it had
// set for itself, she can neither turn that row into the run's decision nor move the journal's ownership
// as that run; the next run's reservation clears the cut run's row and token.
TEST_F(ReinicioDelServidor, LaEjecucionCortadaNoSeDecideTrasElReinicio)
{
    const Auditor& ana = propietaria();
    {
        Conexion a = root();
        a.ejecuta(QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, "
                                 "NOMBRE_ELEMENTO, REFERENCIA, ESTADO, PROPIETARIO, MAQUINA) VALUES (?, "
                                 "'GRUPO_CONTABLE', 'ASIENTOS', 'Diario 2024', '2024$1', 'C', ?, 'PORTATIL-ANA')"),
                  {kProyecto, ana.codigo});
    }
    const QString decide = QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?");
    const QString marca = QStringLiteral("UPDATE PRO_SINCRONIZACION SET PENDIENTE = ? WHERE ID_PROYECTO = ? AND "
                                         "REFERENCIA = '2024$1'");
    const QString master = QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, "
                                          "MAQUINA = NULL, PENDIENTE = NULL WHERE ID_PROYECTO = ? AND "
                                          "REFERENCIA = '2024$1'");
    const QString reserva = QStringLiteral("CALL VELMO_SINC_RESERVA(?, 'E', ?)");
    Conexion corrida = sesionQueSeCortara(ana);
    const QString xid = corrida.consulta(reserva, {kProyecto, ana.codigo}).valor(0, 0).toString();
    ASSERT_TRUE(xid.startsWith(QStringLiteral("VELMO_SINC_"))) << xid.toStdString();
    // Her live run may do both, as a run does inside its transaction (undone here).
    corrida.BeginTrans();
    EXPECT_EQ(corrida.ejecuta(decide, {xid}), 1);
    EXPECT_EQ(corrida.ejecuta(marca, {xid, kProyecto}), 1);
    corrida.RollbackTrans();
    const EstadoSesion estado = estadoDe(corrida);

    reinicia();
    corrida.cerrar();
    Conexion suya = sesionDeNumero(ana, estado.numero);
    ASSERT_EQ(suya.idSesion(), estado.numero);
    restaura(suya, estado);
    struct Intento {
        const QString& sql;
        QVector<QVariant> parametros;
        const char* motivo;
    };
    for (const Intento& i : {Intento{decide, {xid}, "El registro de las sincronizaciones solo lo escribe"},
                             Intento{marca, {xid, kProyecto}, "Quién tiene el master de cada elemento"},
                             Intento{master, {kProyecto}, "Quién tiene el master de cada elemento"}}) {
        SCOPED_TRACE(i.sql.toStdString());
        try {
            suya.ejecuta(i.sql, i.parametros);
            ADD_FAILURE() << "done from the number of a session cut by the restart";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(i.motivo))) << e.error().descripcion.toStdString();
        }
    }
    const QString propiedad = QStringLiteral("SELECT COUNT(*) FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND "
                                             "ESTADO = 'C' AND PROPIETARIO = ? AND PENDIENTE IS NULL");
    EXPECT_EQ(valorEnDatos(propiedad, {kProyecto, ana.codigo}), 1);
    const QString fila = QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'R'");
    EXPECT_EQ(valorEnDatos(fila, {xid}), 1);

    // The next run's reservation, from that same session: the cut run's row and token go, the new run's
    // row stays.
    const QString siguiente = suya.consulta(reserva, {kProyecto, ana.codigo}).valor(0, 0).toString();
    ASSERT_TRUE(siguiente.startsWith(QStringLiteral("VELMO_SINC_"))) << siguiente.toStdString();
    EXPECT_EQ(valorEnDatos(fila, {xid}), 0);
    EXPECT_EQ(valorEnDatos(QStringLiteral("SELECT COUNT(*) FROM VELMO_SINC_FICHAS WHERE XID = ?"), {xid}), 0);
    EXPECT_EQ(valorEnDatos(fila, {siguiente}), 1);
}

}  // namespace
}  // namespace reinicio_servidor
