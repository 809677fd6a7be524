#include "support/db/base_prueba.h"

#include "core/esquema.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#ifndef VELMO_SOURCE_DIR
#define VELMO_SOURCE_DIR ""
#endif

namespace {

class Esquema : public BaseDePrueba {
protected:
    static QSet<QString> tablas()
    {
        QSet<QString> out;
        // Routines too: statements call the database's functions by name.
        const Recordset r = con().consulta(
            "SELECT UPPER(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
            "UNION SELECT UPPER(ROUTINE_NAME) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()");
        for (long i = 0; i < r.RecordCount(); ++i)
            out.insert(r.valor(i, 0).toString());
        return out;
    }
};

// Every table (or routine) the program's own SQL names must be created by db/schema.
TEST_F(Esquema, CadaTablaQueNombraElProgramaExiste)
{
    const QSet<QString> existentes = tablas();
    static const QRegularExpression literal("\"([^\"\\\\]|\\\\.)*\"");
    static const QRegularExpression sql("\\b(SELECT|INSERT|UPDATE|DELETE|FROM|JOIN|TABLE|INTO)\\b",
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tabla("\\b((?:APP|USU|PRO|VELMO)_[A-Za-z0-9_]+)\\b");
    QStringList faltan;
    QDirIterator it(QString::fromUtf8(VELMO_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int ficheros = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ++ficheros;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto l = literal.globalMatch(texto); l.hasNext();) {
            const QString cadena = l.next().captured();
            if (!sql.match(cadena).hasMatch())
                continue;  // environment names, messages: not statements
            for (auto t = tabla.globalMatch(cadena); t.hasNext();) {
                const QString nombre = t.next().captured(1).toUpper();
                if (!existentes.contains(nombre))
                    faltan << QFileInfo(f.fileName()).fileName() + ": " + nombre;
            }
        }
    }
    EXPECT_GT(ficheros, 0);
    faltan.removeDuplicates();
    EXPECT_TRUE(faltan.isEmpty()) << faltan.join("\n").toStdString();
}

// Money exact, dates typed, identifiers never 16-bit.
TEST_F(Esquema, TiposDeLasColumnas)
{
    const Recordset r = con().consulta(
        "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS c "
        "JOIN information_schema.TABLES t USING (TABLE_SCHEMA, TABLE_NAME) "
        "WHERE c.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE'");
    QStringList malas;
    static const QRegularExpression dinero("^(IMPORTE|SALDO|DEBE|HABER)(_.*)?$");
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString col = r.valor(i, 1).toString().toUpper();
        const QString tipo = r.valor(i, 2).toString().toLower();
        const QString donde = r.valor(i, 0).toString() + "." + col + " " + tipo;
        if ((col == "ID" || col.startsWith("ID_")) && (tipo == "smallint" || tipo == "tinyint"))
            malas << donde;
        if (dinero.match(col).hasMatch() && (tipo == "float" || tipo == "double"))
            malas << donde;
        if ((col.startsWith("FECHA_") || col == "FECHA" || col == "FEULTMOD") &&
            !QStringList{"date", "datetime", "timestamp"}.contains(tipo))
            malas << donde;
    }
    EXPECT_TRUE(malas.isEmpty()) << malas.join("\n").toStdString();
}

TEST_F(Esquema, DatosDeInstalacion)
{
    EXPECT_EQ(con().consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'VERSION_BD'").valor(0, 0),
              "1.0.65");
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'Admin'"), 1);
    EXPECT_GT(contarFilas("APP_MENUS"), 0);
}

TEST_F(Esquema, CargarSobreUnaBaseExistenteSeRechaza)
{
    Conexion admin;
    admin.abrir(parametrosServidor());
    EXPECT_THROW(esquema::Crea_Base_Datos(admin, nombreBase()), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'Admin'"), 1);
}

TEST_F(Esquema, FicheroDefectuosoNoDejaBaseAMedias)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("schema"));
    QFile a(dir.filePath("schema/01_a.sql"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("CREATE TABLE T1 (ID INT PRIMARY KEY);\nCREATE TABLE T2 (ESTO NO ES SQL);\n");
    a.close();
    Conexion admin;
    admin.abrir(parametrosServidor());
    const QString nombre = nombreBase() + "_rota";
    EXPECT_THROW(esquema::Crea_Base_Datos(admin, nombre, dir.path()), ErrorEjecucion);
    // Neither the database nor the companion that holds its tables.
    EXPECT_EQ(admin
                  .consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (?, ?)",
                            {nombre, esquema::baseDeDatos(nombre)})
                  .valor(0, 0)
                  .toInt(),
              0);
}

}  // namespace
