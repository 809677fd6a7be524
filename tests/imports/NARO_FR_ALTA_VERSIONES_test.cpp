#include "support/db/textos_largos.h"
#include "ventana_prueba.h"

#include "core/mensajes.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

constexpr int kProyecto_altaversiones = 4107;

class AltaVersiones : public VentanaPrueba {
protected:
    AltaVersiones()
        : VentanaPrueba(kProyecto_altaversiones, {"PRO_IMPORT_EXPORT"})
    {
    }
};

// A description typed longer than the register's column stops at the column's length as the server's
// catalogue gives it; the version is made with it, and no server error reaches the user.
TEST_F(AltaVersiones, DescripcionLargaHastaSuColumna)
{
    NARO_FR_ALTA_VERSIONES alta;
    alta.TB_FECHA->setDate(QDate(2023, 12, 31));
    escribeDeMas({alta.TB_DESCRIPCION, "PRO_IMPORT_EXPORT", "DESCRIPCION"}, u'v');
    mensajes::responder(Boton::Si);
    alta.CB_Alta->click();
    sinErrorDelServidor();
    for (const QString& t : mensajes::textos())
        EXPECT_FALSE(t.contains("No se han podido")) << t.toStdString();
    EXPECT_EQ(
        largoGuardado("PRO_IMPORT_EXPORT", "DESCRIPCION", "ID_PROYECTO = " + QString::number(kProyecto_altaversiones)),
        largoColumna("PRO_IMPORT_EXPORT", "DESCRIPCION"));
}

}  // namespace

namespace {

// A date or description typed and not created yet is asked about on Escape, "Salir" and the close box, No by
// default: No keeps the form as typed and creates nothing; Yes leaves. Untouched, the form closes at once.
TEST_F(AltaVersiones, LoTecleadoPreguntaAntesDeSalir)
{
    const std::pair<const char*, std::function<void(NARO_FR_ALTA_VERSIONES&)>> salidas[] = {
        {"Escape", [](auto& a) { QTest::keyClick(&a, Qt::Key_Escape); }},
        {"Salir", [](auto& a) { QTest::mouseClick(a.CB_CANCELAR, Qt::LeftButton); }},
        {"cerrar", [](auto& a) { a.close(); }},
    };
    const std::pair<const char*, std::function<void(NARO_FR_ALTA_VERSIONES&)>> ediciones[] = {
        {"descripción", [](auto& a) { QTest::keyClicks(a.TB_DESCRIPCION, "Cierre provisional"); }},
        {"fecha", [](auto& a) { QTest::keyClick(a.TB_FECHA, Qt::Key_Up); }},
        {"ninguna", [](auto&) {}},
    };
    for (const auto& [edicion, edita] : ediciones)
        for (const auto& [salida, sal] : salidas) {
            SCOPED_TRACE(std::string(edicion) + " / " + salida);
            NARO_FR_ALTA_VERSIONES alta;
            alta.show();
            alta.TB_FECHA->setFocus();
            edita(alta);
            const QString descripcion = alta.TB_DESCRIPCION->text();
            const QDate fecha = alta.TB_FECHA->date();
            const bool tecleado = std::string(edicion) != "ninguna";
            mensajes::limpiar();
            mensajes::responder(Boton::No);
            sal(alta);
            EXPECT_EQ(alta.isVisible(), tecleado);
            if (!tecleado) {
                EXPECT_TRUE(mensajes::textos().isEmpty());
                continue;
            }
            ASSERT_EQ(mensajes::mostrados().size(), 1);
            EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
            EXPECT_EQ(alta.TB_DESCRIPCION->text(), descripcion);
            EXPECT_EQ(alta.TB_FECHA->date(), fecha);
            mensajes::responder(Boton::Si);
            sal(alta);
            EXPECT_FALSE(alta.isVisible());
            EXPECT_EQ(contarFilas("PRO_IMPORT_EXPORT", "ID_PROYECTO = " + QString::number(kProyecto_altaversiones)), 0);
        }
}

}  // namespace
