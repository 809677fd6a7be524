#include "support/db/base_prueba.h"

#include "core/consultas_usuario.h"
#include "core/mensajes.h"
#include "core/usuario.h"

#include <QSet>

namespace {

// Users of the shipped profiles 3 (level 2), 4 (level 3) and 6 (level 5); 7099 has a profile that does not exist.
class ConsultasUsuario : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
        con().ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, INICIALES, PERFIL, FECHA_INICIO) VALUES "
            "(712, 'ANA', 'Ana', 'AGR', 4, '2000-01-01'),"
            "(7112, 'LUIS', 'Luis', 'ANA', 6, '2000-01-01'),"
            "(7040, '712ABC', 'Digitos', 'DOC', 3, '2000-01-01'),"
            "(7099, 'PEPE', 'Pepe', 'PP', 99, '2000-01-01')");
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, GERENTE, JEFE_EQUIPO, SOCIO, USUARIOS_PERMITIDOS) VALUES "
            "(7501, 'CU-1', 71, NULL, NULL, NULL, '7112$7120'),"
            "(7502, 'CU-2', 71, 712, NULL, NULL, '712$5'),"
            "(7503, 'CU-3', 72, NULL, NULL, 712, NULL),"
            "(7504, 'CU-4', 72, NULL, NULL, NULL, 'X$712'),"
            "(7505, 'CU-5', 72, NULL, 7112, NULL, ' 712 ')");
    }
    void TearDown() override
    {
        borrar();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID BETWEEN 700 AND 7999");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID BETWEEN 7500 AND 7599");
    }
};

TEST_F(ConsultasUsuario, DameValorUsuarioPorModo)
{
    struct Caso {
        const char* valor;
        int modo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"ANA", 1, "7112"},                         // mode 1 tries initials before the code
        {"LUIS", 1, "7112"}, {"ANA", 2, "AGR"},     // modes 2 and 3 try the code before the initials
        {"  ANA  ", 3, "3"}, {"7112", 2, "ANA"},    // an identifier
        {"712", 3, "3"},     {"712ABC", 2, "DOC"},  // a code that starts with digits is not identifier 712
        {"7112", 1, ""},                            // mode 1 does not look at identifiers
        {"PEPE", 2, ""},                            // a user whose profile is missing is never found
        {"NADIE", 2, ""},    {"  ", 2, ""},        {"ANA", 4, ""}, {"ANA", 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " / " + std::to_string(c.modo));
        EXPECT_EQ(Dame_Valor_Usuario(QString::fromUtf8(c.valor), c.modo), QString::fromUtf8(c.esperado));
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(ConsultasUsuario, DameProyectosUsuarioCuentaIdentificadoresExactos)
{
    struct Caso {
        int usuario;
        int cliente;
        int cuenta;
        QSet<QString> proyectos;
    };
    const Caso casos[] = {
        // 7501 holds 7112 and 7120, never 712; 7502 names 712 as manager and as permitted user: counted once.
        {712, -1, 4, {"7502", "7503", "7504", "7505"}},
        {712, 72, 3, {"7503", "7504", "7505"}},
        {712, 71, 1, {"7502"}},
        {7112, -1, 2, {"7501", "7505"}},
        {12, -1, 0, {}},
        {999, -1, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.usuario) + " / " + std::to_string(c.cliente));
        QString lista;
        EXPECT_EQ(Dame_Proyectos_Usuario(c.usuario, lista, c.cliente), c.cuenta);
        const QStringList partes = lista.isEmpty() ? QStringList() : lista.split(',');
        EXPECT_EQ(QSet<QString>(partes.begin(), partes.end()), c.proyectos) << lista.toStdString();
        EXPECT_EQ(partes.size(), c.cuenta);
    }
}

TEST_F(ConsultasUsuario, DameValorEnabledComparaNivelesComoNumeros)
{
    struct Caso {
        int nivel;
        const char* id;
        const char* propietario;
        bool esperado;
    };
    const Caso casos[] = {
        {1, "1", "", true},                                // level 1 edits everything, even without owner
        {1, "1", "7040", true},  {3, "712", "712", true},  // his own value, whatever the levels
        {6, "712", "712", true}, {3, "1", "7112", true},   // owner of level 5
        {2, "1", "7112", true},  {3, "1", "712", false},   // same level
        {3, "1", "7040", false},                           // owner ranks above (level 2)
        {3, "1", "", false},     {3, "1", "NADIE", false}, {3, "1", "7099", false},  // owner without a profile
    };
    const CLS_USUARIO anterior = G_Usuario;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.nivel) + " / " + c.id + " / " + c.propietario);
        G_Usuario.NIVEL = c.nivel;
        G_Usuario.ID = QString::fromUtf8(c.id);
        EXPECT_EQ(Dame_Valor_Enabled(QString::fromUtf8(c.propietario)), c.esperado);
    }
    G_Usuario = anterior;
}

TEST(ColUsuariosProyecto, MiembrosSinClaveSeRepitenYLosIndicesSeComprueban)
{
    COL_Usuarios_Proyecto col;
    col.Add("ANA", "", "Ana", "4", 3, "", "García", "", "AGR", "712");
    col.Add("ANA", "", "Ana", "4", 3, "", "García", "", "AGR", "712");
    col.Add("LUIS", "", "Luis", "6", 5, "", "", "", "ANA", "7112", "luis");
    ASSERT_EQ(col.Count(), 3);
    EXPECT_EQ(col.Item(1).ID, "712");
    EXPECT_EQ(col.Item(2).ID, "712");
    EXPECT_TRUE(col.Item(1).Descripcion_Perfil.isEmpty());
    EXPECT_TRUE(col.Item(1).Codigo_Real.isEmpty());
    EXPECT_EQ(col.Item("LUIS").Iniciales, "ANA");  // keys match without regard to case
    EXPECT_THROW(col.Item(0), ErrorEjecucion);
    EXPECT_THROW(col.Item(4), ErrorEjecucion);
    EXPECT_THROW(col.Item("otro"), ErrorEjecucion);
    EXPECT_THROW(col.Add("X", "", "", "", 0, "", "", "", "", "1", "Luis"), ErrorEjecucion);
    col.Remove(1);
    col.Remove("luis");
    ASSERT_EQ(col.Count(), 1);
    QStringList ids;
    for (const CLS_USUARIO& u : col)
        ids << u.ID;
    EXPECT_EQ(ids, QStringList{"712"});
}

}  // namespace
