#include "core/procesos.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ProcesosExternos : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        G_Ventanas_DOS.RemoveAll();
    }
    void TearDown() override
    {
        G_Ventanas_DOS.RemoveAll();  // a program still running is killed with its last record
        mensajes::limpiar();
    }
    static QString lee(const QString& ruta)
    {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(ProcesosExternos, ProgramaQueFallaSeInforma)
{
    VentanaDOS r = Lanzar_SHELL("/bin/false", {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->KEY, "1");
    int segundos = 1;
    EXPECT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    EXPECT_EQ(G_Ventanas_DOS.Count(), 0);
    EXPECT_TRUE(r->Terminado());
    EXPECT_FALSE(r->Correcto());
    EXPECT_EQ(r->Codigo_Salida(), 1);
    EXPECT_EQ(r->Descripcion_Fallo(), "/bin/false terminó con el código 1.");

    VentanaDOS bien = Lanzar_SHELL("/bin/true", {});
    EXPECT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    EXPECT_TRUE(bien->Correcto());
    EXPECT_EQ(bien->Descripcion_Fallo(), "");
}

TEST_F(ProcesosExternos, ElErrorDelProgramaAcompanaAlFallo)
{
    VentanaDOS r = Lanzar_SHELL("/usr/bin/cat", {"/no/existe/fichero"});
    int segundos = 1;
    ASSERT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    EXPECT_FALSE(r->Correcto());
    EXPECT_TRUE(r->Descripcion_Fallo().contains("/no/existe/fichero")) << r->Descripcion_Fallo().toStdString();
}

TEST_F(ProcesosExternos, LosArgumentosLleganSinCambios)
{
    const QStringList argumentos = {"uno dos", "\"comillas dobles\"", "'simples'", "$HOME; rm -rf x", "*", "a\\b", "",
                                    "  ",      "línea\nsegunda",      "`date`"};
    QTemporaryDir tmp;
    OrdenDOS orden{"/usr/bin/printf", QStringList{"[%s]\\n"} + argumentos, {}, tmp.filePath("salida.txt")};
    VentanaDOS r = Lanzar_SHELL(orden);
    int segundos = 1;
    ASSERT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    ASSERT_TRUE(r->Correcto()) << r->Descripcion_Fallo().toStdString();
    QString esperado;
    for (const QString& a : argumentos)
        esperado += "[" + a + "]\n";
    EXPECT_EQ(lee(tmp.filePath("salida.txt")), esperado);

    // A file name with blanks and quotes is one argument: touch makes exactly that file.
    const QString nombre = tmp.filePath("informe \"final\" de 'cierre'.txt");
    VentanaDOS t = Lanzar_SHELL("/usr/bin/touch", {nombre});
    ASSERT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    EXPECT_TRUE(t->Correcto());
    EXPECT_TRUE(QFile::exists(nombre));
    EXPECT_EQ(t->Cadena_Shell, "/usr/bin/touch '" + QString(nombre).replace("'", "'\\''") + "'");
}

TEST_F(ProcesosExternos, EntradaYSalidaDeFichero)
{
    QTemporaryDir tmp;
    QFile e(tmp.filePath("entrada.sql"));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("select 1;\nselect 'ñ';\n");
    e.close();
    VentanaDOS r = Lanzar_SHELL(OrdenDOS{"/usr/bin/cat", {}, e.fileName(), tmp.filePath("copia.sql")});
    int segundos = 1;
    ASSERT_TRUE(Espera_Ventanas_DOS(nullptr, segundos));
    EXPECT_TRUE(r->Correcto());
    EXPECT_EQ(lee(tmp.filePath("copia.sql")), "select 1;\nselect 'ñ';\n");
}

TEST_F(ProcesosExternos, ProgramaInexistenteVaAlManejador)
{
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    VentanaDOS r = Lanzar_SHELL("/no/existe/programa", {"x"});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Terminado());
    EXPECT_FALSE(r->Correcto());  // never a success
    EXPECT_TRUE(r->Descripcion_Fallo().startsWith("No se puede ejecutar /no/existe/programa"));
    EXPECT_EQ(G_Ventanas_DOS.Count(), 0);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().first().contains("Proceso : Lanzar_SHELL"));

    mensajes::responder(Boton::Abortar);
    EXPECT_THROW(Lanzar_SHELL("/no/existe/programa", {}), Abortar);
}

TEST_F(ProcesosExternos, ClavesDeLaListaYEsperaDeVarios)
{
    VentanaDOS a = Lanzar_SHELL("/usr/bin/sleep", {"0.2"}, QVariant(7));
    VentanaDOS b = Lanzar_SHELL("/usr/bin/sleep", {"0.1"});
    EXPECT_EQ(a->KEY, "1");
    EXPECT_EQ(b->KEY, "2");
    ASSERT_EQ(G_Ventanas_DOS.Count(), 2);
    EXPECT_EQ(G_Ventanas_DOS.Item(" " + QString::number(a->hWnd)), a);
    EXPECT_EQ(G_Ventanas_DOS.Item(2), b);
    EXPECT_EQ(a->Datos.toInt(), 7);
    EXPECT_THROW(G_Ventanas_DOS.Add(a, " " + QString::number(a->hWnd)), ErrorEjecucion);
    EXPECT_THROW(G_Ventanas_DOS.Item(3), ErrorEjecucion);

    bool atendido = false;  // window events are served while the wait goes on
    QTimer::singleShot(20, [&] { atendido = true; });
    QStringList anotado;
    int segundos = 1;
    EXPECT_TRUE(Espera_Ventanas_DOS([&](const QString& t) { anotado << t; }, segundos));
    EXPECT_TRUE(atendido);
    EXPECT_EQ(anotado, QStringList{"Envios comprobados "});
    EXPECT_TRUE(a->Correcto());
    EXPECT_TRUE(b->Correcto());
}

TEST_F(ProcesosExternos, EsperaQueSeRindeYListaVacia)
{
    QStringList anotado;
    int segundos = 1;
    EXPECT_TRUE(Espera_Ventanas_DOS([&](const QString& t) { anotado << t; }, segundos));  // nothing to wait for
    EXPECT_EQ(anotado.size(), 1);

    VentanaDOS largo = Lanzar_SHELL("/usr/bin/sleep", {"30"});
    segundos = 0;  // 200 checks without waiting between them
    EXPECT_FALSE(Espera_Ventanas_DOS([&](const QString& t) { anotado << t; }, segundos));
    EXPECT_EQ(anotado.size(), 2);  // told even when it gave up
    EXPECT_EQ(G_Ventanas_DOS.Count(), 1);
    EXPECT_TRUE(largo->Activo());
    EXPECT_FALSE(largo->Correcto());
}

TEST_F(ProcesosExternos, SinRegistroNoSeEsperaPeroSigueVivo)
{
    QTemporaryDir tmp;
    const QString marca = tmp.filePath("hecho");
    VentanaDOS r = Lanzar_SHELL("/usr/bin/touch", {marca}, {}, false);
    EXPECT_EQ(G_Ventanas_DOS.Count(), 0);
    EXPECT_EQ(r->KEY, "");
    r.reset();  // the caller drops it: the program still runs to its end
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marca); }, 120000));
}

}  // namespace
