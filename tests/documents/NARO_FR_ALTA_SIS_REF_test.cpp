#include "datos_sistemas.h"

#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_ALTA_SIS_REF.h"
#include "documents/NARO_FR_MANTE_SIS_REF.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

class VentanaAltaSistemas : public SistemasDePrueba {
protected:
    // The codes the grid shows, in its order.
    static QStringList codigosRejilla(const NARO_FR_ALTA_SIS_REF& w)
    {
        QStringList r;
        for (int f = w.GRID_SISTEMAS->fixedRows(); f < w.GRID_SISTEMAS->rows(); ++f)
            r << w.GRID_SISTEMAS->text(f, 1);
        return r;
    }
    static QStringList codigosLista(const NARO_FR_ALTA_SIS_REF& w)
    {
        QStringList r;
        for (int f = 0; f < w.CBB_SISTEMAS->rows(); ++f)
            r << w.CBB_SISTEMAS->cell(f, 1);
        return r;
    }
    static void seleccionar(NARO_FR_ALTA_SIS_REF& w, const QString& codigo)
    {
        const int f = codigosRejilla(w).indexOf(codigo);
        ASSERT_GE(f, 0) << codigo.toStdString();
        w.GRID_SISTEMAS->setCurrentCell(f + w.GRID_SISTEMAS->fixedRows(), 1);
    }
};

TEST_F(VentanaAltaSistemas, AltaConCopiaDelSistemaIncorporado)
{
    sistemaVacio("PREVIO");
    NARO_FR_ALTA_SIS_REF w;
    EXPECT_EQ(codigosRejilla(w), QStringList{"PREVIO"});
    EXPECT_EQ(codigosLista(w), (QStringList{"VELMO", "PREVIO"}));
    EXPECT_EQ(w.DT_FECHA_INI->date(), QDate(2008, 1, 1));
    EXPECT_EQ(w.DT_FECHA_FIN->date(), QDate(2222, 12, 31));
    // Name and code take no more characters than their columns hold.
    EXPECT_EQ(w.TB_NOMBRE->maxLength(), 255);
    EXPECT_EQ(w.TB_CODIGO->maxLength(), 50);

    w.BN_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Debe introducir un nombre para el sistema"});

    w.TB_NOMBRE->setText("Mi sistema");
    w.TB_CODIGO->setText("nuevo");
    // Typed and not created: "Salir" asks, No (the default) keeps the window with what was typed.
    w.show();
    mensajes::limpiar();
    w.CB_SALIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.TB_NOMBRE->text(), "Mi sistema");
    mensajes::limpiar();
    ASSERT_TRUE(w.CBB_SISTEMAS->selectByKey("0"));
    w.BN_GRABAR->click();

    EXPECT_EQ(codigosRejilla(w), (QStringList{"PREVIO", "NUEVO"}));
    EXPECT_EQ(codigosLista(w), (QStringList{"VELMO", "PREVIO", "NUEVO"}));
    EXPECT_TRUE(w.TB_NOMBRE->text().isEmpty());
    EXPECT_TRUE(w.TB_CODIGO->text().isEmpty());
    EXPECT_EQ(w.CBB_SISTEMAS->currentIndex(), -1);
    const int id =
        con().consulta("SELECT ID FROM USU_SISTEMAS_REFERENCIAS WHERE CODIGO = 'NUEVO'").Fields("ID").toInt();
    EXPECT_EQ(rutas(id), rutas("APP_DOCUMENTOS_CARPETAS", 0));
    // Created: nothing left to ask about.
    mensajes::limpiar();
    w.CB_SALIR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(VentanaAltaSistemas, Baja)
{
    const int usado = sistemaVacio("USADO");
    const int libre = sistemaVacio("LIBRE");
    carpeta(libre, 8001, 1, 0, "A", "A");
    proyectoCon(1, usado);
    NARO_FR_ALTA_SIS_REF w;

    seleccionar(w, "USADO");
    w.BN_CANCELAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"El sistema de referencias seleccionado es utilizado en varios "
                                              "proyectos,\r\nno es posible eliminarlo."});

    mensajes::limpiar();
    seleccionar(w, "LIBRE");
    mensajes::responder(Boton::No);
    w.BN_CANCELAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿Eliminar el sistema de referencia seleccionado:LIBRE"});
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_EQ(codigosRejilla(w), (QStringList{"USADO", "LIBRE"}));

    mensajes::responder(Boton::Si);
    w.BN_CANCELAR->click();
    EXPECT_EQ(codigosRejilla(w), QStringList{"USADO"});
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "ID = " + QString::number(libre)), 0);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "CODIGO_GRUPO = " + QString::number(libre)), 0);
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "ID = " + QString::number(usado)), 1);
}

TEST_F(VentanaAltaSistemas, DobleClicAbreElEditorDelSistema)
{
    const int id = sistemaVacio("EDITAR");
    NARO_FR_ALTA_SIS_REF w;
    seleccionar(w, "EDITAR");
    int visto = -1;
    QString descripcion;
    ventanas_modales::guion([&](QWidget* t) {
        if (auto* e = qobject_cast<NARO_FR_MANTE_SIS_REF*>(t)) {
            visto = e->L_ID_SIS_REF;
            descripcion = e->L_DES_SIS_REF;
            e->CB_SALIR->click();
        }
    });
    emit w.GRID_SISTEMAS->dblClick();
    EXPECT_EQ(visto, id);
    EXPECT_EQ(descripcion, "Sistema EDITAR");
}

}  // namespace
