#include "datos_sistemas.h"
#include "dos_usuarios.h"

#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_ALTA_SIS_REF.h"
#include "documents/NARO_FR_MANTE_SIS_REF.h"
#include "documents/sistemas_referencia.h"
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

// A system deleted here leaves "Copiar estructura de:" at once; one deleted by Eva, on her own account,
// after Ana's window listed it is refused as a source when Ana creates her system: nothing is created
// (no empty copy), Ana's typed name and code stay, and the source list no longer offers it.
TEST_F(VentanaAltaSistemas, UnSistemaBorradoNoSeOfreceNiSeCopiaVacio)
{
    const int fuente = sistemaVacio("FUENTE");
    carpeta(fuente, 8101, 1, 0, "F", "Fuente");
    sistemaVacio("LIBRE");
    DosUsuarios usuarios;
    NARO_FR_ALTA_SIS_REF w;

    seleccionar(w, "LIBRE");
    mensajes::responder(Boton::Si);
    w.BN_CANCELAR->click();
    EXPECT_EQ(codigosRejilla(w), QStringList{"FUENTE"});
    EXPECT_EQ(codigosLista(w), (QStringList{"VELMO", "FUENTE"}));

    mensajes::limpiar();
    ASSERT_TRUE(w.CBB_SISTEMAS->selectByKey(QString::number(fuente)));
    w.TB_NOMBRE->setText("Copia de Ana");
    w.TB_CODIGO->setText("COPIA");
    ASSERT_EQ(sistemas_referencia::eliminar(usuarios.eva, fuente), sistemas_referencia::ResultadoBaja::Eliminado);
    w.BN_GRABAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().startsWith("El sistema del que se quería copiar la estructura ya no existe"))
        << mensajes::textos().first().toStdString();
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS", "CODIGO = 'COPIA'"), 0);
    EXPECT_EQ(w.TB_NOMBRE->text(), "Copia de Ana");
    EXPECT_EQ(w.TB_CODIGO->text(), "COPIA");
    EXPECT_EQ(codigosLista(w), QStringList{"VELMO"});
    EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());
}

// A code another session saved between the checks and the insert is refused in the user's words, with
// nothing written, never through the error handler with the server's key name.
TEST_F(VentanaAltaSistemas, CodigoGrabadoEntreMediasSeRechazaEnPalabrasDelUsuario)
{
    sistemaVacio("DUP");
    const sistemas_referencia::NuevoSistema nuevo{"dup", "Otro", QDate(2008, 1, 1), QDate(2222, 12, 31)};
    const long antes = contarFilas("USU_SISTEMAS_REFERENCIAS");
    try {
        sistemas_referencia::crear(con(), nuevo, 0);
        ADD_FAILURE() << "created";
    } catch (const sistemas_referencia::AltaRechazada& e) {
        EXPECT_EQ(e.mensaje(), QString::fromUtf8("El código de sistema introducido ya existe."));
    }
    EXPECT_EQ(contarFilas("USU_SISTEMAS_REFERENCIAS"), antes);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

}  // namespace
