// The editor's toolbar (clipboard, font, styles, raised and lowered text, alignment, save panel, print,
// help, exit) and the events of its text box.
#include "documents/NARO_FR_EDITOR_RTF.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_OPCIONES_IMPRESION.h"
#include "documents/impresion_rtf.h"
#include "documents/marcas_rtf.h"
#include "documents/papeles_rtf.h"
#include "documents/referencias.h"
#include "platform/rtf/rtf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>
#include <QToolBar>

namespace {

const QString kMimeRtf = QStringLiteral("text/rtf");

struct Herramienta {
    const char* clave;
    const char* texto;
    const char* ayuda;
    bool dosEstados;
    bool visible;
};

// The 30 tools in their order: a lock disables the first; the editor acts on the visible ones.
const Herramienta kHerramientas[] = {
    {"DOCUMENTOS", "Documentos", "Otros documentos", false, false},
    {"GRABAR", "Grabar", "Grabar", false, true},
    {"IMPRIMIR", "Imprimir", "Imprimir", false, true},
    {"BUSCAR", "Buscar", "Buscar texo", false, false},
    {"CORREO", "Correo", "Enviar pantalla por correo", false, false},
    {"CORTAR", "Cortar", "Cortar", false, true},
    {"COPIAR", "Copiar", "Copiar", false, true},
    {"PEGAR", "Pegar", "Pegar", false, true},
    {"RESTAURAR", "Restaurar", "Restaurar", false, false},
    {"LETRA", "Letra", "Tipo de letra", false, true},
    {"NEGRITA", "N", "Negrita", true, true},
    {"ITALICA", "K", "Itálica", true, true},
    {"SUBRAYADO", "S", "Subrayado", true, true},
    {"SUPER", "x²", "Super índice", true, true},
    {"SUB", "x₂", "Sub índice", true, true},
    {"IZQUIERDA", "Izquierda", "Alinear a la izquierda", false, true},
    {"CENTRADO", "Centrar", "Centrar", false, true},
    {"DERECHA", "Derecha", "Alinear a la derecha", false, true},
    {"JUSTIFICAR", "Justificar", "Justificar", false, false},
    {"VISTA", "Vista", "Vista sin ayuda", false, false},
    {"ENLACES", "Enlaces", "Ver enlaces", false, false},
    {"TECNICA", "Técnica", "Mostar ayuda técnica", false, false},
    {"AYUDA", "Ayuda", "Ayuda de aplicación", false, true},
    {"SALIR", "Salir", "Salir", false, true},
    {"TOOL0024", "", "", false, false},
    {"TOOL0025", "", "", false, false},
    {"TOOL0026", "", "", false, false},
    {"TOOL0027", "", "", false, false},
    {"TOOL0028", "", "", false, false},
    {"TOOL0029", "", "", false, false},
};

}  // namespace

void NARO_FR_EDITOR_RTF::crearBarra()
{
    TB_BARRA = new QToolBar(FR_PRINCIPAL);
    TB_BARRA->setObjectName(QStringLiteral("TB_BARRA"));
    for (const Herramienta& h : kHerramientas) {
        QAction* a = TB_BARRA->addAction(QString::fromUtf8(h.texto));
        const QString clave = QString::fromLatin1(h.clave);
        a->setObjectName(clave);
        a->setToolTip(QString::fromUtf8(h.ayuda));
        a->setCheckable(h.dosEstados);
        a->setVisible(h.visible);
        if (h.dosEstados) {
            QFont f = a->font();
            f.setBold(clave == QLatin1String("NEGRITA"));
            f.setItalic(clave == QLatin1String("ITALICA"));
            f.setUnderline(clave == QLatin1String("SUBRAYADO"));
            a->setFont(f);
        }
        connect(a, &QAction::triggered, this, [this, clave](bool pulsado) { TB_BARRA_Click(clave, pulsado); });
    }
}

void NARO_FR_EDITOR_RTF::TB_BARRA_Click(const QString& clave, bool pulsado)
{
    Proceso p(QStringLiteral("TB_BARRA_ButtonClicked"));
    FR_GRABAR->setVisible(false);
    FR_DATOS_GRABAR->setVisible(false);
    RTF->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Reloj {
        ~Reloj() { QApplication::restoreOverrideCursor(); }
    } reloj;

    const bool libre = !bloqueado();
    QTextCursor c = RTF->textCursor();
    auto estilo = [&](auto cambia) {
        if (!libre)
            return;
        QTextCharFormat f;
        cambia(f);
        c.mergeCharFormat(f);
        RTF->mergeCurrentCharFormat(f);
    };
    if (clave == QLatin1String("GRABAR")) {
        FR_GRABAR->setVisible(true);
    } else if (clave == QLatin1String("AYUDA")) {
        MsgNoDisponible(QStringLiteral("NARO_FR_AYUDA"));
    } else if (clave == QLatin1String("IMPRIMIR")) {
        imprimir();
    } else if (clave == QLatin1String("CORTAR") || clave == QLatin1String("COPIAR")) {
        auto* datos = new QMimeData;
        datos->setData(kMimeRtf, rtf::write(c));
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setMimeData(datos);
        // A read-only paper keeps its text: cutting from it copies.
        if (clave == QLatin1String("CORTAR") && libre)
            c.removeSelectedText();
    } else if (clave == QLatin1String("PEGAR")) {
        if (libre)
            pegar();
    } else if (clave == QLatin1String("LETRA")) {
        fuente();
    } else if (clave == QLatin1String("SUPER") || clave == QLatin1String("SUB")) {
        if (libre) {
            marcas_rtf::indice(c, pulsado ? (clave == QLatin1String("SUPER") ? 1 : -1) : 0);
            RTF->setTextCursor(c);
        }
    } else if (clave == QLatin1String("IZQUIERDA") || clave == QLatin1String("CENTRADO") ||
               clave == QLatin1String("DERECHA")) {
        if (libre)
            RTF->setAlignment(clave == QLatin1String("IZQUIERDA")  ? Qt::AlignLeft
                              : clave == QLatin1String("CENTRADO") ? Qt::AlignHCenter
                                                                   : Qt::AlignRight);
    } else if (clave == QLatin1String("NEGRITA")) {
        estilo([&](QTextCharFormat& f) { f.setFontWeight(pulsado ? QFont::Bold : QFont::Normal); });
    } else if (clave == QLatin1String("ITALICA")) {
        estilo([&](QTextCharFormat& f) { f.setFontItalic(pulsado); });
    } else if (clave == QLatin1String("SUBRAYADO")) {
        estilo([&](QTextCharFormat& f) { f.setFontUnderline(pulsado); });
    } else if (clave == QLatin1String("SALIR")) {
        if (libre)
            Cerrar_Ventana_Pregunta();
        else
            Descargar();
    }
}

void NARO_FR_EDITOR_RTF::pegar()
{
    const QMimeData* datos = QApplication::clipboard()->mimeData();
    const bool texto = datos && datos->hasText();
    const bool imagen = datos && datos->hasImage();
    const bool rico = datos && (datos->hasFormat(kMimeRtf) || datos->hasFormat(QStringLiteral("application/rtf")));
    QTextCursor c = RTF->textCursor();
    if (rico) {
        const QByteArray r =
            datos->hasFormat(kMimeRtf) ? datos->data(kMimeRtf) : datos->data(QStringLiteral("application/rtf"));
        rtf::insert(c, r);
    } else if (imagen) {
        // A picture replaces the selection, as any pasted content does.
        c.removeSelectedText();
        c.insertImage(qvariant_cast<QImage>(datos->imageData()));
    } else if (texto) {
        c.insertText(datos->text(), RTF->currentCharFormat());
    } else {
        MsgBox(QStringLiteral("No hay nada en el Portapapeles."));
        return;
    }
    RTF->setTextCursor(c);
}

void NARO_FR_EDITOR_RTF::fuente()
{
    const QTextCharFormat actual = RTF->textCursor().charFormat();
    QFont inicial = actual.font();
    std::optional<QFont> elegida;
    if (pedirFuente) {
        elegida = pedirFuente(inicial);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, inicial, this, QStringLiteral("Tipo de letra"));
        if (ok)
            elegida = f;
    }
    if (!elegida || bloqueado())
        return;
    QTextCharFormat f;
    f.setFontWeight(elegida->bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(elegida->italic());
    f.setFontFamilies({elegida->family()});
    if (elegida->pointSizeF() > 0)
        f.setFontPointSize(elegida->pointSizeF());
    f.setFontUnderline(elegida->underline());
    QTextCursor c = RTF->textCursor();
    c.mergeCharFormat(f);
    RTF->mergeCurrentCharFormat(f);
}

void NARO_FR_EDITOR_RTF::imprimir()
{
    std::optional<impresion_rtf::DatosPapel> papel;
    if (!papelMostrado_.isEmpty()) {
        const auto leido =
            trap([&] { return impresion_rtf::datosPapel(G_Conexion, G_Proyecto.ID.toInt(), papelMostrado_.toInt()); });
        if (leido)
            papel = *leido;
    }
    impresion_rtf::rellenaBloque(papel);
    auto* opciones = new NARO_FR_OPCIONES_IMPRESION;
    opciones->documento = RTF->document();
    Muestra_Modal(opciones, this);
}

void NARO_FR_EDITOR_RTF::RTF_Click()
{
    const bool marca = marcas_rtf::enMarca(RTF->textCursor());
    const bool pendiente = !referencias::estado().pendiente.isEmpty();
    MNU_ELI_REF->setEnabled(marca && !pendiente);
    MNU_DES_REF->setEnabled(marca && pendiente);
    MNU_ASO_REF->setEnabled(!marca && pendiente);
    MNU_INS_REF->setEnabled(!marca && !pendiente);
}

void NARO_FR_EDITOR_RTF::RTF_KeyPress()
{
    papeles_rtf::OrigenRtf& origen = papeles_rtf::origenPendiente();
    if (origen.documento == 0 || papelMostrado_.isEmpty() || origen.documento != papelMostrado_.toInt())
        return;
    MsgBox(QStringLiteral("Al seguir escribiendo se cancela la inserción de referencia en este documento"),
           Boton::Aceptar, Icono::Ninguno, QString());
    origen = {};
    referencias::Cancelar_Referencia();
}

void NARO_FR_EDITOR_RTF::RTF_KeyUp()
{
    VPF_SEMAFORO = QStringLiteral("Cambios");
}

void NARO_FR_EDITOR_RTF::RTF_MouseDown(const QPoint& donde)
{
    if (bloqueado())
        return;
    MNU_ELI_REF->setEnabled(false);
    MNU_DES_REF->setEnabled(false);
    mnu_general->popup(donde);
}
