#include "admin/NARO_FR_MANTE_MENUS.h"
#include "admin/menus.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "datos_menus.h"
#include "datos_usuarios.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <thread>

namespace {

void elige(QComboBox* c, int codigo)
{
    c->setCurrentIndex(c->findData(codigo));
}

// The codes of the children of `padre` in their order (siblings of one ORDEN by code).
QString orden(int padre)
{
    QStringList r;
    for (Recordset rs =
             G_Conexion.consulta("SELECT CODIGO FROM APP_MENUS WHERE PADRE = ? ORDER BY ORDEN, CODIGO", {padre});
         !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).toString();
    return r.join(',');
}

class UsuariosMenusVentana : public BaseDePrueba {
protected:
    void TearDown() override
    {
        borrarMenusDePrueba(con());
        BaseDePrueba::TearDown();
    }
    static void eligeTipo(NARO_FR_MANTE_MENUS& w, int codigo)
    {
        for (int i = 0; i < w.LST_TIPOS_MENU->count(); ++i)
            if (w.LST_TIPOS_MENU->item(i)->data(Qt::UserRole).toInt() == codigo)
                w.LST_TIPOS_MENU->setCurrentRow(i);
        w.LST_TIPOS_MENU_Click();
    }
};

TEST_F(UsuariosMenusVentana, CrearColocarYBorrarUnaEntrada)
{
    NARO_FR_MANTE_MENUS w;
    eligeTipo(w, 5);
    w.CB_CREAR[0]->click();
    EXPECT_FALSE(w.CB_GRABAR->isEnabled());
    w.TX_MENU_NUEVO->setText("Nueva");
    w.CB_PASAR->click();
    w.LST_ORDEN->setCurrentRow(2);
    w.CB_SUBIR->click();
    w.CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().contains("INDICA UN FORMULARIO"));
    w.TX_FORMULARIO->setText("NARO_FR_X");
    w.CB_GRABAR->click();
    EXPECT_EQ(orden(5), "500,502,501");

    eligeTipo(w, 4);
    elige(w.CBB_MENU[0], 400);  // has entries below it
    w.CB_BORRAR[0]->click();
    EXPECT_EQ(mensajes::textos().last(),
              "Este item de menu tiene menus por debajo, borra primero sus hijos antes de borrarlo");
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 400"), 1);
    eligeTipo(w, 5);
    elige(w.CBB_MENU[0], 502);
    mensajes::responder(Boton::No);
    w.CB_BORRAR[0]->click();
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 502"), 1);
    mensajes::responder(Boton::Si);
    w.CB_BORRAR[0]->click();
    EXPECT_EQ(mensajes::textos().last(), "Item borrado");
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 502"), 0);
    EXPECT_EQ(w.CBB_MENU[0]->findData(502), -1);
}

// Editing an entry opens its panel with every field in its own place: no label of the panel lies over
// another (the entry's code once sat over "Código:").
TEST_F(UsuariosMenusVentana, PanelDeLaEntradaSinTextosSuperpuestos)
{
    NARO_FR_MANTE_MENUS w;
    w.show();
    eligeTipo(w, 4);
    elige(w.CBB_MENU[0], 400);
    w.CB_EDITAR[0]->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.Frame1->isVisible());
    EXPECT_EQ(w.LB_Codigo->text(), "400");
    QList<QWidget*> vistos;
    for (QWidget* c : w.Frame1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            vistos << c;
    for (int i = 0; i < vistos.size(); ++i)
        for (int j = i + 1; j < vistos.size(); ++j)
            EXPECT_FALSE(vistos[i]->geometry().intersects(vistos[j]->geometry()))
                << vistos[i]->objectName().toStdString() << " / " << vistos[j]->objectName().toStdString();
}

// A button that needs a choice says which one while nothing is chosen, and touches nothing. The types'
// list makes its first row current on its own when it takes the focus, without selecting it: that row is
// no choice, and deleting the type would otherwise be offered for a type the user never chose.
TEST_F(UsuariosMenusVentana, SinEleccionDiceQueElegir)
{
    NARO_FR_MANTE_MENUS w;
    w.LST_TIPOS_MENU->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    const long menus = contarFilas("APP_MENUS", "1 = 1");
    const QString sinTipo = QStringLiteral("Seleccione primero un tipo de menú.");
    const QString sinNivel1 = QStringLiteral("Seleccione primero un menú del nivel 1.");
    const struct {
        const char* boton;
        bool conTipo;
        QPushButton* pulsado;
        QString aviso;
    } casos[] = {
        {"Borrar tipo", false, w.Command1, sinTipo},
        {"Crear en el nivel 1", false, w.CB_CREAR[0], sinTipo},
        {"Crear en el nivel 2", true, w.CB_CREAR[1], sinNivel1},
        {"Editar en el nivel 1", true, w.CB_EDITAR[0], sinNivel1},
        {"Borrar en el nivel 1", true, w.CB_BORRAR[0], sinNivel1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton);
        if (c.conTipo)
            eligeTipo(w, 5);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // were a deletion asked, it would go ahead
        c.pulsado->click();
        EXPECT_EQ(mensajes::textos(), QStringList{c.aviso});
        EXPECT_TRUE(w.Frame1->isHidden());
        EXPECT_EQ(contarFilas("APP_MENUS", "1 = 1"), menus);
    }
}

TEST_F(UsuariosMenusVentana, NuevoTipoCanceladoNoCreaNada)
{
    NARO_FR_MANTE_MENUS w;
    const int tipos = w.LST_TIPOS_MENU->count();
    mensajes::responderTexto(std::nullopt);
    w.CB_ALTA_BOTON->click();
    EXPECT_EQ(contarFilas("APP_MENUS", "NIVEL = 0"), tipos);
    mensajes::responderTexto(QStringLiteral("OTROS"));
    w.CB_ALTA_BOTON->click();
    EXPECT_EQ(contarFilas("APP_MENUS", "NIVEL = 0 AND CODIGO = 6 AND DESCRIPCION = 'OTROS'"), 1);
    EXPECT_EQ(w.LST_TIPOS_MENU->count(), tipos + 1);
}

// Two administrators, made through the users' save and each on the server with the account the login
// opens, create an entry under one parent at once: each window proposed the same code, the second save
// takes the next one and neither entry replaces the other. An entry one of them deleted is not made again
// by the other's save of it.
class MenusDosUsuarios : public UsuariosBase {
protected:
    void SetUp() override
    {
        UsuariosBase::SetUp();
        // Administrators: the menu table is the security's.
        ana_ = administrador(901, "PRUANA");
        bea_ = administrador(902, "PRUBEA");
    }
    void TearDown() override
    {
        borrarMenusDePrueba(con());
        UsuariosBase::TearDown();
    }
    static void creaBajo5(NARO_FR_MANTE_MENUS& w, const QString& nombre)
    {
        for (int i = 0; i < w.LST_TIPOS_MENU->count(); ++i)
            if (w.LST_TIPOS_MENU->item(i)->data(Qt::UserRole).toInt() == 5)
                w.LST_TIPOS_MENU->setCurrentRow(i);
        w.LST_TIPOS_MENU_Click();
        w.CB_CREAR[0]->click();
        w.TX_MENU_NUEVO->setText(nombre);
        w.TX_FORMULARIO->setText("NARO_FR_X");
        w.CB_PASAR->click();
    }
    Conexion ana_;
    Conexion bea_;
};

TEST_F(MenusDosUsuarios, DosAltasBajoElMismoPadreNoSeSustituyen)
{
    NARO_FR_MANTE_MENUS* deAna = nullptr;
    NARO_FR_MANTE_MENUS* deBea = nullptr;
    como(ana_, [&] {
        deAna = new NARO_FR_MANTE_MENUS;
        creaBajo5(*deAna, "De Ana");
    });
    como(bea_, [&] {
        deBea = new NARO_FR_MANTE_MENUS;
        creaBajo5(*deBea, "De Bea");
    });
    ASSERT_EQ(deAna->LB_Codigo->text(), deBea->LB_Codigo->text());  // both proposed 502
    como(ana_, [&] { deAna->CB_GRABAR->click(); });
    como(bea_, [&] { deBea->CB_GRABAR->click(); });
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(contarFilas("APP_MENUS", "PADRE = 5 AND DESCRIPCION = 'De Ana' AND CODIGO = 502"), 1);
    EXPECT_EQ(contarFilas("APP_MENUS", "PADRE = 5 AND DESCRIPCION = 'De Bea' AND CODIGO = 503"), 1);
    EXPECT_EQ(deBea->LB_Codigo->text(), "503");
    EXPECT_EQ(orden(5), "500,501,502,503");  // each placed last among the siblings its window saw

    // Ana edits her entry; Bea deletes it; Ana's save refuses and makes nothing again.
    como(ana_, [&] {
        deAna->LST_TIPOS_MENU_Click();
        elige(deAna->CBB_MENU[0], 502);
        deAna->CB_EDITAR[0]->click();
        deAna->TX_MENU_NUEVO->setText("De Ana, cambiada");
    });
    como(bea_, [&] {
        deBea->LST_TIPOS_MENU_Click();
        elige(deBea->CBB_MENU[0], 502);
        mensajes::responder(Boton::Si);
        deBea->CB_BORRAR[0]->click();
    });
    ASSERT_EQ(contarFilas("APP_MENUS", "CODIGO = 502"), 0);
    mensajes::limpiar();
    como(ana_, [&] { deAna->CB_GRABAR->click(); });
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Otro usuario ha borrado esta entrada del menú después de que usted la abriera. No se ha "
                          "grabado nada."});
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 502"), 0);
    EXPECT_TRUE(deAna->Frame1->isVisibleTo(deAna));
    delete deAna;
    delete deBea;
}

// Bea's creation of a type is still to commit when Ana's window creates one: Ana's waits for it and takes
// the next code, both types are stored, and no message of the server's reaches Ana.
TEST_F(MenusDosUsuarios, DosTiposNuevosALaVezTomanDosCodigos)
{
    std::optional<Transaccion> deBea(std::in_place, bea_);
    ASSERT_EQ(menus::crearTipo(bea_, "DE BEA"), 6);
    NARO_FR_MANTE_MENUS* deAna = nullptr;
    long long sesionAna = 0;
    como(ana_, [&] {
        deAna = new NARO_FR_MANTE_MENUS;
        sesionAna = G_Conexion.idSesion();
    });
    // Bea commits once Ana's creation waits on the server for her rows.
    bool esperaba = false;
    std::thread bea([&] {
        esperaba = esperaSentenciaEnCurso(sesionAna, "APP_MENUS");
        deBea->commit();
    });
    mensajes::limpiar();
    mensajes::responderTexto(QStringLiteral("DE ANA"));
    como(ana_, [&] { deAna->CB_ALTA_BOTON->click(); });
    bea.join();
    EXPECT_TRUE(esperaba);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(contarFilas("APP_MENUS", "NIVEL = 0 AND CODIGO = 6 AND DESCRIPCION = 'DE BEA'"), 1);
    EXPECT_EQ(contarFilas("APP_MENUS", "NIVEL = 0 AND CODIGO = 7 AND DESCRIPCION = 'DE ANA'"), 1);
    delete deAna;
}

// What is typed into the entry's panel is not dropped by starting another entry without a question.
TEST_F(UsuariosMenusVentana, LoEscritoEnElPanelNoSePierdeSinPreguntar)
{
    auto* w = new NARO_FR_MANTE_MENUS;
    w->show();
    eligeTipo(*w, 5);
    w->CB_CREAR[0]->click();
    QTest::keyClicks(w->TX_MENU_NUEVO, "Escrita");
    mensajes::limpiar();
    w->CB_CREAR[0]->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(w->TX_MENU_NUEVO->text(), "Escrita");
    mensajes::limpiar();
    EXPECT_FALSE(w->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    w->VPF_SEMAFORO.clear();
    w->close();
}

// Ana edits an entry in her window; Bea saves the same entry in hers after Ana's window read it: Ana's save
// is refused naming Bea, in words that fit this window (it has no list or card: the entry is seen again by
// cancelling and editing it anew), Bea's entry stays, and Ana's panel keeps what she typed.
TEST_F(MenusDosUsuarios, EntradaGrabadaPorOtroSeRechazaNombrandolo)
{
    NARO_FR_MANTE_MENUS* deAna = nullptr;
    como(ana_, [&] {
        deAna = new NARO_FR_MANTE_MENUS;
        creaBajo5(*deAna, "De Ana");
        deAna->CB_GRABAR->click();
        deAna->LST_TIPOS_MENU_Click();
        elige(deAna->CBB_MENU[0], 502);
        deAna->CB_EDITAR[0]->click();
        deAna->TX_MENU_NUEVO->setText("De Ana, cambiada");
    });
    como(bea_, [&] {
        const Recordset leida = G_Conexion.consulta(menus::lecturaEntrada(), {502});
        const menus::Entrada e{502, "De Bea", 1, 5, "NARO_FR_X", false};
        menus::guardar(G_Conexion, e, {}, false, huellaFilas(leida));
    });
    mensajes::limpiar();
    como(ana_, [&] { deAna->CB_GRABAR->click(); });
    EXPECT_EQ(mensajes::textos(),
              QStringList{"El usuario Ana Prueba (PRUBEA) ha grabado cambios en esta entrada del menú después de "
                          "que usted la abriera.\n\nNo se ha grabado nada, para no sustituir lo que grabó el otro "
                          "usuario. Copie lo que necesite, pulse \"Cancelar\" y vuelva a pulsar \"Editar\" en esta "
                          "entrada para ver cómo ha quedado."});
    EXPECT_EQ(contarFilas("APP_MENUS", "CODIGO = 502 AND DESCRIPCION = 'De Bea'"), 1);
    EXPECT_TRUE(deAna->Frame1->isVisibleTo(deAna));
    EXPECT_EQ(deAna->TX_MENU_NUEVO->text(), "De Ana, cambiada");
    delete deAna;
}

// "Cancelar" over a typed panel asks, with No as the default: No keeps the panel and what was typed.
TEST_F(UsuariosMenusVentana, CancelarConElPanelEscritoPregunta)
{
    auto* w = new NARO_FR_MANTE_MENUS;
    w->show();
    eligeTipo(*w, 5);
    w->CB_CREAR[0]->click();
    QTest::keyClicks(w->TX_MENU_NUEVO, "Escrita");
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    w->CB_CANCELAR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(w->TX_MENU_NUEVO->text(), "Escrita");
    mensajes::responder(Boton::Si);
    w->CB_CANCELAR->click();
    EXPECT_FALSE(w->Frame1->isVisible());
    w->close();
    delete w;
}

}  // namespace
