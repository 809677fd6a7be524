#include "sesion_hoja.h"

#include "core/configuracion.h"
#include "core/documentos_abiertos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL.h"
#include "documents/NARO_FR_ABRIR_EXCEL_OLE.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

// Runs events until `hecho` holds (or two minutes pass, a failure); the file watcher and the stand-in program
// answer asynchronously.
bool esperaHastaOle(const std::function<bool()>& hecho)
{
    QElapsedTimer t;
    t.start();
    while (!hecho()) {
        if (t.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QByteArray leeOle(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stored working paper: a real workbook, as only documents of their kind go to the desktop's program.
const QByteArray& libroGuardado()
{
    static const QByteArray bytes = [] {
        spreadsheet::Workbook l;
        l.setText(0, spreadsheet::CellRef{0, 0}, "libro guardado");
        QTemporaryDir dir;
        spreadsheet::saveWorkbook(l, dir.filePath("libro.xlsx"));
        return leeOle(dir.filePath("libro.xlsx"));
    }();
    return bytes;
}

// The desktop's spreadsheet program is a stand-in script that notes each path it is given.
class VentanaHojaExterna : public SesionHoja {
protected:
    QString ruta;
    QString registro;
    void SetUp() override
    {
        SesionHoja::SetUp();
        ruta = carpeta.filePath("PAPEL.XLSX");
        registro = carpeta.filePath("programa.log");
        const QString programa = carpeta.filePath("programa.sh");
        QFile p(programa);
        p.open(QIODevice::WriteOnly);
        p.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(registro).toUtf8());
        p.close();
        p.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("VELMO_PROGRAMA_HOJAS", programa.toUtf8());
        con().ejecuta("INSERT INTO PRO_FICHEROS (ID_PROYECTO, ID, NOMBRE, FICHERO) VALUES (7, 57, 'PAPEL.XLSX', ?)",
                      {libroGuardado()});
    }
    void TearDown() override
    {
        mensajes::responder(Boton::Si);  // a window left with changes is closed without storing them
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        mensajes::limpiar();
        qunsetenv("VELMO_PROGRAMA_HOJAS");
        con().ejecuta("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = 7");
        SesionHoja::TearDown();
    }
    // The working copy written from the database, then a new window on it, as the openers do.
    NARO_FR_ABRIR_EXCEL_OLE* abre()
    {
        QFile f(ruta);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(con().consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57").Fields(0).toByteArray());
        f.close();
        auto* w = static_cast<NARO_FR_ABRIR_EXCEL_OLE*>(WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL_OLE"));
        w->Abrir_Documento_Excel_OLE(57, ruta, false);
        return w;
    }
    // What a spreadsheet program does on save: a new file renamed over the old one.
    void guardaComoElPrograma(const QByteArray& bytes)
    {
        const QString nuevo = ruta + ".tmp";
        QFile f(nuevo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()) == 0);
    }
    QStringList lanzados() const { return QString::fromUtf8(leeOle(registro)).split('\n', Qt::SkipEmptyParts); }
    QByteArray guardado()
    {
        return con().consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57").Fields(0).toByteArray();
    }
    static QList<QWidget*> abiertasOle() { return WindowRegistry::instance().findAllLoaded("NARO_FR_ABRIR_EXCEL_OLE"); }
};

TEST_F(VentanaHojaExterna, CopiaCambiadaSeMarcaSePreguntaYSeGuarda)
{
    NARO_FR_ABRIR_EXCEL_OLE* w = abre();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->property("Tag").toString(), "OLE57");
    ASSERT_TRUE(esperaHastaOle([&] { return lanzados().size() == 1; }));
    EXPECT_EQ(lanzados(), QStringList{ruta});
    EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_DOCUMENTO = 57 AND USUARIO = 'AUD1'"), 1);

    guardaComoElPrograma("libro cambiado");
    ASSERT_TRUE(esperaHastaOle([&] { return !w->VPF_SEMAFORO.isEmpty(); })) << "the watcher lost the renamed copy";

    // "Abrir" hands the copy to the program again; what it saved there is still not stored.
    w->CB_ABRIR->click();
    ASSERT_TRUE(esperaHastaOle([&] { return lanzados().size() == 2; }));
    EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());

    mensajes::responder(Boton::No);
    w->CB_SALIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Puede tener cambios sin grabar, ¿seguro que desea cerrar sin grabar?"});
    EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);  // Enter keeps the copy
    ASSERT_EQ(abiertasOle(), QList<QWidget*>{w});

    // A second save of the program after the notice is the one stored.
    guardaComoElPrograma("libro cambiado dos veces");
    mensajes::limpiar();
    w->CB_GRABAR->click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(guardado(), QByteArray("libro cambiado dos veces"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abiertasOle().isEmpty());
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0);
}

TEST_F(VentanaHojaExterna, GuardadoFallidoConservaVentanaYCopia)
{
    NARO_FR_ABRIR_EXCEL_OLE* w = abre();
    guardaComoElPrograma("trabajo de una tarde");
    ASSERT_TRUE(esperaHastaOle([&] { return !w->VPF_SEMAFORO.isEmpty(); }));
    con().ejecuta("UPDATE PRO_FICHEROS SET ID_PROYECTO = 8 WHERE ID = 57");  // the row is not the project's any more
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Error grabando documento."});
    EXPECT_EQ(abiertasOle(), QList<QWidget*>{w});
    EXPECT_EQ(leeOle(ruta), QByteArray("trabajo de una tarde"));
    EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_DOCUMENTO = 57"), 1) << "still registered as open";

    con().ejecuta("UPDATE PRO_FICHEROS SET ID_PROYECTO = 7 WHERE ID = 57");
    mensajes::limpiar();
    w->CB_GRABAR->click();
    EXPECT_EQ(guardado(), QByteArray("trabajo de una tarde"));
}

TEST_F(VentanaHojaExterna, CopiaBloqueadaNoGuardaNada)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, COD_FICHERO_1) "
        "VALUES (570, 7, 'A.5', 0, 7, 'Papel', 57)");
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (7, 'DOC', '570', 'A.5/0', 'C')");
    NARO_FR_ABRIR_EXCEL_OLE* w = abre();
    ASSERT_TRUE(w->bloqueada());
    EXPECT_FALSE(w->CB_GRABAR->isEnabled());
    EXPECT_TRUE(w->OLE1->text().contains("bloqueado")) << "the user is told why nothing can be stored";
    EXPECT_FALSE(QFile::permissions(ruta) & QFileDevice::WriteOwner) << "the program gets the copy read-only";
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    guardaComoElPrograma("cambio en una copia");
    EXPECT_FALSE(w->CB_GRABAR_Click());
    EXPECT_EQ(guardado(), libroGuardado());
}

// A working copy that is no document of its kind (a program named as the workbook, a workbook with
// macros) is not handed to the program: said with its name and why, nothing registered as open.
TEST_F(VentanaHojaExterna, CopiaQueNoEsDocumentoNoSeEntrega)
{
    for (const QByteArray& bytes : {QByteArray("MZ\x90\0programa"), libroGuardado() + "xl/vbaProject.bin"}) {
        mensajes::limpiar();
        con().ejecuta("UPDATE PRO_FICHEROS SET FICHERO = ? WHERE ID = 57", {bytes});
        abre();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(mensajes::textos().size(), 1);
        EXPECT_TRUE(mensajes::textos()[0].startsWith("El fichero \"PAPEL.XLSX\" no se abre: "))
            << mensajes::textos()[0].toStdString();
        EXPECT_TRUE(abiertasOle().isEmpty());
        EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0);
    }
    QThread::msleep(100);
    QApplication::processEvents();
    EXPECT_TRUE(lanzados().isEmpty());
}

TEST_F(VentanaHojaExterna, UnaVentanaPorDocumento)
{
    NARO_FR_ABRIR_EXCEL_OLE* w = abre();
    ASSERT_TRUE(esperaHastaOle([&] { return lanzados().size() == 1; }));
    guardaComoElPrograma("sin grabar todavía");
    // A second opening of the same document comes to this window; its copy is not handed over twice.
    auto* otra = WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL_OLE");
    static_cast<NARO_FR_ABRIR_EXCEL_OLE*>(otra)->Abrir_Documento_Excel_OLE(57, ruta, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(abiertasOle(), QList<QWidget*>{w});
    EXPECT_EQ(leeOle(ruta), QByteArray("sin grabar todavía"));
    EXPECT_TRUE(mensajes::textos().isEmpty()) << "no already-open notice for the user's own window";

    // The document's spreadsheet window takes the opening as well.
    mensajes::responder(Boton::Si);
    WindowRegistry::instance().unload(w);
    auto* hoja = static_cast<NARO_FR_ABRIR_EXCEL*>(WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL"));
    hoja->setProperty("Tag", "57");
    auto* tercera = WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL_OLE");
    static_cast<NARO_FR_ABRIR_EXCEL_OLE*>(tercera)->Abrir_Documento_Excel(57, ruta, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(abiertasOle().isEmpty());
    EXPECT_EQ(lanzados().size(), 1);
}

}  // namespace

#include "platform/spreadsheet/spreadsheet_view.h"

namespace {

// Printing reads the copy as the program last saved it; the sheet print takes the workbook's first sheet.
TEST_F(VentanaHojaExterna, ImprimeLaCopiaGuardadaTituladaPorLaReferencia)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, COD_FICHERO_1) "
        "VALUES (570, 7, 'A.5', 0, 7, 'Papel', 57)");
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    NARO_FR_ABRIR_EXCEL_OLE* w = abre();
    spreadsheet::SpreadsheetView libro;
    libro.setSheetCount(2);
    libro.select("A1");
    libro.setText("primera hoja");
    libro.setSheet(2);
    libro.select("A1");
    libro.setText("segunda hoja");
    libro.write(ruta);  // what the program saved
    for (const auto& [orden, conSegunda] : {std::pair{w->CB_IMPRIMIR, false}, std::pair{w->CB_IMPRIMIR_HOJA, true}}) {
        SCOPED_TRACE(orden->objectName().toStdString());
        const std::unique_ptr<NARO_FR_IMPRESION> v = imprimeCon(orden);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->trabajo().bloque().Titulo, "A.5");
        QStringList textos;
        const auto& d = v->trabajo().documento();
        for (int p = 0; p < d.paginas(); ++p)
            for (const auto& op : d.pagina(p))
                textos << op.texto;
        EXPECT_TRUE(textos.contains("primera hoja"));
        EXPECT_EQ(textos.contains("segunda hoja"), conSegunda);
    }
    G_Utilizar_Preview = preview;

    QFile::remove(ruta);
    w->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"No existe el documento :" + ruta});
}

}  // namespace

namespace {

// A working copy gone between the opener's write and the opening: said, nothing opened, nothing left
// registered as open.
TEST_F(VentanaHojaExterna, CopiaAusenteNoAbreNada)
{
    auto* w = static_cast<NARO_FR_ABRIR_EXCEL_OLE*>(WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL_OLE"));
    mensajes::responder(Boton::Ignorar);
    w->Abrir_Documento_Excel_OLE(57, ruta, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes::textos(), QStringList{"El archivo no existe en la ruta: " + ruta});
    EXPECT_TRUE(abiertasOle().isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0);
    QThread::msleep(100);
    QApplication::processEvents();
    EXPECT_TRUE(lanzados().isEmpty());
}

}  // namespace
