#include "documents/NARO_FR_EDITOR_RTF.h"

#include "core/conexion.h"
#include "core/documentos_abiertos.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"
#include "documents/marcas_rtf.h"
#include "documents/papeles_rtf.h"
#include "documents/referencias.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/tree.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using controles::crear;

namespace {

int proyectoEditor()
{
    return G_Proyecto.ID.toInt();
}

}  // namespace

NARO_FR_EDITOR_RTF::NARO_FR_EDITOR_RTF(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_EDITOR_RTF"));
    setWindowTitle(QStringLiteral("Documento RTF"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 640);

    FR_PRINCIPAL = crear<QWidget>("FR_PRINCIPAL", this);
    crearBarra();
    FR_ENLACES = crear<QWidget>("FR_ENLACES", FR_PRINCIPAL);
    auto* tiraEnlaces = new QHBoxLayout(FR_ENLACES);
    tiraEnlaces->setContentsMargins(0, 0, 0, 0);
    tiraEnlaces->setSpacing(4);
    auto* etiquetaEnlaces = new QLabel(QStringLiteral("Enlaces:"), FR_ENLACES);
    tiraEnlaces->addWidget(etiquetaEnlaces);
    tiraEnlaces->addStretch();
    IMG_BLOQUEO = crear<QLabel>("IMG_BLOQUEO", FR_ENLACES);
    IMG_BLOQUEO->setText(QStringLiteral("Solo lectura"));
    IMG_BLOQUEO->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    IMG_BLOQUEO->setVisible(false);
    tiraEnlaces->addWidget(IMG_BLOQUEO);

    RTF = crear<QTextEdit>("RTF", FR_PRINCIPAL);
    RTF->setAcceptRichText(true);
    RTF->setContextMenuPolicy(Qt::NoContextMenu);
    RTF->installEventFilter(this);
    RTF->viewport()->installEventFilter(this);
    QTextCharFormat normal;
    marcas_rtf::formatoNormal(normal);
    RTF->setCurrentCharFormat(normal);
    // Any change of the text or its format marks the paper, whatever made it: keys, the toolbar (cut,
    // paste, bold, alignment...), a drag with the mouse. Only the load of a stored paper does not.
    connect(RTF->document(), &QTextDocument::contentsChange, this, [this] {
        if (!cargandoTexto_)
            VPF_SEMAFORO = QStringLiteral("Cambios");
    });

    crearPaneles();
    crearMenu();

    auto* principal = new QVBoxLayout(FR_PRINCIPAL);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->addWidget(TB_BARRA);
    principal->addWidget(FR_GRABAR);
    principal->addWidget(FR_DATOS_GRABAR);
    principal->addWidget(FR_ENLACES);
    principal->addWidget(RTF, 1);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(FR_PRINCIPAL);
}

NARO_FR_EDITOR_RTF::~NARO_FR_EDITOR_RTF()
{
    suelta();
}

void NARO_FR_EDITOR_RTF::Abrir_Papel(const QString& idDocumento)
{
    if (cargada_)
        return;
    Form_Load(idDocumento);
}

void NARO_FR_EDITOR_RTF::showEvent(QShowEvent* e)
{
    // Shown with no paper handed over: a new blank paper, or the first end of a cross-reference to mark.
    if (!cargada_)
        Form_Load(QString());
    Ventana::showEvent(e);
}

void NARO_FR_EDITOR_RTF::closeEvent(QCloseEvent* e)
{
    Ventana::closeEvent(e);
    if (e->isAccepted())
        suelta();
}

// Releases the open-document registration of the paper, once.
void NARO_FR_EDITOR_RTF::suelta()
{
    if (!registrado_)
        return;
    registrado_ = false;
    trap([&] { Esta_Documento_Abierto(3, this, idPapel_, referencia_, bis_, QString()); });
}

// The lock of a copy and the open-document registration of paper idPapel_; false when the user gave up
// at the already-open notice (the window is closed then).
bool NARO_FR_EDITOR_RTF::registra()
{
    G_Continuar_Apertura = true;
    Comprueba_Estado_Documento_Master(this, QStringLiteral("RTF"), idPapel_, QString(), referencia_, bis_, false);
    Esta_Documento_Abierto(2, this, idPapel_, referencia_, bis_, QString());
    if (!G_Continuar_Apertura) {
        Descargar();
        return false;
    }
    registrado_ = true;
    return true;
}

bool NARO_FR_EDITOR_RTF::bloqueado() const
{
    return RTF->isReadOnly();
}

void NARO_FR_EDITOR_RTF::Form_Load(const QString& idDocumento)
{
    Proceso p(QStringLiteral("Form_Load"));
    cargada_ = true;
    VPF_SEMAFORO.clear();
    LB_ID_CARPETA->clear();
    ID_Carpeta.clear();
    idPapel_ = idDocumento.toLongLong();
    setProperty(kPropiedadTag, idDocumento);

    const referencias::TraspasoRtf& t = referencias::traspasoRtf();
    if (t.modo == QLatin1String("ASOCIAR") && t.estado) {
        Rama_Asociar();
        return;
    }
    if (idPapel_ != 0) {
        // The registration is made under the paper's own reference; a new paper has none until it is
        // stored, and storing it closes the window, so it is never registered.
        if (!registra())
            return;
    }
    llenaListas();
    if (idPapel_ != 0) {
        papelMostrado_ = QString::number(idPapel_);
        if (!cargaTexto(static_cast<int>(idPapel_)))
            return;
        carpetaDelArbol(true);
        CB_GUARGAR_ORIGINAL->setVisible(true);
    } else {
        carpetaDelArbol(false);
        CB_GUARGAR_ORIGINAL->setVisible(false);
    }
    VPF_SEMAFORO.clear();
}

// The stored text and links of paper `id` into the box. False after telling the user when the paper
// cannot be read: the box then stays empty and read-only, so nothing can be stored over the paper.
bool NARO_FR_EDITOR_RTF::cargaTexto(int id)
{
    const QScopedValueRollback<bool> cargando(cargandoTexto_, true);
    const auto papel = trap([&] { return papeles_rtf::leePapel(G_Conexion, proyectoEditor(), id); });
    if (!papel || !*papel || !(*papel)->conFichero) {
        if (papel)
            MsgBox(QStringLiteral("No se ha encontrado el fichero del documento en el proyecto."), Boton::Aceptar,
                   Icono::Exclamacion);
        RTF->clear();
        RTF->setReadOnly(true);
        papelMostrado_.clear();
        return false;
    }
    rtf::read((*papel)->rtf, *RTF->document());
    QTextCursor c(RTF->document());
    RTF->setTextCursor(c);
    leeEnlaces((*papel)->enlaces);
    return true;
}

void NARO_FR_EDITOR_RTF::leeEnlaces(const QStringList& lista)
{
    for (const QString& item : lista) {
        if (item.startsWith(QLatin1String("TAR")))
            Agregar_Enlace(QStringLiteral("TAREA"), QString(), false, item);
        else if (item.startsWith(QLatin1String("PTO")))
            Agregar_Enlace(QStringLiteral("PUNTO"), QString(), false, item);
        else if (item.startsWith(QLatin1String("REF")))
            Agregar_Enlace(QStringLiteral("REFERENCIA"), item, true, item);
    }
}

void NARO_FR_EDITOR_RTF::llenaListas()
{
    const std::pair<QComboBox*, papeles_rtf::Lista> listas[] = {{CBB_TIPO_DOC, papeles_rtf::Lista::Tipos},
                                                                {CBB_CATEGORIAS, papeles_rtf::Lista::Categorias},
                                                                {CBB_IDIOMA, papeles_rtf::Lista::Idiomas},
                                                                {CBB_ORIGEN, papeles_rtf::Lista::Origenes}};
    for (const auto& [combo, cual] : listas) {
        combo->clear();
        const auto filas = trap([&] { return papeles_rtf::lista(G_Conexion, cual); });
        if (!filas)
            continue;
        for (const auto& [id, nombre] : *filas)
            combo->addItem(nombre, id);
        combo->setMaxVisibleItems(qMin(8, qMax(1, combo->count())));
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    const int rtf = CBB_TIPO_DOC->findText(QStringLiteral("RTF"));
    if (rtf >= 0)
        CBB_TIPO_DOC->setCurrentIndex(rtf);
}

// The folder preselected from the main tree's selected node: a folder node gives itself; for a new
// paper a document node gives the folder it hangs in (its own id is not a folder).
void NARO_FR_EDITOR_RTF::carpetaDelArbol(bool soloCarpetas)
{
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    if (nodo && !soloCarpetas && !Tree::key(nodo).startsWith(u'C'))
        nodo = nodo->parent();
    if (!nodo || !Tree::key(nodo).startsWith(u'C'))
        return;
    TX_CARPETA->setText(nodo->text(0));
    LB_ID_CARPETA->setText(Tree::key(nodo).mid(1));
}

void NARO_FR_EDITOR_RTF::Rama_Asociar()
{
    referencias::TraspasoRtf& t = referencias::traspasoRtf();
    papeles_rtf::OrigenRtf& origen = papeles_rtf::origenPendiente();
    const QString clave = QStringLiteral("REF: ") + t.clave1 + u'-' + t.clave2;
    const papeles_rtf::OrigenRtf seleccion = origen;
    t = {};
    origen = {};
    idPapel_ = seleccion.documento;
    setProperty(kPropiedadTag, QString::number(idPapel_));
    // The paper marked and stored here is the first end, so its registration and lock are its own.
    if (!registra())
        return;
    papelMostrado_ = QString::number(idPapel_);
    if (!cargaTexto(seleccion.documento))
        return;
    CB_GUARGAR_ORIGINAL->setVisible(true);
    QTextCursor c(RTF->document());
    const int fin = RTF->document()->characterCount() - 1;
    c.setPosition(qMin(seleccion.inicio, fin));
    c.setPosition(qMin(seleccion.inicio + seleccion.longitud, fin), QTextCursor::KeepAnchor);
    RTF->setTextCursor(c);
    if (bloqueado()) {
        MsgBox(QStringLiteral(
            "El documento de origen es de solo lectura: la referencia queda guardada sin marcar en él."));
        return;
    }
    const int antes = Num_Enlaces();
    Marca_Referencia(clave);
    if (Num_Enlaces() == antes)
        return;
    if (CB_GUARGAR_ORIGINAL_Click())
        MsgBox(QStringLiteral("Referencia asociada"), Boton::Aceptar, Icono::Ninguno, QString());
}

bool NARO_FR_EDITOR_RTF::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == RTF) {
        if (evento->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(evento)->text().isEmpty())
            RTF_KeyPress();
        else if (evento->type() == QEvent::KeyRelease)
            RTF_KeyUp();
    } else if (objeto == RTF->viewport()) {
        if (evento->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() == Qt::RightButton) {
                RTF_MouseDown(m->globalPosition().toPoint());
                return true;
            }
        } else if (evento->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            RTF_Click();
        }
    } else if (auto* b = qobject_cast<QToolButton*>(objeto); b && IMG_Enlace.contains(b)) {
        const int indice = static_cast<int>(IMG_Enlace.indexOf(b)) + 1;
        if (evento->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(evento);
            IMG_Enlace_MouseDown(indice, m->button() == Qt::RightButton, m->globalPosition().toPoint());
            return m->button() == Qt::RightButton;
        }
        if (evento->type() == QEvent::MouseButtonDblClick) {
            IMG_Enlace_DblClick(indice);
            return true;
        }
    }
    return Ventana::eventFilter(objeto, evento);
}
