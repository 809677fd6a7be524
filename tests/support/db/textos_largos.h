#pragma once
// Text typed longer than its column. The characters a column holds are read from the server's
// catalogue for the test's database, so that a test compares a text box's limit and a stored value with
// the column itself and not with a number it copied from the schema files.
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/recordset.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QString>
#include <QTest>

inline int largoColumna(const QString& tabla, const QString& columna)
{
    return G_Conexion
        .consulta(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                                 "TABLE_SCHEMA = DATABASE() AND UPPER(TABLE_NAME) = UPPER(?) AND "
                                 "UPPER(COLUMN_NAME) = UPPER(?)"),
                  {tabla, columna})
        .valor(0, 0)
        .toInt();
}

// The longest value of `columna` in the rows of `tabla` that `donde` chooses, in characters.
inline int largoGuardado(const QString& tabla, const QString& columna, const QString& donde)
{
    return G_Conexion
        .consulta(QStringLiteral("SELECT MAX(CHAR_LENGTH(%1)) FROM %2 WHERE %3").arg(columna, tabla, donde))
        .valor(0, 0)
        .toInt();
}

// A text box and the column it is saved to.
struct CampoDeColumna {
    QLineEdit* caja;
    const char* tabla;
    const char* columna;
};

// Types 40 characters more than the column holds; the box keeps exactly what the column holds.
inline void escribeDeMas(const CampoDeColumna& c, QChar letra)
{
    const int cabe = largoColumna(c.tabla, c.columna);
    ASSERT_GT(cabe, 0) << c.tabla << '.' << c.columna;
    c.caja->clear();
    QTest::keyClicks(c.caja, QString(cabe + 40, letra));
    EXPECT_EQ(c.caja->text().size(), cabe) << c.caja->objectName().toStdString();
}

// No message shown carries the server's own words about a value too long.
inline void sinErrorDelServidor()
{
    for (const QString& t : mensajes::textos())
        EXPECT_FALSE(t.contains(QLatin1String("too long"), Qt::CaseInsensitive) || t.contains(QLatin1String("Data ")))
            << t.toStdString();
}
