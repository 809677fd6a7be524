// No Access sample ships with Debian's mdbtools and none may be made up from elsewhere, so these cases
// cover what a file that cannot be read does; reading rows has no fixture.
#include "core/access.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        G_BD_Local.reset();
    }
    void TearDown() override { mensajes::limpiar(); }

    QString fichero(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(tmp_.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return f.fileName();
    }
    static long numeroError(const QString& ruta)
    {
        try {
            BaseAccess b(ruta);
        } catch (const ErrorEjecucion& e) {
            return e.error().numero;
        }
        return 0;
    }
    QTemporaryDir tmp_;
};

TEST_F(AccessTest, FicheroQueFaltaEsErrorYNoSeCrea)
{
    const QString ruta = tmp_.filePath("falta/CLIENTES.MDB");
    EXPECT_EQ(numeroError(ruta), errores::kFicheroNoEncontrado);

    mensajes::responder(QMessageBox::Ignore);
    mensajes::responder(QMessageBox::No);
    EXPECT_FALSE(Abre_Base_Datos_Access(ruta));
    EXPECT_FALSE(G_BD_Local);
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QDir(tmp_.filePath("falta")).exists());  // not even its folder
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().first().contains("No existe la base de datos Access " + ruta));
    EXPECT_TRUE(mensajes::textos().first().contains("Proceso : Abre_Base_Datos_Access"));

    mensajes::responder(QMessageBox::Abort);
    EXPECT_THROW(Abre_Base_Datos_Access(ruta), Abortar);
}

TEST_F(AccessTest, FicheroQueNoEsAccess)
{
    QByteArray azar(8192, '\0');
    for (int i = 0; i < azar.size(); ++i)
        azar[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Caso {
        const char* nombre;
        QString ruta;
        long error;
    };
    const Caso casos[] = {
        {"texto", fichero("notas.mdb", "hola, esto no es una base de datos\n"), kErrorAccessNoReconocido},
        {"vacio", fichero("vacio.mdb", {}), kErrorAccessNoReconocido},
        {"bytes", fichero("azar.mdb", azar), kErrorAccessNoReconocido},
        {"carpeta", tmp_.path(), errores::kFicheroNoEncontrado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(numeroError(c.ruta), c.error);
    }
}

}  // namespace
