#include "filas_texto.h"
#include "libro_prueba.h"
#include "support/db/base_prueba.h"

#include "core/conexion.h"
#include "core/progreso.h"
#include "imports/importacion.h"
#include "imports/subcuentas_excel.h"

namespace subcuentas_excel {
namespace {

constexpr int kProyecto_subcuentas = 5702;

class SubcuentasExcel : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borraProyecto(kProyecto_subcuentas, {"PRO_CON_CUENTAS_CONTABLES"});
        // the plan: groups 430, 4300 and 572, a customer already there, a general account 57200001
        con().ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
            "TIPO_CTA, SALDO_ESPERADO, CTA_PADRE) VALUES "
            "('PX', ?, '430', 'M', 'Clientes', 'ACT', 1, NULL),"
            "('PX', ?, '4300', 'M', 'Clientes euros', 'PAS', 2, '430'),"
            "('PX', ?, '572', 'M', 'Bancos', 'ACT', 1, NULL),"
            "('PX', ?, '43000001', 'A', 'Cliente uno', 'ACT', 1, '430'),"
            "('PX', ?, '57200001', 'M', 'Banco general', 'ACT', 1, '572'),"
            "('PX', ?, '999', 'M', 'Sin tipo', NULL, NULL, NULL)",
            {kProyecto_subcuentas, kProyecto_subcuentas, kProyecto_subcuentas, kProyecto_subcuentas,
             kProyecto_subcuentas, kProyecto_subcuentas});
    }
    void TearDown() override
    {
        borraProyecto(kProyecto_subcuentas, {"PRO_CON_CUENTAS_CONTABLES"});
        BaseDePrueba::TearDown();
    }
    static QStringList plan()
    {
        return filasTexto(
            "SELECT CODIGO, CLASE_CTA, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, CTA_PADRE, BLOQUEO_PROYECTO "
            "FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND LENGTH(CODIGO) > 4 ORDER BY CODIGO",
            {kProyecto_subcuentas}, '/');
    }
    LibrosDePrueba libros;
};

TEST_F(SubcuentasExcel, AltasYCambiosEnElPlanConLosRechazosListados)
{
    const FilasLibro hoja = {
        {T("Código"), T("Nombre")},
        {T("4.300.0002"), T("Cliente dos")},       // new under 430 (first three characters win)
        {N(43000001), T("Cliente uno S.A.")},      // existing: new description
        {T("57200001"), T("Banco nuevo nombre")},  // a general account keeps its class
        {T("4300"), T("Corta")},                   // fewer than 5 characters
        {T("88800001"), T("Sin padre")},           // no parent in the plan
        {V(), T("Sin código")},                    // blank code: red, no log line
        {T("57299999"), V()},                      // new with a blank description
    };
    const auto filasHoja = filas(libros.hoja(hoja), 0, 1, true);
    ASSERT_EQ(filasHoja.size(), 7);
    EXPECT_EQ(filasHoja[0].codigo, "43000002");
    const Resultado r = graba(con(), kProyecto_subcuentas, "PX", QDate(2009, 12, 31), filasHoja, sinProgreso());
    EXPECT_EQ(r.nuevas, 2);
    EXPECT_EQ(r.actualizadas, 2);
    EXPECT_EQ(r.erroneas, 3);
    EXPECT_EQ(r.filasRojas, (QList<int>{4, 5, 6}));
    ASSERT_EQ(r.log.size(), 2);
    EXPECT_EQ(r.log[0].first, "4300");
    EXPECT_EQ(r.log[0].second, "(Registro: 5) Cuenta menos de 5 dígitos.4300. NO se grabará.");
    EXPECT_EQ(r.log[1].second, "(Registro: 6) Cuenta sin padre asignado:88800001. NO se grabará.");
    EXPECT_EQ(plan(), (QStringList{"43000001/A/Cliente uno S.A./ACT/1/430/0", "43000002/A/Cliente dos/ACT/1/430/1",
                                   "57200001/M/Banco nuevo nombre/ACT/1/572/0", "57299999/A//ACT/1/572/1"}));

    // the same list again changes nothing
    const Resultado otra = graba(con(), kProyecto_subcuentas, "PX", QDate(2009, 12, 31), filasHoja, sinProgreso());
    EXPECT_EQ(otra.nuevas + otra.actualizadas, 0);
}

// A list whose description cell is blank for an account the plan has leaves the account's name as it is:
// nothing is written or counted, rather than "** " and the code over the name.
TEST_F(SubcuentasExcel, UnaDescripcionEnBlancoNoBorraElNombreDeLaCuenta)
{
    const auto filasHoja = filas(libros.hoja({{T("Código"), T("Nombre")},
                                              {T("43000001"), V()},
                                              {T("57200001"), T("   ")},
                                              {T("43000002"), T("Cliente dos")}}),
                                 0, 1, true);
    const Resultado r = graba(con(), kProyecto_subcuentas, "PX", QDate(2009, 12, 31), filasHoja, sinProgreso());
    EXPECT_EQ(r.nuevas, 1);
    EXPECT_EQ(r.actualizadas, 0);
    EXPECT_EQ(plan(), (QStringList{"43000001/A/Cliente uno/ACT/1/430/0", "43000002/A/Cliente dos/ACT/1/430/1",
                                   "57200001/M/Banco general/ACT/1/572/0"}));
}

TEST_F(SubcuentasExcel, UnFalloEnMitadNoDejaNadaEscrito)
{
    // the second row's parent has no type: the run stops there and the first row's account is undone
    const QList<Fila> lista = {{1, "43000003", "Cliente tres"}, {2, "99900001", "Sin tipo"}};
    EXPECT_THROW(graba(con(), kProyecto_subcuentas, "PX", QDate(2009, 12, 31), lista, sinProgreso()),
                 importacion::ErrorImportacion);
    EXPECT_EQ(plan(), (QStringList{"43000001/A/Cliente uno/ACT/1/430/0", "57200001/M/Banco general/ACT/1/572/0"}));
    EXPECT_THROW(graba(con(), kProyecto_subcuentas, "NOPLAN", QDate(2009, 12, 31), lista, sinProgreso()),
                 importacion::ErrorImportacion);
}

// A list of sub-accounts saved by a spreadsheet program, new or old format: codes as numbers, as text with
// leading zeros or grouping dots, descriptions with accents and commas, read as the sheet shows them.
TEST(SubcuentasGuardadas, LosCodigosSeLeenComoLosMuestraLaHoja)
{
    using G = CeldaGuardada;
    const QList<QList<G>> filasLibro = {
        {{G::Compartida, "Código"}, {G::Compartida, "Descripción"}},
        {{G::Numero, "430000001"}, {G::Compartida, "Muñoz García, José"}},
        {{G::Compartida, "0043000002"}, {G::EnLinea, "Peña & Cía"}},
        {{G::Compartida, "430.000.003"}, {G::Compartida, "Con puntos"}},
    };
    LibrosDePrueba libros;
    for (const QString& ruta : {libros.libroGuardado(filasLibro), libros.xlsGuardado(filasLibro)}) {
        SCOPED_TRACE(ruta.toStdString());
        QStringList leidas;
        for (const Fila& f : filas(LibrosDePrueba::lee(ruta), 0, 1, true))
            leidas << QString::number(f.fila) + "|" + f.codigo + "|" + f.descripcion;
        EXPECT_EQ(leidas,
                  (QStringList{"1|430000001|Muñoz García, José", "2|0043000002|Peña & Cía", "3|430000003|Con puntos"}));
    }
}

}  // namespace
}  // namespace subcuentas_excel
