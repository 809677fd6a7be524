#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "core/ui/ventanas_modales.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "imports/ui/ventana_sobre.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kVisorAltaAsientos = QStringLiteral("NARO_FR_ALTA_ASIENTOS");
const QString kVisorAstosEspeciales = QStringLiteral("NARO_FR_ASTOS_ESPECIALES");

// The single instance of a window of another area: the loaded one, or a new one; nullptr with the
// "not available" notice when this installation has no such window.
QWidget* visorInstancia(const QString& nombre, const QString& funcion)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (QWidget* w = r.findLoaded(nombre))
        return w;
    QWidget* w = r.create(nombre);
    if (!w)
        MsgNoDisponible(funcion);
    return w;
}

}  // namespace

void NARO_FR_VISOR::CB_Alta_Click()
{
    QWidget* w = visorInstancia(QStringLiteral("NARO_FR_ALTA_VERSIONES"), CB_Alta->text());
    auto* alta = qobject_cast<NARO_FR_ALTA_VERSIONES*>(w);
    if (!alta)
        return;
    alta->F_Llamante = this;
    Muestra_Modal(alta);
}

void NARO_FR_VISOR::CB_IMPORTAR_Click()
{
    QWidget* w = visorInstancia(QStringLiteral("NARO_FR_IMPORTADOR"), CB_IMPORTAR->text());
    auto* importador = qobject_cast<NARO_FR_IMPORTADOR*>(w);
    if (!importador)
        return;
    importador->Llamante = this;
    importador->abreSobre(this);
}

void NARO_FR_VISOR::CB_REVISAR_Click()
{
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    QWidget* w = visorInstancia(QStringLiteral("NARO_FR_PROCESOS"), CB_REVISAR->text());
    auto* procesos = qobject_cast<NARO_FR_PROCESOS*>(w);
    if (!procesos)
        return;
    Posicion_Reseleccion = std::max(0, CBB_DATOS->currentIndex());
    revisionAbierta_ = procesos;
    revisando_ = true;
    procesos->TB_AÑO->setText(Version_Año);
    // a load waiting over the version is what the review checks and commits: it shows under its own name
    const auto enEspera = trap([&] { return visor_versiones::nombreEnEspera(G_Conexion, versionSeleccionada()); });
    procesos->TB_FICHERO->setText(enEspera && *enEspera ? **enEspera : Version_Nombre);
    procesos->TB_VERSION->setText(Version_Numero);
    procesos->TB_APERTURA->setText(LB_Apertura->text());
    procesos->TB_REGULARIZACION->setText(LB_REGULARIZACION->text());
    procesos->TB_CIERRE->setText(LB_CIERRE->text());
    procesos->Llamante = this;
    procesos->abreSobre(this);
}

void NARO_FR_VISOR::CB_ELIMINAR_IMPORTACIONES_Click()
{
    ventana_sobre::abreUnica(QStringLiteral("NARO_FR_VISOR_IMPORTACIONES"), this, CB_ELIMINAR_IMPORTACIONES->text());
}

void NARO_FR_VISOR::CB_ASIENTOS_ESPECIALES_Click()
{
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    QWidget* w = visorInstancia(kVisorAstosEspeciales, CB_ASIENTOS_ESPECIALES->text());
    auto* especiales = interfazDe<AperturaAsientosEspeciales>(w, kVisorAstosEspeciales);
    if (!especiales)
        return;
    especiales->Prepara_Asientos_Especiales(Version_Año, Version_Nombre, Version_Numero, LB_Apertura->text(),
                                            LB_REGULARIZACION->text(), LB_CIERRE->text(), this);
    w->show();
    w->raise();
    w->setFocus();
}

void NARO_FR_VISOR::Abre_Asiento(qint32 asiento)
{
    QWidget* w = visorInstancia(kVisorAltaAsientos, CB_ASIENTOS->text());
    auto* alta = interfazDe<AperturaAltaAsientos>(w, kVisorAltaAsientos);
    if (!alta)
        return;
    alta->Prepara_Asiento(Version_Nombre, Version_Año, asiento);
    Recargar_ASTOS = false;
    QWidget* principal = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
    Muestra_Modal(w, principal);
    if (!Recargar_ASTOS)
        return;
    Recarga_Seleccion();
    // a saved or deleted entry changes the version's summary beside it (its count of entries)
    Busca_Datos_Version(asiento != -1);
    if (asiento == -1) {
        Calcula_15_vs_67();
        Dame_Asientos_Descuadrados();
    }
}
