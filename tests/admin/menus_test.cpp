#include "admin/menus.h"
#include "datos_menus.h"
#include "support/db/base_prueba.h"

namespace {

class UsuariosMenus : public BaseDePrueba {
protected:
    void TearDown() override
    {
        if (con().enTransaccion())
            con().RollbackTrans();
        borrarMenusDePrueba(con());
        BaseDePrueba::TearDown();
    }
    static menus::Entrada entrada(int codigo, int nivel, int padre, const char* formulario = "NARO_FR_X")
    {
        return {codigo, QStringLiteral("Entrada %1").arg(codigo), nivel, padre, formulario, false};
    }
    static QVector<int> codigos(int padre)
    {
        QVector<int> r;
        for (const auto& e : menus::hijos(con(), padre))
            r << e.codigo;
        return r;
    }
};

TEST_F(UsuariosMenus, CodigoDeUnHijoNuevo)
{
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 103, 1), 10300);
    for (int codigo : {10300, 10301})
        con().ejecuta("INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE) VALUES (?, 'x', 2, 103)", {codigo});
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 103, 1), 10302);
    con().ejecuta("INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, NIVEL, PADRE) VALUES (10399, 'x', 2, 103)");
    EXPECT_THROW(menus::siguienteCodigoHijo(con(), 103, 1), ErrorEjecucion);  // a 101st child would carry
}

TEST_F(UsuariosMenus, CodigosNuevosYOrdenDeHermanos)
{
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 5, 0), 502);
    menus::guardar(con(), entrada(502, 1, 5), {500, 501, 502}, true);
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 502, 1), 50200);
    menus::guardar(con(), entrada(50200, 2, 502), {50200}, true);
    menus::guardar(con(), entrada(50201, 2, 502), {50201, 50200}, true);
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 502, 1), 50202);
    EXPECT_EQ(codigos(502), (QVector<int>{50201, 50200}));
    EXPECT_THROW(menus::siguienteCodigoHijo(con(), 502000000, 4), ErrorEjecucion);  // below level 4
    EXPECT_THROW(menus::guardar(con(), entrada(50202, 2, 502, " "), {50201, 50200, 50202}, true), ErrorEjecucion);
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 50202"), 0);
}

TEST_F(UsuariosMenus, BorrarRehusaConHijosYUnCodigoReutilizadoNoHeredaPermisos)
{
    menus::guardar(con(), entrada(502, 1, 5), {500, 501, 502}, true);
    menus::guardar(con(), entrada(50200, 2, 502), {50200}, true);
    menus::guardar(con(), entrada(50201, 2, 502), {50200, 50201}, true);
    con().ejecuta("INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES (3, 50201, 'S')");
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (1, 50201, 'S')");
    con().ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (1, 50201, 1)");

    EXPECT_FALSE(menus::borrar(con(), 502));
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 502"), 1);
    EXPECT_TRUE(menus::borrar(con(), 50201));
    EXPECT_EQ(menus::siguienteCodigoHijo(con(), 502, 1), 50201);
    menus::guardar(con(), entrada(50201, 2, 502), {50200, 50201}, true);
    for (const char* t : {"USU_PERFILES_MENUS WHERE CODIGO_MENU = 50201", "USU_USUARIOS_MENUS WHERE ID_MENU = 50201",
                          "USU_USUARIO_MENU_PROYECTO WHERE ID_MENU = 50201"})
        EXPECT_EQ(contarFilas(QString(t).section(' ', 0, 0), QString(t).section(" WHERE ", 1)), 0) << t;
}

}  // namespace
