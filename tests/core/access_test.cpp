// No Access sample ships with Debian's mdbtools and none may be made up from elsewhere, so these cases
// cover what a file that cannot be read does; reading rows has no fixture.
#include "core/access.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDateTime>
#include <QDir>
#include <QtEndian>
#include <optional>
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
    // A Jet header that mdbtools opens: page 0 with its obfuscated block stored as the RC4 key stream
    // (it reads back as zeros: no page key, no password) and page 2 marked as a table definition with
    // nothing in it. The same bytes as the fuzz seeds that bench/fuzz/mdb/semillas.py writes.
    static QByteArray cabeceraJet(int version, int tamPagina)
    {
        QByteArray f(3 * tamPagina, '\0');
        f.replace(0, 4, QByteArray("\0\1\0\0", 4));
        f.replace(4, 15, "Standard Jet DB");
        f[0x14] = char(version);
        const quint8 clave[4] = {0xC7, 0xDA, 0x39, 0x6B};
        quint8 estado[256];
        for (int i = 0; i < 256; ++i)
            estado[i] = quint8(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + estado[i] + clave[i % 4]) % 256;
            std::swap(estado[i], estado[j]);
        }
        for (int k = 0, i = 0, j = 0; k < 128; ++k) {
            i = (i + 1) % 256;
            j = (j + estado[i]) % 256;
            std::swap(estado[i], estado[j]);
            f[0x18 + k] = char(estado[(estado[i] + estado[j]) % 256]);
        }
        f[2 * tamPagina] = 2;
        return f;
    }
    QTemporaryDir tmp_;
};

TEST_F(AccessTest, FicheroQueFaltaEsErrorYNoSeCrea)
{
    const QString ruta = tmp_.filePath("falta/CLIENTES.MDB");
    EXPECT_EQ(numeroError(ruta), errores::kFicheroNoEncontrado);

    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    EXPECT_FALSE(Abre_Base_Datos_Access(ruta));
    EXPECT_FALSE(G_BD_Local);
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QDir(tmp_.filePath("falta")).exists());  // not even its folder
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().first().contains("No existe la base de datos Access " + ruta));
    EXPECT_TRUE(mensajes::textos().first().contains("Proceso : Abre_Base_Datos_Access"));

    mensajes::responder(Boton::Abortar);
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
        {"cabecera jet4", fichero("jet4.mdb", cabeceraJet(1, 4096)), kErrorAccessNoReconocido},
        {"cabecera jet3", fichero("jet3.mdb", cabeceraJet(0, 2048)), kErrorAccessNoReconocido},
        {"cabecera jet4 cortada", fichero("cortada.mdb", cabeceraJet(1, 4096).left(5000)), kErrorAccessNoReconocido},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(numeroError(c.ruta), c.error);
    }
}

// The helper's answer as it writes it: a kind byte, numbers 32-bit little-endian, texts with their length.
class Respuesta {
public:
    Respuesta& tipo(char t) { datos.append(t); return *this; }
    Respuesta& numero(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        datos.append(b, 4);
        return *this;
    }
    Respuesta& texto(const QByteArray& t) { return numero(qint32(t.size())).datosCrudos(t); }
    Respuesta& columna(const char* nombre, const char* tipoNombre, qint32 codigo)
    {
        return tipo('C').texto(nombre).texto(tipoNombre).numero(codigo).numero(4);
    }
    Respuesta& fila(const QList<std::optional<QByteArray>>& valores)
    {
        tipo('R').numero(qint32(valores.size()));
        for (const auto& v : valores) {
            datos.append(char(v ? 1 : 0));
            if (v)
                texto(*v);
        }
        return *this;
    }
    Respuesta& datosCrudos(const QByteArray& b) { datos.append(b); return *this; }
    QByteArray datos;
};

// Rows as the program gets them from the helper: each value converted by its column's type, and a row
// that does not match its columns refused. No Access file can be made here, so a stand-in answers.
TEST_F(AccessTest, FilasDelLectorConvertidasPorTipo)
{
    const QString mdb = fichero("clientes.mdb", QByteArray(4096, 'x'));
    const QString tablas = fichero("tablas.bin", Respuesta().tipo('T').texto("CLIENTES").tipo('F').datos);
    Respuesta filas;
    filas.columna("ACTIVO", "Boolean", 0x01)
        .columna("ID", "Long Integer", 0x04)
        .columna("IMPORTE", "Double", 0x07)
        .columna("ALTA", "DateTime", 0x08)
        .columna("NOMBRE", "Text", 0x0a)
        .columna("LOGO", "OLE", 0x0b)
        .columna("SALDO", "Currency", 0x05)
        .fila({"1", "-42", "1234.5", "2024-03-15 10:20:30", "Müller & Cía", QByteArray("\0\1\2", 3), "1234.5678"})
        .fila({"0", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt})
        .fila({"1", "7", "0", "2024-1-01 00:00:00", "b", "", "0"})
        .tipo('F');
    const QString respuestaFilas = fichero("filas.bin", filas.datos);
    const QString guion = fichero("lector.sh", QStringLiteral("#!/bin/sh\ncase \"$2\" in tablas) cat '%1';; *) cat '%2';; esac\n")
                                                   .arg(tablas, respuestaFilas).toUtf8());
    QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    limitesLectorAccess().programa = guion;

    BaseAccess b(mdb);
    EXPECT_EQ(b.tablas(), QStringList{"CLIENTES"});
    const auto leidas = b.filas("CLIENTES");
    ASSERT_EQ(leidas.size(), 3);
    const QVector<QVariant> esperada{true, qlonglong(-42), 1234.5, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)),
                                     QStringLiteral("Müller & Cía"), QByteArray("\0\1\2", 3), QStringLiteral("1234.5678")};
    EXPECT_EQ(leidas[0], esperada);
    EXPECT_EQ(leidas[0][5].typeId(), QMetaType::QByteArray);
    EXPECT_EQ(leidas[0][6].typeId(), QMetaType::QString);  // currency as its exact decimal text
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(leidas[1][i].isValid()) << i;
    EXPECT_EQ(leidas[2][5], QVariant(QByteArray()));
    EXPECT_FALSE(leidas[2][3].toDateTime().isValid());  // a date not in the helper's form is no date

    int vistas = 0;
    b.recorrer("CLIENTES", [&](const QVector<QVariant>&) { return ++vistas < 2; });
    EXPECT_EQ(vistas, 2);  // the caller stops the reading

    struct Caso { const char* nombre; QByteArray respuesta; };
    const Caso malas[] = {
        {"fila más corta", Respuesta().columna("A", "Text", 0x0a).columna("B", "Text", 0x0a).fila({"x"}).tipo('F').datos},
        {"marca de valor", Respuesta().columna("A", "Text", 0x0a).tipo('R').numero(1).datosCrudos("\x07").tipo('F').datos},
        {"columna tras filas", Respuesta().columna("A", "Text", 0x0a).fila({"x"}).columna("B", "Text", 0x0a).tipo('F').datos},
    };
    for (const Caso& c : malas) {
        SCOPED_TRACE(c.nombre);
        fichero("filas.bin", c.respuesta);
        try {
            b.filas("CLIENTES");
            ADD_FAILURE() << "aceptada";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, kErrorAccessNoReconocido);
            EXPECT_TRUE(e.error().descripcion.contains("ilegible")) << e.error().descripcion.toStdString();
        }
    }
    fichero("filas.bin", Respuesta().tipo('E').numero(kErrorAccessTablaNoExiste).texto("No existe la tabla X.").datos);
    EXPECT_THROW(b.filas("X"), ErrorEjecucion);
    limitesLectorAccess() = {};
}

// What the program does with whatever happens to the reading process: each stand-in for the helper
// behaves as mdbtools does on a damaged file, and each must end in a clear error naming the file.
TEST_F(AccessTest, LectorQueFallaDaErrorClaro)
{
    const QString mdb = fichero("clientes.mdb", QByteArray(64, 'x'));
    struct Caso {
        const char* nombre;
        QByteArray guion;
        const char* motivo;
        int silencio;  // seconds without an answer before the reader is given up
    };
    // Only the stand-ins that go silent meet the silence limit; the others end by themselves, so they get a
    // limit no busy machine reaches and their own reason is what the error must name.
    const Caso casos[] = {
        {"se cuelga", "exec sleep 600\n", "no responde tras 1 s", 1},
        {"calla tras empezar", "printf 'T\\003\\000\\000\\000ab'; exec sleep 600\n", "no responde", 1},
        {"memoria sin fin", "x=a; while :; do x=$x$x; done\n", "terminó sin completar", 600},
        {"se estrella", "kill -SEGV $$\n", "se detuvo de forma anómala", 600},
        {"respuesta cortada", "printf 'T\\377\\000\\000\\000ab'\n", "terminó sin completar", 600},
        {"texto más largo que el fichero", "printf 'T\\377\\377\\377\\077'\n", "más largo que el fichero", 600},
        {"registros sin fin", "while :; do printf 'T\\000\\000\\000\\000'; done\n", "más registros", 600},
        {"tipo desconocido", "printf 'Z'\n", "ilegible", 600},
        {"sale con error tras responder", "printf 'F'; exit 1\n", "código 1", 600},
        {"datos tras el final", "printf 'FF'\n", "tras su respuesta", 600},
    };
    limitesLectorAccess().memoria = qint64(64) << 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString guion = fichero("lector.sh", "#!/bin/bash\n" + c.guion);
        QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        limitesLectorAccess().programa = guion;
        limitesLectorAccess().segundosSinRespuesta = c.silencio;
        try {
            BaseAccess b(mdb);
            ADD_FAILURE() << "abierta";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, kErrorAccessNoReconocido);
            EXPECT_TRUE(e.error().descripcion.startsWith(mdb + " no es una base de datos Access"));
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(c.motivo))) << e.error().descripcion.toStdString();
        }
    }
    limitesLectorAccess().programa = tmp_.filePath("no_existe");
    EXPECT_EQ(numeroError(mdb), errores::kFicheroNoEncontrado);
    limitesLectorAccess() = {};
}

}  // namespace
