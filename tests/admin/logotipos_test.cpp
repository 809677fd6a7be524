#include "admin/logotipos.h"

#include "admin/NARO_FR_CLIENTES.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "salida_pdf.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The smallest GIF there is: one white pixel (Qt writes no GIF, so the fixture is its bytes).
const QByteArray kGif =
    QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

TEST(AuditoresLogotiposFicheros, ExtensionYFormato)
{
    struct Caso {
        const char* ruta;
        const char* extension;
        bool aceptada;
        const char* formato;
    };
    const Caso casos[] = {{"/datos/logo.jpg", "JPG", true, "jpg"},    {"/datos/LOGO.Jpg", "JPG", true, "Jpg"},
                          {"/datos/logo.Bmp", "BMP", true, "Bmp"},    {"/datos/logo.dlib", "DLIB", true, "lib"},
                          {"/datos/logo.jpeg", "JPEG", false, "peg"}, {"/datos/logo.png", "PNG", false, "png"},
                          {"/da.tos/logo", "TOS/LOGO", false, "ogo"}, {"sinpunto", "SINPUNTO", false, "nto"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(logotipos::extension(c.ruta), c.extension);
        EXPECT_EQ(logotipos::aceptada(c.ruta), c.aceptada);
        EXPECT_EQ(logotipos::formato(c.ruta), c.formato);
    }
    EXPECT_EQ(logotipos::nombreCombo("Ana", "Ruiz", "  "), "Ana Ruiz");
    EXPECT_EQ(logotipos::nombreCombo(" Ana ", "Ruiz", " Ruiz SL "), "Ruiz SL");
}

class AuditoresLogotiposBase : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO, RAZON_SOCIAL, NIF) VALUES (9201, 'AU-L', 'S', "
            "'Logos SL', 'BL1'), (9202, 'AU-M', 'S', 'Marcas SL', 'BL2')");
    }
    void TearDown() override
    {
        con().ejecuta("DELETE FROM USU_AUDITORES_LOGOTIPOS WHERE ID >= 9200");
        con().ejecuta("DELETE FROM USU_AUDITORES WHERE ID >= 9200");
        BaseDePrueba::TearDown();
    }
    QString fichero(const QString& nombre, const QByteArray& bytes)
    {
        QFile f(dir.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QString imagen(const QString& nombre, const char* formato, QColor color)
    {
        QImage i(40, 20, QImage::Format_RGB32);
        i.fill(color);
        const QString ruta = dir.filePath(nombre);
        i.save(ruta, formato);
        return ruta;
    }
    static QByteArray bytesDe(const QString& ruta)
    {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(AuditoresLogotiposBase, GuardaSustituyeYEliminaPorAuditorYTipo)
{
    const QString bmp = imagen("logo.Bmp", "BMP", Qt::red);
    const QString jpg = imagen("logo.jpg", "JPG", Qt::blue);
    const QString gif = fichero("logo.GIF", kGif);
    using logotipos::Resultado;
    EXPECT_EQ(logotipos::guardar(con(), 9201, 1, bmp), Resultado::Guardado);
    EXPECT_EQ(logotipos::guardar(con(), 9201, 2, gif), Resultado::Guardado);
    EXPECT_EQ(logotipos::guardar(con(), 9202, 1, jpg), Resultado::Guardado);
    auto logos = logotipos::cargar(con(), 9201);
    ASSERT_EQ(logos.size(), 2);
    EXPECT_EQ(logos[1].formato, "Bmp");
    EXPECT_EQ(logos[1].bytes, bytesDe(bmp));
    EXPECT_EQ(logos[2].formato, "GIF");
    EXPECT_EQ(logos[2].bytes, kGif);

    EXPECT_EQ(logotipos::guardar(con(), 9201, 1, jpg), Resultado::Guardado);  // replaces, one row per kind
    logos = logotipos::cargar(con(), 9201);
    EXPECT_EQ(logos.size(), 2);
    EXPECT_EQ(logos[1].formato, "jpg");
    EXPECT_EQ(logos[1].bytes, bytesDe(jpg));

    EXPECT_EQ(logotipos::eliminar(con(), 9201, 1), 1);
    EXPECT_EQ(logotipos::eliminar(con(), 9201, 3), 0);
    EXPECT_EQ(logotipos::cargar(con(), 9201).keys(), QList<int>({2}));
    EXPECT_EQ(logotipos::cargar(con(), 9202).size(), 1);  // another auditor's logos stay
}

TEST_F(AuditoresLogotiposBase, FicheroIlegibleONoSoportadoNoGuardaNada)
{
    struct Caso {
        QString ruta;
        logotipos::Resultado resultado;
    };
    const Caso casos[] = {{dir.filePath("no_existe.bmp"), logotipos::Resultado::NoLegible},
                          {fichero("vacio.gif", {}), logotipos::Resultado::NoLegible},
                          {fichero("texto.jpg", "esto no es una imagen"), logotipos::Resultado::NoSoportado},
                          {fichero("dibujo.wmf", kGif), logotipos::Resultado::NoSoportado},
                          {QString(), logotipos::Resultado::NoSoportado}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        EXPECT_EQ(logotipos::guardar(con(), 9201, 1, c.ruta), c.resultado);
    }
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9201"), 0);
}

TEST_F(AuditoresLogotiposBase, ListadoDelProyectoLlevaElLogoDeSuAuditor)
{
    ASSERT_EQ(logotipos::guardar(con(), 9201, 2, imagen("cabecera.bmp", "BMP", Qt::darkGreen)),
              logotipos::Resultado::Guardado);
    G_Usuario.ID = "1";
    G_Parametros_Menu.clear();
    const int auditorAntes = G_Proyecto.AUDITOR;
    G_Proyecto.AUDITOR = 9201;
    SalidaPdf salida(dir.filePath("listado.pdf"));
    {
        NARO_FR_CLIENTES v;
        v.CB_IMPRIMIR->click();
    }
    G_Proyecto.AUDITOR = auditorAntes;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(salida.imagenes().size(), 1) << salida.imagenes().join('\n').toStdString();
}

}  // namespace
