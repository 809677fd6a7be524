#include "visor_prueba.h"

#include "ledger/visor_patrones.h"

using namespace visor_patrones;

namespace {

QStringList visorResumen(const QList<Patron_Asiento>& ps)
{
    QStringList out;
    for (const Patron_Asiento& p : ps)
        out << QString("%1 x%2 %3/%4/%5 #%6")
                   .arg(p.Clave)
                   .arg(p.Repeticiones)
                   .arg(p.Debe)
                   .arg(p.Haber)
                   .arg(p.Saldo)
                   .arg(p.Asientos);
    return out;
}

}  // namespace

TEST(VisorPatrones, ClavesDeAsientos)
{
    struct Caso {
        const char* nombre;
        QList<LineaCuenta> filas;
        int largo;
        QStringList patrones;
    };
    const Caso casos[] = {
        {"grupo 5 corta a un carácter",
         {{1, "430", 0, 30, -30}, {1, "431", 0, 70, -70}, {1, "572", 100, 0, 100}},
         1,
         {"$4 H$#$5 D$ x1 100/100/0 #1"}},
        {"dos cuentas con el mismo prefijo y lado: un token",
         {{1, "5720", 60, 0, 60}, {1, "5721", 40, 0, 40}, {1, "700", 0, 100, -100}},
         3,
         {"$572 D$#$700 H$ x1 100/100/0 #1"}},
        {"mismo prefijo al debe y al haber: dos patrones distintos",
         {{1, "5720", 10, 0, 10}, {1, "5721", 0, 10, -10}, {2, "5720", 0, 10, -10}, {2, "5721", 10, 0, 10}},
         3,
         {"$572 D$#$572 H$ x1 10/10/0 #1", "$572 H$#$572 D$ x1 10/10/0 #2"}},
        {"línea sin importes", {{7, "572", 0, 0, 0}}, 3, {"$572$ x1 0/0/0 #7"}},
        {"debe y haber en una cuenta cuenta como debe", {{3, "572", 5, 5, 0}}, 3, {"$572 D$ x1 5/5/0 #3"}},
        {"el último asiento repite un patrón anterior",
         {{1, "430", 10, 0, 10},
          {1, "700", 0, 10, -10},
          {2, "572", 5, 0, 5},
          {2, "700", 0, 5, -5},
          {3, "430", 7, 0, 7},
          {3, "700", 0, 7, -7}},
         3,
         {"$430 D$#$700 H$ x2 17/17/0 #1+3", "$572 D$#$700 H$ x1 5/5/0 #2"}},
        {"sin filas", {}, 3, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(visorResumen(agrupa(c.filas, c.largo)), c.patrones);
    }
    EXPECT_EQ(cuentasTexto("$572 D$#$700 H$"), "572 D\r\n700 H\r\n");
}

TEST_F(VisorPrueba, AnalisisDeUnGrupoConSusOpciones)
{
    using visor_diario::OpcionesDiario;
    const visor_versiones::VersionVisor v{kVisorHijo, 2009, 1};
    Analisis a = analiza(con(), v, {"43", true}, {});
    EXPECT_EQ(a.estado, visor_patrones::Estado::Patrones);
    EXPECT_EQ(visorResumen(a.patrones),
              QStringList({"$43 D$#$47 H$#$70 H$ x1 12100/12100/0 #2", "$43 H$#$57 D$ x1 12100/12100/0 #3",
                           "$43 D$#$70 H$ x1 5000/5000/0 #4"}));
    OpcionesDiario ajustes;
    ajustes.ajustes = true;
    a = analiza(con(), v, {"43", true}, ajustes);
    EXPECT_EQ(visorResumen(a.patrones), QStringList({"$43 D$#$70 H$ x1 5000/5000/0 #4"}));
    // the opening entry left out: account 10000001 has no other entry
    OpcionesDiario sinApertura;
    sinApertura.sinApertura = true;
    sinApertura.apertura = "1";
    EXPECT_EQ(analiza(con(), v, {"10000001", false}, sinApertura).estado, visor_patrones::Estado::SinAsientos);
    EXPECT_EQ(analiza(con(), v, {"10000001", false}, {}).patrones.size(), 1);
    // the special table
    OpcionesDiario especiales;
    especiales.regularizacion = true;
    a = analiza(con(), v, {"129", true}, especiales);
    EXPECT_EQ(visorResumen(a.patrones),
              QStringList({"$129 H$#$629 H$#$700 D$ x1 15000/15000/0 #6", "$129 D$#$430 H$ x1 5000/5000/0 #7"}));
}
