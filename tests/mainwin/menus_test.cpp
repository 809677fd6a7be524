#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "datos_menu.h"
#include "mainwin/menus.h"

#include <QStringList>

namespace {

class Menus : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        datos_menu::crear(con());
    }
    void TearDown() override
    {
        datos_menu::borrar(con());
        BaseDePrueba::TearDown();
    }
};

QStringList codigos(const QList<menus::Entrada>& entradas)
{
    QStringList out;
    for (const auto& e : entradas)
        out << e.codigo;
    return out;
}

const menus::Derechos kSoloUsuario{datos_menu::kUsuario, std::nullopt};
const menus::Derechos kConProyecto{datos_menu::kUsuario, datos_menu::kProyecto};

TEST_F(Menus, TiposDeUsuarioYDeProyecto)
{
    EXPECT_EQ(codigos(menus::tiposUsuario(datos_menu::kUsuario)), QStringList({"1"}));
    EXPECT_EQ(codigos(menus::tiposProyecto(datos_menu::kUsuario, datos_menu::kProyecto)), QStringList({"1", "2"}));
    EXPECT_TRUE(menus::tiposProyecto(datos_menu::kUsuario, datos_menu::kOtroProyecto).isEmpty());
    // The shipped administrator holds every type, the special one flagged.
    const auto admin = menus::tiposUsuario(1);
    ASSERT_EQ(codigos(admin), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(admin[4].especial);
    EXPECT_FALSE(admin[0].especial);
}

// Buttons: user rights ('S' and 'L' alike), project rights, and a button granted both ways shown once.
TEST_F(Menus, BotonesDeNivelUnoSegunDerechos)
{
    struct Caso {
        const char* nombre;
        menus::Derechos d;
        const char* tipo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"usuario, tipo 1", kSoloUsuario, "1", {"100", "101"}},
        {"usuario y proyecto, tipo 1", kConProyecto, "1", {"100", "101"}},
        {"solo proyecto, tipo 2", kConProyecto, "2", {"200"}},
        {"sin proyecto, tipo 2", kSoloUsuario, "2", {}},
        {"tipo sin botones", kConProyecto, "3", {}},
        {"tipo que no es número", kConProyecto, "x", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(codigos(menus::entradasNivel1(c.d, c.tipo)), c.esperado);
    }
}

TEST_F(Menus, ArbolDeUnBoton)
{
    // Without the project: 10001 is 'N', so its child goes too; 10004 is a project entry; 2000000 belongs to
    // another button.
    const auto soloUsuario = menus::arbolEntrada(kSoloUsuario, "100");
    EXPECT_EQ(codigos(soloUsuario), QStringList({"10000", "10005", "10006", "10007", "10008", "1000000"}));
    EXPECT_EQ(soloUsuario.last().padre, "10000");
    // With the project, 10004 comes in its ORDEN place.
    EXPECT_EQ(codigos(menus::arbolEntrada(kConProyecto, "100")),
              QStringList({"10000", "10004", "10005", "10006", "10007", "10008", "1000000"}));
    EXPECT_EQ(codigos(menus::arbolEntrada(kConProyecto, "200")), QStringList({"20000", "2000000"}));
    EXPECT_TRUE(menus::arbolEntrada(kSoloUsuario, "101").isEmpty());
}

TEST_F(Menus, DestinoYParametroDeLaEntrada)
{
    const auto edicion = menus::destino("10005");
    ASSERT_TRUE(edicion && edicion->formulario);
    EXPECT_EQ(*edicion->formulario, "PRUEBA_EDICION");
    const auto sinVentana = menus::destino("10008");
    ASSERT_TRUE(sinVentana);
    EXPECT_FALSE(sinVentana->formulario);
    EXPECT_FALSE(menus::destino("C12"));
    EXPECT_FALSE(menus::destino("99999999"));
    EXPECT_TRUE(menus::esEspecial("500"));
    EXPECT_FALSE(menus::esEspecial("100"));

    struct Caso {
        QVariant parametros;
        QString esperado;
    };
    const Caso casos[] = {
        {QVariant(), ""},
        {QString(""), ""},
        {QString("PROYECTO"), "PROYECTO"},
        {QString("SQL:PRUEBA_MENU"), "SELECT * FROM USU_CLIENTES"},
        {QString("sql:PRUEBA_MENU"), "sql:PRUEBA_MENU"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parametros.toString().toStdString());
        EXPECT_EQ(menus::parametroMenu(c.parametros), c.esperado);
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(menus::parametroMenu(QString("SQL:NO_EXISTE")), "");
    EXPECT_EQ(mensajes::mostrados().size(), 1);
}

TEST_F(Menus, VentanasPermitidas)
{
    EXPECT_TRUE(menus::formularioPermitido(kSoloUsuario, "PRUEBA_VISOR"));
    EXPECT_FALSE(menus::formularioPermitido(kSoloUsuario, "NARO_FR_VISOR"));
    EXPECT_TRUE(menus::formularioPermitido(kConProyecto, "NARO_FR_VISOR"));  // 20000, granted in the project
    EXPECT_TRUE(menus::formularioDeMenu("NARO_FR_VISOR"));
    EXPECT_FALSE(menus::formularioDeMenu("NARO_FR_ACERCA_DE"));
}

}  // namespace
