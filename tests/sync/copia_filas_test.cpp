#include "sync/copia_filas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "sync/dos_servidores.h"

#include <QByteArray>

namespace {

class CopiaFilas : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        enAmbas(QStringLiteral("DELETE FROM PRO_FICHEROS"));
    }

    static QVector<QVariant> fichero(int proyecto, int id)
    {
        const Recordset r = G_Conexion.consulta(
            QStringLiteral(
                "SELECT NOMBRE, FICHERO, USUARIO, FEULTMOD FROM PRO_FICHEROS WHERE ID_PROYECTO = ? AND ID = ?"),
            {proyecto, id});
        if (r.Eof())
            return {};
        return {r.Fields(0), r.Fields(1), r.Fields(2), r.Fields(3)};
    }
};

// Every value arrives as it left: the separators of the load format, backslashes, line breaks, NULL, bytes
// that are not text; only the selected rows go, and the replacement keeps the other rows. (The author and
// time of a stored file are the loading session's: the table's trigger sets them on every insert.)
TEST_F(CopiaFilas, ValoresIntactosYSoloLasFilasElegidas)
{
    QByteArray binario;
    for (int i = 0; i < 256; ++i)
        binario.append(static_cast<char>(i));
    binario += binario;
    const QString raro = QStringLiteral("a\tb|c\\d\ne\r\nf'g\"h\\N ñ€");
    const QString ins =
        QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, ?, ?)");
    admin2().ejecuta(ins, {1, 70, raro, binario});
    admin2().ejecuta(ins, {2, 70, QVariant(), QByteArray("\\N\t")});
    admin2().ejecuta(ins, {3, 71, QStringLiteral("otro proyecto"), QVariant()});
    G_Conexion.ejecuta(ins, {1, 70, QStringLiteral("viejo"), QVariant()});
    G_Conexion.ejecuta(ins, {9, 72, QStringLiteral("queda"), QVariant()});

    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    {
        Transaccion t(local);
        EXPECT_EQ(sinc::reemplazaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70}),
                  2);
        t.commit();
    }

    const QVector<QVariant> uno = fichero(70, 1);
    ASSERT_EQ(uno.size(), 4);
    EXPECT_EQ(uno[0].toString(), raro);
    EXPECT_EQ(uno[1].toByteArray(), binario);
    const QVector<QVariant> dos = fichero(70, 2);
    ASSERT_EQ(dos.size(), 4);
    EXPECT_TRUE(dos[0].isNull());
    EXPECT_EQ(dos[1].toByteArray(), QByteArray("\\N\t"));
    EXPECT_TRUE(fichero(71, 3).isEmpty());
    EXPECT_EQ(fichero(72, 9).value(0).toString(), QStringLiteral("queda"));
}

// The window's per-table bar: the origin's count of the selected rows first, the rows moved every few
// thousand, and the end, which the bar's hiding waits for.
TEST_F(CopiaFilas, AvanceContadoEnElOrigen)
{
    admin2().ejecuta(
        QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE) SELECT seq, 70, CONCAT('f', "
                       "seq) FROM seq_1_to_5000"));
    admin2().ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE) VALUES (1, 71, 'otro')"));
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    struct Aviso {
        QString tabla;
        long long filas, total;
        bool operator==(const Aviso&) const = default;
    };
    std::vector<Aviso> avisos;
    ctx.avanceFilas = [&](const QString& tabla, long long filas, long long total) {
        avisos.push_back({tabla, filas, total});
    };
    {
        Transaccion t(local);
        EXPECT_EQ(sinc::copiaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70}), 5000);
        t.commit();
    }
    const QString tabla = QStringLiteral("PRO_FICHEROS");
    EXPECT_EQ(avisos, (std::vector<Aviso>{{tabla, 0, 5000}, {tabla, 4096, 5000}, {tabla, 5000, -1}}));
}

// A table whose columns differ between the databases is refused by name before the destination loses a
// row; the same columns in another order copy by name.
TEST_F(CopiaFilas, ColumnasDistintasSeRechazanPorNombre)
{
    const QString ins = QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE) VALUES (?, 70, ?)");
    admin2().ejecuta(ins, {1, QStringLiteral("del servidor")});
    G_Conexion.ejecuta(ins, {1, QStringLiteral("local")});
    esquema::Ejecuta_En_Su_Lugar(admin2(), QStringLiteral("ALTER TABLE PRO_FICHEROS ADD COLUMN NOTA_PRUEBA INT NULL"));
    Conexion servidor = conectaSinc();
    Conexion local = conectaLocal();
    sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
    try {
        Transaccion t(local);
        sinc::reemplazaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70});
        t.commit();
        ADD_FAILURE() << "la copia debía rechazarse";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("PRO_FICHEROS")))
            << e.error().descripcion.toStdString();
        EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("NOTA_PRUEBA")))
            << e.error().descripcion.toStdString();
    }
    EXPECT_EQ(fichero(70, 1).value(0).toString(), QStringLiteral("local"));

    // The same columns in another order: NOMBRE moved to the front on the server.
    esquema::Ejecuta_En_Su_Lugar(admin2(), QStringLiteral("ALTER TABLE PRO_FICHEROS DROP COLUMN NOTA_PRUEBA"));
    esquema::Ejecuta_En_Su_Lugar(
        admin2(), QStringLiteral("ALTER TABLE PRO_FICHEROS MODIFY COLUMN NOMBRE VARCHAR(255) NULL FIRST"));
    {
        Transaccion t(local);
        sinc::reemplazaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70});
        t.commit();
    }
    esquema::Ejecuta_En_Su_Lugar(
        admin2(), QStringLiteral("ALTER TABLE PRO_FICHEROS MODIFY COLUMN NOMBRE VARCHAR(255) NULL AFTER ID_PROYECTO"));
    const QVector<QVariant> f = fichero(70, 1);
    EXPECT_EQ(f.value(0).toString(), QStringLiteral("del servidor"));
}

// A destination whose table has columns after all of the origin's (a newer layout there) takes the rows
// with those columns at their default; a column of its own anywhere else is a different table, refused
// before a row is lost; a column added after the origin's that cannot be left out fails the copy whole.
TEST_F(CopiaFilas, ColumnaFinalDelDestinoTomaSuValorPorDefecto)
{
    struct Caso {
        const char* columna;  // added on this machine's table
        bool copiada;
        const char* nota;  // the new column's value on the row copied
    };
    const Caso casos[] = {{"NOTA_PRUEBA INT NOT NULL DEFAULT 7", true, "7"},
                          {"NOTA_PRUEBA VARCHAR(10) NULL", true, ""},
                          {"NOTA_PRUEBA INT NULL FIRST", false, nullptr},
                          {"NOTA_PRUEBA INT NULL AFTER ID_PROYECTO", false, nullptr},
                          {"NOTA_PRUEBA INT NOT NULL", false, nullptr}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.columna);
        enAmbas(QStringLiteral("DELETE FROM PRO_FICHEROS"));
        const QString ins = QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE) VALUES (?, 70, ?)");
        G_Conexion.ejecuta(ins, {1, QStringLiteral("local")});
        admin2().ejecuta(ins, {1, QStringLiteral("del servidor")});
        esquema::Ejecuta_En_Su_Lugar(G_Conexion, QStringLiteral("ALTER TABLE PRO_FICHEROS ADD COLUMN ") +
                                                     QLatin1String(caso.columna));
        struct Quita {
            ~Quita()
            {
                esquema::Ejecuta_En_Su_Lugar(G_Conexion,
                                             QStringLiteral("ALTER TABLE PRO_FICHEROS DROP COLUMN NOTA_PRUEBA"));
            }
        } quita;
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
        bool hecha = false;
        try {
            Transaccion t(local);
            sinc::reemplazaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70});
            t.commit();
            hecha = true;
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.error().descripcion.contains(QStringLiteral("PRO_FICHEROS")) ||
                        e.error().descripcion.contains(QStringLiteral("NOTA_PRUEBA")))
                << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(hecha, caso.copiada);
        const Recordset r = G_Conexion.consulta(
            QStringLiteral("SELECT NOMBRE, NOTA_PRUEBA FROM PRO_FICHEROS WHERE ID_PROYECTO = 70 AND ID = 1"));
        ASSERT_FALSE(r.Eof());
        EXPECT_EQ(r.Fields(0).toString(), caso.copiada ? QStringLiteral("del servidor") : QStringLiteral("local"));
        if (caso.copiada) {
            EXPECT_EQ(r.Fields(1).toString(), QLatin1String(caso.nota));
        }
    }
}

// Who saved a row last is the destination server's own to write: the origin's value never travels, and a
// side whose table lacks the column (the server's newer layout, a laptop's older one) copies all the same.
TEST_F(CopiaFilas, QuienGraboNoViajaEnLaCopia)
{
    for (const bool enAmbosLados : {false, true}) {
        SCOPED_TRACE(enAmbosLados ? "en los dos lados" : "solo en el origen");
        enAmbas(QStringLiteral("DELETE FROM PRO_FICHEROS"));
        const QString columna = QStringLiteral("ALTER TABLE PRO_FICHEROS ADD COLUMN GRABADO_POR VARCHAR(80) NULL");
        esquema::Ejecuta_En_Su_Lugar(admin2(), columna);
        if (enAmbosLados)
            esquema::Ejecuta_En_Su_Lugar(G_Conexion, columna);
        struct Quita {
            bool local;
            ~Quita()
            {
                const QString sql = QStringLiteral("ALTER TABLE PRO_FICHEROS DROP COLUMN GRABADO_POR");
                esquema::Ejecuta_En_Su_Lugar(admin2(), sql);
                if (local)
                    esquema::Ejecuta_En_Su_Lugar(G_Conexion, sql);
            }
        } quita{enAmbosLados};
        admin2().ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, GRABADO_POR) VALUES "
                                        "(1, 70, 'del servidor', 'PRUTEVA')"));
        Conexion servidor = conectaSinc();
        Conexion local = conectaLocal();
        sinc::Contexto ctx{&servidor, &local, 70, true, QStringLiteral("ANA")};
        {
            Transaccion t(local);
            EXPECT_EQ(
                sinc::reemplazaFilas(ctx, QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = ?"), {70}), 1);
            t.commit();
        }
        EXPECT_EQ(fichero(70, 1).value(0).toString(), QStringLiteral("del servidor"));
        if (enAmbosLados) {
            EXPECT_TRUE(G_Conexion.consulta(QStringLiteral("SELECT GRABADO_POR FROM PRO_FICHEROS WHERE ID = 1"))
                            .Fields(0)
                            .isNull());
        }
    }
}

}  // namespace

