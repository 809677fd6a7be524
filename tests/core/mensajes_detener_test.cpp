#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/mensajes_detener.h"

namespace {

class MensajesDetener : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta("DELETE FROM usu_mensajes");
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM usu_mensajes");
        BaseDePrueba::TearDown();
    }
};

TEST_F(MensajesDetener, SinMensajeDeParadaSigue)
{
    con().ejecuta(
        "INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, TEXTO_MENSAJE, ACCION) "
        "VALUES ('M1', 'Aviso', 'Revisión el lunes', 'AVISAR')");
    EXPECT_NO_THROW(Comprueba_Mensajes_Detener(con()));
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(MensajesDetener, MensajeDeParadaSeMuestraUnaVezYTerminaElPrograma)
{
    con().ejecuta(
        "INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE, TEXTO_MENSAJE, ACCION, FECHA_LIMITE, TIEMPO_AVISO, "
        "SISTEMA) "
        "VALUES ('M1', 'Mantenimiento', 'Salgan de la aplicación', 'DETENER_TODOS', '2000-01-01', 0, 1),"
        "       ('M2', 'Mantenimiento', 'Salgan de la aplicación', 'DETENER_TODOS', NULL, NULL, NULL),"
        "       ('M3', 'Otro', 'Nada', 'AVISAR', NULL, NULL, NULL)");
    EXPECT_THROW(Comprueba_Mensajes_Detener(con()), FinDelPrograma);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const auto& m = mensajes::mostrados().front();
    EXPECT_EQ(m.titulo, "Mantenimiento");
    EXPECT_EQ(m.texto, "Salgan de la aplicación");
    EXPECT_EQ(m.icono, Icono::Informacion);
    EXPECT_EQ(m.botones, Botones(Boton::Aceptar));
}

// Another database of the same server: the messages table of the test database does not count for it.
TEST_F(MensajesDetener, BaseSinTablaLaRecibeConSusDosDisparadores)
{
    const QString otra = nombreBase() + "_sin_mensajes";
    con().ejecuta("DROP DATABASE IF EXISTS `" + otra + "`");
    con().ejecuta("CREATE DATABASE `" + otra + "`");
    {
        Conexion c;
        c.abrir(parametrosServidor(otra));
        EXPECT_NO_THROW(Comprueba_Mensajes_Detener(c));
        EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();

        const auto tablas = c.consulta(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE table_schema = DATABASE() AND table_name = "
            "'usu_mensajes'");
        EXPECT_EQ(tablas.valor(0, 0).toLongLong(), 1);
        const auto disparadores = c.consulta(
            "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE trigger_schema = DATABASE() "
            "AND event_object_table = 'usu_mensajes'");
        EXPECT_EQ(disparadores.valor(0, 0).toLongLong(), 2);

        // The triggers fill the audit columns; a second check finds the table and goes on.
        c.ejecuta("INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE) VALUES ('M1', 'T')");
        const auto fila = c.consulta("SELECT USUARIO, FEULTMOD FROM usu_mensajes");
        EXPECT_TRUE(fila.valor(0, 0).toString().startsWith(usuarioServidor() + "@"))
            << fila.valor(0, 0).toString().toStdString();
        EXPECT_FALSE(fila.valor(0, 1).isNull());
        EXPECT_NO_THROW(Comprueba_Mensajes_Detener(c));
        EXPECT_TRUE(mensajes::mostrados().isEmpty());
    }
    con().ejecuta("DROP DATABASE `" + otra + "`");
}

}  // namespace
