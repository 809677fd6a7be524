#include "visor_prueba.h"

#include "ledger/visor_totales.h"
#include "ledger/visor_versiones.h"

using namespace visor_versiones;

namespace {

const VersionVisor kVisorV1{kVisorHijo, 2009, 1};

QStringList visorCeldas(const QList<FilaVersion>& filas)
{
    QStringList out;
    for (const FilaVersion& f : filas)
        out << f.celdas.join('|');
    return out;
}

}  // namespace

TEST_F(VisorPrueba, ListaPropiasYDeAntecesoresConLineasEnUnOrden)
{
    const auto filas = lista(con(), kVisorHijo, kVisorPadre);
    // the parent's version without lines is left out; the own one without lines and without a date stays
    EXPECT_EQ(visorCeldas(filas).join('\n').toStdString(),
              "Cierre 08|1|31/12/2008|2|0|0|luis|ER|Cierre 08131/12/2008|4200\n"
              "Manual|2||0|0|0|ana|NO|Manual2|4201\n"
              "diario09.txt|1|31/12/2009|12|1|2|ana|SI|diario09.txt131/12/2009|4201");
    // of the two operative versions the last in list order is selected at opening
    EXPECT_EQ(filaOperativa(filas), 2);
    EXPECT_EQ(filaOperativa(filas.mid(0, 2)), 0);
    EXPECT_EQ(filaOperativa(filas.mid(1, 1)), -1);
    // without a parent: only its own
    EXPECT_EQ(lista(con(), kVisorHijo, 0).size(), 2);
}

TEST_F(VisorPrueba, LaCadenaDePadresQueVuelveSobreSiTermina)
{
    con().ejecuta("UPDATE USU_PROYECTOS SET PROYECTO_PADRE = 4201 WHERE ID = 4200");
    EXPECT_EQ(lista(con(), kVisorHijo, kVisorPadre).size(), 3);
    // a parent that is no project ends the walk as well
    EXPECT_EQ(lista(con(), kVisorHijo, 4299).size(), 2);
}

TEST_F(VisorPrueba, ResumenDeLaVersion)
{
    EXPECT_EQ(totalAsientos(con(), kVisorV1), 5);  // the special table's entries are not counted
    const AsientosEspeciales a = asientosEspeciales(con(), kVisorV1);
    EXPECT_EQ(QStringList({a.apertura, a.regularizacion, a.cierre}), QStringList({"1", "6", "7"}));
    // -1, null columns and a version without register row all show none
    for (const VersionVisor& v :
         {VersionVisor{kVisorPadre, 2008, 1}, VersionVisor{kVisorHijo, 2009, 2}, VersionVisor{kVisorHijo, 2009, 9}}) {
        SCOPED_TRACE(v.version);
        const AsientosEspeciales n = asientosEspeciales(con(), v);
        EXPECT_EQ(n.apertura + n.regularizacion + n.cierre, "");
    }
    const Descuadrados d = descuadrados(con(), kVisorV1);
    EXPECT_EQ(d.numero, 1);
    EXPECT_EQ(d.lista, "# 5");
    EXPECT_EQ(d.asientos, 5);  // the same count, from the lines the reading of unbalanced entries sums
}

TEST_F(VisorPrueba, DescuadradosVeinteListadosVeintiunoContados)
{
    const VersionVisor v{kVisorHijo, 2009, 5};
    // sums that balance to the cent are balanced, however they are split
    linea(100, 100, "57200001", "0.10", "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 5);
    linea(101, 100, "57200001", "0.20", "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 5);
    linea(102, 100, "43000001", "0", "0.30", "NOR", "PRO_CON_DATOS_ASIENTOS", 5);
    for (int i = 1; i <= 21; ++i)
        linea(200 + i, 10 + i, "43000001", "0.01", "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 5);
    Descuadrados d = descuadrados(con(), v);
    EXPECT_EQ(d.numero, 21);
    EXPECT_EQ(d.lista, "Existen 21 descuadrados.");
    con().ejecuta(
        "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 4201 AND VERSION = 5 AND NUMERO_ASIENTO = 31");
    d = descuadrados(con(), v);
    EXPECT_EQ(d.numero, 20);
    QStringList esperada;
    for (int i = 11; i <= 30; ++i)
        esperada << QString("# %1").arg(i);
    EXPECT_EQ(d.lista, esperada.join(','));
}

// Entries summed to the cent whatever their amounts: the largest the column holds, many times over, still
// balance; lines without an entry number are one entry, listed first.
TEST_F(VisorPrueba, DescuadradosConImportesExtremosYLineasSinNumero)
{
    const VersionVisor v{kVisorHijo, 2009, 6};
    const char* maximo = "9999999999999999.99";
    for (int i = 0; i < 12; ++i) {
        linea(300 + i, 40, "57200001", maximo, "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 6);
        linea(400 + i, 40, "43000001", "0", maximo, "NOR", "PRO_CON_DATOS_ASIENTOS", 6);
    }
    linea(500, 41, "57200001", maximo, "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 6);
    linea(501, 41, "43000001", "0", "9999999999999999.98", "NOR", "PRO_CON_DATOS_ASIENTOS", 6);
    linea(502, 3, "43000001", "0.05", "0", "NOR", "PRO_CON_DATOS_ASIENTOS", 6);
    Descuadrados d = descuadrados(con(), v);
    EXPECT_EQ(d.numero, 2);
    EXPECT_EQ(d.lista, "# 3,# 41");
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA, "
        "IMPORTE_DEBE, IMPORTE_HABER) VALUES (503, 4201, 2009, 6, NULL, '43000001', 0.10, 0), "
        "(504, 4201, 2009, 6, NULL, '57200001', 0, 0.05)");
    d = descuadrados(con(), v);
    EXPECT_EQ(d.numero, 3);
    EXPECT_EQ(d.lista, "# ,# 3,# 41");
    // the lines without a number are no entry of the count, in either reading
    EXPECT_EQ(totalAsientos(con(), v), 3);
    EXPECT_EQ(d.asientos, 3);
}

TEST_F(VisorPrueba, CopiaSincronizada)
{
    EXPECT_FALSE(esCopia(con(), kVisorV1));
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, REFERENCIA, "
        "ESTADO) VALUES (4201, 'CONTA', 'ASIENTOS', 'diario', '2009$1', 'C')");
    EXPECT_TRUE(esCopia(con(), kVisorV1));
    EXPECT_FALSE(esCopia(con(), {kVisorHijo, 2009, 2}));
}

TEST_F(VisorPrueba, TotalesDeGruposPorLasSentenciasGuardadas)
{
    // groups 1-5: 100 + 50 - 10; 6-7: -100 - 50 + 10.10; the regularisation entry (special table) apart
    visor_totales::TotalesVersion t = visor_totales::calcula(con(), kVisorV1, "6");
    EXPECT_EQ(t.acumulado.grupos15, 14000);
    EXPECT_EQ(t.acumulado.grupos67, -13990);
    EXPECT_EQ(t.acumulado.grupos89, 0);
    EXPECT_TRUE(t.conRegularizacion);
    EXPECT_EQ(t.regularizacion.grupos67, 13990);
    EXPECT_EQ(t.regularizacion.grupos15, -13990);
    EXPECT_FALSE(visor_totales::cuadra(t));  // 139,90 against 140,00
    // the regularisation number reaches the statement only as a number
    for (const char* texto : {"", "6 OR 1=1", "x"}) {
        SCOPED_TRACE(texto);
        t = visor_totales::calcula(con(), kVisorV1, texto);
        EXPECT_FALSE(t.conRegularizacion);
        EXPECT_EQ(t.acumulado.grupos15, 14000);
        EXPECT_EQ(t.regularizacion.grupos67, 0);
    }
    // an entry of the journal table named as the regularisation: out of the accumulated, alone in the other
    t = visor_totales::calcula(con(), kVisorV1, "4");
    EXPECT_EQ(t.acumulado.grupos15, 9000);
    EXPECT_EQ(t.acumulado.grupos67, -8990);
    EXPECT_EQ(t.regularizacion.grupos15, 5000);
    EXPECT_EQ(t.regularizacion.grupos67, -5000);
}

TEST(VisorTotales, ResultadoYLuzDeComprobacion)
{
    struct Caso {
        qint64 g67;
        const char* acumulado;
        const char* regularizacion;
    };
    const Caso casos[] = {{50, "Pérdidas", "Beneficios"},
                          {-50, "Beneficios", "Pérdidas"},
                          {0, "=", "="},
                          {123456789, "Pérdidas", "Beneficios"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.g67);
        EXPECT_EQ(visor_totales::resultadoAcumulado(c.g67), c.acumulado);
        EXPECT_EQ(visor_totales::resultadoRegularizacion(c.g67), c.regularizacion);
    }
    visor_totales::TotalesVersion t;
    t.acumulado.grupos15 = 123456789;
    t.regularizacion.grupos67 = 123400000;
    EXPECT_FALSE(visor_totales::cuadra(t));
    t.regularizacion.grupos67 = 123456789;
    EXPECT_TRUE(visor_totales::cuadra(t));
    // without a regularisation entry the light is green only for a zero balance of groups 1 to 5
    EXPECT_TRUE(visor_totales::cuadra({}));
    EXPECT_EQ(visor_totales::formato(123456789), "1.234.567,89");
    EXPECT_EQ(visor_totales::formato(-50), "-0,50");
    EXPECT_EQ(visor_totales::formatoSuma(0), "0");
}
