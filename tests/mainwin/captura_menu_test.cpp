// The main window as a person sees it, saved next to the test binary (build folder, never committed)
// for a look: the installation's administrator with a project open. Run it under a real X server with
// QT_QPA_PLATFORM=xcb xvfb-run to see the platform's own rendering; offscreen draws the same widgets.
#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"

#include <QPushButton>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace {

class CapturaMenu : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        borrar();
        Conexion& o = con();
        o.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, NIF, CATEGORIA,"
            " ESTADO, PERFIL, FECHA_INICIO, FECHA_FIN) VALUES"
            " (950, 'MARTA', 'MARTA', 'GIL', 'SANZ', 'MGS', '0', 7, 1, 2, '2024-01-01', '2222-12-31')");
        o.ejecuta(
            "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR)"
            " SELECT 950, CODIGO_MENU, 'S' FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = 2");
        o.ejecuta(
            "INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, RAZON_SOCIAL) VALUES"
            " (9501, 'CN001', 'S', 'Construcciones del Norte, S.A.'), (9502, 'HM002', 'S', 'Hoteles del Mar, S.L.')");
        o.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, FECHA_CIERRE, CLIENTE, SOCIO, GERENTE, JEFE_EQUIPO)"
            " VALUES (9501, 'CN-2025', 'Auditoría de cuentas anuales 2025', '2025-12-31', 9501, 950, 950, 950),"
            " (9502, 'HM-2025', 'Revisión limitada 2025', '2025-06-30', 9502, 950, 950, 950)");
        o.ejecuta(
            "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES"
            " (950, 9501, 1), (950, 9501, 5), (950, 9502, 1)");
        o.ejecuta("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NIVEL, NOMBRE) VALUES (1, 9501, 1, 'A')");
        o.ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, ASIGNADA_A) VALUES (9501, 'TAR_1', '950')");
        G_Usuario = {};
        G_Usuario.ID = "950";
        G_Usuario.CODIGO = "MARTA";
        G_Usuario.Descripcion_Perfil = "ADMINISTRADOR";
        G_Conexion_Actual = "Servidor central";
        G_Direccion_Servidor = "velmo-central";
        Limpia_Variable_G_Proyecto();
    }
    void TearDown() override
    {
        borrar();
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }
    static void borrar()
    {
        Conexion& o = con();
        o.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = 950");
        o.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = 950");
        o.ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 950");
        o.ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 950");
        o.ejecuta("DELETE FROM USU_CLIENTES WHERE ID IN (9501, 9502)");
        o.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID IN (9501, 9502)");
        o.ejecuta("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = 9501");
        o.ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = 9501");
    }
};

TEST_F(CapturaMenu, VentanaPrincipalConProyectoAbierto)
{
    NARO_FR_MENU w;
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(G_Proyecto.ID, "9501");
    EXPECT_EQ(w.CB_CLIENTE->text(), "Construcciones del Norte, S.A.");
    EXPECT_EQ(w.CB_BBDD->text(), "velmo-central");
    w.CB_MENU_Click(1);
    w.Arbol_Menu[1]->expandAll();
    // The notice the login puts in the bar when updates are pending.
    auto* aviso = w.findChild<QLabel*>("LB_MENSAJE_SISTEMA");
    ASSERT_NE(aviso, nullptr);
    aviso->setText("Tiene actualizaciones de aplicacion pendientes de realizar.");
    aviso->setVisible(true);
    (void)QTest::qWaitFor([&] { return aviso->isVisible() && aviso->width() > 0; }, 5000);
    QApplication::processEvents();  // the layout that makes room for the notice

    const QString ruta = QDir(QCoreApplication::applicationDirPath()).filePath("NARO_FR_MENU.png");
    ASSERT_TRUE(w.grab().save(ruta, "PNG")) << ruta.toStdString();
    w.hide();
}

// Every entry of every shipped menu, and the project's folders, read whole in the panel at the frame's
// default size: the panel widens to the longest instead of ending it in "...".
TEST_F(CapturaMenu, EntradasDelMenuSeLeenEnteras)
{
    con().ejecuta("UPDATE PRO_DOCUMENTOS_CARPETAS SET NOMBRE = ? WHERE ID_PROYECTO = 9501",
                  {QStringLiteral("ACEPTACIÓN DEL ENCARGO Y CARTA DE ENCARGO DEL AUDITOR")});
    NARO_FR_MENU w;
    w.resize(1366, 768);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int vistas = 0;
    for (int tipo = 0; tipo < w.CBB_TIPOS_MENU->rows(); ++tipo) {
        w.CBB_TIPOS_MENU->setCurrentIndex(tipo);
        w.Carga_Menu_Tipo();
        for (int i = 1; i <= w.Num_Menus_Nivel_1; ++i) {
            w.CB_MENU_Click(i);
            Tree* arbol = w.Arbol_Menu[i];
            arbol->expandAll();
            QApplication::processEvents();
            const QFontMetrics fm(arbol->font());
            for (QTreeWidgetItemIterator it(arbol); *it; ++it) {
                const QString texto = (*it)->text(0);
                SCOPED_TRACE(texto.toStdString());
                const QRect sitio = arbol->visualItemRect(*it);
                const int ancho = sitio.width() - 8 - ((*it)->icon(0).isNull() ? 0 : arbol->iconSize().width() + 4);
                const QRect necesita = fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, texto);
                EXPECT_LE(necesita.width(), ancho);
                EXPECT_LE(sitio.right(), arbol->viewport()->width());
                EXPECT_LE(necesita.height(), sitio.height());
                ++vistas;
            }
        }
    }
    EXPECT_GT(vistas, 0);
    w.hide();
}

}  // namespace
