#include "ledger/NARO_FR_ASTOS_ESPECIALES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "ledger/asientos_especiales.h"
#include "ledger/ui/asientos_controles.h"
#include "ledger/visor_versiones.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

NARO_FR_ASTOS_ESPECIALES::NARO_FR_ASTOS_ESPECIALES(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_ASTOS_ESPECIALES");
    setWindowTitle("Asientos especiales");
    // The version comes from the viewer: it is shown, not typed.
    TB_AÑO = asientos_controles::caja(this, "TB_AÑO", true);
    TB_FICHERO = asientos_controles::caja(this, "TB_FICHERO", true);
    TB_VERSION = asientos_controles::caja(this, "TB_VERSION", true);
    Frame2 = new QGroupBox("Asientos especiales:", this);
    Frame2->setObjectName("Frame2");
    TB_APERTURA = asientos_controles::caja(Frame2, "TB_APERTURA", false);
    TB_REGULARIZACION = asientos_controles::caja(Frame2, "TB_REGULARIZACION", false);
    TB_CIERRE = asientos_controles::caja(Frame2, "TB_CIERRE", false);
    CB_BUSCAR = asientos_controles::boton(this, "CB_BUSCAR", "Buscar", "Buscar los asientos especiales");
    CB_EJECUTAR =
        asientos_controles::boton(this, "CB_EJECUTAR", "Asignar", "Asigna los asientos seleccionados como especiales");
    CB_SALIR = asientos_controles::boton(this, "CB_SALIR", "Salir", "Salir de la pantalla actual");

    auto* version = new QFormLayout;
    version->addRow("Año:", TB_AÑO);
    version->addRow("Fichero:", TB_FICHERO);
    version->addRow("Versión:", TB_VERSION);
    auto* especiales = new QFormLayout(Frame2);
    especiales->addRow("Asiento de apertura:", TB_APERTURA);
    especiales->addRow("Asiento de regularización:", TB_REGULARIZACION);
    especiales->addRow("Asiento de cierre:", TB_CIERRE);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_BUSCAR);
    botones->addWidget(CB_EJECUTAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* l = new QVBoxLayout(this);
    l->addLayout(version);
    l->addWidget(Frame2);
    l->addLayout(botones);

    connect(CB_BUSCAR, &QPushButton::clicked, this, [this] { CB_BUSCAR_Click(); });
    connect(CB_EJECUTAR, &QPushButton::clicked, this, [this] { CB_EJECUTAR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    // A typed number is unsaved until "Asignar": leaving asks first.
    for (QLineEdit* numero : {TB_APERTURA, TB_REGULARIZACION, TB_CIERRE})
        Sigue_Cambios(numero);
    int bandas = 0;
    Pinta_Fondo(bandas);
    resize(380, 300);
}

void NARO_FR_ASTOS_ESPECIALES::Prepara_Asientos_Especiales(const QString& año, const QString& fichero,
                                                           const QString& version, const QString& apertura,
                                                           const QString& regularizacion, const QString& cierre,
                                                           VisorContable* llamante)
{
    TB_AÑO->setText(año);
    TB_FICHERO->setText(fichero);
    TB_VERSION->setText(version);
    TB_APERTURA->setText(apertura);
    TB_REGULARIZACION->setText(regularizacion);
    TB_CIERRE->setText(cierre);
    Ant_Apertura = apertura;
    Ant_Regularizacion = regularizacion;
    Ant_Cierre = cierre;
    Llamante = llamante;
    CARGA_TAG();
}

bool NARO_FR_ASTOS_ESPECIALES::Asignar()
{
    Proceso p("Asignar");
    const asientos_especiales::Numeros nuevos{TB_APERTURA->text().trimmed(), TB_REGULARIZACION->text().trimmed(),
                                              TB_CIERRE->text().trimmed()};
    // Typed numbers are checked before any statement runs.
    if (const auto malo = asientos_especiales::primeroNoValido(nuevos)) {
        MsgBox("El número de asiento no es válido: " + *malo, Boton::Aceptar, Icono::Critico);
        return false;
    }
    bool okA = false;
    bool okV = false;
    const asientos::Version v{G_Proyecto.ID.toInt(), TB_AÑO->text().trimmed().toInt(&okA),
                              TB_VERSION->text().trimmed().toInt(&okV)};
    std::optional<QString> cambiada;
    std::optional<QString> inexistente;
    const bool hecho =
        okA && okV && trap([&] {
            try {
                asientos_especiales::Asignar(G_Conexion, v, nuevos, {Ant_Apertura, Ant_Regularizacion, Ant_Cierre});
            } catch (const asientos_especiales::DesignacionCambiada& e) {
                cambiada = e.error().descripcion;
            } catch (const asientos_especiales::AsientoInexistente& e) {
                inexistente = e.error().descripcion;
            }
        });
    if (inexistente) {
        // Nothing was written: the window keeps the typed numbers for the user to correct.
        MsgBox(*inexistente, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    if (cambiada) {
        MsgBox(*cambiada, Boton::Aceptar, Icono::Exclamacion);
        // What is stored now is what the refusal showed and what a next "Asignar" starts from, here and in
        // the viewer; the typed numbers stay.
        if (const auto ahora = trap([&] {
                return visor_versiones::asientosEspeciales(G_Conexion, {v.proyecto, v.agno, v.version});
            })) {
            Ant_Apertura = ahora->apertura;
            Ant_Regularizacion = ahora->regularizacion;
            Ant_Cierre = ahora->cierre;
            if (Llamante) {
                Llamante->Pon_Asientos_Especiales(ahora->apertura, ahora->regularizacion, ahora->cierre);
                Llamante->Calcula_15_vs_67();
            }
        }
        return false;
    }
    if (!hecho) {
        MsgBox("Error al Asignar", Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (Llamante) {
        Llamante->Pon_Asientos_Especiales(nuevos.apertura, nuevos.regularizacion, nuevos.cierre);
        Llamante->Calcula_15_vs_67();
    }
    MsgBox("Asientos asignados correctamente", Boton::Aceptar, Icono::Critico);
    return true;
}

void NARO_FR_ASTOS_ESPECIALES::CB_EJECUTAR_Click()
{
    setEnabled(false);
    const bool hecho = Asignar();
    setEnabled(true);
    if (hecho)
        Descargar();
}

void NARO_FR_ASTOS_ESPECIALES::CB_BUSCAR_Click()
{
    Proceso p("CB_BUSCAR_Click");
    const asientos::Version v{G_Proyecto.ID.toInt(), TB_AÑO->text().trimmed().toInt(),
                              TB_VERSION->text().trimmed().toInt()};
    const auto encontrados = trap([&] { return asientos_especiales::busca(G_Conexion, v); });
    if (!encontrados)
        return;
    QString filas;
    for (const auto& e : *encontrados)
        filas += QString::number(e.numero) + " - " + asientos_especiales::nombreMarca(e.marca) + "\r\n";
    if (filas.isEmpty())
        MsgBox("No se han encontrado asientos especiales", Boton::Aceptar, Icono::Informacion);
    else
        MsgBox("Se han encontrado los siguientes asientos especiales: \n\n#ASIENTO - TIPO\n\n" + filas + "\n",
               Boton::Aceptar, Icono::Ninguno, QString());
}
