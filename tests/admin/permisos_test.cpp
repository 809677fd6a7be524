#include "admin/permisos.h"
#include "support/db/base_prueba.h"

namespace {

// 1 > 100 > {10000 > 1000000, 10001}, 1 > 101, 2
permisos::Matriz matriz(const QString& letras)
{
    permisos::Matriz m;
    m.entradas = {{1, 0, 0, "A"},       {100, 1, 1, "B"}, {10000, 2, 100, "C"}, {1000000, 3, 10000, "D"},
                  {10001, 2, 100, "E"}, {101, 1, 1, "F"}, {2, 0, 0, "G"}};
    m.claves = {7};
    for (QChar l : letras)
        m.valores.push_back({l});
    return m;
}

QString letras(const permisos::Matriz& m)
{
    QString r;
    for (const auto& fila : m.valores)
        r += fila[0];
    return r;
}

TEST(UsuariosPermisos, CambioDeCeldaPorRamaYAscendientes)
{
    struct Caso {
        const char* nombre;
        const char* antes;
        int fila;
        const char* perfil;   // the profile matrix: the entry and its branch
        const char* usuario;  // the user list: also every ancestor
    };
    const Caso casos[] = {
        {"conceder una hoja profunda", "NNNNNNN", 3, "NNNSNNN", "SSSSNNN"},
        {"denegar una hoja deniega sus ascendientes", "SSSSSSS", 4, "SSSSNSS", "NNSSNSS"},
        {"rama interior con estados mezclados", "SNSNLSN", 1, "SSSSSSN", "SSSSSSN"},
        {"solo lectura pasa a denegado", "LLLLLLL", 2, "LLNNLLL", "NNNNLLL"},
        {"entrada de primer nivel", "NSNSNSS", 6, "NSNSNSN", "NSNSNSN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        permisos::Matriz p = matriz(c.antes), u = matriz(c.antes);
        permisos::cambiarEnPerfil(p, c.fila, 0);
        permisos::cambiarEnUsuario(u, c.fila, 0);
        EXPECT_EQ(letras(p), QString(c.perfil));
        EXPECT_EQ(letras(u), QString(c.usuario));
    }
}

TEST(UsuariosPermisos, Sangria)
{
    EXPECT_EQ(permisos::sangria(0), "");
    EXPECT_EQ(permisos::sangria(1), "    |---");
    EXPECT_EQ(permisos::sangria(9), QString(68, ' ') + "|---");
    EXPECT_EQ(permisos::sangria(10), "");
}

class UsuariosPermisosBase : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        antes_ = con()
                     .consulta(
                         "SELECT CODIGO_PERFIL, CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS ORDER BY CODIGO_PERFIL, "
                         "CODIGO_MENU")
                     .GetRows();
    }
    void TearDown() override
    {
        if (con().enTransaccion())
            con().RollbackTrans();
        con().ejecuta("DELETE FROM USU_PERFILES_MENUS");
        for (std::size_t f = 0; f < (antes_.empty() ? 0 : antes_[0].size()); ++f)
            con().ejecuta("INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES (?, ?, ?)",
                          {antes_[0][f], antes_[1][f], antes_[2][f]});
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID >= 900");
        con().ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO >= 900");
        BaseDePrueba::TearDown();
    }
    static QString valor(const char* tabla, const char* donde)
    {
        return con().consulta(QStringLiteral("SELECT VALOR FROM %1 WHERE %2").arg(tabla, donde)).Fields(0).toString();
    }
    std::vector<std::vector<QVariant>> antes_;  // [column][row]
};

TEST_F(UsuariosPermisosBase, MatrizDePerfilesIdaYVueltaPorElIdDelPerfil)
{
    con().ejecuta("DELETE FROM USU_PERFILES_MENUS");
    con().ejecuta(
        "INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES "
        "(3, 1, 'S'), (3, 100, 'L'), (3, 99999, 'S'), (4, 1, 'x')");
    permisos::Matriz m = permisos::cargarPerfiles(con());
    const int fila1 = 0;  // the first type comes first
    ASSERT_EQ(m.entradas[fila1].codigo, 1);
    const int col3 = m.claves.indexOf(3), col4 = m.claves.indexOf(4);
    EXPECT_EQ(m.valores[fila1][col3], QChar('S'));
    EXPECT_EQ(m.valores[fila1][col4], QChar('N'));
    permisos::cambiarEnPerfil(m, fila1, col4);
    permisos::guardarPerfiles(con(), m);
    EXPECT_EQ(valor("USU_PERFILES_MENUS", "CODIGO_PERFIL = 3 AND CODIGO_MENU = 100"), "L");
    EXPECT_EQ(valor("USU_PERFILES_MENUS", "CODIGO_PERFIL = 4 AND CODIGO_MENU = 10000"), "S");  // branch of type 1
    EXPECT_EQ(contarFilas("USU_PERFILES_MENUS", "CODIGO_MENU = 99999"), 0);
    EXPECT_EQ(contarFilas("USU_PERFILES_MENUS"), m.entradas.size() * m.claves.size());
}

TEST_F(UsuariosPermisosBase, FalloAMitadDeGrabarDejaLaTablaComoEstaba)
{
    permisos::Matriz m = permisos::cargarPerfiles(con());
    m.entradas.push_back(m.entradas.front());  // the same entry twice: the second insert breaks the key
    m.valores.push_back(m.valores.front());
    EXPECT_THROW(permisos::guardarPerfiles(con(), m), ErrorEjecucion);
    EXPECT_EQ(
        con()
            .consulta(
                "SELECT CODIGO_PERFIL, CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS ORDER BY CODIGO_PERFIL, CODIGO_MENU")
            .GetRows(),
        antes_);
}

TEST_F(UsuariosPermisosBase, ListaDeUnUsuarioSoloTocaAEseUsuario)
{
    for (int id : {901, 902})
        con().ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, FECHA_INICIO, FECHA_FIN) VALUES (?, ?, '2000-01-01', "
            "'2222-12-31')",
            {id, "PRU" + QString::number(id)});
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 1, 'S'), (902, 1, 'S')");
    permisos::Matriz a = permisos::cargarUsuario(con(), 901);
    ASSERT_EQ(a.claves, QVector<int>{901});
    permisos::cambiarEnUsuario(a, 0, 0);
    permisos::guardarUsuario(con(), a);
    EXPECT_EQ(valor("USU_USUARIOS_MENUS", "ID_USUARIO = 901 AND ID_MENU = 1"), "N");
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 901"), a.entradas.size());
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 902"), 1);

    permisos::Matriz sinFila = permisos::cargarUsuario(con(), 903);
    EXPECT_THROW(permisos::guardarUsuario(con(), sinFila), ErrorEjecucion);
}

}  // namespace
