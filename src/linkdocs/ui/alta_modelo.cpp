#include "linkdocs/ui/alta_modelo.h"

#include "core/mensajes.h"
#include "linkdocs/ui/controles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>

using namespace vinculados_ui;

VentanaAltaModelo::VentanaAltaModelo(QWidget* parent, const QString& visor)
    : Ventana(parent),
      visor_(visor)
{
}

QDateEdit* VentanaAltaModelo::fechaModelo(QWidget* padre, const char* nombre)
{
    auto* d = new QDateEdit(padre);
    d->setObjectName(QString::fromLatin1(nombre));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMaximumDate(QDate(9999, 12, 31));
    return d;
}

QHBoxLayout* VentanaAltaModelo::filaDeBotones() const
{
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_NUEVO);
    botones->addWidget(CB_SALIR);
    botones->addStretch(1);
    return botones;
}

bool VentanaAltaModelo::tomaPeticion(const QString& abierto, bool modificacion, int id, const QString& referencia)
{
    if (isVisible() && cambios_) {
        MsgBox(abierto, Boton::Aceptar, Icono::Exclamacion);
        raise();
        return false;
    }
    L_Modificacion = modificacion;
    L_ID = id;
    L_REF = referencia;
    cargando_ = true;
    int longitud = 0;
    Pinta_Fondo(longitud);
    return true;
}

void VentanaAltaModelo::terminaCarga()
{
    cargando_ = false;
    cambios_ = false;
}

void VentanaAltaModelo::limpiaCabecera()
{
    const bool antes = cargando_;
    cargando_ = true;
    TB_CODIGO->clear();
    TB_DESCRIPCION->clear();
    TB_DESCRIPCION_CORTA->clear();
    OPT_GENERICO->setEnabled(false);
    DT_INI->setDate(QDate::currentDate());
    DT_FIN->setDate(modelos::kFinAbierto);
    cargando_ = antes;
}

bool VentanaAltaModelo::grabaCabecera(const std::function<void()>& graba, const QString& fallo)
{
    if (!grabaModelo(graba, fallo))
        return false;
    cambios_ = false;
    return true;
}

void VentanaAltaModelo::grabaYCierra()
{
    if (grabar()) {
        QApplication::processEvents();
        close();
    }
}

bool VentanaAltaModelo::Cerrar_Ventana_Pregunta()
{
    return close();
}

void VentanaAltaModelo::closeEvent(QCloseEvent* evento)
{
    if (!dejaCerrarAlta(cambios_, [this] { return grabar(); })) {
        evento->ignore();
        return;
    }
    cambios_ = false;
    refrescaVisor(visor_);
    Ventana::closeEvent(evento);
}
