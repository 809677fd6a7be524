// Text typed longer than its column in the linked and merged model windows: each box stops at the
// column's length as the server's catalogue gives it, the save goes through without a server error, and
// the stored value is the typed one cut to that length.
#include "support/db/textos_largos.h"
#include "linkdocs/datos_vinculados.h"

#include "core/configuracion.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_VISOR.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

void registrarVentanas_linkdocs();

namespace {

class TextosLargosModelos : public DatosVinculados {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        DatosVinculados::SetUp();
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_FUSIONADOS");
        registrarVentanas_linkdocs();
        abreProyecto(3);
        G_Path_Exportacion = carpeta.path() + "/tmp/";
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_FUSIONADOS");
        DatosVinculados::TearDown();
    }

    template <class V>
    static V* cargada(const char* nombre)
    {
        return qobject_cast<V*>(WindowRegistry::instance().findLoaded(nombre));
    }
};

}  // namespace

// A new linked model, a constant assigned to a cell, the model saved as a new one, and a merged model:
// every text typed too long lands cut to its column.
TEST_F(TextosLargosModelos, CadaCampoHastaSuColumna)
{
    // The new linked model, made from the viewer as the user makes it.
    auto* visor =
        static_cast<NARO_FR_DOC_VINCULADOS_VISOR*>(WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_VISOR"));
    visor->L_DESDE_MENU = false;
    visor->show();
    visor->CB_Alta_Click();
    auto* alta = cargada<NARO_FR_DOC_VINCULADOS_ALTAS>("NARO_FR_DOC_VINCULADOS_ALTAS");
    ASSERT_NE(alta, nullptr);
    escribeDeMas({alta->TB_CODIGO, "USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO"}, u'm');
    escribeDeMas({alta->TB_DESCRIPCION_CORTA, "USU_DOCUMENTOS_VINCULADOS_CAB", "DESCRIPCION_CORTA"}, u'c');
    // The long description, pasted: a text column holds 65535 bytes, and "€" takes three.
    alta->TB_DESCRIPCION->insert(QString(30000, u'€'));
    const QString descripcion = alta->TB_DESCRIPCION->text();
    EXPECT_LE(descripcion.toUtf8().size(), 65535);
    alta->GRID_PLANTILLAS->setCurrentCell(1, 1);
    mensajes::limpiar();
    alta->CB_Grabar_Click();
    sinErrorDelServidor();
    const QString primero = "CODIGO LIKE 'MMM%'";
    ASSERT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", primero), 1);
    EXPECT_EQ(largoGuardado("USU_DOCUMENTOS_VINCULADOS_CAB", "DESCRIPCION", primero), descripcion.size());

    // Its cells, opened from the viewer's list.
    int fila = -1;
    for (int r = 1; r < visor->GRID_MODELOS->rows(); ++r)
        if (visor->GRID_MODELOS->text(r, 1).startsWith("MMM"))
            fila = r;
    ASSERT_GT(fila, 0);
    visor->GRID_MODELOS->setCurrentCell(fila, 1);
    visor->CB_Vincular_Click();
    auto* celdas = cargada<NARO_FR_DOC_VINCULADOS_CELDAS>("NARO_FR_DOC_VINCULADOS_CELDAS");
    ASSERT_NE(celdas, nullptr);
    // A multiplier of more whole digits than the column keeps is refused with its reason; the most it
    // keeps is taken.
    celdas->F1->select("C4");
    celdas->opt_Valor->setChecked(true);
    celdas->TB_Valor->setText("1");
    celdas->opt_Por_Valor->setChecked(true);
    celdas->TB_Multiplicador->setText("12345678901234567");
    mensajes::limpiar();
    celdas->Asigna_Celda();
    EXPECT_EQ(mensajes::textos(), QStringList{"El multiplicador no puede tener más de 16 cifras enteras."});
    EXPECT_TRUE(celdas->filas().empty());
    celdas->TB_Multiplicador->setText("-1234567890123456");
    escribeDeMas({celdas->TB_Valor, "USU_DOCUMENTOS_VINCULADOS_DET", "VALOR"}, u'v');
    mensajes::limpiar();
    celdas->Asigna_Celda();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    ASSERT_EQ(celdas->filas().size(), 1u);
    celdas->CB_GRABAR_Click();
    celdas->chk_Plantilla->setChecked(true);
    escribeDeMas({celdas->LB_Nombre_Plantilla, "USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO"}, u'n');
    escribeDeMas({celdas->LB_Valor_Ref, "USU_DOCUMENTOS_VINCULADOS_CAB", "REF_DOCUMENTO"}, u'r');
    escribeDeMas({celdas->LB_Nueva_Descripcion, "USU_DOCUMENTOS_VINCULADOS_CAB", "DESCRIPCION_CORTA"}, u'd');
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    celdas->CB_Aceptar_Click();
    sinErrorDelServidor();
    const QString segundo = "CODIGO LIKE 'nnn%'";
    ASSERT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", segundo), 1);
    QApplication::processEvents();

    // A merged model over the first linked one.
    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO, DESCRIPCION) "
        "VALUES (7015, 'PR1', 'Informe protegido', 15, 0, '')");
    QObject* vf = WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_VISOR");
    auto* apertura = interfazDe<AperturaVisorVinculados>(vf, "NARO_FR_DOC_FUSIONADOS_VISOR");
    ASSERT_NE(apertura, nullptr);
    apertura->Prepara_Visor(false);
    static_cast<QWidget*>(vf)->show();
    static_cast<NARO_FR_DOC_FUSIONADOS_VISOR*>(vf)->CB_Alta_Click();
    auto* fus = cargada<NARO_FR_DOC_FUSIONADOS_ALTAS>("NARO_FR_DOC_FUSIONADOS_ALTAS");
    ASSERT_NE(fus, nullptr);
    const int vinculado =
        con().consulta("SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE " + primero).Fields(0).toInt();
    for (const auto& [combo, id] :
         {std::pair{fus->CBB_VINCULADO, vinculado}, std::pair{fus->CBB_DOCUMENTOS_PROTEC, 7015}}) {
        ASSERT_TRUE(combo->selectByKey(QString::number(id)));
        emit combo->activated(combo->currentIndex());
    }
    const CampoDeColumna fusionado[] = {
        {fus->TB_CODIGO, "USU_DOCUMENTOS_FUSIONADOS", "CODIGO"},
        {fus->TB_DESCRIPCION_CORTA, "USU_DOCUMENTOS_FUSIONADOS", "DESCRIPCION_CORTA"},
    };
    for (const CampoDeColumna& c : fusionado)
        escribeDeMas(c, u'f');
    mensajes::limpiar();
    fus->CB_GRABAR_Click();
    sinErrorDelServidor();

    // What is stored is what was typed, to the last character the column holds.
    const struct {
        const char* tabla;
        const char* columna;
        QString donde;
    } guardados[] = {
        {"USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO", primero},
        {"USU_DOCUMENTOS_VINCULADOS_CAB", "DESCRIPCION_CORTA", primero},
        {"USU_DOCUMENTOS_VINCULADOS_DET", "VALOR",
         "ID = (SELECT ID FROM USU_DOCUMENTOS_VINCULADOS_CAB WHERE " + segundo + ")"},
        {"USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO", segundo},
        {"USU_DOCUMENTOS_VINCULADOS_CAB", "REF_DOCUMENTO", segundo},
        {"USU_DOCUMENTOS_VINCULADOS_CAB", "DESCRIPCION_CORTA", segundo},
        {"USU_DOCUMENTOS_FUSIONADOS", "CODIGO", "1 = 1"},
        {"USU_DOCUMENTOS_FUSIONADOS", "DESCRIPCION_CORTA", "1 = 1"},
    };
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_DET", "MULTIPLICADOR = -1234567890123456"), 1);
    for (const auto& g : guardados)
        EXPECT_EQ(largoGuardado(g.tabla, g.columna, g.donde), largoColumna(g.tabla, g.columna))
            << g.tabla << '.' << g.columna;
}
