// The project hours grid: its layout from the users and projects, the check of a cell left, and nothing
// written anywhere.
#include "admin/NARO_FR_HORAS_PROY.h"
#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>

namespace {

class HorasVentana : public UsuariosBase {
protected:
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 975");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = 976");
        UsuariosBase::TearDown();
    }
};

TEST_F(HorasVentana, RejillaDelAnoYCeldasComprobadas)
{
    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION) VALUES (975, 'PRUH', 'Auditoría Pruebas')");
    con().ejecuta(
        "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, INICIALES, FECHA_INICIO, FECHA_FIN) "
        "VALUES (976, 'PRUHORAS', 'Hugo', 'Horas', 'HH', '2000-01-01', '2222-12-31')");
    // The shipped administrator is nobody's staff: not offered.
    const long usuarios = contarFilas("USU_USUARIOS", "ID <> 1 AND CODIGO <> 'Admin'");
    const long horas = contarFilas("USU_PROYECTOS_HORAS_USUARIOS");
    auto* w = new NARO_FR_HORAS_PROY;
    w->show();
    Grid* g = w->GRD_HORAS;
    EXPECT_EQ(g->cols(), 367);
    EXPECT_EQ(g->rows(), 2 * usuarios + 1);
    const QDate inicio = w->cal->date();
    EXPECT_EQ(g->columnCaption(1), inicio.toString("dd/MM/yyyy"));
    EXPECT_EQ(w->Label1->text(), inicio.addYears(1).addDays(-1).toString("dd/MM/yyyy"));
    const int dias = static_cast<int>(inicio.daysTo(inicio.addYears(1)));
    EXPECT_EQ(g->columnCaption(dias), w->Label1->text());
    if (dias == 365) {
        EXPECT_TRUE(g->columnCaption(366).isEmpty());
    }
    EXPECT_TRUE(w->LB_Aviso->text().contains("no se guardan"));
    EXPECT_EQ(g->text(1, 0), g->text(2, 0));  // one user's two rows
    for (int f = 1; f < g->rows(); ++f)
        EXPECT_NE(g->text(f, 0), "ADMINISTRADOR") << f;

    struct Caso {
        int fila;
        const char* texto;
        bool aceptada;
    };
    const Caso casos[] = {
        {1, "25", false}, {1, "8 ", true}, {2, "Auditoría Pruebas  ", true}, {2, "auditoría pruebas", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        mensajes::limpiar();
        g->setText(c.fila, 5, QString::fromUtf8(c.texto));
        w->Comprueba_Celda(c.fila, 5);
        EXPECT_EQ(mensajes::textos(), c.aceptada ? QStringList() : QStringList{"Valor erroneo"});
        EXPECT_EQ(g->text(c.fila, 5).isEmpty(), !c.aceptada);
    }
    // Hours and a project typed: the close box and the main window's request ask first, No (the default)
    // keeps the window as typed; Yes lets the typed hours go, nothing stored.
    QPointer<NARO_FR_HORAS_PROY> abierta(w);
    for (const bool principal : {false, true}) {
        SCOPED_TRACE(principal);
        mensajes::limpiar();
        EXPECT_FALSE(principal ? w->Cerrar_Ventana_Pregunta() : w->close());
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].texto, kPreguntaCerrarSinGrabar);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(g->text(1, 5), "8 ");
    }
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    EXPECT_TRUE(w->Cerrar_Ventana_Pregunta());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abierta.isNull());
    EXPECT_EQ(contarFilas("USU_PROYECTOS_HORAS_USUARIOS"), horas);
}

// A grid with nothing typed, or only cells emptied again, closes without a question.
TEST_F(HorasVentana, SinHorasCierraSinPreguntar)
{
    alta(ficha(976, "PRUHORAS"));  // a user of the staff, so the grid has his rows to type in
    auto* w = new NARO_FR_HORAS_PROY;
    w->show();
    ASSERT_GT(w->GRD_HORAS->rows(), 1);
    w->GRD_HORAS->setText(1, 3, "4");
    w->GRD_HORAS->setText(1, 3, QString());
    mensajes::limpiar();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

}  // namespace
