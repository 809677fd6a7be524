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

}  // namespace
