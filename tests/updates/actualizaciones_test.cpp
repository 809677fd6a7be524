#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "startup/actualizador.h"
#include "updates/actualizaciones.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class Actualizaciones : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM APP_HISTORICO_ACTUALIZACIONES");
        BaseDePrueba::TearDown();
    }
    static QString fichero(const QTemporaryDir& dir, const QString& nombre)
    {
        QFile f(dir.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write("SELECT 1;\n");
        return f.fileName();
    }
};

TEST_F(Actualizaciones, PaquetesDeLasCarpetasConSuUltimaAplicacionCorrecta)
{
    QTemporaryDir local, distribuidos;
    fichero(local, "B.SQL");
    fichero(local, "a.sql");
    fichero(distribuidos, "B.SQL");
    fichero(distribuidos, "C.SQL");
    fichero(distribuidos, "notas.txt");
    con().ejecuta(
        "INSERT INTO APP_HISTORICO_ACTUALIZACIONES (FECHA, FICHERO, TIPO, ERRORES) VALUES "
        "('2026-01-02 10:00:00', 'C.SQL', 'SQL', 0), ('2026-01-05 10:00:00', 'C.SQL', 'SQL', 2), "
        "('2026-01-01 09:00:00', 'C.SQL', 'SQL', 0), ('2026-01-03 11:00:00', 'a.sql', 'SQL', 1)");

    const auto p = actualizaciones::paquetesDisponibles(con(), {local.path(), distribuidos.path()});
    ASSERT_EQ(p.size(), 3);
    struct Esperado {
        const char* fichero;
        QString carpeta;
        QString aplicado;  // "" for never without errors
    };
    const Esperado esperados[] = {{"a.sql", local.path(), ""},  // its only run had errors
                                  {"B.SQL", local.path(), ""},  // the local copy hides the shipped one
                                  {"C.SQL", distribuidos.path(), "2026-01-02T10:00:00"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(esperados[i].fichero);
        EXPECT_EQ(p[i].fichero, esperados[i].fichero);
        EXPECT_EQ(QFileInfo(p[i].ruta).absolutePath(), QDir(esperados[i].carpeta).absolutePath());
        EXPECT_EQ(p[i].aplicado ? p[i].aplicado->toString(Qt::ISODate) : QString(), esperados[i].aplicado);
    }
    EXPECT_TRUE(actualizaciones::paquetesDisponibles(con(), {local.filePath("no-existe")}).isEmpty());
}

TEST_F(Actualizaciones, HistoricoRegistradoYLeidoDelMasReciente)
{
    con().ejecuta(
        "INSERT INTO APP_HISTORICO_ACTUALIZACIONES (FECHA, FICHERO, TIPO, ERRORES) VALUES "
        "('2020-05-01 08:00:00', 'VIEJO.SQL', 'SQL', 0)");
    actualizador::registraAplicacion(con(), "/opt/velmo/updates/ACTUALIZACION_VERSION_1.5_A_1.6.SQL", 3,
                                     "Aplicado con errores");
    const auto h = actualizaciones::historico(con());
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].fichero, "ACTUALIZACION_VERSION_1.5_A_1.6.SQL");
    EXPECT_EQ(h[0].tipo, "SQL");
    EXPECT_EQ(h[0].version, actualizaciones::versionBaseDatos(con()));
    EXPECT_EQ(h[0].errores, 3);
    EXPECT_EQ(h[0].descripcion, "Aplicado con errores");
    EXPECT_FALSE(h[0].usuario.isEmpty());  // the audit trigger names the account
    EXPECT_LT(h[0].fecha.secsTo(QDateTime::currentDateTime()), 600);
    EXPECT_EQ(h[1].fichero, "VIEJO.SQL");
}

TEST_F(Actualizaciones, AcercaDeConVersionesServidorYUsuario)
{
    const QString versionBd = actualizaciones::versionBaseDatos(con());
    EXPECT_FALSE(versionBd.isEmpty());
    G_Usuario.CODIGO = "ana";
    const auto d = actualizaciones::acercaDe(con());
    EXPECT_EQ(d.programa, "VELMO " + G_Version);
    EXPECT_EQ(d.versionBd, versionBd);
    EXPECT_EQ(d.baseDatos, nombreBase());
    EXPECT_TRUE(d.versionServidor.contains("MariaDB")) << d.versionServidor.toStdString();
    EXPECT_EQ(d.usuario, "ana");
    G_Usuario = {};
}

}  // namespace
