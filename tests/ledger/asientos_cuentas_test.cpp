#include "asientos_prueba.h"

#include "ledger/asientos_cuentas.h"

class Subcuentas : public ConAsientos {
protected:
    static void mayores(const QStringList& codigos)
    {
        for (const QString& c : codigos)
            G_Conexion.ejecuta(
                "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, "
                "DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, "
                "BLOQUEO_SISTEMA) VALUES ('P5', ?, ?, 'M', ?, 'X', 1, 0, 1, 0)",
                {kProyectoAsientos, c, "Mayor " + c.trimmed()});
    }
    static QStringList plan()
    {
        return filas(
            "SELECT CODIGO, CLASE_CTA, COALESCE(CTA_PADRE, '-'), DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, "
            "BLOQUEO_PROYECTO FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND COD_PLAN = 'P5' "
            "AND CLASE_CTA = 'A' ORDER BY CODIGO");
    }
};

TEST_F(Subcuentas, TresOCuatroCaracteresDanUnaSubcuentaDeCincoDigitos)
{
    struct Caso {
        QStringList mayores;
        QStringList subcuentas;
    };
    const Caso casos[] = {
        {{"100", "4720", "57"}, {"10000 A 100 Mayor 100 X 1 1", "47200 A 4720 Mayor 4720 X 1 1"}},
        {{"430", "4300"}, {"43000 A 430 Mayor 430 X 1 1"}},
        {{" 572 ", "12345"}, {"57200 A 572 Mayor 572 X 1 1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mayores.join(',').toStdString());
        G_Conexion.ejecuta("DELETE FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND COD_PLAN = 'P5'",
                           {kProyectoAsientos});
        mayores(c.mayores);
        EXPECT_EQ(asientos_cuentas::cuentasDeClase(con(), kProyectoAsientos, "P5", "M"), c.mayores.size());
        EXPECT_EQ(asientos_cuentas::altaCuentas5Digitos(con(), kProyectoAsientos, "P5"), c.subcuentas.size());
        EXPECT_EQ(plan(), c.subcuentas);
        // a second run finds every code there already
        EXPECT_EQ(asientos_cuentas::altaCuentas5Digitos(con(), kProyectoAsientos, "P5"), 0);
        EXPECT_EQ(plan(), c.subcuentas);
    }
}

TEST_F(Subcuentas, UnCodigoExistenteDeCualquierClaseNoSeCrea)
{
    mayores({"100", "200"});
    G_Conexion.ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA) "
        "VALUES ('P5', ?, '10000', 'M')",
        {kProyectoAsientos});
    EXPECT_EQ(asientos_cuentas::altaCuentas5Digitos(con(), kProyectoAsientos, "P5"), 1);
    EXPECT_EQ(plan(), QStringList({"20000 A 200 Mayor 200 X 1 1"}));
}

TEST_F(ConAsientos, LaBusquedaTomaComillasYPorcentajesLiteralmente)
{
    struct Caso {
        const char* texto;
        QStringList codigos;
    };
    const Caso casos[] = {{"100% 'G", {"43000001"}},
                          {"100%", {"43000001"}},
                          {"100 ", {"43000002"}},
                          {"_", {}},
                          {"'", {"43000001"}},
                          {"", {"43000001", "43000002", "57000001"}},
                          {"nada", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QStringList codigos;
        for (const auto& cuenta : asientos_cuentas::buscaPorDescripcion(con(), kProyectoAsientos, c.texto))
            codigos << cuenta.codigo;
        EXPECT_EQ(codigos, c.codigos);
    }
}

TEST_F(ConAsientos, LaListaDeCuentasEsDeLasAuxiliaresEnOrden)
{
    QStringList leidas;
    for (const auto& c : asientos_cuentas::Carga_Cuentas(con(), kProyectoAsientos))
        leidas << c.codigo + " " + c.descripcion;
    EXPECT_EQ(leidas,
              QStringList({"43000001 Cliente 100% 'Gómez'", "43000002 Cliente 100 Pérez", "57000001 Caja, euros"}));
}
