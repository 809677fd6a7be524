#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "startup/NARO_FR_PARAMETROS.h"
#include "startup/opciones_aplicacion.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

TEST(OpcionesAplicacion, ZoomYModo)
{
    for (int zoom : {0, 6, 7, -1, 100})
        EXPECT_EQ(opciones_aplicacion::indiceZoom(zoom), 5) << zoom;
    for (int zoom = 1; zoom <= 5; ++zoom)
        EXPECT_EQ(opciones_aplicacion::zoomDeIndice(opciones_aplicacion::indiceZoom(zoom)), zoom);
    EXPECT_EQ(opciones_aplicacion::zoomDeIndice(5), 6);

    struct Caso {
        const char* texto;
        const char* guardado;
        bool reconocido;
    };
    const Caso casos[] = {{" modo_talvir ", "MODO_TALVIR", true},
                          {"velmo", "VELMO", true},
                          {"TALVIR", "VELMO", false},
                          {"", "VELMO", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        bool reconocido = !c.reconocido;
        EXPECT_EQ(opciones_aplicacion::normalizaModo(c.texto, reconocido), c.guardado);
        EXPECT_EQ(reconocido, c.reconocido);
    }
}

class Opciones : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        ini_ = dir_.filePath("VELMO.INI");
        qputenv("VELMO_INI", ini_.toUtf8());
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[PARAMETROS_APLICACION]\nUtilizar_Excel=S\nUtilizar_Outlook=N\nUtilizar_Preview=S\nZoom_Impresion=9\n");
        f.close();
        G_Utilizar_Excel = true;
        G_Utilizar_Outlook = false;
        G_Utilizar_Preview = true;
        G_Zoom_Impresion = 9;
        guardado_ = G_Usuario;
        con().BeginTrans();  // the rows of each case go with the rollback of TearDown
    }
    void TearDown() override
    {
        QFile::setPermissions(ini_, QFile::ReadOwner | QFile::WriteOwner);
        G_Usuario = guardado_;
        BaseDePrueba::TearDown();
    }
    static QString modoGuardado()
    {
        return G_Conexion.consulta("SELECT VALOR FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'")
            .valor(0, 0)
            .toString();
    }

    QTemporaryDir dir_;
    QString ini_;
    CLS_USUARIO guardado_;
};

TEST_F(Opciones, VentanaMuestraYGrabaLasOpciones)
{
    G_Usuario.Perfil = "1";
    NARO_FR_PARAMETROS w;
    EXPECT_TRUE(w.CK_USAR_EXCEL->isChecked());
    EXPECT_FALSE(w.CK_USAR_OUTLOOK->isChecked());
    EXPECT_TRUE(w.OP_ZOOM[5]->isChecked());  // a stored 9 shows as x6
    w.CK_USAR_PREVIEW->setChecked(false);
    w.OP_ZOOM[1]->setChecked(true);
    w.TB_MODO_FUNCIONAMIENTO->setText(" modo_talvir ");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Utilizar_Preview", "?", ini_, false), "N");
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Zoom_Impresion", "?", ini_, false), "2");
    EXPECT_FALSE(G_Utilizar_Preview);  // at once, without a restart
    EXPECT_EQ(G_Zoom_Impresion, 2);
    EXPECT_EQ(modoGuardado(), "MODO_TALVIR");
}

// Every option changed and not saved keeps "Salir" with a question whose default ("No") keeps them.
TEST_F(Opciones, SalirPreguntaPorLasOpcionesSinGrabar)
{
    G_Usuario.Perfil = "1";
    const struct {
        const char* nombre;
        std::function<void(NARO_FR_PARAMETROS&)> cambia;
    } casos[] = {{"vista previa", [](NARO_FR_PARAMETROS& w) { w.CK_USAR_PREVIEW->setChecked(false); }},
                 {"zoom", [](NARO_FR_PARAMETROS& w) { w.OP_ZOOM[1]->setChecked(true); }},
                 {"modo", [](NARO_FR_PARAMETROS& w) { QTest::keyClicks(w.TB_MODO_FUNCIONAMIENTO, "X"); }}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        NARO_FR_PARAMETROS w;
        w.show();
        c.cambia(w);
        mensajes::limpiar();
        QTest::mouseClick(w.CB_SALIR, Qt::LeftButton);
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Zoom_Impresion", "?", ini_, false), "9");
        w.VPF_SEMAFORO.clear();
    }
}

TEST_F(Opciones, ModoNoReconocidoSeGuardaComoVelmoYSeCreaLaFila)
{
    G_Usuario.Perfil = "1";
    G_Conexion.ejecuta("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'");
    NARO_FR_PARAMETROS w;
    w.TB_MODO_FUNCIONAMIENTO->setText("TALVIR");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().contains("El modo de funcionamiento no está reconocido por la aplicación."));
    EXPECT_EQ(modoGuardado(), "VELMO");
}

// The working mode and the connections belong to the installation: a user of another profile keeps his
// own options but changes neither.
TEST_F(Opciones, SoloElPerfilUnoCambiaModoYConexiones)
{
    G_Usuario.Perfil = "3";
    G_Conexion.ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'VELMO' WHERE PROPIEDAD = 'MODO_FUNCIONAMIENTO'");
    NARO_FR_PARAMETROS w;
    EXPECT_FALSE(w.CB_DEFINIR_INI->isEnabled());
    EXPECT_TRUE(w.TB_MODO_FUNCIONAMIENTO->isReadOnly());
    w.TB_MODO_FUNCIONAMIENTO->setText("MODO_TALVIR");  // as a program could, bypassing the read-only box
    w.CK_USAR_OUTLOOK->setChecked(true);
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    EXPECT_EQ(modoGuardado(), "VELMO");
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Utilizar_Outlook", "?", ini_, false), "S");
}

TEST_F(Opciones, FicheroDeSoloLecturaNoCambiaNada)
{
    QFile::setPermissions(ini_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_THROW(opciones_aplicacion::grabar(ini_, {false, true, false, 1}), ErrorEjecucion);
    EXPECT_TRUE(G_Utilizar_Excel);
    EXPECT_FALSE(G_Utilizar_Outlook);
    EXPECT_EQ(G_Zoom_Impresion, 9);
    EXPECT_EQ(Lee_INI("PARAMETROS_APLICACION", "Utilizar_Excel", "?", ini_, false), "S");

    G_Usuario.Perfil = "1";
    NARO_FR_PARAMETROS w;
    w.TB_MODO_FUNCIONAMIENTO->setText("MODO_TALVIR");
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().startsWith("No se han grabado las opciones."));
    EXPECT_NE(modoGuardado(), "MODO_TALVIR");
}

TEST_F(Opciones, ReparaMenuDaSoloLosDerechosDeProyectoQueFaltan)
{
    Conexion& c = G_Conexion;
    c.ejecuta(
        "INSERT INTO APP_MENUS (CODIGO, DESCRIPCION, PROYECTO) VALUES "
        "(990001, 'a', 1), (990002, 'b', 1), (990003, 'c', 1), (990004, 'd', 0), (990005, 'e', 1)");
    c.ejecuta(
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) VALUES "
        "(9901, 990001, 'S'), (9901, 990002, 'L'), (9901, 990003, 'N'), (9901, 990004, 'S'), (9901, 990005, 'S'), "
        "(9902, 990001, 'S')");
    c.ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES (9901, 990005, 77)");

    EXPECT_EQ(opciones_aplicacion::reparaMenu("9901", "77"), 2);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_USUARIO = 9901 AND ID_PROYECTO = 77"), 3);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_MENU IN (990003, 990004)"), 0);
    EXPECT_EQ(contarFilas("USU_USUARIO_MENU_PROYECTO", "ID_USUARIO = 9902"), 0);
    EXPECT_EQ(opciones_aplicacion::reparaMenu("9901", "77"), 0);
    EXPECT_EQ(opciones_aplicacion::reparaMenu("9901", "0"), 0);  // no project open: nothing to repair
    EXPECT_EQ(opciones_aplicacion::reparaMenu("9901", ""), 0);

    // The window reports a repair that added rights and stays quiet when there was none to add.
    c.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 9901 AND ID_MENU = 990001");
    G_Usuario.ID = "9901";
    G_Proyecto.ID = "77";
    NARO_FR_PARAMETROS w;
    QTest::mouseClick(w.CB_ARREGLA_MENU, Qt::LeftButton);
    QTest::mouseClick(w.CB_ARREGLA_MENU, Qt::LeftButton);
    EXPECT_EQ(mensajes::textos(), QStringList{"Se han insertado 1 items de menú en el proyecto actual."});
}

}  // namespace
