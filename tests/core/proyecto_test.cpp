#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"

namespace {

class Proyecto : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        G_Usuario.Base_Datos_Origen = "ORIGEN";
        titulos_.clear();
        Pon_Titulo_Principal([this](const QString& t) { titulos_ << t; });
        con().BeginTrans();
        con().ejecuta("INSERT INTO `" + nombreBase() +
                      "_datos`.USU_USUARIOS (ID, CODIGO, PASSWORD, NOMBRE, APELLIDO1, INICIALES, PERFIL, FECHA_INICIO) "
                      "VALUES "
                      "(7801, 'SOCIO1', 'hash', 'Sara', 'Soto', 'SS', 3, '2000-01-01'),"
                      "(7802, 'GER1', NULL, 'Gil', NULL, 'GG', 4, '2000-01-01'),"
                      "(7803, 'JEFE1', NULL, 'Jon', NULL, 'JJ', 5, '2000-01-01'),"
                      "(7804, 'AUD1', NULL, 'Ada', NULL, 'AA', 6, '2000-01-01'),"
                      "(7805, 'SINPERFIL', NULL, 'Sin', NULL, 'SP', 99, '2000-01-01')");
        con().ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL) VALUES "
            "(7820, 'CL1', 'S', 'x', 'y', 'Firma SA'), (7821, 'CL2', 'P', 'Juan', NULL, NULL),"
            "(7822, 'CL3', 'Z', 'Raro', 'Raro', 'Raro SA')");
        con().ejecuta(
            "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL) VALUES "
            "(7830, 'AU1', 'I', 'Eva', 'Sanz', NULL), (7831, 'AU2', 'P', 'Pablo', 'Paz', NULL)");
        con().ejecuta("INSERT INTO USU_SISTEMAS_REFERENCIAS (ID, DESCRIPCION) VALUES (7840, 'Sistema X')");
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, FECHA_CIERRE, CLIENTE, AUDITOR, ID_SISTEMA_REF, "
            "PROYECTO_PADRE, SOCIO, GERENTE, JEFE_EQUIPO, USUARIOS_PERMITIDOS, MONEDA, FACT_EUROS, EJERCICIO_AUDITADO) "
            "VALUES "
            "(7810, 'C-104', 'Auditoría 2009', '2009-12-31', 7820, 7830, 7840, 7811, 7801, 7801, 7801, "
            " '7803$X$7805$7804', NULL, 1234.56, 2009),"
            "(7811, 'C-103', 'Auditoría 2008', '2008-12-31', NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, 'EUR', NULL, "
            "NULL),"
            "(7812, 'C-105', NULL, NULL, 7821, 7831, NULL, 0, 7801, 7802, 7803, '   ', 'EUR', NULL, NULL),"
            "(7813, 'C-106', NULL, NULL, 7822, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    }
    void TearDown() override
    {
        Pon_Titulo_Principal({});
        BaseDePrueba::TearDown();
    }
    static QStringList equipo()
    {
        QStringList ids;
        for (const CLS_USUARIO& u : G_Proyecto.Usuarios)
            ids << u.ID;
        return ids;
    }
    QStringList titulos_;
};

TEST_F(Proyecto, CargaElProyectoConSusNombresYSuEquipo)
{
    Carga_Variable_G_Proyecto("7810");
    const DatosProyecto& p = G_Proyecto;
    EXPECT_EQ(p.ID, "7810");
    EXPECT_EQ(p.Codigo, "C-104");
    EXPECT_EQ(p.Fecha_Cierre, "31/12/2009");
    EXPECT_EQ(p.Fecha_Cierre_Padre, "31/12/2008");
    EXPECT_EQ(p.Nombre_Cliente, "Firma SA");
    EXPECT_EQ(p.Nombre_Auditor, "Eva Sanz");
    EXPECT_EQ(p.Descripcion_Sistema_Ref, "Sistema X");
    EXPECT_EQ(p.Moneda, "0");  // Null keeps the reset value
    EXPECT_EQ(p.Fact_Euros, "1234.56");
    EXPECT_EQ(p.Ejercicio_Auditado, 2009);
    // The partner is also manager (added once) and team leader (added again); a token that is not a
    // number and a user without a profile are left out.
    EXPECT_EQ(equipo(), (QStringList{"7801", "7801", "7803", "7804"}));
    const CLS_USUARIO& socio = p.Usuarios.Item(1);
    EXPECT_EQ(socio.CODIGO, "SOCIO1");
    EXPECT_EQ(socio.Iniciales, "SS");
    EXPECT_EQ(socio.NIVEL, 2);
    EXPECT_EQ(socio.Base_Datos_Origen, "ORIGEN");
    EXPECT_TRUE(socio.Password.isEmpty());  // the stored hash is not kept in memory
    ASSERT_EQ(titulos_.size(), 1);
    EXPECT_EQ(titulos_[0],
              QStringLiteral("VELMO    Proyecto: [C-104]-Auditoría 2009    Fecha Cierre: 31/12/2009"));
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(Proyecto, NombresDeClienteYAuditorSegunSuTipo)
{
    struct Caso {
        const char* id;
        const char* cliente;
        const char* auditor;
        QStringList equipo;
    };
    const Caso casos[] = {
        {"7812", "Juan ", "", {"7801", "7802", "7803"}},  // a person without surnames; an auditor of kind P
        {"7813", "", "", {}},                             // a client of another kind
        {"7811", "", "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        Carga_Variable_G_Proyecto(c.id);
        EXPECT_EQ(G_Proyecto.Nombre_Cliente, QString::fromUtf8(c.cliente));
        EXPECT_EQ(G_Proyecto.Nombre_Auditor, QString::fromUtf8(c.auditor));
        EXPECT_EQ(equipo(), c.equipo);
        EXPECT_EQ(G_Proyecto.Fecha_Cierre_Padre, "");  // no parent
    }
}

TEST_F(Proyecto, ProyectoCeroYProyectoInexistente)
{
    Carga_Variable_G_Proyecto("7810");
    Carga_Variable_G_Proyecto("0");
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(G_Proyecto.ID, "0");
    EXPECT_EQ(G_Proyecto.Codigo, "");
    EXPECT_EQ(G_Proyecto.Usuarios.Count(), 0);
    ASSERT_EQ(titulos_.size(), 2);
    EXPECT_EQ(titulos_[1], "VELMO    Proyecto: []-    Fecha Cierre: ");

    Carga_Variable_G_Proyecto("7810");
    Carga_Variable_G_Proyecto("99999");
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].texto,
              "Error localizando el proyecto: (99999)\r\n\r\nContacte con su administrador.");
    EXPECT_EQ(mensajes::mostrados()[0].botones, Botones(Boton::Aceptar));
    EXPECT_EQ(titulos_.size(), 3);  // the caption keeps the previous project's text
    EXPECT_EQ(G_Proyecto.ID, "0");
    EXPECT_EQ(G_Proyecto.Nombre_Cliente, "");
    EXPECT_EQ(G_Proyecto.Usuarios.Count(), 0);
}

TEST_F(Proyecto, IdentificadorQueNoEsNumeroVaAlControlDeErrores)
{
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    Carga_Variable_G_Proyecto("7810 OR 1=1");
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_TRUE(mensajes::mostrados()[0].texto.contains("Proceso : Carga_Variable_G_Proyecto"));
    EXPECT_EQ(G_Proyecto.ID, "0");
    EXPECT_EQ(G_Proyecto.Codigo, "");
}

TEST_F(Proyecto, TituloEnModoTalvir)
{
    G_Modo_Funcionamiento = "MODO_TALVIR";
    Carga_Variable_G_Proyecto("7811");
    ASSERT_EQ(titulos_.size(), 1);
    EXPECT_EQ(titulos_[0],
              QStringLiteral("VELMO (Talvir)   Proyecto: [C-103]-Auditoría 2008    Fecha Cierre: 31/12/2008"));
}

}  // namespace
