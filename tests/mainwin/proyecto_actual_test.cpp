#include "support/db/base_prueba.h"

#include "mainwin/alertas.h"
#include "mainwin/proyecto_actual.h"

#include <QStringList>

namespace {

class ProyectoActual : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
    }
    void TearDown() override
    {
        borrar();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        Conexion& o = con();
        o.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID BETWEEN 8000 AND 8099");
        o.ejecuta("DELETE FROM USU_CLIENTES WHERE ID BETWEEN 8000 AND 8099");
        o.ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO BETWEEN 8000 AND 8099");
        o.ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (5, 6)");
        o.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO IN (5, 6)");
        o.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO BETWEEN 8000 AND 8099");
    }
    static void proyecto(int id, const QString& permitidos, int gerente = 0, int cliente = 0)
    {
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, GERENTE, CLIENTE, USUARIOS_PERMITIDOS)"
            " VALUES (?, ?, 'x', ?, ?, ?)",
            {id, QString("P%1").arg(id), gerente, cliente, permitidos.isNull() ? QVariant() : QVariant(permitidos)});
    }
    static QStringList ids(const QList<proyecto_actual::Proyecto>& lista)
    {
        QStringList out;
        for (const auto& p : lista)
            out << p.id;
        return out;
    }
};

// User 5 against the "$"-separated list: whole entries only.
TEST_F(ProyectoActual, PertenenciaPorListaDePermitidos)
{
    struct Caso {
        int id;
        QString permitidos;
        int gerente;
        bool miembro;
    };
    const Caso casos[] = {
        {8001, "5", 0, true},      {8002, "15$5", 0, true}, {8003, "5$15", 0, true},    {8004, "15$5$51", 0, true},
        {8005, "15$51", 0, false}, {8006, "55", 0, false},  {8007, QString(), 5, true}, {8008, QString(), 6, false},
    };
    for (const auto& c : casos)
        proyecto(c.id, c.permitidos, c.gerente);
    QStringList esperados;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(proyecto_actual::esMiembro(5, c.id), c.miembro);
        if (c.miembro)
            esperados << QString::number(c.id);
    }
    EXPECT_EQ(ids(proyecto_actual::proyectosUsuario(5, std::nullopt)), esperados);
}

TEST_F(ProyectoActual, ListaConClienteYCarpetas)
{
    Conexion& o = con();
    o.ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, RAZON_SOCIAL, NOMBRE, APELLIDOS) VALUES"
        " (8001, 'B', 'S', 'Empresa SA', NULL, NULL), (8002, 'A', 'P', NULL, 'Ana', 'Ruiz'),"
        " (8003, 'C', 'S', 'Sin proyectos del usuario', NULL, NULL)");
    proyecto(8010, "5", 0, 8001);
    proyecto(8011, "5", 0, 8002);
    proyecto(8012, "6", 0, 8003);
    o.ejecuta("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NIVEL) VALUES (1, 8010, 1), (2, 8011, 2)");

    const auto clientes = proyecto_actual::clientesUsuario(5);
    ASSERT_EQ(clientes.size(), 2);
    EXPECT_EQ(clientes[0].nombre, "Ana Ruiz");  // CODIGO order
    EXPECT_EQ(clientes[1].nombre, "Empresa SA");

    const auto todos = proyecto_actual::proyectosUsuario(5, std::nullopt);
    ASSERT_EQ(ids(todos), QStringList({"8010", "8011"}));
    EXPECT_TRUE(todos[0].cargado);
    EXPECT_FALSE(todos[1].cargado);  // only a level-2 folder
    EXPECT_EQ(ids(proyecto_actual::proyectosUsuario(5, 8002)), QStringList({"8011"}));
    EXPECT_TRUE(proyecto_actual::proyectosUsuario(5, 8003).isEmpty());
}

TEST_F(ProyectoActual, NombreDelCliente)
{
    struct Caso {
        const char* tipo;
        const char* razon;
        const char* nombre;
        bool nulo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"S", "Empresa", "Ana", false, "Empresa"},
        {"P", "Empresa", "Ana", false, "Ana Ruiz"},
        {"P", "Empresa", "", true, ""},
        {"X", "Empresa", "Ana", false, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(proyecto_actual::nombreCliente(c.tipo, c.razon, c.nombre, c.nulo, "Ruiz"), c.esperado) << c.tipo;
}

// The project reopened at start-up: the stored one while the user may open it, else the first project of
// his project menu rights that he may open, else the first of his teams (no entry of the shipped menu is a
// project entry, so a new member holds no such rights), else none.
TEST_F(ProyectoActual, UltimoProyecto)
{
    Conexion& o = con();
    proyecto(8020, "5");
    proyecto(8021, "5");
    proyecto(8022, "6");
    EXPECT_EQ(proyecto_actual::ultimoProyecto(5), 8020);
    EXPECT_FALSE(proyecto_actual::ultimoProyecto(7));  // in no team

    o.ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES (5, 8022, 1), (5, 8021, 1)");
    EXPECT_EQ(proyecto_actual::ultimoProyecto(5), 8021);  // 8022 is not his

    ASSERT_TRUE(proyecto_actual::grabaUltimoProyecto(5, "8020"));
    EXPECT_EQ(proyecto_actual::ultimoProyecto(5), 8020);
    ASSERT_TRUE(proyecto_actual::grabaUltimoProyecto(5, "8022"));  // updates the same row
    EXPECT_EQ(contarFilas("USU_USUARIOS_PARAMETROS", "ID_USUARIO = 5"), 1);
    EXPECT_EQ(proyecto_actual::ultimoProyecto(5), 8021);  // rights withdrawn: not reopened
}

TEST_F(ProyectoActual, SenalesDeTareasAbiertas)
{
    struct Caso {
        const char* nombre;
        QList<QVariantList> tareas;  // ID, ASIGNADA_A, cerrada
        bool proyecto;
        bool usuario;
    };
    const Caso casos[] = {
        {"solo puntos", {{"PTO_1", "5", false}, {"PTO_2", "6", false}}, false, false},
        {"tarea de otro", {{"TAR_1", "6", false}}, true, false},
        {"alerta propia", {{"ALE_1", "5", false}}, true, false},
        {"tarea propia en minúsculas", {{"tar_1", "5", false}}, true, true},
        {"tarea cerrada", {{"TAR_1", "5", true}}, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        con().ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = 8030");
        for (const auto& t : c.tareas)
            con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, ASIGNADA_A, FECHA_CIERRE) VALUES (8030, ?, ?, ?)",
                          {t[0], t[1], t[2].toBool() ? QVariant(QString("2025-01-01")) : QVariant()});
        const auto s = alertas::tareasAbiertas("8030", "5");
        EXPECT_EQ(s.proyecto, c.proyecto);
        EXPECT_EQ(s.usuario, c.usuario);
    }
    const auto cero = alertas::tareasAbiertas("0", "5");
    EXPECT_FALSE(cero.proyecto || cero.usuario);
}

}  // namespace
