#include "core/ui/captura.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

class CapturaPorCorreo : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        exportacion_ = G_Path_Exportacion;
        G_Path_Exportacion = tmp_.path() + "/";
        ventana_.setText("Balance de sumas y saldos");
        ventana_.resize(300, 120);
    }
    void TearDown() override
    {
        G_Path_Exportacion = exportacion_;
        captura::ponProgramaCorreo({});
        mensajes::limpiar();
    }
    QTemporaryDir tmp_;
    QString exportacion_;
    QLabel ventana_;
};

TEST(Captura, NombreDelFicheroPorMinuto)
{
    struct Caso {
        QDateTime momento;
        const char* nombre;
    };
    const Caso casos[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "CAP_311226_2359.png"},
        {QDateTime(QDate(2026, 12, 10), QTime(7, 15, 0)), "CAP_101226_0715.png"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 30)), "CAP_010127_0000.png"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(captura::nombreFichero(c.momento), c.nombre);
}

TEST_F(CapturaPorCorreo, SinProgramaDeCorreoSeAvisaConElFichero)
{
    captura::ponProgramaCorreo("");
    OutLook_Captura(" ", &ventana_);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    const mensajes::Mensaje& m = mensajes::mostrados()[0];
    EXPECT_EQ(m.titulo, TITULO_VELMO);
    EXPECT_EQ(m.icono, Icono::Informacion);
    EXPECT_EQ(m.botones, Boton::Aceptar);
    const QString fichero = m.texto.section("\r\n\r\n", 2);
    EXPECT_EQ(m.texto, captura::avisoSinCorreo(fichero));
    EXPECT_TRUE(fichero.startsWith(tmp_.path() + "/CAP_")) << fichero.toStdString();
    QImage imagen(fichero);
    ASSERT_FALSE(imagen.isNull());
    EXPECT_EQ(imagen.size(), ventana_.size() * ventana_.devicePixelRatio());
}

TEST_F(CapturaPorCorreo, ElProgramaDeCorreoRecibeElMensaje)
{
    // A stand-in for xdg-email that writes down its arguments, one per line.
    const QString guion = tmp_.filePath("correo.sh");
    const QString anotado = tmp_.filePath("argumentos.txt");
    QFile f(guion);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(anotado).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    captura::ponProgramaCorreo(guion);

    OutLook_Captura("auditor@example.com", &ventana_);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(anotado); }, 120000)) << "the mail program was not run";
    QFile leido(anotado);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(leido.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 9);
    EXPECT_EQ(args.mid(0, 5),
              (QStringList{"--subject", "Asunto del mensaje", "--body", "Cuerpo del mensaje", "--attach"}));
    EXPECT_TRUE(QFile::exists(args[5]));
    EXPECT_EQ(args.mid(6), (QStringList{"--cc", "auditor@example.com", "auditor@example.com"}));
}

// xdg-email ends with 3 on a desktop with no mail program, having shown nothing: the user is told where the
// capture is, once; a program that cannot run at all says the same at once.
TEST_F(CapturaPorCorreo, ProgramaDeCorreoQueFallaAvisaConElFichero)
{
    const QString guion = tmp_.filePath("sin_correo.sh");
    QFile f(guion);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho 'xdg-email: no method available for opening mailto:' >&2\nexit 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString noEjecutable = tmp_.filePath("no_ejecutable.sh");
    QFile n(noEjecutable);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.close();
    for (const QString& programa : {guion, noEjecutable}) {
        SCOPED_TRACE(programa.toStdString());
        mensajes::limpiar();
        captura::ponProgramaCorreo(programa);
        OutLook_Captura(" ", &ventana_);
        ASSERT_TRUE(QTest::qWaitFor([] { return !mensajes::mostrados().isEmpty(); }, 120000))
            << "the user was told nothing";
        QCoreApplication::processEvents();
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        const mensajes::Mensaje& m = mensajes::mostrados()[0];
        EXPECT_EQ(m.icono, Icono::Informacion);
        const QString fichero = m.texto.section("\r\n\r\n", 2);
        EXPECT_EQ(m.texto, captura::avisoSinCorreo(fichero));
        EXPECT_TRUE(fichero.startsWith(tmp_.path() + "/CAP_")) << fichero.toStdString();
        EXPECT_TRUE(QFile::exists(fichero));
    }
}

TEST_F(CapturaPorCorreo, CarpetaQueNoExisteVaAlManejador)
{
    G_Path_Exportacion = tmp_.filePath("no/existe") + "/";
    captura::ponProgramaCorreo("");
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    OutLook_Captura(" ", &ventana_);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().first().contains("Proceso : Captura_Screen"));
    for (const QString& t : mensajes::textos())  // no notice naming a file that was never written
        EXPECT_FALSE(t.startsWith("Debe instalar"));
}

}  // namespace
