#include "tabla_prueba.h"

#include "core/mensajes.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "query/NARO_FR_FILTRO.h"
#include "query/globales_filtro.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

class VentanaFiltro : public TablaFiltro {
protected:
    void SetUp() override
    {
        TablaFiltro::SetUp();
        G_Usuario.ID = "7";
        G_Filtro_Tabla = "PRUEBA_FILTRO";
        G_Filtro_SQL.clear();
        // The opener's grid shows the key, Cantidad and Nombre, in that order.
        G_Descripciones_Columnas = {{"ID", "Identificador", 10, "", "PK"},
                                    {"CANTIDAD", "Cantidad", 10, "", ""},
                                    {"NOMBRE", "Nombre", 10, "", ""}};
        mensajes::responderTexto(QStringLiteral("mis importes"));
    }

    static QStringList textos(QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    static void dobleClic(QListWidget* l, const QString& texto)
    {
        const auto items = l->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        l->setCurrentItem(items[0]);
        emit l->itemDoubleClicked(items[0]);
    }
    static void condicion(NARO_FR_FILTRO& w, const QString& campo, const QString& operacion, const QString& valor,
                          QPushButton* boton)
    {
        w.CBB_CAMPO->setCurrentIndex(w.CBB_CAMPO->findText(campo));
        w.CBB_OPERACION->setCurrentIndex(w.CBB_OPERACION->findText(operacion));
        w.TB_CAMPO->setText(valor);
        boton->click();
    }
    // The result as the opener's grid shows it: one line per row, cells joined by "|".
    static QStringList rejilla()
    {
        Grid g;
        QStringList columnas;
        for (const auto& d : G_Descripciones_Columnas)
            columnas << d.COLUMNA;
        QVector<QVector<QVariant>> datos;
        for (long f = 0; f < G_Filtro_Recordset.RecordCount(); ++f) {
            QVector<QVariant> fila;
            for (int c = 0; c < G_Filtro_Recordset.FieldCount(); ++c)
                fila << G_Filtro_Recordset.valor(f, c);
            datos << fila;
        }
        g.load(datos, columnas);
        QStringList filas;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < g.cols(); ++c)
                celdas << g.text(r, c);
            filas << celdas.join('|');
        }
        return filas;
    }
};

}  // namespace

TEST_F(VentanaFiltro, UsuarioEligeColumnasCondicionesYLanzaLaConsulta)
{
    NARO_FR_FILTRO w;
    // Whole on a 1366x768 screen, title bar and buttons included.
    EXPECT_LE(w.sizeHint().height(), 768 - 40);
    EXPECT_LE(w.sizeHint().width(), 1366);
    ASSERT_TRUE(w.Form_Load());
    w.show();
    EXPECT_EQ(textos(w.LST_CAMPOS_MOSTRAR), QStringList({"Cantidad", "Nombre"}));
    EXPECT_EQ(textos(w.LST_DISPONIBLES_ORDEN_2), QStringList({"Importe", "Fecha", "Momento", "Cliente"}));
    EXPECT_FALSE(w.CB_ANADIR->isHidden());
    EXPECT_TRUE(w.CB_AND->isHidden());

    dobleClic(w.LST_DISPONIBLES_ORDEN_2, "Importe");
    w.LST_CAMPOS_MOSTRAR->setCurrentRow(2);
    w.CBB_ARRIBA->click();
    EXPECT_EQ(textos(w.LST_CAMPOS_MOSTRAR), QStringList({"Cantidad", "Importe", "Nombre"}));
    EXPECT_EQ(w.LST_CAMPOS_MOSTRAR->currentRow(), -1);
    dobleClic(w.LST_DISPONIBLES_ORDEN, "Importe");

    condicion(w, "Cantidad", "Mayor", "doce", w.CB_ANADIR);
    EXPECT_EQ(mensajes::textos(), QStringList({"DEBE INTRODUCIR UN NUMERO"}));
    EXPECT_TRUE(w.RTF_WHERE->toPlainText().isEmpty());

    condicion(w, "Cantidad", "Mayor", "4,5", w.CB_ANADIR);
    EXPECT_TRUE(w.CB_ANADIR->isHidden());
    EXPECT_FALSE(w.CB_AND->isHidden());
    condicion(w, "Nombre", "Contiene", "a", w.CB_AND);
    // A related column offers its values; the condition carries the identifier.
    w.CBB_CAMPO->setCurrentIndex(w.CBB_CAMPO->findText("Cliente"));
    EXPECT_TRUE(w.TB_CAMPO->isHidden());
    ASSERT_EQ(w.CBB_VALORES->rows(), 2);
    for (int c = 0; c < w.CBB_VALORES->columns(); ++c) {
        const QString cabecera = w.CBB_VALORES->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_NE(cabecera, cabecera.toUpper()) << "a header in users' words, not a column's name";
    }
    w.CBB_OPERACION->setCurrentIndex(0);
    w.CBB_VALORES->selectByKey("1");
    w.CB_OR->click();
    // The user reads the captions and the client's name; the statement holds the names and the key.
    EXPECT_EQ(w.RTF_WHERE->toPlainText(),
              "Cantidad Mayor 4,5\n Y Nombre Contiene \"a\"\n O Cliente Igual \"Cliente uno\"");
    EXPECT_EQ(
        w.RTF_SQL_FINAL->toPlainText(),
        " SELECT * FROM PRUEBA_FILTRO WHERE CANTIDAD > 4,5 AND NOMBRE like '%a%' OR CLIENTE = 1 ORDER BY IMPORTE");

    w.CB_LANZAR->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(G_Filtro_Recordset.estaAbierto());
    EXPECT_EQ(rejilla(), QStringList({"3|-3|0.01|Ana", "1|5|10.50|O'Brien", "2|10|1234.56|50% rebaja"}));
}

// A condition button that adds nothing says what is missing.
TEST_F(VentanaFiltro, CondicionSinValorDiceQueFalta)
{
    NARO_FR_FILTRO w;
    ASSERT_TRUE(w.Form_Load());
    condicion(w, "Nombre", "Igual", "", w.CB_ANADIR);
    w.CBB_CAMPO->setCurrentIndex(w.CBB_CAMPO->findText("Cliente"));
    ASSERT_FALSE(w.CBB_VALORES->isHidden());
    w.CB_ANADIR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList({"Escriba el valor de la condición.", "Elija en la lista el valor de la condición."}));
    EXPECT_TRUE(w.RTF_WHERE->toPlainText().isEmpty());
    EXPECT_FALSE(w.CB_ANADIR->isHidden());
}

TEST_F(VentanaFiltro, GuardarYCargarDevuelvenLaMismaConsulta)
{
    {
        NARO_FR_FILTRO w;
        ASSERT_TRUE(w.Form_Load());
        condicion(w, "Fecha", "Igual", "15/03/2010", w.CB_ANADIR);
        dobleClic(w.LST_DISPONIBLES_ORDEN, "Nombre");
        w.CB_GUARDAR->click();
        ASSERT_EQ(mensajes::preguntas().size(), 1);
        EXPECT_EQ(mensajes::preguntas()[0].texto, "Indique el nombre que le quiere dar a este filtro para guardarlo");
        EXPECT_EQ(mensajes::textos(), QStringList({"Consulta guardada"}));
        EXPECT_EQ(textos(w.LST_ALMACENADAS), QStringList({"MIS IMPORTES"}));
        EXPECT_EQ(G_Filtro_SQL, "Cantidad$Nombre$");
        mensajes::responderTexto(QStringLiteral("mis importes"));
        w.CB_GUARDAR->click();
        EXPECT_EQ(mensajes::textos().last(), "No puede usar ese nombre ya que esta en uso, seleccione otro");
        w.CB_CANCELAR->click();
        EXPECT_FALSE(G_Filtro_Recordset.estaAbierto());
    }
    mensajes::limpiar();
    G_Descripciones_Columnas.clear();  // another opener with no columns of its own
    NARO_FR_FILTRO w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_TRUE(textos(w.LST_CAMPOS_MOSTRAR).isEmpty());
    w.CB_LANZAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Debe de seleccionar al menos un campo a mostrar"}));

    mensajes::responder(Boton::No);
    dobleClic(w.LST_ALMACENADAS, "MIS IMPORTES");
    EXPECT_TRUE(textos(w.LST_CAMPOS_MOSTRAR).isEmpty());
    mensajes::responder(Boton::Si);
    dobleClic(w.LST_ALMACENADAS, "MIS IMPORTES");
    EXPECT_EQ(textos(w.LST_CAMPOS_MOSTRAR), QStringList({"Cantidad", "Nombre"}));
    EXPECT_EQ(textos(w.LST_ORDEN), QStringList({"Nombre"}));
    EXPECT_EQ(w.RTF_WHERE->toPlainText(), "Fecha Igual 15/03/2010");
    w.CB_LANZAR->click();
    ASSERT_TRUE(G_Filtro_Recordset.estaAbierto());
    EXPECT_EQ(rejilla(), QStringList({"6|7|", "1|5|O'Brien"}));

    // Another user opening the window does not see it.
    G_Usuario.ID = "8";
    NARO_FR_FILTRO otro;
    ASSERT_TRUE(otro.Form_Load());
    EXPECT_EQ(otro.LST_ALMACENADAS->count(), 0);
}

TEST_F(VentanaFiltro, BorrarFiltroPreguntaYRefrescaLaLista)
{
    NARO_FR_FILTRO w;
    ASSERT_TRUE(w.Form_Load());
    w.CB_GUARDAR->click();
    ASSERT_EQ(w.LST_ALMACENADAS->count(), 1);
    // A name of blanks saves nothing and says so.
    mensajes::limpiar();
    mensajes::responderTexto(QStringLiteral("   "));
    w.CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Indique un nombre para guardar el filtro."}));
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 1);
    mensajes::limpiar();
    w.LST_ALMACENADAS->setCurrentRow(-1);
    w.CB_BORRAR->click();  // nothing selected: nothing asked, the user told what to do
    EXPECT_EQ(mensajes::textos(), QStringList({"Seleccione en la lista el filtro que desea borrar."}));
    mensajes::limpiar();
    w.LST_ALMACENADAS->setCurrentRow(0);
    mensajes::responder(Boton::No);
    w.CB_BORRAR->click();
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 1);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    mensajes::responder(Boton::Si);
    w.CB_BORRAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"¿Seguro que desea borrar la consulta marcada?",
                                               "¿Seguro que desea borrar la consulta marcada?", "Consulta borrada"}));
    EXPECT_EQ(w.LST_ALMACENADAS->count(), 0);
    EXPECT_EQ(contarFilas("USU_FILTROS_GUARDADOS"), 0);
}

TEST_F(VentanaFiltro, SinTablaNoHayResultado)
{
    for (const char* t : {"", "NO_EXISTE"}) {
        SCOPED_TRACE(t);
        mensajes::limpiar();
        G_Filtro_Tabla = t;
        NARO_FR_FILTRO w;
        EXPECT_EQ(w.exec(), QDialog::Rejected);
        EXPECT_EQ(mensajes::textos(), QStringList({"Error en tabla"}));
        EXPECT_FALSE(G_Filtro_Recordset.estaAbierto());
    }
}

namespace {

// The ways out of the filter that give no result: each goes through the same question.
const std::pair<const char*, std::function<void(NARO_FR_FILTRO&)>> kSalidasFiltro[] = {
    {"Escape", [](NARO_FR_FILTRO& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"Cancelar", [](NARO_FR_FILTRO& w) { QTest::mouseClick(w.CB_CANCELAR, Qt::LeftButton); }},
    {"cerrar", [](NARO_FR_FILTRO& w) { w.close(); }},
};

}  // namespace

// A query composed by the user (a condition added, or only its value typed) is typed work: Escape, "Cancelar"
// and the close box ask first with No by default, and No keeps the window with the query; Yes leaves with no
// result. A filter opened and left untouched closes at once.
TEST_F(VentanaFiltro, ConsultaCompuestaPreguntaAntesDeSalir)
{
    const std::pair<const char*, bool> obras[] = {{"condición añadida", true}, {"valor tecleado", false}};
    for (const auto& [obra, anade] : obras)
        for (const auto& [nombre, sal] : kSalidasFiltro) {
            SCOPED_TRACE(std::string(obra) + " / " + nombre);
            NARO_FR_FILTRO w;
            w.show();
            w.CBB_CAMPO->setCurrentIndex(w.CBB_CAMPO->findText("Nombre"));
            QTest::keyClicks(w.TB_CAMPO, "Ana");
            if (anade)
                QTest::mouseClick(w.CB_ANADIR, Qt::LeftButton);
            const QString condiciones = w.RTF_WHERE->toPlainText();
            ASSERT_EQ(condiciones.isEmpty(), !anade);
            mensajes::limpiar();
            mensajes::responder(Boton::No);
            sal(w);
            ASSERT_EQ(mensajes::textos(), QStringList{QStringLiteral(
                                              "Tiene cambios sin grabar, ¿seguro que desea salir sin grabar los cambios?")});
            EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.RTF_WHERE->toPlainText(), condiciones);
            EXPECT_EQ(w.TB_CAMPO->text(), QStringLiteral("Ana"));
            mensajes::responder(Boton::Si);
            sal(w);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(G_Filtro_Recordset.estaAbierto());
        }
    for (const auto& [nombre, sal] : kSalidasFiltro) {
        SCOPED_TRACE(std::string("intacto / ") + nombre);
        NARO_FR_FILTRO w;
        w.show();
        w.CBB_CAMPO->setCurrentIndex(w.CBB_CAMPO->findText("Cantidad"));  // a field chosen alone is no work
        mensajes::limpiar();
        sal(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(mensajes::textos().isEmpty());
    }
}
