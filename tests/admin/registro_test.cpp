#include "admin/NARO_FR_AUDITORES.h"
#include "admin/NARO_FR_CLIENTES.h"
#include "admin/NARO_FR_LOGOTIPOS.h"
#include "core/mensajes.h"
#include "platform/widgets/window_registry.h"
#include "support/db/base_prueba.h"

void registrarVentanas_admin();

namespace {

class ClientesYAuditoresRegistro : public BaseDePrueba {};

TEST_F(ClientesYAuditoresRegistro, SeAbrenPorSuNombre)
{
    registrarVentanas_admin();
    for (const char* nombre : {"NARO_FR_CLIENTES", "NARO_FR_AUDITORES", "NARO_FR_LOGOTIPOS"}) {
        SCOPED_TRACE(nombre);
        QWidget* w = WindowRegistry::instance().create(QString::fromLatin1(nombre));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), nombre);
        EXPECT_TRUE(WindowRegistry::instance().unload(w));
    }
}

// The staff costs, code tables and hours windows open by the names the shipped menu rows hold.
TEST_F(ClientesYAuditoresRegistro, VentanasDeCostesYTablasDesdeElMenu)
{
    registrarVentanas_admin();
    for (const char* nombre : {"NARO_FR_COSTES", "NARO_FR_MANT", "NARO_FR_HORAS_PROY"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(contarFilas("APP_MENUS", QStringLiteral("FORMULARIO = '%1'").arg(nombre)), 1);
        QWidget* w = WindowRegistry::instance().create(QString::fromLatin1(nombre));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), nombre);
        EXPECT_TRUE(WindowRegistry::instance().unload(w));
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

}  // namespace
