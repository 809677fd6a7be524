#include "balances/hoja_balance.h"

#include "balances/zona_calculo.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "datos_balance.h"
#include "support/db/base_prueba.h"

namespace db = datos_balance;
using spreadsheet::CellRef;
using spreadsheet::Workbook;

namespace {
CellRef hojaCelda(const char* a)
{
    return *spreadsheet::parseAddress(QString::fromLatin1(a));
}
}  // namespace

// A project set up for its working balance, with a journal line in block 410/1 (1234.56 now) and
// a model laid out by each test.
class HojaBalance : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        db::limpiar(con());
        db::proyecto(con(), db::kProyecto, 0, 0);
        db::configuracion(con());
        db::bloque(con(), "410", 1, "430000001");
        db::apunte(con(), db::kProyecto, 2009, 1, 1, 1, "430000001", "1234.56", "0");
        db::apunte(con(), db::kProyecto, 2009, 1, 2, 1, "400000001", "0", "1234.56");
    }
    void TearDown() override
    {
        db::limpiar(con());
        BaseDePrueba::TearDown();
    }
    hoja_balance::Carga carga(Workbook& libro)
    {
        p = *balance_trabajo::Carga_Parametros_Balance(con(), db::kProyecto, db::kPlan, 7);
        f = hoja_balance::Formatos_de_Celda(p.comprimido);
        return hoja_balance::Cargar_Balance(con(), libro, p, f, balance_trabajo::Sentencias::cargar(), sinProgreso());
    }
    QStringList nombres(const Workbook& libro)
    {
        QStringList r;
        for (int i = 0; i < libro.sheetCount(); ++i)
            r << libro.sheetName(i);
        return r;
    }
    balance_trabajo::ParametrosBalance p;
    hoja_balance::Formatos f;
};

TEST_F(HojaBalance, DosPaginasLineaYZonaDeCalculo)
{
    db::lineas(con(), {{1, 1, 0, 0, "", 0, "", "", 0, "ACTIVO"},
                       {1, 1, 1, 3, "410", 1, "", "", 0, "Clientes"},
                       {1, 1, 29, 1, "", 0, "1101"},
                       {1, 2, 3, 2, "", 0, ""},  // level 2 without formula: no amounts
                       {1, 2, 4, 9, "0", 0},     // unknown level: description only
                       {2, 2, 5, 4, "x7", 0}});  // a reference that starts with no digit
    Workbook libro;
    const auto c = carga(libro);
    ASSERT_EQ(c.estado, hoja_balance::Estado::Completo);
    EXPECT_EQ(nombres(libro), QStringList({"BCE", "PYG"}));
    // Headers on both sides of both sheets, except where line 1 stands beside them (row 2).
    for (const char* celda : {"F2", "G2", "H2"})
        EXPECT_EQ(libro.displayText(0, hojaCelda(celda)), libro.displayText(1, hojaCelda(celda))) << celda;
    EXPECT_EQ(libro.displayText(1, hojaCelda("B2")), "Ref.");
    EXPECT_EQ(libro.displayText(1, hojaCelda("C2")), "31/12/2009");
    EXPECT_EQ(libro.displayText(1, hojaCelda("D2")), "31/12/2008");
    EXPECT_EQ(libro.displayText(0, hojaCelda("F2")), "Ref.");
    EXPECT_EQ(libro.displayText(0, hojaCelda("A1")), "ACTIVO");  // LINEA 0 on row 1
    EXPECT_EQ(libro.displayText(0, hojaCelda("A2")), "Clientes");
    EXPECT_EQ(libro.displayText(0, hojaCelda("B2")), "410");
    EXPECT_DOUBLE_EQ(libro.value(0, hojaCelda("C2")).number, 1234.56);
    EXPECT_EQ(libro.displayText(0, hojaCelda("C2"), hoja_balance::localeHoja()), "1.234,56");
    EXPECT_EQ(libro.value(0, hojaCelda("D2")).kind, spreadsheet::CellKind::Number);  // 0 shows as nothing
    EXPECT_EQ(libro.displayText(0, hojaCelda("D2")), "");
    EXPECT_EQ(libro.value(0, hojaCelda("G4")).kind, spreadsheet::CellKind::Empty);
    EXPECT_EQ(libro.format(0, hojaCelda("G4")).numberFormat, f.Formato_Importe_Nivel_2.numberFormat);
    EXPECT_EQ(libro.displayText(0, hojaCelda("E5")), "Línea 1204");
    EXPECT_FALSE(libro.format(0, hojaCelda("E5")).fontName);
    EXPECT_EQ(libro.value(1, hojaCelda("F6")).kind, spreadsheet::CellKind::Empty);
    EXPECT_EQ(libro.format(0, hojaCelda("A30")).fill->foreground, QColor(255, 255, 128));

    const auto& l = c.Limites_Pagina[1];
    EXPECT_EQ(l.Fila_Fin, 30);
    EXPECT_EQ(l.Fila_Inicio_Calculo, 32);
    EXPECT_EQ(l.Fila_Fin_Calculo, 41);
    EXPECT_EQ(spreadsheet::rangeText(*libro.printArea(0)), "A1:H41");
    EXPECT_EQ(spreadsheet::rangeText(*libro.printArea(1)), "A1:H17");
    for (const char* gris : {"A32", "H33"})
        EXPECT_EQ(libro.format(0, hojaCelda(gris)).fill->foreground, QColor(192, 192, 192)) << gris;
    EXPECT_FALSE(libro.format(0, hojaCelda("A34")).fill);
    EXPECT_EQ(libro.format(0, hojaCelda("C32")).locked, false);
}

// A page whose lines are all on the left still heads both sides with the closing dates: the right
// side's columns are as wide as the left's, so "31/12/2009" shows whole in G and H.
TEST_F(HojaBalance, CabecerasDelLadoSinLineasConSuAncho)
{
    db::lineas(con(), {{1, 1, 1, 1, "", 0, "", "", 0, "ACTIVO"}, {1, 1, 2, 3, "410", 1, "", "", 0, "Clientes"}});
    Workbook libro;
    ASSERT_EQ(carga(libro).estado, hoja_balance::Estado::Completo);
    EXPECT_EQ(libro.displayText(0, hojaCelda("G2")), "31/12/2009");
    for (int c = 4; c < 8; ++c)
        EXPECT_DOUBLE_EQ(libro.columnWidth(0, c), libro.columnWidth(0, c - 4)) << c;
}

TEST_F(HojaBalance, CincoPaginasYDiezPaginasEnOrdenNumerico)
{
    struct Caso {
        int paginas;
        QStringList nombres;
    };
    const Caso casos[] = {{5, {"BCE1", "BCE2", "PYG1", "PYG2", "PYG3"}},
                          {10, {"BCE1", "BCE2", "PYG1", "PYG2", "PYG3"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.paginas);
        QVector<db::LineaModelo> ls;
        for (int pg = 1; pg <= c.paginas; ++pg)
            ls.push_back({pg, 2, 3, 3, "410", 1});
        db::lineas(con(), ls);
        Workbook libro;
        const auto r = carga(libro);
        ASSERT_EQ(r.estado, hoja_balance::Estado::Completo);
        ASSERT_EQ(libro.sheetCount(), c.paginas);
        EXPECT_EQ(nombres(libro).mid(0, 5), c.nombres);
        for (int h = 0; h < c.paginas; ++h)
            EXPECT_DOUBLE_EQ(libro.value(h, hojaCelda("G4")).number, -1234.56) << h;  // side 2: negated
        EXPECT_EQ(libro.displayText(2, hojaCelda("B2")), "");                         // no left headers on PYG1
        EXPECT_EQ(libro.displayText(2, hojaCelda("F2")), "Ref.");
        EXPECT_DOUBLE_EQ(libro.columnWidth(2, 4), 12000 / 256.0);
        EXPECT_DOUBLE_EQ(libro.columnWidth(1, 4), 8000 / 256.0);
        EXPECT_TRUE(libro.printArea(1));
        EXPECT_FALSE(libro.printArea(2));
    }
}

TEST_F(HojaBalance, FormatosNormalesYComprimidos)
{
    struct Caso {
        const char* comprimido;
        double texto, importe;
    };
    for (const Caso& c : {Caso{"0", 8, 7}, Caso{"1", 6, 5}}) {
        SCOPED_TRACE(c.comprimido);
        const auto fs = hoja_balance::Formatos_de_Celda(c.comprimido);
        EXPECT_EQ(fs.Formato_Cabecera.fontSize, c.texto);
        EXPECT_EQ(fs.Formato_Nivel_3.fontSize, c.texto);
        EXPECT_EQ(fs.Formato_Importe.fontSize, c.importe);
        EXPECT_EQ(fs.Formato_Zona_Calculo.fontSize, c.importe);
    }
    EXPECT_THROW(hoja_balance::Formatos_de_Celda("x"), ErrorEjecucion);
    // A format names only what it sets: the fill under it stays.
    Workbook libro;
    spreadsheet::CellFormat amarillo;
    amarillo.fill = spreadsheet::Fill{1, QColor(255, 255, 128), QColor(255, 255, 128)};
    libro.applyFormat(0, hojaCelda("A1"), amarillo);
    libro.applyFormat(0, hojaCelda("A1"), hoja_balance::Formatos_de_Celda("0").Formato_Nivel_1);
    EXPECT_EQ(libro.format(0, hojaCelda("A1")).fill, amarillo.fill);
}

TEST_F(HojaBalance, SinModeloActivoLoDice)
{
    con().ejecuta("UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ACTIVO = 0 WHERE ID_PROYECTO = ?",
                  {db::kProyecto});
    Workbook libro;
    EXPECT_EQ(carga(libro).estado, hoja_balance::Estado::SinModelo);
    EXPECT_EQ(mensajes::textos().last(), "No existe modelo de balance activo asociado al proyecto.");
    EXPECT_EQ(nombres(libro), QStringList({"BCE", "PYG"}));
}

TEST_F(HojaBalance, ZonaDeCalculoIdaYVuelta)
{
    db::lineas(con(), {{1, 1, 29, 3, "410", 1}});
    Workbook libro;
    auto c = carga(libro);
    const QLocale es = hoja_balance::localeHoja();
    libro.setEntry(0, hojaCelda("A32"), "Nota: revisar = cuadre", es);
    libro.setEntry(0, hojaCelda("C32"), "=C30*2", es);
    libro.setEntry(0, hojaCelda("D33"), "12,5", es);
    libro.setEntry(0, hojaCelda("I32"), "fuera", es);  // outside the area: not stored
    libro.setEntry(0, hojaCelda("A31"), "fila en blanco", es);
    EXPECT_EQ(zona_calculo::guardar(con(), libro, p, c.Limites_Pagina), 3);
    // A row stored where a computed cell now stands is never written over it.
    con().ejecuta(
        "INSERT INTO PRO_CON_BALANCES_COMENTARIOS (ID_PROYECTO, ID_AUDITOR, COD_PLAN, COD_PLAN_VERSION, "
        "COD_GRUPO, COD_BALANCE, HOJA, FILA, COLUMNA, VALOR) VALUES (?, 7, ?, 1, ?, ?, 1, 30, 'C', '999')",
        {db::kProyecto, db::kPlan, db::kGrupo, db::kModelo});

    Workbook otro;
    carga(otro);
    EXPECT_EQ(otro.displayText(0, hojaCelda("A32")), "Nota: revisar = cuadre");
    EXPECT_EQ(otro.formula(0, hojaCelda("C32")), "C30*2");
    EXPECT_DOUBLE_EQ(otro.value(0, hojaCelda("C32")).number, 2469.12);
    EXPECT_DOUBLE_EQ(otro.value(0, hojaCelda("D33")).number, 12.5);
    EXPECT_DOUBLE_EQ(otro.value(0, hojaCelda("C30")).number, 1234.56);
    EXPECT_EQ(otro.value(0, hojaCelda("I32")).kind, spreadsheet::CellKind::Empty);
}

TEST_F(HojaBalance, GuardarQueFallaDejaLoGuardadoComoEstaba)
{
    db::lineas(con(), {{1, 1, 1, 3, "410", 1}});
    Workbook libro;
    auto c = carga(libro);
    libro.setEntry(0, hojaCelda("A4"), "primera");
    ASSERT_EQ(zona_calculo::guardar(con(), libro, p, c.Limites_Pagina), 1);
    ejecutaEnDatos(con(),
                   "CREATE TRIGGER TR_PRUEBA_BALANCES_FALLO BEFORE INSERT ON PRO_CON_BALANCES_COMENTARIOS FOR EACH ROW "
                   "BEGIN IF NEW.VALOR = 'falla' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo'; END IF; END");
    libro.setEntry(0, hojaCelda("A4"), "segunda");
    libro.setEntry(0, hojaCelda("B4"), "falla");
    EXPECT_THROW(zona_calculo::guardar(con(), libro, p, c.Limites_Pagina), ErrorEjecucion);
    ejecutaEnDatos(con(), "DROP TRIGGER TR_PRUEBA_BALANCES_FALLO");
    Recordset rs =
        con().consulta("SELECT VALOR FROM PRO_CON_BALANCES_COMENTARIOS WHERE ID_PROYECTO = ?", {db::kProyecto});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields(0).toString(), "primera");
}
