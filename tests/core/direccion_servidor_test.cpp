#include "core/direccion_servidor.h"
#include "core/conexion.h"

#include <gtest/gtest.h>

namespace {

TEST(DireccionServidor, SoloUnPuertoDetrasDeLosDosPuntos)
{
    struct Caso {
        const char* direccion;
        bool valida;
    };
    const Caso casos[] = {
        {"maquina.local", true},
        {"10.0.0.2:3306", true},
        {"maquina:65535", true},
        {"/run/mysqld/mysqld.sock", true},
        {"fe80::1", true},
        {"2001:db8:0:0:1:2:3:4", true},
        {"maquina:1;INITSTMT={UPDATE USU_USUARIOS SET PERFIL=1}", false},
        {"maquina:1;INITSTMT={a:b}", false},
        {"maquina:3306 ", true},  // surrounding blanks are trimmed
        {"maquina:", false},
        {"maquina:0", false},
        {"maquina:65536", false},
        {"maquina:+33", false},
        {"maquina:33 06", false},
        {":3306", false},
        {"maquina:3306:1", false},
        {"[fd00::2]:33306", true},
        {"[fd00::2]", true},
        {"[fd00::2]:0", false},
        {"[fd00::2]:", false},
        {"[fd00::2]x", false},
        {"[maquina]:3306", false},
        {"[fd00::2:3306", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion);
        EXPECT_EQ(direccion_servidor::problema(c.direccion).isEmpty(), c.valida);
        // The connection refuses what the settings windows refuse, before the client library sees it.
        if (c.valida)
            EXPECT_NO_THROW(Parametros_Conexion(c.direccion, {}, "u", "p", "b"));
        else
            EXPECT_THROW(Parametros_Conexion(c.direccion, {}, "u", "p", "b"), ErrorEjecucion);
    }
}

// The address as the client library gets it: host and port apart, an IPv6 address without its brackets.
TEST(DireccionServidor, PuertoConDireccionIpv6EntreCorchetes)
{
    struct Caso {
        const char* direccion;
        const char* maquina;
        unsigned puerto;
    };
    const Caso casos[] = {
        {"[fd00::2]:33306", "fd00::2", 33306}, {"[fd00::2]", "fd00::2", 0}, {"fd00::2", "fd00::2", 0},
        {"10.0.0.2:3306", "10.0.0.2", 3306},   {"maquina", "maquina", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion);
        const ParametrosConexion p = Parametros_Conexion(c.direccion, {}, "u", "p", "b");
        EXPECT_EQ(p.host, c.maquina);
        EXPECT_EQ(p.port, c.puerto);
        EXPECT_EQ(direccion_servidor::escrita(p.host, p.port),
                  QString(c.direccion) == "[fd00::2]" ? QString("fd00::2") : QString(c.direccion));
    }
}

}  // namespace
