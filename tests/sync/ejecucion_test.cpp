#include "sync/ejecucion.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "sync/dos_servidores.h"
#include "sync/elementos.h"
#include "sync/propiedad.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

class Ejecucion : public DosServidores {
protected:
    // The connections of a run in one direction: the server's database through an administrator's account
    // and a connection of its own to this machine's.
    struct Conexiones {
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx(bool importar, int proyecto)
        {
            return {importar ? &servidor : &local, importar ? &local : &servidor, proyecto, importar,
                    QStringLiteral("ANA")};
        }
    };

    // A transfer of risks that records ownership as a master transfer does: a copy at the origin, the
    // master at the destination.
    static sinc::Procedimientos conRiesgos()
    {
        sinc::Procedimientos p;
        p.traspasos[QStringLiteral("RIESGOS")] = [](sinc::Contexto& ctx, const sinc::FilaElemento& f,
                                                    sinc::MarcasEjecucion&) {
            const sinc::ClaveElemento k{f.grupoElemento, f.codigoElemento, f.referenciaFichero, f.referenciaFichero};
            sinc::Actualiza_Estado(ctx, 'O', QStringLiteral("C"), k, 0);
            sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("M"), k, 0);
            return true;
        };
        return p;
    }

    static sinc::Filas riesgoMarcado()
    {
        sinc::FilaElemento f;
        f.grupos = QStringLiteral("Riesgo de fraude");
        f.grupoElemento = QStringLiteral("GRUPO_RIESGOS");
        f.codigoElemento = QStringLiteral("RIESGOS");
        f.referenciaFichero = QStringLiteral("5");
        f.estado = QStringLiteral("M");
        f.master = true;
        return {f};
    }

    static int filas(Conexion& c, const QString& tabla)
    {
        return c.consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).valor(0, 0).toInt();
    }

    // A run of the risk over connections of its own, from no ownership or run rows on either side;
    // `observador` is told each step with the run's context. The messages are the caller's to set.
    static sinc::Resultado corre(bool importar, int proyecto,
                                 const std::function<void(const sinc::Contexto&, sinc::Paso)>& observador)
    {
        enAmbas(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
        enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
        Conexiones c;
        sinc::Ejecucion e;
        e.ctx = c.ctx(importar, proyecto);
        e.procedimientos = conRiesgos();
        e.observador = [&](sinc::Paso p) { observador(e.ctx, p); };
        sinc::Filas f = riesgoMarcado();
        return sinc::Proceso_Sincronizar(e, f);
    }
};

TEST_F(Ejecucion, ProyectoVacioEnAmbosSentidos)
{
    creaProyecto(71);
    for (bool importar : {true, false}) {
        SCOPED_TRACE(importar ? "importar" : "exportar");
        enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
        Conexiones c;
        sinc::Ejecucion e;
        e.ctx = c.ctx(importar, 71);
        e.procedimientos.copiaProyecto = nullptr;  // the project is on both sides
        sinc::Filas f = sinc::Construye_Arbol(e.ctx, 1);
        sinc::Carga_Estados(e.ctx, f);
        // Only the groups, the user tables and the accounting plan, offered in both directions: the project
        // holds no element.
        ASSERT_FALSE(f.empty());
        for (sinc::FilaElemento& x : f) {
            if (x.tipo == sinc::TipoFila::Elemento)
                EXPECT_EQ(x.codigoElemento, QLatin1String("PLAN_CONTABLE")) << x.grupos.toStdString();
            else
                x.copia = true;
        }
        QList<int> avance;
        e.progreso = [&](int p, const QString&) { avance << p; };
        if (!importar)
            mensajes::responder(Boton::Si);  // the export's question
        EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Confirmada);
        EXPECT_EQ(avance.last(), 100);
        EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
        EXPECT_EQ(filas(c.servidor, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), 1);
        EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), 1);
        EXPECT_TRUE(preparadas(c.servidor).isEmpty());
        EXPECT_TRUE(preparadas(c.local).isEmpty());
        EXPECT_TRUE(std::none_of(f.begin(), f.end(), [](const sinc::FilaElemento& x) { return x.marcada(); }));
        EXPECT_TRUE(G_Conexion.abierta());
    }
}

// The session of the server or of this machine ends at each step of a run, in both directions: both
// databases stay as before, or both end as after with their ownership records agreeing. The server
// decides: once it has committed, the run is done; until then, nothing is.
TEST_F(Ejecucion, CortadoEnCadaPasoDejaAmbasEnteras)
{
    creaProyecto(72);
    struct Caso {
        sinc::Paso paso;
        bool servidor;  // the server's session is cut, else this machine's
        bool confirmada;
    };
    const Caso casos[] = {{sinc::Paso::AntesDelBucle, true, false},      {sinc::Paso::TrasElemento, true, false},
                          {sinc::Paso::TrasBucle, true, false},          {sinc::Paso::Preparadas, true, false},
                          {sinc::Paso::EntreConfirmaciones, true, true}, {sinc::Paso::LocalConfirmada, true, true},
                          {sinc::Paso::AntesDelBucle, false, false},     {sinc::Paso::TrasBucle, false, false},
                          {sinc::Paso::Preparadas, false, true},         {sinc::Paso::EntreConfirmaciones, false, true},
                          {sinc::Paso::LocalConfirmada, false, true}};
    for (bool importar : {true, false}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1, paso %2, %3")
                             .arg(importar ? "importar" : "exportar")
                             .arg(int(caso.paso))
                             .arg(caso.servidor ? "servidor" : "local")
                             .toStdString());
            mensajes::limpiar();
            if (!importar)
                mensajes::responder(Boton::Si);  // the export's question
            if (!caso.confirmada)
                mensajes::responder(Boton::Ignorar);  // the handler's dialogue on the lost connection
            const sinc::Resultado r = corre(importar, 72, [&](const sinc::Contexto& ctx, sinc::Paso p) {
                if (p != caso.paso)
                    return;
                Conexion& servidor = importar ? *ctx.origen : *ctx.destino;
                Conexion& local = importar ? *ctx.destino : *ctx.origen;
                corta(caso.servidor ? servidor : local, caso.servidor);
            });
            EXPECT_EQ(r, caso.confirmada ? sinc::Resultado::Confirmada : sinc::Resultado::Fallida);
            // Read on fresh connections: the run's own are gone.
            Conexiones despues;
            const int esperadas = caso.confirmada ? 1 : 0;
            EXPECT_EQ(filas(despues.servidor, "PRO_SINCRONIZACION"), esperadas);
            EXPECT_EQ(filas(despues.local, "PRO_SINCRONIZACION"), esperadas);
            EXPECT_EQ(filas(despues.servidor, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), esperadas);
            EXPECT_EQ(filas(despues.local, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), esperadas);
            if (caso.confirmada) {
                sinc::Contexto ctx = despues.ctx(importar, 72);
                const auto estados = sinc::Dame_Estados_Elemento(
                    ctx, {QStringLiteral("GRUPO_RIESGOS"), QStringLiteral("RIESGOS"), {}, QStringLiteral("5")});
                // The master went to the destination; the origin keeps a copy.
                EXPECT_EQ(importar ? estados.esta : estados.otra, "M");
                EXPECT_EQ(importar ? estados.otra : estados.esta, "C");
            }
            // The server never keeps a branch; this machine's, if the run could not settle it, goes at the
            // next recovery.
            EXPECT_TRUE(preparadas(despues.servidor).isEmpty());
            sinc::recuperaPendientes(despues.servidor, despues.local);
            EXPECT_TRUE(preparadas(despues.local).isEmpty());
            EXPECT_EQ(filas(despues.local, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'P'"), 0);
            // What an export gave back is the server's once this machine has committed: no mark is left.
            EXPECT_EQ(filas(despues.servidor, "PRO_SINCRONIZACION WHERE PENDIENTE IS NOT NULL"), 0);
            EXPECT_TRUE(G_Conexion.abierta());
        }
    }
}

// This machine's session is cut between the two commits and its branch is then settled from elsewhere
// (as a recovery would) before the run reaches it: the run reports what this machine holds, read from the
// run's row here, not from its own failed step.
TEST_F(Ejecucion, RamaLocalResueltaPorOtraSesion)
{
    creaProyecto(77);
    for (bool confirmadaFuera : {true, false}) {
        SCOPED_TRACE(confirmadaFuera ? "confirmada fuera" : "deshecha fuera");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // the export's question
        const sinc::Resultado r = corre(false, 77, [&](const sinc::Contexto& ctx, sinc::Paso p) {
            if (p != sinc::Paso::EntreConfirmaciones)
                return;
            const long long sesion = ctx.origen->idSesion();
            corta(*ctx.origen, false);
            ASSERT_TRUE(esperaFinSesion(sesion, false));
            Conexion otra = conectaLocal();
            const QStringList xids = preparadas(otra);
            ASSERT_EQ(xids.size(), 1);
            confirmadaFuera ? otra.XA_Confirma(xids[0]) : otra.XA_Deshace(xids[0]);
        });
        EXPECT_EQ(r, confirmadaFuera ? sinc::Resultado::Confirmada : sinc::Resultado::Fallida);
        Conexiones despues;
        EXPECT_EQ(filas(despues.servidor, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), 1);  // the server committed
        EXPECT_EQ(filas(despues.local, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), confirmadaFuera ? 1 : 0);
        EXPECT_TRUE(preparadas(despues.local).isEmpty());
        if (!confirmadaFuera) {
            EXPECT_TRUE(mensajes::textos().value(1).startsWith(
                QStringLiteral("La sincronización se ha grabado en el servidor pero no se ha podido confirmar")));
        }
    }
}

TEST_F(Ejecucion, ElementoFallidoNoDejaNadaYNoAbandona)
{
    creaProyecto(73);
    Conexiones c;
    sinc::Ejecucion e;
    e.ctx = c.ctx(false, 73);
    e.procedimientos = conRiesgos();
    // A kind whose transfer fails after writing: its rows go whatever the answer.
    e.procedimientos.traspasos[QStringLiteral("CONTROLES")] = [](sinc::Contexto& ctx, const sinc::FilaElemento&,
                                                                 sinc::MarcasEjecucion&) {
        sinc::Actualiza_Estado(
            ctx, 'D', QStringLiteral("M"),
            {QStringLiteral("GRUPO_CONTROLES"), QStringLiteral("CONTROLES"), QStringLiteral("9"), QStringLiteral("9")},
            0);
        return false;
    };
    sinc::Filas f = riesgoMarcado();
    sinc::FilaElemento control = f[0];
    control.grupoElemento = QStringLiteral("GRUPO_CONTROLES");
    control.codigoElemento = QStringLiteral("CONTROLES");
    control.referenciaFichero = QStringLiteral("9");
    f.insert(f.begin(), control);

    mensajes::responder(Boton::Si);  // the export's question
    mensajes::responder(Boton::No);
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Abandonada);
    EXPECT_EQ(mensajes::textos().value(1), QStringLiteral("Error sincronizando controles.\r\n¿Continuar?"));
    EXPECT_EQ(filas(c.servidor, "PRO_SINCRONIZACION") + filas(c.local, "PRO_SINCRONIZACION"), 0);

    f = riesgoMarcado();
    f.insert(f.begin(), control);
    f[0].master = true;
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // the export's question
    mensajes::responder(Boton::Si);
    Conexiones otra;
    e.ctx = otra.ctx(false, 73);
    mensajes::responder(Boton::Aceptar);  // the final message
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Parcial);
    // Committed, but not "finished": the final message counts what went and what did not.
    EXPECT_EQ(mensajes::textos().value(2).left(mensajes::textos().value(2).indexOf(QLatin1Char('\r'))),
              QStringLiteral("Sincronización terminada sin enviar todo lo pedido: 1 enviado como se pidió, 0 "
                             "enviados como copia, 0 rechazados, 1 con error, no enviado."));
    // The risk went across; the failed control left nothing.
    EXPECT_EQ(filas(otra.servidor, "PRO_SINCRONIZACION"), 1);
    EXPECT_EQ(filas(otra.local, "PRO_SINCRONIZACION"), 1);
    EXPECT_EQ(otra.servidor.consulta("SELECT COD_ELEMENTO FROM PRO_SINCRONIZACION").valor(0, 0).toString(), "RIESGOS");
}

// An export replaces what the server holds of the elements it sends: it asks first, No by default, naming
// both databases and each element under its group; No writes nothing on either side.
TEST_F(Ejecucion, ExportarPreguntaAntesDeSustituir)
{
    creaProyecto(74);
    sinc::FilaElemento grupo;
    grupo.tipo = sinc::TipoFila::Grupo;
    grupo.grupos = QStringLiteral("GRUPO_RIESGOS");
    grupo.referencia = QStringLiteral("Riesgos");
    sinc::Filas f = riesgoMarcado();
    f.insert(f.begin(), grupo);
    for (Boton respuesta : {Boton::No, Boton::Si}) {
        SCOPED_TRACE(respuesta == Boton::Si ? "si" : "no");
        enAmbas(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
        enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
        Conexiones c;
        sinc::Ejecucion e;
        e.ctx = c.ctx(false, 74);
        e.procedimientos = conRiesgos();
        e.textoProyecto = QStringLiteral("Auditoría 2025 (P74 - Cliente)");
        sinc::Filas marcadas = f;
        mensajes::limpiar();
        mensajes::responder(respuesta);
        const sinc::Resultado r = sinc::Proceso_Sincronizar(e, marcadas);
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        const mensajes::Mensaje pregunta = mensajes::mostrados().first();
        EXPECT_EQ(pregunta.porDefecto, Boton::No);
        EXPECT_EQ(pregunta.botones, Boton::Si | Boton::No);
        for (const QString& parte :
             {QStringLiteral("Se va a realizar la siguiente sincronización"),
              QStringLiteral(" Proyecto: Auditoría 2025 (P74 - Cliente)"), QStringLiteral(" de esta máquina: "),
              QStringLiteral("base de datos local: ") + nombreBase().toUpper(), QStringLiteral(" al servidor: "),
              QStringLiteral("base de datos: ") + base2().toUpper(),
              QStringLiteral("se sustituirá por lo de esta máquina:\r\n   Riesgos: Riesgo de fraude"),
              QStringLiteral("¿Está seguro de realizar la sincronización?")})
            EXPECT_TRUE(pregunta.texto.contains(parte)) << parte.toStdString() << "\n" << pregunta.texto.toStdString();
        const int escritas = respuesta == Boton::Si ? 1 : 0;
        EXPECT_EQ(r, respuesta == Boton::Si ? sinc::Resultado::Confirmada : sinc::Resultado::Rechazada);
        EXPECT_EQ(filas(c.servidor, "PRO_SINCRONIZACION"), escritas);
        EXPECT_EQ(filas(c.local, "PRO_SINCRONIZACION"), escritas);
        EXPECT_EQ(filas(c.servidor, "VELMO_SINC_EJECUCIONES WHERE ESTADO = 'C'"), escritas);
        EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), escritas);
    }
}

// This machine's branch left prepared is settled by the server's row whichever direction the next run
// takes (the recovery only knows the server and this machine); a run with another server is left to it;
// a pending row whose run stopped before its prepare goes, one of a live run stays.
TEST_F(Ejecucion, RecuperaRamasPreparadas)
{
    enum class Caso { ServidorConfirmo, ServidorNo, OtroServidor, SinPreparar, Viva };
    struct Esperado {
        Caso caso;
        int settled;
        int filasLocal;  // rows of the run left here once settled
    };
    const Esperado casos[] = {{Caso::ServidorConfirmo, 1, 1},
                              {Caso::ServidorNo, 1, 0},
                              {Caso::OtroServidor, 0, 1},
                              {Caso::SinPreparar, 0, 0},
                              {Caso::Viva, 0, 1}};
    int n = 0;
    for (const Esperado& e : casos) {
        SCOPED_TRACE(n);
        enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
        const QString xid = QStringLiteral("VELMO_SINC_74_prueba%1").arg(++n);
        Conexiones c;
        const QString identidad =
            c.servidor.consulta(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port, '|', @@datadir, '|', DATABASE())"))
                .valor(0, 0)
                .toString();
        Conexion viva = conectaLocal();
        {
            Conexion l = conectaLocal();
            Conexion s = conectaSinc();
            const bool viva_ = e.caso == Caso::Viva;
            l.ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, ESTADO, "
                                     "SERVIDOR, SESION) VALUES (?, 74, 'E', 'P', ?, ?)"),
                      {xid, e.caso == Caso::OtroServidor ? QStringLiteral("otro|servidor") : identidad,
                       (viva_ ? viva : l).idSesion()});
            if (e.caso != Caso::SinPreparar && e.caso != Caso::Viva) {
                l.XA_Inicia(xid);
                l.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
                l.XA_Prepara(xid);
            }
            if (e.caso == Caso::ServidorConfirmo)
                s.ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, ESTADO) "
                                         "VALUES (?, 74, 'E', 'C')"),
                          {xid});
            const long long sl = l.idSesion();
            l.cerrar();
            ASSERT_TRUE(esperaFinSesion(sl, false));
        }
        EXPECT_EQ(sinc::recuperaPendientes(c.servidor, c.local), e.settled);
        if (e.caso == Caso::OtroServidor) {
            EXPECT_EQ(preparadas(c.local), QStringList{xid});
            c.local.XA_Deshace(xid);
        } else {
            EXPECT_TRUE(preparadas(c.local).isEmpty());
        }
        EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), e.filasLocal);
        if (e.caso == Caso::ServidorConfirmo) {
            EXPECT_EQ(c.local.consulta("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES").valor(0, 0).toString(), "C");
        }
        EXPECT_TRUE(preparadas(c.servidor).isEmpty());
    }
}

// A run whose session has left while its branch is not listed as prepared yet (the branch still holds the
// pending row): the recovery neither deletes the row nor waits on it; once the branch is prepared and left,
// the next recovery settles it and the row goes.
TEST_F(Ejecucion, RecuperaDejaLaFilaQueRetieneUnaRamaSinListar)
{
    enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
    const QString xid = QStringLiteral("VELMO_SINC_74_encurso");
    Conexiones c;
    // The recovery's session gives up a lock at once: a wait on the branch's row shows as an error.
    c.local.ejecuta(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    const QVariant servidor =
        c.servidor.consulta(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port, '|', @@datadir, '|', DATABASE())"))
            .valor(0, 0);
    long long ida = 0;
    {
        Conexion ido = conectaLocal();
        ida = ido.idSesion();
        ido.cerrar();
        ASSERT_TRUE(esperaFinSesion(ida, false));
    }
    Conexion rama = conectaLocal();
    rama.ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, ESTADO, SERVIDOR, "
                                "SESION) VALUES (?, 74, 'I', 'P', ?, ?)"),
                 {xid, servidor, ida});
    rama.XA_Inicia(xid);
    rama.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
    EXPECT_EQ(sinc::recuperaPendientes(c.servidor, c.local), 0);
    EXPECT_EQ(c.local.consulta(QStringLiteral("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"), {xid})
                  .valor(0, 0)
                  .toString(),
              "P");
    rama.XA_Prepara(xid);
    const long long sr = rama.idSesion();
    rama.cerrar();
    ASSERT_TRUE(esperaFinSesion(sr, false));
    EXPECT_EQ(sinc::recuperaPendientes(c.servidor, c.local), 1);
    EXPECT_TRUE(preparadas(c.local).isEmpty());
    EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), 0);
}

// At the program's start, the branch a run left prepared here is settled with the server of the settings,
// reached with the session's own account.
TEST_F(Ejecucion, RecuperaAlIniciarConLosServidoresDeLaConfiguracion)
{
    enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
    const QString xid = QStringLiteral("VELMO_SINC_74_inicio");
    {
        Conexion l = conectaLocal();
        Conexion s = conectaSinc();
        const QVariant servidor =
            s.consulta(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port, '|', @@datadir, '|', DATABASE())"))
                .valor(0, 0);
        l.ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, ESTADO, SERVIDOR, "
                                 "SESION) VALUES (?, 74, 'I', 'P', ?, CONNECTION_ID())"),
                  {xid, servidor});
        l.XA_Inicia(xid);
        l.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
        l.XA_Prepara(xid);
        s.ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, ESTADO) "
                                 "VALUES (?, 74, 'I', 'C')"),
                  {xid});
        const long long sl = l.idSesion();
        l.cerrar();
        ASSERT_TRUE(esperaFinSesion(sl, false));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(sinc::recuperaAlIniciar(sinc::destinosRecuperacion(escribeIni(dir))), 1);
    Conexion l = conectaLocal();
    EXPECT_TRUE(preparadas(l).isEmpty());
    EXPECT_EQ(l.consulta("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES").valor(0, 0).toString(), "C");
}

TEST_F(Ejecucion, SinMarcasAvisaYNoEscribe)
{
    Conexiones c;
    sinc::Ejecucion e;
    e.ctx = c.ctx(true, 75);
    sinc::Filas f = riesgoMarcado();
    f[0].master = false;
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::SinSeleccion);
    EXPECT_EQ(mensajes::textos().value(0), QStringLiteral("No ha seleccionado ningún dato para sincronizar"));
    EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), 0);
}

}  // namespace

namespace {

// Making the server master of a project, behind its access code, is also the server's decision: this
// machine's server must grant the session the administrator role.
TEST_F(Ejecucion, ServidorMasterSoloConRolDeAdministrador)
{
    const QString cuentaAdmin = QStringLiteral("SINCADM$") + QString::number(QCoreApplication::applicationPid());
    const QString cuentaUsuario = QStringLiteral("SINCUSU$") + QString::number(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("Clave.Sinc.22");
    for (const QString& c : {cuentaAdmin, cuentaUsuario})
        quitarCuenta(c);
    cuentas_bd::crear(G_Conexion, cuentaAdmin, password, nombreBase(), true);
    cuentas_bd::crear(G_Conexion, cuentaUsuario, password, nombreBase(), false);
    struct Caso {
        QString cuenta;
        bool hecho;
    };
    for (const Caso& caso : {Caso{cuentaUsuario, false}, Caso{cuentaAdmin, true}}) {
        SCOPED_TRACE(caso.cuenta.toStdString());
        enAmbas(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
        enAmbas(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 76"));
        enAmbas(QStringLiteral(
            "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA, "
            "ESTADO) VALUES (76, 'GRUPO_RIESGOS', 'RIESGOS', '5', '5', 'C')"));
        admin2().ejecuta(
            QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, ESTADO) "
                           "VALUES (1, 76, 'A', 0, 1), (2, 76, 'B', 0, 4)"));
        Conexion servidor = conectaSinc();
        Conexion local;
        local.abrir(Parametros_Conexion(BaseDePrueba::servidor(), {}, caso.cuenta, password, nombreBase()));
        const sinc::Contexto ctx{&servidor, &local, 76, true, QStringLiteral("ANA")};
        if (caso.hecho)
            sinc::servidorMaster(ctx, servidor, local);
        else
            EXPECT_THROW(sinc::servidorMaster(ctx, servidor, local), ErrorEjecucion);
        EXPECT_EQ(
            admin2().consulta("SELECT ESTADO FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 76").valor(0, 0).toString(),
            caso.hecho ? "M" : "C");
        EXPECT_EQ(contarFilas("PRO_SINCRONIZACION", "ID_PROYECTO = 76"), caso.hecho ? 0 : 1);
        // A run's "en curso" goes back to 0; a reviewed document keeps its state.
        EXPECT_EQ(
            admin2()
                .consulta("SELECT GROUP_CONCAT(ESTADO ORDER BY ID) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 76")
                .valor(0, 0)
                .toString(),
            caso.hecho ? "0,4" : "1,4");
    }
    enAmbas(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 76"));
    for (const QString& c : {cuentaAdmin, cuentaUsuario})
        quitarCuenta(c);
}

}  // namespace
