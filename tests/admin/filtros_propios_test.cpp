// Saved filters as the server holds them: each ordinary user's account reads, changes and deletes only the
// filters its user made, whatever statement it sends; saving works beside other users' filters.
#include "datos_usuarios.h"

#include "core/mensajes.h"
#include "query/filtros_guardados.h"

namespace {

constexpr int kAna = 900;
constexpr int kLuis = 901;

class FiltrosPropios : public UsuariosBase {
protected:
    void SetUp() override
    {
        UsuariosBase::SetUp();
        con().ejecuta("DELETE FROM USU_FILTROS_GUARDADOS");
        alta(ficha(kAna, "PRUEBA", "Ana12345"));
        alta(ficha(kLuis, "PRUOTRO", "Luis1234"));
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_FILTROS_GUARDADOS");
        UsuariosBase::TearDown();
    }
    // Saves a filter named `nombre` as `usuario`, on that user's own account.
    static filtro::ResultadoGuardar guarda(Conexion& cuenta, int usuario, const QString& nombre)
    {
        // The session is the user's own for the save only, even when the save throws.
        struct Sesion {
            Conexion& c;
            explicit Sesion(Conexion& x)
                : c(x)
            {
                std::swap(G_Conexion, c);
            }
            ~Sesion() { std::swap(G_Conexion, c); }
        } sesion(cuenta);
        const filtro::Filtro f{{"CODIGO"}, {}, {{filtro::Enlace::Ninguno, "CODIGO", filtro::Operador::Igual, "A1"}}};
        return filtro::guardarFiltro(usuario, "USU_CLIENTES", nombre, f, "Código$");
    }
    static long cuenta(Conexion& c, const QString& donde)
    {
        return c.consulta("SELECT COUNT(*) FROM USU_FILTROS_GUARDADOS WHERE " + donde).Fields(0).toInt();
    }
};

TEST_F(FiltrosPropios, CadaCuentaGuardaYVeSoloLosSuyos)
{
    Conexion ana = conectar("PRUEBA", "Ana12345");
    Conexion luis = conectar("PRUOTRO", "Luis1234");
    // Saved in turns, so each one's next identifier lies below the other's last.
    ASSERT_EQ(guarda(ana, kAna, "uno"), filtro::ResultadoGuardar::Guardado);
    ASSERT_EQ(guarda(luis, kLuis, "uno"), filtro::ResultadoGuardar::Guardado);
    ASSERT_EQ(guarda(ana, kAna, "dos"), filtro::ResultadoGuardar::Guardado);
    ASSERT_EQ(guarda(luis, kLuis, "dos"), filtro::ResultadoGuardar::Guardado);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();

    EXPECT_EQ(cuenta(con(), "1 = 1"), 4);  // the administrator's account sees every one
    EXPECT_EQ(cuenta(ana, "1 = 1"), 2);
    EXPECT_EQ(cuenta(ana, "USUARIO_CREACION = 901"), 0);
    EXPECT_EQ(cuenta(luis, "USUARIO_CREACION = 900"), 0);
}

TEST_F(FiltrosPropios, OtraCuentaNoCambiaNiBorraNiSuplanta)
{
    Conexion ana = conectar("PRUEBA", "Ana12345");
    Conexion luis = conectar("PRUOTRO", "Luis1234");
    ASSERT_EQ(guarda(ana, kAna, "privado"), filtro::ResultadoGuardar::Guardado);
    const QString antes =
        con()
            .consulta("SELECT CONCAT(NOMBRE, '|', FILTRO) FROM USU_FILTROS_GUARDADOS WHERE USUARIO_CREACION = 900")
            .Fields(0)
            .toString();

    // Statements that name another user's rows reach none of them.
    luis.ejecuta("UPDATE USU_FILTROS_GUARDADOS SET FILTRO = '{}', NOMBRE = 'CAMBIADO' WHERE USUARIO_CREACION = 900");
    luis.ejecuta("UPDATE USU_FILTROS_GUARDADOS SET USUARIO_CREACION = 901");
    luis.ejecuta("DELETE FROM USU_FILTROS_GUARDADOS WHERE USUARIO_CREACION = 900");
    EXPECT_EQ(
        con()
            .consulta("SELECT CONCAT(NOMBRE, '|', FILTRO) FROM USU_FILTROS_GUARDADOS WHERE USUARIO_CREACION = 900")
            .Fields(0)
            .toString(),
        antes);

    // Nor may an account save a filter in another user's name, or hand its own over to another.
    EXPECT_THROW(
        luis.ejecuta("INSERT INTO USU_FILTROS_GUARDADOS (ID, NOMBRE, USUARIO_CREACION, ORIGEN, FILTRO, CAMPOS) "
                     "VALUES (99999, 'INTRUSO', 900, 'USU_CLIENTES', '{}', '')"),
        ErrorEjecucion);
    luis.limpiarErrores();
    ASSERT_EQ(guarda(luis, kLuis, "suyo"), filtro::ResultadoGuardar::Guardado);
    EXPECT_THROW(luis.ejecuta("UPDATE USU_FILTROS_GUARDADOS SET USUARIO_CREACION = 900"), ErrorEjecucion);
    luis.limpiarErrores();
    EXPECT_EQ(cuenta(con(), "USUARIO_CREACION = 900"), 1);
    EXPECT_EQ(cuenta(con(), "USUARIO_CREACION = 901"), 1);
}

}  // namespace
