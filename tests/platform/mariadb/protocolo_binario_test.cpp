// A streamed read over the binary protocol stores the very values the text protocol stores.
#include "platform/mariadb/client.h"

#include "support/db/base_prueba.h"

#include <QRandomGenerator>

#include <cstring>

namespace {

class ProtocoloBinario : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        c_.open(parametrosServidor(nombreBase()));
    }

    // Every row of `sql` read through a cursor of the protocol asked for, in blocks of `filas` rows.
    mariadb::Result lee(const QString& sql, mariadb::Protocol protocolo, bool& binario, size_t filas = 1000)
    {
        const std::unique_ptr<mariadb::Cursor> cursor = c_.openCursor(sql, {}, protocolo);
        binario = cursor->binary();
        mariadb::Result todo, bloque;
        todo.columns = cursor->columns();
        for (const mariadb::Column& col : todo.columns)
            todo.data.emplace_back(col.kind);
        while (cursor->next(bloque, filas))
            for (size_t c = 0; c < todo.data.size(); ++c)
                todo.data[c].appendRange(bloque.data[c], 0, bloque.rowCount());
        return todo;
    }

    // Reads `sql` over both protocols and compares every value: kind, NULL, and the stored bits or bytes.
    void comparaProtocolos(const QString& sql, bool binarioEsperado)
    {
        bool binario = false, deTexto = true;
        const mariadb::Result t = lee(sql, mariadb::Protocol::Text, deTexto);
        const mariadb::Result b = lee(sql, mariadb::Protocol::Binary, binario, 2);
        EXPECT_FALSE(deTexto);
        EXPECT_EQ(binario, binarioEsperado);
        ASSERT_EQ(t.data.size(), b.data.size());
        ASSERT_EQ(t.rowCount(), b.rowCount());
        for (size_t c = 0; c < t.data.size(); ++c) {
            SCOPED_TRACE(t.columns[c].name.toStdString());
            const mariadb::ColumnData& x = t.data[c];
            const mariadb::ColumnData& y = b.data[c];
            ASSERT_EQ(x.kind(), y.kind());
            EXPECT_EQ(t.columns[c].size, b.columns[c].size);
            EXPECT_EQ(t.columns[c].decimals, b.columns[c].decimals);
            for (size_t f = 0; f < x.size(); ++f) {
                SCOPED_TRACE("fila " + std::to_string(f));
                ASSERT_EQ(x.isNull(f), y.isNull(f));
                if (x.isNull(f))
                    continue;
                switch (x.kind()) {
                    case mariadb::Kind::Integer:
                    case mariadb::Kind::Date:
                    case mariadb::Kind::DateTime:
                    case mariadb::Kind::Time:
                        EXPECT_EQ(x.intAt(f), y.intAt(f));
                        break;
                    case mariadb::Kind::Real: {
                        const double dx = x.realAt(f), dy = y.realAt(f);
                        EXPECT_EQ(std::memcmp(&dx, &dy, sizeof dx), 0) << dx << " / " << dy;
                        break;
                    }
                    case mariadb::Kind::Decimal:
                        ASSERT_EQ(x.decimalInUnits(), y.decimalInUnits());
                        if (x.decimalInUnits()) {
                            EXPECT_EQ(x.decimalScale(), y.decimalScale());
                            EXPECT_EQ(x.unitsAt(f), y.unitsAt(f));
                            break;
                        }
                        [[fallthrough]];
                    default: {
                        qsizetype nx = 0, ny = 0;
                        const char* px = x.bytesAt(f, nx);
                        const char* py = y.bytesAt(f, ny);
                        ASSERT_EQ(nx, ny);
                        EXPECT_EQ(std::memcmp(px, py, static_cast<size_t>(nx)), 0);
                    }
                }
                EXPECT_EQ(x.value(f), y.value(f));
            }
        }
    }

    mariadb::Connection c_;
};

TEST_F(ProtocoloBinario, CadaTipoSeLeeIgualQuePorTexto)
{
    // Per column type, the values to store (SQL literals), extremes and NULL among them; a row holds the
    // n-th value of each column, NULL where a column has fewer.
    struct Caso {
        const char* tipo;
        std::vector<const char*> valores;
    };
    const std::vector<Caso> casos = {
        {"INT", {"0", "-2147483648", "2147483647"}},
        {"INT UNSIGNED", {"4294967295", "0"}},
        {"BIGINT", {"-9223372036854775808", "9223372036854775807", "-1"}},
        {"BIGINT UNSIGNED", {"18446744073709551615", "9223372036854775808", "1"}},
        {"SMALLINT", {"-32768", "32767"}},
        {"SMALLINT UNSIGNED", {"65535"}},
        {"TINYINT", {"-128", "127", "1"}},
        {"TINYINT UNSIGNED", {"255"}},
        {"MEDIUMINT", {"-8388608", "8388607"}},
        {"YEAR", {"2024", "1901", "0"}},
        {"DECIMAL(18,2)", {"9999999999999999.99", "-9999999999999999.99", "0", "-0.01", "0.10"}},
        {"DECIMAL(65,30)",
         {"99999999999999999999999999999999999.999999999999999999999999999999", "-0.000000000000000000000000000001"}},
        {"DECIMAL(10,0)", {"-9999999999", "0"}},
        {"DECIMAL(5,4) UNSIGNED", {"9.9999", "0.0001"}},
        {"DOUBLE",
         {"0.1", "1e308", "-2.2250738585072014e-308", "1/3", "0.1e0 + 0.2e0", "4.9e-324", "-0e0",
          "123456789012345680"}},
        {"DATE", {"'2024-02-29'", "'0000-00-00'", "'0001-01-01'", "'9999-12-31'", "'2024-00-10'", "'2023-02-00'"}},
        {"DATETIME(6)",
         {"'2024-03-31 02:30:00.123456'", "'0000-00-00 00:00:00'", "'9999-12-31 23:59:59.999999'",
          "'2024-01-01 00:00:00.000999'"}},
        {"DATETIME", {"'1999-12-31 23:59:59'", "'2000-02-29 00:00:00'"}},
        {"TIMESTAMP NULL", {"'2024-01-01 00:00:01'", "'2038-01-19 03:14:07'"}},
        {"TIME", {"'-01:00:00'", "'838:59:59'", "'23:59:59'", "'00:00:00'", "'24:00:00'", "'-838:59:59'"}},
        {"TIME(3)", {"'12:00:00.5'", "'-00:00:00.001'", "'100:00:00.999'"}},
        {"CHAR(10)", {"'ñ  '", "''", "'          '"}},
        {"VARCHAR(255)", {"'año  '", "'€𝄞 😀'", "''", "' '"}},
        {"VARCHAR(255) CHARACTER SET latin1", {"'ñandú'"}},
        {"TEXT", {"REPEAT('€', 2000)", "'x\\0y'"}},
        {"LONGTEXT", {"REPEAT('ñ', 3000000)", "'corto'", "REPEAT('a€', 1500000)"}},
        {"LONGBLOB", {"RANDOM_BYTES(1024)", "REPEAT(0x00FF, 2500000)", "''"}},
        {"VARBINARY(16)", {"0x00", "0xFFFE00"}},
        {"BIT(1)", {"b'1'", "b'0'"}},
        {"BIT(8)", {"b'10101010'", "b'0'"}},
        {"BIT(64)", {"b'1111111111111111111111111111111111111111111111111111111111111111'"}},
        {"ENUM('a','ñ')", {"'ñ'", "'a'"}},
        {"SET('x','y')", {"'x,y'", "''"}},
    };
    QStringList columnas;
    size_t filas = 0;
    for (size_t i = 0; i < casos.size(); ++i) {
        columnas << QStringLiteral("C%1 %2").arg(i).arg(casos[i].tipo);
        filas = std::max(filas, casos[i].valores.size());
    }
    c_.execute("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION', SESSION time_zone = '+00:00'");
    c_.execute("CREATE TEMPORARY TABLE TIPOS (ID INT PRIMARY KEY, " + columnas.join(", ") + ")");
    for (size_t f = 0; f <= filas; ++f) {  // the last row is NULL in every column
        QStringList valores{QString::number(f)};
        for (const Caso& caso : casos)
            valores << (f < caso.valores.size() ? QString::fromUtf8(caso.valores[f]) : QStringLiteral("NULL"));
        c_.execute("INSERT INTO TIPOS VALUES (" + valores.join(", ") + ")");
    }
    ASSERT_EQ(c_.query("SELECT COUNT(*) FROM TIPOS WHERE C15 = '0000-00-00'").value(0, 0), QVariant(1LL))
        << "a zero date is stored as such, not refused";
    comparaProtocolos("SELECT * FROM TIPOS ORDER BY ID", true);
    // Values the server computes: sums, casts, literals and NULL of each kind.
    comparaProtocolos(
        "SELECT COUNT(*), SUM(C10), AVG(C10), MIN(C14), C0 * 2, -C0, C10 * 3, CAST(C0 AS CHAR), "
        "CONCAT(C22, '|'), 1.5, 2e0, DATE_ADD(C15, INTERVAL 1 DAY), TIMEDIFF(C19, '00:00:01'), "
        "CAST(NULL AS DATE), CAST(C16 AS DATE), CAST(C16 AS TIME(6)) FROM TIPOS GROUP BY ID ORDER BY ID",
        true);
}

TEST_F(ProtocoloBinario, LoQueNoSeLeeIgualOElServidorNoPreparaVaPorTexto)
{
    c_.execute("CREATE TEMPORARY TABLE REALES (F FLOAT, D DOUBLE)");
    c_.execute("INSERT INTO REALES VALUES (1.1, 1.1), (3.4028234e38, 0), (-0.3333333, NULL), (NULL, NULL)");
    c_.execute("HANDLER REALES OPEN");
    c_.execute("CREATE OR REPLACE PROCEDURE PRUEBA_BINARIO() SELECT 41 AS N UNION ALL SELECT 42");
    struct Caso {
        const char* sql;
        long long filas;
        bool binario;
    };
    const Caso casos[] = {
        {"SELECT F, D FROM REALES", 4, false},       // FLOAT: its text is the server's rounding
        {"CALL PRUEBA_BINARIO()", 2, false},         // its columns are not known when prepared
        {"SELECT NULL", 1, false},                   // no type the column store keeps apart
        {"HANDLER REALES READ FIRST", 1, false},     // refused when prepared
        {"SHOW VARIABLES LIKE 'version'", 1, true},  // prepared, and read alike
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        comparaProtocolos(caso.sql, caso.binario);
        EXPECT_EQ(c_.stream(caso.sql, {}, 10, [](const mariadb::Result&) { return true; }), caso.filas);
        EXPECT_EQ(c_.query("SELECT 8").value(0, 0), QVariant(8LL));
    }
    c_.execute("DROP PROCEDURE PRUEBA_BINARIO");
}

TEST_F(ProtocoloBinario, LosErroresConservanSuNumeroYLaConexionSigue)
{
    struct Caso {
        const char* sql;
        long nativo;
        const char* sqlstate;
    };
    const Caso casos[] = {
        {"SELECT * FROM NO_EXISTE", 1146, "42S02"},                                   // refused when prepared
        {"SELECT seq, (SELECT seq FROM seq_1_to_2) FROM seq_1_to_3", 1242, "21000"},  // fails as it runs
        {"SELECT JSON_EXTRACT('[', '$') FROM seq_1_to_3", -1, ""},                    // a warning, no error
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        try {
            c_.stream(caso.sql, {}, 10, [](const mariadb::Result&) { return true; });
            EXPECT_EQ(caso.nativo, -1);
        } catch (const mariadb::Error& e) {
            EXPECT_EQ(e.native(), caso.nativo);
            EXPECT_EQ(e.sqlstate(), caso.sqlstate);
            EXPECT_FALSE(e.connectionLost());
        }
        EXPECT_EQ(c_.query("SELECT 9").value(0, 0), QVariant(9LL));
    }
}

TEST_F(ProtocoloBinario, ParametrosYValoresLargosLleganEnteros)
{
    // Bound parameters still travel as literals; long values, past any first buffer, grow it and are
    // read whole on the rows that follow too.
    QByteArray blob(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QString texto = QString(2000000, QChar(u'ü')) + QStringLiteral("'\\fin");
    c_.execute("CREATE TEMPORARY TABLE LARGOS (ID INT, B LONGBLOB, T LONGTEXT)");
    c_.execute("INSERT INTO LARGOS VALUES (1, ?, ?), (2, 'x', 'y'), (3, ?, ?)",
               {blob, texto, blob.left(3000000), texto});
    std::vector<QVariant> leidos;
    c_.stream("SELECT B, T FROM LARGOS WHERE ID IN (?, ?, ?) ORDER BY ID", {1, 2, 3}, 1, [&](const mariadb::Result& r) {
        leidos.push_back(r.value(0, 0));
        leidos.push_back(r.value(0, 1));
        return true;
    });
    ASSERT_EQ(leidos.size(), 6u);
    EXPECT_TRUE(leidos[0].toByteArray() == blob);
    EXPECT_EQ(leidos[1].toString(), texto);
    EXPECT_EQ(leidos[2].toByteArray(), QByteArray("x"));
    EXPECT_EQ(leidos[3].toString(), QStringLiteral("y"));
    EXPECT_TRUE(leidos[4].toByteArray() == blob.left(3000000));
    EXPECT_EQ(leidos[5].toString(), texto);
}

}  // namespace
