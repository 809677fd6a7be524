#include "risks/riesgos.h"

#include "support/db/base_prueba.h"

#include "core/errores.h"
#include "core/mensajes.h"

namespace {

constexpr int kProyecto = 9911;
constexpr int kOtro = 9912;

class Registros : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
        mensajes::guion();
    }
    void TearDown() override
    {
        borrar();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        for (const char* t : {"PRO_RIESGOS", "PRO_CONTROLES", "PRO_RIESGOS_CONTROLES"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (?, ?)").arg(QLatin1String(t)),
                          {kProyecto, kOtro});
    }
    static int control(const QString& corta, int proyecto = kProyecto)
    {
        riesgos::Control c;
        c.descripcionCorta = corta;
        c.descripcion = corta;
        c.areas[0][0] = QStringLiteral("Ventas");
        return *riesgos::grabaControl(con(), proyecto, c, {});
    }
    static QStringList enlaces(const QString& donde)
    {
        const Recordset rs = con().consulta(
            "SELECT CONCAT(ID_RIESGO, '-', ID_CONTROL) FROM PRO_RIESGOS_CONTROLES WHERE " + donde + " ORDER BY ID");
        QStringList l;
        for (long f = 0; f < rs.RecordCount(); ++f)
            l << rs.valor(f, 0).toString();
        return l;
    }
    static QVariant columna(const QString& col, int id)
    {
        return con()
            .consulta("SELECT " + col + " FROM PRO_RIESGOS WHERE ID_PROYECTO = ? AND ID = ?", {kProyecto, id})
            .valor(0, 0);
    }
};

riesgos::Rejilla rejillaCon(int columnas, int fila, const QStringList& celdas)
{
    riesgos::Rejilla r = riesgos::rejillaVacia(columnas);
    r[fila] = celdas;
    return r;
}

TEST(RejillaGuardada, FormatoLlanoYCaracteresSeparadores)
{
    // Plain values keep the stored layout other readers rely on.
    const QString una = riesgos::escribeRejilla(rejillaCon(4, 0, {" Ventas ", "700", "Ingresos", "3"}), 4);
    EXPECT_TRUE(una.startsWith("1$Ventas$700$Ingresos$3#2$$$$#3$$$$")) << una.toStdString();
    EXPECT_TRUE(una.endsWith("#25$$$$"));
    EXPECT_EQ(una.count('#'), 24);
    EXPECT_EQ(riesgos::escribeRejilla(rejillaCon(1, 1, {"Compras"}), 1).left(14), QStringLiteral("1$#2$Compras#3"));

    struct Caso {
        const char* nombre;
        int columnas;
        int fila;
        QStringList celdas;
        QStringList leidas;  // what reading the stored value gives back in that row
    };
    const Caso casos[] = {
        {"row 3 only, assertion empty", 4, 2, {"Existencias", "300", "", ""}, {"Existencias", "300", "", ""}},
        {"cells trimmed", 4, 0, {"  a ", " 700 ", "b", "1"}, {"a", "700", "b", "1"}},
        {"dollar and hash typed in cells",
         4,
         4,
         {"Caja $ bancos", "#57", "a$b#c", "2"},
         {"Caja $ bancos", "#57", "a$b#c", "2"}},
        {"separators alone", 1, 24, {"$#$"}, {"$#$"}},
        {"control area with a dollar", 1, 0, {"Tesorería ($)"}, {"Tesorería ($)"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString valor = riesgos::escribeRejilla(rejillaCon(c.columnas, c.fila, c.celdas), c.columnas);
        EXPECT_EQ(valor.count('#'), 24);
        EXPECT_EQ(valor.count('$'), 25 * c.columnas);
        const riesgos::Rejilla leida = riesgos::leeRejilla(valor, c.columnas);
        ASSERT_EQ(leida.size(), 25);
        for (int f = 0; f < 25; ++f)
            EXPECT_EQ(leida[f], f == c.fila ? c.leidas : riesgos::rejillaVacia(c.columnas)[0]) << "row " << f + 1;
    }
}

TEST(RejillaGuardada, LecturaDeValoresIncompletosOLargos)
{
    // Missing sub-fields read empty; the stored row number is not used; fields past the 25th are dropped.
    riesgos::Rejilla r = riesgos::leeRejilla(QStringLiteral("9$Ventas#2$Compras$600"), 4);
    EXPECT_EQ(r[0], QStringList({"Ventas", "", "", ""}));
    EXPECT_EQ(r[1], QStringList({"Compras", "600", "", ""}));
    EXPECT_EQ(r[2], QStringList({"", "", "", ""}));
    QStringList muchas;
    for (int i = 1; i <= 30; ++i)
        muchas << QStringLiteral("%1$A%1").arg(i);
    r = riesgos::leeRejilla(muchas.join('#'), 1);
    ASSERT_EQ(r.size(), 25);
    EXPECT_EQ(r[24][0], "A25");
    EXPECT_EQ(riesgos::leeRejilla({}, 1), riesgos::rejillaVacia(1));
}

TEST(ListaVinculos, CamposYCodigos)
{
    EXPECT_EQ(riesgos::camposLista("$5$$7$"), QStringList({"5", "7"}));
    EXPECT_EQ(riesgos::camposLista(""), QStringList());
    EXPECT_EQ(riesgos::listaDolares({"5", "7"}), "$5$$7$");
    EXPECT_EQ(riesgos::listaDolares({}), "");
    EXPECT_EQ(riesgos::textoManifestacion("4"), "Valoración (Balance / Medición (PyG)");
    EXPECT_EQ(riesgos::codigoManifestacion("Integridad"), "3");
    EXPECT_EQ(riesgos::textoManifestacion("04"), "04");
    EXPECT_EQ(riesgos::codigoManifestacion(""), "");
    EXPECT_EQ(riesgos::textoTipoRiesgo("i"), "De control");
    EXPECT_EQ(riesgos::textoEfecto(QVariant()), "Cuentas específicas de (CCAA)");
}

TEST(DatosObligatorios, MensajeEnOrden)
{
    riesgos::Riesgo r;
    EXPECT_EQ(riesgos::faltanDatos(r),
              "El campo 'Descripción corta' es obligatorio\n"
              "El campo 'Descripción' es obligatorio\n\nNo ha seleccionado ningún area");
    r.descripcionCorta = "x";
    r.descripcion = "  y";
    r.cuentas[7][3] = "2";  // an assertion alone is data
    EXPECT_EQ(riesgos::faltanDatos(r), "");
    riesgos::Control c;
    c.descripcionCorta = "  ";
    c.descripcion = "d";
    c.areas[3][0] = "   ";  // blanks count as an area
    EXPECT_EQ(riesgos::faltanDatos(c), "El campo 'Descipción corta' es obligatorio\n");
}

// A risk with links to two controls, areas, accounts and an assertion, saved new and read back whole;
// then edited: comment and response cleared, the evaluation "No" keeping its stored consideration, links
// replaced (a repeated identifier twice, a field that names no record left out).
TEST_F(Registros, RiesgoConVinculosGrabadoYRecargado)
{
    const int c1 = control("Arqueo de caja");
    const int c2 = control("Conciliación bancaria");
    riesgos::Riesgo r;
    r.descripcionCorta = "Ventas ficticias";
    r.descripcion = "Ingresos registrados sin entrega ";
    r.referencias = {"A-1", "", "B-2$", "C#3"};
    r.tipo = "C";
    r.irregularidad = "S";
    r.efecto = "E";
    r.magnitud = 3;
    r.probabilidad = "P";
    r.evaluacion = "C";
    r.comentario = " afecta al corte ";
    r.consideracion = "N";
    r.respuesta = "Pruebas de corte";
    r.cuentas[0] = QStringList{"Ventas", "700", "Ingresos", "2"};
    r.cuentas[2] = QStringList{"Clientes $ deudores", "430#1", "", "1"};
    const QString lista = riesgos::listaDolares({QString::number(c1), QString::number(c2)});
    const std::optional<int> id = riesgos::grabaRiesgo(con(), kProyecto, r, true, lista);
    ASSERT_TRUE(id && *id > 0);

    const std::optional<riesgos::Riesgo> leido = riesgos::leeRiesgo(con(), kProyecto, *id);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->descripcionCorta, r.descripcionCorta);
    EXPECT_EQ(leido->descripcion, r.descripcion);
    EXPECT_EQ(leido->referencias, r.referencias);
    EXPECT_EQ(leido->tipo + leido->irregularidad + leido->efecto + leido->probabilidad + leido->evaluacion, "CSEPC");
    EXPECT_EQ(leido->magnitud, 3);
    EXPECT_EQ(leido->comentario, "afecta al corte");
    EXPECT_EQ(leido->consideracion.value_or("-"), "N");
    EXPECT_EQ(leido->respuesta, "Pruebas de corte");
    EXPECT_EQ(leido->cuentas, r.cuentas);
    EXPECT_TRUE(columna("CUENTAS_PARTIDAS", *id).toString().startsWith("1$Ventas$700$Ingresos$2#2$$$$#3$"));
    const riesgos::Vinculos v = riesgos::vinculosDe(con(), kProyecto, riesgos::Registro::Riesgo, *id);
    EXPECT_EQ(v.lista, lista);
    EXPECT_EQ(v.descripciones, QStringList({"Arqueo de caja", "Conciliación bancaria"}));
    const riesgos::Vinculos delControl = riesgos::vinculosDe(con(), kProyecto, riesgos::Registro::Control, c2);
    EXPECT_EQ(delControl.lista, "$" + QString::number(*id) + "$");
    EXPECT_EQ(delControl.descripciones, QStringList({"Ventas ficticias"}));

    riesgos::Riesgo e = *leido;
    e.comentario = "  ";
    e.respuesta.clear();
    e.evaluacion = "N";
    e.consideracion.reset();
    ASSERT_EQ(riesgos::grabaRiesgo(con(), kProyecto, e, false, QStringLiteral("$%1$$x$$$%1$").arg(c2)), id);
    EXPECT_TRUE(columna("COMENTARIO_EVALUACION", *id).isNull()) << "a cleared comment is stored cleared";
    EXPECT_TRUE(columna("RESPUESTA", *id).isNull());
    EXPECT_EQ(columna("CONSIDERACION_ESPECIAL", *id).toString(), "N");
    EXPECT_EQ(columna("EVALUACION", *id).toString(), "N");
    EXPECT_EQ(enlaces(QStringLiteral("ID_RIESGO = %1").arg(*id)),
              QStringList({QStringLiteral("%1-%2").arg(*id).arg(c2), QStringLiteral("%1-%2").arg(*id).arg(c2)}));

    e.huella = riesgos::leeRiesgo(con(), kProyecto, *id)->huella;  // read again, as a window opened anew
    ASSERT_EQ(riesgos::grabaRiesgo(con(), kProyecto, e, false, {}), id);
    EXPECT_TRUE(enlaces(QStringLiteral("ID_RIESGO = %1").arg(*id)).isEmpty());
}

// A control saved with its areas and linked risks; a blank-only area passes the check and is stored empty.
TEST_F(Registros, ControlConAreasYRiesgos)
{
    riesgos::Riesgo r;
    r.descripcionCorta = "Existencias obsoletas";
    r.descripcion = "d";
    r.cuentas[0][0] = "Existencias";
    const int riesgo = *riesgos::grabaRiesgo(con(), kProyecto, r, false, {});
    riesgos::Control c;
    c.descripcionCorta = "Recuento anual";
    c.descripcion = "Recuento físico al cierre";
    c.referencias = {"E-1", "E-2", "", ""};
    c.areas[0][0] = " Existencias ";
    c.areas[2][0] = "Almacén # 2";
    c.areas[5][0] = "   ";
    const int id = *riesgos::grabaControl(con(), kProyecto, c, "$" + QString::number(riesgo) + "$");
    const std::optional<riesgos::Control> leido = riesgos::leeControl(con(), kProyecto, id);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->descripcion, c.descripcion);
    EXPECT_EQ(leido->referencias, c.referencias);
    EXPECT_EQ(leido->areas[0][0], "Existencias");
    EXPECT_EQ(leido->areas[2][0], "Almacén # 2");
    EXPECT_EQ(leido->areas[5][0], "");
    EXPECT_EQ(riesgos::vinculosDe(con(), kProyecto, riesgos::Registro::Control, id).descripciones,
              QStringList({"Existencias obsoletas"}));
    EXPECT_FALSE(riesgos::leeControl(con(), kOtro, id)) << "another project's identifier names nothing here";
}

// Deleting a risk or a control removes its links in the same transaction and nothing of the others.
TEST_F(Registros, BorrarQuitaSusVinculos)
{
    const int c1 = control("C1");
    const int c2 = control("C2");
    riesgos::Riesgo r;
    r.descripcionCorta = "R";
    r.descripcion = "R";
    r.cuentas[0][0] = "A";
    const QString ambos = riesgos::listaDolares({QString::number(c1), QString::number(c2)});
    const int r1 = *riesgos::grabaRiesgo(con(), kProyecto, r, false, ambos);
    const int r2 = *riesgos::grabaRiesgo(con(), kProyecto, r, false, ambos);

    EXPECT_EQ(riesgos::borra(con(), kProyecto, riesgos::Registro::Riesgo, r1), 1);
    EXPECT_EQ(contarFilas("PRO_RIESGOS", QStringLiteral("ID = %1").arg(r1)), 0);
    EXPECT_EQ(enlaces(QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)),
              QStringList({QStringLiteral("%1-%2").arg(r2).arg(c1), QStringLiteral("%1-%2").arg(r2).arg(c2)}));
    EXPECT_EQ(riesgos::borra(con(), kProyecto, riesgos::Registro::Control, c1), 1);
    EXPECT_EQ(enlaces(QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)),
              QStringList({QStringLiteral("%1-%2").arg(r2).arg(c2)}));
    // Another project's identifier deletes nothing.
    EXPECT_EQ(riesgos::borra(con(), kOtro, riesgos::Registro::Riesgo, r2), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_RIESGO = %1").arg(r2)), 1);
}

// Descriptions are looked up in the project only: a control that exists under another project with the
// linked identifier (as a copy between databases leaves it) is not shown.
TEST_F(Registros, DescripcionesSoloDelProyecto)
{
    const int propio = control("Propio");
    con().ejecuta("INSERT INTO PRO_CONTROLES (ID, ID_PROYECTO, DESCRIPCION_CORTA) VALUES (?, ?, 'Ajeno')",
                  {propio + 1000, kOtro});
    const QString lista = riesgos::listaDolares({QString::number(propio), QString::number(propio + 1000), "x'); --"});
    EXPECT_EQ(riesgos::descripcionesDe(con(), kProyecto, riesgos::Registro::Control, lista), QStringList({"Propio"}));
}

// A risk deleted while its window was open is not saved: nothing is written, its links neither.
TEST_F(Registros, GrabarUnRiesgoYaBorrado)
{
    riesgos::Riesgo r;
    r.descripcionCorta = "R";
    r.descripcion = "R";
    r.cuentas[0][0] = "A";
    r.id = *riesgos::grabaRiesgo(con(), kProyecto, r, false, {});
    riesgos::borra(con(), kProyecto, riesgos::Registro::Riesgo, r.id);
    EXPECT_FALSE(riesgos::grabaRiesgo(con(), kProyecto, r, false, "$1$"));
    EXPECT_EQ(contarFilas("PRO_RIESGOS", QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)), 0);
}

// A statement that fails after the new row was inserted leaves no row and no link behind.
TEST_F(Registros, FalloAMitadNoDejaNada)
{
    const int c = control("C");
    riesgos::Riesgo r;
    r.descripcionCorta = QString(300, 'x');  // longer than the column
    r.descripcion = "R";
    r.cuentas[0][0] = "A";
    EXPECT_THROW(riesgos::grabaRiesgo(con(), kProyecto, r, false, "$" + QString::number(c) + "$"), ErrorEjecucion);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(contarFilas("PRO_RIESGOS", QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)), 0);
    EXPECT_EQ(contarFilas("PRO_RIESGOS_CONTROLES", QStringLiteral("ID_PROYECTO = %1").arg(kProyecto)), 0);
}

TEST_F(Registros, FilasDeLasListas)
{
    con().ejecuta(
        "INSERT INTO PRO_RIESGOS (ID_PROYECTO, DESCRIPCION_CORTA, TIPO_DE_RIESGO, EFECTO, MAGNITUD) VALUES "
        "(?, 'uno', 'I', 'A', 4), (?, 'dos', 'i', NULL, NULL), (?, 'otro', 'I', 'A', 1)",
        {kProyecto, kProyecto, kOtro});
    const auto filas = riesgos::filasLista(con(), kProyecto, riesgos::Registro::Riesgo);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].mid(1), (QVector<QVariant>{"", "uno", "Inherente", "Cuentas anuales (CCAA)", "4"}));
    EXPECT_EQ(filas[1].mid(1), (QVector<QVariant>{"", "dos", "De control", "Cuentas específicas de (CCAA)", ""}));
    EXPECT_LT(filas[0][0].toInt(), filas[1][0].toInt());
    control("Un control");
    const auto controles = riesgos::filasLista(con(), kProyecto, riesgos::Registro::Control);
    ASSERT_EQ(controles.size(), 1);
    EXPECT_EQ(controles[0].size(), 7);
    EXPECT_EQ(controles[0][2], "Un control");
}

}  // namespace
