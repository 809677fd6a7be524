#include "tabla_prueba.h"

#include "core/bd_datos.h"
#include "query/filtros_guardados.h"

using namespace filtro;

namespace {
constexpr qint64 kAna = 7;
constexpr qint64 kLuis = 8;

Filtro ejemplo()
{
    return {{"IMPORTE", "NOMBRE"},
            {"FECHA", "NOMBRE"},
            {{Enlace::Ninguno, "NOMBRE", Operador::Contiene, "'; DELETE FROM PRUEBA_FILTRO; --"},
             {Enlace::O, "CANTIDAD", Operador::Mayor, "4,5"},
             {Enlace::Y, "FECHA", Operador::Igual, "15/03/2010"}}};
}

int idDe(qint64 usuario, const QString& nombre)
{
    for (const auto& g : listarGuardados(usuario, "PRUEBA_FILTRO"))
        if (g.NOMBRE == nombre)
            return g.ID;
    return -1;
}
}  // namespace

TEST_F(TablaFiltro, FiltroGuardadoSeRecargaYDaLasMismasFilas)
{
    const Filtro f = ejemplo();
    ASSERT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "importes", f, "Importe$Nombre$"), ResultadoGuardar::Guardado);
    const int id = idDe(kAna, "IMPORTES");
    ASSERT_GT(id, 0);

    const FiltroLeido l = leerFiltro(id, kAna, catalogo());
    EXPECT_EQ(l.campos, "Importe$Nombre$");
    EXPECT_EQ(l.filtro.mostrar, f.mostrar);
    EXPECT_EQ(l.filtro.orden, f.orden);
    EXPECT_EQ(l.filtro.condiciones, f.condiciones);

    Recordset antes = lanzar(catalogo(), f);
    Recordset despues = lanzar(catalogo(), l.filtro);
    EXPECT_EQ(ids(despues), ids(antes));
    EXPECT_EQ(ids(despues), QList<int>({6, 1}));  // nothing contains the text; (CANTIDAD > 4,5 and 15/03/2010)
    EXPECT_EQ(contarFilas("PRUEBA_FILTRO"), 6);
}

TEST_F(TablaFiltro, NombresPorUsuarioYTablaSinDistinguirMayusculas)
{
    const Filtro f = ejemplo();
    EXPECT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "mío", f, "Nombre$"), ResultadoGuardar::Guardado);
    EXPECT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "MÍO", f, "Nombre$"), ResultadoGuardar::NombreEnUso);
    EXPECT_EQ(guardarFiltro(kLuis, "PRUEBA_FILTRO", "mío", f, "Nombre$"), ResultadoGuardar::Guardado);
    EXPECT_EQ(guardarFiltro(kAna, "USU_PROYECTOS", "mío", {}, "Código$"), ResultadoGuardar::Guardado);
    const QString comilla = "o'brien'); DELETE FROM USU_FILTROS_GUARDADOS; --";
    EXPECT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", comilla, f, "Nombre$"), ResultadoGuardar::Guardado);
    EXPECT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "a", f, "Nombre$"), ResultadoGuardar::Guardado);
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 5);

    QStringList nombres;
    for (const auto& g : listarGuardados(kAna, "PRUEBA_FILTRO"))
        nombres << g.NOMBRE;
    EXPECT_EQ(nombres, QStringList({"A", "MÍO", comilla.toUpper()}));
}

TEST_F(TablaFiltro, OtroUsuarioNoVeNiCargaNiBorraElFiltro)
{
    ASSERT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "privado", ejemplo(), "Nombre$"), ResultadoGuardar::Guardado);
    const int id = idDe(kAna, "PRIVADO");
    EXPECT_TRUE(listarGuardados(kLuis, "PRUEBA_FILTRO").isEmpty());
    EXPECT_THROW(leerFiltro(id, kLuis, catalogo()), ErrorEjecucion);
    EXPECT_TRUE(borrarFiltro(id, kLuis));
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 1);
    EXPECT_TRUE(borrarFiltro(id, kAna));
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 0);
    // The next one saved takes an identifier of its own, not the deleted one's.
    ASSERT_EQ(guardarFiltro(kAna, "PRUEBA_FILTRO", "otro", ejemplo(), "Nombre$"), ResultadoGuardar::Guardado);
    EXPECT_GT(idDe(kAna, "OTRO"), id);
}

TEST_F(TablaFiltro, FiltrosEnFormaDeTextoSeSiguenLeyendo)
{
    struct Caso {
        const char* filtro;
        const char* campos;
        QStringList mostrar;
        QStringList orden;
        QList<int> filas;
    };
    const Caso casos[] = {
        // Line breaks kept from the conditions box, two blanks before ORDER BY, a quote inside a value.
        {" SELECT * FROM PRUEBA_FILTRO WHERE NOMBRE = 'O'Brien'\r AND CANTIDAD > 1\r OR FECHA = 15/03/2010  "
         "ORDER BY FECHA, NOMBRE",
         "Nombre$Importe$Ya no existe$",
         {"NOMBRE", "IMPORTE"},
         {"FECHA", "NOMBRE"},
         {6, 1}},
        // "ORDER" and " AND " inside a quoted value are part of the value.
        {" SELECT * FROM PRUEBA_FILTRO WHERE NOMBRE like '%AND y ORDER%'", "Nombre$", {"NOMBRE"}, {}, {5}},
        {" SELECT * FROM PRUEBA_FILTRO WHERE NOMBRE like '50%' OR IMPORTE >= 30000.01 ORDER BY ID",
         "Importe$",
         {"IMPORTE"},
         {},
         {2, 6}},
        {"SELECT * FROM PRUEBA_FILTRO", "Cantidad$Fecha$", {"CANTIDAD", "FECHA"}, {}, {1, 2, 3, 4, 5, 6}},
    };
    int id = 100;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.filtro);
        ASSERT_EQ(BD_Datos::Ejecuta_SQL("INSERT INTO USU_FILTROS_GUARDADOS (ID, NOMBRE, USUARIO_CREACION, ORIGEN, "
                                        "FILTRO, CAMPOS) VALUES (?, ?, ?, 'PRUEBA_FILTRO', ?, ?)",
                                        {++id, QString::number(id), kAna, k.filtro, k.campos}),
                  0);
        const FiltroLeido l = leerFiltro(id, kAna, catalogo());
        EXPECT_EQ(l.filtro.mostrar, k.mostrar);
        EXPECT_EQ(l.filtro.orden, k.orden);  // columns that cannot be sorted by are skipped
        Recordset rs = lanzar(catalogo(), l.filtro);
        EXPECT_EQ(k.orden.isEmpty() ? idsOrdenados(rs) : ids(rs), k.filas);
    }
}

TEST_F(TablaFiltro, FiltroQueNoSePuedeReconstruirNoSeCargaAMedias)
{
    const char* textos[] = {
        " SELECT * FROM PRUEBA_FILTRO WHERE NO_EXISTE = 1",        // column no longer offered
        " SELECT * FROM PRUEBA_FILTRO WHERE CANTIDAD = 1 OR 1=1",  // not a condition the window writes
        " SELECT * FROM PRUEBA_FILTRO WHERE FECHA = 2010-03-15",   // value its column refuses
        " SELECT * FROM PRUEBA_FILTRO WHERE NOMBRE = 'sin cerrar",
        "{\"condiciones\":[{\"columna\":\"OCULTA\",\"operador\":\"Igual\",\"valor\":\"x\"}]}",
        "{\"condiciones\":[{\"columna\":\"NOMBRE\",\"operador\":\"; DROP\",\"valor\":\"x\"}]}",
    };
    int id = 200;
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        ASSERT_EQ(BD_Datos::Ejecuta_SQL("INSERT INTO USU_FILTROS_GUARDADOS (ID, NOMBRE, USUARIO_CREACION, ORIGEN, "
                                        "FILTRO, CAMPOS) VALUES (?, ?, ?, 'PRUEBA_FILTRO', ?, 'Nombre$')",
                                        {++id, QString::number(id), kAna, t}),
                  0);
        EXPECT_THROW(leerFiltro(id, kAna, catalogo()), ErrorEjecucion);
    }
}
