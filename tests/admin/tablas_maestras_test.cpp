// The code tables on the real server, with the rows an installation ships: the save of several rows as one
// unit, the profile rules, the codes typed into it, and the deletions that would leave records pointing
// at nothing.
#include "admin/tablas_maestras.h"
#include "datos_usuarios.h"
#include "support/db/base_prueba.h"

namespace {

using tablas_maestras::Fila;

class TablasMaestras : public BaseDePrueba {
protected:
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_COSTE WHERE ID >= 960");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID >= 960");
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID >= 960");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 960");
        for (const char* t : {"USU_CATEGORIAS", "USU_PERFILES", "USU_PROVINCIAS", "USU_CLIENTES_TIPOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE CODIGO LIKE 'P%' AND ID > 50 OR ID >= 960").arg(t));
        con().ejecuta("UPDATE USU_TIPOS_TRABAJO SET COMENTARIO = NULL WHERE ID = 3");
        BaseDePrueba::TearDown();
    }
    static QStringList columnas(const QString& tabla)
    {
        Recordset rs = tablas_maestras::carga(con(), tabla);
        QStringList r;
        for (int i = 0; i < rs.FieldCount(); ++i)
            r << rs.Column(i).name;
        return r;
    }
    // A category row as the grid holds it: code, description, ID (empty for a new row), audit columns.
    static Fila categoria(int fila, const QString& codigo, const QString& descripcion, const QString& id = {})
    {
        return Fila{fila, {codigo, descripcion, id, {}, {}}, {}};
    }
    static QString codigosCategorias()
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT CODIGO FROM USU_CATEGORIAS ORDER BY ID"); !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r.join(',');
    }
};

TEST_F(TablasMaestras, CargaLasFilasSuministradas)
{
    struct Caso {
        const char* tabla;
        int filas;
        const char* primerCodigo;
    };
    // Profiles by level (the two administrators first), the others by code.
    const Caso casos[] = {{"USU_PERFILES", 7, "1"},       {"USU_CATEGORIAS", 7, "ADM"},
                          {"USU_CENTROS", 1, "CEN"},      {"USU_DEPARTAMENTOS", 2, "ADM"},
                          {"USU_PROVINCIAS", 52, "01"},   {"USU_CLIENTES_TIPOS", 6, "ASO"},
                          {"USU_TIPOS_TRABAJO", 5, "AOB"}};
    ASSERT_EQ(tablas_maestras::tablas().size(), 7);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        ASSERT_NE(tablas_maestras::busca(c.tabla), nullptr);
        Recordset rs = tablas_maestras::carga(con(), c.tabla);
        EXPECT_GE(rs.RecordCount(), c.filas);  // other tests may add rows of their own
        EXPECT_EQ(rs.Fields("CODIGO").toString(), c.primerCodigo);
    }
    EXPECT_EQ(columnas("USU_PERFILES").join(',').toStdString(),
              "CODIGO,NIVEL,ID,DESCRIPCION,COMENTARIO,SISTEMA,USUARIO,FEULTMOD");
    EXPECT_EQ(columnas("USU_TIPOS_TRABAJO").join(',').toStdString(),
              "CODIGO,DESCRIPCION,COMENTARIO,ID,SISTEMA,USUARIO,FEULTMOD");
    // Only the seven tables: a name from anywhere else never reaches a statement.
    EXPECT_THROW(tablas_maestras::carga(con(), "USU_USUARIOS"), ErrorEjecucion);
    EXPECT_THROW(tablas_maestras::carga(con(), "USU_CATEGORIAS; DROP TABLE USU_CENTROS"), ErrorEjecucion);
}

TEST_F(TablasMaestras, LongitudesDeEdicion)
{
    struct Caso {
        const char* tabla;
        const char* columna;
        int posicion, maximo;
    };
    const Caso casos[] = {{"USU_PERFILES", "NIVEL", 1, 2},
                          {"USU_PERFILES", "DESCRIPCION", 3, 50},
                          {"USU_PERFILES", "COMENTARIO", 4, 100},
                          {"USU_CATEGORIAS", "CODIGO", 0, 10},
                          {"USU_CATEGORIAS", "DESCRIPCION", 1, 50},
                          {"USU_PROVINCIAS", "CODIGO", 0, 2},
                          {"USU_TIPOS_TRABAJO", "DESCRIPCION", 1, 100},
                          {"USU_CENTROS", "USUARIO", 3, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + "." + c.columna);
        EXPECT_EQ(tablas_maestras::longitudMaxima(c.tabla, c.columna, c.posicion), c.maximo);
    }
}

TEST_F(TablasMaestras, GuardaVariasFilasComoUnaSola)
{
    const QStringList cols = columnas("USU_CATEGORIAS");
    const QString antes = codigosCategorias();
    // The third row repeats the code of a shipped category: nothing of the save is written.
    const auto r = tablas_maestras::guarda(
        con(), "USU_CATEGORIAS", cols,
        {categoria(8, "PRA", "PRIMERA"), categoria(9, "PRB", "SEGUNDA"), categoria(10, "SOC", "REPETIDA")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fila, 10);
    EXPECT_EQ(r->mensajes, QStringList{"El código utilizado ya existe."});
    EXPECT_EQ(codigosCategorias(), antes);

    // Two new rows and a changed shipped one (keeping its own code; a quote in a code is only text).
    ASSERT_FALSE(
        tablas_maestras::guarda(con(), "USU_CATEGORIAS", cols,
                                {categoria(1, "SOC", "SOCIO DIRECTOR", "1"), categoria(8, "PR'A", ""),
                                 categoria(9, "PRB", "UNA DESCRIPCION DE MAS DE CINCUENTA CARACTERES, QUE SE CORTA")}));
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "ID = 1 AND CODIGO = 'SOC' AND DESCRIPCION = 'SOCIO DIRECTOR'"), 1);
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "CODIGO = 'PR''A' AND DESCRIPCION = ''"), 1);
    EXPECT_EQ(contarFilas("USU_CATEGORIAS",
                          "CODIGO = 'PRB' AND DESCRIPCION = 'UNA DESCRIPCION DE MAS DE CINCUENTA CARACTERES, QU'"),
              1);
    // New rows take identifiers after every one in the table, in order, and the server fills the audit columns.
    Recordset rs = con().consulta(
        "SELECT ID, USUARIO, FEULTMOD FROM USU_CATEGORIAS WHERE CODIGO IN ('PR''A', 'PRB') "
        "ORDER BY CODIGO");
    ASSERT_EQ(rs.RecordCount(), 2);
    const int primero = rs.Fields(0).toInt();
    EXPECT_GT(primero, 7);
    EXPECT_FALSE(rs.Fields(2).isNull());
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).toInt(), primero + 1);
    con().ejecuta("UPDATE USU_CATEGORIAS SET CODIGO = 'SOC', DESCRIPCION = 'SOCIO' WHERE ID = 1");
}

TEST_F(TablasMaestras, ReglasDePerfiles)
{
    const QStringList cols = columnas("USU_PERFILES");
    struct Caso {
        const char* nivel;
        const char* sistema;
        const char* descripcion;
        QStringList mensajes;
    };
    const QString obligatorio = "Es obligatorio el campo nivel.";
    const QString numerico = "El campo nivel es numérico.";
    const QString rango = "Los niveles permitidos van de 1 a 10.";
    const Caso casos[] = {
        {"", "0", "NUEVO", {obligatorio, numerico, rango}},
        {"11", "0", "NUEVO", {rango}},
        {"x", "0", "NUEVO", {numerico, rango}},
        {"0", "0", "NUEVO", {rango}},
        {"2", "1", "NUEVO", {"Este perfil es de sistema, no es modificable."}},
        {"3", "0", "", {"Debe completar el campo DESCRIPCION"}},
        {"10", "0", "NUEVO", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("nivel '") + c.nivel + "' sistema " + c.sistema);
        const Fila f{4, {"", c.nivel, "", c.descripcion, "", c.sistema, "", ""}, {}};
        const auto r = tablas_maestras::guarda(con(), "USU_PERFILES", cols, {f});
        EXPECT_EQ(r ? r->mensajes : QStringList(), c.mensajes);
    }
    // The saved one: its code is its identifier, whatever the grid held.
    Recordset rs = con().consulta("SELECT ID, CODIGO, NIVEL FROM USU_PERFILES WHERE DESCRIPCION = 'NUEVO'");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("CODIGO").toString(), rs.Fields("ID").toString());
    EXPECT_EQ(rs.Fields("NIVEL").toInt(), 10);
    const QString id = rs.Fields("ID").toString();
    ASSERT_FALSE(tablas_maestras::guarda(con(), "USU_PERFILES", cols,
                                         {Fila{1, {"OTRO", "9", id, "NUEVO", "", "0", "", ""}, {}}}));
    EXPECT_EQ(contarFilas("USU_PERFILES", "ID = " + id + " AND CODIGO = '" + id + "' AND NIVEL = 9"), 1);
    con().ejecuta("DELETE FROM USU_PERFILES WHERE ID = ?", {id.toInt()});
}

TEST_F(TablasMaestras, TipoDeTrabajoDeSistemaSeModificaPeroNoSeBorra)
{
    const QStringList cols = columnas("USU_TIPOS_TRABAJO");
    ASSERT_FALSE(tablas_maestras::guarda(con(), "USU_TIPOS_TRABAJO", cols,
                                         {Fila{3, {"REV", "REVISIÓN LIMITADA", "Con informe", "3", "1", "", ""}, {}}}));
    EXPECT_EQ(contarFilas("USU_TIPOS_TRABAJO", "ID = 3 AND COMENTARIO = 'Con informe' AND SISTEMA = 1"), 1);
    EXPECT_EQ(tablas_maestras::borra(con(), "USU_TIPOS_TRABAJO", 3),
              "No es posible eliminar tipos de trabajo bloqueados por Velmo.");
    EXPECT_EQ(tablas_maestras::borra(con(), "USU_PERFILES", 1),
              "No es posible eliminar perfiles bloqueados por Velmo.");
    EXPECT_EQ(contarFilas("USU_TIPOS_TRABAJO", "ID = 3"), 1);
    EXPECT_EQ(contarFilas("USU_PERFILES", "ID = 1"), 1);
}

// A row that records use stays; once nothing uses it, it goes.
TEST_F(TablasMaestras, NoSeBorraUnCodigoEnUso)
{
    con().ejecuta(
        "INSERT INTO USU_CATEGORIAS (CODIGO, DESCRIPCION, ID) VALUES ('PRU1', 'DE UN COSTE', 961), "
        "('PRU2', 'SIN USO', 962)");
    con().ejecuta("INSERT INTO USU_PERFILES (CODIGO, NIVEL, ID, DESCRIPCION) VALUES ('963', 5, 963, 'EN USO')");
    con().ejecuta("INSERT INTO USU_CLIENTES_TIPOS (CODIGO, DESCRIPCION, ID) VALUES ('PRU3', 'TIPO EN USO', 964)");
    con().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, CATEGORIA, PERFIL, FECHA_INICIO) VALUES (960, 'PRUB', 7, 963, "
        "'2020-01-01')");
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_COSTE (ID, CATEGORIA, CONTRATO_FECHA_INI, FECHA_INICIO) VALUES (960, 961, "
        "'2020-01-01', '2020-01-01')");
    con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, TIPOCLIENTE2) VALUES (960, 'PRUC', 964)");
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PROVINCIA) VALUES (960, 'PRUP', 8)");
    struct Caso {
        const char* tabla;
        int id;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"USU_CATEGORIAS", 7, "No es posible eliminar el registro: está en uso en usuarios."},
        {"USU_CATEGORIAS", 961, "No es posible eliminar el registro: está en uso en costes de personal."},
        {"USU_PERFILES", 963, "No es posible eliminar el registro: está en uso en usuarios."},
        {"USU_CLIENTES_TIPOS", 964, "No es posible eliminar el registro: está en uso en clientes."},
        {"USU_PROVINCIAS", 8, "No es posible eliminar el registro: está en uso en proyectos."},
        {"USU_CENTROS", 1, ""},
        {"USU_CATEGORIAS", 962, ""},
    };
    const long centros = contarFilas("USU_CENTROS");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + std::to_string(c.id));
        const long antes = contarFilas(c.tabla, "ID = " + QString::number(c.id));
        EXPECT_EQ(tablas_maestras::borra(con(), c.tabla, c.id), c.mensaje);
        EXPECT_EQ(contarFilas(c.tabla, "ID = " + QString::number(c.id)), *c.mensaje ? antes : 0);
    }
    EXPECT_EQ(contarFilas("USU_CENTROS"), centros - 1);
    con().ejecuta("INSERT INTO USU_CENTROS (CODIGO, DESCRIPCION, ID) VALUES ('CEN', 'OFICINA CENTRAL', 1)");
}

// An ordinary user to whom the administrator gave the code tables' entry keeps them, but may not read the
// staff costs that use the categories: a category is then never deleted on a guess, and the user is told why.
class TablasMaestrasSinCostes : public UsuariosBase {
protected:
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_CATEGORIAS WHERE ID = 966");
        con().ejecuta("DELETE FROM USU_CENTROS WHERE ID = 967");
        UsuariosBase::TearDown();
    }
};

TEST_F(TablasMaestrasSinCostes, CategoriaQueNoPuedeComprobarNoSeBorra)
{
    alta(ficha(965, "PRUMANT", "Mant1234"));
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (965, 40200, 'S')");
    con().ejecuta("INSERT INTO USU_CATEGORIAS (CODIGO, DESCRIPCION, ID) VALUES ('PRU6', 'SIN USO', 966)");
    con().ejecuta("INSERT INTO USU_CENTROS (CODIGO, DESCRIPCION, ID) VALUES ('PRU7', 'SIN USO', 967)");
    Conexion cuenta = conectar("PRUMANT", "Mant1234");
    EXPECT_EQ(tablas_maestras::borra(cuenta, "USU_CATEGORIAS", 966),
              "No es posible eliminar el registro: solo un administrador puede comprobar si está en uso en costes "
              "de personal.");
    EXPECT_EQ(contarFilas("USU_CATEGORIAS", "ID = 966"), 1);
    EXPECT_EQ(tablas_maestras::borra(cuenta, "USU_CENTROS", 967), "");
    EXPECT_EQ(contarFilas("USU_CENTROS", "ID = 967"), 0);
}

}  // namespace
