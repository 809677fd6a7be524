// The editor's link marks (tasks, review points and cross-reference ends, at most 20) and its
// cross-reference menu.
#include "documents/NARO_FR_EDITOR_RTF.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/marcas_rtf.h"
#include "documents/papeles_rtf.h"
#include "documents/referencias.h"
#include "platform/widgets/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "documents/ui/arbol_principal.h"

namespace {

const QString kVentanaTareas = QStringLiteral("NARO_FR_TAREAS");

QAction* accion(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

}  // namespace

void NARO_FR_EDITOR_RTF::crearMenu()
{
    mnu_general = new QMenu(this);
    mnu_general->setObjectName(QStringLiteral("mnu_general"));
    QMenu* referencia = mnu_general->addMenu(QStringLiteral("Referencia"));
    MNU_INS_REF = accion(referencia, "MNU_INS_REF", QStringLiteral("Insertar referencia"));
    MNU_ASO_REF = accion(referencia, "MNU_ASO_REF", QStringLiteral("Asociar referencia"));
    MNU_DES_REF = accion(referencia, "MNU_DES_REF", QStringLiteral("Deshacer referencia"));
    MNU_ELI_REF = accion(referencia, "MNU_ELI_REF", QStringLiteral("Eliminar referencia"));
    MNU_CAN_REF = accion(referencia, "MNU_CAN_REF", QStringLiteral("Cancelar"));
    Mn_Agregar_Enlace_Tarea = accion(mnu_general, "Mn_Agregar_Enlace_2", QStringLiteral("Tarea"));
    Mn_Agregar_Enlace_Punto = accion(mnu_general, "Mn_Agregar_Enlace_5", QStringLiteral("Puntos"));
    Mnu_Eli_Gral = accion(mnu_general, "Mnu_Eli_Gral", QStringLiteral("Eliminar"));
    MNU_ASO_REF->setEnabled(false);
    MNU_DES_REF->setEnabled(false);
    MNU_ELI_REF->setEnabled(false);
    Mnu_Eli_Gral->setVisible(false);

    connect(MNU_INS_REF, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::MNU_INS_REF_Click);
    connect(MNU_ASO_REF, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::mnu_Asociar_Click);
    connect(MNU_DES_REF, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::MNU_DES_REF_Click);
    connect(MNU_ELI_REF, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::MNU_ELI_REF_Click);
    connect(MNU_CAN_REF, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::MNU_CAN_REF_Click);
    connect(Mn_Agregar_Enlace_Tarea, &QAction::triggered, this,
            [this] { Mn_Agregar_Enlace_Click(QStringLiteral("TAREA")); });
    connect(Mn_Agregar_Enlace_Punto, &QAction::triggered, this,
            [this] { Mn_Agregar_Enlace_Click(QStringLiteral("PUNTO")); });
    connect(Mnu_Eli_Gral, &QAction::triggered, this, &NARO_FR_EDITOR_RTF::Mnu_Eli_Gral_Click);
    // Back in the text, the items a right-click on a link switched off are offered again.
    connect(mnu_general, &QMenu::aboutToHide, this, [this] {
        MNU_CAN_REF->setEnabled(true);
        Mn_Agregar_Enlace_Tarea->setEnabled(true);
        Mn_Agregar_Enlace_Punto->setEnabled(true);
    });
}

QStringList NARO_FR_EDITOR_RTF::enlaces() const
{
    QStringList r;
    for (const QToolButton* b : IMG_Enlace)
        r << b->toolTip();
    return r;
}

void NARO_FR_EDITOR_RTF::colocaEnlaces()
{
    for (int i = 0; i < IMG_Enlace.size(); ++i)
        IMG_Enlace[i]->setObjectName(QStringLiteral("IMG_Enlace_%1").arg(i + 1));
}

int NARO_FR_EDITOR_RTF::Agregar_Enlace(const QString& Tipo, const QString& Texto, bool Cargando, const QString& Enlace)
{
    if (Num_Enlaces() >= papeles_rtf::kMaxEnlaces) {
        MsgBox(QStringLiteral("Demasiados enlaces para un documento"));
        return 0;
    }
    QString identificador;
    const bool referencia = Tipo == QLatin1String("REFERENCIA");
    if (referencia) {
        identificador = Texto;
        if (!Cargando) {
            QTextCursor c = RTF->textCursor();
            if (!c.hasSelection()) {
                MsgBox(QStringLiteral("Seleccione el texto a referenciar antes de crear la referencia"));
                return Num_Enlaces();
            }
            marcas_rtf::marca(c, identificador);
            RTF->setTextCursor(c);
            RTF->setCurrentCharFormat(c.charFormat());
        }
        Ultimo_Enlace = identificador;
    } else if (Enlace.isEmpty()) {
        identificador = papeles_rtf::identificadorTarea(
            Tipo == QLatin1String("TAREA") ? QStringLiteral("TAR") : QStringLiteral("PTO"), Num_Enlaces() + 1,
            G_Proyecto.ID, QDateTime::currentDateTime());
        Ultimo_Enlace = identificador;
    } else {
        identificador = Enlace;
    }
    auto* b = new QToolButton(FR_ENLACES);
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    b->setIcon(
        QApplication::style()->standardIcon(referencia ? QStyle::SP_FileLinkIcon : QStyle::SP_FileDialogDetailedView));
    b->setToolTip(identificador);
    b->setProperty(kPropiedadTag, identificador);
    b->installEventFilter(this);
    auto* tira = static_cast<QHBoxLayout*>(FR_ENLACES->layout());
    tira->insertWidget(1 + Num_Enlaces(), b);
    IMG_Enlace.append(b);
    colocaEnlaces();
    return Num_Enlaces();
}

// Removes link k (from 1); the later links move up one place, so the stored list stays complete.
void NARO_FR_EDITOR_RTF::quitaEnlace(int indice)
{
    if (indice < 1 || indice > Num_Enlaces())
        return;
    delete IMG_Enlace.takeAt(indice - 1);
    colocaEnlaces();
}

void NARO_FR_EDITOR_RTF::Mn_Agregar_Enlace_Click(const QString& tipo)
{
    if (bloqueado())
        return;
    const int antes = Num_Enlaces();
    const int r = Agregar_Enlace(tipo, QString(), false, QString());
    if (r == 0)
        return;
    if (r == antes) {
        MsgBox(QStringLiteral("Error el generar enlace de tipo ") + tipo);
        return;
    }
    const QString id = Ultimo_Enlace;
    QWidget* w = WindowRegistry::instance().isRegistered(kVentanaTareas)
                     ? WindowRegistry::instance().create(kVentanaTareas)
                     : nullptr;
    auto* tarea = w ? interfazDe<AperturaTarea>(w, kVentanaTareas) : nullptr;
    if (!tarea) {
        delete w;
        quitaEnlace(Num_Enlaces());
        if (!w)
            MsgNoDisponible(kVentanaTareas);
        return;
    }
    tarea->Abrir_Tarea(ContextoTarea{
        id, tipo == QLatin1String("TAREA") ? QStringLiteral("TAR") : QStringLiteral("PTO"), QString(), true, {}});
    Muestra_Modal(w, this);
    // A task the task window never stored leaves no link behind.
    const auto guardada = trap([&] { return papeles_rtf::existeTarea(G_Conexion, G_Proyecto.ID.toInt(), id); });
    if (guardada && *guardada)
        VPF_SEMAFORO = QStringLiteral("1");
    else
        quitaEnlace(Num_Enlaces());
}

void NARO_FR_EDITOR_RTF::IMG_Enlace_MouseDown(int indice, bool derecho, const QPoint& donde)
{
    if (indice < 1 || indice > Num_Enlaces())
        return;
    Enlace_Seleccionado = IMG_Enlace[indice - 1]->toolTip();
    Indice_Enlace_Seleccionado = indice;
    if (!derecho)
        return;
    MNU_ELI_REF->setEnabled(Enlace_Seleccionado.startsWith(QLatin1String("REF")));
    MNU_DES_REF->setEnabled(!referencias::estado().pendiente.isEmpty());
    MNU_INS_REF->setEnabled(false);
    MNU_ASO_REF->setEnabled(false);
    MNU_CAN_REF->setEnabled(false);
    Mnu_Eli_Gral->setVisible(!Enlace_Seleccionado.startsWith(QLatin1String("REF")));
    Mnu_Eli_Gral->setEnabled(!bloqueado());
    Mn_Agregar_Enlace_Tarea->setEnabled(false);
    Mn_Agregar_Enlace_Punto->setEnabled(false);
    mnu_general->popup(donde);
}

void NARO_FR_EDITOR_RTF::IMG_Enlace_DblClick(int indice)
{
    if (indice < 1 || indice > Num_Enlaces())
        return;
    const QString id = IMG_Enlace[indice - 1]->toolTip();
    if (id.startsWith(u'R')) {
        if (papelMostrado_.isEmpty())
            return;
        const auto extremo = trap(
            [&] { return papeles_rtf::extremoLejano(G_Conexion, G_Proyecto.ID.toInt(), papelMostrado_.toInt(), id); });
        if (extremo && *extremo)
            Abrir_Documento_Referente(**extremo);
        return;
    }
    QWidget* w = WindowRegistry::instance().isRegistered(kVentanaTareas)
                     ? WindowRegistry::instance().create(kVentanaTareas)
                     : nullptr;
    if (!w) {
        MsgNoDisponible(kVentanaTareas);
        return;
    }
    if (auto* tarea = interfazDe<AperturaTarea>(w, kVentanaTareas)) {
        tarea->Abrir_Tarea(ContextoTarea{
            id, id.startsWith(u'T') ? QStringLiteral("TAR") : QStringLiteral("PTO"), QString(), false, {}});
        Muestra_Modal(w, this);
    } else {
        delete w;
    }
}

void NARO_FR_EDITOR_RTF::Mnu_Eli_Gral_Click()
{
    // Only the link last pressed, and only a task or point: nothing else is ever deleted from here.
    const int i = Indice_Enlace_Seleccionado;
    if (bloqueado() || i < 1 || i > Num_Enlaces() || IMG_Enlace[i - 1]->toolTip() != Enlace_Seleccionado ||
        Enlace_Seleccionado.startsWith(QLatin1String("REF")))
        return;
    // The task goes with its assignment and resolution: the user is asked first, and a link whose task could
    // not be deleted stays.
    const bool punto = Enlace_Seleccionado.startsWith(u'P');
    if (MsgBox(QStringLiteral("Se eliminará definitivamente %1 %2 con todo lo que tenga anotado, y su enlace en "
                              "este papel.\r\n\r\n¿Desea eliminarl%3?")
                   .arg(punto ? QStringLiteral("el punto") : QStringLiteral("la tarea"), Enlace_Seleccionado,
                        punto ? QStringLiteral("o") : QStringLiteral("a")),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    if (!trap([&] { papeles_rtf::borraTarea(G_Conexion, G_Proyecto.ID.toInt(), Enlace_Seleccionado); }))
        return;
    quitaEnlace(i);
    Indice_Enlace_Seleccionado = 0;
    Enlace_Seleccionado.clear();
    if (!papelMostrado_.isEmpty())
        CB_GUARGAR_ORIGINAL_Click();
    else
        VPF_SEMAFORO = QStringLiteral("1");
}

// The paper's audit reference: its own stored reference; for a paper not yet stored, the one between
// brackets in the text of the main tree's selected node.
QString NARO_FR_EDITOR_RTF::referenciaPapel() const
{
    if (!referencia_.isEmpty())
        return referencia_;
    if (QTreeWidgetItem* nodo = arbol_principal::nodoElegido()) {
        const QString t = nodo->text(0);
        const qsizetype a = t.indexOf(u'['), b = t.indexOf(u']');
        if (a >= 0 && b > a)
            return t.mid(a + 1, b - a - 1);
    }
    return {};
}

void NARO_FR_EDITOR_RTF::MNU_INS_REF_Click()
{
    const auto sinGuardar = [] {
        MsgBox(QStringLiteral("Antes de insertar o asociar una referencia debe de guardar el fichero"), Boton::Aceptar,
               Icono::Ninguno, QString());
    };
    if (papelMostrado_.isEmpty()) {
        sinGuardar();
        return;
    }
    if (marcas_rtf::enMarca(RTF->textCursor())) {
        MsgBox(QStringLiteral("Este texto ya tiene insertado una referencia"), Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    if (!referencias::estado().pendiente.isEmpty()) {
        MsgBox(QStringLiteral("Ya ha insertado una referencia sin asociar."), Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    const QTextCursor c = RTF->textCursor();
    const QString ref = referenciaPapel();
    if (!referencias::Insertar_Referencia(
            {referencias::kRtf, ref, papelMostrado_.toInt(), Num_Enlaces(), 1, ref, QString(), QString()}))
        return;
    papeles_rtf::origenPendiente() = {papelMostrado_.toInt(), c.selectionStart(),
                                      c.selectionEnd() - c.selectionStart()};
    MNU_DES_REF->setEnabled(true);
    MNU_INS_REF->setEnabled(false);
    VPF_SEMAFORO = QStringLiteral("1");
    MsgBox(QStringLiteral("A continuacion se cerrara el documento para que seleccione un destino."), Boton::Aceptar,
           Icono::Ninguno, QString());
    if (bloqueado() || CB_GUARGAR_ORIGINAL_Click())
        Descargar();
}

void NARO_FR_EDITOR_RTF::mnu_Asociar_Click()
{
    Proceso p(QStringLiteral("mnu_Asociar_Click"));
    if (papelMostrado_.isEmpty()) {
        MsgBox(QStringLiteral("Antes de insertar o asociar una referencia debe de guardar el fichero"), Boton::Aceptar,
               Icono::Ninguno, QString());
        return;
    }
    if (bloqueado())
        return;
    const QString pendiente = referencias::estado().pendiente;
    if (pendiente.isEmpty())
        return;
    const int antes = Num_Enlaces();
    const QString tipo = referencias::campo(pendiente, 2);
    const QString clave = referencias::campo(pendiente, 7);
    const QString id = QStringLiteral("REF: ") + tipo + u'-' + clave;
    const QTextCursor seleccion = RTF->textCursor();
    const int r = Agregar_Enlace(QStringLiteral("REFERENCIA"), id, false, QString());
    if (r == antes) {
        MsgBox(QStringLiteral("Error el generar enlace de tipo REFERENCIA"));
        return;
    }
    if (r == 0)
        return;  // the paper is full and has said so
    const QString ref = referenciaPapel();
    const auto hecha = trap([&] {
        return referencias::Asociar_Referencia(
            G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO,
            {referencias::kRtf, ref, papelMostrado_.toInt(), Num_Enlaces(), 2, ref, QString(), QString()});
    });
    if (!hecha || !*hecha) {
        // Refused or failed: the words lose the mark again and the link goes, so nothing stays half made.
        marcas_rtf::quitaMarca(*RTF->document(), id);
        quitaEnlace(Num_Enlaces());
        RTF->setTextCursor(seleccion);
        return;
    }
    MNU_DES_REF->setEnabled(true);
    MNU_INS_REF->setEnabled(true);
    VPF_SEMAFORO = QStringLiteral("1");
    if (!CB_GUARGAR_ORIGINAL_Click())
        return;
    // A rich-text first end is marked now: this paper is stored, so the window moves to the first one.
    if (referencias::traspasoRtf().modo == QLatin1String("ASOCIAR") && referencias::traspasoRtf().estado) {
        suelta();
        while (Num_Enlaces() > 0)
            quitaEnlace(Num_Enlaces());
        {
            const QScopedValueRollback<bool> cargando(cargandoTexto_, true);  // stored: the box starts afresh
            RTF->clear();
        }
        referencia_.clear();
        bis_ = 0;
        Rama_Asociar();
    }
}

void NARO_FR_EDITOR_RTF::Marca_Referencia(const QString& Texto)
{
    if (papelMostrado_.isEmpty()) {
        MsgBox(QStringLiteral("Antes de insertar o asociar una referencia debe de guardar el fichero"), Boton::Aceptar,
               Icono::Ninguno, QString());
        return;
    }
    if (marcas_rtf::enMarca(RTF->textCursor())) {
        MsgBox(QStringLiteral("Este texto ya tiene insertado una referencia"), Boton::Aceptar, Icono::Ninguno,
               QString());
        return;
    }
    const int antes = Num_Enlaces();
    const int r = Agregar_Enlace(QStringLiteral("REFERENCIA"), Texto, false, QString());
    if (r == antes)
        MsgBox(QStringLiteral("Error el generar enlace de tipo REFERENCIA"));
    else if (r != 0)
        VPF_SEMAFORO = QStringLiteral("1");
}

void NARO_FR_EDITOR_RTF::MNU_DES_REF_Click()
{
    if (referencias::Deshacer_Referencia()) {
        papeles_rtf::origenPendiente() = {};
        MNU_INS_REF->setEnabled(true);
    }
}

void NARO_FR_EDITOR_RTF::MNU_CAN_REF_Click()
{
    referencias::Cancelar_Referencia();
    papeles_rtf::origenPendiente() = {};
}

void NARO_FR_EDITOR_RTF::MNU_ELI_REF_Click()
{
    const int i = Indice_Enlace_Seleccionado;
    if (bloqueado() || i < 1 || i > Num_Enlaces() || IMG_Enlace[i - 1]->toolTip() != Enlace_Seleccionado)
        return;
    if (!Enlace_Seleccionado.startsWith(QLatin1String("REF"))) {
        MsgBox(QStringLiteral("El enlace elegido no es una referencia: el texto no se ha modificado."));
        return;
    }
    if (!marcas_rtf::quitaMarca(*RTF->document(), Enlace_Seleccionado))
        MsgBox(QStringLiteral("No se ha encontrado la marca de la referencia en el texto: solo se quita el enlace."));
    quitaEnlace(i);
    Indice_Enlace_Seleccionado = 0;
    Enlace_Seleccionado.clear();
    VPF_SEMAFORO = QStringLiteral("1");
}
