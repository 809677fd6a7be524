#include "core/mensajes.h"
#include "sync/dos_servidores.h"
#include "sync/ejecucion.h"
#include "sync/elementos.h"
#include "sync/propiedad.h"

namespace {

class Ejecucion : public DosServidores {
protected:
    // The connections of a run in one direction: the server's database through the synchronisation
    // account and a connection of its own to this machine's.
    struct Conexiones {
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx(bool importar, int proyecto)
        {
            return {importar ? &servidor : &local, importar ? &local : &servidor, proyecto, importar, QStringLiteral("ANA")};
        }
    };

    // A transfer of risks that records ownership as a master transfer does: a copy at the origin, the
    // master at the destination.
    static sinc::Procedimientos conRiesgos()
    {
        sinc::Procedimientos p;
        p.traspasos[QStringLiteral("RIESGOS")] = [](sinc::Contexto& ctx, const sinc::FilaElemento& f, sinc::MarcasEjecucion&) {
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
        sinc::Filas f = sinc::Construye_Arbol(e.ctx, 1);
        sinc::Carga_Estados(e.ctx, f);
        // Only the groups and the user tables (and, from this machine, the accounting plan, always offered):
        // the project holds no element.
        ASSERT_FALSE(f.empty());
        for (sinc::FilaElemento& x : f) {
            if (x.tipo == sinc::TipoFila::Elemento)
                EXPECT_TRUE(!importar && x.codigoElemento == QLatin1String("PLAN_CONTABLE")) << x.grupos.toStdString();
            else
                x.copia = true;
        }
        QList<int> avance;
        e.progreso = [&](int p, const QString&) { avance << p; };
        EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Confirmada);
        EXPECT_EQ(avance.last(), 100);
        EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
        EXPECT_EQ(filas(c.servidor, "VELMO_SINC_EJECUCIONES"), 1);
        EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), 1);
        EXPECT_TRUE(preparadas(c.servidor).isEmpty());
        EXPECT_TRUE(preparadas(c.local).isEmpty());
        EXPECT_TRUE(std::none_of(f.begin(), f.end(), [](const sinc::FilaElemento& x) { return x.marcada(); }));
        EXPECT_TRUE(G_Conexion.abierta());
    }
}

// The destination's session ends at each step of a run: both databases stay as before, or both end as
// after with their ownership records agreeing.
TEST_F(Ejecucion, DestinoCortadoEnCadaPasoDejaAmbasEnteras)
{
    creaProyecto(72);
    struct Caso {
        sinc::Paso paso;
        bool confirmada;
    };
    const Caso casos[] = {{sinc::Paso::AntesDelBucle, false},
                          {sinc::Paso::TrasElemento, false},
                          {sinc::Paso::TrasBucle, false},
                          {sinc::Paso::EntreConfirmaciones, true}};
    for (bool importar : {true, false}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1, paso %2").arg(importar ? "importar" : "exportar").arg(int(caso.paso)).toStdString());
            enAmbas(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
            enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
            Conexiones c;
            sinc::Ejecucion e;
            e.ctx = c.ctx(importar, 72);
            e.procedimientos = conRiesgos();
            e.observador = [&](sinc::Paso p) {
                if (p == caso.paso)
                    corta(*e.ctx.destino, !importar);
            };
            sinc::Filas f = riesgoMarcado();
            mensajes::limpiar();
            if (!caso.confirmada)
                mensajes::responder(Boton::Ignorar);  // the handler's dialogue on the lost connection
            const sinc::Resultado r = sinc::Proceso_Sincronizar(e, f);
            EXPECT_EQ(r, caso.confirmada ? sinc::Resultado::Confirmada : sinc::Resultado::Fallida);
            // Read on fresh connections: the run's own are gone.
            Conexiones despues;
            const int esperadas = caso.confirmada ? 1 : 0;
            EXPECT_EQ(filas(despues.servidor, "PRO_SINCRONIZACION"), esperadas);
            EXPECT_EQ(filas(despues.local, "PRO_SINCRONIZACION"), esperadas);
            EXPECT_EQ(filas(despues.servidor, "VELMO_SINC_EJECUCIONES"), esperadas);
            EXPECT_EQ(filas(despues.local, "VELMO_SINC_EJECUCIONES"), esperadas);
            if (caso.confirmada) {
                sinc::Contexto ctx = despues.ctx(importar, 72);
                const auto estados = sinc::Dame_Estados_Elemento(ctx, {QStringLiteral("GRUPO_RIESGOS"), QStringLiteral("RIESGOS"), {}, QStringLiteral("5")});
                // The master went to the destination; the origin keeps a copy.
                EXPECT_EQ(importar ? estados.esta : estados.otra, "M");
                EXPECT_EQ(importar ? estados.otra : estados.esta, "C");
            }
            EXPECT_TRUE(preparadas(despues.servidor).isEmpty());
            EXPECT_TRUE(preparadas(despues.local).isEmpty());
            EXPECT_TRUE(G_Conexion.abierta());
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
    e.procedimientos.traspasos[QStringLiteral("CONTROLES")] = [](sinc::Contexto& ctx, const sinc::FilaElemento&, sinc::MarcasEjecucion&) {
        sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("M"), {QStringLiteral("GRUPO_CONTROLES"), QStringLiteral("CONTROLES"), QStringLiteral("9"), QStringLiteral("9")}, 0);
        return false;
    };
    sinc::Filas f = riesgoMarcado();
    sinc::FilaElemento control = f[0];
    control.grupoElemento = QStringLiteral("GRUPO_CONTROLES");
    control.codigoElemento = QStringLiteral("CONTROLES");
    control.referenciaFichero = QStringLiteral("9");
    f.insert(f.begin(), control);

    mensajes::responder(Boton::No);
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Abandonada);
    EXPECT_EQ(mensajes::textos().value(0), QStringLiteral("Error sincronizando controles.\r\n¿Continuar?"));
    EXPECT_EQ(filas(c.servidor, "PRO_SINCRONIZACION") + filas(c.local, "PRO_SINCRONIZACION"), 0);

    f = riesgoMarcado();
    f.insert(f.begin(), control);
    f[0].master = true;
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    Conexiones otra;
    e.ctx = otra.ctx(false, 73);
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::Confirmada);
    // The risk went across; the failed control left nothing.
    EXPECT_EQ(filas(otra.servidor, "PRO_SINCRONIZACION"), 1);
    EXPECT_EQ(filas(otra.local, "PRO_SINCRONIZACION"), 1);
    EXPECT_EQ(otra.servidor.consulta("SELECT COD_ELEMENTO FROM PRO_SINCRONIZACION").valor(0, 0).toString(), "RIESGOS");
}

// A branch left prepared is settled from the origin's decision the next time both are connected.
TEST_F(Ejecucion, RecuperaRamasPreparadas)
{
    struct Caso {
        bool enOrigen;    // the origin's branch is still prepared
        bool decision;    // the origin committed its decision row
        int esperadasDestino;
    };
    const Caso casos[] = {{true, false, 0}, {false, true, 1}, {false, false, 0}};
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(n);
        enAmbas(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES"));
        const QString xid = QStringLiteral("VELMO_SINC_74_prueba%1").arg(++n);
        Conexiones c;  // origin: this machine (export), destination: the server
        {
            Conexion o = conectaLocal();
            Conexion d = conectaSinc();
            for (Conexion* x : {&o, &d}) {
                x->XA_Inicia(xid);
                x->ejecuta(QStringLiteral("INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO) VALUES (?, 74, 'E')"), {xid});
                x->XA_Prepara(xid);
            }
            if (!caso.enOrigen)
                caso.decision ? o.XA_Confirma(xid) : o.XA_Deshace(xid);
        }  // both sessions go: their prepared branches stay on the servers
        EXPECT_EQ(sinc::recuperaPendientes(c.local, c.servidor), caso.enOrigen ? 2 : 1);
        EXPECT_TRUE(preparadas(c.local).isEmpty());
        EXPECT_TRUE(preparadas(c.servidor).isEmpty());
        EXPECT_EQ(filas(c.servidor, "VELMO_SINC_EJECUCIONES"), caso.esperadasDestino);
    }
}

TEST_F(Ejecucion, SinMarcasAvisaYNoEscribe)
{
    Conexiones c;
    sinc::Ejecucion e;
    e.ctx = c.ctx(true, 75);
    sinc::Filas f = riesgoMarcado();
    f[0].master = false;
    EXPECT_EQ(sinc::Proceso_Sincronizar(e, f), sinc::Resultado::SinSeleccion);
    EXPECT_EQ(mensajes::textos().value(0), QStringLiteral("No ha seleccionado nigún dato para sincronizar"));
    EXPECT_EQ(filas(c.local, "VELMO_SINC_EJECUCIONES"), 0);
}

}  // namespace
