#include "admin/NARO_FR_USUARIOS.h"
#include "core/contrasenas.h"
#include "core/mensajes.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class UsuariosVentana : public UsuariosBase {
protected:
    void TearDown() override
    {
        delete menu_;
        UsuariosBase::TearDown();
    }
    // The main window as the user window reads it: loaded under its name, with its own-password flag.
    void menuConCambiarClave(bool valor)
    {
        menu_ = new QWidget;
        menu_->setProperty("Cambiar_Clave", valor);
        WindowRegistry::instance().track(menu_, "NARO_FR_MENU");
    }
    static QStringList codigosListados(const NARO_FR_USUARIOS& w)
    {
        QStringList r;
        for (int f = 1; f < w.GRD_Usuarios->rows(); ++f)
            r << w.GRD_Usuarios->text(f, w.Col_Codigo);
        return r;
    }
    static void elige(MultiColumnCombo* c, int id) { c->setCurrentIndex(c->findKey(QString::number(id))); }
    QWidget* menu_ = nullptr;
};

TEST_F(UsuariosVentana, ListaDeVigentesSinElAdministradorNiPasswords)
{
    alta(ficha(901, "PRUEBA"));
    fila(902, "PRUPASADO", QDate(2001, 1, 1), QDate(2002, 1, 1), 4);
    NARO_FR_USUARIOS w;
    w.show();
    const QStringList codigos = codigosListados(w);
    EXPECT_TRUE(codigos.contains("PRUEBA"));
    EXPECT_FALSE(codigos.contains("PRUPASADO"));
    EXPECT_FALSE(codigos.contains("Admin"));
    for (int c = 0; c < w.GRD_Usuarios->cols(); ++c)
        EXPECT_NE(w.GRD_Usuarios->text(0, c).toUpper(), "PASSWORD");
    EXPECT_TRUE(w.GRD_Usuarios->isVisible());
    EXPECT_FALSE(w.FICHA->isVisible());
    EXPECT_FALSE(w.CB_GRABAR->isEnabled());
}

TEST_F(UsuariosVentana, ListaPedidaConLaPasswordNoLaMuestra)
{
    alta(ficha(901, "PRUEBA", "Secreta9"));
    G_Parametros_Menu = "SELECT ID, CODIGO, PASSWORD FROM USU_USUARIOS$";
    NARO_FR_USUARIOS w;
    G_Parametros_Menu.clear();
    w.show();
    ASSERT_GT(w.GRD_Usuarios->rows(), 1);
    for (int f = 0; f < w.GRD_Usuarios->rows(); ++f)
        for (int c = 0; c < w.GRD_Usuarios->cols(); ++c) {
            EXPECT_FALSE(w.GRD_Usuarios->text(f, c).contains("argon2")) << f << "," << c;
            EXPECT_FALSE(w.GRD_Usuarios->text(f, c).contains("Secreta9"));
        }
    EXPECT_TRUE(w.GRD_Usuarios->colHidden(2));
}

TEST_F(UsuariosVentana, AltaCamposYGuardar)
{
    NARO_FR_USUARIOS w;
    w.show();
    w.CB_NUEVO->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    EXPECT_TRUE(w.TB_PASSWORD->text().isEmpty());
    w.TB_IdU->setText("903");
    QTest::keyClicks(w.TB_Usuario, "PRUNUEVO");
    QTest::keyClicks(w.TB_PASSWORD, "Alta1");
    QTest::keyClicks(w.TB_Confirmar, "Alta1");
    QTest::keyClicks(w.TB_NOMBRE, "Nuria");
    QTest::keyClicks(w.TB_Apellido1, "Nueva");
    QTest::keyClicks(w.TB_Iniciales, "NNU");
    QTest::keyClicks(w.TB_Nif, "X903");
    elige(w.CBB_Categoria, 4);
    elige(w.CBB_Perfil, kPerfil);
    w.DT_FechaVig->setDate(QDate(2020, 1, 1));
    EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());

    w.CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    EXPECT_TRUE(w.GRD_Usuarios->isVisible());
    EXPECT_FALSE(w.CB_GRABAR->isEnabled());
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(w.GRD_Usuarios->text(w.GRD_Usuarios->row(), w.Col_Codigo), "PRUNUEVO");
    const auto fila = usuarios::filaVigente(con(), 903);
    ASSERT_TRUE(fila);
    EXPECT_TRUE(contrasenas::verifica("Alta1", fila->hash));
    EXPECT_EQ(fila->estado, 1);
    EXPECT_TRUE(entra("PRUNUEVO", "Alta1"));
}

TEST_F(UsuariosVentana, GuardarRechazadoDiceElPrimerFalloYNoPierdeLosCambios)
{
    NARO_FR_USUARIOS w;
    w.show();
    w.CB_NUEVO->click();
    QTest::keyClicks(w.TB_Usuario, "PRU$");
    w.CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"El código de usuario no puede contener el carácter '$'"});
    EXPECT_TRUE(w.FICHA->isVisible());
    EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());  // a later close still asks
    EXPECT_EQ(contarFilas("USU_USUARIOS", "CODIGO = 'PRU$'"), 0);
}

TEST_F(UsuariosVentana, VolverPreguntaConCambios)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    const int fila = codigosListados(w).indexOf("PRUEBA") + 1;
    ASSERT_GT(fila, 0);
    w.GRD_Usuarios->setCurrentCell(fila, 0);
    w.CB_Detalle->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    EXPECT_EQ(w.TB_Usuario->text(), "PRUEBA");
    EXPECT_TRUE(w.TB_PASSWORD->text().isEmpty());
    QTest::keyClicks(w.TB_NOMBRE, "x");

    mensajes::responder(QMessageBox::No);
    w.CB_Volver->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_TRUE(w.FICHA->isVisible());
    mensajes::responder(QMessageBox::Yes);
    w.CB_Volver->click();
    EXPECT_TRUE(w.GRD_Usuarios->isVisible());
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(con().consulta("SELECT NOMBRE FROM USU_USUARIOS WHERE ID = 901").Fields(0).toString(), "Ana");
}

TEST_F(UsuariosVentana, PasswordPropiaDesdeElBotonDelMenu)
{
    alta(ficha(901, "PRUEBA", "Vieja1"));
    const auto antes = con().consulta("SELECT NOMBRE, NIF, CATEGORIA, PERFIL, ESTADO FROM USU_USUARIOS WHERE ID = 901")
                           .GetRows();
    menuConCambiarClave(true);
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.CODIGO = "PRUEBA";
    Conexion propia = conectar("PRUEBA", "Vieja1");
    std::swap(G_Conexion, propia);  // the session is the user's own, as after the login
    {
        NARO_FR_USUARIOS w;
        w.show();
        EXPECT_TRUE(w.FICHA->isVisible());
        EXPECT_TRUE(w.CB_GRABAR->isEnabled());
        EXPECT_FALSE(w.TB_NOMBRE->isEnabled());
        EXPECT_FALSE(w.CB_Volver->isEnabled());
        EXPECT_TRUE(w.TB_PASSWORD->isEnabled());
        w.TB_NOMBRE->setText("Cambiado");  // disabled for the user; a save must not take it
        QTest::keyClicks(w.TB_PASSWORD, "Nueva2");
        QTest::keyClicks(w.TB_Confirmar, "Nueva2");
        w.CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        w.CB_SALIR->click();
    }
    std::swap(G_Conexion, propia);
    G_Usuario = usuarioAntes;
    EXPECT_FALSE(menu_->property("Cambiar_Clave").toBool());
    EXPECT_TRUE(entra("PRUEBA", "Nueva2"));
    EXPECT_FALSE(entra("PRUEBA", "Vieja1"));
    EXPECT_EQ(con().consulta("SELECT NOMBRE, NIF, CATEGORIA, PERFIL, ESTADO FROM USU_USUARIOS WHERE ID = 901").GetRows(),
              antes);
}

}  // namespace
