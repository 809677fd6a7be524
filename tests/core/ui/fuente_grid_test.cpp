#include "core/ui/fuente_grid.h"

#include "core/conexion.h"

#include "support/db/base_prueba.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QSignalSpy>

namespace {

class FuenteGrid : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "CREATE TABLE IF NOT EXISTS PRUEBA_FUENTE (ID INT PRIMARY KEY, IMPORTE DECIMAL(18,2), FECHA DATE)");
        con().ejecuta("DELETE FROM PRUEBA_FUENTE");
        con().ejecuta(
            "INSERT INTO PRUEBA_FUENTE VALUES (1, 10.50, '2024-03-01'), (2, NULL, NULL), (3, -0.01, '2024-12-31')");
    }
    void TearDown() override
    {
        con().ejecuta("DROP TABLE IF EXISTS PRUEBA_FUENTE");
        con().ejecuta("DROP TABLE IF EXISTS PRUEBA_GRUPOS");
        con().ejecuta("DROP TABLE IF EXISTS PRUEBA_TEXTOS");
        BaseDePrueba::TearDown();
    }

    // The rows of `sql` into one grid read in place from the recordset, into the other as values.
    void cargaEnSitioYCopiado(const QString& sql, Grid& enSitio, Grid& copiado)
    {
        Recordset rs = con().consulta(sql, {}, false);
        FuenteRecordset fuente(rs);
        enSitio.load(fuente);
        QVector<QVector<QVariant>> filas;
        for (long f = 0; f < rs.RecordCount(); ++f) {
            filas.append(QVector<QVariant>());
            for (int c = 0; c < rs.FieldCount(); ++c)
                filas.back().append(rs.valor(f, c));
        }
        copiado.load(filas);
    }
};

TEST_F(FuenteGrid, ElGridRecibeLasFilasDelRecordsetConSusCambios)
{
    Recordset rs = con().consulta("SELECT ID, IMPORTE, FECHA FROM PRUEBA_FUENTE ORDER BY ID", {}, true);
    rs.MoveFirst();
    rs.MoveNext();
    rs.Delete();  // row 2 goes; the grid must not show it
    rs.AddNew();
    rs.SetField("ID", 4);
    rs.SetField("IMPORTE", QStringLiteral("7.00"));
    rs.Update();

    Grid grid;
    FuenteRecordset fuente(rs);
    grid.load(fuente);
    ASSERT_EQ(grid.rows(), 1 + 3);  // the header row, then the data
    const QVariant esperado[3][3] = {{1LL, QStringLiteral("10.50"), QDate(2024, 3, 1)},
                                     {3LL, QStringLiteral("-0.01"), QDate(2024, 12, 31)},
                                     {4, QStringLiteral("7.00"), QVariant()}};
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.value(1 + f, c), esperado[f][c]) << f << "," << c;
    EXPECT_EQ(fuente.columnName(1), "IMPORTE");
    grid.setColumnMoney(1, true);
    grid.subtotal(-1, 1);
    EXPECT_EQ(grid.text(1, 1), "17.49");  // the deleted row's amount left out, the added one counted
}

// The grid reads the loaded rows in place: they must stay readable once the recordset is gone, and
// edits, column moves, appended loads and totals must see the same values as rows held cell by cell.
TEST_F(FuenteGrid, LasFilasCargadasSobrevivenAlRecordsetYSeEditanComoLasDemas)
{
    Grid grid;
    grid.setCols(3);
    grid.setColumnMoney(1, true);
    {
        Recordset rs = con().consulta("SELECT ID, IMPORTE, FECHA FROM PRUEBA_FUENTE ORDER BY ID", {}, false);
        FuenteRecordset fuente(rs);
        grid.load(fuente);
    }
    ASSERT_EQ(grid.rows(), 1 + 3);
    grid.setValue(2, 1, QStringLiteral("2.25"));  // the NULL amount of row 2
    EXPECT_EQ(grid.value(1, 1), QStringLiteral("10.50"));
    EXPECT_EQ(grid.value(3, 1), QStringLiteral("-0.01"));
    {
        Recordset rs = con().consulta("SELECT ID, IMPORTE FROM PRUEBA_FUENTE WHERE ID = 1", {}, false);
        FuenteRecordset fuente(rs);
        grid.load(fuente, true);
    }
    ASSERT_EQ(grid.rows(), 1 + 4);
    EXPECT_EQ(grid.value(4, 2), QVariant());  // the appended source has no third column
    EXPECT_EQ(grid.value(2, 1), QStringLiteral("2.25"));
    grid.moveColumn(1, 0);
    EXPECT_EQ(grid.value(1, 0), QStringLiteral("10.50"));
    EXPECT_EQ(grid.value(3, 2), QDate(2024, 12, 31));
    grid.subtotal(-1, 0);
    EXPECT_EQ(grid.text(1, 0), "23.24");  // 10.50 + 2.25 - 0.01 + 10.50
}

// Groups and sums over rows read in place must match those over the same values held cell by cell:
// NULLs group together and apart from text, "430" and "4300" differ, non-ASCII text groups by value.
TEST_F(FuenteGrid, LosGruposSobreFilasCargadasSonLosDeLasMismasFilasCopiadas)
{
    con().ejecuta("CREATE TABLE PRUEBA_GRUPOS (ID INT PRIMARY KEY, CUENTA VARCHAR(10), IMPORTE DECIMAL(18,2))");
    con().ejecuta(
        "INSERT INTO PRUEBA_GRUPOS VALUES (1, '430', 1.00), (2, '430', 2.00), (3, NULL, 4.00), "
        "(4, NULL, 8.00), (5, '4300', 16.00), (6, 'ñ', 32.00), (7, 'ñ', 64.00), (8, '', -0.50)");
    Grid enSitio;
    Grid copiado;
    cargaEnSitioYCopiado("SELECT CUENTA, IMPORTE FROM PRUEBA_GRUPOS ORDER BY ID", enSitio, copiado);
    for (Grid* g : {&enSitio, &copiado}) {
        g->setColumnMoney(1, true);
        g->subtotal(0, 1);
    }
    ASSERT_EQ(enSitio.rows(), 1 + 8 + 5);
    ASSERT_EQ(copiado.rows(), enSitio.rows());
    for (int r = 1; r < enSitio.rows(); ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(enSitio.text(r, c), copiado.text(r, c)) << r << "," << c;
    const QStringList totales = {"3.00", "12.00", "16.00", "96.00", "-0.50"};
    QStringList vistos;
    for (int r = 1; r < enSitio.rows(); ++r)
        if (enSitio.isSubtotal(r))
            vistos.append(enSitio.text(r, 1));
    EXPECT_EQ(vistos, totales);
}

// Numbers and dates read in place group as the same values held cell by cell: a NULL apart from 0 and
// from the day before, runs split where the value comes back after a NULL, two levels nested.
TEST_F(FuenteGrid, LosGruposPorNumerosYFechasEnSitioSonLosDeLasFilasCopiadas)
{
    con().ejecuta("CREATE TABLE PRUEBA_NUMEROS (ID INT PRIMARY KEY, N INT, F DATE, IMPORTE DECIMAL(18,2))");
    con().ejecuta(
        "INSERT INTO PRUEBA_NUMEROS VALUES (1, 0, '2024-01-01', 1.00), (2, 0, '2024-01-01', 2.00), "
        "(3, NULL, NULL, 4.00), (4, NULL, '2024-01-01', 8.00), (5, 0, '2024-01-02', 16.00), "
        "(6, 7, '2024-01-02', 32.00), (7, 7, NULL, -0.01)");
    Grid enSitio;
    Grid copiado;
    cargaEnSitioYCopiado("SELECT N, F, IMPORTE FROM PRUEBA_NUMEROS ORDER BY ID", enSitio, copiado);
    for (Grid* g : {&enSitio, &copiado}) {
        g->setColumnMoney(2, true);
        g->subtotal(0, 2);
        g->subtotal(1, 2);
    }
    QStringList vistos;
    for (int r = 1; r < enSitio.rows(); ++r)
        if (enSitio.isSubtotal(r))
            vistos.append(QString::number(enSitio.subtotalDepth(r)) + ":" + enSitio.text(r, 2));
    const QStringList esperados = {"0:3.00",  "1:3.00",  "0:12.00", "1:4.00",  "1:8.00",
                                   "0:16.00", "1:16.00", "0:31.99", "1:32.00", "1:-0.01"};
    EXPECT_EQ(vistos, esperados);
    ASSERT_EQ(copiado.rows(), enSitio.rows());
    for (int r = 1; r < enSitio.rows(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(enSitio.text(r, c), copiado.text(r, c)) << r << "," << c;
}

// Amounts read in place from the recordset's text must be those read from the same values held cell
// by cell, whatever the text: the server's DECIMAL text, and text columns with odd numbers.
TEST_F(FuenteGrid, LosImportesLeidosEnSitioSonLosDeLosValoresCopiados)
{
    con().ejecuta("CREATE TABLE PRUEBA_TEXTOS (ID INT PRIMARY KEY, TEXTO VARCHAR(40), IMPORTE DECIMAL(18,2))");
    const char* textos[] = {"1234.56",
                            "-0.01",
                            "5.",
                            "0.005",
                            "-0.005",
                            " 7.00",
                            "1,50",
                            "1.234,56",
                            "abc",
                            ".5",
                            "+3",
                            "12345678901234567",
                            "1234567890123456.78",
                            "",
                            "-",
                            "1e3",
                            "0012.3"};
    int id = 0;
    for (const char* t : textos) {
        ++id;
        con().ejecuta("INSERT INTO PRUEBA_TEXTOS VALUES (?, ?, ?)",
                      {id, QString::fromLatin1(t),
                       id % 2 ? QVariant(QStringLiteral("-99999999999999.99")) : QVariant(id * 1.25)});
    }
    Grid enSitio;
    Grid copiado;
    cargaEnSitioYCopiado("SELECT ID, TEXTO, IMPORTE FROM PRUEBA_TEXTOS ORDER BY ID", enSitio, copiado);
    for (Grid* g : {&enSitio, &copiado}) {
        g->setColumnMoney(1, true);
        g->setColumnMoney(2, true);
        g->subtotal(0, 1);
        g->subtotal(0, 2);
    }
    ASSERT_EQ(enSitio.rows(), 1 + 2 * id);
    for (int r = 1; r < enSitio.rows(); r += 2) {
        SCOPED_TRACE(textos[r / 2]);
        EXPECT_TRUE(enSitio.isSubtotal(r));
        EXPECT_EQ(enSitio.text(r, 1), copiado.text(r, 1));
        EXPECT_EQ(enSitio.text(r, 2), copiado.text(r, 2));
    }
    EXPECT_EQ(enSitio.text(1, 1), "1234.56");
    EXPECT_EQ(enSitio.text(9, 1), "-0.01");  // -0.005 rounded away from zero
}

// Three levels over thousands of rows read in place, totals above and below their groups: groups of odd
// sizes cross every stretch the totals read at once, and one starts on the first row of a stretch (the
// 4097th). Each total must be the server's own sum of its rows, to the cent, and each row the same as in
// the grid loaded with the values copied.
TEST_F(FuenteGrid, TotalesDeMilesDeFilasSonLasSumasDelServidor)
{
    con().ejecuta("CREATE TABLE PRUEBA_GRUPOS (ID INT PRIMARY KEY, CUENTA INT, FECHA DATE, IMPORTE DECIMAL(18,2))");
    con().ejecuta(
        "INSERT INTO PRUEBA_GRUPOS SELECT seq, seq DIV 613, DATE '2024-01-01' + INTERVAL (seq DIV 17) DAY, "
        "(CAST(seq * 7919 % 100000 AS SIGNED) - 50000) / 100 FROM seq_1_to_10000");
    const auto sumas = [this](const QString& sql) {
        QList<qint64> v;
        Recordset rs = con().consulta(sql, {}, false);
        for (long f = 0; f < rs.RecordCount(); ++f)
            v.append(rs.valor(f, 0).toLongLong());
        return v;
    };
    const QList<qint64> general = sumas("SELECT CAST(SUM(IMPORTE) * 100 AS SIGNED) FROM PRUEBA_GRUPOS");
    const QList<qint64> cuentas =
        sumas("SELECT CAST(SUM(IMPORTE) * 100 AS SIGNED) FROM PRUEBA_GRUPOS GROUP BY CUENTA ORDER BY CUENTA");
    const QList<qint64> fechas = sumas(
        "SELECT CAST(SUM(IMPORTE) * 100 AS SIGNED) FROM PRUEBA_GRUPOS GROUP BY CUENTA, FECHA ORDER BY CUENTA, FECHA");
    for (const SubtotalPosition posicion : {SubtotalPosition::Above, SubtotalPosition::Below}) {
        SCOPED_TRACE(posicion == SubtotalPosition::Above ? "encima" : "debajo");
        Grid enSitio;
        Grid copiado;
        cargaEnSitioYCopiado("SELECT CUENTA, FECHA, IMPORTE FROM PRUEBA_GRUPOS ORDER BY ID", enSitio, copiado);
        for (Grid* g : {&enSitio, &copiado}) {
            g->setColumnMoney(2, true);
            g->setSubtotalPosition(posicion);
            g->subtotal(-1, 2, {}, {}, {}, true, "Total");
            g->subtotal(0, 2);
            g->subtotal(1, 2);
        }
        ASSERT_EQ(enSitio.rows(), 1 + 10000 + 1 + cuentas.size() + fechas.size());
        ASSERT_EQ(copiado.rows(), enSitio.rows());
        QList<qint64> vistos[3];
        for (int r = 1; r < enSitio.rows(); ++r) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(enSitio.text(r, c), copiado.text(r, c)) << r << "," << c;
            if (enSitio.isSubtotal(r))
                vistos[enSitio.subtotalDepth(r)].append(QString(enSitio.text(r, 2)).remove('.').toLongLong());
        }
        EXPECT_EQ(vistos[0], general);
        EXPECT_EQ(vistos[1], cuentas);
        EXPECT_EQ(vistos[2], fechas);
    }
}

// A load read in place and the total levels asked for right after it reach the view as one reset,
// ended by the first read or else by the event loop: either way the view then holds every row, totals
// included, and the current cell is back on the data row it was on.
TEST_F(FuenteGrid, LaCargaYLosNivelesLleganALaVistaEnUnSoloAviso)
{
    con().ejecuta("CREATE TABLE PRUEBA_GRUPOS (ID INT PRIMARY KEY, CUENTA INT, IMPORTE DECIMAL(18,2))");
    con().ejecuta("INSERT INTO PRUEBA_GRUPOS VALUES (1, 430, 1.00), (2, 430, 2.00), (3, 431, 4.00), (4, 432, 8.00)");
    Recordset rs = con().consulta("SELECT CUENTA, IMPORTE FROM PRUEBA_GRUPOS ORDER BY ID", {}, false);
    for (const bool porElBucle : {true, false}) {
        SCOPED_TRACE(porElBucle ? "terminado por el bucle de eventos" : "terminado por una lectura");
        Grid grid;
        FuenteRecordset primera(rs);
        grid.load(primera);
        grid.setColumnMoney(1, true);
        grid.setCurrentCell(3, 1);  // the third data row, account 431
        ASSERT_EQ(grid.row(), 3);
        QSignalSpy avisos(grid.model(), &QAbstractItemModel::modelReset);
        FuenteRecordset segunda(rs);
        grid.load(segunda);
        grid.subtotal(-1, 1, {}, {}, {}, true, "Total");
        grid.subtotal(0, 1);
        int actual = -1;
        if (porElBucle)
            QCoreApplication::processEvents();
        else
            actual = grid.row();
        EXPECT_EQ(avisos.count(), 1);
        // the view's rows: the grand total, three account totals, four data rows
        EXPECT_EQ(grid.verticalHeader()->count(), 1 + 3 + 4);
        if (porElBucle)
            actual = grid.row();
        // header row, Total, 430, its two rows, 431, its row
        EXPECT_EQ(actual, 6);
        EXPECT_EQ(grid.col(), 1);
        EXPECT_EQ(grid.text(actual, 0), "431");
        EXPECT_EQ(grid.text(5, 1), "4.00");
        EXPECT_EQ(grid.text(1, 1), "15.00");
    }
}

}  // namespace
