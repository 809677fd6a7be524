#include "linkdocs/datos_vinculados.h"

#include "core/conexion.h"
#include "linkdocs/asignaciones.h"
#include "linkdocs/modelos.h"

using asignaciones::Asignacion;

namespace {

std::vector<QStringList> filasGuardadas(Conexion& con, int id)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT HOJA, COLUMNA, FILA, PROPIEDAD, ORDEN, VALOR, JUEGO_DE_DATOS, "
                                               "BLOQUE, MULTIPLICADOR, CAMBIO_MONEDA, ASIENTO_APERTURA, CON_AJUSTES "
                                               "FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? "
                                               "ORDER BY HOJA, FILA, COLUMNA, ORDEN"),
                                {id});
    std::vector<QStringList> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i)
            f << rs.Fields(i).toString();
        filas.push_back(f);
    }
    return filas;
}

}  // namespace

TEST(DefinicionCelda, TextoCompactoDeUnaAsignacion)
{
    struct Caso {
        Asignacion a;
        const char* hoja;
        const char* texto;
    };
    const QString si = asignaciones::kSi, no = asignaciones::kNo;
    const Caso casos[] = {
        {{"1", "12", "B", "SALDO CTA. MAYOR", "430", "", "Año actual", si, no, "1", si, "0"},
         "1",
         "[1-B12] (430) May S AAc Ap "},
        {{"2", "5", "C", "SALDO SUMARIA", "40", "2", "Año anterior", no, si, "1", si, "0"},
         "2",
         "[2-C5] (40-2) Sum S AAn Aj"},
        {{"1", "3", "D", "VALOR", "1500", "", "Año actual", si, si, "1", si, "0"}, "1", "[1-D3] (1500) Val "},
        {{"1", "1", "A", "DEBE CTA. AUXILIAR", "43", "", "Preliminar actual", no, no, "1", no, "0"},
         "1",
         "[1-A1] (43) Aux D PAc "},
        {{"1", "1", "A", "HABER CTA. MAYOR", "57", "", "Preliminar anterior", si, si, "1", no, "0"},
         "3",
         "[3-A1] (57) May H PAn Ap Aj"},
        {{"1", "9", "AB", "HABER CTA. AUXILIAR", "4", "", "", no, no, "1", no, "0"}, "1", "[1-AB9] (4) Aux H "},
        {{"1", "9", "AB", "DESCONOCIDA", "4", "", "Año actual", no, no, "1", no, "0"}, "1", "[1-AB9] (4) AAc "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(asignaciones::textoDefinicion(c.a, QString::fromUtf8(c.hoja)), QString::fromUtf8(c.texto));
    }
}

// Column letters come from the workbook's routine, past "CZ" too, and read back without regard to case.
TEST(LetrasColumna, IdaYVuelta)
{
    struct Caso {
        int n;
        const char* letras;
    };
    const Caso casos[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {53, "BA"}, {104, "CZ"}, {105, "DA"}, {703, "AAA"}, {0, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(asignaciones::Dame_Letra_Columna(c.n), QLatin1String(c.letras));
        if (c.n > 0) {
            EXPECT_EQ(asignaciones::Dame_Numero_Columna(QString::fromLatin1(c.letras).toLower()), c.n);
        }
    }
    EXPECT_EQ(asignaciones::Dame_Numero_Columna("A1"), 0);
    EXPECT_EQ(asignaciones::Dame_Numero_Columna(""), 0);
}

// Codes of account-based assignments of the shown sheet mark the listed code once, trimmed; constants,
// other sheets and lead-schedule blocks do not.
TEST(CuentasSinAsignar, CuentaCadaCodigoUnaVez)
{
    const QString si = asignaciones::kSi;
    const std::vector<Asignacion> filas = {
        {"1", "1", "A", "SALDO CTA. MAYOR", "4300", "", "Año actual", si, si, "1", si, "0"},
        {"1", "2", "A", "DEBE CTA. AUXILIAR", " 4300 ", "", "Año actual", si, si, "1", si, "0"},
        {"1", "3", "A", "VALOR", "570", "", "", "No", si, "1", si, "0"},
        {"2", "3", "A", "SALDO CTA. MAYOR", "572", "", "Año actual", si, si, "1", si, "0"},
        {"1", "4", "A", "SALDO SUMARIA", "40", "1", "Año actual", si, si, "1", si, "0"},
    };
    const auto r = asignaciones::sinAsignar({"4300", "570", "572", "40", "40"}, filas, 1);
    EXPECT_EQ(r.usado, (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(r.sinAsignar, 3);
    EXPECT_EQ(asignaciones::sinAsignar({"572"}, filas, 2).sinAsignar, 0);
}

class Asignaciones : public DatosVinculados {};

// Every source kind saved, loaded back as the grid showed it, then the model saved as new: the new model
// holds the same rows under its own id, with its own stored template and catalogue entry.
TEST_F(Asignaciones, GuardarCargarYGuardarComoNuevo)
{
    const int id = modelo("BAL");
    const auto filas = todasLasClases();
    std::vector<int> avance;
    asignaciones::grabar(con(), id, filas, [&avance](int p) { avance.push_back(p); });
    EXPECT_EQ(avance, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
    EXPECT_EQ(asignaciones::cargar(con(), id), filas);
    const auto guardadas = filasGuardadas(con(), id);
    ASSERT_EQ(guardadas.size(), 8u);
    EXPECT_EQ(guardadas[7], (QStringList{"2", "C", "3", "VALOR", "0", "1500", "0", "", "1.00000000", "1", "0", "1"}));

    const QByteArray bytes = libro();
    modelos::NuevoModelo n{" Bal'2 ", "BV-2", "Copia de 'balance'", false, kProyecto, 4, bytes};
    EXPECT_TRUE(modelos::comprobarNuevo(con(), n).texto.isEmpty());
    const int nuevo = modelos::grabarComoNuevo(con(), id, n, nullptr);
    EXPECT_EQ(filasGuardadas(con(), nuevo), guardadas);
    const auto cab = modelos::cargarVigente(con(), nuevo);
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->codigo, "Bal'2");
    EXPECT_EQ(cab->idProyecto, kProyecto);
    EXPECT_EQ(cab->descripcion, "Copia de 'balance'");
    EXPECT_EQ(cab->nivel, 4);
    EXPECT_EQ(cab->bloqueoSistema, 0);
    const auto fichero = modelos::leerFichero(con(), *cab->idDocumento);
    ASSERT_TRUE(fichero);
    EXPECT_EQ(fichero->nombre, "Bal'2");
    EXPECT_EQ(fichero->bytes, bytes);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS", QStringLiteral("COD_FICHERO = %1 AND TIPO_DOC = 7 AND ORIGEN = 5 AND "
                                                           "CATEGORIA = 9 AND REFERENCIA = 'BV-2'")
                                                .arg(*cab->idDocumento)),
              1);
    EXPECT_EQ(filasGuardadas(con(), id), guardadas) << "the open model keeps its rows";

    // With the grid's rows: the new model gets those, not the stored ones.
    auto otras = filas;
    otras.resize(2);
    n.nombre = "BAL3";
    const int tercero = modelos::grabarComoNuevo(con(), id, n, &otras);
    EXPECT_EQ(asignaciones::cargar(con(), tercero), otras);
}

// A save the table refuses (two assignments of one cell with the same order) leaves the stored rows as
// they were; so does a code in use for a save as new, which writes no file and no catalogue entry either.
TEST_F(Asignaciones, UnGuardadoFallidoDejaElModeloEntero)
{
    const int id = modelo("BAL");
    const auto filas = todasLasClases();
    asignaciones::grabar(con(), id, filas);
    auto malas = filas;
    malas.push_back(malas.front());
    EXPECT_THROW(asignaciones::grabar(con(), id, malas), ErrorEjecucion);
    EXPECT_EQ(asignaciones::cargar(con(), id), filas);
    malas = filas;
    malas[3].multi = "dos";
    EXPECT_THROW(asignaciones::grabar(con(), id, malas), ErrorEjecucion);
    EXPECT_EQ(asignaciones::cargar(con(), id), filas);

    modelo("OCUPADO");
    const long ficheros = contarFilas("USU_FICHEROS");
    const long documentos = contarFilas("USU_DOCUMENTOS");
    modelos::NuevoModelo n{"ocupado", "R1", "Otra", true, kProyecto, 3, libro()};
    EXPECT_EQ(modelos::comprobarNuevo(con(), n).texto, "El código introducido ya existe registrado en BBDD.");
    EXPECT_THROW(modelos::grabarComoNuevo(con(), id, n, nullptr), ErrorEjecucion);
    n.nombre = "LIBRE";
    malas.front().hoja = "x";
    EXPECT_THROW(modelos::grabarComoNuevo(con(), id, n, &malas), ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_FICHEROS"), ficheros);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS"), documentos);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB"), 2);
}

// The single deletion removes the one assignment shown, not its neighbours of the same cell and kind.
TEST_F(Asignaciones, EliminarBorraSoloLaAsignacionElegida)
{
    const int id = modelo("BAL");
    const QString si = asignaciones::kSi;
    const std::vector<Asignacion> filas = {
        {"1", "2", "B", "SALDO CTA. MAYOR", "430", "", "Año actual", si, si, "1", si, "0"},
        {"1", "2", "B", "SALDO CTA. MAYOR", "570", "", "Año actual", si, si, "1", si, "1"},
    };
    asignaciones::grabar(con(), id, filas);
    EXPECT_EQ(asignaciones::eliminar(con(), id, filas[1]), 1);
    EXPECT_EQ(asignaciones::cargar(con(), id), std::vector<Asignacion>{filas[0]});
}

// The refusals of a save as new, in the order they are tested.
TEST_F(Asignaciones, ComprobacionesDelModeloNuevo)
{
    struct Caso {
        const char* nombre;
        const char* referencia;
        const char* descripcion;
        const char* texto;
    };
    modelo("EXISTE");
    const Caso casos[] = {
        {"  ", "R", "D", "Debe introducir un nombre nuevo de plantilla."},
        {"N", " ", "D", "Debe introducir una referencia a la nueva plantilla."},
        {"N", "A/1", "", "Carácter '/' no permitido."},
        {"N", "R", " ", "Debe introducir una descripción a la nueva plantilla."},
        {" existe ", "R", "D", "El código introducido ya existe registrado en BBDD."},
        {"N", "R", "D", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        modelos::NuevoModelo n{QString::fromUtf8(c.nombre),
                               QString::fromUtf8(c.referencia),
                               QString::fromUtf8(c.descripcion),
                               true,
                               kProyecto,
                               3,
                               {}};
        EXPECT_EQ(modelos::comprobarNuevo(con(), n).texto, QString::fromUtf8(c.texto));
    }
}

// The use check: the level first, the models of any validity included, then the other projects' documents.
TEST_F(Asignaciones, UtilizacionDeLaPlantilla)
{
    const int id = modelo("BAL", 2);
    EXPECT_FALSE(asignaciones::utilizacion(con(), id, kProyecto, 2).sinPermiso);
    EXPECT_TRUE(asignaciones::utilizacion(con(), id, kProyecto, 3).sinPermiso);
    con().ejecuta("UPDATE USU_DOCUMENTOS_VINCULADOS_CAB SET FECHA_FIN = CURDATE() - INTERVAL 1 DAY");
    EXPECT_TRUE(asignaciones::utilizacion(con(), id, kProyecto, 3).sinPermiso);
    for (int p : {kProyecto, kOtro})
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, TIPO, CATEGORIA, CODIGO) "
            "VALUES (?, ?, 13, 9, ?)",
            {p, p, id});
    const auto u = asignaciones::utilizacion(con(), id, kProyecto, 1);
    EXPECT_FALSE(u.sinPermiso);
    EXPECT_EQ(u.otrosProyectos, "P72-Auditoría 72");
    EXPECT_TRUE(asignaciones::utilizacion(con(), id, kOtro, 1).otrosProyectos == "P71-Auditoría 71");
}

TEST_F(Asignaciones, ListasDeFuentes)
{
    const auto m = asignaciones::cuentas(con(), kProyecto, "M");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].codigo, "430");
    EXPECT_EQ(m[1].descripcion, "Caja");
    EXPECT_EQ(asignaciones::cuentas(con(), kProyecto, "A").size(), 1u);
    EXPECT_TRUE(asignaciones::cuentas(con(), kOtro, "A").empty());
    const auto s = asignaciones::sumarias(con(), kProyecto);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].bloque, "2");
}
