#include "ventana_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"
#include "imports/NARO_FR_VISOR_IMPORTACIONES.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "vista_impresion.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kProyecto_visorimportaciones = 4105;

class Visor : public VentanaPrueba {
protected:
    Visor()
        : VentanaPrueba(kProyecto_visorimportaciones, {"PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS"})
    {
    }
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        for (int v : {1, 2})
            con().ejecuta(
                "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, OPERATIVA, "
                "DESCRIPCION, FEULTMOD) VALUES (?, ?, 'E', 'DIARIO', 2009, ?, ?, ?, ?)",
                {920000 + v, kProyecto_visorimportaciones, v, v == 1 ? 1 : 0, QString("V%1").arg(v),
                 QDateTime(QDate(2010, 1, v), QTime(9, 0))});
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA) VALUES "
            "(1, ?, 2009, 1, '430000001')",
            {kProyecto_visorimportaciones});
        v_ = qobject_cast<NARO_FR_VISOR_IMPORTACIONES*>(
            WindowRegistry::instance().create("NARO_FR_VISOR_IMPORTACIONES"));
    }
    void TearDown() override
    {
        delete v_;
        VentanaPrueba::TearDown();
    }
    QStringList lista() const
    {
        QStringList out;
        for (int r = 1; r < v_->Grid_->rows(); ++r)
            out << v_->Grid_->text(r, 0) + " " + v_->Grid_->text(r, 5) + " " + v_->Grid_->text(r, 6);
        return out;
    }
    NARO_FR_VISOR_IMPORTACIONES* v_ = nullptr;
};

TEST_F(Visor, MarcarOperativaYLuegoBorrarConSusPreguntas)
{
    EXPECT_EQ(lista(), (QStringList{"V2 2 NO", "V1 1 SI"}));
    // dates read day first, as the user writes them, not in the server's form
    EXPECT_EQ(v_->Grid_->text(2, 9), "01/01/2010 09:00:00");
    v_->Grid_->setCurrentCell(1, 0);
    v_->CB_OPERATIVA->click();
    EXPECT_EQ(lista(), (QStringList{"V2 2 SI", "V1 1 NO"}));

    // version 1 has 1,234 journal lines: the delete asks twice, the count grouped; No at the second leaves it
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA) SELECT seq, ?, 2009, 1, "
        "'430000001' FROM seq_2_to_1234",
        {kProyecto_visorimportaciones});
    const int fila = lista().indexOf("V1 1 NO") + 1;
    v_->Grid_->setCurrentCell(fila, 0);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);
    v_->CB_ELIMINAR->click();
    EXPECT_EQ(lista().size(), 2);
    mensajes::limpiar();
    v_->Grid_->setCurrentCell(fila, 0);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Aceptar);
    v_->CB_ELIMINAR->click();
    EXPECT_TRUE(mensajes::textos()[1].contains("EXISTEN : 1.234 registros para ese año y versión."));
    EXPECT_EQ(lista(), QStringList{"V2 2 SI"});
    EXPECT_EQ(
        filasTexto("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ?", {kProyecto_visorimportaciones}),
        QStringList{"0"});
}

TEST_F(Visor, VersionNuevaAManoSeLista)
{
    v_->CB_Alta->click();
    auto* alta = v_->findChild<NARO_FR_ALTA_VERSIONES*>();
    ASSERT_NE(alta, nullptr);
    alta->TB_FECHA->setDate(QDate(2009, 12, 31));
    alta->TB_DESCRIPCION->setText("A mano");
    mensajes::responder(Boton::Si);
    alta->CB_Alta->click();
    EXPECT_TRUE(lista().contains("A mano 3 NO"));
}

// The list goes to the print service as shown: its title, the headings and every version.
TEST_F(Visor, ListaSeImprimeConSusEncabezados)
{
    G_Usuario.ID = "1";  // a print job names its user
    NARO_FR_IMPRESION* vista = vistaDe(v_->CB_IMPRIMIR);
    ASSERT_NE(vista, nullptr) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(vista->trabajo().bloque().Titulo, "Listado de importaciones");
    EXPECT_EQ(vista->trabajo().bloque().Orientacion, 2);
    const QStringList textos = textosDe(vista);
    for (const char* t : {"Año", "Tipo", "V1", "V2", "SI", "2009"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " | " << textos.join("|").toStdString();
    vista->close();
    G_Usuario.ID.clear();
}

}  // namespace
