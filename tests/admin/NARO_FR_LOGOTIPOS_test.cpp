#include "admin/NARO_FR_LOGOTIPOS.h"

#include "admin/auditores.h"
#include "admin/logotipos.h"
#include "administradores_prueba.h"
#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "platform/widgets/multi_column_combo.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

namespace {

class AuditoresLogotiposVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, NIF, "
            "FECHA_INICIO, FECHA_FIN) VALUES (9301, 'AU-V', 'I', 'Eva', 'Gil', '', 'ZZ1', '2020-01-01', "
            "'2222-12-31'), (9302, 'AU-W', 'S', '', '', 'Retirada SA', 'ZZ2', '2020-01-01', '2020-12-31')");
        QImage i(30, 10, QImage::Format_RGB32);
        i.fill(Qt::magenta);
        i.save(dir.filePath("marca.bmp"), "BMP");
        QFile texto(dir.filePath("nota.txt"));
        texto.open(QIODevice::WriteOnly);
        texto.write("texto");
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_AUDITORES_LOGOTIPOS WHERE ID >= 9300");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID >= 9300");
        BaseDePrueba::TearDown();
    }
    static void elige(NARO_FR_LOGOTIPOS& v, const QString& ruta)
    {
        auto* modelo = static_cast<QFileSystemModel*>(v.ExplorerList1->model());
        v.Muestra_Carpeta(QFileInfo(ruta).absolutePath());
        v.ExplorerList1->setCurrentIndex(modelo->index(ruta));
    }
    static QStringList codigos(const NARO_FR_LOGOTIPOS& v)
    {
        QStringList r;
        for (int f = 0; f < v.CBB_AUDITOR->rows(); ++f)
            r << v.CBB_AUDITOR->cell(f, 1);
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(AuditoresLogotiposVentana, EligeAuditorYFicheroGuardaYElimina)
{
    NARO_FR_LOGOTIPOS v;
    EXPECT_EQ(v.windowTitle(), "Configuración de impresión");
    EXPECT_TRUE(v.optTrabajo->isChecked());
    EXPECT_EQ(v.CBB_AUDITOR->currentIndex(), -1);
    EXPECT_TRUE(codigos(v).contains("AU-V"));
    EXPECT_FALSE(codigos(v).contains("AU-W"));  // its validity has ended
    // Opening chooses nobody, so it says nothing about anybody's logos.
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();

    mensajes::responder(Boton::Aceptar);
    v.CBB_AUDITOR->selectByKey("9301");
    EXPECT_EQ(mensajes::textos(), QStringList({"Auditor sin logotipos asociados."}))
        << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(v.CBB_AUDITOR->columnValue(2), "Eva Gil");

    elige(v, dir.filePath("nota.txt"));
    EXPECT_FALSE(v.CB_Cargar_Logo->isEnabled());
    EXPECT_TRUE(v.LB_Ruta->text().isEmpty());
    elige(v, dir.filePath("marca.bmp"));
    EXPECT_TRUE(v.CB_Cargar_Logo->isEnabled());
    EXPECT_EQ(v.LB_Ruta->text(), dir.filePath("marca.bmp"));

    v.optGenerico->click();
    EXPECT_TRUE(v.LB_Ruta->text().isEmpty());  // a new kind asks for the file again
    v.CB_Cargar_Logo->click();
    EXPECT_FALSE(v.IMG_Logo_2->pixmap().isNull());
    EXPECT_EQ(v.LB_Ruta->text(), dir.filePath("marca.bmp"));

    mensajes::limpiar();
    mensajes::responder(Boton::Aceptar);
    v.CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Imagen asociada."}));
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9301 AND TIPO_PLANTILLA = 2 AND FORMATO = 'bmp'"), 1);

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v.CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::mostrados().value(0).porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9301"), 1);
    mensajes::responder(Boton::Si);
    v.CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9301"), 0);
    EXPECT_TRUE(v.IMG_Logo_2->pixmap().isNull());
}

TEST_F(AuditoresLogotiposVentana, FicheroNoSoportadoNoSeGuarda)
{
    QFile wmf(dir.filePath("dibujo.wmf"));
    wmf.open(QIODevice::WriteOnly);
    wmf.write("no legible aqui");
    wmf.close();
    NARO_FR_LOGOTIPOS v;
    v.CBB_AUDITOR->selectByKey("9301");
    mensajes::limpiar();
    elige(v, wmf.fileName());
    EXPECT_TRUE(v.CB_Cargar_Logo->isEnabled());
    mensajes::responder(Boton::Aceptar);
    v.CB_Cargar_Logo->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Imagen no soportada por la aplicación: WMF"}));
    mensajes::limpiar();
    mensajes::responder(Boton::Aceptar);
    v.CB_GUARDAR->click();  // nothing was previewed: the path is gone
    EXPECT_EQ(mensajes::textos(), QStringList({"Debe seleccionar un fichero de imagen."}));
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9301"), 0);
}

// A picture picked and not stored is unsaved work: Salir, the close box, the main window's request and
// choosing another auditor ask first, and No (the default) keeps the picture and the auditor. Once stored,
// closing asks nothing.
TEST_F(AuditoresLogotiposVentana, ImagenElegidaSinGuardarPreguntaAlSalir)
{
    con().ejecuta(
        "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, NOMBRE, APELLIDOS, RAZON_SOCIAL, NIF, FECHA_INICIO, "
        "FECHA_FIN) VALUES (9303, 'AU-X', 'I', 'Ana', 'Paz', '', 'ZZ3', '2020-01-01', '2222-12-31')");
    NARO_FR_LOGOTIPOS v;
    v.show();
    mensajes::responder(Boton::Aceptar);
    v.CBB_AUDITOR->selectByKey("9301");
    elige(v, dir.filePath("marca.bmp"));
    v.CB_Cargar_Logo->click();
    ASSERT_FALSE(v.IMG_Logo_1->pixmap().isNull());

    const std::function<void()> salidas[] = {
        [&] { v.CB_SALIR->click(); },
        [&] { v.close(); },
        [&] { v.Cerrar_Ventana_Pregunta(); },
        [&] { v.CBB_AUDITOR->selectByKey("9303"); },
    };
    for (const auto& sal : salidas) {
        mensajes::limpiar();
        sal();
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].texto, kPreguntaCerrarSinGrabar);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(v.CBB_AUDITOR->columnValue(0), "9301");
        EXPECT_FALSE(v.IMG_Logo_1->pixmap().isNull());
        EXPECT_EQ(v.LB_Ruta->text(), dir.filePath("marca.bmp"));
    }
    mensajes::limpiar();
    mensajes::responder(Boton::Aceptar);
    v.CB_GUARDAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList({"Imagen asociada."}));
    mensajes::limpiar();
    EXPECT_TRUE(v.close());
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(AuditoresLogotiposVentana, AuditorRetiradoSaleDelCombo)
{
    auditores::darDeBaja(con(), 9301, QDate::currentDate());
    NARO_FR_LOGOTIPOS v;
    EXPECT_FALSE(codigos(v).contains("AU-V"));
}

TEST_F(AuditoresLogotiposVentana, ElLogoSeMueveConElBotonIzquierdo)
{
    NARO_FR_LOGOTIPOS v;
    v.show();
    auto arrastra = [](QLabel* logo, Qt::MouseButtons botones) {
        QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(5, 5), logo->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          botones, Qt::NoModifier);
        QApplication::sendEvent(logo, &pulsa);
        QMouseEvent mueve(QEvent::MouseMove, QPointF(25, 15), logo->mapToGlobal(QPointF(25, 15)), Qt::NoButton, botones,
                          Qt::NoModifier);
        QApplication::sendEvent(logo, &mueve);
    };
    const QPoint antes1 = v.IMG_Logo_1->pos();
    arrastra(v.IMG_Logo_1, Qt::LeftButton);
    EXPECT_EQ(v.IMG_Logo_1->pos(), antes1 + QPoint(20, 10));
    arrastra(v.IMG_Logo_1, Qt::LeftButton | Qt::RightButton);  // the left button alone moves it
    EXPECT_EQ(v.IMG_Logo_1->pos(), antes1 + QPoint(20, 10));
    const QPoint antes2 = v.IMG_Logo_2->pos();
    arrastra(v.IMG_Logo_2, Qt::LeftButton);  // the list page's logo stays where it is
    EXPECT_EQ(v.IMG_Logo_2->pos(), antes2);
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID >= 9300"), 0);
}

}  // namespace

namespace {

// With no auditor chosen, storing or deleting a logo says so first and writes nothing: no question
// about deleting, no logo that belongs to nobody.
TEST_F(AuditoresLogotiposVentana, SinAuditorLoDiceAntesQueNada)
{
    NARO_FR_LOGOTIPOS v;
    ASSERT_EQ(v.CBB_AUDITOR->currentIndex(), -1);
    elige(v, dir.filePath("marca.bmp"));
    v.CB_Cargar_Logo->click();
    ASSERT_FALSE(v.LB_Ruta->text().isEmpty());
    for (QPushButton* b : {v.CB_GUARDAR, v.CB_ELIMINAR}) {
        SCOPED_TRACE(b->objectName().toStdString());
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        b->click();
        EXPECT_EQ(mensajes::textos(), QStringList({"Debe seleccionar un auditor."}));
    }
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 0"), 0);
}

// Two administrators, each on his own account: Eva stores the generic logo of the auditor Ana's window shows
// after it read his logos; Ana's save of another picture for it is refused naming Eva, and Eva's stays.
TEST_F(AuditoresLogotiposVentana, LogoGrabadoPorOtroSeRechazaNombrandolo)
{
    Conexion ana = administradores_prueba::alta(907, "PRULANA", "Ana");
    Conexion eva = administradores_prueba::alta(908, "PRULEVA", "Eva");
    const administradores_prueba::EnSesion comoAna(ana, 907, 908);
    NARO_FR_LOGOTIPOS v;
    mensajes::responder(Boton::Aceptar);  // "Auditor sin logotipos asociados."
    v.CBB_AUDITOR->selectByKey("9301");
    QImage otra(12, 12, QImage::Format_RGB32);
    otra.fill(Qt::cyan);
    otra.save(dir.filePath("otra.bmp"), "BMP");
    ASSERT_EQ(logotipos::guardar(eva, 9301, 2, dir.filePath("otra.bmp"), QByteArray()),
              logotipos::Resultado::Guardado);

    v.optGenerico->click();
    elige(v, dir.filePath("marca.bmp"));
    v.CB_Cargar_Logo->click();
    mensajes::limpiar();
    v.CB_GUARDAR->click();
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().first().startsWith("El usuario Eva Prueba (PRULEVA) ha grabado cambios en este logotipo"))
        << mensajes::textos().first().toStdString();
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9301 AND TIPO_PLANTILLA = 2 AND LENGTH(LOGOTIPO) = " +
                                                         QString::number(QFile(dir.filePath("otra.bmp")).size())),
              1);
    EXPECT_EQ(v.LB_Ruta->text(), dir.filePath("marca.bmp"));
}

}  // namespace
