// The import from the outside program OBX, on Access files made by the tests' own writer: the client
// list, the account checks, the trial balance written to the cent and all or nothing, the working papers
// stored, and what a damaged file, a cut file or a hostile client code or file name does.
#include "obx_fixture.h"
#include "ventana_prueba.h"

#include "core/access.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "imports/NARO_FR_IMPORTA_DOC_OBX.h"
#include "imports/NARO_FR_IMPORTA_OBX.h"
#include "imports/obx.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kProyectoObx = 4156;
const QString kPlanObx = QStringLiteral("PLANOBX");
constexpr int kSistemaObx = 77;
constexpr int kCarpetaObx = 9156;

const QList<obx_prueba::Papel> kPapeles{
    {"235", 2002, "A", 1, "balance.xls", "Balance de situación"},
    {"235", 2002, "B", 2, "memoria.doc", "Memoria"},
    {"235", 2002, "B", 3, "falta.pdf", "No está en la carpeta"},
    {"235", 2002, "C", 1, "../secreto.txt", "Fuera de la carpeta"},
    {"235", 2002, "C", 2, "enlace.doc", "Enlace hacia fuera"},
    {"300", 2006, "D", 1, "otro.doc", "De otro cliente"},
};

class Obx : public VentanaPrueba {
protected:
    Obx()
        : VentanaPrueba(kProyectoObx, {"PRO_CON_CUENTAS_CONTABLES", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                                       "PRO_FICHEROS", "PRO_DOCUMENTOS_FICHEROS", "PRO_DOCUMENTOS_CARPETAS"})
    {
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        G_Proyecto.Plan_Contable_Inicial = kPlanObx;
        G_Proyecto.ID_Sistema_Ref = kSistemaObx;
        G_Proyecto.Descripcion = QStringLiteral("Auditoría Alfa 2002");
        G_Proyecto.Nombre_Cliente = QStringLiteral("Alfa");
        G_Usuario.CODIGO = QStringLiteral("AUD1");
        G_BD_Local.reset();
        QStringList plan{"430", "4300", "572", "700"};
        for (int i = 0; i < obx_prueba::kCuentasGrandes; ++i)
            plan << QString::number(4300000 + i) << QString::number(7000000 + i);
        for (const QString& c : plan)
            con().ejecuta(
                "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
                "DESCRIPCION, TIPO_CTA, SALDO_ESPERADO) VALUES (?, ?, ?, ?, 'M', ?, 'A', 1)",
                {kPlanObx, kProyectoObx, c, c, "Plan " + c});
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, REFERENCIA, NOMBRE, CODIGO_GRUPO) VALUES "
            "(?, ?, '$%&', 'SIN CLASIFICAR', ?)",
            {kCarpetaObx, kProyectoObx, kSistemaObx});
        base_ = dir_.filePath("OBXSRVDB.mdb");
        obx_prueba::escribeBase(base_, false, "235", "300", kPapeles);
        const QString carpeta = dir_.filePath("Cli235Aud2002");
        obx_prueba::escribeFichero(carpeta + "/balance.xls", "hoja de balance");
        obx_prueba::escribeFichero(carpeta + "/memoria.doc", QByteArray("memoria\0binaria", 15));
        obx_prueba::escribeFichero(dir_.filePath("secreto.txt"), "no debe salir");
        QFile::link(dir_.filePath("secreto.txt"), carpeta + "/enlace.doc");
    }
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS PRUEBA_FALLO_OBX");
        delete v_;
        G_BD_Local.reset();
        mensajes::limpiar();
        VentanaPrueba::TearDown();
    }
    NARO_FR_IMPORTA_OBX* ventana()
    {
        v_ = qobject_cast<NARO_FR_IMPORTA_OBX*>(WindowRegistry::instance().create("NARO_FR_IMPORTA_OBX"));
        return v_;
    }
    // Opens `ruta` through the window's file button.
    void abre(const QString& ruta)
    {
        mensajes::responderFichero(ruta);
        v_->CB_FICHERO->click();
    }
    QStringList clientes() const
    {
        QStringList r;
        for (int f = 1; f < v_->GRID_CLIENTES->rows(); ++f) {
            QStringList c;
            for (int k = 0; k < 6; ++k)
                c << v_->GRID_CLIENTES->text(f, k);
            r << c.join('|');
        }
        return r;
    }
    int fila(const QString& codigo, int anio) const
    {
        for (int f = 1; f < v_->GRID_CLIENTES->rows(); ++f)
            if (v_->GRID_CLIENTES->text(f, 0) == codigo && v_->GRID_CLIENTES->text(f, 3) == QString::number(anio))
                return f;
        return -1;
    }
    static QStringList estado(const QString& sql) { return filasTexto(sql, {kProyectoObx}, '|'); }
    static QStringList diario()
    {
        return estado(
            "SELECT AGNO, VERSION, NUMERO_ASIENTO, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL FROM "
            "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? ORDER BY ID");
    }
    static QStringList auxiliares()
    {
        return estado(
            "SELECT CODIGO, CTA_PADRE, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO FROM PRO_CON_CUENTAS_CONTABLES "
            "WHERE ID_PROYECTO = ? AND CLASE_CTA = 'A' ORDER BY CODIGO");
    }
    static QStringList registros()
    {
        return estado(
            "SELECT AGNO, VERSION, TIPO, OPERATIVA, REGISTROS, ES, REVISADO, DESCRIPCION, IMPORTADO_POR, "
            "FECHA_DATOS FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? ORDER BY ID");
    }
    static QStringList documentos()
    {
        return estado(
            "SELECT D.REFERENCIA, D.BIS, D.TIPO, D.NOMBRE, D.DETALLE, D.CARPETA, F.NOMBRE, F.FICHERO FROM "
            "PRO_DOCUMENTOS_FICHEROS D JOIN PRO_FICHEROS F ON F.ID_PROYECTO = D.ID_PROYECTO AND F.ID = "
            "D.COD_FICHERO_1 WHERE D.ID_PROYECTO = ? ORDER BY D.REFERENCIA, D.BIS");
    }
    static void fallaCuando(const QString& tabla, const QString& condicion)
    {
        ejecutaEnDatos(
            con(), QStringLiteral("CREATE TRIGGER PRUEBA_FALLO_OBX BEFORE INSERT ON %1 FOR EACH ROW BEGIN IF %2 THEN "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo provocado'; END IF; END")
                       .arg(tabla, condicion));
    }

    QTemporaryDir dir_;
    QString base_;
    NARO_FR_IMPORTA_OBX* v_ = nullptr;
};

TEST_F(Obx, ListaClientesYComprobacionDeCuentas)
{
    BaseAccess bd(base_);
    QStringList lista;
    for (const auto& c : obx::clientes(bd))
        lista << QStringLiteral("%1|%2|%3|%4|%5").arg(c.codigo, c.razon, c.cif).arg(c.anio).arg(c.cierre);
    // 2001 is left out, and so is the client without a code.
    EXPECT_EQ(lista, (QStringList{"235|Alfa S.A.|A12345678|2002|31/12/2002", "235|Alfa S.A.|A12345678|2003|31/12/2003",
                                  "300|Beta, S.L.||2006|31/12/2006"}));

    const auto plan = obx::planCuentas(con(), kPlanObx, QString::number(kProyectoObx));
    struct Caso {
        const char* nombre;
        QString cliente;
        int anio;
        obx::OpcionesBalance opciones;
        int importables, truncadas, erroneas, noImportadas;
        QStringList lineas;  // five-character account, parent, description, cents
        QStringList rojas;
    };
    const Caso casos[] = {
        {"2002: cortes a su padre, mayores, cortas y saldo cero",
         "235",
         2002,
         {},
         3,
         2,
         0,
         4,
         {"43000|4300|Clientes euros|12540", "43001|4300|Plan 4300|7460", "57200|572|Bancos|-20000"},
         {}},
        {"2003: una cuenta sin plan", "235", 2003, {}, 2, 0, 1, 0, {"43000|4300|Clientes euros|-5000"}, {"999"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = obx::comprueba(obx::cuentas(bd, c.cliente, c.anio), plan, c.opciones, false);
        EXPECT_EQ(r.importables, c.importables);
        EXPECT_EQ(r.truncadas, c.truncadas);
        EXPECT_EQ(r.erroneas, c.erroneas);
        EXPECT_EQ(r.noImportadas, c.noImportadas);
        QStringList lineas, rojas;
        for (const auto& l : r.aImportar)
            lineas << QStringLiteral("%1|%2|%3|%4").arg(l.cuenta, l.padre, l.descripcion).arg(l.saldo);
        for (const auto& l : r.lineas)
            if (l.color == obx::kRojo && !l.texto.startsWith('\t'))
                rojas << l.texto.section('\t', 0, 0);
        EXPECT_EQ(lineas, c.lineas);
        EXPECT_EQ(rojas, c.rojas);
    }

    // With adjustments the balance is CUESAL + CUEAJUSAL: one that cancels out is not imported.
    const QList<obx::CuentaObx> ajustadas{{"4300", "A", 1000, -1000, true}, {"5720", "B", 500, std::nullopt, true}};
    EXPECT_EQ(obx::comprueba(ajustadas, plan, {true}, false).noImportadas, 1);
    EXPECT_EQ(obx::comprueba(ajustadas, plan, {false}, false).noImportadas, 0);
}

// The 300 accounts of the 2006 balance span several data pages; the journal holds each to the cent, its
// debits and credits equal the sums the test makes from its own amounts, and a second import replaces the
// first instead of adding to it.
TEST_F(Obx, BalanceEscritoAlCentimoYReimportado)
{
    BaseAccess bd(base_);
    const auto cuentas = obx::cuentas(bd, "300", 2006);
    ASSERT_EQ(cuentas.size(), 2 * obx_prueba::kCuentasGrandes);
    qint64 debe = 0;
    for (int i = 0; i < obx_prueba::kCuentasGrandes; ++i)
        debe += *decimal_value::toScaled(QStringView(obx_prueba::importeGrande(i)), 2);
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA) VALUES "
        "(915601, ?, 'E', 'DIARIO', 2006, 2, 1)",
        {kProyectoObx});
    const auto plan = obx::planCuentas(con(), kPlanObx, QString::number(kProyectoObx));
    for (int vez = 0; vez < 2; ++vez) {
        const auto c = obx::comprueba(cuentas, plan, {}, true);
        ASSERT_EQ(c.erroneas, 0);
        EXPECT_EQ(c.sumaTotal, 0);
        // The second time the user agreed to replace the first time's 300 lines.
        obx::escribeBalance(con(),
                            {QString::number(kProyectoObx), kPlanObx, "AUD1", 2006, "300 Beta, S.L.", "31/12/2006",
                             c.registros, vez == 0 ? 0 : 300},
                            c.aImportar);
    }
    EXPECT_EQ(estado("SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER), COUNT(DISTINCT NUMERO_ASIENTO) FROM "
                     "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2006 AND VERSION = 1"),
              QStringList{QStringLiteral("300|%1|%1|1").arg(decimal_value::scaledToText(debe, 2))});
    EXPECT_EQ(
        estado("SELECT IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND CUENTA = "
               "'70000' ORDER BY ID LIMIT 1"),
        QStringList{"0.00|" + obx_prueba::importeGrande(0)});
    EXPECT_EQ(auxiliares(), (QStringList{"43000|4300000|Cliente 0|A|1", "43001|4300100|Cliente 100|A|1",
                                         "70000|7000000|Venta 0|A|1", "70001|7000100|Venta 100|A|1"}));
    EXPECT_EQ(registros(),
              (QStringList{"2006|2|DIARIO|0|0|E||||", "2006|1|DIARIO|1|300|E|SI|300 Beta, S.L.|AUD1|2006-12-31"}));
}

// A balance whose amounts carry more than two decimals (currency columns hold four; balances converted from
// pesetas, many) and that balances exactly is written balanced: the list says the sum is 0, the debits of
// the entry equal its credits, and each line is within a cent of its account's own amount. Rounded one by
// one, 100,005 + 200,005 - 300,01 was written 0,01 out of balance under an "ERROR EN ACUMULADO" line.
TEST_F(Obx, UnBalanceConMasDeDosDecimalesQueCuadraSeEscribeCuadrado)
{
    const QList<QPair<const char*, const char*>> saldos = {{"4300000", "100.005"}, {"4300001", "200.005"},
                                                           {"4300002", "0.0049"},  {"7000000", "-300.0149"},
                                                           {"7000001", "1.2345"},  {"7000002", "-1.2345"}};
    long long anteriores = 0;  // the lines the second import replaces
    for (const obx_prueba::Tipo tipo : {obx_prueba::Tipo::Moneda, obx_prueba::Tipo::Doble}) {
        SCOPED_TRACE(tipo == obx_prueba::Tipo::Moneda ? "moneda" : "doble");
        QList<obx_prueba::Cuenta> cuentas;
        QList<qint64> exactos;  // millionths, in the order of the accounts
        qint64 suma = 0;
        for (const auto& [codigo, saldo] : saldos) {
            cuentas.append({"235",
                            2002,
                            codigo,
                            "Cuenta",
                            tipo == obx_prueba::Tipo::Moneda ? QVariant(saldo) : QVariant(QString(saldo).toDouble()),
                            {},
                            "S"});
            exactos << *decimal_value::toScaled(QStringView(QString(saldo)), 6);
            suma += exactos.last();
        }
        ASSERT_EQ(suma, 0);
        const QString ruta = dir_.filePath(QString("decimales%1.mdb").arg(int(tipo)));
        obx_prueba::escribeBase(ruta, false, "235", "300", {}, cuentas, tipo);
        BaseAccess bd(ruta);
        const auto plan = obx::planCuentas(con(), kPlanObx, QString::number(kProyectoObx));
        const auto c = obx::comprueba(obx::cuentas(bd, "235", 2002), plan, {}, true);
        ASSERT_EQ(c.erroneas, 0);
        EXPECT_EQ(c.importables, 6);
        EXPECT_EQ(c.sumaImportable, 0);
        EXPECT_EQ(c.sumaTotal, 0);
        for (const auto& l : c.lineas)
            EXPECT_FALSE(l.texto.contains("ERROR EN ACUMULADO")) << l.texto.toStdString();
        obx::escribeBalance(con(),
                            {QString::number(kProyectoObx), kPlanObx, "AUD1", 2002, "235 Alfa S.A.", "31/12/2002",
                             c.registros, anteriores},
                            c.aImportar);
        anteriores = c.aImportar.size();
        const QStringList sumas = estado(
            "SELECT SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER), COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? "
            "AND AGNO = 2002 AND VERSION = 1");
        ASSERT_EQ(sumas.size(), 1);
        EXPECT_EQ(sumas[0].section('|', 0, 0), sumas[0].section('|', 1, 1)) << sumas[0].toStdString();
        EXPECT_EQ(sumas[0].section('|', 2, 2), "6");
        // each line within a cent of what the outside program holds for its account
        const QStringList lineas = estado(
            "SELECT IMPORTE_DEBE - IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS WHERE "
            "ID_PROYECTO = ? AND AGNO = 2002 ORDER BY ID");
        ASSERT_EQ(lineas.size(), exactos.size());
        for (qsizetype i = 0; i < lineas.size(); ++i)
            EXPECT_LT(std::abs(*decimal_value::toScaled(QStringView(lineas[i]), 6) - exactos[i]), 10000)
                << i << ": " << lineas[i].toStdString();
    }
    // the sharing of the rounding: each amount within a cent of its own, together the rounded sum
    EXPECT_EQ(obx::enCentimos({100005000, 200005000, -300010000}), (QList<qint64>{10000, 20001, -30001}));
    EXPECT_EQ(obx::enCentimos({14999, 14999, 14999}), (QList<qint64>{2, 1, 1}));
    EXPECT_EQ(obx::enCentimos({-5000, -5000}), (QList<qint64>{0, -1}));
    EXPECT_EQ(obx::enCentimos({}), QList<qint64>{});
}

// An outside balance that does not balance (by a cent here) is not reported as imported correctly: the
// question says the entry will be out of balance and defaults to No; answered Yes, the entry is written as
// the outside program holds it and the final message names the difference.
TEST_F(Obx, UnBalanceDescuadradoNoSeDaPorImportadoCorrectamente)
{
    const QString ruta = dir_.filePath("descuadrado.mdb");
    obx_prueba::escribeBase(ruta, false, "235", "300", {},
                            {{"235", 2002, "4300", "Clientes", obx_prueba::moneda("100.00"), {}, "S"},
                             {"235", 2002, "5720", "Bancos", obx_prueba::moneda("-99.99"), {}, "S"}});
    ventana();
    abre(ruta);
    v_->GRID_CLIENTES->setCurrentCell(fila("235", 2002), 0);
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    const auto& m = mensajes::mostrados();
    ASSERT_GE(m.size(), 3);
    EXPECT_TRUE(m[m.size() - 2].texto.contains("ERROR EN ACUMULADO: el acumulado de las cuentas importables es 0,01"))
        << m[m.size() - 2].texto.toStdString();
    EXPECT_EQ(m[m.size() - 2].porDefecto, Boton::No);
    EXPECT_FALSE(m.last().texto.contains("correctamente")) << m.last().texto.toStdString();
    EXPECT_TRUE(m.last().texto.contains("descuadrado en 0,01")) << m.last().texto.toStdString();
    EXPECT_EQ(diario(), (QStringList{"2002|1|1|43000|Acumulado cuenta|100.00|0.00|S",
                                     "2002|1|1|57200|Acumulado cuenta|0.00|99.99|S"}));
    bool error = false;
    for (int r = 1; r < v_->GRID_PROCESO->rows(); ++r)
        error = error || v_->GRID_PROCESO->text(r, 1).startsWith("ERROR EN ACUMULADO");
    EXPECT_TRUE(error);
}

// A statement refused half way (here the first credit line) leaves the project as it was: the earlier
// version 1 with its register and line, no new auxiliary account, no new register.
TEST_F(Obx, BalanceQueFallaAMitadNoDejaNada)
{
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, DESCRIPCION) "
        "VALUES (915602, ?, 'E', 'DIARIO', 2006, 1, 1, 'anterior')",
        {kProyectoObx});
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) VALUES "
        "(1, ?, 2006, 1, '99999', 1.23)",
        {kProyectoObx});
    const QStringList antes = diario() + auxiliares() + registros();
    fallaCuando("PRO_CON_DATOS_ASIENTOS", "NEW.CUENTA = '70000'");
    ventana();
    abre(base_);
    v_->GRID_CLIENTES->setCurrentCell(fila("300", 2006), 0);
    for (int i = 0; i < 4; ++i)  // the last one agrees to replace the earlier version 1
        mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Aceptar);
    v_->CB_GRABAR->click();
    EXPECT_EQ(diario() + auxiliares() + registros(), antes);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().last().startsWith("Se han producido errores al importar"))
        << mensajes::textos().last().toStdString();
    EXPECT_TRUE(mensajes::textos().last().contains("fallo provocado"));
}

// A version 1 that holds a journal (the client's, loaded by the text importer, or the auditors' entries) is
// replaced only after a question that names what goes and defaults to No; No leaves it whole. A write whose
// agreed count no longer matches (another load in between) writes nothing.
TEST_F(Obx, VersionUnoConDiarioSoloSeSustituyeSiSeAcepta)
{
    con().ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, DESCRIPCION, "
        "IMPORTADO_POR, FECHA) VALUES (915603, ?, 'E', 'DIARIO', 2006, 1, 1, 'Diario del cliente', 'ANA', "
        "'2026-02-03')",
        {kProyectoObx});
    for (int i = 1; i <= 2; ++i)
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) VALUES "
            "(?, ?, 2006, 1, '57200', 10.50)",
            {i, kProyectoObx});
    const QStringList antes = diario() + auxiliares() + registros();
    ventana();
    abre(base_);
    v_->GRID_CLIENTES->setCurrentCell(fila("300", 2006), 0);
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    v_->CB_GRABAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 4) << mensajes::textos().join(" | ").toStdString();
    const auto& pregunta = mensajes::mostrados().last();
    EXPECT_EQ(pregunta.porDefecto, Boton::No);
    EXPECT_TRUE(
        pregunta.texto.contains("La versión 1 del diario de 2006 «Diario del cliente», cargada por ANA el "
                                "03/02/2026 ya tiene 2 apuntes"))
        << pregunta.texto.toStdString();
    EXPECT_EQ(diario() + auxiliares() + registros(), antes);

    // Agreed on 2 lines while a third came in: refused, nothing written.
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) VALUES "
        "(3, ?, 2006, 1, '57200', 1.00)",
        {kProyectoObx});
    const QStringList conTres = diario() + auxiliares() + registros();
    BaseAccess bd(base_);
    const auto c = obx::comprueba(obx::cuentas(bd, "300", 2006),
                                  obx::planCuentas(con(), kPlanObx, QString::number(kProyectoObx)), {}, true);
    EXPECT_THROW(obx::escribeBalance(con(),
                                     {QString::number(kProyectoObx), kPlanObx, "AUD1", 2006, "300 Beta, S.L.",
                                      "31/12/2006", c.registros, 2},
                                     c.aImportar),
                 ErrorEjecucion);
    EXPECT_EQ(diario() + auxiliares() + registros(), conTres);
}

// From the window, as a user: open the file, check every client-year, import 2002's balance.
TEST_F(Obx, VentanaCompruebaTodosEImportaBalance)
{
    ventana();
    abre(base_);
    EXPECT_EQ(v_->LB_CONEXION->text(), "CONECTADO");
    EXPECT_EQ(clientes(),
              (QStringList{"235|Alfa S.A.|A12345678|2002|31/12/2002|", "235|Alfa S.A.|A12345678|2003|31/12/2003|",
                           "300|Beta, S.L.||2006|31/12/2006|"}));
    EXPECT_TRUE(v_->CB_IMPRIMIR_CLIENTES->isEnabled());

    v_->CB_COMPROBAR_TODOS->click();
    EXPECT_TRUE(mensajes::mostrados().isEmpty());  // a check-only run asks nothing
    EXPECT_EQ(v_->GRID_CLIENTES->text(1, 5), "Importable. Total Reg:3");
    EXPECT_EQ(v_->GRID_CLIENTES->text(2, 5), "ERROR. Total Errores:1 de 2");
    EXPECT_EQ(v_->GRID_CLIENTES->text(3, 5), "Importable. Total Reg:300");
    EXPECT_EQ(v_->CB_COMPROBAR_TODOS->text(), "Comprobar todos");

    // 2003 has an account outside the plan: the report with OK only, nothing written.
    v_->GRID_CLIENTES->setCurrentCell(2, 0);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().last().contains("Existen 1 registros con errores. No se permitirá la importación"));
    EXPECT_EQ(mensajes::mostrados().last().botones, Botones(Boton::Aceptar));
    EXPECT_TRUE(diario().isEmpty());

    // The chart of accounts is not imported: the option says so before any question.
    mensajes::limpiar();
    v_->OP_CUENTAS->click();
    v_->CB_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_EQ(mensajes::textos()[0], "La función «Plan de cuentas» no está disponible en esta versión de VELMO.");
    v_->OP_BALANCE->click();

    // No at the first question imports nothing.
    mensajes::limpiar();
    v_->GRID_CLIENTES->setCurrentCell(1, 0);
    mensajes::responder(Boton::No);
    v_->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].contains("AUDITORÍA ALFA 2002"));
    EXPECT_TRUE(diario().isEmpty());

    mensajes::limpiar();
    v_->CK_TRUNCADAS->setChecked(true);
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    EXPECT_TRUE(
        mensajes::textos()[2].startsWith("Se importarán: 3\nExisten 2 registros que serán truncados al importar."));
    EXPECT_EQ(mensajes::textos().last(), "Datos importados correctamente.\nSe han importado :3 registros");
    EXPECT_EQ(diario(), (QStringList{"2002|1|1|43000|Acumulado cuenta|125.40|0.00|S",
                                     "2002|1|1|43001|Acumulado cuenta|74.60|0.00|S",
                                     "2002|1|1|57200|Acumulado cuenta|0.00|200.00|S"}));
    EXPECT_EQ(auxiliares(),
              (QStringList{"43000|4300|Clientes euros|A|1", "43001|4300|Plan 4300|A|1", "57200|572|Bancos|A|1"}));
    QStringList navy;
    for (int r = 1; r < v_->GRID_PROCESO->rows(); ++r)
        if (v_->GRID_PROCESO->cellStyle(r, 1).fore == QColor(0, 0, 128) && !v_->GRID_PROCESO->text(r, 0).isEmpty())
            navy << v_->GRID_PROCESO->text(r, 0) + " " + v_->GRID_PROCESO->text(r, 2);
    EXPECT_EQ(navy,
              (QStringList{"43001 74,60", "5720 -200,00", "43001 74,60", "5720 -200,00"}));  // check and write pass
}

// Working papers: listed with their kinds and the ones that cannot be taken in red; an import of all of
// them is refused at the first missing file before anything is written; the present ones are stored,
// each file whole, with a second import offered as a duplicate.
TEST_F(Obx, DocumentosListadosEImportados)
{
    ventana();
    abre(base_);
    v_->GRID_CLIENTES->setCurrentCell(fila("235", 2002), 0);
    v_->OP_DOCUMENTOS->click();
    QStringList lista;
    for (int r = 1; r < v_->GRID_PROCESO->rows(); ++r)
        lista << QStringLiteral("%1|%2|%3|%4")
                     .arg(v_->GRID_PROCESO->text(r, 0), v_->GRID_PROCESO->text(r, 2), v_->GRID_PROCESO->text(r, 3),
                          v_->GRID_PROCESO->cellStyle(r, 0).fore == QColor(255, 0, 0) ? "rojo" : "");
    EXPECT_EQ(lista, (QStringList{"A1|balance.xls|EXCEL|", "C2|enlace.doc|WORD|rojo", "C1|../secreto.txt|TEXTO|rojo",
                                  "B2|memoria.doc|WORD|", "B3|falta.pdf|PDF|rojo"}));
    EXPECT_EQ(v_->LB_TOTAL_DOC_NUM->text(), "5");
    EXPECT_EQ(v_->LB_NO_LOC_NUM->text(), "3");

    v_->OPT_DOC_TODOS->setChecked(true);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().last().startsWith("No se localizo el fichero "))
        << mensajes::textos().last().toStdString();
    EXPECT_TRUE(documentos().isEmpty());

    v_->OPT_DOC_SEL->setChecked(true);
    for (int r : {1, 4})
        v_->GRID_PROCESO->selectionModel()->select(v_->GRID_PROCESO->gridModel()->index(r - 1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(v_->GRID_PROCESO->selectedRows().size(), 2);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Importacion terminada correctamente");
    const QString carpeta = QString::number(kCarpetaObx);
    EXPECT_EQ(documentos(),
              (QStringList{"A1|0|7|balance.xls|Balance de situación|" + carpeta + "|balance.xls|hoja de balance",
                           "B2|0|6|memoria.doc|Memoria|" + carpeta + "|memoria.doc|" +
                               QString::fromLatin1(QByteArray("memoria\0binaria", 15))}));

    // Again: each reference is taken, so each is offered as a duplicate; No skips it, Yes takes bis 1.
    mensajes::limpiar();
    for (Boton b : {Boton::Si, Boton::Si, Boton::No, Boton::Si})
        mensajes::responder(b);
    v_->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos()[2].startsWith("Ya existe un documento con la referencia A1\n"));
    EXPECT_EQ(
        estado("SELECT REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? ORDER BY REFERENCIA, BIS"),
        (QStringList{"A1|0", "B2|0", "B2|1"}));
}

// The papers of one import are stored together or not at all.
TEST_F(Obx, DocumentosQueFallanAMitadNoDejanNada)
{
    fallaCuando("PRO_DOCUMENTOS_FICHEROS", "NEW.REFERENCIA = 'B2'");
    BaseAccess bd(base_);
    const QString carpeta = obx::carpetaCliente(base_, "235", 2002);
    QList<obx::PapelAImportar> aImportar;
    for (const auto& p : obx::papeles(bd, con(), "235", 2002, carpeta))
        if (p.problema.isEmpty())
            aImportar.append({p, 0});
    ASSERT_EQ(aImportar.size(), 2);
    EXPECT_THROW(obx::importaPapeles(con(), QString::number(kProyectoObx), kCarpetaObx, carpeta, aImportar),
                 ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRO_FICHEROS", QStringLiteral("ID_PROYECTO = %1").arg(kProyectoObx)), 0);
    EXPECT_TRUE(documentos().isEmpty());
}

// A client code from the file that would lead out of the folder beside the database names no folder:
// its papers are listed in red with the reason, and nothing is read or created outside.
TEST_F(Obx, CodigoDeClienteQueSaleDeLaCarpeta)
{
    struct Caso {
        QString codigo;
        bool vale;
    };
    const Caso casos[] = {{"235", true}, {"../235", false}, {"a/b", false}, {"..\\x", false}, {"x\ny", false}};
    for (const Caso& c : casos) {
        QString motivo;
        const QString carpeta = obx::carpetaCliente(base_, c.codigo, 2002, &motivo);
        EXPECT_EQ(!carpeta.isEmpty(), c.vale) << c.codigo.toStdString();
        EXPECT_EQ(motivo.isEmpty(), c.vale);
        if (c.vale) {
            EXPECT_EQ(QFileInfo(carpeta).dir().absolutePath(), QFileInfo(base_).absolutePath());
        }
    }

    const QString ruta = dir_.filePath("sub/TEXTO.MDB");
    QDir().mkpath(dir_.filePath("sub"));
    QList<obx_prueba::Papel> papeles{{"../235", 2002, "A", 1, "balance.xls", "Balance"}};
    obx_prueba::escribeBase(ruta, true, "../235", "300", papeles);
    obx_prueba::escribeFichero(dir_.filePath("sub/Cli../235Aud2002/balance.xls"),
                               "x");  // what a naive join would reach
    ventana();
    abre(ruta);
    const int f = fila("../235", 2002);
    ASSERT_GE(f, 1);
    v_->GRID_CLIENTES->setCurrentCell(f, 0);
    v_->OP_DOCUMENTOS->click();
    ASSERT_EQ(v_->GRID_PROCESO->rows(), 2);
    EXPECT_EQ(v_->GRID_PROCESO->cellStyle(1, 0).fore, QColor(255, 0, 0));
    EXPECT_EQ(v_->LB_NO_LOC_NUM->text(), "1");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v_->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().last().contains("no da una carpeta válida"))
        << mensajes::textos().last().toStdString();
    EXPECT_TRUE(documentos().isEmpty());
}

// Files that are no readable Access database: each gives a clear message naming the file, the window
// stays unconnected with empty lists, and nothing is created where a file was missing.
TEST_F(Obx, FicheroDanadoCortadoOQueFalta)
{
    QFile original(base_);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QByteArray danado = bytes;
    for (int i = 3 * 4096; i < danado.size(); i += 7)
        danado[i] = char(danado[i] ^ 0x5a);
    obx_prueba::escribeFichero(dir_.filePath("danado.mdb"), danado);
    obx_prueba::escribeFichero(dir_.filePath("cortado.mdb"), bytes.left(6 * 4096 + 100));
    obx_prueba::escribeFichero(dir_.filePath("texto.mdb"), "esto no es una base de datos");
    struct Caso {
        const char* fichero;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"texto.mdb", "Error al abrir la base de datos : "},
        {"cortado.mdb", "no se puede leer"},
        {"danado.mdb", "no se puede leer"},
        {"falta.mdb", "Error al abrir la base de datos : "},
        {"datos.accdb", "El fichero seleccionado no es una base de datos Access"},
    };
    ventana();
    limitesLectorAccess().segundosSinRespuesta = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fichero);
        mensajes::limpiar();
        abre(dir_.filePath(c.fichero));
        ASSERT_FALSE(mensajes::textos().isEmpty());
        EXPECT_TRUE(mensajes::textos().last().contains(QString::fromUtf8(c.mensaje)))
            << mensajes::textos().last().toStdString();
        EXPECT_EQ(v_->GRID_CLIENTES->rows(), 1);
        EXPECT_NE(v_->LB_CONEXION->text(), "CONECTADO");
    }
    limitesLectorAccess() = {};
    EXPECT_FALSE(QFile::exists(dir_.filePath("falta.mdb")));
}

// The picker opens by its name with nothing to list, creates no file, and lists what its opener sets.
TEST_F(Obx, SelectorDeDocumentosPorNombre)
{
    std::unique_ptr<NARO_FR_IMPORTA_DOC_OBX> s(
        qobject_cast<NARO_FR_IMPORTA_DOC_OBX*>(WindowRegistry::instance().create("NARO_FR_IMPORTA_DOC_OBX")));
    ASSERT_TRUE(s);
    s->show();
    EXPECT_TRUE(s->TB_FICHERO->text().isEmpty());
    EXPECT_TRUE(s->Cliente.isEmpty());
    EXPECT_EQ(s->Año, 0);
    s->BN_CARGAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(s->GRD->rows(), 1);

    EXPECT_EQ(s->windowTitle(), "Documentos de OBX");
    s->TB_FICHERO->setText(base_);
    ASSERT_TRUE(s->Abre_Base_de_Datos(base_));
    // The database's client-years are offered and none is chosen for the user: listing asks for one.
    EXPECT_EQ(s->CBB_CLIENTE->currentIndex(), -1);
    int elegido = -1;
    QStringList ofrecidos;
    for (int i = 0; i < s->CBB_CLIENTE->count(); ++i) {
        ofrecidos << s->CBB_CLIENTE->itemData(i).toStringList().join('/');
        if (ofrecidos.back() == "235/2002")
            elegido = i;
    }
    ASSERT_GE(elegido, 0) << ofrecidos.join(' ').toStdString();
    s->BN_CARGAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Elija el cliente y el año cuyos documentos desea listar."});
    EXPECT_EQ(s->GRD->rows(), 1);
    s->CBB_CLIENTE->setCurrentIndex(elegido);
    emit s->CBB_CLIENTE->activated(elegido);
    EXPECT_EQ(s->Cliente, "235");
    EXPECT_EQ(s->Año, 2002);
    s->BN_CARGAR->click();
    QStringList filas;
    for (int r = 1; r < s->GRD->rows(); ++r)
        filas << s->GRD->text(r, 0) + "|" + s->GRD->text(r, 2) + "|" + s->GRD->text(r, 3);
    EXPECT_EQ(filas, (QStringList{"A1|balance.xls|W", "C2|enlace.doc|W", "C1|../secreto.txt|W", "B2|memoria.doc|W",
                                  "B3|falta.pdf|W"}));
    s->GRD->setRows(1);
    emit s->CBB_TIPOS_DOC->activated(0);
    filas.clear();
    for (int r = 1; r < s->GRD->rows(); ++r)
        filas << s->GRD->text(r, 0) + "|" + s->GRD->text(r, 2);
    EXPECT_EQ(filas, (QStringList{"Libro|EXCEL", "Carta|WORD", "Raro|"}));
}

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS names the folder): the window
// after a check of every client-year, then in the document mode, whole on the screen.
TEST_F(Obx, CapturaEnPantallaReal)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    if (carpeta.isEmpty() || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server";
    ventana();
    v_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v_));
    abre(base_);
    v_->CK_TRUNCADAS->setChecked(true);
    v_->CB_COMPROBAR_TODOS->click();
    v_->GRID_CLIENTES->setCurrentCell(1, 0);
    v_->Importa_Balance("235", 2002, "31/12/2002", true);
    const QRect pantalla = v_->screen()->availableGeometry();
    const auto comprueba = [&](const char* nombre) {
        QTest::qWait(300);
        EXPECT_TRUE(pantalla.contains(v_->frameGeometry()))
            << v_->frameGeometry().width() << "x" << v_->frameGeometry().height();
        for (QPushButton* b : v_->findChildren<QPushButton*>()) {
            const QRect boton(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(!b->isVisible() || pantalla.contains(boton)) << b->objectName().toStdString();
        }
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/" + nombre));
    };
    comprueba("importador_obx_balance.png");
    v_->OP_DOCUMENTOS->click();
    comprueba("importador_obx_documentos.png");
}

}  // namespace
