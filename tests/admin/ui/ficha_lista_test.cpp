#include "admin/ui/ficha_lista.h"

#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "support/db/base_prueba.h"

#include <gtest/gtest.h>
#include <QStackedWidget>

namespace {

TEST(ClientesFichaListaPanel, SeCentraSoloDondeLaVentanaEsMayor)
{
    const QSize panel(700, 600);
    const QPoint antes(10, 20);
    struct Caso {
        const char* nombre;
        QSize ventana;
        QPoint lugar;
    };
    const Caso casos[] = {{"más ancha y más alta", {900, 900}, {100, 150 - 40}},
                          {"más estrecha", {600, 900}, {10, 110}},
                          {"apenas más alta: el borde superior no se pierde", {900, 650}, {100, 0}},
                          {"más baja", {900, 500}, {100, 20}},
                          {"igual de ancha y alta", {700, 600}, {10, 20}},
                          {"menor en todo", {300, 200}, {10, 20}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ficha_lista::colocaPanel(c.ventana, panel, antes), c.lugar);
    }
}

// Reads of the list pattern on the installed states (APP_ESTADOS): a statement the server refuses asks
// the error handler once and, answered "Ignorar", leaves the list or drop-down empty.
class FichaListaLecturas : public BaseDePrueba {
protected:
    struct Caso {
        const char* nombre;
        QString sql;
        bool rechazada;
    };
    const QList<Caso> casos{{"leída", "SELECT ID, CODIGO, DESCRIPCION FROM APP_ESTADOS ORDER BY CODIGO", false},
                            {"rechazada", "SELECT ID, CODIGO, DESCRIPCION FROM APP_ESTADOS_NO_EXISTE", true}};

    static void preparaRespuestas(const Caso& c)
    {
        mensajes::limpiar();
        if (c.rechazada) {
            mensajes::responder(Boton::Ignorar);
            mensajes::responder(Boton::No);  // not every error of the kind
        }
    }
    // No message for a read; for a refusal, the handler's question with the server's number, asked once,
    // and its question about ignoring the kind.
    static void compruebaMensajes(const Caso& c)
    {
        if (!c.rechazada) {
            EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
            return;
        }
        ASSERT_EQ(mensajes::mostrados().size(), 2) << mensajes::textos().join('\n').toStdString();
        EXPECT_EQ(mensajes::mostrados()[0].titulo, "Control de Errores ");
        EXPECT_TRUE(mensajes::mostrados()[0].texto.contains("1146")) << mensajes::textos()[0].toStdString();
    }
};

TEST_F(FichaListaLecturas, SentenciaDelMenuLlenaLaSiguienteCarga)
{
    const long estados = contarFilas("APP_ESTADOS");
    ASSERT_GT(estados, 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStackedWidget pila;
        auto* lista = new Grid;
        auto* ficha = new QWidget;
        pila.addWidget(lista);
        pila.addWidget(ficha);
        FichaLista fl(&pila, lista, ficha, "APP_ESTADOS",
                      [](const QString&, const QVariant& valor) { return valor.toString(); });
        preparaRespuestas(c);
        const QString columnas = fl.tomaParametroMenu(c.sql + "$resto", "'ID'");
        compruebaMensajes(c);
        EXPECT_EQ(columnas, c.rechazada ? "'ID'" : "'ID', 'CODIGO', 'DESCRIPCION'");

        bool porDefecto = false;
        const bool cargada = fl.carga(
            [&] {
                porDefecto = true;
                return Recordset();
            },
            {});
        EXPECT_FALSE(porDefecto);  // the menu's statement, read or refused, is this load's
        EXPECT_EQ(cargada, !c.rechazada);
        EXPECT_EQ(lista->rows() - lista->fixedRows(), c.rechazada ? 0 : estados);
    }
}

TEST_F(FichaListaLecturas, DesplegableConCodigoOcultoYDescripcionVisible)
{
    const long estados = contarFilas("APP_ESTADOS");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        MultiColumnCombo combo;
        preparaRespuestas(c);
        ficha_lista::llenaCombo(&combo, c.sql);
        compruebaMensajes(c);
        EXPECT_EQ(combo.rows(), c.rechazada ? 0 : estados);
        EXPECT_EQ(combo.currentIndex(), -1);
        if (c.rechazada)
            continue;
        EXPECT_EQ(combo.boundColumn(), 0);
        EXPECT_EQ(combo.displayColumn(), 2);
        EXPECT_EQ(combo.cell(0, 2), G_Conexion.consulta("SELECT DESCRIPCION FROM APP_ESTADOS ORDER BY CODIGO LIMIT 1")
                                        .valor(0, 0)
                                        .toString()
                                        .trimmed());
    }
}

}  // namespace
