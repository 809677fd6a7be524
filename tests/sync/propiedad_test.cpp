#include "sync/propiedad.h"
#include "sync/dos_servidores.h"

namespace {

class Propiedad : public DosServidores {
protected:
    // The project's row of RIESGO 5 on one database ("" leaves none).
    static void fila(Conexion& c, const QString& estado)
    {
        if (!estado.isEmpty())
            c.ejecuta(QStringLiteral(
                          "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, "
                          "REFERENCIA, ESTADO, PROPIETARIO, FECHA_EXPORT_IMPORT) VALUES (70, 'GRUPO_RIESGOS', "
                          "'RIESGOS', '5', '5', ?, 'ANA', '2026-03-04')"),
                      {estado});
    }
};

// What each database reads for an element by direction and by the rows the two hold: the server's
// database and this machine's.
TEST_F(Propiedad, EstadosPorDefectoSegunFilasYSentido)
{
    struct Caso {
        bool importar;
        const char* fOrigen;  // row at the origin ("" none)
        const char* fDestino;
        const char* otra;  // the server's state
        const char* esta;  // this machine's
        const char* grid;  // what the grid shows for the origin
    };
    const Caso casos[] = {
        // import: the server is the origin
        {true, "", "", "M", "C", "M"},
        {true, "M", "", "M", "C", "M"},
        {true, "C", "", "C", "C", "C"},
        {true, "", "C", "M", "C", "M"},
        {true, "", "M", "C", "M", "C"},  // never master on both sides for want of a row
        {true, "C", "M", "C", "M", "C"},
        // export: this machine is the origin
        {false, "", "", "C", "M", "M"},
        {false, "M", "", "C", "M", "M"},
        {false, "C", "", "C", "C", "C"},
        {false, "", "M", "M", "C", "C"},
        {false, "", "C", "C", "M", "C"},
        {false, "M", "C", "C", "M", "M"},
    };
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 origen '%2' destino '%3'")
                         .arg(c.importar ? "importar" : "exportar", c.fOrigen, c.fDestino)
                         .toStdString());
        enAmbas(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
        sinc::Contexto ctx{c.importar ? &servidor : &local, c.importar ? &local : &servidor, 70, c.importar,
                           QStringLiteral("ANA")};
        fila(*ctx.origen, QString::fromLatin1(c.fOrigen));
        fila(*ctx.destino, QString::fromLatin1(c.fDestino));
        const sinc::EstadosElemento e = sinc::Dame_Estados_Elemento(
            ctx, {QStringLiteral("GRUPO_RIESGOS"), QStringLiteral("RIESGOS"), {}, QStringLiteral("5")});
        EXPECT_EQ(e.otra, QString::fromLatin1(c.otra));
        EXPECT_EQ(e.esta, QString::fromLatin1(c.esta));
        EXPECT_EQ(sinc::Es_Master(ctx, QStringLiteral("5"), QStringLiteral("GRUPO_RIESGOS"), QStringLiteral("RIESGOS"))
                      .estado,
                  QString::fromLatin1(c.grid));
    }
}

TEST_F(Propiedad, ActualizaEstadoGuardaPropietarioYProtegeMaster)
{
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    G_Conexion.ejecuta(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, ESTADO) "
                       "VALUES (900, 70, 'B.1', 0, 2), (901, 70, 'B.1', 1, 0)"));
    const sinc::ClaveElemento doc{QStringLiteral("GRUPO_SUMARIAS"), QStringLiteral("SUMARIAS"),
                                  QStringLiteral("Caja O'Brien"), QStringLiteral("B.1/0")};
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("M"), doc, 4);
    ctx.usuario = QStringLiteral("LUIS");
    // Protected master: a data set's write leaves it as it is.
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("C"), doc, 9, true, QStringLiteral("SUMARIAS"));
    Recordset r = G_Conexion.consulta(
        QStringLiteral("SELECT ESTADO, PROPIETARIO, CARPETA FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70"));
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Fields(0).toString(), "M");
    EXPECT_EQ(G_Conexion.consulta("SELECT ESTADO FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = 900").valor(0, 0).toInt(), 2);
    // Unprotected: the state changes, and the holder with it (this machine's copy names the server's
    // holder: here the server, which records nothing else); the folder stays. The copy marks its document
    // "en curso" unless it was signed off.
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("C"), doc, 9);
    r = G_Conexion.consulta(
        QStringLiteral("SELECT ESTADO, PROPIETARIO, CARPETA, MAQUINA FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 70"));
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Fields(0).toString(), "C");
    EXPECT_TRUE(r.Fields(1).isNull());
    EXPECT_TRUE(r.Fields(3).isNull());
    EXPECT_EQ(r.Fields(2).toInt(), 4);
    // The server's row of a master taken by this machine names this machine's user and machine, and this
    // machine's copy then names them too (another machine of the same user keeps a copy naming the holder).
    ctx.maquina = QStringLiteral("portatil/base");
    sinc::Actualiza_Estado(ctx, 'O', QStringLiteral("C"), doc, 4);
    r = admin2().consulta(QStringLiteral("SELECT ESTADO, PROPIETARIO, MAQUINA FROM PRO_SINCRONIZACION"));
    EXPECT_EQ(r.Fields(0).toString() + r.Fields(1).toString() + r.Fields(2).toString(), "CLUISportatil/base");
    ctx.maquina = QStringLiteral("otro/base");
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("C"), doc, 4);
    r = G_Conexion.consulta(QStringLiteral("SELECT PROPIETARIO, MAQUINA FROM PRO_SINCRONIZACION"));
    EXPECT_EQ(r.Fields(0).toString() + r.Fields(1).toString(), "LUISportatil/base");
    admin2().ejecuta(QStringLiteral("DELETE FROM PRO_SINCRONIZACION"));
    EXPECT_EQ(G_Conexion.consulta("SELECT ESTADO FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = 900").valor(0, 0).toInt(), 2);
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("C"), {doc.grupo, doc.codigo, doc.nombre, QStringLiteral("B.1/1")},
                           9);
    EXPECT_EQ(G_Conexion.consulta("SELECT ESTADO FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = 901").valor(0, 0).toInt(), 1);
    // A task's copy touches no document; the other side was never written.
    sinc::Actualiza_Estado(ctx, 'D', QStringLiteral("C"),
                           {QStringLiteral("GRUPO_TAREAS_PUNTOS"), QStringLiteral("TAREAS_PUNTOS"),
                            QStringLiteral("B.1/0"), QStringLiteral("B.1/0")},
                           0);
    EXPECT_EQ(admin2().consulta("SELECT COUNT(*) FROM PRO_SINCRONIZACION").valor(0, 0).toInt(), 0);
    G_Conexion.ejecuta(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 70"));
}

}  // namespace
