#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/mensajes_detener.h"

namespace {

class MensajesDetener : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().odbc().execute("DELETE FROM usu_mensajes");
    }
    void TearDown() override
    {
        con().odbc().execute("DELETE FROM usu_mensajes");
        BaseDePrueba::TearDown();
    }
};

TEST_F(MensajesDetener, SinMensajeDeParadaSigue)
{
    con().odbc().execute("INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, TEXTO_MENSAJE, ACCION) "
                         "VALUES ('M1', 'Aviso', 'Revisión el lunes', 'AVISAR')");
    EXPECT_NO_THROW(Comprueba_Mensajes_Detener(con()));
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(MensajesDetener, MensajeDeParadaSeMuestraUnaVezYTerminaElPrograma)
{
    con().odbc().execute(
        "INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, TEXTO_MENSAJE, ACCION, FECHA_LIMITE, TIEMPO_AVISO, SISTEMA) "
        "VALUES ('M1', 'Mantenimiento', 'Salgan de la aplicación', 'DETENER_TODOS', '2000-01-01', 0, 1),"
        "       ('M2', 'Mantenimiento', 'Salgan de la aplicación', 'DETENER_TODOS', NULL, NULL, NULL),"
        "       ('M3', 'Otro', 'Nada', 'AVISAR', NULL, NULL, NULL)");
    EXPECT_THROW(Comprueba_Mensajes_Detener(con()), FinDelPrograma);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const auto& m = mensajes::mostrados().front();
    EXPECT_EQ(m.titulo, "Mantenimiento");
    EXPECT_EQ(m.texto, "Salgan de la aplicación");
    EXPECT_EQ(m.icono, Icono::Informacion);
    EXPECT_EQ(m.botones, Botones(QMessageBox::Ok));
}

// Another database of the same server: the messages table of the test database does not count for it.
TEST_F(MensajesDetener, BaseSinTablaLaRecibeConSusDosDisparadores)
{
    const QString otra = nombreBase() + "_sin_mensajes";
    con().odbc().execute("DROP DATABASE IF EXISTS `" + otra + "`");
    con().odbc().execute("CREATE DATABASE `" + otra + "`");
    {
        Conexion c;
        c.abrir(cadenaServidor(otra));
        EXPECT_NO_THROW(Comprueba_Mensajes_Detener(c));
        EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();

        const auto tablas = c.odbc().query(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE table_schema = DATABASE() AND table_name = 'usu_mensajes'");
        EXPECT_EQ(tablas.value(0, 0).toLongLong(), 1);
        const auto disparadores = c.odbc().query(
            "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE trigger_schema = DATABASE() "
            "AND event_object_table = 'usu_mensajes'");
        EXPECT_EQ(disparadores.value(0, 0).toLongLong(), 2);

        // The triggers fill the audit columns; a second check finds the table and goes on.
        c.odbc().execute("INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE) VALUES ('M1', 'T')");
        const auto fila = c.odbc().query("SELECT USUARIO, FEULTMOD FROM usu_mensajes");
        EXPECT_TRUE(fila.value(0, 0).toString().startsWith(usuarioServidor() + "@")) << fila.value(0, 0).toString().toStdString();
        EXPECT_FALSE(fila.value(0, 1).isNull());
        EXPECT_NO_THROW(Comprueba_Mensajes_Detener(c));
        EXPECT_TRUE(mensajes::mostrados().isEmpty());
    }
    con().odbc().execute("DROP DATABASE `" + otra + "`");
}

}  // namespace
