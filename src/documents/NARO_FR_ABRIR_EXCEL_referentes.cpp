#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/interfaces/apertura_papel_rtf.h"
#include "core/interfaces/entrega.h"
#include "core/proyecto.h"
#include "core/ui/ventana.h"
#include "documents/referencias.h"
#include "platform/widgets/window_registry.h"

#include <QWidget>

namespace {

const QString kHoja = QStringLiteral("NARO_FR_ABRIR_EXCEL");
const QString kSumarias = QStringLiteral("NARO_FR_SUMARIAS");
const QString kBalance = QStringLiteral("NARO_FR_BALANCES_DE_TRABAJO");
const QString kEditorRtf = QStringLiteral("NARO_FR_EDITOR_RTF");

void alFrente(QWidget* w)
{
    // Inside the main window's frame the window sits in a sub-window, which is what comes forward.
    QWidget* marco = w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow") ? w->parentWidget() : w;
    marco->show();
    marco->raise();
    marco->activateWindow();
}

// A new window of that name, or nullptr after saying the function is not available in this build.
QWidget* nueva(const QString& ventana)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (!r.isRegistered(ventana)) {
        MsgNoDisponible(ventana);
        return nullptr;
    }
    return r.create(ventana);
}

void muestra(QWidget* w)
{
    if (!w->isVisible())
        w->show();
}

bool abreHoja(const QString& id)
{
    if (Esta_Formulario_Abierto(kHoja, id, true))
        return true;
    if (!WindowRegistry::instance().isRegistered(kHoja)) {
        MsgNoDisponible(kHoja);
        return false;
    }
    const std::optional<QString> ruta =
        referencias::escribeFicheroReferido(G_Conexion, G_Proyecto.ID, id, G_Path_Exportacion);
    if (!ruta)
        return false;
    QWidget* w = nueva(kHoja);
    auto* hoja = interfazDe<AperturaHojaCalculo>(w, kHoja);
    if (!hoja)
        return false;
    hoja->Abrir_Documento_Excel(id.toInt(), *ruta, false);
    return true;
}

bool abreSumaria(const QString& codigo)
{
    if (Esta_Formulario_Abierto(kSumarias, codigo, true))
        return true;
    QWidget* w = nueva(kSumarias);
    auto* s = interfazDe<AperturaSumaria>(w, kSumarias);
    if (!s)
        return false;
    s->Lanzar_Sumaria(codigo, false);
    muestra(w);
    return true;
}

// Any working-balance window will do: there is one working balance per project.
bool abreBalance()
{
    if (QWidget* w = WindowRegistry::instance().findLoaded(kBalance)) {
        alFrente(w);
        return true;
    }
    QWidget* w = nueva(kBalance);
    auto* b = interfazDe<AperturaBalanceTrabajo>(w, kBalance);
    if (!b)
        return false;
    b->Lanzar_Balance_Trabajo(false);
    muestra(w);
    return true;
}

// The editor is one window. One that keeps its paper (unsaved changes, the user said No) comes forward
// as it is; only a newly made editor is given the paper to open.
bool abrePapelRtf(const QString& idDocumento)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (QWidget* w = r.findLoaded(kEditorRtf)) {
        if (r.closeWindow(w) == WindowRegistry::CloseResult::Refused) {
            alFrente(w);
            return true;
        }
    }
    QWidget* w = nueva(kEditorRtf);
    auto* e = interfazDe<AperturaPapelRtf>(w, kEditorRtf);
    if (!e)
        return false;
    e->Abrir_Papel(idDocumento);
    muestra(w);
    return true;
}

}  // namespace

bool Esta_Formulario_Abierto(const QString& ventana, const QString& clave, bool traer)
{
    if (clave.isEmpty())
        return false;
    const WindowRegistry& r = WindowRegistry::instance();
    for (QWidget* w : r.findAllLoaded(ventana)) {
        if (w->property(kPropiedadTag).toString() == clave) {
            if (traer)
                alFrente(w);
            return true;
        }
    }
    return false;
}

bool Abrir_Documento_Referente(const QString& extremo)
{
    const QString tipo = referencias::campo(extremo, 2);
    if (tipo == referencias::kExcel)
        return abreHoja(referencias::campo(extremo, 7));
    if (tipo == referencias::kSumaria)
        return abreSumaria(referencias::campo(extremo, 7));
    if (tipo == referencias::kBalance)
        return abreBalance();
    if (tipo == referencias::kRtf)
        return abrePapelRtf(referencias::campo(extremo, 4));
    return true;
}
