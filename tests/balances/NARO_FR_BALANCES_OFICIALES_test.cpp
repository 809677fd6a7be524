#include "balances/NARO_FR_BALANCES_OFICIALES.h"
#include "balances/NARO_FR_BALANCES_GENERAR.h"

#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "datos_balance.h"
#include "platform/widgets/grid.h"
#include "support/db/base_prueba.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace db = datos_balance;

// Project 9101 with one journal version (2009/1) and its parent 9100 with one (2008/1), both listed.
class VentanaOficiales : public BaseDePrueba {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
        db::cliente(con(), "B26123456", "Cliente", {}, {}, {}, {}, {});
        db::proyecto(con(), db::kPadre, 0, db::kCliente);
        db::proyecto(con(), db::kProyecto, db::kPadre, db::kCliente);
        db::cuenta(con(), db::kProyecto, "700000001", "40100", "400");
        db::cuenta(con(), db::kPadre, "700000001", "40100", "400");
        db::version(con(), db::kProyecto, 2009, 1, 1);
        db::version(con(), db::kPadre, 2008, 1, 1);
        db::apunte(con(), db::kProyecto, 2009, 1, 1, 1, "700000001", "0", "10.00");
        db::apunte(con(), db::kPadre, 2008, 1, 1, 1, "700000001", "0", "5.00");
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_CUENTAS (ID_PROYECTO, CUENTA, VERSION, SALDO) VALUES (9101, '700000001', 1, "
            "-10)");
        G_Proyecto.ID = QString::number(db::kProyecto);
        G_Path_Local = carpeta.path() + "/";
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
    static int fila(const GeneradorOficial& w, int proyecto)
    {
        for (int r = 1; r < w.GRD_Ver->rows(); ++r)
            if (w.GRD_Ver->value(r, w.columnaProyecto()).toInt() == proyecto)
                return r;
        return -1;
    }
    QStringList ficheros() { return QDir(carpeta.path() + "/Exportacion").entryList(QDir::Files); }
};

TEST_F(VentanaOficiales, UnaVersionYDosClasesDosFicherosAnunciados)
{
    NARO_FR_BALANCES_OFICIALES w;
    ASSERT_EQ(w.GRD_Ver->rows(), 3);
    w.GRD_Ver->setValue(fila(w, db::kProyecto), 0, -1);
    w.GRD_Ver->setValue(fila(w, db::kPadre), 0, -1);
    w.opt_Balance_Normal_1990->setChecked(true);
    w.opt_Balance_Abreviado_1990->setChecked(true);
    w.CB_Generar->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Solo se permite seleccionar una versión."});
    EXPECT_TRUE(ficheros().isEmpty());

    w.GRD_Ver->setValue(fila(w, db::kPadre), 0, 0);
    w.CB_Generar->click();
    const QString hoy = QDate::currentDate().toString("ddMMyyyy");
    const QStringList esperados{"BO_ABREVIADO_0000009101_2009_PGC_01_" + hoy + ".asc",
                                "BO_NORMAL_0000009101_2009_PGC_01_" + hoy + ".asc"};
    EXPECT_EQ(ficheros(), esperados);
    const QStringList t = mensajes::textos();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[1], "Balance oficial generado en ruta: " +
                        QDir::toNativeSeparators(carpeta.path() + "/Exportacion/" + esperados[1]));
    EXPECT_TRUE(t[2].endsWith(esperados[0]));
    QFile f(carpeta.path() + "/Exportacion/" + esperados[1]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("040100+000000000001000+000000000000500\r\n"));
    // The bar ends full, not back at 0 %.
    EXPECT_GT(w.PB1->maximum(), 0);
    EXPECT_EQ(w.PB1->value(), w.PB1->maximum());
}

TEST_F(VentanaOficiales, PrimerGeneradorSoloConBalanceNormal)
{
    NARO_FR_BALANCES_GENERAR w;
    w.GRD_Ver->setValue(fila(w, db::kProyecto), 0, -1);
    w.opt_Balance_Abreviado_1990->setChecked(true);
    w.CB_Generar->click();
    EXPECT_TRUE(ficheros().isEmpty());
    w.opt_Balance_Normal_1990->setChecked(true);
    w.CB_Generar->click();
    ASSERT_EQ(ficheros().size(), 1);
    EXPECT_TRUE(ficheros().first().startsWith("BOA_0000009101_2009_PGC_01_"));
    const QString aviso = "Balance oficial generado en archivo: " +
                          QDir::toNativeSeparators(carpeta.path() + "/Exportacion/" + ficheros().first());
    EXPECT_EQ(mensajes::textos().last(), aviso);
    // A version without stored account balances (a journal's) leaves the header alone in the file: the
    // message says so instead of announcing a balance.
    con().ejecuta("DELETE FROM PRO_CON_DATOS_CUENTAS WHERE ID_PROYECTO = 9101");
    w.CB_Generar->click();
    EXPECT_EQ(mensajes::textos().last(), aviso + "\n\nLa versión elegida no tiene saldos que llevar al fichero: "
                                                 "solo contiene la cabecera.");
}

// The user ticks a version with the mouse: a click on its "Sel." cell ticks it and a second one clears
// it, a double click ticks it, a click elsewhere on the row changes nothing. "Generar" with no version
// or no balance kind of this window ticked says what is missing instead of doing nothing.
TEST_F(VentanaOficiales, VersionSeMarcaConElRatonYGenerarSinEleccionLoDice)
{
    NARO_FR_BALANCES_OFICIALES w;
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Grid* g = w.GRD_Ver;
    const int r = fila(w, db::kProyecto);
    auto punto = [g, r](int columna) { return g->visualRect(g->model()->index(r - g->fixedRows(), columna)).center(); };

    w.CB_Generar->click();
    w.opt_Mixto_1990->setChecked(true);  // not a kind this window writes
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto(0));
    EXPECT_EQ(g->value(r, 0).toInt(), -1);
    w.CB_Generar->click();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto(0));
    EXPECT_EQ(g->value(r, 0).toInt(), 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto(3));
    EXPECT_EQ(g->value(r, 0).toInt(), 0);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto(0));
    EXPECT_EQ(g->value(r, 0).toInt(), -1);
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Seleccione en la lista la versión de la que se genera el balance.",
                           "Seleccione el balance a generar: Normal o Abreviado de 1990, Normal o Pymes de 2007."}));
    EXPECT_TRUE(ficheros().isEmpty());

    w.opt_Balance_Normal_1990->setChecked(true);
    w.CB_Generar->click();
    EXPECT_EQ(ficheros().size(), 1);
}

// The files carry the plan's own official codes: with a plan of 2007 "Normal" and "Pymes" of 2007 write
// the normal and abridged files, and a box of 1990 says which framework the plan follows instead of
// asking for the box that was not ticked. The first generator does the same with its "Balance normal".
TEST_F(VentanaOficiales, CasillasDelMarcoDelPlan)
{
    con().ejecuta(
        "INSERT INTO PRO_CON_PLANES_CONTABLES (CODIGO, AGNO, NOMBRE, ID_PROYECTO) VALUES (?, '2007', 'Plan', ?)",
        {db::kPlan, db::kProyecto});
    const QString hoy = QDate::currentDate().toString("ddMMyyyy");
    {
        NARO_FR_BALANCES_OFICIALES w;
        // The project by its code and the chart by its name; a chart without a name by its code.
        const int r = fila(w, db::kProyecto), p = fila(w, db::kPadre);
        EXPECT_EQ(QStringList({w.GRD_Ver->text(r, 1), w.GRD_Ver->text(r, 2), w.GRD_Ver->text(p, 1),
                               w.GRD_Ver->text(p, 2)}),
                  QStringList({"P9101", "Plan", "P9100", "PGC"}));
        w.GRD_Ver->setValue(r, 0, -1);
        w.opt_Balance_Normal_1990->setChecked(true);
        w.CB_Generar->click();
        EXPECT_EQ(mensajes::textos(),
                  QStringList{"El plan contable de la versión sigue el marco de 2007: marque Normal o Pymes de 2007."});
        EXPECT_TRUE(ficheros().isEmpty());
        w.opt_Balance_Normal_1990->setChecked(false);
        w.opt_Balance_Normal_2007->setChecked(true);
        w.opt_Pymes_2007->setChecked(true);
        w.CB_Generar->click();
        EXPECT_EQ(ficheros(), QStringList({"BO_ABREVIADO_0000009101_2009_PGC_01_" + hoy + ".asc",
                                           "BO_NORMAL_0000009101_2009_PGC_01_" + hoy + ".asc"}));
    }
    mensajes::limpiar();
    NARO_FR_BALANCES_GENERAR g;
    g.GRD_Ver->setValue(fila(g, db::kProyecto), 0, -1);
    g.opt_Balance_Normal_1990->setChecked(true);
    g.CB_Generar->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El plan contable de la versión sigue el marco de 2007: marque Balance normal de 2007."});
    g.opt_Balance_Normal_2007->setChecked(true);
    g.CB_Generar->click();
    EXPECT_EQ(ficheros().filter("BOA_").size(), 1);
}
