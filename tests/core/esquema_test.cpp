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
    // The companion database's name must be one too.
    EXPECT_TRUE(esquema::nombreValido(QString(58, 'a')));
    EXPECT_FALSE(esquema::nombreValido(QString(59, 'a')));
}

TEST(Esquema, CadaSentenciaVaASuBase)
{
    using esquema::Lugar;
    const struct {
        const char* sentencia;
        Lugar lugar;
    } casos[] = {
        {"CREATE TABLE IF NOT EXISTS X (ID INT)", Lugar::Estructura},
        {"  alter table X add column Y int", Lugar::Estructura},
        {"CREATE INDEX IX ON X (ID)", Lugar::Estructura},
        {"CREATE TRIGGER IF NOT EXISTS T BEFORE INSERT ON X FOR EACH ROW CALL VELMO_P()", Lugar::Estructura},
        {"DROP TABLE IF EXISTS X", Lugar::Estructura},
        {"TRUNCATE TABLE X", Lugar::Estructura},
        {"RENAME TABLE X TO Y", Lugar::Estructura},
        {"INSERT INTO X VALUES (1)", Lugar::Filas},
        {"UPDATE X SET CREATE_VIEW = 1", Lugar::Filas},
        {"CALL VELMO_INSTALA_DERECHOS()", Lugar::Filas},
        {"CREATE FUNCTION IF NOT EXISTS F() RETURNS INT RETURN 1", Lugar::Rutina},
        {"CREATE DEFINER = 'VELMO_INSTALACION'@'localhost' PROCEDURE IF NOT EXISTS P()\nSQL SECURITY DEFINER\nBEGIN "
         "END",
         Lugar::Rutina},
        {"CREATE OR REPLACE DEFINER=CURRENT_USER PROCEDURE P() BEGIN END", Lugar::Rutina},
        {"DROP PROCEDURE IF EXISTS P", Lugar::Rutina},
        {"CREATE OR REPLACE SQL SECURITY INVOKER VIEW V AS SELECT 1", Lugar::Vista},
        {"CREATE ALGORITHM = MERGE VIEW V AS SELECT 1", Lugar::Vista},
        {"DROP VIEW V", Lugar::Vista},
        // A table or trigger whose name holds a routine's word is still structure.
        {"CREATE TABLE VIEW_X (ID INT)", Lugar::Estructura},
        {"CREATE TRIGGER PROCEDURE_T AFTER DELETE ON X FOR EACH ROW SET @a = 1", Lugar::Estructura},
    };
    for (const auto& c : casos)
        EXPECT_EQ(esquema::lugarDe(QString::fromUtf8(c.sentencia)), c.lugar) << c.sentencia;
}
