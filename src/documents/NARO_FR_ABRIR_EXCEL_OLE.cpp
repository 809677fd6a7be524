#include "documents/NARO_FR_ABRIR_EXCEL_OLE.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/documento_excel.h"
#include "documents/ui/apertura_hoja.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "printing/impresion_hojas.h"
#include "printing/ui/imprime_hoja_calculo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kNombreVentanaOle = QStringLiteral("NARO_FR_ABRIR_EXCEL_OLE");
const QString kPrefijoTagOle = QStringLiteral("OLE");
// Names the program that edits the copies instead of the desktop's choice for the file type (tests
// point it at a stand-in so that nothing real starts).
const char* const kVariableProgramaHojas = "VELMO_PROGRAMA_HOJAS";

// The copy's content as a short fingerprint; empty when the file cannot be read.
QByteArray firmaCopiaOle(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QPushButton* botonOle(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda,
                      const QString& estado)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    b->setStatusTip(estado);
    return b;
}

}  // namespace

NARO_FR_ABRIR_EXCEL_OLE::NARO_FR_ABRIR_EXCEL_OLE(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(kNombreVentanaOle);
    setWindowTitle(QStringLiteral("Documento"));
    OLE1 = new QLabel(this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setWordWrap(true);
    OLE1->setAlignment(Qt::AlignCenter);
    OLE1->setFrameShape(QFrame::StyledPanel);
    OLE1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    F1Book1 = new spreadsheet::SpreadsheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->hide();
    CB_GRABAR = botonOle(this, "CB_GRABAR", QStringLiteral("Grabar y salir"), QStringLiteral("Grabar el documento"),
                         QStringLiteral("Graba el documento en base de datos y salle de la pantalla actual"));
    CB_ABRIR = botonOle(this, "CB_ABRIR", QStringLiteral("Abrir"), QStringLiteral("Abre el documento en Excel."),
                        QStringLiteral("Abre el documento en la aplicación Excel."));
    CB_IMPRIMIR = botonOle(this, "CB_IMPRIMIR", QStringLiteral("Imprimir página"),
                           QStringLiteral("Imprime la página actual"), QStringLiteral("Imprime la página actual"));
    CB_IMPRIMIR_HOJA =
        botonOle(this, "CB_IMPRIMIR_HOJA", QStringLiteral("Imprimir libro"),
                 QStringLiteral("Imprime el libro completo"), QStringLiteral("Imprime el libro completo"));
    CB_SALIR = botonOle(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"),
                        QStringLiteral("Salir de la pantalla actual"));

    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {CB_GRABAR, CB_ABRIR, CB_IMPRIMIR, CB_IMPRIMIR_HOJA})
        barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(OLE1, 1);
    resize(640, 220);

    vigilante_ = new QFileSystemWatcher(this);
    connect(vigilante_, &QFileSystemWatcher::fileChanged, this, [this] { revisaFichero(); });
    connect(vigilante_, &QFileSystemWatcher::directoryChanged, this, [this] { revisaFichero(); });

    connect(CB_GRABAR, &QPushButton::clicked, this, [this] {
        if (!CB_GRABAR_Click())
            return;
        cierreDecidido_ = true;
        close();
    });
    connect(CB_ABRIR, &QPushButton::clicked, this,
            [this] { Abrir_Documento_Excel_OLE(doc_.id.toInt(), doc_.ruta, true); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { Imprime(false); });
    connect(CB_IMPRIMIR_HOJA, &QPushButton::clicked, this, [this] { Imprime(true); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
}

NARO_FR_ABRIR_EXCEL_OLE::~NARO_FR_ABRIR_EXCEL_OLE()
{
    doc_.libera(this);
}

bool NARO_FR_ABRIR_EXCEL_OLE::bloqueada() const
{
    return !CB_GRABAR->isEnabled();
}

void NARO_FR_ABRIR_EXCEL_OLE::Abrir_Documento_Excel(int ID, const QString& Path_Fichero, bool Recarga)
{
    Abrir_Documento_Excel_OLE(ID, Path_Fichero, Recarga);
}

void NARO_FR_ABRIR_EXCEL_OLE::Abrir_Documento_Excel_OLE(int ID, const QString& Path_Fichero, bool Recarga)
{
    if (!Recarga) {
        const QString clave = QString::number(ID);
        // The document's spreadsheet window, or another window of this kind on it: both work on the same
        // working copy, and a second one would overwrite and delete what the program saved there.
        if (Esta_Formulario_Abierto(QStringLiteral("NARO_FR_ABRIR_EXCEL"), clave, true) ||
            Esta_Formulario_Abierto(kNombreVentanaOle, kPrefijoTagOle + clave, true)) {
            cierreDecidido_ = true;
            close();
            return;
        }
        setProperty(kPropiedadTag, kPrefijoTagOle + clave);
        if (!doc_.registra(this, ID, Path_Fichero)) {
            cierreDecidido_ = true;
            close();
            return;
        }
        // A locked paper goes to the program read-only: nothing typed there could be stored.
        if (bloqueada())
            QFile::setPermissions(doc_.ruta, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        firmaBase_ = firmaCopiaOle(doc_.ruta);
        const QString aviso = bloqueada()
                                  ? QStringLiteral(
                                        "El documento %1 está bloqueado: se abre sólo para consulta en el programa "
                                        "de hojas de cálculo del equipo y no se puede grabar.\n\n%2")
                                  : QStringLiteral(
                                        "El documento %1 se edita en el programa de hojas de cálculo del equipo.\n\n"
                                        "Grabe allí sus cambios y pulse \"Grabar y salir\" para guardarlos en la "
                                        "base de datos.\n\n%2");
        OLE1->setText(aviso.arg(doc_.nombre, QDir::toNativeSeparators(doc_.ruta)));
        vigila();
        show();
    }
    lanzaPrograma();
    // The copy may hold what the program saved before: that is still not stored.
    VPF_SEMAFORO.clear();
    revisaFichero();
}

void NARO_FR_ABRIR_EXCEL_OLE::lanzaPrograma()
{
    const QString programa = qEnvironmentVariable(kVariableProgramaHojas);
    const bool lanzado = programa.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(doc_.ruta))
                                            : QProcess::startDetached(programa, {doc_.ruta});
    if (lanzado)
        return;
    const QFileInfo f(doc_.ruta);
    MsgBox(QStringLiteral("No hay ningún programa en este equipo para abrir el fichero %1.").arg(f.fileName()) +
               QStringLiteral("\r\n\r\nLa copia está en la carpeta %1").arg(QDir::toNativeSeparators(f.absolutePath())),
           Boton::Aceptar, Icono::Exclamacion);
}

// Programs save by writing a new file and renaming it over the old one, which drops the file from the
// watcher: the folder is watched as well and the file taken up again whenever it is back.
void NARO_FR_ABRIR_EXCEL_OLE::vigila()
{
    const QFileInfo f(doc_.ruta);
    if (!vigilante_->directories().contains(f.absolutePath()))
        vigilante_->addPath(f.absolutePath());
    if (f.exists() && !vigilante_->files().contains(doc_.ruta))
        vigilante_->addPath(doc_.ruta);
}

void NARO_FR_ABRIR_EXCEL_OLE::revisaFichero()
{
    if (doc_.ruta.isEmpty())
        return;
    vigila();
    const QByteArray firma = firmaCopiaOle(doc_.ruta);
    if (!firma.isEmpty() && firma != firmaBase_)
        VPF_SEMAFORO = QStringLiteral("S");
}

// A failed store keeps the window, the copy and its registration: what the program saved there is the
// user's only copy of the changes.
bool NARO_FR_ABRIR_EXCEL_OLE::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    if (bloqueada())
        return false;
    const bool grabado = [this] {
        Reloj espera;
        try {
            documento_excel::Graba_Documento_Excel(G_Conexion, G_Proyecto.ID, doc_.id, doc_.ruta);
            return true;
        } catch (const ErrorEjecucion&) {
            return false;
        }
    }();
    if (!grabado) {
        MsgBox(QStringLiteral("Error grabando documento."));
        return false;
    }
    VPF_SEMAFORO.clear();
    firmaBase_ = firmaCopiaOle(doc_.ruta);
    QFile::remove(doc_.ruta);
    return true;
}

void NARO_FR_ABRIR_EXCEL_OLE::Imprime(bool libroCompleto)
{
    if (!QFile::exists(doc_.ruta)) {
        MsgBox(QStringLiteral("No existe el documento :") + doc_.ruta, Boton::Aceptar, Icono::Critico);
        return;
    }
    QString temporal;
    int hoja = 0;
    try {
        Reloj espera;
        F1Book1->read(doc_.ruta);
        hoja = libroCompleto ? 0 : F1Book1->sheet();
        temporal = G_Path_Exportacion + impresion::Dame_Nombre_Temporal() + impresion::kExtensionLibroTemporal;
        F1Book1->write(temporal);
    } catch (const spreadsheet::Error& e) {
        MsgBox(e.text(), Boton::Aceptar, Icono::Critico);
        return;
    } catch (const ErrorEjecucion& e) {
        MsgBox(QString::fromUtf8(e.what()), Boton::Aceptar, Icono::Critico);
        return;
    }
    Imprime_Hoja_Calculo(temporal, hoja, doc_.referencia, impresion::FirmasDocumento{doc_.referencia, {}, {}, {}, {}});
}

bool NARO_FR_ABRIR_EXCEL_OLE::preguntaCierreOle()
{
    revisaFichero();
    if (VPF_SEMAFORO.isEmpty())
        return true;
    return MsgBox(QStringLiteral("Puede tener cambios sin grabar, ¿seguro que desea cerrar sin grabar?"),
                  Boton::Si | Boton::No, Icono::Ninguno, QCoreApplication::applicationName(), Boton::No) == Boton::Si;
}

bool NARO_FR_ABRIR_EXCEL_OLE::Cerrar_Ventana_Pregunta()
{
    if (!preguntaCierreOle())
        return false;
    VPF_SEMAFORO.clear();
    cierreDecidido_ = true;
    const QPointer<NARO_FR_ABRIR_EXCEL_OLE> yo(this);
    const bool cerrada = close();
    if (yo)
        cierreDecidido_ = false;
    return cerrada;
}

// The close box asks as "Salir" does: what the program saved into the copy is lost with it.
void NARO_FR_ABRIR_EXCEL_OLE::closeEvent(QCloseEvent* evento)
{
    if (cierreDecidido_ || preguntaCierreOle())
        evento->accept();
    else
        evento->ignore();
}
