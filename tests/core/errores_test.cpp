#include "core/errores.h"
#include "core/mensajes.h"

#include <gtest/gtest.h>

namespace {

struct FinPedido {};

// One call of the handler: the error raised, by which procedure, the answers queued for the boxes,
// and what must come out: the result, how many boxes were shown, how many beeps.
struct Paso {
    long numero;
    const char* proceso;
    std::vector<Boton> respuestas;
    int resultado;  // -1: the handler ended the program
    int cajas;
    int pitidos = 0;
};

class ControlErrores : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        Pon_Fin_Programa([] { throw FinPedido{}; });
    }
    void TearDown() override { mensajes::limpiar(); }

    void correr(const std::vector<Paso>& pasos)
    {
        int n = 0;
        for (const Paso& p : pasos) {
            SCOPED_TRACE("paso " + std::to_string(++n) + " error " + std::to_string(p.numero));
            mensajes::limpiar();
            for (Boton b : p.respuestas)
                mensajes::responder(b);
            Pon_Error_Pendiente({p.numero, "desc", 7, {}});
            int r = 0;
            try {
                r = Control_Errores(p.proceso);
            } catch (const FinPedido&) {
                r = -1;
            }
            EXPECT_EQ(r, p.resultado);
            EXPECT_EQ(mensajes::mostrados().size(), p.cajas);
            EXPECT_EQ(mensajes::pitidos(), p.pitidos);
        }
    }
};

constexpr auto Abort = Boton::Abortar;
constexpr auto Retry = Boton::Reintentar;
constexpr auto Ignore = Boton::Ignorar;
constexpr auto Yes = Boton::Si;
constexpr auto No = Boton::No;
constexpr auto Cancel = Boton::Cancelar;

TEST_F(ControlErrores, OnceReintentosSilenciososDe40002YElDuodecimoPregunta)
{
    std::vector<Paso> pasos(11, Paso{40002, "P", {}, 2, 0, 2});
    pasos.push_back({40002, "P", {Retry}, 2, 1});
    correr(pasos);
}

TEST_F(ControlErrores, Un40002PosteriorContinuaLaCuentaSalvoQueOtroErrorPaseEntreMedias)
{
    std::vector<Paso> pasos(6, Paso{40002, "P", {}, 2, 0, 2});
    // still the same run: five more silent retries, then the dialogue
    for (int i = 0; i < 5; ++i)
        pasos.push_back({40002, "Q", {}, 2, 0, 2});
    pasos.push_back({40002, "Q", {Retry}, 2, 1});
    correr(pasos);

    SetUp();
    correr({{40002, "P", {}, 2, 0, 2}, {5, "P", {Retry}, 2, 1}});
    std::vector<Paso> nueva(11, Paso{40002, "P", {}, 2, 0, 2});
    correr(nueva);
}

TEST_F(ControlErrores, TiempoAgotadoSeIgnoraSinTocarElEstado)
{
    correr({{13, "P", {Ignore, Yes}, 3, 2}});
    const EstadoControlErrores antes = G_Control_Errores();
    correr({{errores::kTiempoAgotado, "P", {}, 3, 0}});
    EXPECT_EQ(G_Control_Errores().Proceso_Ignorado, antes.Proceso_Ignorado);
    EXPECT_EQ(G_Control_Errores().Ultimo_Error, antes.Ultimo_Error);
    EXPECT_EQ(G_Control_Errores().Repeticiones, antes.Repeticiones);
    correr({{13, "P", {}, 3, 0}});  // the ignored pair survived
}

TEST_F(ControlErrores, IgnorarTodosSoloValeParaElMismoProcesoYError)
{
    correr({
        {13, "P", {Ignore, Yes}, 3, 2},
        {13, "P", {}, 3, 0},          // silently ignored
        {13, "OTRO", {Retry}, 2, 1},  // another procedure: dialogue, and the pair is cancelled
        {13, "P", {Retry}, 2, 1},
    });
}

TEST_F(ControlErrores, IgnorarSinTodosDevuelveTresYNoGuardaNada)
{
    correr({{13, "P", {Ignore, No}, 3, 2}, {13, "P", {Retry}, 2, 1}});
}

TEST_F(ControlErrores, DuodecimaRepeticionOfreceSalir)
{
    std::vector<Paso> pasos(11, Paso{91, "P", {Retry}, 2, 1});
    pasos.push_back({91, "Q", {Ignore, No}, 3, 2});  // asks to leave; No resets; no ignore question
    for (int i = 0; i < 10; ++i)
        pasos.push_back({91, "P", {Retry}, 2, 1});
    pasos.push_back({91, "P", {Retry, Yes}, -1, 2});  // eleventh after the reset: Yes ends the program
    correr(pasos);
}

TEST_F(ControlErrores, AbortarEnLaDuodecimaNoPregunta)
{
    std::vector<Paso> pasos(11, Paso{91, "P", {Retry}, 2, 1});
    pasos.push_back({91, "P", {Abort}, 1, 1});
    correr(pasos);
}

TEST_F(ControlErrores, ErroresDeBloqueoSoloReintentarOCancelar)
{
    correr({{3186, "P", {Cancel}, 1, 1}, {3189, "P", {Retry}, 2, 1}});
    const auto& m = mensajes::mostrados().front();
    EXPECT_EQ(m.botones, Boton::Reintentar | Boton::Cancelar);
    EXPECT_EQ(m.porDefecto, Boton::Cancelar);
}

TEST_F(ControlErrores, TextoDelDialogo)
{
    struct Caso {
        long numero;
        const char* esperado;
    };
    const Caso casos[] = {
        {13, "Error Nº : ( 13) desc\r\nLinea   :  7\r\nProceso : Form_Load\r\n\r\n"},
        {-2147217900, "Error Nº : (-2147217900) desc\r\nLinea   :  7\r\nProceso : Form_Load\r\n\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        mensajes::limpiar();
        mensajes::responder(Retry);
        Pon_Error_Pendiente({c.numero, "desc", 7, {}});
        Control_Errores("Form_Load");
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].texto.toStdString(), c.esperado);
        EXPECT_EQ(mensajes::mostrados()[0].titulo, "Control de Errores ");
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::Reintentar);
    }
}

// What the user can act on (a text too long, a right not held, a lock, the connection lost) is told in
// Spanish, in the user's words, with no "Abortar" that would end the program with the user's other unsaved
// work: a lock or a lost connection can be tried again, the rest is only told.
TEST_F(ControlErrores, MotivosDelServidorEnPalabrasDelUsuario)
{
    struct Caso {
        long numero;
        long nativo;
        const char* servidor;
        const char* esperado;
        Botones botones;
        Boton respuesta;
        int resultado;
    };
    const Caso casos[] = {
        {errores::kErrorProveedor, 1406, "Data too long for column 'CODIGO' at row 1",
         "El texto del campo \"Código\" es más largo de lo que admite la base de datos.", Boton::Aceptar,
         Boton::Aceptar, 3},
        {errores::kErrorProveedor, 1406, "Datos demasiado largos para la columna 'REFERENCIA_1' en la fila 1",
         "El texto del campo \"Referencia 1\" es más largo de lo que admite la base de datos.", Boton::Aceptar,
         Boton::Aceptar, 3},
        {errores::kErrorProveedor, 1369, "CHECK OPTION falló 'velmo_datos.PRO_TAREAS'",
         "No se puede grabar: los datos quedarían fuera de los proyectos o registros en los que su usuario puede "
         "escribir.",
         Boton::Aceptar, Boton::Aceptar, 3},
        {errores::kErrorProveedor, 1142, "UPDATE command denied to user 'ANA$1'@'localhost' for table 'PRO_TAREAS'",
         "No tiene permiso para hacer esta operación.", Boton::Aceptar, Boton::Aceptar, 3},
        {errores::kErrorProveedor, 1644, "La marca de instalación completa de la base de datos no se puede borrar.",
         "La marca de instalación completa de la base de datos no se puede borrar.", Boton::Aceptar, Boton::Aceptar, 3},
        {errores::kConexionPerdida, 2013, "Lost connection to server during query",
         "Se ha perdido la conexión con el servidor de base de datos.", Boton::Reintentar | Boton::Cancelar, Retry, 2},
        {errores::kConexionPerdida, 2006, "Server has gone away",
         "Se ha perdido la conexión con el servidor de base de datos.", Boton::Reintentar | Boton::Cancelar, Cancel, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nativo);
        mensajes::limpiar();
        mensajes::responder(c.respuesta);
        Pon_Error_Pendiente({c.numero, QString::fromUtf8(c.servidor), 7, {{c.nativo, "HY000", c.servidor}}});
        EXPECT_EQ(Control_Errores("Graba_Tarea"), c.resultado);
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        const auto& m = mensajes::mostrados().front();
        EXPECT_TRUE(m.texto.startsWith(QString::fromUtf8(c.esperado))) << m.texto.toStdString();
        EXPECT_FALSE(m.texto.contains("Graba_Tarea")) << m.texto.toStdString();  // no internal name on screen
        if (c.nativo != 1644) {
            EXPECT_FALSE(m.texto.contains(QString::fromUtf8(c.servidor))) << m.texto.toStdString();
        }
        EXPECT_EQ(m.botones, c.botones);
        EXPECT_FALSE(m.botones.testFlag(Boton::Abortar));
    }
}

TEST(Trap, ReintentarRepiteElPasoEIgnorarSigue)
{
    mensajes::guion(true);
    mensajes::limpiar();
    G_Control_Errores() = {};
    Proceso p("Carga_Grid");
    int intentos = 0;
    mensajes::responder(Retry);
    const auto r = trap([&] {
        if (++intentos < 2)
            throw ErrorEjecucion(5, "fallo");
        return 42;
    });
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(r, 42);
    EXPECT_TRUE(mensajes::textos().front().contains("Proceso : Carga_Grid"));

    mensajes::responder(Ignore);
    mensajes::responder(No);
    EXPECT_FALSE(trap([] { throw ErrorEjecucion(6, "otro"); }));
    mensajes::limpiar();
}

}  // namespace
