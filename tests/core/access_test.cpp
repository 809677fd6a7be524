// No Access sample ships with Debian's mdbtools and none may be made up from elsewhere, so these cases
// cover what a file that cannot be read does; reading rows has no fixture.
#include "core/access.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDir>
#include <QElapsedTimer>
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

// What the program does with whatever happens to the reading process: each stand-in for the helper
// behaves as mdbtools does on a damaged file, and each must end in a clear error naming the file, soon.
TEST_F(AccessTest, LectorQueFallaDaErrorClaro)
{
    const QString mdb = fichero("clientes.mdb", QByteArray(64, 'x'));
    struct Caso {
        const char* nombre;
        QByteArray guion;
        const char* motivo;
    };
    const Caso casos[] = {
        {"se cuelga", "exec sleep 60\n", "no responde tras 1 s"},
        {"calla tras empezar", "printf 'T\\003\\000\\000\\000ab'; exec sleep 60\n", "no responde"},
        {"memoria sin fin", "x=a; while :; do x=$x$x; done\n", "terminó sin completar"},
        {"se estrella", "kill -SEGV $$\n", "se detuvo de forma anómala"},
        {"respuesta cortada", "printf 'T\\377\\000\\000\\000ab'\n", "terminó sin completar"},
        {"texto más largo que el fichero", "printf 'T\\377\\377\\377\\077'\n", "más largo que el fichero"},
        {"registros sin fin", "while :; do printf 'T\\000\\000\\000\\000'; done\n", "más registros"},
        {"tipo desconocido", "printf 'Z'\n", "ilegible"},
        {"sale con error tras responder", "printf 'F'; exit 1\n", "código 1"},
        {"datos tras el final", "printf 'FF'\n", "tras su respuesta"},
    };
    limitesLectorAccess().segundosSinRespuesta = 1;
    limitesLectorAccess().memoria = qint64(64) << 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString guion = fichero("lector.sh", "#!/bin/bash\n" + c.guion);
        QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        limitesLectorAccess().programa = guion;
        QElapsedTimer reloj;
        reloj.start();
        try {
            BaseAccess b(mdb);
            ADD_FAILURE() << "abierta";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, kErrorAccessNoReconocido);
            EXPECT_TRUE(e.error().descripcion.startsWith(mdb + " no es una base de datos Access"));
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(c.motivo))) << e.error().descripcion.toStdString();
        }
        EXPECT_LT(reloj.elapsed(), 10000);
    }
    limitesLectorAccess().programa = tmp_.filePath("no_existe");
    EXPECT_EQ(numeroError(mdb), errores::kFicheroNoEncontrado);
    limitesLectorAccess() = {};
}

}  // namespace
