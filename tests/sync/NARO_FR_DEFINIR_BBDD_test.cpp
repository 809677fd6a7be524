#include "sync/NARO_FR_DEFINIR_BBDD.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "support/db/base_prueba.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using DefinirBBDD = BaseDePrueba;

QString rolGuardado()
{
    const Recordset r =
        G_Conexion.consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
    return r.RecordCount() == 1 ? r.Fields(0).toString() : QStringLiteral("filas: %1").arg(r.RecordCount());
}

// A main window that records what becomes of its own-password button.
class PrincipalClave : public QWidget, public VentanaPrincipal {
public:
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    void activaCambioClave(bool activo) override { clave = activo; }
    std::optional<bool> clave;
};

TEST_F(DefinirBBDD, GrabaElModeloElegidoUnaSolaVez)
{
    G_Usuario.Perfil = QStringLiteral("1");
    PrincipalClave principal;
    WindowRegistry::instance().track(&principal, QStringLiteral("NARO_FR_MENU"));
    struct Caso {
        const char* radio;
        Boton respuesta;
        const char* guardado;
        std::optional<bool> clave;  // the main window's own-password button afterwards; nullopt: untouched
    };
    const Caso casos[] = {{"chk_Serv_Local", Boton::Si, "SERVIDOR_LOCAL", false},
                          {"chk_Serv_Temporal", Boton::No, "SERVIDOR_LOCAL", std::nullopt},  // No changes nothing
                          {"chk_Serv_Temporal", Boton::Si, "SERVIDOR_TEMPORAL", true},
                          {"chk_Serv_Local", Boton::Si, "SERVIDOR_LOCAL", false},
                          {"chk_Serv_Central", Boton::Si, "SERVIDOR_CENTRAL", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.radio);
        NARO_FR_DEFINIR_BBDD d;
        ASSERT_TRUE(d.CB_GRABAR->isEnabled());
        d.findChild<QRadioButton*>(QLatin1String(c.radio))->setChecked(true);
        mensajes::limpiar();
        mensajes::responder(c.respuesta);
        principal.clave.reset();
        d.CB_GRABAR->click();
        EXPECT_EQ(principal.clave, c.clave);
        EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
        EXPECT_EQ(rolGuardado(), QString::fromLatin1(c.guardado));
        EXPECT_EQ(G_Servidor_Activo, c.respuesta == Boton::Si ? QString::fromLatin1(c.guardado) : G_Servidor_Activo);
    }
    // The dialog opens on the stored role.
    NARO_FR_DEFINIR_BBDD d;
    EXPECT_TRUE(d.chk_Serv_Central->isChecked());
}

TEST_F(DefinirBBDD, SinModeloElegidoOSinPerfilNoGraba)
{
    G_Conexion.ejecuta("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
    G_Usuario.Perfil = QStringLiteral("2");
    {
        NARO_FR_DEFINIR_BBDD d;
        EXPECT_FALSE(d.chk_Serv_Central->isChecked() || d.chk_Serv_Local->isChecked() ||
                     d.chk_Serv_Temporal->isChecked());
        mensajes::responder(Boton::Si);
        d.CB_GRABAR->click();
        EXPECT_EQ(rolGuardado(), "filas: 0");
    }
    // A profile that may not change the role sees it, and the dialog says why "Grabar" is unavailable.
    G_Usuario.Perfil = QStringLiteral("3");
    NARO_FR_DEFINIR_BBDD d;
    EXPECT_FALSE(d.CB_GRABAR->isEnabled());
    EXPECT_TRUE(d.LB_SIN_PERMISO->isVisibleTo(&d));
    EXPECT_TRUE(d.LB_SIN_PERMISO->text().startsWith("Solo un administrador puede cambiar el modelo"));
    G_Usuario.Perfil = QStringLiteral("1");
    NARO_FR_DEFINIR_BBDD administrador;
    EXPECT_FALSE(administrador.LB_SIN_PERMISO->isVisibleTo(&administrador));
    G_Conexion.ejecuta(
        "INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', 'SERVIDOR_CENTRAL')");
}

}  // namespace
