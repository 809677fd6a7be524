#include "startup/componentes.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Sets an environment variable for the life of the object.
class Entorno {
public:
    Entorno(const char* nombre, const QByteArray& valor)
        : nombre_(nombre),
          anterior_(qgetenv(nombre))
    {
        qputenv(nombre, valor);
    }
    ~Entorno() { qputenv(nombre_, anterior_); }

private:
    const char* nombre_;
    QByteArray anterior_;
};

// A client library too old ends the program with a message that names it; missing client tools only warn, since
// the program works without backups and transfers.
TEST(Componentes, DriverAusenteTerminaHerramientasAusentesAvisan)
{
    QTemporaryDir vacia;
    struct Caso {
        const char* nombre;
        unsigned long version;  // of the client library; 0: the installed one
        QByteArray path;        // empty: the machine's own
        const char* nombra;     // a text the message must hold; nullptr: no message
        Icono icono;
        int finales;
    };
    const Caso casos[] = {
        {"todo presente", 0, {}, nullptr, Icono::Ninguno, 0},
        {"biblioteca antigua", 30005, {}, "la instalada es 3.0.5", Icono::Critico, 1},
        {"sin herramientas", 0, vacia.path().toUtf8(), "mariadb-dump", Icono::Exclamacion, 0},
    };
    mensajes::guion(true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        static int finales;
        finales = 0;
        Pon_Fin_Programa([] { ++finales; });
        Entorno path("PATH", c.path.isEmpty() ? qgetenv("PATH") : c.path);
        Comprobar_MSINET(c.version);
        EXPECT_EQ(finales, c.finales);
        if (!c.nombra) {
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
            continue;
        }
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_TRUE(mensajes::mostrados()[0].texto.startsWith("Faltan en este equipo componentes que VELMO necesita:"));
        EXPECT_TRUE(mensajes::mostrados()[0].texto.contains(c.nombra));
        EXPECT_EQ(mensajes::mostrados()[0].icono, c.icono);
    }
    mensajes::limpiar();
}

}  // namespace
