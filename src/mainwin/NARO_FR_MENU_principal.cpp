// What other areas reach of the frame, through its VentanaPrincipal (core/interfaces/ventana_principal.h).
#include "mainwin/NARO_FR_MENU.h"

#include "core/ui/combos.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

Tree* NARO_FR_MENU::arbolProyecto()
{
    return Arbol_Menu.size() > 1 ? Arbol_Menu[1] : nullptr;
}

int NARO_FR_MENU::altoCabecera() const
{
    return FRAME_MENU->height() + PIC_BARRA_SUPERIOR->height();
}

int NARO_FR_MENU::ficheroElegido() const
{
    return ID_Cod_Fichero;
}

bool NARO_FR_MENU::cambiarClave() const
{
    return Cambiar_Clave;
}

void NARO_FR_MENU::ponCambiarClave(bool valor)
{
    Cambiar_Clave = valor;
}

void NARO_FR_MENU::muestraAviso(const QString& texto)
{
    LB_MENSAJE_SISTEMA->setText(texto);
    LB_MENSAJE_SISTEMA->setVisible(true);
}

void NARO_FR_MENU::ocultaAviso()
{
    LB_MENSAJE_SISTEMA->setVisible(false);
}

void NARO_FR_MENU::muestraDatosProyecto(const QString& fechaCierre, const QString& cliente)
{
    CB_FECHA_CIERRE->setText(fechaCierre);
    if (!cliente.isEmpty())
        CB_CLIENTE->setText(cliente);
}

QString NARO_FR_MENU::proyectoElegido() const
{
    return CBB_PROYECTOS->value();
}

// Rows are matched by their key, the project's ID; the selection stays where it was.
void NARO_FR_MENU::quitaProyecto(const QString& id)
{
    const QString actual = CBB_PROYECTOS->value();
    if (actual.isEmpty() || actual == QLatin1String("-1"))
        return;
    const int fila = CBB_PROYECTOS->findKey(id);
    if (fila >= 0)
        CBB_PROYECTOS->removeItem(fila);
    Pon_Valor_Combo(CBB_PROYECTOS, actual);
}

QWidget* NARO_FR_MENU::superficie()
{
    return PIC1;
}

void NARO_FR_MENU::bloqueaEleccionProyecto(bool bloquear)
{
    QWidget* const controles[] = {CBB_PROYECTOS, CB_CLIENTE, CBB_CLIENTES};
    if (bloquear) {
        if (eleccionBloqueada_)
            return;  // already locked: keep the states from before the first lock
        eleccionBloqueada_ = std::array<bool, 3>{};
        for (size_t i = 0; i < 3; ++i) {
            (*eleccionBloqueada_)[i] = controles[i]->isEnabled();
            controles[i]->setEnabled(false);
        }
    } else if (eleccionBloqueada_) {
        for (size_t i = 0; i < 3; ++i)
            controles[i]->setEnabled((*eleccionBloqueada_)[i]);
        eleccionBloqueada_.reset();
    }
}

void NARO_FR_MENU::activaCambioClave(bool activo)
{
    CB_CLAVE->setEnabled(activo);
}

void NARO_FR_MENU::activaEleccionProyecto(bool activa)
{
    if (eleccionBloqueada_) {
        (*eleccionBloqueada_)[0] = activa;
        (*eleccionBloqueada_)[2] = activa;
        return;
    }
    CBB_PROYECTOS->setEnabled(activa);
    CBB_CLIENTES->setEnabled(activa);
}
