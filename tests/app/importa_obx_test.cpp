// The import from the outside program OBX as a user reaches it: a project made as the project window
// makes one (with the shipped plan and folders), the main window's list of accounting windows, the
// outside database chosen, a client-year picked, its balance and its papers imported; then the project's
// journal and its documents hold them.
#include "support/db/base_prueba.h"

#include "imports/obx_fixture.h"

#include "app/administrador_prueba.h"
#include "app/proyecto_guardado.h"
#include "core/access.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "imports/NARO_FR_IMPORTA_OBX.h"
#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "projects/proyectos.h"
#include "startup/login.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

void registrarVentanasDeLasAreas();

namespace {

class ImportaObxDesdeElMenu : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanasDeLasAreas();
        ASSERT_TRUE(entraComoAdministrador());
    }
    void TearDown() override
    {
        cierraVentanas(menu_);
        G_BD_Local.reset();
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = 1");
        for (const char* t : {"USU_USUARIO_MENU_PROYECTO", "PRO_DOCUMENTOS_CARPETAS", "PRO_DOCUMENTOS_FICHEROS",
                              "PRO_FICHEROS", "PRO_IMPORT_EXPORT", "PRO_CON_DATOS_ASIENTOS",
                              "PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_GRUPOS"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID_PROYECTO IN (SELECT ID FROM USU_PROYECTOS WHERE "
                                         "CODIGO = 'OBX-MENU')")
                              .arg(QLatin1String(t)));
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE CODIGO = 'OBX-MENU'");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID = 9802");
        con().ejecuta("DELETE FROM USU_CLIENTES WHERE ID = 9802");
        G_Usuario = {};
        Limpia_Variable_G_Proyecto();
        mensajes::limpiar();
        BaseDePrueba::TearDown();
    }
    int creaProyecto()
    {
        return guardaProyecto(con(), {9802, QStringLiteral("CLI-O"), QStringLiteral("Alfa"), QStringLiteral("SA"),
                                      QStringLiteral("ALFA SA"), QStringLiteral("AUD-O"), QStringLiteral("OBX-MENU"),
                                      QStringLiteral("Auditoría Alfa 2002"), 2002, QStringLiteral("PGC2007")});
    }
    static QStringList filas(const QString& sql, int proyecto)
    {
        QStringList r;
        Recordset rs = con().consulta(sql, {proyecto});
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i)
                c << rs.Fields(i).toString();
            r << c.join('|');
        }
        return r;
    }
    std::unique_ptr<NARO_FR_MENU> menu_;
};

TEST_F(ImportaObxDesdeElMenu, BalanceYPapelesDeUnCliente)
{
    const int proyecto = creaProyecto();
    ASSERT_GT(proyecto, 0) << mensajes::textos().join(" | ").toStdString();
    QTemporaryDir dir;
    const QString base = dir.filePath("OBXSRVDB.mdb");
    obx_prueba::escribeBase(base, false, "235", "300",
                            {{"235", 2002, "A", 1, "balance.xls", "Balance de situación"},
                             {"235", 2002, "B", 2, "memoria.doc", "Memoria"}});
    obx_prueba::escribeFichero(dir.filePath("Cli235Aud2002/balance.xls"), "hoja");
    obx_prueba::escribeFichero(dir.filePath("Cli235Aud2002/memoria.doc"), "memoria");

    mensajes::limpiar();
    menu_ = std::make_unique<NARO_FR_MENU>();
    menu_->resize(1366, 768);
    menu_->abrirExterno = [](const QUrl&) { return false; };
    menu_->MDIForm_Load();
    menu_->show();
    ASSERT_EQ(G_Proyecto.ID, QString::number(proyecto));

    QMenu* numeros = menu_->BN_NUMEROS->menu();
    ASSERT_NE(numeros, nullptr);
    emit numeros->aboutToShow();
    QAction* importador = nullptr;
    for (QAction* a : numeros->actions())
        if (a->text() == QLatin1String("Importador OBX"))
            importador = a;
    ASSERT_NE(importador, nullptr);
    ASSERT_TRUE(importador->isEnabled());
    importador->trigger();
    NARO_FR_IMPORTA_OBX* v = nullptr;
    for (QWidget* w : WindowRegistry::instance().loadedWindows())
        if (auto* i = qobject_cast<NARO_FR_IMPORTA_OBX*>(w))
            v = i;
    ASSERT_NE(v, nullptr) << mensajes::textos().join(" | ").toStdString();
    ASSERT_TRUE(v->isVisible());

    mensajes::responderFichero(base);
    v->CB_FICHERO->click();
    ASSERT_EQ(v->GRID_CLIENTES->rows(), 4) << mensajes::textos().join(" | ").toStdString();
    v->GRID_CLIENTES->setCurrentCell(1, 0);
    for (int i = 0; i < 3; ++i)
        mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    QStringList proceso;
    for (int r = 1; r < v->GRID_PROCESO->rows(); ++r)
        proceso << v->GRID_PROCESO->text(r, 0) + " " + v->GRID_PROCESO->text(r, 1) + " " + v->GRID_PROCESO->text(r, 2);
    ASSERT_FALSE(mensajes::textos().isEmpty()) << proceso.join("\n").toStdString();
    EXPECT_EQ(mensajes::textos().last(), "Datos importados correctamente.\nSe han importado :3 registros")
        << proceso.join("\n").toStdString();
    EXPECT_EQ(filas("SELECT CUENTA, IMPORTE_DEBE, IMPORTE_HABER FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND "
                    "AGNO = 2002 AND VERSION = 1 ORDER BY CUENTA",
                    proyecto),
              (QStringList{"43000|125.40|0.00", "43001|74.60|0.00", "57200|0.00|200.00"}));
    // The new project's empty version 1 of 2002 is replaced by the imported one, which is the year's operative.
    EXPECT_EQ(filas("SELECT AGNO, VERSION, OPERATIVA, REGISTROS FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND "
                    "TIPO = 'DIARIO' AND AGNO = 2002 ORDER BY VERSION",
                    proyecto),
              (QStringList{"2002|1|1|7", "2002|2|0|0"}));

    mensajes::limpiar();
    v->OP_DOCUMENTOS->click();
    ASSERT_EQ(v->GRID_PROCESO->rows(), 3) << mensajes::textos().join(" | ").toStdString();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(), "Importacion terminada correctamente")
        << mensajes::textos().join(" | ").toStdString();
    EXPECT_EQ(
        filas("SELECT D.REFERENCIA, D.NOMBRE, C.NOMBRE FROM PRO_DOCUMENTOS_FICHEROS D JOIN PRO_DOCUMENTOS_CARPETAS C "
              "ON C.ID_PROYECTO = D.ID_PROYECTO AND C.ID = D.CARPETA WHERE D.ID_PROYECTO = ? AND D.REFERENCIA IN "
              "('A1', 'B2') ORDER BY D.REFERENCIA",
              proyecto),
        (QStringList{"A1|balance.xls|SIN CLASIFICAR", "B2|memoria.doc|SIN CLASIFICAR"}));
    v->CB_CANCELAR->click();
    EXPECT_FALSE(G_BD_Local);
}

}  // namespace
