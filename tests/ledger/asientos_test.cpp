#include "asientos_prueba.h"
#include "admin/administradores_prueba.h"

#include "core/errores.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <thread>

using asientos::FilaAsiento;
using asientos::Linea;

namespace {

Linea asientosLinea(const char* cuenta, qint64 debe, qint64 haber)
{
    return {cuenta, QStringLiteral("Concepto"), debe, haber, {}, {}};
}

}  // namespace

TEST(AsientosImporte, LeeDecimalesEspanolesExactos)
{
    struct Caso {
        const char* texto;
        std::optional<qint64> centimos;
    };
    const Caso casos[] = {{"0,10", 10},          {"1.234,56", 123456},    {"12", 1200},          {"-0,01", -1},
                          {"1,5", 150},          {"0,005", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
                          {"abc", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(asientos::leeImporte(c.texto), c.centimos);
    }
    EXPECT_EQ(asientos::muestraImporte(123456), "1.234,56");
}

TEST(AsientosTipos, CadaTipoTieneSuTabla)
{
    for (const char* t : {"NOR", "AJP", "AJU", "REP", "REC", "APE"})
        EXPECT_EQ(asientos::tablaDeTipo(t), asientos::kTablaAsientos) << t;
    for (const char* t : {"REG", "CIE"})
        EXPECT_EQ(asientos::tablaDeTipo(t), asientos::kTablaEspeciales) << t;
    EXPECT_TRUE(asientos::tablaDeTipo("XYZ").isEmpty());
    EXPECT_TRUE(asientos::tablaDeTipo("").isEmpty());
}

class Comprobacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion();
        mensajes::limpiar();
    }
    void TearDown() override { mensajes::limpiar(); }
};

TEST_F(Comprobacion, CentimosQueSumanExactamenteNoPreguntan)
{
    // 0.10 + 0.20 is not 0.30 in binary floating point
    QVector<FilaAsiento> filas{{"43000001", {}, "a", "0,10", "", {}, {}},
                               {"43000001", {}, "b", "0,20", "0", {}, {}},
                               {"57000001", {}, "c", "0", "0,30", {}, {}}};
    EXPECT_TRUE(asientos::Comprobar_Datos_Grabar(filas, true, "NOR").valido);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
}

TEST_F(Comprobacion, CasosQueSeRechazanOSeLimpian)
{
    const QString descuadre = "El asiento está descuadrado.\n\n¿Desea grabar el asiento estando descuadrado?";
    struct Caso {
        const char* nombre;
        QVector<FilaAsiento> filas;
        bool hayVersion;
        std::optional<Boton> respuesta;
        bool valido;
        QStringList mensajes;
        int filasQuedan;
    };
    const FilaAsiento blanco{};
    const FilaAsiento debe{"43000001", {}, "a", "10,00", "0", {}, {}};
    const FilaAsiento haber{"57000001", {}, "b", "0", "10,00", {}, {}};
    const FilaAsiento haberMenos{"57000001", {}, "b", "0", "9,99", {}, {}};
    const Caso casos[] = {
        {"blancos entre lineas se quitan", {blanco, debe, blanco, haber, blanco}, true, {}, true, {}, 2},
        {"sin version",
         {debe, haber},
         false,
         {},
         false,
         {"Seleccione procedencia de datos para poder dar de alta asientos"},
         2},
        {"descuadre de un centimo, No", {debe, haberMenos}, true, Boton::No, false, {descuadre}, 2},
        {"descuadre de un centimo, Si", {debe, haberMenos}, true, Boton::Si, true, {descuadre}, 2},
        {"ultima linea sin cuenta ni concepto y a cero",
         {debe, haber, {"", {}, "", "0", "0", "x", {}}},
         true,
         {},
         true,
         {},
         2},
        {"sin cuenta",
         {debe, {"", {}, "b", "0", "10,00", {}, {}}},
         true,
         {},
         false,
         {"El código de cuenta es obligatorio"},
         2},
        {"sin concepto",
         {debe, {"57000001", {}, "", "0", "10,00", {}, {}}},
         true,
         {},
         false,
         {"El concepto es obligatorio"},
         2},
        {"sin importe",
         {{"57000001", {}, "c", "0", "", {}, {}}},
         true,
         {},
         false,
         {"El apunte tiene que tener importe al debe o al haber"},
         1},
        {"importe que no es un numero",
         {{"57000001", {}, "c", "1.5", "0", {}, {}}},
         true,
         {},
         false,
         {"El importe del apunte no es válido: 1.5"},
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        if (c.respuesta)
            mensajes::responder(*c.respuesta);
        QVector<FilaAsiento> filas = c.filas;
        EXPECT_EQ(asientos::Comprobar_Datos_Grabar(filas, c.hayVersion, "NOR").valido, c.valido);
        EXPECT_EQ(mensajes::textos(), c.mensajes);
        EXPECT_EQ(filas.size(), c.filasQuedan);
    }
}

// An adjustment or a reclassification out of balance by a cent is refused without a question (it would
// put the adjusted balances out of balance); the other types may still be saved after the question.
TEST_F(Comprobacion, UnAjusteDescuadradoNoSeGraba)
{
    const QVector<FilaAsiento> descuadrado{{"43000001", {}, "a", "10,00", "0", {}, {}},
                                           {"70000001", {}, "b", "0", "9,99", {}, {}}};
    const QString rechazo =
        "El asiento está descuadrado: el debe suma 10,00 y el haber 9,99.\n\n"
        "Un asiento de ajuste o de reclasificación no se graba descuadrado.";
    const QString pregunta = "El asiento está descuadrado.\n\n¿Desea grabar el asiento estando descuadrado?";
    for (const char* marca : {"AJP", "AJU", "REP", "REC"}) {
        SCOPED_TRACE(marca);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // no question is asked: a Yes queued is not taken
        QVector<FilaAsiento> filas = descuadrado;
        EXPECT_FALSE(asientos::Comprobar_Datos_Grabar(filas, true, marca).valido);
        EXPECT_EQ(mensajes::textos(), QStringList{rechazo});
        EXPECT_EQ(filas.size(), 2);
    }
    for (const char* marca : {"NOR", "APE"}) {
        SCOPED_TRACE(marca);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        QVector<FilaAsiento> filas = descuadrado;
        EXPECT_TRUE(asientos::Comprobar_Datos_Grabar(filas, true, marca).valido);
        EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    }
}

// An import of the version waiting for its review replaces every line of the version when it is
// committed: an entry saved meanwhile would go with it, so none is saved until the review.
TEST_F(ConAsientos, NoSeGrabaEnUnaVersionConImportacionSinRevisar)
{
    importa(1, 50);  // the lines the import loaded, out of the readers' view until the commit
    con().ejecuta(
        "INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
        "ID_REGISTRO) VALUES (?, 2020, 1, 50, 51, 2, 935101)",
        {kProyectoAsientos});
    const QString aviso = asientos::importacionPendiente(con(), version());
    EXPECT_TRUE(aviso.startsWith("La versión 1 del año 2020 tiene una importación pendiente de revisar"))
        << aviso.toStdString();
    const auto ajuste =
        asiento("AJU", {{"43000001", "Ajuste", 1000, 0, {}, {}}, {"57000001", "Ajuste", 0, 1000, {}, {}}});
    EXPECT_THROW(asientos::Graba_Asiento(con(), ajuste), ErrorEjecucion);
    EXPECT_EQ(
        contarFilas("PRO_CON_DATOS_ASIENTOS", QString("ID_PROYECTO = %1 AND MANUAL = 'S'").arg(kProyectoAsientos)), 0);

    // Committed (the mark goes): the version takes entries again.
    con().ejecuta("DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {kProyectoAsientos});
    EXPECT_TRUE(asientos::importacionPendiente(con(), version()).isEmpty());
    EXPECT_EQ(asientos::Graba_Asiento(con(), ajuste), 2);
}

TEST_F(ConAsientos, NumeraSobreAmbasTablasYReutilizaElMayorBorrado)
{
    EXPECT_EQ(asientos::Dame_Numero_Asiento(con(), version()), 1);
    EXPECT_EQ(asientos::Graba_Asiento(
                  con(), asiento("NOR", {asientosLinea("43000001", 100, 0), asientosLinea("57000001", 0, 100)})),
              1);
    // regularisation and closing entries of the version sit in the special table with the highest numbers
    EXPECT_EQ(asientos::Graba_Asiento(con(), asiento("REG", {asientosLinea("43000001", 5, 0)})), 2);
    EXPECT_EQ(asientos::Graba_Asiento(con(), asiento("CIE", {asientosLinea("43000001", 7, 0)})), 3);
    EXPECT_EQ(asientos::Dame_Numero_Asiento(con(), version()), 4);
    EXPECT_EQ(asientos::Graba_Asiento(con(), asiento("AJP", {asientosLinea("43000001", 1, 0)})), 4);
    EXPECT_EQ(asientos::eliminaAsiento(con(), version(), 4), 1);
    EXPECT_EQ(asientos::Graba_Asiento(con(), asiento("AJU", {asientosLinea("43000001", 1, 0)})), 4);
    // each table counts its identifiers apart, from 1
    EXPECT_EQ(filas("SELECT ID FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE ID_PROYECTO = ? ORDER BY ID"),
              QStringList({"1", "2"}));
    EXPECT_EQ(lineas(asientos::kTablaEspeciales),
              QStringList({"2 REG 43000001 0.05 0.00", "3 CIE 43000001 0.07 0.00"}));
    // a version of another year starts again at 1
    EXPECT_EQ(asientos::Dame_Numero_Asiento(con(), {kProyectoAsientos, 2021, 1}), 1);
}

// The next entry number of a large version reads the largest numbers, not every line; lines with no
// number do not count.
TEST_F(ConAsientos, NumeroSiguienteDeUnaVersionGrandeSinLeerlaEntera)
{
    const asientos::Version v = version();
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, CUENTA) "
                  "SELECT seq, ?, ?, ?, IF(seq > 4990, NULL, seq DIV 2), '43000001' FROM seq_1_to_5000",
                  {v.proyecto, v.agno, v.version});
    const long long antes = filasLeidasPorLaSesion();
    EXPECT_EQ(asientos::Dame_Numero_Asiento(con(), v), 2496);
    EXPECT_LT(filasLeidasPorLaSesion() - antes, 500);
    EXPECT_EQ(asientos::Graba_Asiento(
                  con(), asiento("NOR", {asientosLinea("43000001", 100, 0), asientosLinea("57000001", 0, 100)})),
              2496);
}

TEST_F(ConAsientos, LineasGrabadasConFechaImportesExactosYNulos)
{
    auto a = asiento("NOR", {{"43000001", "Cobro", 10, 0, "57000001", "F-1"}, {"57000001", "Cobro", 0, 10, {}, {}}});
    asientos::Graba_Asiento(con(), a);
    EXPECT_EQ(
        filas("SELECT FECHA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA, CONTRAPARTIDA, NUMERO_FACTURA, "
              "NUMERO_DOCUMENTO FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? ORDER BY ID"),
        QStringList(
            {"2020-06-30 Cobro 0.10 0.00 S NOR 57000001 F-1 NULL", "2020-06-30 Cobro 0.00 0.10 S NOR NULL NULL NULL"}));
}

TEST_F(ConAsientos, UnaEdicionConservaElNumeroConIdsNuevos)
{
    asientos::Graba_Asiento(con(),
                            asiento("NOR", {asientosLinea("43000001", 100, 0), asientosLinea("57000001", 0, 100)}));
    asientos::Graba_Asiento(con(), asiento("NOR", {asientosLinea("43000001", 3, 0), asientosLinea("57000001", 0, 3)}));
    const QStringList antes =
        filas("SELECT ID FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 1");
    auto a = asiento("AJU",
                     {asientosLinea("43000002", 250, 0), asientosLinea("57000001", 0, 200),
                      asientosLinea("57000001", 0, 50)},
                     1);
    a.leido = asientos::leeAsiento(con(), version(), 1)->huella;
    asientos::Graba_Asiento(con(), a);
    EXPECT_EQ(lineas(), QStringList({"1 AJU 43000002 2.50 0.00", "1 AJU 57000001 0.00 2.00", "1 AJU 57000001 0.00 0.50",
                                     "2 NOR 43000001 0.03 0.00", "2 NOR 57000001 0.00 0.03"}));
    const QStringList despues =
        filas("SELECT ID FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND NUMERO_ASIENTO = 1");
    for (const QString& id : antes)
        EXPECT_FALSE(despues.contains(id)) << id.toStdString();
}

TEST_F(ConAsientos, UnFalloAMitadNoDejaNadaEscrito)
{
    asientos::Graba_Asiento(con(),
                            asiento("NOR", {asientosLinea("43000001", 100, 0), asientosLinea("57000001", 0, 100)}));
    const QStringList antes = lineas();
    // the edit deletes the old lines and writes the first new one before the second is refused
    auto a = asiento("NOR", {asientosLinea("43000001", 5, 0), asientosLinea("57000001", 0, 5)}, 1);
    a.leido = asientos::leeAsiento(con(), version(), 1)->huella;
    a.lineas[1].concepto = QString(300, u'x');
    EXPECT_THROW(asientos::Graba_Asiento(con(), a), ErrorEjecucion);
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(lineas(), antes);
    // a new entry refused on its second line leaves no first line behind either
    a.numero = -1;
    EXPECT_THROW(asientos::Graba_Asiento(con(), a), ErrorEjecucion);
    EXPECT_EQ(lineas(), antes);
}

TEST_F(ConAsientos, RechazaTipoDesconocidoYAnoFueraDeRango)
{
    EXPECT_THROW(asientos::Graba_Asiento(con(), asiento("XYZ", {asientosLinea("43000001", 1, 0)})), ErrorEjecucion);
    auto a = asiento("NOR", {asientosLinea("43000001", 1, 0)});
    a.version.agno = 1999;
    EXPECT_THROW(asientos::Graba_Asiento(con(), a), ErrorEjecucion);
    EXPECT_TRUE(lineas().isEmpty());
}

TEST_F(ConAsientos, DosConexionesALaVezObtienenNumerosDistintos)
{
    constexpr int kPorConexion = 15;
    std::vector<int> numeros[2];
    std::string fallo[2];
    const auto graba = [&](int i) {
        try {
            Conexion c;
            c.abrir(parametrosServidor(nombreBase()));
            for (int n = 0; n < kPorConexion; ++n)
                numeros[i].push_back(asientos::Graba_Asiento(
                    c, asiento("NOR", {asientosLinea("43000001", 100 + i, 0), asientosLinea("57000001", 0, 100 + i)})));
        } catch (const std::exception& e) {
            fallo[i] = e.what();
        }
    };
    std::thread a(graba, 0), b(graba, 1);
    a.join();
    b.join();
    ASSERT_EQ(fallo[0], "");
    ASSERT_EQ(fallo[1], "");
    QSet<int> todos;
    for (const auto& v : numeros)
        for (int n : v)
            todos.insert(n);
    EXPECT_EQ(todos.size(), 2 * kPorConexion);
    // every entry holds exactly its own two lines, and no line id is used twice
    EXPECT_TRUE(filas("SELECT NUMERO_ASIENTO FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? GROUP BY NUMERO_ASIENTO "
                      "HAVING COUNT(*) <> 2 OR COUNT(DISTINCT IMPORTE_DEBE + IMPORTE_HABER) <> 1")
                    .isEmpty());
    EXPECT_EQ(filas("SELECT COUNT(*), COUNT(DISTINCT ID) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?"),
              QStringList({QString("%1 %1").arg(4 * kPorConexion)}));
}

TEST_F(ConAsientos, UnAsientoImportadoCambiaSoloLaMarca)
{
    importa(7, 50);
    importa(8, 60);
    const QString todo =
        "SELECT ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, "
        "IMPORTE_HABER, MANUAL, CONTRAPARTIDA, NUMERO_FACTURA, NUMERO_DOCUMENTO, MARCA "
        "FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? ORDER BY ID";
    QStringList esperado = filas(todo);
    EXPECT_EQ(asientos::cambiaTipo(con(), version(), 7, "REP"), 2);
    for (int i = 0; i < 2; ++i)
        esperado[i].replace(QRegularExpression(" NOR$"), " REP");
    EXPECT_EQ(filas(todo), esperado);
    EXPECT_THROW(asientos::cambiaTipo(con(), version(), 7, "REG"), ErrorEjecucion);
    EXPECT_EQ(filas(todo), esperado);
}

TEST_F(ConAsientos, LeeUnAsientoConLaMarcaYFechaDeSuUltimaLinea)
{
    importa(7, 50, "AJU");
    const auto a = asientos::leeAsiento(con(), version(), 7);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->manual, "N");
    EXPECT_EQ(a->marca, "AJU");
    EXPECT_EQ(a->fecha, QDate(2020, 3, 1));
    ASSERT_EQ(a->filas.size(), 2);
    EXPECT_EQ(a->filas[0].debe, "12,34");
    EXPECT_EQ(a->filas[0].contrapartida, "57000001");
    EXPECT_EQ(a->filas[1].haber, "12,34");
    EXPECT_FALSE(asientos::leeAsiento(con(), version(), 8));
}

TEST_F(ConAsientos, ListaSoloLasVersionesDeDiarioDelProyecto)
{
    G_Conexion.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, DESCRIPCION, FICHERO) "
        "VALUES (935102, ?, 'E', 'DIARIO', 2019, 3, NULL, 'b.txt'), "
        "(935103, ?, 'E', 'CUENTAS', 2019, 4, 'Plan', NULL), "
        "(935104, ?, 'E', 'DIARIO', 2019, 5, NULL, NULL)",
        {kProyectoAsientos, kProyectoAsientos, kProyectoAsientos});
    QStringList vistas;
    for (const auto& v : asientos::versionesDiario(con(), kProyectoAsientos))
        vistas << QStringList{v.nombre, v.version, v.agno, v.fechaDatos, v.id}.join('|');
    EXPECT_EQ(vistas, QStringList({"|5|2019||935104", "b.txt|3|2019||935102", "Diario 2020|1|2020|31/12/2020|935101"}));
    EXPECT_TRUE(asientos::versionesDiario(con(), kProyectoAsientos + 1).isEmpty());
}

TEST_F(ConAsientos, UnaEdicionNoPisaUnNumeroQueYaEsEspecial)
{
    asientos::Graba_Asiento(con(), asiento("REG", {asientosLinea("43000001", 5, 0)}));
    EXPECT_THROW(asientos::Graba_Asiento(con(), asiento("NOR", {asientosLinea("43000001", 1, 0)}, 1)), ErrorEjecucion);
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_EQ(lineas(asientos::kTablaEspeciales), QStringList({"1 REG 43000001 0.05 0.00"}));
}

// Two sessions on one entry: each opened it (read its lines) before the other saved. Whatever the other
// did first - saved it changed, retyped it, deleted it, or deleted it and saved a new entry that took its
// number - the late save, retyping or deletion is refused with the reason, naming her, and her work stays.
// Once the entry is no longer as her save left it, the refusal names nobody.
TEST_F(ConAsientos, UnaCopiaAntiguaNoSustituyeLoGrabadoPorOtraSesion)
{
    Conexion otra = administradores_prueba::alta(913, "PRUAEVA", "Eva");
    struct Retira {
        ~Retira() { administradores_prueba::retira(G_Conexion, 913, 913); }
    } retira;
    // Entry `numero` (-1: a new one) of two lines of `importe` cents.
    const auto cuadrado = [](qint64 importe, int numero = -1) {
        return asiento("NOR", {asientosLinea("43000001", importe, 0), asientosLinea("57000001", 0, importe)}, numero);
    };
    const auto editaTarde = [&](const QByteArray& leido) {
        auto a = cuadrado(999, 1);
        a.leido = leido;
        asientos::Graba_Asiento(con(), a);
    };
    struct Caso {
        const char* nombre;
        std::function<void()> otraSesion;  // what the other session does after both read entry 1
        std::function<void(const QByteArray&)> tarde;  // the late change, from the copy read before
        const char* motivo;
    };
    const Caso casos[] = {
        {"edición contra edición",
         [&] {
             auto b = cuadrado(700, 1);
             b.leido = asientos::leeAsiento(otra, version(), 1)->huella;
             asientos::Graba_Asiento(otra, b);
         },
         editaTarde,
         "El usuario Eva Prueba (PRUAEVA) ha grabado cambios en el asiento 1"},
        {"borrado y asiento nuevo con el mismo número",
         [&] {
             asientos::eliminaAsiento(otra, version(), 1, asientos::leeAsiento(otra, version(), 1)->huella);
             EXPECT_EQ(asientos::Graba_Asiento(otra, cuadrado(700)), 1);
         },
         editaTarde,
         "El usuario Eva Prueba (PRUAEVA) ha grabado cambios en el asiento 1"},
        {"cambio de tipo contra borrado",
         [&] { asientos::cambiaTipo(otra, version(), 1, "AJP", asientos::leeAsiento(otra, version(), 1)->huella); },
         [&](const QByteArray& leido) { asientos::eliminaAsiento(con(), version(), 1, leido); },
         "El usuario Eva Prueba (PRUAEVA) ha grabado cambios en el asiento 1"},
        {"su asiento cambiado después por otra vía",
         [&] {
             auto b = cuadrado(700, 1);
             b.leido = asientos::leeAsiento(otra, version(), 1)->huella;
             asientos::Graba_Asiento(otra, b);
             con().ejecuta("UPDATE PRO_CON_DATOS_ASIENTOS SET CONCEPTO = 'Cargado' WHERE ID_PROYECTO = ?",
                           {kProyectoAsientos});
         },
         editaTarde,
         "Otro usuario ha grabado cambios en el asiento 1"},
        {"borrado contra edición",
         [&] { asientos::eliminaAsiento(otra, version(), 1, asientos::leeAsiento(otra, version(), 1)->huella); },
         editaTarde,
         "El usuario Eva Prueba (PRUAEVA) ha borrado el asiento 1"},
        {"borrado contra cambio de tipo",
         [&] { asientos::eliminaAsiento(otra, version(), 1, asientos::leeAsiento(otra, version(), 1)->huella); },
         [&](const QByteArray& leido) { asientos::cambiaTipo(con(), version(), 1, "REP", leido); },
         "El usuario Eva Prueba (PRUAEVA) ha borrado el asiento 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiaAsientos();
        con().ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, DESCRIPCION, FICHERO, "
            "FECHA_DATOS) VALUES (935101, ?, 'E', 'DIARIO', 2020, 1, 'Diario 2020', 'diario.txt', '2020-12-31')",
            {kProyectoAsientos});
        ASSERT_EQ(asientos::Graba_Asiento(con(), cuadrado(100)), 1);
        const QByteArray leido = asientos::leeAsiento(con(), version(), 1)->huella;
        c.otraSesion();
        const QStringList suyo = lineas();
        try {
            c.tarde(leido);
            ADD_FAILURE() << "la copia antigua se ha grabado";
        } catch (const asientos::AsientoCambiado& e) {
            EXPECT_TRUE(e.error().descripcion.contains(QString::fromUtf8(c.motivo))) << e.error().descripcion.toStdString();
        }
        EXPECT_EQ(lineas(), suyo);
        EXPECT_FALSE(con().enTransaccion());
    }
    // A copy read after the other's save is saved.
    ASSERT_EQ(asientos::Graba_Asiento(otra, cuadrado(700)), 1);
    auto a = cuadrado(999, 1);
    a.leido = asientos::leeAsiento(con(), version(), 1)->huella;
    EXPECT_EQ(asientos::Graba_Asiento(con(), a), 1);
    EXPECT_EQ(lineas(), QStringList({"1 NOR 43000001 9.99 0.00", "1 NOR 57000001 0.00 9.99"}));
}
