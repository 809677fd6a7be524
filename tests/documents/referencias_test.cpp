#include "core/esquema.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/recordset.h"
#include "documents/referencias.h"

namespace ref = referencias;

namespace {

const QString kProy = QStringLiteral("7");

// Records what the main window would show.
struct Ventanilla : ObservadorReferencias {
    ref::Estado ultimo;
    QStringList asignadas;
    int editorRtf = 0;
    void estadoCambiado(const ref::Estado& e) override { ultimo = e; }
    void referenciaAsignada(const QString& segunda) override { asignadas << segunda; }
    void abrirEditorRtf() override { ++editorRtf; }
};

class Referencias : public BaseDePrueba {
protected:
    Ventanilla menu;
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        ref::suscribir(&menu);
    }
    void TearDown() override
    {
        ref::Cancelar_Referencia();
        ref::suscribir(nullptr);
        ref::traspasoRtf() = {};
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
        BaseDePrueba::TearDown();
    }
    static ref::Extremo celda(const QString& doc, int fila, int col, const QString& valor, int hoja = 1,
                              const QString& tipo = ref::kExcel)
    {
        return {tipo, QStringLiteral("VALOR"), hoja, fila, col, doc, valor, {}};
    }
    // "TIPO|REF_DOC|HOJA|FILA|COL|VALOR|EXTRA|CUADRADO|USUARIO" of each row, in insertion order.
    static QStringList filas()
    {
        QStringList r;
        Recordset rs = con().consulta(
            "SELECT TIPO_DOC, REF_DOC, HOJA_DOC, FILA_DOC, COL_DOC, VALOR_DOC, EXTRA_DOC, "
            "CUADRADO, USUARIO FROM `" +
            esquema::baseDeDatos(nombreBase()) + "`.PRO_REFERENCIAS ORDER BY ID_FILA");
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < 9; ++i)
                f << rs.Fields(i).toString();
            r << f.join(u'|');
        }
        return r;
    }
    static QStringList referenciasGuardadas()
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT DISTINCT REFERENCIA FROM PRO_REFERENCIAS"); !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r;
    }
    static bool asocia(const ref::Extremo& e) { return ref::Asociar_Referencia(con(), kProy, "AUD1", e); }
};

TEST(EndString, CamposSobrevivenASeparadoresYConservanLaFormaOrdinaria)
{
    const ref::Extremo ordinario{"EXC", "VALOR", 1, 12, 3, "57", "1.500", ""};
    EXPECT_EQ(ref::cadenaExtremo(1, ordinario), "1$EXC$VALOR$1$12$3$57$1.500$");
    EXPECT_EQ(ref::cadenaExtremo(2, ordinario), "2$EXC$VALOR$1$12$3$57$1.500");

    const QString valores[] = {"10$ 5%", "%", "$$", "a\\d", "\\", "O'Brien", "100 %\\p$"};
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        const ref::Extremo e{"SUM", "VALOR", 2, 7, 4, "A$1", v, "x%y"};
        const QString c = ref::cadenaExtremo(1, e);
        EXPECT_FALSE(c.contains(u'%')) << "a raw % would split the reference key";
        const auto leido = ref::leeExtremo(c);
        ASSERT_TRUE(leido);
        EXPECT_EQ(leido->valor, v);
        EXPECT_EQ(leido->documento, "A$1");
        EXPECT_EQ(leido->extra, "x%y");
        EXPECT_EQ(leido->columna, 4);
    }
}

TEST_F(Referencias, AsociacionEntrePapelesYDentroDeUnPapel)
{
    struct Caso {
        const char* nombre;
        ref::Extremo primero, segundo;
        std::optional<Boton> respuesta;  // the mismatch question, when asked
        bool guardada;
        QStringList filas;
    };
    const Caso casos[] = {
        {"iguales entre dos papeles",
         celda("57", 12, 3, "1.500"),
         celda("58", 4, 2, "1.500"),
         {},
         true,
         {"EXC|57|1|12|3|1.500|57|1|AUD1", "EXC|58|1|4|2|1.500|58|1|AUD1"}},
        {"iguales dentro de un papel",
         celda("57", 12, 3, "1.500"),
         celda("57", 30, 3, "1.500", 2),
         {},
         true,
         {"EXC|57|1|12|3|1.500|57|1|AUD1", "EXC|57|2|30|3|1.500|57|1|AUD1"}},
        {"distintos, No", celda("57", 12, 3, "1.500"), celda("58", 4, 2, "1500"), Boton::No, false, {}},
        {"distintos, Si",
         celda("57", 12, 3, "1.500"),
         celda("58", 4, 2, "1500"),
         Boton::Si,
         true,
         {"EXC|57|1|12|3|1.500|57|0|AUD1", "EXC|58|1|4|2|1500|58|0|AUD1"}},
        {"mayusculas cuentan",
         celda("57", 1, 1, "Total"),
         celda("58", 1, 1, "total"),
         Boton::Si,
         true,
         {"EXC|57|1|1|1|Total|57|0|AUD1", "EXC|58|1|1|1|total|58|0|AUD1"}},
        {"$ % y comilla",
         celda("57", 2, 2, "5$ 'a' 10%"),
         celda("58", 2, 2, "5$ 'a' 10%"),
         {},
         true,
         {"EXC|57|1|2|2|5$ 'a' 10%|57|1|AUD1", "EXC|58|1|2|2|5$ 'a' 10%|58|1|AUD1"}},
        {"sumaria a papel rtf",
         celda("A1", 3, 2, "9"),
         {ref::kRtf, "R-1", 44, 1, 2, "R-1", "", ""},
         Boton::Si,
         true,
         {"SUM|A1|1|3|2|9|A1|0|AUD1", "RTF_EDIT|REF: SUM-A1|44|1|2||R-1|0|AUD1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        ref::Extremo primero = c.primero;
        if (QString(c.nombre).startsWith("sumaria"))
            primero.tipo = ref::kSumaria;
        ASSERT_TRUE(ref::Insertar_Referencia(primero));
        EXPECT_EQ(menu.ultimo.pendiente, ref::cadenaExtremo(1, primero));
        if (c.respuesta)
            mensajes::responder(*c.respuesta);
        EXPECT_EQ(asocia(c.segundo), c.guardada);
        EXPECT_EQ(mensajes::textos(), c.respuesta ? QStringList{"Los contenidos de las celdas referenciadas no "
                                                                "coinciden. ¿Continuar?"}
                                                  : QStringList{});
        EXPECT_EQ(filas(), c.filas);
        if (c.guardada) {
            EXPECT_EQ(referenciasGuardadas(),
                      QStringList{ref::cadenaExtremo(1, primero) + "%" + ref::cadenaExtremo(2, c.segundo)});
            EXPECT_TRUE(menu.ultimo.pendiente.isEmpty());
            EXPECT_EQ(menu.asignadas.value(menu.asignadas.size() - 1), ref::cadenaExtremo(2, c.segundo));
        } else {
            EXPECT_EQ(menu.ultimo.pendiente, ref::cadenaExtremo(1, primero)) << "a refusal keeps the first end";
        }
        ref::Cancelar_Referencia();
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
    }
    EXPECT_EQ(menu.editorRtf, 0) << "only a rich-text first end calls the editor";
}

TEST_F(Referencias, TextoEnriquecidoPrimerExtremoEtiquetaAmbasFilasYLlamaAlEditor)
{
    ASSERT_TRUE(ref::Insertar_Referencia({ref::kRtf, "R-1", 44, 1, 1, "R-1", "", ""}));
    ASSERT_TRUE(asocia({ref::kRtf, "R-2", 45, 3, 2, "R-2", "", ""}));
    EXPECT_EQ(filas(), (QStringList{"RTF_EDIT|REF: RTF_EDIT-R-2|44|1|1||R-1|1|AUD1",
                                    "RTF_EDIT|REF: RTF_EDIT-R-1|45|3|2||R-2|1|AUD1"}));
    EXPECT_EQ(menu.editorRtf, 1);
    EXPECT_EQ(ref::traspasoRtf().clave1, ref::kRtf);
    EXPECT_EQ(ref::traspasoRtf().clave2, "R-2");
    EXPECT_TRUE(ref::traspasoRtf().estado);
}

TEST_F(Referencias, EstadoPendienteAlInsertarDeshacerYCancelar)
{
    const ref::Extremo a = celda("57", 1, 1, "1"), b = celda("58", 1, 1, "2");
    ASSERT_TRUE(ref::Insertar_Referencia(a));
    EXPECT_FALSE(ref::Insertar_Referencia(b));
    EXPECT_EQ(mensajes::textos(), QStringList{"Ya ha insertado una referencia sin asociar."});
    EXPECT_EQ(menu.ultimo.pendiente, ref::cadenaExtremo(1, a)) << "the first end stays";

    mensajes::responder(Boton::No);
    EXPECT_FALSE(asocia(b));
    EXPECT_TRUE(ref::Deshacer_Referencia());
    EXPECT_EQ(menu.ultimo.pendiente, ref::cadenaExtremo(1, a)) << "undo after a tried association changes nothing";
    EXPECT_TRUE(ref::Cancelar_Referencia());
    EXPECT_EQ(menu.ultimo.pendiente, "");
    EXPECT_EQ(menu.ultimo.asociada, "");

    ASSERT_TRUE(ref::Insertar_Referencia(a));
    EXPECT_TRUE(ref::Deshacer_Referencia());
    EXPECT_EQ(menu.ultimo.pendiente, "");

    EXPECT_FALSE(asocia(b)) << "nothing pending: nothing stored, and not reported as done";
    EXPECT_FALSE(ref::Insertar_Referencia(celda("57", 1, 1, "1", 1, "XYZ")));
    EXPECT_EQ(menu.ultimo.pendiente, "");
    EXPECT_TRUE(filas().isEmpty());
}

TEST_F(Referencias, LugarYaReferenciadoSeRechaza)
{
    ASSERT_TRUE(ref::Insertar_Referencia(celda("57", 1, 1, "1")));
    ASSERT_TRUE(asocia(celda("58", 1, 1, "1")));
    ASSERT_TRUE(ref::Insertar_Referencia(celda("59", 1, 1, "1")));
    mensajes::limpiar();
    EXPECT_FALSE(asocia(celda("58", 1, 1, "1")));
    EXPECT_EQ(mensajes::textos(), QStringList{"La celda ya se encuentra referenciada."});
    EXPECT_EQ(filas().size(), 2);
}

TEST_F(Referencias, FalloEnLaSegundaFilaNoDejaNinguna)
{
    ASSERT_TRUE(ref::Insertar_Referencia(celda("57", 1, 1, "x")));
    const QString largo(1001, u'x');  // VALOR_DOC holds 1000
    mensajes::responder(Boton::Si);
    EXPECT_THROW(asocia(celda("58", 1, 1, largo)), ErrorEjecucion);
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_FALSE(con().enTransaccion());
    EXPECT_EQ(menu.ultimo.pendiente, ref::cadenaExtremo(1, celda("57", 1, 1, "x")));
}

TEST_F(Referencias, BorrarQuitaAmbasFilasYDevuelveElOtroExtremo)
{
    struct Caso {
        const char* nombre;
        QString doc;
        int fila, col;
        Boton respuesta;
        bool resultado;
        QString lejano;  // "doc|hoja|fila|col"
        int filasQuedan;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"desde el primer extremo", "57", 12, 3, Boton::Si, true, "0012|2|4|5", 0, {"¿Eliminar referencia?"}},
        {"desde el segundo extremo", "0012", 4, 5, Boton::Si, true, "57|1|12|3", 0, {"¿Eliminar referencia?"}},
        {"respuesta No", "57", 12, 3, Boton::No, false, "|0|0|0", 2, {"¿Eliminar referencia?"}},
        {"celda sin referencia",
         "57",
         99,
         9,
         Boton::Si,
         true,
         "|0|0|0",
         2,
         {"¿Eliminar referencia?", "Referencia inexistente de la celda."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(ref::Insertar_Referencia(celda("57", 12, 3, "7")));
        ASSERT_TRUE(asocia(celda("0012", 4, 5, "7", 2)));
        mensajes::limpiar();
        mensajes::responder(c.respuesta);
        ref::ExtremoLejano l;
        EXPECT_EQ(ref::Eliminar_Referencia(con(), kProy, ref::kExcel, c.doc, c.doc == "57" ? 1 : 2, c.fila, c.col, l),
                  c.resultado);
        const QString esperado = QString(c.lejano).replace("0012", "12");
        EXPECT_EQ(QString("%1|%2|%3|%4").arg(l.documento).arg(l.hoja).arg(l.fila).arg(l.columna), esperado);
        EXPECT_EQ(filas().size(), c.filasQuedan);
        EXPECT_EQ(mensajes::textos(), c.mensajes);
        EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No) << "Enter keeps the reference";
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
    }
    mensajes::responder(Boton::Si);
    ref::ExtremoLejano l;
    EXPECT_TRUE(ref::Eliminar_Referencia(con(), kProy, ref::kRtf, "R-1", 1, 1, 1, l));
}

TEST(MarcaRtf, QuitaUnaMarcaEnteraYRechazaUnaRota)
{
    mensajes::guion();
    mensajes::limpiar();
    const QString etiqueta = "[REF: EXC-57]";
    const QString bien = "{\\rtf1 Saldo \\cf1\\ul Importe total [REF: EXC-57]\\cf0\\ulnone  fin}";
    EXPECT_EQ(ref::Quita_Marca_Referencia_RTF(bien, etiqueta), QString("{\\rtf1 Saldo Importe total fin}"));
    EXPECT_TRUE(mensajes::textos().isEmpty());

    const QString rotos[] = {
        "{\\rtf1 Saldo \\cf1\\ul Importe total [REF: EXC-58]\\cf0\\ulnone  fin}",  // other label
        "{\\rtf1 Saldo Importe total [REF: EXC-57]\\cf0\\ulnone  fin}",            // no opening switch
        "{\\rtf1 Saldo \\cf1\\ul Importe total [REF: EXC-57] fin}",                // no closing switch
        "{\\rtf1 Saldo \\cf1\\ul Importe total [REF: EXC-57]\\cf0\\ulnone}",       // nothing after it
        "\\cf1\\ul [REF: EXC-57]\\cf0\\ulnone  fin",                               // switch at the start
    };
    for (const QString& r : rotos) {
        SCOPED_TRACE(r.toStdString());
        mensajes::limpiar();
        EXPECT_EQ(ref::Quita_Marca_Referencia_RTF(r, etiqueta), std::nullopt);
        EXPECT_EQ(mensajes::textos().size(), 1);
    }
    mensajes::guion(false);
}

}  // namespace
