#include "admin/NARO_FR_USUARIOS.h"
#include "core/contrasenas.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/bloque_impresion.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// The main window as the user window reaches it: its own-password flag, through VentanaPrincipal.
class MenuConClave : public QWidget, public VentanaPrincipal {
public:
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree*, int, const QString&) override {}
    bool cambiarClave() const override { return clave; }
    void ponCambiarClave(bool valor) override { clave = valor; }
    bool clave = false;
};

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
        menu_ = new MenuConClave;
        menu_->clave = valor;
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
    MenuConClave* menu_ = nullptr;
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
    // The server's own administrator reads the hashes in the companion's table (no account's view has them).
    G_Parametros_Menu = "SELECT ID, CODIGO, PASSWORD FROM `" + nombreBase() + "_datos`.USU_USUARIOS$";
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

// On the test's own connection, and in the session of an administrator's account, which holds its role
// only: the save makes the user and the account through the account routines.
TEST_F(UsuariosVentana, AltaCamposYGuardar)
{
    usuarios::Ficha jefe = ficha(902, "PRUEBA", "Jefe1234");
    jefe.perfil = 2;
    alta(jefe);
    for (const bool comoAdministrador : {false, true}) {
        SCOPED_TRACE(comoAdministrador ? "administrador" : "servidor");
        const int id = comoAdministrador ? 904 : 903;
        const QString codigo = comoAdministrador ? "PRUOTRO" : "PRUNUEVO";
        Conexion sesion = comoAdministrador ? conectar("PRUEBA", "Jefe1234") : Conexion();
        if (comoAdministrador)
            std::swap(G_Conexion, sesion);
        {
            NARO_FR_USUARIOS w;
            w.show();
            w.CB_NUEVO->click();
            ASSERT_TRUE(w.FICHA->isVisible());
            EXPECT_TRUE(w.TB_PASSWORD->text().isEmpty());
            w.TB_IdU->setText(QString::number(id));
            QTest::keyClicks(w.TB_Usuario, codigo);
            QTest::keyClicks(w.TB_PASSWORD, "Alta1234");
            QTest::keyClicks(w.TB_Confirmar, "Alta1234");
            QTest::keyClicks(w.TB_NOMBRE, "Nuria");
            QTest::keyClicks(w.TB_Apellido1, "Nueva");
            QTest::keyClicks(w.TB_Iniciales, "NNU" + QString::number(id));
            QTest::keyClicks(w.TB_Nif, "X" + QString::number(id));
            elige(w.CBB_Categoria, 4);
            elige(w.CBB_Perfil, kPerfil);
            w.DT_FechaVig->setDate(QDate(2020, 1, 1));
            EXPECT_FALSE(w.VPF_SEMAFORO.isEmpty());

            w.CB_GRABAR->click();
            EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
            EXPECT_TRUE(w.GRD_Usuarios->isVisible());
            EXPECT_FALSE(w.CB_GRABAR->isEnabled());
            EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
            EXPECT_EQ(w.GRD_Usuarios->text(w.GRD_Usuarios->row(), w.Col_Codigo), codigo);
        }
        if (comoAdministrador)
            std::swap(G_Conexion, sesion);
        const auto fila = usuarios::filaVigente(con(), id);
        ASSERT_TRUE(fila);
        EXPECT_TRUE(contrasenas::verifica(contrasenas::formaDeCuenta("Alta1234"), hashes(id).value(0)));
        EXPECT_EQ(fila->estado, 1);
        EXPECT_TRUE(entra(codigo, "Alta1234"));
    }
}

// Typed past what their columns hold, the record's boxes stop at it, in an administrator's own session, and
// the user saves with the texts as the boxes keep them.
TEST_F(UsuariosVentana, TextosMasLargosQueSusColumnasSeCortanAlTeclear)
{
    usuarios::Ficha jefe = ficha(902, "PRUEBA", "Jefe1234");
    jefe.perfil = 2;
    alta(jefe);
    Conexion sesion = conectar("PRUEBA", "Jefe1234");
    std::swap(G_Conexion, sesion);
    struct Caso {
        QLineEdit* caja;
        QChar letra;
        int largo;
    };
    {
        NARO_FR_USUARIOS w;
        w.show();
        w.CB_NUEVO->click();
        ASSERT_TRUE(w.FICHA->isVisible());
        w.TB_IdU->setText(QStringLiteral("905"));
        for (const Caso& c : {Caso{w.TB_Usuario, 'U', 50}, Caso{w.TB_NOMBRE, 'N', 100}, Caso{w.TB_Apellido1, 'A', 100},
                              Caso{w.TB_Apellido2, 'B', 100}, Caso{w.TB_Iniciales, 'I', 20}, Caso{w.TB_Nif, 'F', 20},
                              Caso{w.TB_Email, 'E', 255}, Caso{w.TB_Clave1, 'C', 100}, Caso{w.TB_Cod_Usu, 'D', 50}}) {
            SCOPED_TRACE(c.caja->objectName().toStdString());
            QTest::keyClicks(c.caja, QString(c.largo + 20, c.letra));
            EXPECT_EQ(c.caja->text().size(), c.largo);
        }
        QTest::keyClicks(w.TB_PASSWORD, "Alta1234");
        QTest::keyClicks(w.TB_Confirmar, "Alta1234");
        elige(w.CBB_Categoria, 4);
        elige(w.CBB_Perfil, kPerfil);
        w.DT_FechaVig->setDate(QDate(2020, 1, 1));
        w.CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    }
    std::swap(G_Conexion, sesion);
    EXPECT_EQ(con()
                  .consulta("SELECT CONCAT(LENGTH(CODIGO), ',', LENGTH(EMAIL), ',', LENGTH(INICIALES)) "
                            "FROM USU_USUARIOS WHERE ID = 905")
                  .valor(0, 0)
                  .toString(),
              QStringLiteral("50,255,20"));
    EXPECT_TRUE(entra(QString(50, 'U'), "Alta1234"));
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

// The fields a save requires, the NIF among them, have their labels marked as the other record windows
// mark theirs, and a save without the NIF says so; the password is marked for a new user only, whose save
// demands it (an existing user keeps his own when its boxes stay empty).
TEST_F(UsuariosVentana, CamposRequeridosMarcados)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    const auto marcada = [&w](QWidget* campo) {
        for (QLabel* l : w.FICHA->findChildren<QLabel*>())
            if (l->buddy() == campo)
                return l->palette().color(QPalette::WindowText) == QColor(192, 0, 0);
        ADD_FAILURE() << "sin etiqueta: " << campo->objectName().toStdString();
        return false;
    };
    const QList<QWidget*> requeridos{w.TB_Usuario, w.TB_NOMBRE,  w.TB_Apellido1, w.TB_Iniciales,
                                     w.TB_Nif,     w.CBB_ESTADO, w.CBB_Perfil,   w.CBB_Categoria};
    const QList<QWidget*> libres{w.TB_Apellido2, w.TB_Email,   w.TB_NRoac,         w.TB_Clave1,
                                 w.TB_Cod_Usu,   w.CBB_Centro, w.CBB_Departamento, w.DT_FechaVig};
    const QList<QWidget*> password{w.TB_PASSWORD, w.TB_Confirmar};
    w.CB_NUEVO->click();
    for (QWidget* c : requeridos + password)
        EXPECT_TRUE(marcada(c)) << c->objectName().toStdString();
    for (QWidget* c : libres)
        EXPECT_FALSE(marcada(c)) << c->objectName().toStdString();
    w.TB_IdU->setText(QStringLiteral("905"));
    QTest::keyClicks(w.TB_Usuario, "PRUNIF");
    QTest::keyClicks(w.TB_PASSWORD, "Alta1234");
    QTest::keyClicks(w.TB_Confirmar, "Alta1234");
    QTest::keyClicks(w.TB_NOMBRE, "Nora");
    QTest::keyClicks(w.TB_Apellido1, "Nif");
    QTest::keyClicks(w.TB_Iniciales, "NNF");
    elige(w.CBB_Categoria, 4);
    elige(w.CBB_Perfil, kPerfil);
    w.CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Se requiere nif/cif de usuario."});
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 905"), 0);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // leave the new user unsaved
    w.CB_Volver->click();
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    for (QWidget* c : requeridos)
        EXPECT_TRUE(marcada(c)) << c->objectName().toStdString();
    for (QWidget* c : password + libres)
        EXPECT_FALSE(marcada(c)) << c->objectName().toStdString();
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

    mensajes::responder(Boton::No);
    w.CB_Volver->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_TRUE(w.FICHA->isVisible());
    mensajes::responder(Boton::Si);
    w.CB_Volver->click();
    EXPECT_TRUE(w.GRD_Usuarios->isVisible());
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(con().consulta("SELECT NOMBRE FROM USU_USUARIOS WHERE ID = 901").Fields(0).toString(), "Ana");
}

TEST_F(UsuariosVentana, EliminarRehusaConProyectosYElPropioCierraElPrograma)
{
    alta(ficha(901, "PRUEBA"));
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, SOCIO, USUARIOS_PERMITIDOS) "
        "VALUES (901, 'PRUP1', 'Auditoría 2026', 901, '1901$')");
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.CODIGO = "PRUEBA";
    NARO_FR_USUARIOS w;
    w.show();
    const auto eligePrueba = [&] {
        const int fila = codigosListados(w).indexOf("PRUEBA") + 1;
        ASSERT_GT(fila, 0);
        w.GRD_Usuarios->setCurrentCell(fila, 0);
    };
    eligePrueba();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    w.CB_ELIMINAR_Click();
    ASSERT_EQ(mensajes::textos().size(), 3);
    EXPECT_EQ(mensajes::textos()[2],
              "No es posible eliminar el usuario. \r\n\r\nEstá asignado en los siguientes "
              "proyectos:\r\n\r\nCODIGO\tDESCRIPCION\r\n\r\nPRUP1\tAuditoría 2026\r\n");
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 1);

    con().ejecuta("UPDATE USU_PROYECTOS SET SOCIO = NULL WHERE ID = 901");  // "1901$" does not hold 901
    mensajes::limpiar();
    eligePrueba();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    EXPECT_THROW(w.CB_ELIMINAR_Click(), FinDelPrograma);
    G_Usuario = usuarioAntes;
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 0);
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));
}

TEST_F(UsuariosVentana, PasswordPropiaDesdeElBotonDelMenu)
{
    alta(ficha(901, "PRUEBA", "Vieja123"));
    const auto antes =
        con().consulta("SELECT NOMBRE, NIF, CATEGORIA, PERFIL, ESTADO FROM USU_USUARIOS WHERE ID = 901").GetRows();
    menuConCambiarClave(true);
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.CODIGO = "PRUEBA";
    Conexion propia = conectar("PRUEBA", "Vieja123");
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
        QTest::keyClicks(w.TB_PASSWORD, "Nueva2345");
        QTest::keyClicks(w.TB_Confirmar, "Nueva2345");
        w.CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        w.CB_SALIR->click();
    }
    std::swap(G_Conexion, propia);
    G_Usuario = usuarioAntes;
    EXPECT_FALSE(menu_->clave);
    EXPECT_TRUE(entra("PRUEBA", "Nueva2345"));
    EXPECT_FALSE(entra("PRUEBA", "Vieja123"));
    EXPECT_EQ(
        con().consulta("SELECT NOMBRE, NIF, CATEGORIA, PERFIL, ESTADO FROM USU_USUARIOS WHERE ID = 901").GetRows(),
        antes);
}

// Own-password mode shows the user's own record only: neither the pop-up "Volver" nor "Imprimir" reach
// the list of users, nor another user's record.
TEST_F(UsuariosVentana, PasswordPropiaNoLlegaALaListaNiLaImprime)
{
    alta(ficha(901, "PRUEBA", "Vieja123"));
    alta(ficha(902, "PRUOTRO", "Otra1234"));
    menuConCambiarClave(true);
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.CODIGO = "PRUEBA";
    Conexion propia = conectar("PRUEBA", "Vieja123");
    std::swap(G_Conexion, propia);
    {
        NARO_FR_USUARIOS w;
        w.show();
        ASSERT_TRUE(w.FICHA->isVisible());
        EXPECT_LE(w.GRD_Usuarios->rows(), 1);  // the list is not even loaded
        QAction* volver = w.mnuUsuario->findChild<QAction*>("mnuVolver");
        ASSERT_TRUE(volver);
        volver->trigger();
        EXPECT_TRUE(w.FICHA->isVisible());
        EXPECT_FALSE(w.GRD_Usuarios->isVisible());
        EXPECT_TRUE(codigosListados(w).isEmpty());
        w.GRD_Usuarios_Abrir();
        EXPECT_EQ(w.TB_Usuario->text().trimmed(), "PRUEBA");
        EXPECT_FALSE(w.CB_IMPRIMIR->isEnabled());
        w.CB_IMPRIMIR_Click();  // what a disabled button would do: nothing is printed
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
        w.CB_SALIR->click();
    }
    std::swap(G_Conexion, propia);
    G_Usuario = usuarioAntes;
}

TEST_F(UsuariosVentana, CambioDeCategoriaConFechaAbreFilaNuevaYLaMuestraEnElHistorico)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    EXPECT_FALSE(w.DT_FechaVig->isEnabled());
    elige(w.CBB_Categoria, 5);
    EXPECT_TRUE(w.DT_FechaVig->isEnabled());
    const QDate desde = QDate::currentDate().addDays(-10);
    w.DT_FechaVig->setDate(desde);
    mensajes::responder(Boton::Si);  // the validity date is right
    w.CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿La fecha inicial de vigencia es la correcta?"});
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 2);
    const auto nueva = usuarios::filaVigente(con(), 901);
    ASSERT_TRUE(nueva);
    EXPECT_EQ(nueva->inicio, desde);
    EXPECT_EQ(nueva->categoria, 5);

    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    ASSERT_EQ(w.GRD_HISTORICO->rows(), 2);
    EXPECT_EQ(w.GRD_HISTORICO->text(1, 0), w.Dame_Descripcion_Categoria(4));
    EXPECT_EQ(w.GRD_HISTORICO->text(1, 5), "01/01/2020");
    EXPECT_EQ(w.GRD_HISTORICO->text(1, 6), desde.addDays(-1).toString("dd/MM/yyyy"));
    EXPECT_EQ(w.GRD_FUTURO->rows(), 1);
}

// Enter on a question that removes or deactivates a user answers "No": the unanswered box keeps the user.
TEST_F(UsuariosVentana, EliminarYBajaSinRespuestaNoTocanAlUsuario)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_ELIMINAR_Click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 1);

    mensajes::limpiar();
    w.CB_Detalle->click();
    w.CB_Baja->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND ESTADO = 3"), 0);
}

TEST_F(UsuariosVentana, BajaDesdeLaFichaPreguntaYBloquea)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    w.CB_Baja->click();  // no user opened yet: nothing happens
    EXPECT_TRUE(mensajes::textos().isEmpty());
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    mensajes::responder(Boton::No);
    w.CB_Baja->click();
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND ESTADO = 3"), 0);
    mensajes::responder(Boton::Si);
    w.CB_Baja->click();
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901 AND ESTADO = 3"), 1);
    EXPECT_FALSE(entra("PRUEBA", "Clave1234"));
    EXPECT_TRUE(w.FICHA->isVisible());
    EXPECT_EQ(w.CBB_ESTADO->findKey("3"), w.CBB_ESTADO->currentIndex());
    EXPECT_FALSE(w.CB_GRABAR->isEnabled());  // a deactivated user is saved only once made active again
}

TEST_F(UsuariosVentana, ImprimirLaListaAbreSuVistaPrevia)
{
    alta(ficha(901, "PRUEBA"));
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.ID = "901";
    const int salidaAntes = G_Imp_Salida;
    G_Imp_Salida = 0;  // preview: the test machine has no printer
    NARO_FR_USUARIOS w;
    w.show();
    w.CB_IMPRIMIR->click();
    G_Usuario = usuarioAntes;
    G_Imp_Salida = salidaAntes;
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join('|').toStdString();
    QWidget* vista = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == "NARO_FR_IMPRESION" && t->isVisible())
            vista = t;
    ASSERT_NE(vista, nullptr);
    delete vista;
}

TEST_F(UsuariosVentana, PasswordPropiaSinFilaVigenteNoAbreNada)
{
    menuConCambiarClave(true);
    const CLS_USUARIO usuarioAntes = G_Usuario;
    G_Usuario.CODIGO = "PRUNADIE";
    NARO_FR_USUARIOS w;
    w.show();
    G_Usuario = usuarioAntes;
    EXPECT_FALSE(w.GRD_Usuarios->isVisible());
    for (QWidget* b : {static_cast<QWidget*>(w.CB_GRABAR), static_cast<QWidget*>(w.CB_Volver),
                       static_cast<QWidget*>(w.CB_NUEVO), static_cast<QWidget*>(w.TB_Usuario)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    w.CB_NUEVO_Click();  // the pop-up entry
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID >= 900"), 0);
    w.CB_SALIR->click();
}

// A listed user whose rows are no longer (or not yet) in force when he is opened: the window says why and
// stays on the list; the panel never shows the user opened before under the other one's name.
TEST_F(UsuariosVentana, UsuarioListadoSinFilaVigenteNoAbreLaFichaDelAnterior)
{
    alta(ficha(901, "PRUEBA"));
    alta(ficha(902, "PRUOTRO"));
    NARO_FR_USUARIOS w;
    w.show();
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    EXPECT_EQ(w.TB_Usuario->text(), "PRUEBA");
    mensajes::responder(Boton::Si);
    w.CB_Volver->click();
    ASSERT_TRUE(w.GRD_Usuarios->isVisible());
    mensajes::limpiar();

    const QDate hoy = QDate::currentDate();
    struct Caso {
        const char* cambio;  // what another administrator did meanwhile
        QString texto;
    };
    const Caso casos[] = {
        {"UPDATE USU_USUARIOS SET FECHA_FIN = CURDATE() - INTERVAL 1 DAY WHERE ID = 902",
         "El usuario seleccionado no tiene un registro vigente hoy: su vigencia terminó el " +
             hoy.addDays(-1).toString("dd/MM/yyyy") + "."},
        {"UPDATE USU_USUARIOS SET FECHA_INICIO = CURDATE() + INTERVAL 5 DAY, FECHA_FIN = '2222-12-31' WHERE ID = 902",
         "El usuario seleccionado no tiene un registro vigente hoy: su vigencia empieza el " +
             hoy.addDays(5).toString("dd/MM/yyyy") + "."},
        {"DELETE FROM USU_USUARIOS WHERE ID = 902",
         "El usuario seleccionado ya no existe: otro administrador lo ha eliminado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cambio);
        con().ejecuta(c.cambio);
        w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUOTRO") + 1, 0);
        w.CB_Detalle->click();
        EXPECT_EQ(mensajes::textos(), QStringList{c.texto});
        EXPECT_TRUE(w.GRD_Usuarios->isVisible());
        EXPECT_FALSE(w.FICHA->isVisible());
        EXPECT_FALSE(w.CB_GRABAR->isEnabled());
        mensajes::limpiar();
    }
    EXPECT_EQ(contarFilas("USU_USUARIOS", "ID = 901"), 1);
}

// The record of a user whose account the server blocked after wrong passwords says so, and its button
// unlocks it: the user logs in again with his password.
TEST_F(UsuariosVentana, CuentaBloqueadaSeMuestraYSeDesbloquea)
{
    alta(ficha(901, "PRUEBA"));
    alta(ficha(902, "PRUOTRO"));
    const int limite = con().consulta("SELECT @@max_password_errors").valor(0, 0).toInt();
    ASSERT_LE(limite, 100);
    for (int i = 0; i < limite; ++i)
        ASSERT_FALSE(entra("PRUEBA", "mala" + QString::number(i)));
    ASSERT_FALSE(entra("PRUEBA", "Clave1234"));
    NARO_FR_USUARIOS w;
    w.show();
    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUOTRO") + 1, 0);
    w.CB_Detalle->click();
    EXPECT_FALSE(w.LB_Bloqueo->isVisible());
    EXPECT_FALSE(w.CB_Desbloquear->isVisible());
    mensajes::responder(Boton::Si);
    w.CB_Volver->click();
    mensajes::limpiar();

    w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
    w.CB_Detalle->click();
    ASSERT_TRUE(w.FICHA->isVisible());
    EXPECT_TRUE(w.LB_Bloqueo->isVisible());
    EXPECT_EQ(w.LB_Bloqueo->text(), "Cuenta bloqueada por demasiados intentos con una password errónea.");
    ASSERT_TRUE(w.CB_Desbloquear->isVisible());
    w.CB_Desbloquear->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"La cuenta del usuario ha quedado desbloqueada: ya puede entrar con su password."});
    EXPECT_FALSE(w.LB_Bloqueo->isVisible());
    EXPECT_FALSE(w.CB_Desbloquear->isVisible());
    EXPECT_TRUE(entra("PRUEBA", "Clave1234"));
}

}  // namespace

// "Ver detalle" after "Alta", and "Alta" over a typed card, ask with No as the default;
// No keeps the card and what was typed, even when only Backspace was pressed.
TEST_F(UsuariosVentana, VerDetalleYAltaSobreUnaFichaTecleadaPreguntan)
{
    alta(ficha(901, "PRUEBA"));
    NARO_FR_USUARIOS w;
    w.show();
    const int fila = codigosListados(w).indexOf("PRUEBA") + 1;
    ASSERT_GT(fila, 0);
    struct Caso {
        const char* nombre;
        bool alta;
        QPushButton* NARO_FR_USUARIOS::*boton;
    };
    const Caso casos[] = {{"Ver detalle tras Alta", true, &NARO_FR_USUARIOS::CB_Detalle},
                          {"Alta tras Alta", true, &NARO_FR_USUARIOS::CB_NUEVO},
                          {"Alta sobre una ficha abierta", false, &NARO_FR_USUARIOS::CB_NUEVO}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        w.GRD_Usuarios->setCurrentCell(fila, 0);
        if (c.alta) {
            w.CB_NUEVO->click();
            QTest::keyClicks(w.TB_Usuario, "PRUNUEVO");
            QTest::keyClicks(w.TB_NOMBRE, "Nuevo");
        } else {
            w.CB_Detalle->click();
        }
        ASSERT_TRUE(w.FICHA->isVisible());
        w.Sin_Cambios();
        w.TB_NOMBRE->setFocus();
        w.TB_NOMBRE->end(false);
        QTest::keyClick(w.TB_NOMBRE, Qt::Key_Backspace);
        ASSERT_TRUE(w.Hay_Cambios());
        const QStringList antes{w.TB_Usuario->text(), w.TB_NOMBRE->text()};
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        (w.*c.boton)->click();
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
        EXPECT_TRUE(w.FICHA->isVisible());
        EXPECT_EQ((QStringList{w.TB_Usuario->text(), w.TB_NOMBRE->text()}), antes);
        EXPECT_TRUE(w.Hay_Cambios());
        w.Sin_Cambios();
        w.CB_Volver->click();
    }
}

// Two administrators, each on his own account, on one user: a save over what the other saved since this card
// read it (his e-mail) is refused naming him, nothing is reverted, and the card keeps what was typed.
TEST_F(UsuariosVentana, DosAdministradoresElUsuarioGrabadoPorOtroSeRechazaNombrandolo)
{
    alta(ficha(901, "PRUEBA"));
    Conexion ana = administrador(907, "PRUUANA");
    Conexion eva = administrador(908, "PRUUEVA");
    como(ana, [&] {
        NARO_FR_USUARIOS w;
        w.show();
        w.GRD_Usuarios->setCurrentCell(codigosListados(w).indexOf("PRUEBA") + 1, 0);
        w.CB_Detalle->click();
        ASSERT_TRUE(w.FICHA->isVisible());
        QTest::keyClicks(w.TB_NOMBRE, "bel");

        como(eva, [&] {
            const auto suya = usuarios::filaVigente(G_Conexion, 901);
            ASSERT_TRUE(suya);
            auto f = ficha(901, "PRUEBA", QString());
            f.email = "eva@ejemplo.es";
            usuarios::guardar(G_Conexion, f, suya, usuarios::Filas::EnSitio);
        });

        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
        w.CB_GRABAR->click();
        ASSERT_FALSE(mensajes::textos().isEmpty());
        EXPECT_TRUE(mensajes::textos().last().startsWith("El usuario Ana Prueba (PRUUEVA) ha grabado cambios en este usuario"))
            << mensajes::textos().join('|').toStdString();
        EXPECT_EQ(w.TB_NOMBRE->text(), "Anabel");
        EXPECT_TRUE(w.Hay_Cambios());
        EXPECT_TRUE(w.FICHA->isVisible());
        w.Sin_Cambios();
    });
    EXPECT_EQ(con().consulta("SELECT CONCAT(NOMBRE, '|', EMAIL) FROM USU_USUARIOS WHERE ID = 901").Fields(0).toString(),
              "Ana|eva@ejemplo.es");
}
