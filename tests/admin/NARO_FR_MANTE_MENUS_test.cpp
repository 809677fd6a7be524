#include "admin/NARO_FR_MANTE_MENUS.h"
#include "core/mensajes.h"
#include "datos_menus.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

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
    static void elige(QComboBox* c, int codigo) { c->setCurrentIndex(c->findData(codigo)); }
    static QString orden(int padre)
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT CODIGO FROM APP_MENUS WHERE PADRE = ? ORDER BY ORDEN", {padre});
             !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r.join(',');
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

}  // namespace
