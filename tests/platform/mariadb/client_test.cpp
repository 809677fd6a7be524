#include "platform/mariadb/client.h"

#include "support/db/base_prueba.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTime>

#include <cstring>
#include <optional>
#include <vector>

namespace {

class Cliente : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        c_.open(parametrosServidor(nombreBase()));
        c_.execute(
            "CREATE TEMPORARY TABLE VALORES (ID INT PRIMARY KEY, IMPORTE DECIMAL(18,2), TEXTO LONGTEXT, "
            "FECHA DATE, MOMENTO DATETIME, HORA TIME, DATOS LONGBLOB, REAL_ DOUBLE)");
    }
    mariadb::Connection c_;
};

TEST_F(Cliente, LosValoresVuelvenComoSeEscribieron)
{
    const QString largo = QString(300000, QChar(u'ñ')) + "fin";
    struct Caso {
        QVariant valor;
        const char* columna;
        QVariant esperado;  // invalid: the value itself
    };
    const Caso casos[] = {
        {QStringLiteral("9999999999999999.99"), "IMPORTE", {}},
        {QStringLiteral("-9999999999999999.99"), "IMPORTE", {}},
        {QStringLiteral("0.01"), "IMPORTE", {}},
        {QVariant(), "IMPORTE", {}},
        {QStringLiteral("o'clock \\ \"x\" ' OR '1'='1"), "TEXTO", {}},
        {QString("a") + QChar(0) + "b\\0", "TEXTO", {}},
        {largo, "TEXTO", {}},
        {QStringLiteral("?"), "TEXTO", {}},
        {QDate(2024, 2, 29), "FECHA", {}},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), "MOMENTO", {}},
        {QTime(7, 5, 3), "HORA", {}},
        {QByteArray("\0\x01'\\\"\xff", 6), "DATOS", {}},
        {0.1, "REAL_", {}},
    };
    int id = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.columna) + " " + caso.valor.toString().left(40).toStdString());
        ++id;
        EXPECT_EQ(c_.execute(QStringLiteral("INSERT INTO VALORES (ID, %1) VALUES (?, ?)").arg(caso.columna),
                             {id, caso.valor}),
                  1);
        const mariadb::Result r =
            c_.query(QStringLiteral("SELECT %1, '?' FROM VALORES WHERE ID = ?").arg(caso.columna), {id});
        ASSERT_EQ(r.rowCount(), 1u);
        EXPECT_EQ(r.value(0, 0), caso.valor);
        EXPECT_EQ(r.value(0, 0).typeId(), caso.valor.typeId());
        EXPECT_EQ(r.value(0, 1), QStringLiteral("?"));  // a marker inside quotes is no parameter
    }
    const mariadb::Result tipos = c_.query("SELECT COUNT(*), CAST(1 AS DATE), DATE('0000-00-00')");
    EXPECT_EQ(tipos.value(0, 0).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(tipos.value(0, 2).isValid());  // the zero date reads as NULL
}

TEST_F(Cliente, FechasYHorasSeLeenComoLasDaElServidor)
{
    // Calendar edges (leap days, the first and last years), fractions of a second, and what is no date
    // or no time of day (a zero month, TIME past a day or negative), which reads as NULL.
    struct Caso {
        const char* expresion;
        QVariant esperado;
    };
    const Caso casos[] = {
        {"DATE '2000-02-29'", QDate(2000, 2, 29)},
        {"DATE '1900-02-28'", QDate(1900, 2, 28)},
        {"DATE '2024-03-01'", QDate(2024, 3, 1)},
        {"DATE '0001-01-01'", QDate(1, 1, 1)},
        {"DATE '9999-12-31'", QDate(9999, 12, 31)},
        {"CAST('2024-00-10' AS DATE)", QVariant()},
        {"TIMESTAMP '2024-03-31 02:30:00.123456'", QDateTime(QDate(2024, 3, 31), QTime(2, 30, 0, 123))},
        {"TIMESTAMP '1999-12-31 23:59:59'", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {"CAST('23:59:59.5' AS TIME(1))", QTime(23, 59, 59, 500)},
        {"CAST('00:00:00' AS TIME)", QTime(0, 0)},
        {"CAST('838:59:59' AS TIME)", QVariant()},
        {"CAST('-01:00:00' AS TIME)", QVariant()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.expresion);
        const QVariant leido = c_.query(QStringLiteral("SELECT ") + caso.expresion).value(0, 0);
        EXPECT_EQ(leido, caso.esperado);
        EXPECT_EQ(leido.isValid(), caso.esperado.isValid());
    }
}

TEST_F(Cliente, MarcadoresYParametrosDebenCuadrar)
{
    EXPECT_THROW(c_.execute("SELECT ?, ?", {1}), mariadb::Error);
    EXPECT_THROW(c_.execute("SELECT ?", {1, 2}), mariadb::Error);
    // Comments and quoted names are not scanned for markers.
    EXPECT_EQ(c_.query("SELECT ? /* ? */, `?` FROM (SELECT 5 AS `?`) t -- ?\n", {4}).value(0, 1), QVariant(5LL));
}

TEST_F(Cliente, SinEscapesDeBarraLosLiteralesYParametrosSiguenEnteros)
{
    // A session whose SQL mode takes the backslash as a plain character: a literal ending in one closes
    // there, the marker after it is a parameter, and a value with quotes and backslashes arrives intact.
    c_.execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    const QString valor = QStringLiteral("C:\\dir\\' OR '1'='1 \\");
    const mariadb::Result r = c_.query("SELECT 'C:\\', ?, '?'", {valor});
    EXPECT_EQ(r.value(0, 0), QStringLiteral("C:\\"));
    EXPECT_EQ(r.value(0, 1), valor);
    EXPECT_EQ(r.value(0, 2), QStringLiteral("?"));
}

TEST_F(Cliente, UnBlobDe50MBVuelveIgual)
{
    QByteArray blob(50 * 1024 * 1024, Qt::Uninitialized);
    auto* g = QRandomGenerator::global();
    for (qsizetype i = 0; i < blob.size(); i += 4) {
        const quint32 v = g->generate();
        std::memcpy(blob.data() + i, &v, 4);
    }
    c_.execute("INSERT INTO VALORES (ID, DATOS) VALUES (1, ?)", {blob});
    const mariadb::Result r = c_.query("SELECT DATOS FROM VALORES WHERE ID = 1");
    const QByteArray leido = r.value(0, 0).toByteArray();
    EXPECT_EQ(leido.size(), blob.size());
    EXPECT_TRUE(leido == blob);
    // Streamed, over the binary protocol: a row of several packets, with values before and after the blob.
    int filas = 0;
    c_.stream("SELECT ID, DATOS, 'fin' FROM VALORES WHERE ID = 1", {}, 10, [&](const mariadb::Result& b) {
        filas += static_cast<int>(b.rowCount());
        EXPECT_EQ(b.value(0, 0), QVariant(1LL));
        EXPECT_TRUE(b.value(0, 1).toByteArray() == blob);
        EXPECT_EQ(b.value(0, 2), QVariant(QStringLiteral("fin")));
        return true;
    });
    EXPECT_EQ(filas, 1);
}

TEST_F(Cliente, ElFlujoEntregaBloquesYNadaSePierde)
{
    // A statement on the same connection in the middle of the first block reads the rest ahead; the
    // blocks that follow are cut from it, still at most a block each, with every value in its place.
    for (const bool sentencia : {false, true}) {
        SCOPED_TRACE(sentencia ? "con una sentencia en medio" : "solo lectura");
        long long filas = 0, suma = 0, bloques = 0, malos = 0;
        mariadb::Result primero;  // a copy the reader keeps: the blocks refilled after it leave it as it was
        const long long n =
            c_.stream("SELECT seq, CONCAT('v', seq) FROM seq_1_to_25000", {}, 1000, [&](const mariadb::Result& b) {
                EXPECT_LE(b.rowCount(), 1000u);
                if (bloques == 0)
                    primero = b;
                if (sentencia && bloques == 0) {
                    EXPECT_EQ(c_.query("SELECT 7").value(0, 0), QVariant(7LL));
                }
                ++bloques;
                for (size_t i = 0; i < b.rowCount(); ++i) {
                    suma += b.data[0].intAt(i);
                    malos += b.value(i, 1) != QVariant("v" + QString::number(b.data[0].intAt(i)));
                }
                filas += static_cast<long long>(b.rowCount());
                return true;
            });
        EXPECT_EQ(n, 25000);
        EXPECT_EQ(filas, 25000);
        EXPECT_EQ(bloques, 25);
        EXPECT_EQ(suma, 25000LL * 25001 / 2);
        EXPECT_EQ(malos, 0);
        ASSERT_EQ(primero.rowCount(), 1000u);
        EXPECT_EQ(primero.value(0, 0), QVariant(1LL));
        EXPECT_EQ(primero.value(999, 1), QVariant("v1000"));
    }

    // Stopping early leaves the connection usable, also while the next block is being read ahead (blocks
    // of 1000 rows); an empty result still names its columns.
    for (const size_t filasPorBloque : {size_t(100), size_t(1000)}) {
        c_.stream("SELECT seq FROM seq_1_to_25000", {}, filasPorBloque, [](const mariadb::Result&) { return false; });
        EXPECT_EQ(c_.query("SELECT 8").value(0, 0), QVariant(8LL));
    }
    int llamadas = 0;
    c_.stream("SELECT ID AS UNO FROM VALORES WHERE ID < 0", {}, 10, [&](const mariadb::Result& b) {
        ++llamadas;
        EXPECT_EQ(b.columns.at(0).name, "UNO");
        return true;
    });
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(c_.query("SELECT 7").value(0, 0), QVariant(7LL));
}

// The column store narrows what fits: integers past 32 bits, the first NULL of a column and text past a
// megabyte all arrive late in the result, and every value still reads as the server sent it, whether the
// result is read whole, streamed in blocks, or streamed with a statement run in between (the rest then
// read ahead and cut into blocks).
TEST_F(Cliente, ValoresQueCrecenTardeSeLeenIgual)
{
    const QString sql =
        "SELECT seq, IF(seq > 60000, seq * 100000, seq), IF(seq % 50000 = 0, NULL, -seq), "
        "CONCAT(REPEAT('x', seq % 40), seq), IF(seq = 70000, DATE '2024-02-29', NULL), "
        "IF(seq < 69999, 2024, 3000000000), IF(seq < 69999, '', 'z') "
        "FROM seq_1_to_70000";
    const auto compruebaFila = [](const mariadb::Result& b, size_t i, long long& malos) {
        const long long n = b.data[0].intAt(i);
        malos += b.data[1].intAt(i) != (n > 60000 ? n * 100000 : n);
        malos += b.value(i, 2) != (n % 50000 == 0 ? QVariant() : QVariant(-n));
        qsizetype largo = 0;
        const char* p = b.data[3].bytesAt(i, largo);
        malos += QByteArray(p, largo) != QByteArray(int(n % 40), 'x') + QByteArray::number(n);
        malos += b.value(i, 4) != (n == 70000 ? QVariant(QDate(2024, 2, 29)) : QVariant());
        // one value for every row but the last two: kept once, then spread to one per row
        malos += b.data[5].intAt(i) != (n < 69999 ? 2024 : 3000000000LL);
        malos += b.value(i, 6) != QVariant(n < 69999 ? QString() : QStringLiteral("z"));
    };
    struct Caso {
        const char* nombre;
        size_t filasPorBloque;  // 0: the whole result at once
        bool sentenciaEnMedio;
    };
    for (const Caso caso :
         {Caso{"entero", 0, false}, Caso{"en bloques", 4096, false}, Caso{"leido por delante", 4096, true}}) {
        SCOPED_TRACE(caso.nombre);
        long long filas = 0, malos = 0;
        if (caso.filasPorBloque == 0) {
            const mariadb::Result r = c_.query(sql);
            mariadb::Result copia = r;
            copia.data[2].appendNull();  // a change to the copy leaves the original as it was
            for (size_t i = 0; i < r.rowCount(); ++i)
                compruebaFila(r, i, malos);
            filas = static_cast<long long>(r.rowCount());
            EXPECT_EQ(copia.data[2].size(), r.rowCount() + 1);
        } else {
            bool primero = true;
            c_.stream(sql, {}, caso.filasPorBloque, [&](const mariadb::Result& b) {
                if (caso.sentenciaEnMedio && std::exchange(primero, false)) {
                    EXPECT_EQ(c_.query("SELECT 7").value(0, 0), QVariant(7LL));
                }
                for (size_t i = 0; i < b.rowCount(); ++i)
                    compruebaFila(b, i, malos);
                filas += static_cast<long long>(b.rowCount());
                return true;
            });
        }
        EXPECT_EQ(filas, 70000);
        EXPECT_EQ(malos, 0);
    }
}

TEST_F(Cliente, UnaConexionCortadaEnMedioDelFlujoEsUnErrorDeConexionPerdida)
{
    mariadb::Connection otra;
    otra.open(parametrosServidor(nombreBase()));
    const long long id = c_.connectionId();
    long long vistas = 0;
    try {
        c_.stream("SELECT seq, REPEAT('x', 200) FROM seq_1_to_2000000", {}, 1000, [&](const mariadb::Result& b) {
            if (vistas == 0)
                otra.execute("KILL CONNECTION " + QString::number(id));
            vistas += static_cast<long long>(b.rowCount());
            return true;
        });
        FAIL() << "a result cut short was reported complete after " << vistas << " rows";
    } catch (const mariadb::Error& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
        EXPECT_TRUE(mariadb::isConnectionLost(e.native()));
    }
    EXPECT_LT(vistas, 2000000);
    EXPECT_TRUE(c_.isDead());
}

TEST_F(Cliente, LaCargaDesdeMemoriaEscapaLosSeparadores)
{
    const QVariant valores[] = {QStringLiteral("tab\there"),
                                QStringLiteral("línea\nnueva\r"),
                                QStringLiteral("\\N"),
                                QString("nul") + QChar(0),
                                QVariant(),
                                QStringLiteral("")};
    QByteArray datos;
    int id = 0;
    for (const auto& v : valores) {
        datos += QByteArray::number(++id) + '\t';
        mariadb::appendLoadField(datos, v);
        datos += '\n';
    }
    qsizetype pos = 0;
    const mariadb::LoadResult r = c_.loadLocal(
        "LOAD DATA LOCAL INFILE 'x' INTO TABLE VALORES CHARACTER SET utf8mb4 (ID, TEXTO)", [&](QByteArray& trozo) {
            trozo = datos.mid(pos, 3);  // small pieces, cut inside fields and escapes
            pos += trozo.size();
        });
    EXPECT_EQ(r.rows, id);
    EXPECT_EQ(r.warningCount, 0u);
    const mariadb::Result leido = c_.query("SELECT TEXTO FROM VALORES ORDER BY ID");
    ASSERT_EQ(leido.rowCount(), std::size(valores));
    for (size_t i = 0; i < std::size(valores); ++i)
        EXPECT_EQ(leido.value(i, 0), valores[i]) << i;
}

TEST_F(Cliente, SinCargaEnCursoElServidorNoPuedePedirUnFicheroLocal)
{
    EXPECT_THROW(c_.execute("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE VALORES (ID)"), mariadb::Error);
    EXPECT_EQ(c_.query("SELECT COUNT(*) FROM VALORES").value(0, 0), QVariant(0LL));
}

}  // namespace

namespace {

// Amounts are kept as whole units only while every one reads back as the very text the server sent;
// the first that would not turns the column into text, and nothing read before or after changes.
// "This machine" is what a host resolves to, never how it is written: a name that begins like a loopback
// address may be any machine's, and the machine's own address on the network is reached like another's.
TEST(EstaMaquina, SeDecidePorLoQueResuelveElNombre)
{
    struct Caso {
        QString host;
        QString socket;
        bool local;
    };
    QVector<Caso> casos{
        {{}, "/tmp/mysqld.sock", true},
        {"localhost", {}, true},
        {{}, {}, true},
        {"127.0.0.1", {}, true},
        {"127.0.0.2", {}, true},
        {"::1", {}, true},
        {"127.0.0.1.velmo.invalid", {}, false},
        {"127.velmo.invalid", {}, false},
        {"192.0.2.10", {}, false},
        {"fd00::99", {}, false},
    };
    const QString propia = qEnvironmentVariable("VELMO_TEST_DIRECCION_LOCAL");
    if (!propia.isEmpty())
        casos.push_back({propia, {}, false});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.host.toStdString() + " " + c.socket.toStdString());
        mariadb::ConnectParams p;
        p.host = c.host;
        p.socket = c.socket;
        EXPECT_EQ(mariadb::onThisMachine(p), c.local);
    }
}

TEST(AlmacenDecimal, CadaImporteVuelveComoLlegoEnUnidadesOEnTexto)
{
    struct Caso {
        const char* nombre;
        std::vector<const char*> valores;  // nullptr: NULL
        bool enUnidades;
    };
    const std::vector<Caso> casos = {
        {"céntimos", {"0.00", "-0.50", "1234.56", nullptr, "-9999999999999999.99", "9999999999999999.99"}, true},
        {"sin decimales", {"7", "-120", "0"}, true},
        {"solo nulos", {nullptr, nullptr}, true},
        {"nulos primero", {nullptr, "12.30", nullptr}, true},
        {"más de 18 cifras", {"1.00", "12345678901234567.89", "-3.10"}, false},
        {"otra escala en medio", {"1.50", "2.5", nullptr, "3.75"}, false},
        {"cero negativo", {"0.10", "-0.00"}, false},
        {"ceros a la izquierda", {"5.00", "05.00"}, false},
        {"punto sin decimales", {"5.", "6."}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        mariadb::ColumnData d(mariadb::Kind::Decimal);
        for (const char* v : caso.valores)
            v ? d.appendText(v, static_cast<unsigned long>(std::strlen(v))) : d.appendNull();
        ASSERT_EQ(d.size(), caso.valores.size());
        EXPECT_EQ(d.decimalInUnits(), caso.enUnidades);
        for (size_t i = 0; i < caso.valores.size(); ++i) {
            const char* v = caso.valores[i];
            EXPECT_EQ(d.isNull(i), v == nullptr);
            EXPECT_EQ(d.value(i), v ? QVariant(QString::fromLatin1(v)) : QVariant());
            if (v && !caso.enUnidades) {
                qsizetype n = 0;
                const char* p = d.bytesAt(i, n);
                EXPECT_EQ(QByteArray(p, n), QByteArray(v));
            }
        }
        // The same rows appended after those of a column in units of cents, and after a column as text.
        for (const char* delante : {"10.01", "1.000"}) {
            mariadb::ColumnData junta(mariadb::Kind::Decimal);
            junta.appendText(delante, static_cast<unsigned long>(std::strlen(delante)));
            junta.appendRange(d, 0, d.size());
            ASSERT_EQ(junta.size(), d.size() + 1);
            EXPECT_EQ(junta.value(0), QVariant(QString::fromLatin1(delante)));
            for (size_t i = 0; i < d.size(); ++i)
                EXPECT_EQ(junta.value(i + 1), d.value(i));
        }
    }
}

// Integer columns and text ends keep one value while every row has it, then one per row, 32 or 64 bits
// as the values need: every value reads back as appended, also after appending ranges of other columns.
TEST(AlmacenEnteros, UnValorRepetidoSeGuardaUnaVezYCadaFilaVuelveIgual)
{
    const qint64 grande = 5000000000LL;
    struct Caso {
        const char* nombre;
        std::vector<std::optional<qint64>> valores;  // nullopt: NULL
    };
    const std::vector<Caso> casos = {
        {"todos iguales", {7, 7, 7, 7}},
        {"iguales y luego otro", {2024, 2024, 2024, 2025}},
        {"iguales y luego uno de 64 bits", {-3, -3, grande, -3}},
        {"de 64 bits iguales y luego uno pequeño", {grande, grande, 1}},
        {"iguales y un nulo", {9, 9, std::nullopt, 9}},
        {"nulos primero", {std::nullopt, std::nullopt, 0, 0}},
        {"un solo valor", {0}},
    };
    const auto llena = [](const std::vector<std::optional<qint64>>& valores) {
        mariadb::ColumnData d(mariadb::Kind::Integer);
        for (const auto& v : valores)
            v ? d.appendInt(*v) : d.appendNull();
        return d;
    };
    const auto comprueba = [](const mariadb::ColumnData& d, const std::vector<std::optional<qint64>>& valores) {
        ASSERT_EQ(d.size(), valores.size());
        for (size_t i = 0; i < valores.size(); ++i) {
            EXPECT_EQ(d.isNull(i), !valores[i]) << i;
            EXPECT_EQ(d.value(i), valores[i] ? QVariant(qlonglong(*valores[i])) : QVariant()) << i;
        }
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const mariadb::ColumnData d = llena(caso.valores);
        comprueba(d, caso.valores);
        // after every other case's rows (one value, 32 bits or 64), in one range and row by row
        for (const Caso& delante : casos) {
            SCOPED_TRACE(delante.nombre);
            std::vector<std::optional<qint64>> todos = delante.valores;
            todos.insert(todos.end(), caso.valores.begin(), caso.valores.end());
            mariadb::ColumnData junta = llena(delante.valores);
            junta.appendRange(d, 0, d.size());
            comprueba(junta, todos);
            mariadb::ColumnData fila = llena(delante.valores);
            for (size_t i = 0; i < d.size(); ++i)
                fila.appendRange(d, i, i + 1);
            comprueba(fila, todos);
        }
        // emptied, the column takes other values
        mariadb::ColumnData otra = d;
        otra.clear();
        otra.appendInt(11);
        otra.appendInt(12);
        comprueba(otra, {11, 12});
    }
    // Texts: the ends stay the same while the texts are empty.
    mariadb::ColumnData t(mariadb::Kind::Text);
    for (const char* v : {"", "", "abc", "", "de"})
        t.appendText(v, static_cast<unsigned long>(std::strlen(v)));
    const QStringList esperados = {"", "", "abc", "", "de"};
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(t.value(i).toString(), esperados[i]) << i;
}

}  // namespace

namespace {

// Text built ahead reads as QString::fromUtf8 reads the bytes, malformed UTF-8 included; a column emptied
// and filled again builds its new values into the strings of the old ones only where no one holds them:
// a value handed out keeps its text.
TEST(AlmacenTexto, LoConstruidoEsLoQueDaFromUtf8YLoEntregadoNoCambia)
{
    const std::vector<QByteArray> textos = {
        "Asiento 1",
        "Ñandú € 𝄞 año",
        QByteArray("a\0b", 3),
        "\xEF\xBB\xBF"
        "con marca de orden",
        "en medio \xEF\xBB\xBF",
        "\xC3",                           // cut short
        "x\xE2\x82",                      // cut short
        "\xF0\x9D\x84",                   // cut short
        "\xC0\x80",                       // overlong
        "\xE0\x80\x80",                   // overlong
        "\xF0\x80\x80\x80",               // overlong
        "\xED\xA0\x80",                   // a surrogate
        "\xF4\x90\x80\x80",               // past U+10FFFF
        "\xF4\x8F\xBF\xBF \xEF\xBF\xBE",  // the last code point, a noncharacter
        "\x80 suelto",
        "\xFF\xFE",
        "\xC3\x28",
        "",
    };
    const auto llena = [](mariadb::ColumnData& d, const std::vector<QByteArray>& valores) {
        for (const QByteArray& v : valores)
            v == "NULL" ? d.appendNull() : d.appendBytes(v.constData(), v.size());
        d.buildStrings();
    };
    const auto comprueba = [](const mariadb::ColumnData& d, const std::vector<QByteArray>& valores) {
        ASSERT_EQ(d.size(), valores.size());
        for (size_t i = 0; i < valores.size(); ++i) {
            SCOPED_TRACE(valores[i].toHex().toStdString());
            if (valores[i] == "NULL") {
                EXPECT_FALSE(d.value(i).isValid());
                continue;
            }
            const QVariant v = d.value(i);
            ASSERT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), QString::fromUtf8(valores[i]));
        }
    };
    mariadb::ColumnData d(mariadb::Kind::Text);
    llena(d, textos);
    comprueba(d, textos);
    std::vector<QString> entregados;
    for (size_t i = 0; i < d.size(); i += 2)
        entregados.push_back(d.value(i).toString());
    // Emptied and filled again with longer, shorter and NULL values in other rows.
    std::vector<QByteArray> otros(textos.rbegin(), textos.rend());
    otros[1] = "NULL";
    otros[2] = QByteArray(5000, 'z');
    otros.push_back("una fila más");
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        d.clear();
        llena(d, vuelta % 2 ? textos : otros);
        comprueba(d, vuelta % 2 ? textos : otros);
        for (size_t k = 0; k < entregados.size(); ++k)
            EXPECT_EQ(entregados[k], QString::fromUtf8(textos[k * 2]));
    }

    // Decimals, in units and as text, built into the strings of the values before them.
    mariadb::ColumnData importes(mariadb::Kind::Decimal);
    for (const char* v : {"12.30", "-0.05", "1234567.89"})
        importes.appendText(v, static_cast<unsigned long>(std::strlen(v)));
    importes.buildStrings();
    const QString primero = importes.value(0).toString();
    importes.clear();
    for (const char* v : {"7.5", "99999999999999999999.1234", "-1"})
        importes.appendText(v, static_cast<unsigned long>(std::strlen(v)));
    importes.buildStrings();
    EXPECT_EQ(importes.value(0), QVariant(QStringLiteral("7.5")));
    EXPECT_EQ(importes.value(1), QVariant(QStringLiteral("99999999999999999999.1234")));
    EXPECT_EQ(importes.value(2), QVariant(QStringLiteral("-1")));
    EXPECT_EQ(primero, QStringLiteral("12.30"));
}

}  // namespace
