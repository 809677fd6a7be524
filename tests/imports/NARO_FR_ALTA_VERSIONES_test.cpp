#include "support/db/textos_largos.h"
#include "ventana_prueba.h"

#include "core/mensajes.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
