#include "query/condiciones.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace filtro;

TEST(Condiciones, NumeroSeLeeComoLoTecleaUnUsuarioEspanol)
{
    struct Caso {
        const char* texto;
        std::optional<QString> valor;
    };
    const Caso casos[] = {
        {"1.234,56", "1234.56"},
        {"-0,01", "-0.01"},
        {"12", "12"},
        {" 7 ", "7"},
        {"1.5", {}},
        {"1.234", "1234"},
        {",5", "0.5"},
        {"+3", "3"},
        {"1,2,3", {}},
        {"1.23,4", {}},
        {"", {}},
        {"1e5", {}},
        {"12a", {}},
        {"1 OR 1=1", {}},
        {"0x10", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(leerNumero(c.texto), c.valor);
    }
}

TEST(Condiciones, FechaSoloComoDiaMesAnioReal)
{
    EXPECT_EQ(leerFecha("15/03/2010"), QDate(2010, 3, 15));
    EXPECT_EQ(leerFecha("1/2/2010"), QDate(2010, 2, 1));
    for (const char* mala : {"31/02/2010", "2010-03-15", "15/03/10", "15/03/2010 OR 1=1", "", "hoy"}) {
        SCOPED_TRACE(mala);
        EXPECT_FALSE(leerFecha(mala));
    }
}

TEST(Condiciones, ValorRechazadoSegunElTipoDeLaColumna)
{
    struct Caso {
        TipoCampo tipo;
        Operador op;
        const char* texto;
        QString mensaje;
    };
    const Caso casos[] = {
        {TipoCampo::Entero, Operador::Igual, "abc", kMensajeNumero},
        {TipoCampo::Entero, Operador::EmpiezaPor, "5 OR 1=1", kMensajeNumero},
        {TipoCampo::Decimal, Operador::Mayor, "1,2,3", kMensajeNumero},
        {TipoCampo::Fecha, Operador::Igual, "2010-03-15", kMensajeFecha},
        {TipoCampo::FechaHora, Operador::Contiene, "15/03", kMensajeFecha},
        {TipoCampo::Texto, Operador::Igual, "' OR '1'='1", {}},
        {TipoCampo::Entero, Operador::Igual, "-3", {}},
        {TipoCampo::Fecha, Operador::Menor, "31/12/2009", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(comprobarValor(c.tipo, c.op, c.texto).mensaje, c.mensaje);
    }
}

// Each wildcard of LIKE and its escape character, typed at the start, inside or at the end of the text
// or twice, under each of the three operators that search with LIKE: the pattern holds it escaped, and
// only the operator's own "%" is a wildcard.
TEST(Condiciones, ComodinesTecleadosSoloSeBuscanASiMismos)
{
    struct Forma {
        const char* tecleado;
        const char* escapado;
    };
    const Forma formas[] = {{"%", "!%"},     {"_", "!_"},    {"!", "!!"},          {"50%", "50!%"}, {"%50", "!%50"},
                            {"a_b", "a!_b"}, {"_a", "!_a"},  {"a!", "a!!"},        {"!a", "!!a"},   {"%%", "!%!%"},
                            {"__", "!_!_"},  {"!%", "!!!%"}, {"a_!%b", "a!_!!!%b"}};
    struct Busqueda {
        Operador op;
        const char* delante;
        const char* detras;
    };
    const Busqueda busquedas[] = {
        {Operador::EmpiezaPor, "", "%"}, {Operador::TerminaPor, "%", ""}, {Operador::Contiene, "%", "%"}};
    for (const Busqueda& b : busquedas)
        for (const Forma& f : formas) {
            SCOPED_TRACE(nombreOperador(b.op).toStdString() + " " + f.tecleado);
            EXPECT_EQ(comprobarValor(TipoCampo::Texto, b.op, f.tecleado).parametro.toString(),
                      QString::fromUtf8(b.delante) + f.escapado + b.detras);
        }
    EXPECT_EQ(comprobarValor(TipoCampo::Decimal, Operador::TerminaPor, "1,5").parametro.toString(), "%1.5");
    // A number compared exactly: as text cast to DECIMAL, never as a floating value.
    const ValorCondicion v = comprobarValor(TipoCampo::Decimal, Operador::Igual, "30.000,01");
    EXPECT_TRUE(v.comoDecimal);
    EXPECT_EQ(v.parametro.toString(), "30000.01");
}

TEST(Condiciones, TextoDeLasCondicionesUnaPorLinea)
{
    Catalogo cat;
    cat.tabla = "T";
    for (const auto& [nombre, tipo] : {std::pair{"NOMBRE", TipoCampo::Texto}, std::pair{"ID", TipoCampo::Entero}}) {
        ColumnaCatalogo c;
        c.columna = nombre;
        c.tipo = tipo;
        cat.ofrecidas.push_back(c);
    }
    QVector<Condicion> cs;
    anadirCondicion(cs, {Enlace::Ninguno, "NOMBRE", Operador::Igual, "Ana"}, Enlace::Ninguno);
    anadirCondicion(cs, {Enlace::Ninguno, "ID", Operador::Mayor, "5"}, Enlace::Y);
    anadirCondicion(cs, {Enlace::Ninguno, "NOMBRE", Operador::Contiene, "AND"}, Enlace::O);
    EXPECT_EQ(textoCondiciones(cs, cat, "\n"), "NOMBRE = 'Ana'\n AND ID > 5\n OR NOMBRE like '%AND%'");
    borrarUltimaCondicion(cs);
    EXPECT_EQ(textoCondiciones(cs, cat, ""), "NOMBRE = 'Ana' AND ID > 5");
    // "AÑADIR" starts again from one condition.
    anadirCondicion(cs, {Enlace::Ninguno, "ID", Operador::Distinto, "1"}, Enlace::Ninguno);
    ASSERT_EQ(cs.size(), 1);
    EXPECT_EQ(cs[0].enlace, Enlace::Ninguno);
}
