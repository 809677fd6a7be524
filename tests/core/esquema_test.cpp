#include "core/esquema.h"

#include <gtest/gtest.h>

TEST(Esquema, SeparaSentenciasComoElClienteDeLineaDeComandos)
{
    const QString guion = QStringLiteral(
        "-- cabecera\n"
        "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
        "INSERT INTO A VALUES ('it''s; -- not a comment'), (\"x\\\";y\");\n"
        "/* bloque; con punto y coma */ INSERT INTO A VALUES ('z');\n"
        "DELIMITER $$\n"
        "CREATE TRIGGER T BEFORE INSERT ON A FOR EACH ROW\n"
        "BEGIN\n"
        "  SET NEW.X = 'q';\n"
        "END$$\n"
        "DELIMITER ;\n"
        "SELECT 1");
    const QStringList s = esquema::sentencias(guion);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')");
    EXPECT_EQ(s[1], "INSERT INTO A VALUES ('it''s; -- not a comment'), (\"x\\\";y\")");
    EXPECT_EQ(s[2], "INSERT INTO A VALUES ('z')");
    EXPECT_TRUE(s[3].startsWith("CREATE TRIGGER T"));
    EXPECT_TRUE(s[3].contains("SET NEW.X = 'q';"));
    EXPECT_TRUE(s[3].endsWith("END"));
    EXPECT_EQ(s[4], "SELECT 1");
}

TEST(Esquema, NombresDeBaseDeDatos)
{
    EXPECT_TRUE(esquema::nombreValido("VELMO_EXT"));
    for (const char* malo : {"", "a b", "x`; DROP DATABASE y", "a-b", "ñ"})
        EXPECT_FALSE(esquema::nombreValido(malo)) << malo;
}
