// The pending cross-reference shown on the frame: CB_REF1 carries the waiting first end, CB_REF2 and
// LB_MENSAJE_SISTEMA tell for half a second that a reference was stored.
#include "mainwin/NARO_FR_MENU.h"

#include "core/ui/ventana.h"
#include "platform/widgets/window_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kEditorRtf = QStringLiteral("NARO_FR_EDITOR_RTF");
constexpr int kAvisoMs = 500;
}  // namespace

void NARO_FR_MENU::estadoCambiado(const EstadoReferencia& estado)
{
    CB_REF1->setEnabled(!estado.pendiente.isEmpty());
    CB_REF1->setProperty(kPropiedadTag, estado.pendiente);
}

// Shown after the commit, so no transaction stays open while events run.
void NARO_FR_MENU::referenciaAsignada(const QString& segunda)
{
    CB_REF2->setProperty(kPropiedadTag, segunda);
    CB_REF2->setEnabled(true);
    LB_MENSAJE_SISTEMA->setText(QStringLiteral("Asignando Referencia..."));
    LB_MENSAJE_SISTEMA->setVisible(true);
    QTimer::singleShot(kAvisoMs, this, [this] {
        LB_MENSAJE_SISTEMA->setVisible(false);
        LB_MENSAJE_SISTEMA->setText({});
        CB_REF2->setEnabled(false);
        CB_REF2->setProperty(kPropiedadTag, QString());
    });
}

// The editor is one window: a loaded one comes to the front and reads the hand-over itself.
void NARO_FR_MENU::abrirEditorRtf()
{
    WindowRegistry& r = WindowRegistry::instance();
    if (QWidget* w = r.findLoaded(kEditorRtf)) {
        activa(w);
        return;
    }
    if (!r.isRegistered(kEditorRtf)) {
        noDisponible(kEditorRtf);
        return;
    }
    if (QWidget* w = r.create(kEditorRtf))
        muestraEnMarco(w);
}
