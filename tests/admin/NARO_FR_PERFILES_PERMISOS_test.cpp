#include "admin/NARO_FR_PERFILES_PERMISOS.h"
#include "admin/NARO_FR_USUARIOS_PER.h"
#include "admin/permisos.h"
#include "core/mensajes.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace {

class UsuariosPermisosVentana : public UsuariosBase {
protected:
    void SetUp() override
    {
        UsuariosBase::SetUp();
        antes_ = con()
                     .consulta(
                         "SELECT CODIGO_PERFIL, CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS "
                         "ORDER BY CODIGO_PERFIL, CODIGO_MENU")
                     .GetRows();
    }
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS TF_PRUEBA_PERFILES_MENUS");
        con().ejecuta("DELETE FROM USU_PERFILES_MENUS");
        for (std::size_t f = 0; f < (antes_.empty() ? 0 : antes_[0].size()); ++f)
            con().ejecuta("INSERT INTO USU_PERFILES_MENUS (CODIGO_PERFIL, CODIGO_MENU, VALOR) VALUES (?, ?, ?)",
                          {antes_[0][f], antes_[1][f], antes_[2][f]});
        UsuariosBase::TearDown();
    }
    // Double-clicks the cell of menu entry `codigo` in the rights column of `clave`.
    static void dobleClic(NARO_FR_PERFILES_PERMISOS& w, int codigo, int clave)
    {
        const auto& m = w.matriz();
        int fila = -1;
        for (int i = 0; i < m.entradas.size(); ++i)
            if (m.entradas[i].codigo == codigo)
                fila = i;
        ASSERT_GE(fila, 0);
        w.MGR_PERFILES_PERMISOS->setCurrentCell(fila + 1, m.claves.indexOf(clave) + 2);
        w.MGR_PERFILES_PERMISOS_DblClick();
    }
    static QString valor(const QString& sql) { return con().consulta(sql).Fields(0).toString(); }
    std::vector<std::vector<QVariant>> antes_;  // [column][row]
};

TEST_F(UsuariosPermisosVentana, MatrizConcedeLaRamaYGraba)
{
    NARO_FR_PERFILES_PERMISOS w;
    dobleClic(w, 4, kPerfil);  // type 4 and everything below it
    EXPECT_EQ(w.VPF_SEMAFORO, "C");
    w.CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Cambios guardados"});
    EXPECT_TRUE(w.VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT VALOR FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = %1 AND CODIGO_MENU = 40000")
                  .arg(kPerfil)),
        "S");
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = %1 AND CODIGO_MENU = 1")
                        .arg(kPerfil)),
              "N");
}

// Every profile's name is shown whole in its column's head, the shipped "ADMINISTRADOR DEL SISTEMA" too.
TEST_F(UsuariosPermisosVentana, NombresDePerfilEnteros)
{
    NARO_FR_PERFILES_PERMISOS w;
    Grid* g = w.MGR_PERFILES_PERMISOS;
    const auto& m = w.matriz();
    ASSERT_FALSE(m.cabeceras.isEmpty());
    for (int k = 0; k < m.cabeceras.size(); ++k) {
        SCOPED_TRACE(m.cabeceras[k].toStdString());
        EXPECT_GT(g->columnWidth(k + 2), g->fontMetrics().horizontalAdvance(m.cabeceras[k]));
    }
}

TEST_F(UsuariosPermisosVentana, FalloAlGrabarNoDiceGuardadoYDejaLaTabla)
{
    // The server refuses the rows of one profile: the rewrite fails halfway.
    ejecutaEnDatos(con(), QStringLiteral("CREATE TRIGGER TF_PRUEBA_PERFILES_MENUS BEFORE INSERT ON USU_PERFILES_MENUS "
                                         "FOR EACH ROW BEGIN IF NEW.CODIGO_PERFIL = %1 THEN SIGNAL SQLSTATE '45000' "
                                         "SET MESSAGE_TEXT = 'rechazado'; END IF; END")
                              .arg(kOtroPerfil));
    const auto tabla = con()
                           .consulta(
                               "SELECT CODIGO_PERFIL, CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS "
                               "ORDER BY CODIGO_PERFIL, CODIGO_MENU")
                           .GetRows();
    NARO_FR_PERFILES_PERMISOS w;
    dobleClic(w, 4, kPerfil);
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    w.CB_GRABAR->click();
    EXPECT_FALSE(mensajes::textos().contains("Cambios guardados"));
    EXPECT_EQ(w.VPF_SEMAFORO, "C");
    EXPECT_EQ(con()
                  .consulta("SELECT CODIGO_PERFIL, CODIGO_MENU, VALOR FROM USU_PERFILES_MENUS "
                            "ORDER BY CODIGO_PERFIL, CODIGO_MENU")
                  .GetRows(),
              tabla);
}

TEST_F(UsuariosPermisosVentana, ListaDeUsuarioReabiertaParaOtroGrabaEseOtro)
{
    for (int id : {901, 902})
        fila(id, "PRU" + QString::number(id), QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
    con().ejecuta("INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES (901, 40000, 'S')");
    NARO_FR_USUARIOS_PER w;
    w.setProperty("ID_Usuario", 901);
    w.setProperty("ID_Usuario", 902);
    ASSERT_EQ(w.matriz().claves, QVector<int>{902});
    dobleClic(w, 40000, 902);  // grants the entry and the path to it
    w.CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    for (int menu : {4, 400, 40000})
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = 902 AND ID_MENU = %1")
                            .arg(menu)),
                  "S")
            << menu;
    EXPECT_EQ(contarFilas("USU_USUARIOS_MENUS", "ID_USUARIO = 901"), 1);
}

// A user's rights changed and not saved are not replaced by another user's, nor dropped by "Salir",
// without a question whose default keeps them.
TEST_F(UsuariosPermisosVentana, CambiosSinGrabarNoSePierdenSinPreguntar)
{
    for (int id : {901, 902})
        fila(id, "PRU" + QString::number(id), QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
    NARO_FR_USUARIOS_PER w;
    w.show();
    w.setProperty("ID_Usuario", 901);
    dobleClic(w, 40000, 901);
    mensajes::limpiar();
    w.setProperty("ID_Usuario", 902);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(w.matriz().claves, QVector<int>{901});
    mensajes::limpiar();
    w.CB_SALIR->click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_TRUE(w.isVisible());
    mensajes::responder(Boton::Si);
    w.CB_SALIR->click();
    EXPECT_FALSE(w.isVisible());
}

// Ana and Bea, administrators on their own accounts, both have the profiles' rights open. Bea grants a
// branch to one profile and saves; Ana's save of her change to another profile, over the rights she loaded
// before, is refused: Bea's grant stays and Ana's change stays marked on screen.
TEST_F(UsuariosPermisosVentana, LosPermisosQueOtroGraboNoSeSobrescriben)
{
    Conexion ana = administrador(901, "PRUANA");
    Conexion bea = administrador(902, "PRUBEA");
    const QString concedido =
        QStringLiteral("SELECT VALOR FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = %1 AND CODIGO_MENU = 40000");
    std::unique_ptr<NARO_FR_PERFILES_PERMISOS> deAna;
    como(ana, [&] { deAna = std::make_unique<NARO_FR_PERFILES_PERMISOS>(); });
    como(bea, [&] {
        NARO_FR_PERFILES_PERMISOS deBea;
        dobleClic(deBea, 4, kPerfil);
        deBea.CB_GRABAR->click();
    });
    ASSERT_EQ(valor(concedido.arg(kPerfil)), "S");
    mensajes::limpiar();
    como(ana, [&] {
        dobleClic(*deAna, 4, kOtroPerfil);
        deAna->CB_GRABAR->click();
    });
    EXPECT_EQ(mensajes::textos(), QStringList{permisos::kPermisosCambiados});
    EXPECT_EQ(valor(concedido.arg(kPerfil)), "S");
    EXPECT_NE(valor(concedido.arg(kOtroPerfil)), "S");
    EXPECT_EQ(deAna->VPF_SEMAFORO, "C");
}

}  // namespace
