#include "projects/listas_proyecto.h"
#include "datos_proyectos.h"

namespace {

using Listas = BaseProyectos;

QStringList claves(const listas_proyecto::Filas& filas)
{
    QStringList c;
    for (const QStringList& f : filas)
        c << f.first();
    return c;
}

listas_proyecto::Filas conClave(const listas_proyecto::Filas& filas, const QString& clave)
{
    listas_proyecto::Filas r;
    for (const QStringList& f : filas)
        if (f.first() == clave)
            r << f;
    return r;
}

TEST_F(Listas, LoQueOfreceCadaLista)
{
    Conexion& c = con();
    c.ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, CATEGORIA, PERFIL, FECHA_INICIO, "
        "FECHA_FIN) VALUES (904, 'SINCAT', 'Sin', 'Cat', NULL, 999, 4, '2000-01-01', '2222-12-31'), "
        "(905, 'CADUCO', 'Ca', 'Duco', NULL, 1, 4, '2000-01-01', '2001-01-01'), "
        "(906, 'SINSEG', 'Sin', 'Segundo', NULL, 1, 4, '2000-01-01', '2222-12-31')");
    c.ejecuta(
        "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, FECHA_INICIO, FECHA_FIN) "
        "VALUES (902, 'PER', 'P', 'Eva', 'Ruiz', 'EVA SL', '2000-01-01', DATE_SUB(CURDATE(), INTERVAL 1 DAY))");
    c.ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, FECHA_CIERRE) VALUES "
        "(811, 'P2', 'SEGUNDO', 901, '2010-12-31'), (812, 'P1', 'PRIMERO', 901, '2009-12-31'), "
        "(813, 'P3', 'DE EVA', 902, NULL), (814, 'P4', 'SIN CLIENTE', 999, NULL)");
    c.ejecuta(
        "INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO, BLOQUEO_USU_TODOS, "
        "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES ('PRU_BLOQ', '2007', 'PRU BLOQUEADO', -999, 1, 0, 0), "
        "('PRU_SIS', '2007', 'PRU SISTEMA', -999, 1, 0, 1)");

    const QStringList usuarios = claves(listas_proyecto::usuarios(c));
    for (const char* fuera : {"1", "904", "905"})
        EXPECT_FALSE(usuarios.contains(fuera)) << fuera;
    EXPECT_EQ(conClave(listas_proyecto::usuarios(c), "906"), (listas_proyecto::Filas{{"906", "Sin Segundo "}}));
    EXPECT_TRUE(usuarios.contains("901"));

    // A client whose validity ended is not offered, its projects still are as parents, under its name.
    EXPECT_FALSE(claves(listas_proyecto::clientes(c)).contains("902"));
    EXPECT_EQ(conClave(listas_proyecto::clientes(c), "901"), (listas_proyecto::Filas{{"901", "CLI", "CLIENTE SA"}}));
    const listas_proyecto::Filas padres = listas_proyecto::proyectosPadre(c);
    EXPECT_EQ(claves(padres), (QStringList{"812", "811", "813"}));
    EXPECT_EQ(padres.at(0), (QStringList{"812", "P1", "PRIMERO", "CLIENTE SA", "31/12/2009"}));
    EXPECT_EQ(padres.at(2), (QStringList{"813", "P3", "DE EVA", "Eva Ruiz", ""}));

    const QStringList planes = claves(listas_proyecto::planes(c));
    EXPECT_TRUE(planes.contains("PRU_PLAN"));
    EXPECT_TRUE(planes.contains("PRU_SIS"));
    EXPECT_FALSE(planes.contains("PRU_BLOQ"));

    c.ejecuta("DELETE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO IN ('PRU_BLOQ', 'PRU_SIS')");
    c.ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 902");
    c.ejecuta("DELETE FROM USU_USUARIOS WHERE ID IN (904, 905, 906)");
}

}  // namespace
