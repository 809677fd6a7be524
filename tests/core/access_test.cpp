// Access files are made here by the tests' own Jet 4 writer (support/escritor_mdb.h) and read back through
// the helper; stand-ins for the helper cover what the program does with a reader that misbehaves.
#include "core/access.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "support/escritor_mdb.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <optional>

namespace {

class FicherosAccess : public ::testing::Test {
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
    // A Jet header that mdbtools opens, and page 2 marked as a table definition with nothing in it. The
    // same bytes as the fuzz seeds that bench/fuzz/mdb/semillas.py writes.
    static QByteArray cabeceraJet(int version, int tamPagina)
    {
        QByteArray f = escritor_mdb::paginaCabecera(version, tamPagina) + QByteArray(2 * tamPagina, '\0');
        f[2 * tamPagina] = 2;
        return f;
    }
    QTemporaryDir tmp_;
};

TEST_F(FicherosAccess, FicheroQueFaltaEsErrorYNoSeCrea)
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

TEST_F(FicherosAccess, FicheroQueNoEsAccess)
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

// A file written by the tests' own Jet 4 writer, read back through the helper: every value of several
// tables (one spread over several data pages, memos longer than a page, NULLs in every type, an empty
// table, one with no variable-length column) comes back exactly as written, in order.
TEST_F(FicherosAccess, FicheroEscritoSeLeeEntero)
{
    using escritor_mdb::Tipo;
    escritor_mdb::Tabla clientes{QStringLiteral("CLIENTES"),
                                 {{QStringLiteral("CODIGO"), Tipo::Texto, 10},
                                  {QStringLiteral("NOMBRE"), Tipo::Texto, 120},
                                  {QStringLiteral("ACTIVO"), Tipo::SiNo},
                                  {QStringLiteral("NUMERO"), Tipo::Largo},
                                  {QStringLiteral("ORDEN"), Tipo::Entero},
                                  {QStringLiteral("SALDO"), Tipo::Moneda},
                                  {QStringLiteral("TASA"), Tipo::Doble},
                                  {QStringLiteral("ALTA"), Tipo::Fecha},
                                  {QStringLiteral("NOTAS"), Tipo::Memo}},
                                 {}};
    const QString largo = QString(2500, u'ñ') + QStringLiteral(" fin");  // 5 KB in UCS-2: two long-value rows
    for (int i = 0; i < 400; ++i) {
        const bool nulos = i % 37 == 5;
        const QString saldo = QStringLiteral("%1%2.%3")
                                  .arg(i % 2 ? "-" : "")
                                  .arg(qint64(i) * 987654321)
                                  .arg(i % 10000, 4, 10, QChar(u'0'));
        clientes.filas.append(
            {QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')),
             nulos ? QVariant() : QVariant(QStringLiteral("Müller & Cía %1 €").arg(i)), i % 3 == 0,
             nulos ? QVariant() : QVariant(qlonglong(i) * 5000003 - 1000000000), nulos ? QVariant() : QVariant(i - 200),
             nulos ? QVariant() : QVariant(saldo), nulos ? QVariant() : QVariant(i / 3.0 - 7.1),
             nulos ? QVariant()
                   : QVariant(QDateTime(QDate(1995, 2, 28).addDays(i * 23), QTime(i % 24, i % 60, (i * 7) % 60))),
             i % 100 == 1 ? QVariant(largo)
             : i % 4      ? QVariant()
                          : QVariant(QStringLiteral("nota\n%1").arg(i))});
    }
    const escritor_mdb::Tabla vacia{QStringLiteral("VACIA"), {{QStringLiteral("X"), Tipo::Texto}}, {}};
    const escritor_mdb::Tabla fijas{
        QStringLiteral("Fijas"),
        {{QStringLiteral("A"), Tipo::Largo}, {QStringLiteral("B"), Tipo::SiNo}},
        {{qlonglong(-2147483647 - 1), false}, {QVariant(), true}, {qlonglong(2147483647), true}}};
    const QString ruta = tmp_.filePath("escrito.mdb");
    escritor_mdb::escribe(ruta, {clientes, vacia, fijas});
    ASSERT_GT(QFileInfo(ruta).size(), 8 * 4096);  // the rows take several data pages

    BaseAccess b(ruta);
    EXPECT_EQ(b.tablas(), (QStringList{"CLIENTES", "VACIA", "Fijas"}));
    const auto columnas = b.columnas("CLIENTES");
    QStringList tipos;
    for (const auto& c : columnas)
        tipos << c.nombre + ":" + c.tipo;
    EXPECT_EQ(tipos,
              (QStringList{"CODIGO:Text", "NOMBRE:Text", "ACTIVO:Boolean", "NUMERO:Long Integer", "ORDEN:Integer",
                           "SALDO:Currency", "TASA:Double", "ALTA:DateTime", "NOTAS:Memo/Hyperlink"}));

    const auto leidas = b.filas("CLIENTES");
    ASSERT_EQ(leidas.size(), clientes.filas.size());
    for (int i = 0; i < leidas.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& escrita = clientes.filas[i];
        const auto& leida = leidas[i];
        ASSERT_EQ(leida.size(), escrita.size());
        for (int c : {0, 1, 8})
            EXPECT_EQ(leida[c], escrita[c]) << c;
        EXPECT_EQ(leida[2], QVariant(escrita[2].toBool()));
        EXPECT_EQ(leida[3], escrita[3].isValid() ? QVariant(escrita[3].toLongLong()) : QVariant());
        EXPECT_EQ(leida[4], escrita[4].isValid() ? QVariant(escrita[4].toLongLong()) : QVariant());
        // Currency comes back as decimal text: the same amount to the ten-thousandth.
        EXPECT_EQ(leida[5].isValid(), escrita[5].isValid());
        if (escrita[5].isValid()) {
            EXPECT_EQ(escritor_mdb::detalle::diezmilesimas(leida[5].toString()),
                      escritor_mdb::detalle::diezmilesimas(escrita[5].toString()))
                << leida[5].toString().toStdString();
        }
        // mdbtools prints a double to 16 significant digits: every amount with up to 15 comes back exact.
        EXPECT_EQ(leida[6], escrita[6].isValid() ? QVariant(QString::number(escrita[6].toDouble(), 'g', 16).toDouble())
                                                 : QVariant());
        EXPECT_EQ(leida[7], escrita[7]);
    }
    EXPECT_TRUE(b.filas("VACIA").isEmpty());
    const auto f = b.filas("FIJAS");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], (QVector<QVariant>{qlonglong(-2147483647 - 1), false}));
    EXPECT_EQ(f[1], (QVector<QVariant>{QVariant(), true}));
    EXPECT_EQ(f[2], (QVector<QVariant>{qlonglong(2147483647), true}));
}

// The helper's answer as it writes it: a kind byte, numbers 32-bit little-endian, texts with their length.
class Respuesta {
public:
    Respuesta& tipo(char t)
    {
        datos.append(t);
        return *this;
    }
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
    Respuesta& datosCrudos(const QByteArray& b)
    {
        datos.append(b);
        return *this;
    }
    QByteArray datos;
};

// Rows as the program gets them from the helper: each value converted by its column's type, and a row
// that does not match its columns refused. A stand-in answers, so that malformed answers can be tried.
TEST_F(FicherosAccess, FilasDelLectorConvertidasPorTipo)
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
    const QString guion =
        fichero("lector.sh", QStringLiteral("#!/bin/sh\ncase \"$2\" in tablas) cat '%1';; *) cat '%2';; esac\n")
                                 .arg(tablas, respuestaFilas)
                                 .toUtf8());
    QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    limitesLectorAccess().programa = guion;

    BaseAccess b(mdb);
    EXPECT_EQ(b.tablas(), QStringList{"CLIENTES"});
    const auto leidas = b.filas("CLIENTES");
    ASSERT_EQ(leidas.size(), 3);
    const QVector<QVariant> esperada{true,
                                     qlonglong(-42),
                                     1234.5,
                                     QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)),
                                     QStringLiteral("Müller & Cía"),
                                     QByteArray("\0\1\2", 3),
                                     QStringLiteral("1234.5678")};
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

    struct Caso {
        const char* nombre;
        QByteArray respuesta;
    };
    const Caso malas[] = {
        {"fila más corta",
         Respuesta().columna("A", "Text", 0x0a).columna("B", "Text", 0x0a).fila({"x"}).tipo('F').datos},
        {"marca de valor",
         Respuesta().columna("A", "Text", 0x0a).tipo('R').numero(1).datosCrudos("\x07").tipo('F').datos},
        {"columna tras filas",
         Respuesta().columna("A", "Text", 0x0a).fila({"x"}).columna("B", "Text", 0x0a).tipo('F').datos},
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
TEST_F(FicherosAccess, LectorQueFallaDaErrorClaro)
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
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(c.motivo)))
                << e.error().descripcion.toStdString();
        }
    }
    limitesLectorAccess().programa = tmp_.filePath("no_existe");
    EXPECT_EQ(numeroError(mdb), errores::kFicheroNoEncontrado);
    limitesLectorAccess() = {};
}

}  // namespace
