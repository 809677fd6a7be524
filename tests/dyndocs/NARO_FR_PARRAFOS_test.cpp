#include "datos_dinamicos.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "dyndocs/impresion_parrafo.h"
#include "platform/widgets/grid.h"
#include "printing/documento.h"
#include "printing/salida.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace dd = datos_dinamicos;

namespace {

class VentanaParrafos : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        dd::crear(con());
        G_Proyecto.ID = dd::kProyecto;
        mensajes::guion();
    }
    void TearDown() override
    {
        delete ventana;
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO = ?", {dd::kProyecto});
        dd::borrar(con());
        BaseDePrueba::TearDown();
    }
    NARO_FR_PARRAFOS* abre()
    {
        ventana = new NARO_FR_PARRAFOS;
        ventana->setProperty("ID_Documento", dd::kDocumento);
        ventana->setProperty("ID_fichero", QStringLiteral("777"));
        ventana->resize(1366, 720);
        ventana->show();
        return ventana;
    }
    NARO_FR_PARRAFOS* ventana = nullptr;
};

TEST_F(VentanaParrafos, MuestraElParrafoYSusLineasDependientes)
{
    NARO_FR_PARRAFOS* v = abre();
    ASSERT_EQ(v->CB_Parrafo.size(), 2);
    EXPECT_EQ(v->CB_Parrafo[1]->property("Tag").toString(), QStringLiteral("2"));
    auto* ck = v->findChild<QCheckBox*>("CK_1");
    auto* caja = v->findChild<QTextEdit*>("RTF_2");
    ASSERT_TRUE(ck && caja && v->findChild<Grid*>("GRID_1"));
    EXPECT_TRUE(ck->isChecked());  // its default answer
    EXPECT_TRUE(caja->isEnabled());
    v->grab().save(QStringLiteral("/tmp/NARO_FR_PARRAFOS.png"));

    ck->click();  // unmarked: the answer box of line A-2 is switched off
    EXPECT_FALSE(caja->isEnabled());
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());

    // Switching paragraphs with changes asks first; "No" keeps the paragraph.
    mensajes::responder(Boton::No);
    v->CB_Parrafo[1]->click();
    EXPECT_EQ(v->Parrafo_Act, QStringLiteral("1"));
    v->TB_BARRA_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(mensajes::textos().last(), QStringLiteral("Cambios grabados correctamente"));
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());
    v->CB_Parrafo[1]->click();
    EXPECT_EQ(v->Parrafo_Act, QStringLiteral("2"));
    v->CB_Parrafo[0]->click();
    EXPECT_FALSE(v->findChild<QCheckBox*>("CK_1")->isChecked());  // the stored answer, not the default
    EXPECT_FALSE(v->findChild<QTextEdit*>("RTF_2")->isEnabled());
}

TEST_F(VentanaParrafos, LasLineasApagadasNoSeImprimen)
{
    CLS_Parrafo p;
    CLS_Controles& si = p.CONTROLES.Add("RTF_1", "RTF", 1, "RTF_1");
    si.ponTexto(QStringLiteral("Linea visible"));
    CLS_Controles& no = p.CONTROLES.Add("RTF_2", "RTF", 2, "RTF_2");
    no.ponTexto(QStringLiteral("Linea apagada"));
    no.Apagado = true;
    CLS_Controles& ck = p.CONTROLES.Add("CK_1", "CK", 1, "CK_1");
    ck.clase = ClaseControl::Casilla;
    ck.Caption = QStringLiteral("Pregunta marcada");
    ck.Valor = 1;
    impresion::DocumentoImpresion doc;
    doc.margenSuperior = 1134;
    doc.empezar();
    impresion_parrafo::pintaParrafo(doc, p);
    doc.terminar();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("parrafo.pdf");
    impresion::escribirPDF(doc, pdf);
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString impreso = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(impreso.contains(QLatin1String("Linea visible")));
    EXPECT_TRUE(impreso.contains(QLatin1String("[X] Pregunta marcada")));
    EXPECT_FALSE(impreso.contains(QLatin1String("apagada")));
}

}  // namespace
