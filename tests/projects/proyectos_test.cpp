#include "projects/proyectos.h"
#include "datos_proyectos.h"

#include "core/mensajes.h"

namespace {

TEST(Proyectos, ImportesComoLosTecleaUnUsuario)
{
    struct Caso {
        const char* tecleado;
        std::optional<QString> almacenado;
    };
    const Caso casos[] = {{"1.234,56", QString("1234.56")},
                          {"1234,50", QString("1234.50")},
                          {"12", QString("12")},
                          {"", QString()},
                          {"12a", std::nullopt},
                          {"1.5", std::nullopt},
                          // cents are kept: a third decimal would be rounded away, so it is refused
                          {"1234,567", std::nullopt},
                          {"0,125", std::nullopt},
                          {"12,500", QString("12.500")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        EXPECT_EQ(proyectos::importe(c.tecleado), c.almacenado);
    }
}

TEST(Proyectos, ListasDelEquipoConservanSuFormato)
{
    const QVector<proyectos::Miembro> equipo{
        {"12", "", "", "0", "3"}, {"7", "", "", "2", "5"}, {"31", "", "", "9", "3"}};
    const proyectos::ListasEquipo l = proyectos::listasEquipo(equipo);
    EXPECT_EQ(l.usuarios, "12$7$31");
    EXPECT_EQ(l.tipos, "0$2$2$");  // one type a member: one outside 0-2 is the least access; the final "$" stays
    EXPECT_EQ(l.perfiles, "3$5$3");
    EXPECT_EQ(proyectos::listasEquipo({}).usuarios, "");
}

using Ficha = BaseProyectos;

TEST_F(Ficha, ComprobacionesEnSuOrden)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (501, 'OTRO'), (502, 'D''ARTAGNAN')");
    struct Caso {
        const char* nombre;
        std::function<void(proyectos::FichaProyecto&)> cambia;
        QString idActual;
        QString codigoPadre;
        QString mensaje;
    };
    const Caso casos[] = {
        {"todo bien", [](auto&) {}, "", "", ""},
        {"sin año ni auditor",
         [](auto& f) {
             f.ejercicioAuditado.clear();
             f.auditor.clear();
         },
         "", "", "El ejercicio auditado es un campo obligatorio."},
        {"sin auditor", [](auto& f) { f.auditor.clear(); }, "", "",
         "Para dar de alta un proyecto es imprescindible que complete el campo Auditor"},
        {"sin código, con descripción", [](auto& f) { f.codigo = "  "; }, "", "",
         "Para dar de alta un proyecto es imprescindible que complete el campo Código."},
        {"código de otro, en minúsculas", [](auto& f) { f.codigo = "otro"; }, "", "",
         "El código de proyecto ya existe, seleccione otro código antes de grabar"},
        {"código con apóstrofo", [](auto& f) { f.codigo = "d'artagnan"; }, "", "",
         "El código de proyecto ya existe, seleccione otro código antes de grabar"},
        {"su propio código", [](auto& f) { f.codigo = "OTRO"; }, "501", "", ""},
        {"cifra de negocios no numérica", [](auto& f) { f.negocio = "12a"; }, "", "", "Error en datos numéricos."},
        {"honorarios no numéricos", [](auto& f) { f.honorarios = "1.5"; }, "", "", "Error en datos numéricos."},
        {"padre él mismo", [](auto& f) { f.codigo = " otro "; }, "501", "OTRO",
         "El código del proyecto padre no puede ser el mismo que el del proyecto."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        proyectos::FichaProyecto f = altaNueva("NUEVO").ficha;
        c.cambia(f);
        EXPECT_EQ(proyectos::comprobar(con(), f, c.idActual, c.codigoPadre), c.mensaje);
    }
}

TEST_F(Ficha, EdicionConservaLoVacioYLosEstadosVanYVuelven)
{
    const alta_proyecto::Alta a = [] {
        auto a = altaNueva("EDITA");
        a.ficha.honorarios = "1.234,56";
        a.ficha.memo1 = "nota";
        return a;
    }();
    const int id = alta_proyecto::grabar(con(), a).id;
    ASSERT_GT(id, 0);

    for (const char* letra : {"S", "N", "L"}) {
        SCOPED_TRACE(letra);
        con().ejecuta("UPDATE USU_PROYECTOS SET SITUACION = ? WHERE ID = ?", {letra, id});
        auto cargado = proyectos::cargar(con(), id);
        ASSERT_TRUE(cargado);
        proyectos::FichaProyecto f = cargado->ficha;
        EXPECT_EQ(f.honorarios, "1234,56");
        f.descripcion.clear();
        f.honorarios.clear();
        f.memo1.clear();
        proyectos::escribir(con(), id, false, f, {});
        EXPECT_EQ(campo("SELECT SITUACION FROM USU_PROYECTOS WHERE ID = ?", {id}), letra);
        EXPECT_EQ(campo("SELECT DESCRIPCION FROM USU_PROYECTOS WHERE ID = ?", {id}), "PROYECTO DE PRUEBA");
        // An emptied fee is stored empty: the save reports success only over what was typed.
        EXPECT_EQ(campo("SELECT COALESCE(FACT_EUROS, 'NULL') FROM USU_PROYECTOS WHERE ID = ?", {id}), "NULL");
        con().ejecuta("UPDATE USU_PROYECTOS SET FACT_EUROS = 1234.56 WHERE ID = ?", {id});
        EXPECT_EQ(campo("SELECT MEMO1 FROM USU_PROYECTOS WHERE ID = ?", {id}), "");
    }
    // Never rewritten after creation.
    con().ejecuta("UPDATE USU_PROYECTOS SET PORCENTAJE = 40, VERSION = '3' WHERE ID = ?", {id});
    auto f = proyectos::cargar(con(), id)->ficha;
    f.sistemaRef = "7";
    proyectos::escribir(con(), id, false, f, {});
    EXPECT_EQ(
        campo("SELECT CONCAT(PORCENTAJE, '/', VERSION, '/', ID_SISTEMA_REF) FROM USU_PROYECTOS WHERE ID = ?", {id}),
        "40/3/0");
}

// A stored list of states that lacks or garbles a member's state (older rows) keeps each state with its
// member through the card's load and save: the one missing counts as the least access, and the member
// marked "Denegado" stays denied, for the server too.
TEST_F(Ficha, EstadosDelEquipoSiguenASuMiembroConUnEstadoQueFalta)
{
    struct Caso {
        const char* tipos;
        QStringList estados;
        const char* guardados;
    };
    const Caso casos[] = {{"$2$0", {"2", "2", "0"}, "2$2$0$"},
                          {"x$1", {"2", "1", "2"}, "2$1$2$"},
                          {"0$2", {"0", "2", "2"}, "0$2$2$"},
                          {"", {"0", "0", "0"}, "0$0$0$"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipos);
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 604");
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO) "
            "VALUES (604, 'ESTADOS', '902$901$903', ?)",
            {c.tipos});
        const auto cargado = proyectos::cargar(con(), 604);
        ASSERT_TRUE(cargado);
        QStringList estados;
        for (const proyectos::Miembro& m : cargado->equipo)
            estados << m.estado;
        EXPECT_EQ(estados, c.estados);
        proyectos::escribir(con(), 604, false, cargado->ficha, proyectos::listasEquipo(cargado->equipo));
        EXPECT_EQ(campo("SELECT USUARIOS_PERMITIDOS_TIPO FROM USU_PROYECTOS WHERE ID = ?", {604}), c.guardados);
        // The server's team: a member in it with every right only where his state is "0".
        QStringList servidor;
        for (const char* codigo : {"PRU902", "PRU901", "PRU903"})
            servidor << campo("SELECT COALESCE(MAX(LECTURA), 'fuera') FROM VELMO_MIEMBROS WHERE ID_PROYECTO = 604 "
                              "AND CODIGO = ?",
                              {codigo});
        QStringList esperado;
        for (const QString& e : c.estados)
            esperado << (e == "0" ? "0" : e == "1" ? "1" : "fuera");
        EXPECT_EQ(servidor, esperado);
    }
    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 604");
}

TEST_F(Ficha, ListasGuardadasCarganSoloLosUsuariosQueExisten)
{
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO, "
        "USUARIOS_PERMITIDOS_PERFIL) VALUES (601, 'LISTAS', ' 901$99$902 ', '0$1$2', '5$5$'), "
        "(602, 'SINLISTA', NULL, NULL, NULL)");
    const auto c = proyectos::cargar(con(), 601);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->usuariosIniciales, "901$99$902");
    ASSERT_EQ(c->equipo.size(), 2);
    EXPECT_EQ(c->equipo[0].id, "901");
    EXPECT_EQ(c->equipo[0].nombre, "Usu901 Prueba");
    // The profile stored for the project, by its name too: the user's own is SOCIO.
    EXPECT_EQ(c->equipo[0].perfil, "JEFE DE EQUIPO");
    EXPECT_EQ(c->equipo[0].estado, "0");
    EXPECT_EQ(c->equipo[0].idPerfil, "5");
    EXPECT_EQ(c->equipo[1].id, "902");
    EXPECT_EQ(c->equipo[1].estado, "2");
    EXPECT_EQ(c->equipo[1].idPerfil, "4");  // none stored at that position: the user's own
    EXPECT_EQ(c->equipo[1].perfil, "GERENTE");
    const auto vacio = proyectos::cargar(con(), 602);
    ASSERT_TRUE(vacio);
    EXPECT_TRUE(vacio->equipo.isEmpty());
    EXPECT_EQ(vacio->usuariosIniciales, "");
    EXPECT_FALSE(proyectos::cargar(con(), 603));
}

}  // namespace
